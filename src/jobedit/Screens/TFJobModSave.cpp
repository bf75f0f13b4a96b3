// The job form's re-pricing, saving and ready-time, note and cubic buttons.
#include "jobedit/Screens/TFJobMod.h"

#include "jobedit/Screens/JobFormWidgets.h"

#include "jobedit/ChangeNote.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/JobFormRules.h"
#include "jobedit/LegRules.h"
#include "jobedit/ServiceLineRules.h"
#include "jobedit/UnansweredBooking.h"
#include "jobs/JobFields.h"
#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"
#include "jobs/Suburbs.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/TypedBoxes.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/Dialogs.h"
#include "platform/QuitSignals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using namespace jobform;

// ---------------------------------------------------------------- pricing

void TFJobMod::RunPrice()
{
    // Nothing is priced here: the timer is started and the work is done in RepriceTimerTimer, so
    // calls that follow closely on each other are answered by one tick.
    RepriceTimer->start();
    reprice.start();
}

void TFJobMod::RepriceTimerTimer()
{
    // Stopped first, so that each start gives a single tick rather than a repeating one.
    RepriceTimer->stop();
    repriceTick(false);
}

// Runs the checks in order and gives up at the first that fails, leaving the form open with what
// was typed. Only when all pass does it book a new job or replace an existing one, and those
// methods close the form themselves.
void TFJobMod::OkClick()
{
    if (takeRefusal())
        return;
    if (deferOkWhilePricing())
        return;
    // SaveAddress stores the leg fields too but ignores the result, so this is the call that stops
    // the save when a field is not accepted.
    if (!storeLegFields())
        return;
    SaveAddress();
    // These run left to right and stop at the first refusal, so the ready-time question is not put
    // to the user while something is still missing.
    if (!nothingMissing() || !linesMaySave() || !readyTimeAccepted() || !mayStillSave())
        return;
    if (!confirmBookingDay())
        return;
    if (NewJob)
        bookNewJob();
    else
        replaceJob();
}

// Shows all the missing items in one message, one to a line, rather than one at a time.
bool TFJobMod::nothingMissing()
{
    const QStringList missing = MissingBeforeSaving(myJob);
    if (missing.isEmpty())
        return true;
    platform::Dialogs::error(missing.join(QLatin1Char('\r')));
    return false;
}

bool TFJobMod::readyTimeAccepted()
{
    // Only a new job with advanced booking ticked and a ready time set is checked; any other
    // passes.
    if (!NewJob || !advancedBooking->isChecked() || !myJob.timeR.isValid())
        return true;
    // Before the minute the job is booked in is in the past.
    const QDateTime booked = myJob.timeB.isValid() ? myJob.timeB : LocalNow();
    // The seconds are dropped from the booking time because a ready time is typed to the minute.
    // For a job booked at 10:15:40, a ready time of 10:15 passes and 10:14 brings up the question.
    if (myJob.timeR >= QDateTime(booked.date(), QTime(booked.time().hour(), booked.time().minute())))
        return true;
    if (platform::Dialogs::warningQuestion(QStringLiteral("The ready time %1 is in the past.\rBook the job for that time anyway?")
                                               .arg(ZELPrintDateTime(myJob.timeR, true))))
        return true;
    newReadyTime->setFocus();
    newReadyTime->selectAll();
    return false;
}

