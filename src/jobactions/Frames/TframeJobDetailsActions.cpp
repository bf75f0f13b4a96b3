// The panel's action bar and title bar commands on the shown job.
#include "jobactions/Frames/TframeJobDetails.h"

#include "board/ManifestServices.h"
#include "board/TFZELDespatch.h"
#include "jobactions/ActionRules.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobactions/JobDetailsRequests.h"
#include "jobactions/NoteStore.h"
#include "jobs/DespatchCommands.h"
#include "jobs/JobAct.h"
#include "jobs/MenuAct.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <functional>

namespace {

// A failed exchange and a refusal both tell the despatcher, as plain messages.
bool acceptedByLateJobs(const CommandAnswer &answer)
{
    // An unanswered exchange is tested first, so the reason is only shown when the server did
    // reply and gave one.
    if (!answer.answered) {
        platform::Dialogs::information(QStringLiteral("Failed to send request to ZEL"));
        return false;
    }
    if (!answer.accepted) {
        platform::Dialogs::information(answer.reason);
        return false;
    }
    return true;
}

// A late-jobs request in the despatcher's words, the same one pressed again
// after no answer asked about first: true when the module took it. No
// answer is said once, as may have gone through, never as failed too.
bool SentToLateJobs(const UnansweredSend::Send &words, const std::function<CommandAnswer()> &send)
{
    UnansweredSend sending(UnansweredSend::Scope::Send);
    const CommandAnswer answer = sending.send(words, send);
    // The test for a stopped send comes first: when it is true the && skips acceptedByLateJobs,
    // whose own message would otherwise follow the one already shown.
    return !sending.stopped() && acceptedByLateJobs(answer);
}

// Builds the wording shared by the delay and the delivery time requests. The chained arg calls
// fill %1 with the job and %2 with the minutes, so job 512 and 15 minutes read "the delay of job
// 512 by 15 minutes". A text passed in must therefore hold both marks, in that meaning.
UnansweredSend::Send MinutesWords(const QString &what, int book, int minutes)
{
    return {.fields = {{QStringLiteral("Job"), QString::number(book)}, {QStringLiteral("Minutes"), QString::number(minutes)}},
            .what = what.arg(book).arg(minutes),
            .happened = QStringLiteral("gone through")};
}

}

QPoint TframeJobDetails::corner(const QWidget *w) const
{
    return w->mapToGlobal(QPoint(0, 0));
}

// A button 40 wide maps x = 40, just past its last column, so a menu opened here stands beside the
// button and not over it.
QPoint TframeJobDetails::rightEdge(const QWidget *w) const
{
    return w->mapToGlobal(QPoint(w->width(), 0));
}

bool TframeJobDetails::stillShows(const TZELJob &job) const
{
    // A dialog's answer acts only on the job the panel still shows: while it
    // was open the job may have left the lists or another been chosen.
    return myJob && myJob->book == job.book && myJob->bday == job.bday;
}

// Stores a note under the signed-in user's name and the present time. The job is given by number
// and day, not read from myJob, so a caller that kept its own copy writes to the job it began
// with, whatever the panel shows by now.
void TframeJobDetails::writeNote(const QString &text, int book, const QDate &day)
{
    TFZELP::Note note;
    // A name longer than 20 characters is cut; a shorter one stays whole.
    note.optr = __global_zelusername.left(20);
    note.created = GetTimeNow();
    note.note = text;
    UnansweredSend sending(UnansweredSend::Scope::Send);
    // The two-argument arg fills both marks in one pass. Chained calls would look for %2 inside
    // the note already put in, so a note holding the characters %2 would swallow the job number. A
    // null QTime with a valid day gives midnight, so the day alone decides the date sent.
    const bool stored = sending.send({.fields = {{QStringLiteral("Job"), QString::number(book)}, {QStringLiteral("Note"), text}},
                                      .what = QStringLiteral("the note \"%1\" on job %2").arg(text.simplified(), QString::number(book)),
                                      .happened = QStringLiteral("been saved"),
                                      .verb = QStringLiteral("Save")},
                                     [&] { return zelp->AddZELPNote(book, ConvertDateTimeToYYYMMDD(QDateTime(day, QTime())), &note); });
    // No answer, said as may have been saved, or not sent again: nothing failed to tell.
    if (sending.stopped())
        return;
    if (stored) {
        // The job is only read again when its notes are on display; otherwise the new note would
        // change nothing on the page.
        if (OptionNotes->isChecked())
            RefreshCurrentJob();
    } else {
        platform::Dialogs::error(QStringLiteral("Failed to create note"));
    }
}

