// The working half of the stops panel: re-ordering the despatch list by
// dragging its cards, sending the order or asking for an optimised one, and
// allocating jobs dropped on either list to the panel's driver.
#include "worklists/Frames/TFrameAllocatedStops.h"

#include "board/Frames/JobActionHooks.h"
#include "board/grid/RowChoice.h"
#include "jobs/DespatchCommands.h"
#include "jobs/DragRoute.h"
#include "jobs/TDragDrop.h"
#include "jobs/TJobListHandler.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "platform/Dialogs.h"
#include "worklists/StopOrderRequests.h"
#include "worklists/StopOrderRules.h"

#include <QPointer>
#include <QTableView>
#include <QToolButton>

namespace allocatedstopsdrag {

// The cache's job now when it still holds it, else the copy carried.
TListJob CurrentJob(const TListJob &carried)
{
    if (jlHandler)
        if (std::optional<TListJob> j = jlHandler->CopyJob(carried.book, carried.bday))
            return std::move(*j);
    return carried;
}

// __global_indragdrop for the length of a drop, on every way out of it.
struct DropUnderWay {
    // A plain flag, not a count: while it is set both start-drag methods refuse, so no second drag
    // begins while a drop waits on the server.
    DropUnderWay() { __global_indragdrop = true; }
    ~DropUnderWay() { __global_indragdrop = false; }
    // A copy's destructor would lower the flag while the first object's drop is still running.
    DropUnderWay(const DropUnderWay &) = delete;
    DropUnderWay &operator=(const DropUnderWay &) = delete;
};

}

std::unique_ptr<TDragDrop> TFrameAllocatedStops::drLIstStartDrag()
{
    if (__global_indragdrop || PrefNoDragDrop)
        return nullptr;
    // Only a card the despatcher chose is dragged, never one the list moved to.
    const int row = RowChoice::of(drLIst)->chosenRow();
    if (row < 0 || row >= int(stopsList.size()))
        return nullptr;
    // The entry may be older than the cache, so the job as it stands now decides: if it has gone
    // to another driver since, no drag starts.
    const TListJob job = allocatedstopsdrag::CurrentJob(stopsList[size_t(row)].job);
    if (!job.time_a.isValid() || job.drno != currentDriver)
        return nullptr;
    auto d = std::make_unique<TDragDrop>();
    d->lj = job;
    return d;
}

// The checks come before any change, so a null result leaves neither a dragged id nor a working
// copy behind. Success sets both, and despListEndDrag must follow to take them down.
std::unique_ptr<TDragDrop> TFrameAllocatedStops::despListStartDrag()
{
    if (__global_indragdrop)
        return nullptr;
    const int row = RowChoice::of(despList)->chosenRow();
    if (row < 0 || row >= int(allocatedList.size()))
        return nullptr;
    const SStop &e = allocatedList[size_t(row)];
    // A stop without an id cannot be placed in a sequence the server keeps.
    if (e.stop.stopid <= 0)
        return nullptr;
    const TListJob job = allocatedstopsdrag::CurrentJob(e.job);
    if (!job.time_a.isValid() || job.drno != currentDriver)
        return nullptr;
    _draggedStopID = e.stop.stopid;
    auto d = std::make_unique<TDragDrop>();
    d->fromAlloc = true;
    d->lj = job;
    d->stop = e.stop;
    for (const TListJobStop &s : job.stops)
        if (s.stopid == _draggedStopID)
            d->stop = s;
    _allocatedList = allocatedList;
    showDespatchRows();
    return d;
}

bool TFrameAllocatedStops::drLIstDragOver(const TDragDrop *d) const
{
    return d && (d->fromUnalloc || d->fromBox) && currentDriver > 0;
}

