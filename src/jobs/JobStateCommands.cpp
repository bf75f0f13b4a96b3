/*
 * Builds the commands that change a job's state, vehicle or despatch note, and sends them. The
 * sends go through UnansweredSend::sendInOwnWords with words naming the job and the act, so that a
 * missing answer can be told in those terms. Simple state changes share SendJobState; functions
 * that need extra fields or a full answer build their command themselves. Those returning
 * CommandAnswer do the work, and their DC counterparts reduce it to whether it was accepted.
 * Completing and cancelling can take several steps, whose order matters.
 */
#include "jobs/DespatchCommandHooks.h"
#include "jobs/DespatchCommands.h"
#include "jobs/JobAct.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "jobs/WorkListsServices.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "platform/ActsUnderWay.h"
#include "platform/Dialogs.h"

namespace {

// Longer reasons go into a job note; the command then carries a pointer to it.
constexpr int kReasonInCommand = 16;

// book, bday, driver and optr: the head of most job state commands; what
// is what it does to the job ("the pickup of job %1").
bool SendJobState(const QString &command, const QString &what, const TListJob &job,
                  const std::function<void(DespatchCommand &)> &more = {})
{
    DespatchCommand cmd(command);
    cmd.book(job.book).bday(job.bday).driver(job.drno).optr();
    // The caller's own parameters follow the shared head; the default, an empty function, adds
    // none.
    if (more)
        more(cmd);
    return UnansweredSend::sendInOwnWords(JobCommandWords(what.arg(job.book), job.book, job.drno),
                                          [&] { return cmd.send(DCConvention::Standard); });
}

// The extra-charges dialog, else a query to despatch, before completing a job
// flagged "Q". Reports its own failures; the completion goes ahead regardless.
void DCCreateQuery(const TListJob &job)
{
    // Cancelled, or withdrawn for a job that moved meanwhile: only the first asks for the query.
    if (RunCreateNotify(0, 0, job) || !platform::AnswerStands())
        return;

    DespatchCommand query(QStringLiteral("newquery"), "query");
    query.book(job.book)
        .bdayInteger(job.bday)
        .text("status", QStringLiteral("1"))
        .text("tooptr", QString())
        .optr("fromoptr")
        .text("raised", QStringLiteral("1"))
        .text("destination", QStringLiteral("2"))
        .text("mask", QStringLiteral("N"))
        .text("msg", QStringLiteral("Notify Customer of Extra Charges"));
    bool stopped = false;
    const bool sent = UnansweredSend::sendInOwnWords(
        JobCommandWords(QStringLiteral("the query to despatch to notify the customer of job %1's extra charges").arg(job.book),
                        job.book),
        [&] { return query.send(DCConvention::Sent); }, &stopped);
    if (!sent) {
        // Not sent again on the despatcher's word, or its missing answer
        // said: nothing failed.
        if (!query.held() && !stopped)
            platform::Dialogs::error(QStringLiteral("Failed to send query to the main system. Contact support"));
        return;
    }
    // True from the send is not taken as acceptance: a refusal is asked for separately and told
    // with the reply's ERROR text.
    if (query.refused())
        platform::Dialogs::error(QStringLiteral("Failed to send query [") + query.replyText(u"ERROR") + QStringLiteral("]"));
}

}

bool DCPickup(const TListJob &job, int legno)
{
    return SendJobState(QStringLiteral("pickup"), QStringLiteral("the pickup of job %1"), job, [&](DespatchCommand &c) { c.number("legno", legno); });
}

bool DCUnPickup(const TListJob &job, int legno)
{
    return SendJobState(QStringLiteral("unpickup"), QStringLiteral("the undoing of job %1's pickup"), job, [&](DespatchCommand &c) { c.number("legno", legno); });
}

bool DCPOD(const TListJob &job, int legno, const QDateTime &t, const QString &name)
{
    DespatchCommand cmd(QStringLiteral("pod"));
    cmd.book(job.book).bday(job.bday).driver(job.drno).number("legno", legno);
    cmd.text("podname", name).dateTime("time", t).optr();
    // The name is filled in last because it is free text: a "%1" typed in it would otherwise be
    // replaced by the job number.
    UnansweredSend::Send words =
        JobCommandWords(QStringLiteral("the proof of delivery of job %1, signed by %2").arg(job.book).arg(name), job.book, job.drno);
    words.fields.push_back({QStringLiteral("Signed by"), name});
    return UnansweredSend::sendInOwnWords(words, [&] { return cmd.send(DCConvention::Standard); });
}

