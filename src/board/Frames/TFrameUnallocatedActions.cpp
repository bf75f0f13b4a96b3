// The unallocated panel's row toolbar, its mouse actions and its drops.
#include "board/Frames/TFrameUnallocated.h"

#include "board/Frames/UnallocatedActions.h"
#include "board/Frames/UnallocatedColumns.h"
#include "board/Frames/UnallocatedHooks.h"
#include "board/Frames/UnallocatedRowToolbar.h"
#include "board/TFZELDespatch.h"
#include "board/grid/JobGridModel.h"
#include "jobs/AllocationChecks.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TDragDrop.h"
#include "jobs/TDriverListHandler.h"
#include "link/Preferences.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>

// The unchecked cast relies on buildToolbar() having put an UnallocatedRowToolbar into
// ControlPanel, so nothing may call this before then.
UnallocatedRowToolbar *TFrameUnallocated::rowToolbar() const
{
    return static_cast<UnallocatedRowToolbar *>(ControlPanel);
}

// Gives the toolbar one callable for each command and puts it into the base's ControlPanel. The
// callables hold no row pointer, because rows can be replaced between the moment the toolbar opens
// and the click.
void TFrameUnallocated::buildToolbar()
{
    UnallocatedRowToolbar::Actions a;
    // Each action names the chosen job by key (none when the despatcher has
    // chosen none); it is looked up again at the moment of each command.
    const auto key = [this] {
        const SJob *r = chosenJobRow();
        return r ? std::optional<JobKey>(r->key) : std::nullopt;
    };
    a.allocate = [key](bool override) {
        if (const std::optional<JobKey> k = key())
            unallocated::AllocateJob(*k, override);
    };
    a.deallocate = [key] {
        // CachedJob() gives nothing once the job has left the cache, and then no command is sent.
        // Moving the area and changing the vehicle follow the same rule.
        if (const std::optional<JobKey> k = key())
            if (const std::optional<TListJob> j = unallocated::CachedJob(*k))
                DCDeallocate(*j);
    };
    a.allocateAll = [this] { AllocateDriversJobs(); };
    a.changeVehicle = [key](QPoint at) {
        const std::optional<JobKey> k = key();
        // The hook is optional, so an unset ChangeVehicle makes the button do nothing.
        if (!k || !jobActionHooks().ChangeVehicle)
            return;
        if (const std::optional<TListJob> j = unallocated::CachedJob(*k))
            jobActionHooks().ChangeVehicle(at, *j);
    };
    a.moveArea = [key](int area) {
        if (const std::optional<JobKey> k = key())
            if (const std::optional<TListJob> j = unallocated::CachedJob(*k))
                DCMoveSA(*j, area);
    };
    a.giveBack = [key] {
        if (const std::optional<JobKey> k = key())
            unallocated::GiveBackJob(*k);
    };
    a.changeFees = [key] {
        const std::optional<JobKey> k = key();
        // The job is opened only after ModifyJob() has answered true. Holding the key in k makes
        // both steps act on the same job even if another row is chosen meanwhile.
        if (k && unallocated::ModifyJob(*k) && FZELDespatch)
            FZELDespatch->ShowJob(k->book, k->bday, true, false);
    };
    a.sms = [key] {
        if (const std::optional<JobKey> k = key())
            unallocated::SmsJob(*k);
    };
    // The toolbar is a child of the viewport, so it is placed in the same coordinates as the
    // grid's rows.
    ControlPanel = new UnallocatedRowToolbar(JobList->viewport(), std::move(a));
    ControlPanel->hide();
    // Either icon option shows an open toolbar again with the new choice; a closed toolbar stays
    // closed.
    for (QCheckBox *c : {UseOldIcons, HideIcons})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (m_cells.look.toolbarVisible)
                ShowToolbar(true, false);
        });
}

void TFrameUnallocated::reopenChosenRow()
{
    const int row = chosenJobRow() ? chosenRow() : -1;
    // A row already at the expanded height is left alone, and so is everything while addresses are
    // off or the icons are hidden.
    if (row >= 0 && PrefShowAddr && !HideIcons->isChecked() && JobList->rowHeight(row) != JobExpandedHeight) {
        expandRow(row);
        // JobListMouseUp() and JobListDblClick() act only on the row held here, so the reopened
        // row must be recorded as the open one.
        oldUnallocRow = row;
    }
}