// Re-ordering happens here, during the move: the working copy is changed and redrawn, and the drop
// only keeps it. With ids 21, 22, 23 and 22 dragged, row 1 is its own place and returns true
// unchanged, row 0 calls MoveStopTo, and rows -1 and 3 are refused.
bool TFrameAllocatedStops::despListDragOver(const TDragDrop *d, int row)
{
    if (d && d->fromAlloc && d->stop) {
        if (!_allocatedList || row < 0 || row >= int(_allocatedList->size()))
            return false;
        if ((*_allocatedList)[size_t(row)].stop.stopid == _draggedStopID)
            return true;
        if (!MoveStopTo(*_allocatedList, _draggedStopID, row))
            return false;
        showDespatchRows();
        ShowDespatchRunDetails();
        return true;
    }
    return d && (d->fromUnalloc || d->fromBox) && currentDriver > 0;
}

void TFrameAllocatedStops::despListDragDrop(const TDragDrop &d)
{
    if (!(d.fromUnalloc || d.fromBox || d.fromAlloc) || currentDriver == 0)
        return;
    if (d.fromAlloc) {
        CommitResequence();
        return;
    }
    if (!d.lj)
        return;
    dropJob(*d.lj, d.fromBox);
}

void TFrameAllocatedStops::dropJob(const TListJob &carried, bool fromBox)
{
    using allocatedstopsdrag::CurrentJob;
    const allocatedstopsdrag::DropUnderWay flag;
    // The commands wait on the server: nothing of the panel is read after
    // the first of them, which may see it closed.
    const int driver = currentDriver;
    TListJob lj = CurrentJob(carried);
    if (!fromBox) {
        // A job that already has a driver goes straight to DCConfirm with that driver kept. One
        // without must first be preallocated to the panel's driver, and a failed DCPreallocate
        // ends the drop.
        if (lj.drno != 0) {
            DCConfirm(lj, false);
        } else if (DCPreallocate(driver, lj)) {
            // Read again because the preallocation may have changed the cached job. The driver is
            // then set by hand, so DCConfirm has it even where the cache has not caught up.
            lj = CurrentJob(lj);
            lj.drno = driver;
            DCConfirm(lj, false);
        }
        return;
    }
    // For driver 7, a box job with drno2 12 is refused, while 7 or 0 goes on.
    if (lj.drno2 > 0 && lj.drno2 != driver) {
        platform::Dialogs::error(
            QStringLiteral("Job is preallocated to driver %1, \rif you want to allocate it to this driver deallocate it first")
                .arg(lj.despno2));
        return;
    }
    int target = driver;
    // With splitting on, a job already held by this driver is allocated at once; otherwise the
    // chooser names the driver. No chooser, or an answer of 0 or less, ends the drop with nothing
    // sent.
    if (!PrefNoSplitHub && __global_multisplit) {
        if (driver == lj.drno) {
            AllocateBoxJobReported(driver, lj.book, lj.bday, false, 0);
            return;
        }
        const QPoint at = despList->mapToGlobal(QPoint(0, 0));
        int perc = 0;
        bool move = false;
        const auto &choose = jobActionHooks().GetSplitJobDriverAdvanced;
        // The driver chosen takes the job; the panel goes on showing its own.
        target = choose ? choose(at, lj, perc, move, QString::number(driver), 0) : 0;
        if (target <= 0)
            return;
    }
    AllocateBoxJobReported(target, lj.book, lj.bday, false, 0);
}

// Keeps the order in this panel only; btnUpdateClick sends it. The reset after the move matters,
// because shownDespatch goes by whether the copy exists and would otherwise show the moved-out
// one.
void TFrameAllocatedStops::CommitResequence()
{
    if (!_allocatedList)
        return;
    allocatedList = std::move(*_allocatedList);
    _allocatedList.reset();
    _draggedStopID = 0;
    showDespatchRows();
    ShowDespatchRunDetails();
    setButtonsVisible(true);
}

// Runs after a despatch drag, dropped or not. After a commit the copy is already gone and the new
// order is drawn again; without a drop the copy is thrown away and the old order returns.
void TFrameAllocatedStops::despListEndDrag()
{
    _draggedStopID = 0;
    _allocatedList.reset();
    showDespatchRows();
    ShowDespatchRunDetails();
}