// A status other than F or O is put into its sentence together with a fresh %1, which SendJobState
// then fills: status "X" on job 10201 gives "the status "X" of job %1" first, then "the status "X"
// of job 10201".
bool DCSetMobStatus(const TListJob &job, const QString &status)
{
    // The two the work panels set, in their buttons' words ("Finish Job", "Un-Finish Job").
    const QString what = status == u"F"   ? QStringLiteral("the marking of job %1 as finished")
                         : status == u"O" ? QStringLiteral("the undoing of job %1's finish")
                                          : QStringLiteral("the status \"%1\" of job %2").arg(status, QStringLiteral("%1"));
    return SendJobState(QStringLiteral("setstatus"), what, job, [&](DespatchCommand &c) { c.text("status", status); });
}

bool DCComplete(const TListJob &jobIn, const QDateTime &, const QDateTime &)
{
    // A copy, so that the command describes the job as it was passed in, whatever becomes of the
    // caller's object while the dialogs are open.
    const TListJob job = jobIn;
    const DespatchCommandHooks &hooks = despatchCommandHooks();
    // Must exist before the first dialog opens and live until the return: it records where the job
    // stands now, which is what the AnswerStands checks here and in DCCreateQuery rely on.
    const JobAct act(job.book, job.bday);

    QDateTime chosen;
    // The option is tested for being empty first, or a job with an empty client would match a site
    // that has not set it.
    const bool askTime = !__global_completecust.isEmpty() && __global_completecust.compare(job.client, Qt::CaseInsensitive) == 0;
    // Where a time has to be asked for, a missing hook counts like a cancelled dialog: the job is
    // not completed without a chosen time.
    if (askTime && !(hooks.SetCompletedTime && hooks.SetCompletedTime(job, chosen)))
        return false;

    if (job.bflags.contains(QLatin1Char('Q')))
        DCCreateQuery(job);
    // The dialogs before it were answered on the job as it was then.
    if (!platform::AnswerStands())
        return false;

    return SendJobState(QStringLiteral("complete"), QStringLiteral("the completion of job %1"), job, [&](DespatchCommand &c) {
        if (askTime)
            c.dateTime("time", chosen);
        // Independent of askTime, so one command can carry both "time" and "basetime". The base is
        // time_a when the preference goes by allocation, else the job's time.
        if (PrefOverridePickupAndDropTimes)
            c.flag("usetimes", true).dateTime("basetime", PrefOverrideBasedOnAllocate ? job.time_a : job.time);
    });
}

bool DCFutile(const TListJob &job)
{
    return SendJobState(QStringLiteral("futile"), QStringLiteral("the marking of job %1 as futile"), job);
}

// The day goes in through bookedDay, from time_b and bday together, where the other commands here
// pass the job day alone.
CommandAnswer UncompleteJob(const TListJob &job)
{
    DespatchCommand cmd(QStringLiteral("uncomplete"));
    cmd.book(job.book).bookedDay(job.time_b, job.bday).driver(job.drno).optr();
    return UnansweredSend::sendInOwnWords(
        JobCommandWords(QStringLiteral("the uncompletion of job %1").arg(job.book), job.book, job.drno),
        [&] { return SendCommand(cmd, DCConvention::Standard); });
}

bool DCUncompleteJob(const TListJob &job)
{
    return UncompleteJob(job).accepted;
}

bool DCCancelJob(int book, const QDate &bday, int drno, bool advanced, int sa, const QString &reason, bool completed)
{
    return CancelJob(book, bday, drno, advanced, sa, reason, completed).accepted;
}

// Takes two sends when the reason is longer than kReasonInCommand: the reason goes into a job
// note, then the command points to it. A reason of 16 characters still travels in the command; one
// of 17 goes to the note. The note comes first, and without it the cancellation is not sent, or
// the command would refer to a note that is not there.
CommandAnswer CancelJob(int book, const QDate &bday, int drno, bool advanced, int sa, const QString &reason, bool completed)
{
    CommandAnswer notCancelled;
    const bool reasonInNote = reason.size() > kReasonInCommand;
    if (reasonInNote) {
        TFZELP::Note note;
        note.code = QStringLiteral("CAN");
        note.optr = __global_zelusername.left(20);
        note.created = LocalNow();
        note.note = QStringLiteral("JOB CANCELLED\rReason: ") + reason;
        UnansweredSend::Send words = JobCommandWords(QStringLiteral("the note of job %1's cancellation reason").arg(book), book);
        words.fields.push_back({QStringLiteral("Reason"), reason});
        bool stopped = false;
        // Without FZELP nothing is sent: noted is false and stopped stays false, which leads to
        // the error below.
        const bool noted = FZELP && UnansweredSend::sendInOwnWords(
                                        words, [&] { return FZELP->AddZELPNote(book, JobDayFromDate(bday), &note); }, &stopped);
        // Its missing answer said, the cancellation waits for the despatcher to try again.
        if (stopped) {
            notCancelled.saidAlready = true;
            return notCancelled;
        }
        if (!noted) {
            platform::Dialogs::error(QStringLiteral("Failed to write note"));
            return notCancelled;
        }
    }

    DespatchCommand cmd(QStringLiteral("cancel"));
    // A job with no driver is cancelled without a driver parameter, rather than with a zero.
    if (drno > 0)
        cmd.driver(drno);
    cmd.book(book)
        .bday(bday)
        .text("reason", reasonInNote ? QStringLiteral("See Notes For Reason") : reason)
        .optr();
    if (completed)
        cmd.text("docket", QStringLiteral("1"));
    cmd.number("area", advanced ? 0 : sa);
    UnansweredSend::Send words = JobCommandWords(QStringLiteral("the cancellation of job %1").arg(book), book, drno);
    // The whole reason is kept here, even when the command only says where to find it.
    words.fields.push_back({QStringLiteral("Reason"), reason});
    return UnansweredSend::sendInOwnWords(words, [&] { return SendCommand(cmd, DCConvention::Standard); });
}