void TFrameUnallocated::gridFocusLost(Qt::FocusReason why)
{
    JobGridPanel::gridFocusLost(why);
    clearEntry();
}

void TFrameUnallocated::SetButtons(const TListJob &job)
{
    // Both calls read the same check box, so the icon set shown is also the one whose buttons are
    // fitted to the job.
    rowToolbar()->ShowSet(UseOldIcons->isChecked());
    rowToolbar()->SetButtons(job, UseOldIcons->isChecked());
}

void TFrameUnallocated::closeOpenRow()
{
    expandRow(-1);
}

void TFrameUnallocated::AllocateDriversJobs()
{
    const SJob *r = chosenJobRow();
    const TListJob *job = r ? m_model->job(r->key) : nullptr;
    if (!job || !allocation::CheckHasDriver(*job))
        return;
    // Keys, collected before the first confirmation: the rows change while
    // each confirmation waits for the server.
    const int drno = job->drno;
    // The driver number is copied out beside the keys because job points at data the model may
    // replace during the confirmations.
    const std::vector<JobKey> keys =
        unallocated::DriversJobs(m_model->rows(), [this](const JobKey &k) { return m_model->job(k); }, drno);
    unallocated::AllocateJobs(keys, drno);
}

// Offers the row's job to the driver selected in the despatch window. A heading row, or a selected
// driver of 0 or less, does nothing.
void TFrameUnallocated::UnallocatedPreallocateJob(const SJob &row)
{
    if (row.group || !FZELDespatch || FZELDespatch->selectedDriver <= 0)
        return;
    if (const std::optional<TListJob> j = unallocated::CachedJob(row.key))
        DCPreallocate(FZELDespatch->selectedDriver, *j);
}

const SJob *TFrameUnallocated::jobRowAt(QPoint pos) const
{
    const QModelIndex i = JobList->indexAt(pos);
    if (!i.isValid())
        return nullptr;
    const SJob *r = m_model->rowAt(i.row());
    return r && !r->group ? r : nullptr;
}

// Tries three meanings in turn: a click on a suggested driver's box, a right click that
// preallocates to the selected driver, and a left click that opens the chosen row again.
void TFrameUnallocated::JobListMouseUp(Qt::MouseButton button, QPoint pos)
{
    const QModelIndex at = JobList->indexAt(pos);
    // The press chose the row under it; the actions take only a chosen job.
    const SJob *current = chosenJobRow();
    // A suggested driver's box takes a click pressed and released on the
    // row that was already open (the boxes are where it was drawn).
    const bool onOpenRow = current && at.isValid() && at.row() == currentRow() && m_pressRow == at.row();
    // On the open row this column takes the click even when it misses each box, so a right click
    // there never falls through to the selected driver.
    if (m_cells.look.toolbarVisible && onOpenRow && m_model->kindOf(at.column()) == UnallocCol::Suggested) {
        const QRect boxes[] = {m_cells.dr1, m_cells.dr2, m_cells.dr3};
        const TListJob *job = m_model->job(current->key);
        for (int k = 1; k <= 3 && job; ++k) {
            const QRect &box = boxes[k - 1];
            // The boxes count from 0 and sd from 1, so k = 2 pairs boxes[1] with sd[2]. A box
            // whose left edge is 0 or less, or a driver number of 0 or less, cannot be clicked.
            const int sd = job->sd[size_t(k)];
            if (box.left() <= 0 || !box.contains(pos) || sd <= 0)
                continue;
            if (button == Qt::LeftButton && FZELDespatch)
                FZELDespatch->SelectDriver(sd);
            else if (button == Qt::RightButton)
                if (const std::optional<TListJob> j = unallocated::CachedJob(current->key))
                    DCPreallocate(sd, *j);
            break;
        }
        return;
    }
    if (button == Qt::RightButton) {
        if (!PrefDisableRightClickPrealloc && current)
            UnallocatedPreallocateJob(*current);
        return;
    }
    // A second click on the selected row opens it again.
    const int row = currentRow();
    // The row must have been current before the press as well as at the release. If row 2 was
    // current and the press chose row 4, m_pressRow is 2 and the click only chooses. A press on
    // row 4 released over row 5 stops here too.
    if (button != Qt::LeftButton || row < 0 || row != oldUnallocRow || row != m_pressRow || at.row() != row || !current)
        return;
    if (PrefShowAddr && JobList->rowHeight(row) != JobExpandedHeight)
        expandRow(row);
    // This follows expandRow() so that it works with the row's new height.
    revealRow(row);
    if (!m_cells.look.toolbarVisible)
        ShowToolbar(true, false);
    if (FZELDespatch)
        FZELDespatch->ShowJob(current->key.book, current->key.bday, false, false);
    if (const TListJob *j = m_model->job(current->key); j && jobActionHooks().RecommendJob)
        jobActionHooks().RecommendJob(*j);
}