// Sends one mark change and returns true only when it was taken. Without a job or a connection
// object nothing is sent and the answer is false, so ToggleMark leaves its mask alone.
bool TframeJobDetails::SendContactedMessage(const QString &kind, const QString &name)
{
    if (!myJob || !FZELP)
        return false;
    // Number and day are copied before sending, so the request does not depend on myJob staying in
    // place while messages are on screen.
    const int book = myJob->book;
    const QDate day = myJob->bday;
    // Not taken, the mark stays as the server last said.
    return SentToLateJobs(JobMaskWords(kind, book, name), [&] { return SendJobMask(kind, book, day, name); });
}

// Sets the mark when its letter is missing from currentMask and clears it when present. With the
// mask "cd", pressing 'd' finds position 1, sends clearmask and leaves "c"; pressing 'a' finds -1,
// sends setmask and gives "cda".
void TframeJobDetails::ToggleMark(QChar letter, const QString &name)
{
    const int at = currentMask.indexOf(letter);
    // The local mark follows the server: a refused or lost request leaves it.
    if (at < 0) {
        if (SendContactedMessage(QStringLiteral("setmask"), name))
            currentMask.append(letter);
    } else if (SendContactedMessage(QStringLiteral("clearmask"), name)) {
        currentMask.remove(at, 1);
    }
}

// Asks for the minutes and reason, sends the delay, then writes a note and, if the preference says
// so, raises a query. Each step needs the one before: a dialog given up, a job changed meanwhile
// or a delay not taken ends it, so no note tells of a delay the server did not accept.
void TframeJobDetails::DelayBtnClick()
{
    if (!myJob || !jobDetailsHooks().SetJobDelay)
        return;
    // A copy, because myJob can change or go while the dialog is open; stillShows then compares
    // the copy with what the panel holds.
    const TZELJob job = *myJob;
    int minutes = 0;
    QString reason;
    if (!jobDetailsHooks().SetJobDelay(corner(DelayBtn), job, minutes, reason) || !stillShows(job))
        return;
    const int book = job.book;
    const QDate day = job.bday;
    if (!SentToLateJobs(MinutesWords(QStringLiteral("the delay of job %1 by %2 minutes"), book, minutes),
                        [&] { return SendJobDelay(zelp, book, day, minutes); }))
        return;
    writeNote(DelayNoteText(minutes, reason), book, day);
    if (PrefAutoQueryOnDelay && FZELP)
        RaiseDelayQuery(book, day, DelayQueryText(minutes, reason));
}

// Follows the same course as DelayBtnClick, without the query. The request carries the minutes;
// the resulting time, which the dialog fills into etd, is used only in the note's text. The dialog
// opens at DelayBtn because this command sits in that button's menu.
void TframeJobDetails::AdjustETDTimes1Click()
{
    if (!myJob || !jobDetailsHooks().SetJobETD)
        return;
    const TZELJob job = *myJob;
    int minutes = 0;
    QString reason;
    QDateTime etd;
    if (!jobDetailsHooks().SetJobETD(corner(DelayBtn), job, minutes, reason, etd) || !stillShows(job))
        return;
    if (!SentToLateJobs(MinutesWords(QStringLiteral("the estimated time of delivery of job %1, %2 minutes on"), job.book, minutes),
                        [&] { return SendJobETD(zelp, job.book, job.bday, minutes); }))
        return;
    writeNote(EtdNoteText(etd, reason), job.book, job.bday);
}