// Sends the booking and its note, and closes the form only once the job is known to be booked. An
// earlier booking left without an answer is settled first, since sending blindly could book the
// job twice.
void TFJobMod::bookNewJob()
{
    if (m_unansweredBooking && !settleUnansweredBooking())
        return;
    // Taken before the send, so that a booking without an answer can later be looked for on the
    // job lists by what was sent.
    BookingTrace trace = TraceOfBooking(myJob);
    // The form may be destroyed while an answer is awaited. The pointer then turns null, and it is
    // tested before members are used again after the send.
    const QPointer<TFJobMod> self(this);
    const int day = JobDayFromDate(myJob.bday);
    // The booking and the despatcher's note one act: on file from before the
    // booking goes, its note marked as it goes, and said in the booking's own
    // words once the job is booked.
    const CommandAnswerWith<int> a = m_bookingSends.send(
        BookingWords(trace, myJob, usernote ? &*usernote : nullptr), [&](UnansweredSend::Act& act) {
            CommandAnswerWith<int> sent = act.part(
                0,
                [&] {
                    return platform::WaitForAnswer(this, Button3, waitingText(),
                                                   [this] { return SendBooking(myJob, overrideOn()); });
                },
                [day](const CommandAnswerWith<int>& b) { return b.accepted ? BookedAs(b.value, day) : QJsonObject(); });
            if (!self || act.held())
                return sent;
            // Three ways on from here: no answer and not on the lists leaves m_unansweredBooking
            // set for the next OK; no answer but found on the lists counts as booked; an answer,
            // whether yes or no, clears it.
            if (!sent.answered) {
                // The server may yet have booked it: it is looked for on the
                // job lists before anything is said or sent again.
                m_unansweredBooking = UnansweredBooking{trace, ReplacedContentText(myJob)};
                const std::optional<BookedJob> found = bookingFromLists();
                if (!found || !self)
                    return sent;
                // The part had been recorded as unanswered, so it is corrected before booked()
                // goes on to send the note as the act's second part.
                act.wentAfterAll(0, BookedAs(found->book, day));
                booked(found->book, earlierBookingMade(found->book) + found->unsent, &act);
                // Changes the result to a plain success, so the code after the send closes the
                // form just as if the server had answered.
                sent.answered = sent.accepted = true;
                sent.value = found->book;
                return sent;
            }
            m_unansweredBooking.reset();
            // Answered: any booked before it that the lists now show is said below.
            m_bookingSends.settleKept();
            if (sent.accepted)
                booked(sent.value, earlierBookingMade(sent.value), &act);
            return sent;
        });
    // No answer (said), or not sent again: the form keeps what was typed.
    // Booked, it closes, whatever became of its note (said with it).
    if (!self || !a.answered)
        return;
    // The server answered and refused, so nothing is pending: the reason is shown and the form
    // stays open for correction.
    if (!a.accepted) {
        platform::Dialogs::error(QStringLiteral("Failed to book job.\r") + a.reason);
        return;
    }
    accept();
}

// Finishes a booking that is known to exist: keeps its number, sends the despatcher's note if
// there is one, and tells the user everything in one message. more carries text gathered earlier,
// such as a warning about double bookings. act is null when the booking was found by a later OK,
// outside the act that sent it.
void TFJobMod::booked(int book, QString more, UnansweredSend::Act *act)
{
    // Must be set before the note goes, because addNote files the note under this number.
    myJob.book = book;
    if (usernote && FZELP) {
        const TFZELP::Note note{usernote->code, usernote->optr, usernote->created, usernote->driver, usernote->note};
        const auto addNote = [&] {
            CommandAnswer a;
            // The call's result says whether the note was accepted, and a.answered is filled in
            // separately, so a note that was refused can be told from one that got no reply.
            a.accepted = platform::WaitForAnswer(this, Button3, waitingText(), [&] {
                return FZELP->AddZELPNote(myJob.book, ConvertDateTimeToLong(myJob.bday.startOfDay()), &note, &a.answered);
            });
            return a;
        };
        // The booking's act's second part, or, for a booking found on the
        // lists afterwards, a send of its own.
        const UnansweredSend::Send noteWords{
            .fields = {{QStringLiteral("Note Code"), usernote->code}, {QStringLiteral("Note"), usernote->note}},
            .what = QStringLiteral("the note on job %1").arg(book),
            .happened = QStringLiteral("been added"),
            .inFull = QStringLiteral("the note \"%1\" on job %2").arg(usernote->note.simplified()).arg(book)};
        QString notOnFile;
        bool answered = true;
        if (act) {
            const CommandAnswer a = act->part(1, addNote);
            answered = a.answered;
            notOnFile = act->refusal();
        } else {
            UnansweredSend alone;
            const CommandAnswer a = alone.send(noteWords, addNote);
            answered = !alone.gotNoAnswer();
            notOnFile = alone.refusal();
        }
        // A refusal to send at all comes first, as it means the note certainly did not go. The
        // doubtful wording is used only when the note was sent and no answer came.
        if (!notOnFile.isEmpty())
            more += QStringLiteral("\rYour note was not added to the job. ") + notOnFile;
        // Unanswered, the note may be on the job all the same: said with the booking.
        else if (!answered)
            more += QStringLiteral("\rNo answer came in time for your note, so it may not have been added to the job: "
                                   "look at the job's notes before adding it again.");
    }
    // Shown whatever became of the note, since the job itself is booked. While the program is
    // quitting, the act is not marked as said, because the box may have closed without being read.
    platform::Dialogs::information(QStringLiteral("Job Booked Job number ") + QString::number(myJob.book) + more);
    // Said, and the despatcher has read it: nothing of the act is left to say.
    if (act && !platform::QuitRequested() && !QCoreApplication::closingDown())
        act->saidHere();
}

