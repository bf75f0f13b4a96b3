/*
 * Runs the checks, questions and requests that preallocate or confirm a job to a driver. Both
 * commands copy the job, ask the local checks in turn and then send a DespatchCommand through
 * UnansweredSend::sendInOwnWords; the first check that fails ends them with false. Confirming also
 * runs the payload check, which can send a request of its own to record the despatcher's answer.
 */
#include "jobs/AllocationChecks.h"
#include "jobs/DespatchCommandHooks.h"
#include "jobs/DespatchCommands.h"
#include "jobs/JobAct.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "platform/ActsUnderWay.h"
#include "platform/Dialogs.h"

#include <optional>

namespace {

// A copy of the driver record: the checks ask questions, and the cache may
// change while a question is open.
std::optional<TdriverDetails> DriverRecord(int drno)
{
    if (const TdriverDetails *d = GetDriverDetails(drno))
        return *d;
    return std::nullopt;
}

// The pointer leads into the caller's optional, which must outlive the check that reads it.
const TdriverDetails *Ptr(const std::optional<TdriverDetails> &d)
{
    return d ? &*d : nullptr;
}

}

// DespatchCommand::area applies the same rule, so the two must change together.
int CommandArea(const TListJob &job) { return job.advanced ? 0 : job.servarea; }

bool DCPreallocate(int drno, const TListJob &jobIn)
{
    // jobIn may be the cache's own object, which can change while a question or the send is under
    // way.
    const TListJob job = jobIn;
    // Lives until the function returns, so it spans the questions, the send and any retry.
    const JobAct act(job.book, job.bday);
    const std::optional<TdriverDetails> driver = DriverRecord(drno);
    if (!allocation::CheckDriverNotFinished(Ptr(driver)) || !allocation::CheckSameCompany(job, Ptr(driver)))
        return false;

    bool override = false;
    // The first pass leaves the override attribute out; a "banned" refusal answered with Yes
    // starts another pass that sends it as "true". Each pass builds a new command because a
    // DespatchCommand sends only once.
    for (;;) {
        DespatchCommand cmd(QStringLiteral("preallocate"));
        cmd.book(job.book).bday(job.bday).optr().flag("override", override);
        cmd.number("area", CommandArea(job)).driver(drno);
        bool stopped = false;
        // Under Sent the lambda returns true for a refusal too, which is why accepted() is tested
        // separately below.
        const bool sent = UnansweredSend::sendInOwnWords(
            JobCommandWords(QStringLiteral("the preallocation of job %1 to driver %2").arg(job.book).arg(drno), job.book, drno),
            [&] { return cmd.send(DCConvention::Sent); }, &stopped);
        if (stopped)
            return false;
        if (sent && cmd.accepted()) {
            JobAct::Preallocated({job.book, job.bday}, drno);
            return true;
        }
        // Neither accepted nor refused means that no reply, or no job element, came, so there is
        // no server reason to show.
        if (!cmd.refused())
            return false;

        const QString message = cmd.replyText(u"message");
        const QString head = QStringLiteral("Failed to Pre-Allocate job %1 from %2\r%3").arg(job.book).arg(job.fromsub.trimmed(), message);
        // The match is case-sensitive: a reason with "banned" in it brings the question, one with
        // "Banned" goes to the error box.
        if (message.contains(QLatin1StringView("banned"))) {
            if (!platform::Dialogs::question(head + QStringLiteral("\rDo you want to do this anyway?")))
                return false;
            override = true;
            continue;
        }
        platform::Dialogs::error(head);
        // The Sent convention leaves DCError alone, so the refusal is stored by hand.
        DCError = cmd.replyText(u"ERROR");
        return false;
    }
}

