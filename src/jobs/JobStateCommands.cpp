#include "jobs/DespatchCommandHooks.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "jobs/WorkListsServices.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "platform/Dialogs.h"

namespace {

// Longer reasons go into a job note; the command then carries a pointer to it.
constexpr int kReasonInCommand = 16;

// book, bday, driver and optr: the head of most job state commands.
bool SendJobState(const QString &command, const TListJob &job, const std::function<void(DespatchCommand &)> &more = {})
{
    DespatchCommand cmd(command);
    cmd.book(job.book).bday(job.bday).driver(job.drno).optr();
    if (more)
        more(cmd);
    return cmd.send(DCConvention::Standard);
}

// The extra-charges dialog, else a query to despatch, before completing a job
// flagged "Q". Reports its own failures; the completion goes ahead regardless.
void DCCreateQuery(const TListJob &job)
{
    if (RunCreateNotify(0, 0, job))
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
    if (!query.send(DCConvention::Sent)) {
        // Not sent again on the despatcher's word: nothing failed.
        if (!query.held())
            platform::Dialogs::error(QStringLiteral("Failed to send query to the main system. Contact support"));
        return;
    }
    if (query.refused())
        platform::Dialogs::error(QStringLiteral("Failed to send query [") + query.replyText(u"ERROR") + QStringLiteral("]"));
}

}

bool DCPickup(const TListJob &job, int legno)
{
    return SendJobState(QStringLiteral("pickup"), job, [&](DespatchCommand &c) { c.number("legno", legno); });
}

bool DCUnPickup(const TListJob &job, int legno)
{
    return SendJobState(QStringLiteral("unpickup"), job, [&](DespatchCommand &c) { c.number("legno", legno); });
}

bool DCPOD(const TListJob &job, int legno, const QDateTime &t, const QString &name)
{
    DespatchCommand cmd(QStringLiteral("pod"));
    cmd.book(job.book).bday(job.bday).driver(job.drno).number("legno", legno);
    cmd.text("podname", name).dateTime("time", t).optr();
    return cmd.send(DCConvention::Standard);
}

bool DCSetMobStatus(const TListJob &job, const QString &status)
{
    return SendJobState(QStringLiteral("setstatus"), job, [&](DespatchCommand &c) { c.text("status", status); });
}

bool DCComplete(const TListJob &jobIn, const QDateTime &, const QDateTime &)
{
    const TListJob job = jobIn;
    const DespatchCommandHooks &hooks = despatchCommandHooks();

    QDateTime chosen;
    const bool askTime = !__global_completecust.isEmpty() && __global_completecust.compare(job.client, Qt::CaseInsensitive) == 0;
    if (askTime && !(hooks.SetCompletedTime && hooks.SetCompletedTime(job, chosen)))
        return false;

    if (job.bflags.contains(QLatin1Char('Q')))
        DCCreateQuery(job);

    return SendJobState(QStringLiteral("complete"), job, [&](DespatchCommand &c) {
        if (askTime)
            c.dateTime("time", chosen);
        if (PrefOverridePickupAndDropTimes)
            c.flag("usetimes", true).dateTime("basetime", PrefOverrideBasedOnAllocate ? job.time_a : job.time);
    });
}

bool DCFutile(const TListJob &job)
{
    return SendJobState(QStringLiteral("futile"), job);
}

CommandAnswer UncompleteJob(const TListJob &job)
{
    DespatchCommand cmd(QStringLiteral("uncomplete"));
    cmd.book(job.book).bookedDay(job.time_b, job.bday).driver(job.drno).optr();
    return SendCommand(cmd, DCConvention::Standard);
}

bool DCUncompleteJob(const TListJob &job)
{
    return UncompleteJob(job).accepted;
}

bool DCCancelJob(int book, const QDate &bday, int drno, bool advanced, int sa, const QString &reason, bool completed)
{
    const bool reasonInNote = reason.size() > kReasonInCommand;
    if (reasonInNote) {
        TFZELP::Note note;
        note.code = QStringLiteral("CAN");
        note.optr = __global_zelusername.left(20);
        note.created = LocalNow();
        note.note = QStringLiteral("JOB CANCELLED\rReason: ") + reason;
        if (!FZELP || !FZELP->AddZELPNote(book, JobDayFromDate(bday), &note)) {
            platform::Dialogs::error(QStringLiteral("Failed to write note"));
            return false;
        }
    }

    DespatchCommand cmd(QStringLiteral("cancel"));
    if (drno > 0)
        cmd.driver(drno);
    cmd.book(book)
        .bday(bday)
        .text("reason", reasonInNote ? QStringLiteral("See Notes For Reason") : reason)
        .optr();
    if (completed)
        cmd.text("docket", QStringLiteral("1"));
    cmd.number("area", advanced ? 0 : sa);
    return cmd.send(DCConvention::Standard);
}

CommandAnswer SetVehicle(const TListJob &job, const QString &veh, DCConvention convention)
{
    DespatchCommand cmd(QStringLiteral("vehicle"));
    cmd.saying(QStringLiteral("Saving…"));
    cmd.book(job.book).bday(job.bday).optr().number("area", CommandArea(job)).text("vehicle", veh);
    if (job.time_a.isValid())
        cmd.driver(job.drno);
    return SendCommand(cmd, convention);
}

CommandAnswer SetDespatchNote(const TListJob &job, const QString &despnote, DCConvention convention)
{
    DespatchCommand cmd(QStringLiteral("despatchnote"));
    cmd.saying(QStringLiteral("Saving…"));
    cmd.book(job.book).bday(job.bday).optr().number("area", CommandArea(job)).text("despatchnote", despnote);
    if (job.time_a.isValid())
        cmd.driver(job.drno);
    return SendCommand(cmd, convention);
}

CommandAnswer SetDespatchNote(const TZELJob &job, const QString &despnote, DCConvention convention)
{
    DespatchCommand cmd(QStringLiteral("despatchnote"));
    cmd.saying(QStringLiteral("Saving…"));
    cmd.book(job.book).bday(job.bday).optr().number("area", job.servarea).text("despatchnote", despnote);
    if (job.timeA.isValid())
        cmd.driver(job.driver);
    return SendCommand(cmd, convention);
}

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
