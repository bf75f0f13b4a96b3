/*
 * Carries out what the allocated panels do to a job: suburb keys, driver steps, completion,
 * pickup, driver messages and futile marking. Dialogs are reached through hooks that may be unset,
 * so a test for the hook comes before its use, and a missing dialog counts as nothing to ask
 * rather than as a cancel when a job is completed. CompleteWithChecks runs the proof of delivery,
 * the times and the command in that order and stops at the first cancel. The driver message and
 * the futile note go through UnansweredSend, whose stopped() is looked at before the answer is.
 */
#include "board/Frames/AllocatedActions.h"

#include "board/BoardRequests.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/TFZELDespatch.h"
#include "link/CommandAnswer.h"
#include "jobs/DespatchCommands.h"
#include "jobs/DriverMessageWords.h"
#include "jobs/JobAct.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TStop.h"
#include "link/UnansweredSend.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QCursor>
#include <QToolTip>

namespace allocated {

// The result says whether the key belongs to the suburb keys, not whether a dialog opened: C and H
// give true even while their hook is unset.
bool DriverSuburbKey(char16_t key, int drno, QPoint heading)
{
    const AllocatedHooks &hooks = allocatedHooks();
    switch (key) {
    case 'C':
    case 'c':
        if (hooks.SetDriverClearSuburb)
            hooks.SetDriverClearSuburb(drno, heading.x(), heading.y());
        return true;
    case 'H':
    case 'h':
        if (hooks.SetDriverHoldSuburb)
            hooks.SetDriverHoldSuburb(drno, heading.x(), heading.y());
        return true;
    default: return false;
    }
}

int TodayJobDay()
{
    return ConvertDateTimeToYYYMMDD(GetTimeNow());
}

// Only the book number is compared. With lastJob at -1, a press on job 500 passes and stores 500,
// the next press is swallowed and puts back -1, and a third passes again. The caller must keep
// lastJob between presses for this to work.
bool KeyMayComplete(int &lastJob, const TListJob &job, int today)
{
    if (job.book == lastJob) {
        lastJob = -1;
        return false;
    }
    // A job of today passes, as only a later day is refused. The refusal leaves lastJob as it was,
    // so pressing again on that job shows the box again.
    if (today < job.bday) {
        platform::Dialogs::error(QStringLiteral("Permanent Job for a future date can not be completed"));
        return false;
    }
    lastJob = job.book;
    return true;
}

std::function<void()> DriverStep(bool next)
{
    if (!FZELDespatch)
        return {};
    const auto &step = next ? FZELDespatch->selectNextDriver : FZELDespatch->selectPrevDriver;
    if (!step)
        return {};
    // The step function is copied into the result, but the board and its selectDriverData are read
    // when the result is called, so the board must still exist then.
    return [step] { step(FZELDespatch->selectDriverData); };
}

bool NeedsPOD(const TListJob &j)
{
    // PrefDontAskForPOD waives only the P flag; a job flagged r, or a site that requires proof on
    // all jobs, is asked regardless.
    return (j.bflags.contains(QLatin1Char('P')) && !PrefDontAskForPOD) || j.bflags.contains(QLatin1Char('r'))
           || PrefRequirePODOnAllJobs;
}

bool NeedsTimes(const TListJob &j)
{
    // The T flag counts only with its preference on and boxstat other than P, while
    // PrefConfirmPriceAllJobs asks for every job whatever its flags.
    return (PrefPromptTimeBasedJobs && j.bflags.contains(QLatin1Char('T')) && j.boxstat != QLatin1String("P"))
           || PrefConfirmPriceAllJobs;
}

std::optional<bool> AskPOD(const TListJob &job, int leg)
{
    const AllocatedHooks &hooks = allocatedHooks();
    const auto &dialog = job.bflags.contains(QLatin1Char('r')) ? hooks.SetReferenceInfo : hooks.SetPODInfo;
    // Empty is kept apart from false so that a caller can tell a dialog that does not exist from
    // one that was cancelled.
    if (!dialog)
        return std::nullopt;
    QDateTime t;
    QString name;
    if (!dialog(job, leg, t, name))
        return false;
    // A name of blanks alone records nothing, yet the dialog still counts as answered and the
    // result is true.
    if (!name.trimmed().isEmpty())
        DCPOD(job, leg, t, name);
    if (PrefAutoQueryOnPOD && hooks.SendPODQuery)
        hooks.SendPODQuery(job, leg, t, name);
    return true;
}

bool AskNeededPOD(const TListJob &job, int leg)
{
    // value_or(true) lets completion go on when the dialog is not there; only a cancel gives
    // false.
    return !NeedsPOD(job) || AskPOD(job, leg).value_or(true);
}

bool AskNeededTimes(const TListJob &job, QDateTime &start, QDateTime &finish)
{
    const auto &ask = jobActionHooks().SetJobTime;
    // When nothing is asked, start and finish stay as the caller passed them; from
    // CompleteWithChecks that means invalid times.
    return !NeedsTimes(job) || !ask || ask(job, start, finish, true);
}

bool CompleteWithChecks(const TListJob &job)
{
    // The proof of delivery, the times and the completion's own questions
    // are answered on the job as it was chosen.
    const JobAct act(job.book, job.bday);
    QDateTime start, finish;
    // The order matters: a cancelled proof of delivery means the times are never asked, and a
    // proof that was given has already gone to DCPOD when the times are cancelled.
    if (!AskNeededPOD(job, 0) || !AskNeededTimes(job, start, finish))
        return false;
    DCComplete(job, start, finish);
    return true;
}

bool TogglePickup(const TListJob &job)
{
    // The un-pickup is answered on the job as it is then.
    const JobAct act(job.book, job.bday);
    // A valid time_p is what marks the job as picked up. Picking up asks nothing; only undoing it
    // needs a yes.
    if (!job.time_p.isValid()) {
        DCPickup(job, 0);
        return true;
    }
    if (!platform::Dialogs::destructiveQuestion(
            QStringLiteral("Job has already been marked as picked up. Would you like to un-pickup the job?")))
        return false;
    DCUnPickup(job, 0);
    return true;
}

QString StopCaption(const TStop &s)
{
    // A postcode of 0 or less is left out, so the caption is then the suburb alone with no
    // trailing blank.
    return s.SSuburb + (s.SPostcode > 0 ? QStringLiteral(" %1").arg(s.SPostcode) : QString());
}

int DirectDriverStop(const TListJob &job)
{
    return job.time_p.isValid() ? 1 : 0;
}

// For job 500 with stops A, B and C, k = 0 gives "Pickup Job 500 A to C", 1 gives "Job 500 stop 1
// B", 2 gives "Drop Job 500 A to C", and 3 or -1 gives an empty text. The pickup is tested before
// the drop, so a job with a single stop reads as a pickup.
QString DriverMessage(const TListJob &job, int k, const QString &quickMessage)
{
    // A list job without its stops still knows where it starts and ends.
    QStringList subs;
    for (const TListJobStop &s : job.stops)
        subs << s.sub;
    if (subs.isEmpty())
        subs << job.fromsub << job.tosub;
    const int count = int(subs.size());
    QString text;
    if (k == 0)
        text = QStringLiteral("Pickup Job %1 %2 to %3").arg(job.book).arg(subs.front(), subs.back());
    else if (k == count - 1)
        text = QStringLiteral("Drop Job %1 %2 to %3").arg(job.book).arg(subs.front(), subs.back());
    else if (k > 0 && k < count)
        text = QStringLiteral("Job %1 stop %2 %3").arg(job.book).arg(k).arg(subs[k]);
    else
        return QString();
    // No quick message leaves no blank before the stop's text.
    const QString quick = quickMessage.trimmed();
    return quick.isEmpty() ? text : quick + QLatin1Char(' ') + text;
}

void MessageDriverAbout(const TListJob &job, int k)
{
    const QString text = DriverMessage(job, k, PrefQuickDirectMessage);
    // A stop the job does not have, or a job without a driver, ends here without a box.
    if (text.isEmpty() || job.drno <= 0)
        return;
    const int driver = job.drno;
    // The display number is for the texts the despatcher reads; the send and the panels use the
    // driver number itself.
    const QString who = GetDriverDisplayNumber(driver).trimmed();
    // Known as the same text from any window is; said whole, as no window
    // shows it.
    UnansweredSend::Send message = MessageWords(driver, text);
    message.what = message.inFull;
    UnansweredSend unanswered;
    const CommandAnswer sent = unanswered.send(message, [&] { return SendQuickMessage(driver, text); });
    // After a stop neither the error box nor the sent note appears, and the panels are not told.
    if (unanswered.stopped())
        return;
    if (!sent.accepted) {
        platform::Dialogs::error(CommandFailureText(QStringLiteral("The message to driver %1 was not sent.").arg(who), sent));
        return;
    }
    // Only a text the server took clears what the driver is waiting on.
    if (FZELDespatch)
        FZELDespatch->SendMessageToDriver(nullptr, driver);
    // Said where the despatcher pressed, for a few seconds: a quick message
    // asks for no box to be answered.
    QToolTip::showText(QCursor::pos(), QStringLiteral("Sent to driver %1: %2").arg(who, text), nullptr, QRect(),
                       SentNoteMs);
}

void ShowJobInMain(const TListJob *j, bool force)
{
    if (!FZELDespatch)
        return;
    if (j)
        FZELDespatch->ShowJob(j->book, j->bday, force, false);
    else
        FZELDespatch->ShowJob(nullptr, force, false);
}

void Recommend(const TListJob &j)
{
    if (jobActionHooks().RecommendJob)
        jobActionHooks().RecommendJob(j);
}

void MarkFutile(const TListJob &job, int x, int y)
{
    if (!PrefEnableFutile || !allocatedHooks().SetFutile)
        return;
    int futileno = 0;
    QString reason;
    if (!allocatedHooks().SetFutile(x, y, job, futileno, reason))
        return;
    // The command goes out before the note is filed, so a note that fails afterwards does not take
    // the futile mark back.
    DCFutile(job);
    TFZELP::Note note;
    note.code = QStringLiteral("FUT");
    // The operator's name is cut to 20 characters.
    note.optr = __global_zelusername.left(20);
    note.created = GetTimeNow();
    note.note = QStringLiteral("Futile: %1 %2").arg(futileno).arg(reason);
    // Said whole, as the dialog that took the reason is gone.
    const QString what = QStringLiteral("the futile note \"%1\" for job %2").arg(note.note).arg(job.book);
    const UnansweredSend::Send words{.fields = {{QStringLiteral("Job"), QString::number(job.book)},
                                                {QStringLiteral("Futile Number"), QString::number(futileno)},
                                                {QStringLiteral("Reason"), reason}},
                                     .what = what,
                                     .happened = QStringLiteral("been saved"),
                                     .verb = QStringLiteral("Save"),
                                     .inFull = what};
    UnansweredSend unanswered;
    const CommandAnswer saved = unanswered.send(words, [&] {
        // Without the link nothing went: said as failed.
        CommandAnswer a;
        // With no link, answered is true and accepted stays false, which reads as a definite
        // failure. With a link, answered starts false and AddZELPNote is given its address to
        // report through.
        a.answered = !FZELP;
        if (FZELP)
            a.accepted = FZELP->AddZELPNote(job.book, job.bday, &note, &a.answered);
        return a;
    });
    if (unanswered.stopped())
        return;
    if (!saved.accepted)
        platform::Dialogs::error(WithReason(QStringLiteral("Failed to create note\r"), saved.reason));
}

bool ChangeFees(const TListJob &job)
{
    const auto &modify = allocatedHooks().RunModifyJob;
    // The checks run left to right: disabled changes or a missing form give false before anything
    // opens.
    return !PrefDisableMods && modify && modify(job, false, false);
}

}
