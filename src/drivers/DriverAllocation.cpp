#include "drivers/DriverAllocation.h"

#include "board/Frames/JobActionHooks.h"
#include "board/TPanelBase.h"
#include "jobactions/Screens/TFDriverSplitJob.h"
#include "jobactions/Screens/TFDriverSplitJobAdvanced.h"
#include "jobs/DespatchCommands.h"
#include "jobs/JobAct.h"
#include "jobs/TDragDrop.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "platform/Dialogs.h"

#include <optional>

namespace driverdrop {

namespace {

// The flag that keeps every drag from starting while a drop waits.
class DropInProgress {
public:
    DropInProgress() { __global_indragdrop = true; }
    ~DropInProgress() { __global_indragdrop = false; }
    DropInProgress(const DropInProgress &) = delete;
    DropInProgress &operator=(const DropInProgress &) = delete;
};

// The active job of that key as it is now; none when it left the active work.
std::optional<TListJob> Current(int book, int bday)
{
    if (!jlHandler)
        return std::nullopt;
    if (const TListJob *j = jlHandler->FindActiveJob(book, bday))
        return *j;
    return std::nullopt;
}

bool DriverKnown(int drno)
{
    return GetDriverDetails(drno) != nullptr;
}

// The times question before a confirmation; false when cancelled.
bool AskTimes(const TListJob &job)
{
    if (!PrefConfirmTimesOnAlloc || !job.bflags.contains(QLatin1Char('T')) || !jobActionHooks().SetJobTime)
        return true;
    QDateTime start, finish;
    return jobActionHooks().SetJobTime(job, start, finish, false);
}

// The split question for the target driver; the driver chosen, 0 or less for none.
int AskSplit(QPoint at, const TListJob &job, int &perc, bool &move, const TdriverDetails &target)
{
    if (__global_multisplit)
        return GetSplitJobDriverAdvanced(at, job, perc, move, target.despno, target.drNumber);
    return GetSplitJobDriver(at, job, perc, move, target.despno, target.drNumber);
}

// Preallocates when the job has no driver, asks for the times and confirms
// to the job's driver. Used by drops from the unallocated work and by the right click.
RightClick PreallocateAndConfirm(int driver, int book, int bday)
{
    std::optional<TListJob> job = Current(book, bday);
    if (!job || !DriverKnown(driver))
        return RightClick::Nothing;
    if (job->drno <= 0) {
        if (!DCPreallocate(driver, *job))
            return RightClick::Refused;
        job = Current(book, bday);
        if (!job || job->time_a.isValid() || (job->drno > 0 && job->drno != driver))
            return RightClick::Refused;
        job->drno = driver; // the push that says so may still be on its way
    }
    const int confirmTo = job->drno;
    if (!AskTimes(*job))
        return RightClick::Cancelled;
    job = Current(book, bday);
    if (!job || job->time_a.isValid() || (job->drno > 0 && job->drno != confirmTo) || !DriverKnown(confirmTo))
        return RightClick::Cancelled;
    job->drno = confirmTo;
    DCConfirm(*job, false);
    return RightClick::Confirmed;
}

// The split question and then a move or a split to the driver chosen.
void SplitOrMove(int driver, int book, int bday, QPoint at)
{
    std::optional<TListJob> job = Current(book, bday);
    const TdriverDetails *target = GetDriverDetails(driver);
    if (!job || !target)
        return;
    const int drno = job->drno;
    const int drno2 = job->drno2;
    int perc = 0;
    bool move = false;
    const int chosen = AskSplit(at, *job, perc, move, *target);
    if (chosen <= 0)
        return;
    job = Current(book, bday);
    if (!job || job->drno != drno || (!__global_multisplit && job->drno2 != drno2) || chosen == job->drno)
        return;
    if (move)
        DCMoveJob(chosen, *job);
    else
        DCSplitJob(chosen, *job, perc);
}

}

void DropOnDriver(int driver, const TDragDrop &drag, Target target, QPoint at)
{
    if (!drag.lj || driver <= 0)
        return;
    const DropInProgress flag;
    const TListJob carried = *drag.lj;
    if (drag.fromUnalloc)
        DropUnallocatedJob(driver, carried);
    else if (drag.fromBox)
        DropBoxJob(driver, carried, drag.multiple, target, at);
    else
        DropOtherJob(driver, carried, at);
}

QString DropDoesNothing(const TDragDrop &drag)
{
    if (!drag.lj || drag.fromUnalloc || drag.fromBox || __global_multisplit)
        return {};
    const std::optional<TListJob> job = Current(drag.book(), drag.bday());
    if (!job || job->drno2 <= 0)
        return {};
    return QStringLiteral("Job %1 is already split").arg(job->ShownNumber());
}

void DropUnallocatedJob(int driver, const TListJob &carried)
{
    PreallocateAndConfirm(driver, carried.book, carried.bday);
}

void DropBoxJob(int driver, const TListJob &carried, const QList<TMultijob> &multiple, Target target, QPoint at)
{
    std::optional<TListJob> job = Current(carried.book, carried.bday);
    const TdriverDetails *targetDriver = GetDriverDetails(driver);
    if (!job || !targetDriver)
        return;
    if (job->drno2 > 0 && job->drno2 != driver) {
        platform::Dialogs::error(
            QStringLiteral("Job is preallocated to driver %1, \rif you want to allocate it to this driver deallocate it first")
                .arg(job->despno2));
        return;
    }
    int perc = 0;
    if (!PrefNoSplitHub) {
        if (job->drno == driver && (target != Target::Grouped || __global_multisplit)) {
            AllocateBoxJobReported(driver, job->book, job->bday, false, 0);
            return;
        }
        // The driver chosen and the move answer do not matter: the box job
        // goes to the driver it was dropped on, at the share chosen.
        bool move = false;
        if (AskSplit(at, *job, perc, move, *targetDriver) <= 0)
            return;
        job = Current(carried.book, carried.bday);
        if (!job || !DriverKnown(driver) || (job->drno2 > 0 && job->drno2 != driver))
            return;
    } else if (!multiple.isEmpty()) {
        // Each refusal is told; a server that stopped answering is told once.
        for (const TMultijob &m : multiple)
            if (Current(m.book, m.bday) && !AllocateBoxJobReported(driver, m.book, m.bday, false, 0).answered)
                break;
        return;
    }
    AllocateBoxJobReported(driver, job->book, job->bday, false, perc);
}

void DropOtherJob(int driver, const TListJob &carried, QPoint at)
{
    const std::optional<TListJob> job = Current(carried.book, carried.bday);
    if (!job)
        return;
    // A job split already is left alone unless the site splits between several drivers.
    if (job->drno2 > 0 && !__global_multisplit)
        return;
    SplitOrMove(driver, job->book, job->bday, at);
}

RightClick RightClickAllocate(int driver, const TListJob *selected, QPoint at)
{
    if (!selected || PrefDisableRightClickAllocate || driver <= 0)
        return RightClick::Nothing;
    const int book = selected->book, bday = selected->bday;
    // Its questions are answered on the job as it is as he clicks.
    const JobAct act(book, bday);
    const std::optional<TListJob> job = Current(book, bday);
    if (!job)
        return RightClick::Nothing;
    if (job->drno > 0 && job->time_a.isValid()) {
        if (PrefNoRightClickSplit)
            return RightClick::Nothing;
        SplitOrMove(driver, book, bday, at);
        return RightClick::Split;
    }
    if (job->drno > 0 && job->drno != driver)
        return RightClick::Nothing;
    return PreallocateAndConfirm(driver, book, bday);
}

}