// Returns the first listed job that matches the trace, is not in besides and was booked under this
// login, or nothing. A job that cannot be loaded is passed over, so an empty result does not prove
// that no booking was made.
std::optional<int> TFJobMod::bookedByMe(const BookingTrace &trace, const QList<int> &besides)
{
    // The lists do not say who booked a job, the job itself does.
    for (const JobKey &key : NewJobsMatching(trace)) {
        if (besides.contains(key.book))
            continue;
        const std::optional<TZELJob> job =
            platform::WaitForAnswer(this, Button3, waitingText(), [&key] { return LoadJobByJobNo(key.book, key.bday); });
        // The login name is cut to 20 characters before comparing, as is done for a note's
        // operator, so a 25-character login matches on its first 20. Case and outer spaces do not
        // count.
        if (job && job->optrB.trimmed().compare(__global_zelusername.left(20).trimmed(), Qt::CaseInsensitive) == 0)
            return key.book;
    }
    return std::nullopt;
}

std::optional<TFJobMod::BookedJob> TFJobMod::bookingFromLists()
{
    // A copy, because m_unansweredBooking is reset below while the sent content is still needed
    // for the comparison. The caller must make sure it is set.
    const UnansweredBooking sent = *m_unansweredBooking;
    const std::optional<int> book = bookedByMe(sent.trace);
    if (!book)
        return std::nullopt;
    m_unansweredBooking.reset();
    m_bookingSends.settleKept();
    // The user may have gone on typing after the send. If the form's content differs from what was
    // sent, the job found lacks those changes and the message says so.
    const QString unsent = ReplacedContentText(myJob) == sent.content
                               ? QString()
                               : QStringLiteral("\rWhat was changed on the form since it was sent is not in it: "
                                                "modify the job to add it.");
    return BookedJob{*book, unsent};
}

// Returns true when the caller should send the booking again. False means either that the earlier
// booking was found and the form closed, or that the user declined, in which case the booking
// stays unanswered and the next OK looks for it again.
bool TFJobMod::settleUnansweredBooking()
{
    // Sent again and neither answered: both may be on the lists by now.
    if (const std::optional<BookedJob> found = bookingFromLists()) {
        booked(found->book, earlierBookingMade(found->book) + found->unsent, nullptr);
        accept();
        return false;
    }
    if (!UnansweredSend::askSendAgain(
            QStringLiteral("No answer came for this booking when it was sent, and it is still not among the jobs on "
                           "the board: it may have been booked all the same.\rBook the job again?")))
        return false;
    // Asked here, in the booking's own words: not again as it goes.
    m_bookingSends.forget();
    // The trace is kept because the earlier booking may still turn up; earlierBookingMade looks
    // for it once the new one is booked. It has to be moved out before the reset below destroys
    // it.
    m_bookedAgainAfter.push_back(std::move(m_unansweredBooking->trace));
    m_unansweredBooking.reset();
    return true;
}