bool TFrameUnallocated::JobListStartDrag() const
{
    // JobListDragDrop() holds this flag while it carries out a drop, so no second drag starts in
    // the meantime.
    if (__global_indragdrop || PrefNoDragDrop)
        return false;
    const SJob *r = chosenJobRow();
    return r && m_model->job(r->key);
}

bool TFrameUnallocated::dropsOnJobRow(const TDragDrop &d) const
{
    return !d.lj && d.fromAsset && d.asset;
}

bool TFrameUnallocated::JobListDragOver(const TDragDrop *d)
{
    return d && !d->fromUnalloc && !d->fromBox;
}

bool TFrameUnallocated::JobListDragOverAt(const TDragDrop *d, QPoint pos) const
{
    if (!JobListDragOver(d))
        return false;
    // A dragged job is judged by its driver number alone, wherever it hovers: drno 0 is refused
    // even over a job row.
    if (d->lj)
        return d->lj->drno > 0;
    return (d->drv || (d->fromAsset && d->asset)) && jobRowAt(pos);
}

void TFrameUnallocated::JobListDragDrop(const TDragDrop &d, QPoint pos)
{
    if (!JobListDragOver(&d))
        return;
    // The flag stays up until the last line, so a new early return between the two would leave
    // dragging blocked.
    __global_indragdrop = true;
    if (d.lj && d.lj->drno > 0) {
        // The cached job is preferred because the drag carries the job as it was when picked up;
        // that copy serves only when the cache no longer has it.
        const std::optional<TListJob> j = unallocated::CachedJob(JobKey{d.book(), d.bday()});
        DCDeallocate(j ? *j : *d.lj);
    } else if (d.fromAsset) {
        const SJob *r = jobRowAt(pos);
        if (r && d.asset)
            if (const std::optional<TListJob> j = unallocated::CachedJob(r->key))
                AddAssetReported(*j, *d.asset);
    } else if (!d.lj && d.drv) {
        // The global point passed along is the grid's bottom left corner, not the place of the
        // drop.
        if (const SJob *r = jobRowAt(pos))
            unallocated::DropDriverOnJob(d.drv->drNumber, r->key,
                                         JobList->mapToGlobal(QPoint(0, JobList->height())));
    }
    __global_indragdrop = false;
}

void TFrameUnallocated::JobListDblClick()
{
    const int row = currentRow();
    if (m_model->rowCount() < 1 || row < 0 || row != oldUnallocRow || !pressChoseCurrentRow())
        return;
    // A double click on an expanded row closes the toolbar and the row, and does nothing more.
    if (JobList->rowHeight(row) == JobExpandedHeight) {
        ShowToolbar(false, false);
        expandRow(-1);
        return;
    }
    const SJob *r = m_model->rowAt(row);
    if (PrefShowAddr && r && !r->group)
        expandRow(row);
    // With the toolbar already up, the row has been expanded above and the job is not shown again.
    if (m_cells.look.toolbarVisible || !r)
        return;
    ShowToolbar(true, false);
    // A heading row gets the toolbar but has no job to show or recommend.
    if (r->group)
        return;
    if (FZELDespatch)
        FZELDespatch->ShowJob(r->key.book, r->key.bday, false, false);
    if (const TListJob *j = m_model->job(r->key); j && jobActionHooks().RecommendJob)
        jobActionHooks().RecommendJob(*j);
    if (FZELDespatch)
        FZELDespatch->activateWindow();
}