CommandAnswer SetVehicle(const TListJob &job, const QString &veh, DCConvention convention)
{
    DespatchCommand cmd(QStringLiteral("vehicle"));
    cmd.saying(QStringLiteral("Saving…"));
    cmd.book(job.book).bday(job.bday).optr().number("area", CommandArea(job)).text("vehicle", veh);
    // A valid time_a means the driver is confirmed. Until then drno may hold a driver the job is
    // only preallocated to, so none is sent.
    if (job.time_a.isValid())
        cmd.driver(job.drno);
    UnansweredSend::Send words = JobCommandWords(QStringLiteral("the vehicle type of job %1").arg(job.book), job.book);
    words.fields.push_back({QStringLiteral("Vehicle"), veh});
    return UnansweredSend::sendInOwnWords(words, [&] { return SendCommand(cmd, convention); });
}

CommandAnswer SetDespatchNote(const TListJob &job, const QString &despnote, DCConvention convention)
{
    DespatchCommand cmd(QStringLiteral("despatchnote"));
    cmd.saying(QStringLiteral("Saving…"));
    cmd.book(job.book).bday(job.bday).optr().number("area", CommandArea(job)).text("despatchnote", despnote);
    if (job.time_a.isValid())
        cmd.driver(job.drno);
    UnansweredSend::Send words = JobCommandWords(QStringLiteral("the despatch note of job %1").arg(job.book), job.book);
    words.fields.push_back({QStringLiteral("Despatch note"), despnote});
    return UnansweredSend::sendInOwnWords(words, [&] { return SendCommand(cmd, convention); });
}

// The same command from a TZELJob, whose fields differ: the area is servarea as it stands instead
// of CommandArea, and timeA and driver take the place of time_a and drno.
CommandAnswer SetDespatchNote(const TZELJob &job, const QString &despnote, DCConvention convention)
{
    DespatchCommand cmd(QStringLiteral("despatchnote"));
    cmd.saying(QStringLiteral("Saving…"));
    cmd.book(job.book).bday(job.bday).optr().number("area", job.servarea).text("despatchnote", despnote);
    if (job.timeA.isValid())
        cmd.driver(job.driver);
    UnansweredSend::Send words = JobCommandWords(QStringLiteral("the despatch note of job %1").arg(job.book), job.book);
    words.fields.push_back({QStringLiteral("Despatch note"), despnote});
    return UnansweredSend::sendInOwnWords(words, [&] { return SendCommand(cmd, convention); });
}

// This and the two setters after it use the Sent convention and keep only accepted; a caller that
// needs the rest of the answer or another convention uses the CommandAnswer form.
bool DCSetVehicle(const TListJob &job, const QString &veh)
{
    return SetVehicle(job, veh, DCConvention::Sent).accepted;
}

bool DCSetDespatchNote(const TListJob &job, const QString &despnote)
{
    return SetDespatchNote(job, despnote, DCConvention::Sent).accepted;
}

bool DCSetDespatchNote(const TZELJob &job, const QString &despnote)
{
    return SetDespatchNote(job, despnote, DCConvention::Sent).accepted;
}

// Three names have phrases of their own and others are said in lower case; a kind other than
// "clearmask" reads as setting the mark. For example "clearmask", "DRIVER" and 10201 give "the
// clearing of the mark "driver contacted" on job 10201".
UnansweredSend::Send JobMaskWords(const QString &kind, int book, const QString &name)
{
    const QString mark = name == u"CUSTOMER"      ? QStringLiteral("customer contacted")
                         : name == u"DRIVER"      ? QStringLiteral("driver contacted")
                         : name == u"JOBACTIONED" ? QStringLiteral("actioned")
                                                  : name.toLower();
    const bool clearing = kind == u"clearmask";
    return {.fields = {{QStringLiteral("Job"), QString::number(book)}, {QStringLiteral("Mark"), mark}},
            .what = (clearing ? QStringLiteral("the clearing of the mark \"%1\" on job %2") : QStringLiteral("the mark \"%1\" on job %2"))
                        .arg(mark)
                        .arg(book),
            .happened = QStringLiteral("gone through")};
}
