/*
 * Carries out the despatcher's commands on one unallocated job, or on a driver's run of them.
 * Dialogs and forms are reached through hooks, and a hook that is not set either ends the action
 * or, for the times question, lets it go on unasked. Where a question comes first, the JobAct is
 * made before it and the job is looked up again after it, so the command is sent with the present
 * data and not with what was on the screen when the question opened.
 */
#include "board/Frames/UnallocatedActions.h"

#include "board/DriverServices.h"
#include "board/Frames/UnallocatedHooks.h"
#include "board/JobFormHooks.h"
#include "board/grid/SJob.h"
#include "jobs/AllocationChecks.h"
#include "jobs/DespatchCommands.h"
#include "jobs/JobAct.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QDateTime>

namespace unallocated {

std::optional<TListJob> CachedJob(const JobKey &key)
{
    if (!jlHandler)
        return std::nullopt;
    return jlHandler->CopyJob(key.book, key.bday);
}

std::vector<std::pair<int, QString>> ServiceAreaMenuEntries(int ownArea)
{
    std::vector<std::pair<int, QString>> out;
    // Both limits are needed: 100 is the highest area offered, and ServiceAreaSlots keeps the
    // index inside the array. With areas 1, 2 and 4 named and ownArea 2, the result is area 1
    // alone, because the blank name at 3 ends the search.
    for (int area = 1; area <= 100 && area < ServiceAreaSlots; ++area) {
        const QString name = __global_servareas[size_t(area)].trimmed();
        if (name.isEmpty())
            break;
        // The name is trimmed just for the blank test; the entry keeps it as stored.
        if (area != ownArea)
            out.emplace_back(area, __global_servareas[size_t(area)]);
    }
    return out;
}

bool GiveBackOffered(const TListJob &job)
{
    return PrefGiveBackButtonForRemoteJobs && !QString(job.remoteId).trimmed().isEmpty()
        && !job.bflags.contains(QLatin1Char('l'));
}

std::vector<JobKey> DriversJobs(const std::vector<SJob> &rows,
                                const std::function<const TListJob *(const JobKey &)> &jobOf, int drno)
{
    std::vector<JobKey> out;
    for (const SJob &r : rows) {
        if (r.group)
            continue;
        // jobOf may answer null for a key, and such a row is left out.
        const TListJob *j = jobOf(r.key);
        if (j && j->drno == drno)
            out.push_back(r.key);
    }
    return out;
}

bool ReadyToConfirm(const TListJob &job)
{
    if (!allocation::CheckHasDriver(job))
        return false;
    // True here means "go on": without the preference, the "T" flag or the hook there is nothing
    // to ask.
    if (!PrefConfirmTimesOnAlloc || !job.bflags.contains(QLatin1Char('T')) || !jobActionHooks().SetJobTime)
        return true;
    QDateTime start, finish;
    return jobActionHooks().SetJobTime(job, start, finish, false);
}

void AllocateJob(const JobKey &key, bool override)
{
    // The times question and the confirmation's own are answered on the job as it was pressed.
    const JobAct act(key);
    const std::optional<TListJob> job = CachedJob(key);
    if (!job || !ReadyToConfirm(*job))
        return;
    // The times question may have stood open for a while, so the confirmation gets a second copy;
    // the first may be out of date by now.
    if (const std::optional<TListJob> now = CachedJob(key))
        DCConfirm(*now, override);
}

void AllocateJobs(const std::vector<JobKey> &keys, int drno)
{
    for (const JobKey &k : keys) {
        const std::optional<TListJob> job = CachedJob(k);
        // A job whose time_a is already valid is passed over as well, a test that AllocateJob does
        // not make.
        if (job && job->drno == drno && !job->time_a.isValid())
            DCConfirm(*job, false);
    }
}

void GiveBackJob(const JobKey &key)
{
    // Looked up before asking, so that no question appears for a job that is already gone.
    if (!CachedJob(key))
        return;
    const JobAct act(key);
    if (!platform::Dialogs::destructiveQuestion(QStringLiteral(
            "Are you sure you want to give this job back to the remote system?\rIf the system that sent this job is "
            "not capable of handling this\rrequest the job will be cancelled.")))
        return;
    const std::optional<TListJob> job = CachedJob(key);
    if (!job)
        return;
    const CommandAnswer given = CancelJob(job->book, ConvertYYYMMDDToZEL(job->bday), 0, false, job->servarea,
                                          QStringLiteral("Given Back"), false);
    // saidAlready keeps a refusal that has been reported from bringing up a second message.
    if (!given.accepted && !given.saidAlready)
        platform::Dialogs::error(QStringLiteral("Failed to Give Back Job"));
}

void SmsJob(const JobKey &key)
{
    const std::optional<TListJob> job = CachedJob(key);
    if (!job || job->drno <= 0 || !driverServices().SendAnSMS)
        return;
    const TdriverDetails *driver = GetDriverDetails(job->drno);
    if (!driver)
        return;
    driverServices().SendAnSMS(driver->drNumber, driver->drmobile, job->GetJobSMSText(PrefSMSFormat),
                                 QStringLiteral("SMS Job %1").arg(job->book), job->book, job->bday);
}

bool ModifyJob(const JobKey &key)
{
    const std::optional<TListJob> job = CachedJob(key);
    // A missing job or an unset hook gives the same false as a form that was not accepted.
    return job && jobFormHooks().RunModifyListJob && jobFormHooks().RunModifyListJob(*job, false, false);
}

namespace {

int AskSplit(QPoint at, const TListJob &job, int &perc, bool &move, const QString &despno, int drno)
{
    const JobActionHooks &h = jobActionHooks();
    // Both dialogs take the same arguments. An unset one gives 0, which DropDriverOnJob treats as
    // a cancelled dialog.
    const auto &ask = __global_multisplit ? h.GetSplitJobDriverAdvanced : h.GetSplitJobDriver;
    return ask ? ask(at, job, perc, move, despno, drno) : 0;
}

}

void DropDriverOnJob(int drno, const JobKey &key, QPoint dialogAt)
{
    // The split question is answered on the job aimed at as it is then.
    const JobAct act(key);
    std::optional<TListJob> job = CachedJob(key);
    if (!job || drno <= 0)
        return;
    int perc = 0;
    bool move = false;
    if (job->drno > 0) {
        // Dropping a driver on a job that is already theirs changes nothing. For another driver
        // the dialog opens with no driver passed in, so the answer decides who gets the work, not
        // the drop.
        if (job->drno == drno || !PrefAllowMultiDriver)
            return;
        // The despatcher's answer is carried out as the allocated work's
        // split does: a move or a split with the driver chosen.
        const int chosen = AskSplit(dialogAt, *job, perc, move, QString(), 0);
        // The answer is compared with the driver on the fresh copy: if the job went to the chosen
        // driver while the dialog was open, there is nothing left to move or split.
        job = CachedJob(key);
        if (chosen <= 0 || !job || chosen == job->drno)
            return;
        if (move)
            DCMoveJob(chosen, *job);
        else
            DCSplitJob(chosen, *job, perc);
        return;
    }
    // Positive numbers were dealt with above, so this stops a job with a negative drno.
    if (job->drno != 0)
        return;
    int target = drno;
    // Without text in extra[1] the dropped driver is used unasked. Otherwise the dialog starts
    // from that driver, with the number padded to four digits: 7 is passed as "0007".
    if (PrefAllowMultiDriver && !QString(job->extra[1]).isEmpty()) {
        // A cancelled dialog (or drivers set up on its second page) leaves
        // the job as it is.
        target = AskSplit(dialogAt, *job, perc, move, QStringLiteral("%1").arg(drno, 4, 10, QLatin1Char('0')), drno);
        if (target <= 0)
            return;
        // The job may have been given a driver while the dialog was open; preallocating it then
        // would override that choice.
        job = CachedJob(key);
        if (!job || job->drno != 0)
            return;
    }
    DCPreallocate(target, *job);
}

}