// Compares the driver's payload, gvm less tare, with his other confirmed work plus this job. It
// allows without asking when the rule is off, the driver is not in the cache, or either weight is
// 0.
bool CheckChainOfResponsibility(const TListJob &job)
{
    if (!__global_cor)
        return true;
    const TdriverDetails *driver = GetDriverDetails(job.drno);
    if (!driver || driver->gvm == 0 || driver->tare == 0)
        return true;

    const allocation::PayloadTally tally = allocation::TallyPayload(job);
    const int payload = driver->gvm - driver->tare;
    // Whole tonnes, rounded down: a dwgt of 3500 counts as 3 and one of 999 as 0.
    const int thisJob = job.dwgt / 1000;
    // Reaching the payload exactly already asks. With gvm 42 and tare 18 the payload is 24: 20
    // allocated plus 3 passes, 20 plus 4 brings the question.
    if (tally.allocatedWeight() + thisJob < payload)
        return true;

    // Taken before the question opens, because job is a reference and may change while it is up.
    const int drno = job.drno, book = job.book, bday = job.bday;
    const bool yes = platform::Dialogs::warningQuestion(
        allocation::AllocationJobText(job)
        + QStringLiteral("\rDrivers Payload is %1, current allocated work + this job is %2\rAre you sure you want to allocate this job?")
              .arg(payload)
              .arg(tally.allocatedWeight() + thisJob));
    // Neither answer is kept for a job that moved while it was asked.
    if (!platform::AnswerStands())
        return false;

    // The server keeps the despatcher's answer for the payload records.
    DespatchCommand cor(QStringLiteral("add"), "cor");
    // The a figures cover all the other jobs tallied, the o figures only those on board, and this
    // job goes apart. With 12 on board, 8 pending and 5 for this job: adweight 20, odweight 12,
    // assigndwgt 5.
    cor.driver(drno)
        .text("type", yes ? QStringLiteral("allocation") : QStringLiteral("abortallocation"))
        .number("payload", payload)
        .book(book)
        .bdayInteger(bday)
        .number("adweight", tally.allocatedWeight())
        .number("acount", tally.count())
        .number("odweight", tally.onBoardWeight)
        .number("ocount", tally.onBoardCount)
        .number("assigndwgt", thisJob)
        .optr();
    // The result is ignored: the despatcher's answer decides, whether or not the record reached
    // the server.
    UnansweredSend::sendInOwnWords(
        JobCommandWords((yes ? QStringLiteral("the record that job %1 was allocated to driver %2 over his payload")
                             : QStringLiteral("the record that job %1 was kept from driver %2 over his payload"))
                            .arg(book)
                            .arg(drno),
                        book, drno),
        [&] { return cor.send(DCConvention::Always); });
    return yes;
}

bool DCConfirm(const TListJob &jobIn, bool AOverride)
{
    const TListJob job = jobIn;
    const JobAct act(job.book, job.bday);
    // Evaluation stops at the first false, so this order is the order of the boxes. The driver
    // test comes first because later checks work on job.drno.
    if (!allocation::CheckHasDriver(job) || !allocation::CheckMixedLoad(job) || !CheckChainOfResponsibility(job)
        || !allocation::CheckMaxDistance(job) || !allocation::CheckFutureDate(job) || !allocation::CheckDespatchNote(job))
        return false;

    // Read only after the first group of questions, so the checks below see the record as the
    // cache holds it by then.
    const std::optional<TdriverDetails> driver = DriverRecord(job.drno);
    if (!allocation::CheckDriverStillWorking(Ptr(driver)) || !allocation::CheckCarryWeight(job, Ptr(driver))
        || !allocation::CheckDangerousGoods(job, Ptr(driver)) || !allocation::CheckDriverHours(job, Ptr(driver)))
        return false;

    // Answered on the job as it was then: the hours asked of the server meanwhile let the lists move too.
    if (!platform::AnswerStands())
        return false;

    // AOverride wins over the preference when both are set.
    const QString command = AOverride             ? QStringLiteral("override")
                            : PrefForceAllocation ? QStringLiteral("confirmoroverride")
                                                  : QStringLiteral("confirm");
    DespatchCommand cmd(command);
    // The time is taken here, after the questions, not when the command began.
    cmd.book(job.book).bday(job.bday).optr().number("area", CommandArea(job)).driver(job.drno).serverTime();
    const bool ok = UnansweredSend::sendInOwnWords(
        JobCommandWords(QStringLiteral("the allocation of job %1 to driver %2").arg(job.book).arg(job.drno), job.book, job.drno),
        [&] { return cmd.send(DCConvention::Standard); });
    const QString alert = cmd.replyText(u"ALERT");

    const DespatchCommandHooks &hooks = despatchCommandHooks();
    if (ok) {
        if (hooks.SendMessageToDriver)
            hooks.SendMessageToDriver(job.drno);
        if (!alert.isEmpty())
            platform::Dialogs::information(alert);
    }
    // Done after a failed send too, but not when a check stopped the allocation earlier.
    if (PrefAutoSelectDriverOnAllocate && hooks.SelectDriver)
        hooks.SelectDriver(job.drno);
    // The Standard convention filled DCError during the send. A missing answer is not a refusal
    // and shows no box here.
    if (cmd.refused())
        platform::Dialogs::error(QStringLiteral("Failed to allocate job: ") + DCError);
    return ok;
}