void TframeJobDetails::LMDSpeedButton3Click()
{
    // A note needs only the job's number and day, so currentBook is tested here and not myJob.
    // Further down myJob may be null, and the customer name is then passed empty.
    if (currentBook == 0) {
        platform::Dialogs::error(QStringLiteral("No job selected"));
        return;
    }
    if (!jobDetailsHooks().AddNote)
        return;
    const int book = currentBook;
    // The day comes from currentBookday when that is valid and falls back to currentBDay.
    const QDate day = currentBookday.isValid() ? currentBookday.date() : currentBDay;
    const QPointer<TframeJobDetails> alive = this;
    NoteStore store = JobNoteStore(book, ConvertDateTimeToYYYMMDD(QDateTime(day, QTime())), zelp);
    // The order matters: the panel may be gone once the dialog closes, so alive is tested before
    // OptionNotes, a member, is touched.
    if (jobDetailsHooks().AddNote(book, myJob ? myJob->cname : QString(), store) && alive && OptionNotes->isChecked())
        RefreshCurrentJob();
}

void TframeJobDetails::LMDSpeedButton4Click()
{
    if (!myJob || !jobDetailsHooks().RunModifyJob)
        return;
    // The copy still names the job after the window closes, so the despatch window is asked to
    // show the job that was worked on even if the panel has moved to another.
    const TZELJob job = *myJob;
    if (jobDetailsHooks().RunModifyJob(job, false, false) && FZELDespatch)
        FZELDespatch->ShowJob(job.book, ConvertDateTimeToYYYMMDD(QDateTime(job.bday, QTime())), true, false);
}

void TframeJobDetails::LMDSpeedButton7Click()
{
    if (!myJob || !jobDetailsHooks().SetJobTime)
        return;
    const TZELJob job = *myJob;
    if (jobDetailsHooks().SetJobTime(job) && FZELDespatch)
        FZELDespatch->ShowJob(job.book, ConvertDateTimeToYYYMMDD(QDateTime(job.bday, QTime())), true, false);
}

void TframeJobDetails::LMDSpeedButton5Click()
{
    if (!myJob || !jobDetailsHooks().CancelJobDetails)
        return;
    const TZELJob job = *myJob;
    QString reason;
    if (!jobDetailsHooks().CancelJobDetails(corner(LMDSpeedButton5), job, reason) || !stillShows(job))
        return;
    const CommandAnswer cancelled = CancelJob(job.book, job.bday, job.driver, false, currentSa, reason, false);
    // A failure the request has already told the despatcher about is marked saidAlready and gets
    // no second message.
    if (!cancelled.accepted && !cancelled.saidAlready)
        platform::Dialogs::error(QStringLiteral("Failed to cancel Job"));
}

void TframeJobDetails::btnGiveBackClick()
{
    if (!myJob)
        return;
    const TZELJob job = *myJob;
    const JobAct act(job.book, JobDayFromDate(job.bday));
    // The arg call binds to the first literal only, before the pieces are joined; the job number's
    // mark has to stay in that piece.
    const QString text = QStringLiteral("Are you sure you want to give job %1 back to the remote system?").arg(job.book)
        + QStringLiteral("\rIf the system that sent this job is not capable of handling this")
        + QStringLiteral("\rrequest the job will be cancelled.");
    if (!platform::Dialogs::destructiveQuestion(text) || !stillShows(job))
        return;
    // Giving back goes through the same request as cancelling, told apart by its fixed reason
    // text.
    const CommandAnswer given = CancelJob(job.book, job.bday, job.driver, false, currentSa, QStringLiteral("Given Back"), false);
    if (!given.accepted && !given.saidAlready)
        platform::Dialogs::error(QStringLiteral("Failed to Give Back Job"));
}