void TFrameAllocatedStops::btnUpdateClick()
{
    const QPointer<TFrameAllocatedStops> self(this);
    const int drno = currentDriver;
    const CommandAnswer r = m_unansweredUpdate.send(
        {.fields = {{QStringLiteral("Driver"), QString::number(drno)}},
         .what = QStringLiteral("the new order of driver %1's stops").arg(drno),
         .happened = QStringLiteral("gone through"),
         .verb = QStringLiteral("Send")},
        [&] { return SendResequence(drno, allocatedList); });
    // The panel may have been closed while the send waited, so self is tested before the member
    // m_unansweredUpdate is read. The returns below leave the buttons showing, so the order can be
    // sent again; an accepted one hides them.
    if (!self || m_unansweredUpdate.stopped())
        return;
    if (!r.answered) {
        platform::Dialogs::error(QStringLiteral("Failed to send resequence to ZEL. Contact support"));
        return;
    }
    if (r.silent)
        return;
    if (!r) {
        platform::Dialogs::error(QStringLiteral("Failed to send update [") + r.reason + QLatin1Char(']'));
        return;
    }
    if (self)
        setButtonsVisible(false);
}

void TFrameAllocatedStops::btnSortJobsClick()
{
    const QPointer<TFrameAllocatedStops> self(this);
    const int drno = currentDriver;
    const CommandAnswer r = m_unansweredSort.send(
        {.fields = {{QStringLiteral("Driver"), QString::number(drno)}},
         .what = QStringLiteral("the sorting of driver %1's stops").arg(drno),
         .happened = QStringLiteral("gone through"),
         .verb = QStringLiteral("Send")},
        [&] { return SendOptimise(drno); });
    if (!self || m_unansweredSort.stopped())
        return;
    if (!r.answered) {
        platform::Dialogs::error(QStringLiteral("Failed to send sort to ZEL. Contact support"));
        return;
    }
    if (r.silent)
        return;
    if (!r)
        platform::Dialogs::error(QStringLiteral("Failed to send update [") + r.reason + QLatin1Char(']'));
    if (!self)
        return;
    // A refused sort hides Sort Jobs but leaves Update Drv as it was; no answer at all leaves
    // both.
    if (r)
        btnUpdate->setVisible(false);
    btnSortJobs->setVisible(false);
}

void TFrameAllocatedStops::startDrag(QTableView *view)
{
    const bool fromDespatch = view == despList;
    std::unique_ptr<TDragDrop> data = fromDespatch ? despListStartDrag() : drLIstStartDrag();
    if (!data)
        return;
    const QPointer<TFrameAllocatedStops> self(this);
    // Ownership passes to Start through release. Start has to return only when the drag is over,
    // since despListEndDrag discards the working copy; self covers a panel closed in between.
    dragroute::Start(this, data.release());
    if (self && fromDespatch)
        despListEndDrag();
}

bool TFrameAllocatedStops::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == drLIst->viewport() && viewEvent(drLIst, event))
        return true;
    if (watched == despList->viewport() && viewEvent(despList, event))
        return true;
    return TPanelBase::eventFilter(watched, event);
}

bool TFrameAllocatedStops::viewEvent(QTableView *view, QEvent *event)
{
    if (m_dragArm.follow(event)) {
        startDrag(view);
        return true;
    }
    const bool despatch = view == despList;
    return dragroute::Route(
        event,
        [this, view, despatch](const TDragDrop *d, QPoint at) {
            // rowAt gives -1 below the last card: a re-order is refused there, while an
            // unallocated or box job is accepted anywhere on the list.
            return despatch ? despListDragOver(d, view->rowAt(at.y())) : drLIstDragOver(d);
        },
        dragroute::AsMoved,
        // A card is re-ordered only within the despatch list.
        [this, despatch](const TDragDrop &d, QPoint) {
            if (despatch || !d.fromAlloc)
                despListDragDrop(d);
        });
}