// Returns a warning to add to the booked message, or an empty string when no booking was repeated
// or none of the earlier ones turns up.
QString TFJobMod::earlierBookingMade(int book)
{
    if (m_bookedAgainAfter.empty())
        return QString();
    // Emptied as it is read, so the same earlier bookings are not reported a second time.
    const std::vector<BookingTrace> earlier = std::exchange(m_bookedAgainAfter, {});
    // The server books in the order it is sent: once this job is on the
    // lists, so is every earlier one that was made.
    platform::WaitForAnswer(this, Button3, waitingText(), [book] { return WaitUntilListed(book); });
    // Starts with the new job and grows with each one found, so two alike traces cannot both claim
    // the same job. If 501 is the new job and 498 and 499 are found, the list holds three: the
    // message names 498 and 499 and says the job is booked 3 times.
    QList<int> jobs{book};
    for (const BookingTrace &trace : earlier)
        if (const std::optional<int> made = bookedByMe(trace, jobs))
            jobs << *made;
    if (jobs.size() == 1)
        return QString();
    QStringList others;
    for (qsizetype i = 1; i < jobs.size(); ++i)
        others << QString::number(jobs[i]);
    if (others.size() == 1)
        return QStringLiteral("\rThe booking that got no answer was made as well, as job %1: the job is booked twice. "
                              "Cancel one of them unless both are wanted.")
            .arg(others.constFirst());
    return QStringLiteral("\rThe bookings that got no answer were made as well, as jobs %1: the job is booked %2 "
                          "times. Cancel those that are not wanted.")
        .arg(others.join(QStringLiteral(", ")))
        .arg(jobs.size());
}

// Builds the automatic MOD note on what was changed. It must run before sendReplace, which reads
// autonote without checking that it is set.
void TFJobMod::CheckForChanges()
{
    TNote note;
    note.code = QStringLiteral("MOD");
    note.optr = __global_zelusername.left(20);
    note.created = GetTimeNow();
    // The comparison works on a copy, and the copy is then written back, so whatever
    // changeNoteText alters in it is kept in oldjob. Without an old job the comparison is with an
    // empty one.
    TZELJob before = oldjob ? *oldjob : TZELJob();
    note.note = changeNoteText(before).trimmed();
    if (oldjob)
        *oldjob = before;
    autonote = note;
}

// A form derived from this one can override this to word the change in its own way, as it can
// sendReplace to send it differently.
QString TFJobMod::changeNoteText(TZELJob &before)
{
    return ChangeNoteText(before, myJob);
}

CommandAnswer TFJobMod::sendReplace()
{
    return SendJobReplace(myJob, usernote ? &*usernote : nullptr, *autonote, overrideOn(), cubics);
}

// Sends the changed job and closes the form once the server accepts it. If an earlier change got
// no answer, the job is read back first, and the save goes on only if there is still something to
// send.
void TFJobMod::replaceJob()
{
    if (m_unanswered && !settleUnansweredSave())
        return;
    CheckForChanges();
    // The change read back from the job at the next start, or by the next save.
    m_changeSends.settleKept();
    const QPointer<TFJobMod> self(this);
    const CommandAnswer a = m_changeSends.send(ChangeWords(myJob), [this] {
        return platform::WaitForAnswer(this, Button3, waitingText(), [this] { return sendReplace(); });
    });
    if (!self)
        return;
    if (m_changeSends.gotNoAnswer()) {
        // The server may yet have taken it: what went is kept, and the job is
        // read again before anything is sent again.
        m_unanswered = UnansweredReplace{myJob, usernote, {}, oldjob ? *oldjob : TZELJob()};
        if (usernote)
            m_unanswered->notes.push_back(*usernote);
        TNote change = *autonote;
        change.code = QStringLiteral("MOD");
        m_unanswered->notes.push_back(change);
        return;
    }
    // The send was stopped, so there is no result to report, and the form stays open as it was.
    if (m_changeSends.stopped())
        return;
    m_unanswered.reset();
    if (!a.accepted) {
        platform::Dialogs::error(QStringLiteral("Failed to modify job.\r") + a.reason);
        return;
    }
    accept();
}