void TframeJobDetails::HubMenuPopup()
{
    // The menu is filled afresh at each opening, since the hubs that can be chosen depend on the
    // job. Clearing deletes the old actions the menu owns, and their connections go with them.
    HubMenu->clear();
    // Ties the menu to the job it opens on; HubMenuClick asks ChoiceStands about the same menu
    // before acting.
    if (myJob)
        menuact::OpenFor(*HubMenu, {myJob->book, JobDayFromDate(myJob->bday)});
    const QString box = myJob ? myJob->box : QString();
    const bool atHub = box == QLatin1String("P") || box == QLatin1String("B");
    // Hub indexes stop at 98, because 99 is the value HubMenuClick takes to mean removal.
    for (int i = 0; i < __global_hubs.size() && i < 99; ++i) {
        QAction *a = HubMenu->addAction(__global_hubs[i]);
        a->setObjectName(QStringLiteral("item%1").arg(i));
        a->setData(i);
        // For a job in neither box "P" nor "B" every hub can be chosen. In box "B" with boxno 2,
        // item 2 is disabled and the others stay open. In box "P" all the hubs are disabled and
        // only the removal below is left.
        a->setEnabled(!atHub || (box == QLatin1String("B") && myJob && i != myJob->boxno));
        connect(a, &QAction::triggered, this, [this, i] { HubMenuClick(i); });
    }
    HubMenu->addSeparator()->setEnabled(false);
    QAction *remove = HubMenu->addAction(QStringLiteral("Remove From Hub"));
    remove->setObjectName(QStringLiteral("removehub"));
    remove->setData(99);
    remove->setEnabled(atHub);
    connect(remove, &QAction::triggered, this, [this] { HubMenuClick(99); });
}

void TframeJobDetails::HubMenuClick(int helpContext)
{
    // The hub is chosen for the job as the menu opened on it: one that
    // left the board meanwhile is told as every menu tells it.
    if (!menuact::ChoiceStands(*HubMenu) || !myJob || !FZELP)
        return;
    const TZELJob job = *myJob;
    const bool removeFromHub = helpContext == 99;
    const CommandAnswer marked = MarkHubJob(job, helpContext, removeFromHub);
    if (marked.saidAlready)
        return;
    // The outcomes are told apart in order: already said ends quietly, no answer gives the plain
    // message, a refusal gives the error, and whatever is still not a success stops before the
    // drop below.
    if (!marked.answered) {
        platform::Dialogs::information(QStringLiteral("Failed"));
        return;
    }
    if (marked.refused())
        platform::Dialogs::error(QStringLiteral("Failed to Mark Hub Job"));
    if (!marked)
        return;
    // A job newly marked for a hub is also completed through DCComplete when the preference asks
    // for it; a removal never is. The list job is filled by hand from the copied job, with its day
    // turned into the text form and both date-times passed as null.
    if (!removeFromHub && PrefForceDropBox) {
        TListJob lj;
        lj.book = job.book;
        lj.bday = ConvertDateTimeToYYYMMDD(QDateTime(job.bday, QTime()));
        lj.drno = job.driver;
        lj.time = job.timeB;
        lj.time_p = job.timeP;
        lj.time_a = job.timeA;
        DCComplete(lj, QDateTime(), QDateTime());
    }
}

void TframeJobDetails::btnPrintLabelClick()
{
    // With this setting off, the label goes straight to the QR label service if one is installed.
    // With it on, a menu of printers opens and printLabelsButtonClick does the printing.
    if (!__global_jhdprintconnotes) {
        if (myJob && manifestServices().QRPrintLabel)
            manifestServices().QRPrintLabel(*myJob);
        return;
    }
    LabelPrinterList->clear();
    for (int i = 0; i < __global_printers.size(); ++i) {
        const QString name = __global_printers[i];
        QAction *a = LabelPrinterList->addAction(name);
        a->setObjectName(QStringLiteral("item%1").arg(i));
        a->setToolTip(name);
        // The name is captured by value, since the loop's variable is gone by the time a printer
        // is picked.
        connect(a, &QAction::triggered, this, [this, name] { printLabelsButtonClick(name); });
    }
    LabelPrinterList->popup(rightEdge(btnPrintLabel));
}

void TframeJobDetails::printLabelsButtonClick(const QString &printer)
{
    // The job is read when the printer is picked, not when the menu opened, so it has to be tested
    // again here.
    if (!myJob || !FZELP)
        return;
    const CommandAnswer printed = PrintJobLabels(myJob->book, myJob->bday, printer);
    if (!printed.accepted && !printed.saidAlready)
        platform::Dialogs::information(QStringLiteral("Failed"));
}