// Returns true when replaceJob should go on and send. It reads the job from the server and decides
// whether the earlier change went through, was not taken, or met a change made elsewhere.
bool TFJobMod::settleUnansweredSave()
{
    const std::optional<TZELJob> onServer = platform::WaitForAnswer(
        this, Button3, waitingText(), [this] { return LoadJobByJobNo(myJob.book, JobDayFromDate(myJob.bday)); });
    // Without the server's copy nothing can be decided, so m_unanswered is kept and the next OK
    // tries again.
    if (!onServer) {
        platform::Dialogs::error(QStringLiteral("Job %1 could not be read from the server, so nothing was sent again.\r"
                                                "Try again in a moment.")
                                     .arg(myJob.book));
        return false;
    }
    // Copied because the branches below reset m_unanswered, and the sent note is still compared
    // after that.
    const UnansweredReplace sent = *m_unanswered;
    switch (OutcomeOfReplace(*onServer, sent.job, sent.notes, sent.before)) {
    case ReplaceOutcome::WentThrough: {
        m_unanswered.reset();
        m_changeSends.forget();
        m_changeSends.settleKept();
        // The despatcher's note went with it and is not sent twice.
        if (usernote && sent.usernote && usernote->code == sent.usernote->code && usernote->note == sent.usernote->note)
            usernote.reset();
        // Nothing is left to send when there is no new note and the form's content equals the
        // server's. The form then closes, and false keeps the caller from sending again.
        if (!usernote && ReplacedContentText(myJob) == ReplacedContentText(*onServer)) {
            platform::Dialogs::information(
                QStringLiteral("Job %1 already holds your change: it went through, and was not sent again.").arg(myJob.book));
            accept();
            return false;
        }
        // Changed again since: only what is new goes, noted against the job as it now stands.
        oldjob = *onServer;
        return true;
    }
    case ReplaceOutcome::NotTaken:
        m_unanswered.reset();
        m_changeSends.forget();
        m_changeSends.settleKept();
        return true;
    case ReplaceOutcome::ChangedElsewhere:
        break;
    }
    // Declining leaves m_unanswered set, so the same check is made at the next OK.
    if (!UnansweredSend::askSendAgain(QStringLiteral("Job %1 has been changed on the server and does not hold your "
                                                     "change.\rSend your change over it?")
                                          .arg(myJob.book)))
        return false;
    // Asked here, with what the server holds: not again as it goes.
    m_changeSends.forget();
    m_unanswered.reset();
    // The server's copy becomes the starting point, so the new change note describes what this
    // send overwrites.
    oldjob = *onServer;
    return true;
}

// ---------------------------------------------------------------- other buttons

void TFJobMod::ChangeCustomerClick()
{
    const auto &search = jobEditPickers().ZELCustomerSearch;
    QString code = CustomerCode->text(), name = CustomerName->text();
    // The search works on code and name, so the form's own boxes stay untouched if it is
    // cancelled.
    if (!search || !search(CustomerCode, code, name, 117))
        return;
    if (code.compare(myJob.clno, Qt::CaseInsensitive) == 0)
        return;
    CustomerCode->setText(code);
    CustomerName->setText(name);
    // The customer number is cut to 10 characters before the record is loaded by it.
    myJob.clno = code.left(10);
    customer = LoadCustomer(myJob.clno);
}

void TFJobMod::ChangeReadyTimeClick()
{
    const QDateTime t = pickReadyTime();
    // Typed addresses are stored first, because the box of the changed stop is filled again from
    // myJob below and would otherwise lose them.
    SaveAddress();
    const int changed = legs::SetPickupMarker(myJob, t, __global_usa);
    // A negative result means that no stop was changed. Otherwise only that one stop's box is
    // redrawn, and its number is the index plus one.
    if (changed >= 0 && changed < int(visibleStops.size())) {
        const TStop &stop = myJob.Stops[std::size_t(changed)];
        visibleStops[std::size_t(changed)]->SetAddress(stop, suburbCaption(stop.SSuburb, stop.SCode), changed + 1,
                                                       int(myJob.Stops.size()));
    }
    RunPrice();
}

void TFJobMod::AdvancedBookingClick()
{
    const bool on = advancedBooking->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{readyDateLabel, readyTimeLabel, newReadyDate, newReadyTime})
        w->setVisible(on);
    const QDateTime now = LocalNow();
    // With the preference on, the proposal is 8:00 tomorrow whatever the time is now; otherwise it
    // is the present moment.
    const QDateTime preset = PrefBookAdvancedTomorrow ? QDateTime(now.date().addDays(1), QTime(8, 0)) : now;
    newReadyDate->setDate(preset.date());
    newReadyTime->setText(ZELPrintTime(preset));
    if (!on) {
        // Back to a job ready now, as before it was ticked.
        myJob.timeR = now;
        myJob.reqTimeChanged = QDateTime();
        return;
    }
    myJob.timeR = preset;
    myJob.reqTimeChanged = myJob.timeR;
    // The focus is moved with exits held off, so the move does not itself count as leaving a field
    // and overwrite the preset.
    withoutExits(processExits, [this] { newReadyTime->setFocus(); });
}

void TFJobMod::ReadyDateExit()
{
    if (!processExits || !advancedBooking->isChecked())
        return;
    // Changing the date keeps the time of day already set; a job without a ready time gets
    // midnight.
    const QTime time = myJob.timeR.isValid() ? myJob.timeR.time() : QTime(0, 0);
    myJob.timeR = QDateTime(newReadyDate->date(), time);
    myJob.reqTimeChanged = myJob.timeR;
}

void TFJobMod::ReadyTimeExit()
{
    if (!processExits || !advancedBooking->isChecked())
        return;
    // Held off while the entry is checked, because putting the focus back below could set off
    // another exit and enter this method again.
    processExits = false;
    QTime t;
    if (ValidTime(newReadyTime, t, true)) {
        // An entry can be accepted and still give no time; the ready time then stays as it was.
        if (t.isValid()) {
            myJob.timeR = QDateTime(newReadyDate->date(), t);
            myJob.reqTimeChanged = myJob.timeR;
        }
    } else {
        newReadyTime->setFocus();
        newReadyTime->selectAll();
    }
    processExits = true;
}

void TFJobMod::AddNoteClick()
{
    const auto &pickers = jobEditPickers();
    // The form holds one note at a time: the first click creates it, and later clicks edit that
    // same note until it is sent with the save.
    if (!usernote) {
        if (pickers.AddNote)
            usernote = pickers.AddNote(myJob.book, myJob.cname);
        return;
    }
    if (pickers.ModifyNote)
        pickers.ModifyNote(myJob.book, *usernote, myJob.cname);
}

void TFJobMod::CubicClick()
{
    TStop *stop = legStop();
    if (!stop)
        return;
    // The job's DIM notes and dimensions are copied only on the first click. Later clicks reopen
    // the same lists, so earlier work in the calculator is not replaced by the job's stored
    // values.
    if (!cubicsMade) {
        cubicsMade = true;
        for (const TNote &n : myJob.notes)
            if (n.code.compare(QLatin1String("DIM"), Qt::CaseInsensitive) == 0)
                cubicnotes.push_back(n);
        for (const TDimensions &d : myJob.dimensions) {
            TCubic c;
            c.items = d.items;
            c.length = int(d.x);
            c.width = int(d.y);
            c.height = int(d.z);
            // Scaled by a thousand on the way in: 12 in d.kg becomes 12000 in c.weight.
            c.weight = double(d.kg) * 1000;
            c.conv = int(d.conv);
            c.description = d.description;
            c.dgClass = d.dgclass;
            c.dgUN = d.dgUN;
            c.dgQty = d.dgqty;
            bool ok = false;
            c.area = d.volume.toDouble(&ok);
            // A volume that is not a number counts as an area of 0.
            if (!ok)
                c.area = 0;
            cubics.push_back(c);
        }
    }
    const auto &run = jobFormExtensions().RunCubicDimentions;
    // The calculator works in whole kilograms.
    int weight = stop->weight, pieces = stop->pieces;
    const QString service = stop->SServices.empty() ? QString() : stop->SServices.front().Code;
    // On a cancel the stop keeps its old weight and pieces, since the calculator was given local
    // copies of them.
    if (!run || !run(cubicnotes, myJob.clno, service, cubics, weight, pieces))
        return;
    stop->weight = weight;
    stop->pieces = pieces;
    ShowFigureAgain(Weight, Currency::fromUnits(weight), TypedKept::None);
    ShowFigureAgain(Pieces, Currency::fromUnits(pieces), TypedKept::None);
}

