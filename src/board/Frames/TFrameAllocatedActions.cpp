// The allocated panel's selection, its row toolbar and menu, the job
// actions they run, and drag and drop.
#include "board/Frames/TFrameAllocated.h"

#include "board/BoardRequests.h"
#include "board/Frames/JobActionHooks.h"

#include "board/Frames/AllocatedActions.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/AllocatedJobActions.h"
#include "board/TFZELDespatch.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "jobs/DespatchCommands.h"
#include "jobs/DragRoute.h"
#include "jobs/JobAct.h"
#include "jobs/MenuAct.h"
#include "jobs/TDragDrop.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

using allocated::Place;

// Turns clicks, toolbar and menu choices, keys and drops on the allocated grid into job commands.
// JobListClick opens the clicked row and records its index in oldUnallocRow, the expanded job's
// key in m_openKey and a copy of the job in lastJob; the other row methods work from those.
// Toolbar and menu share one JobActions object made in buildToolbar, so that must run before
// buildMenu. eventFilter starts drags out through startDrag and passes drops in to DropJob.
// Requests can let rows change while they run, so jobs are copied or found again by key around
// them.
void TFrameAllocated::JobListClick()
{
    // While dontUpdate is set the selection can move without opening a row, showing the toolbar or
    // replacing lastJob.
    if (dontUpdate)
        return;
    const int row = currentRow();
    const SJob *r = GetCurrentJob();
    // Null both when nothing is current and when the current row has no job behind it; either way
    // the code below closes whatever was open.
    const TListJob *j = r ? m_model->job(r->key) : nullptr;
    if (j && row == oldUnallocRow) {
        // The open row clicked again: it opens again, with its toolbar.
        if (PrefShowAddr && JobList->rowHeight(row) != ExpandedHeight) {
            JobList->setRowHeight(row, ExpandedHeight);
            m_openKey = r->key;
        }
        // Growing the last visible row pushes its lower part out of view, so the row is revealed
        // after its height is set.
        revealRow(row);
        if (ControlPanel->isHidden() && j->time_a.isValid())
            ShowToolbar(true, false);
        allocated::ShowJobInMain(j, false);
        allocated::Recommend(*j);
        return;
    }
    // The remembered index can outlive the row it named, since the model may have shrunk since the
    // last click; hence the check against rowCount() before the height is touched.
    if (oldUnallocRow >= 0 && oldUnallocRow < m_model->rowCount() && oldUnallocRow != row)
        JobList->setRowHeight(oldUnallocRow, RowHeight);
    // An empty key, with book 0, means that no row is expanded. It is set again below only for a
    // confirmed job with PrefShowAddr on.
    m_openKey = {};
    if (!j) {
        allocated::ShowJobInMain(nullptr, false);
        lastJob.reset();
        ShowToolbar(false, false);
        oldUnallocRow = -1;
        return;
    }
    // A valid time_a is what counts as confirmed here. An unconfirmed job still becomes the
    // remembered row and shows in the main view, but on this first click its row stays at normal
    // height and its toolbar stays away.
    const bool confirmed = j->time_a.isValid();
    if (PrefShowAddr && confirmed) {
        JobList->setRowHeight(row, ExpandedHeight);
        m_openKey = r->key;
        revealRow(row);
    }
    oldUnallocRow = row;
    // Held by value, so it outlives the model's row. DropJob tests whether it is set when choosing
    // how to ask for a driver.
    lastJob = *j;
    allocated::ShowJobInMain(j, false);
    allocated::Recommend(*j);
    ShowToolbar(confirmed, false);
}

// Expands the chosen row again without a click: heights, oldUnallocRow and m_openKey are set as
// JobListClick would, but the main view, the recommendation, lastJob and the toolbar are left
// alone. Does nothing for an unconfirmed job or while HideIcons is checked.
void TFrameAllocated::reopenChosenRow()
{
    const SJob *r = chosenJobRow();
    const TListJob *j = r ? m_model->job(r->key) : nullptr;
    if (!j || !PrefShowAddr || !j->time_a.isValid() || HideIcons->isChecked())
        return;
    const int row = chosenRow();
    if (oldUnallocRow >= 0 && oldUnallocRow < m_model->rowCount() && oldUnallocRow != row)
        JobList->setRowHeight(oldUnallocRow, RowHeight);
    JobList->setRowHeight(row, ExpandedHeight);
    oldUnallocRow = row;
    m_openKey = r->key;
}

void TFrameAllocated::gridFocusLost(Qt::FocusReason why)
{
    JobGridPanel::gridFocusLost(why);
    LMDPanelFill1->clear();
}

// Follows the expanded job by its key after rows have moved. If the job was at row 4 and is now at
// row 2, row 4 shrinks to RowHeight and oldUnallocRow becomes 2; the height of row 2 is not set
// here. If the job is no longer shown, both the key and the index are cleared.
void TFrameAllocated::keepOpenRowWithItsJob()
{
    const int row = m_openKey.book ? m_model->shownRowOf(m_openKey) : -1;
    if (oldUnallocRow >= 0 && oldUnallocRow < m_model->rowCount() && oldUnallocRow != row)
        JobList->setRowHeight(oldUnallocRow, RowHeight);
    if (row < 0)
        m_openKey = {};
    oldUnallocRow = row;
}

void TFrameAllocated::SetButtons(const TListJob &job)
{
    FutileButton->setVisible(PrefEnableFutile);
    FeesButton->setVisible(!PrefDisableMods);
    // A second driver closes the split unless the site splits further.
    SplitButton->setEnabled(job.drno2 <= 0 || __global_multisplit);
}

// Shrinks the current row but leaves oldUnallocRow as it is, so the next click on that row takes
// the "clicked again" path in JobListClick and expands it once more.
void TFrameAllocated::closeOpenRow()
{
    if (JobList->rowHeight(currentRow()) <= RowHeight)
        return;
    JobList->setRowHeight(currentRow(), RowHeight);
    m_openKey = {};
}

void TFrameAllocated::buildToolbar()
{
    // A child of the viewport, so it floats over the rows and is in no layout. Its size therefore
    // has to be fitted by hand with adjustSize() whenever its buttons change.
    ControlPanel = new QFrame(JobList->viewport());
    ControlPanel->setAutoFillBackground(true);
    auto *l = new QHBoxLayout(ControlPanel);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(1);
    const auto add = [&](const QString &text, auto fn) {
        auto *b = new QToolButton(ControlPanel);
        b->setText(text);
        b->setToolTip(text);
        b->setAutoRaise(true);
        // The button's screen position is worked out at the click and not when the toolbar is
        // built, because the toolbar moves with the open row. Actions that open a dialog or menu
        // use it as their anchor.
        connect(b, &QToolButton::clicked, this, [this, b, fn] { fn(b->mapToGlobal(QPoint(0, 0))); });
        l->addWidget(b);
        return b;
    };
    // A menu of a job's stops opens at the pointer.
    m_actions = std::make_unique<allocated::JobActions>(*this, [](QMenu &stops) { stops.exec(QCursor::pos()); });
    // The handlers keep this raw pointer, so m_actions must not be replaced while the toolbar or
    // the menu can still fire.
    allocated::JobActions *actions = m_actions.get();
    add(QStringLiteral("Complete (F3)"), [this](QPoint) { CompleteJob(); });
    add(QStringLiteral("Deallocate Job (F5)"), [this](QPoint) { DeallocateJob(); });
    add(QStringLiteral("Add Job POD"), [actions](QPoint) { actions->addPOD(-1); });
    add(QStringLiteral("Pickup (/)"), [actions](QPoint) { actions->pickup(); });
    add(QStringLiteral("Change Vehicle (V)"), [actions](QPoint p) { actions->changeVehicle(p); });
    // This button and the futile and fees ones are kept in members because SetButtons changes them
    // to suit the job and the preferences.
    SplitButton = add(QStringLiteral("Split Job (F11)"), [this](QPoint p) { SplitJob(p); });
    add(QStringLiteral("Direct Driver to this job."), [actions](QPoint) { actions->directDriver(); });
    FutileButton = add(QStringLiteral("Mark this job as futile"), [actions](QPoint p) { actions->markFutile(p); });
    FeesButton = add(QStringLiteral("Change Job Fee's"), [actions](QPoint) { actions->changeFees(true, false); });
    ControlPanel->adjustSize();
    ControlPanel->hide();
}

void TFrameAllocated::buildMenu()
{
    JobMenu = new QMenu(this);
    // Each item acts on the job the menu was opened for, as it was then.
    const auto add = [this](const QString &text, std::function<void()> fn) {
        return JobMenu->addAction(text, this, [this, fn = std::move(fn)] {
            if (menuact::ChoiceStands(*JobMenu))
                fn();
        });
    };
    add(QStringLiteral("Complete (F3)"), [this] { CompleteJob(); });
    add(QStringLiteral("Deallocate Job (F5)"), [this] { DeallocateJob(); });
    allocated::JobActions *actions = m_actions.get();
    add(QStringLiteral("Add Job POD"), [actions] { actions->addPOD(-1); });
    add(QStringLiteral("Pickup (/)"), [actions] { actions->pickup(); });
    add(QStringLiteral("Change Vehicle (V)"), [actions] { actions->changeVehicle(QCursor::pos()); });
    add(QStringLiteral("Split Job (F11)"), [this] { SplitJob(QCursor::pos()); });
    add(QStringLiteral("Direct Driver to this job."), [actions] { actions->directDriver(); });
    QAction *futile = add(QStringLiteral("Mark this job as futile"), [actions] { actions->markFutile(QCursor::pos()); });
    QAction *fees = add(QStringLiteral("Change Job Fee's"), [actions] { actions->changeFees(true, false); });
    // The preferences are read each time the menu opens, so a changed setting shows without
    // building the menu again.
    connect(JobMenu, &QMenu::aboutToShow, this, [futile, fees] {
        futile->setVisible(PrefEnableFutile);
        fees->setVisible(!PrefDisableMods);
    });
}

void TFrameAllocated::CompleteJob()
{
    if (const std::optional<TListJob> job = m_actions->jobToComplete())
        allocated::CompleteWithChecks(*job);
}

// Gathers the jobs that can be completed without asking anything further, then sends them
// together. Rows left out are passed over silently; only jobs that were sent and failed are named
// to the user.
void TFrameAllocated::CompleteAll()
{
    if (!platform::Dialogs::destructiveQuestion(
            QStringLiteral("Are you sure you would like to complete all jobs for this driver?"),
            platform::DialogIcon::Warning, platform::DialogButtons::OkCancel))
        return;
    std::vector<TListJob> jobs;
    const int today = allocated::TodayJobDay();
    for (const SJob &r : m_model->rows()) {
        if (r.group || m_where.value(r.key) != Place::Allocated)
            continue;
        // Taken as a copy, since the rows may change once CompleteJobs starts sending. Jobs dated
        // after today, and those still needing a POD or times, are left for the despatcher to
        // complete one by one.
        const std::optional<TListJob> j = cached(r.key);
        if (!j || j->bday > today || allocated::NeedsPOD(*j) || allocated::NeedsTimes(*j))
            continue;
        // Jobs of the client named in this setting are held back, whatever the letter case. The
        // empty check stops an unset setting from matching jobs that have no client.
        if (!__global_completecust.isEmpty() && __global_completecust.compare(j->client, Qt::CaseInsensitive) == 0)
            continue;
        jobs.push_back(*j);
    }
    if (jobs.empty())
        return;
    const QStringList failed = CompleteJobs(jobs, PrefOverridePickupAndDropTimes, PrefOverrideBasedOnAllocate);
    if (!failed.isEmpty())
        platform::Dialogs::error(QStringLiteral("Failed to complete jobs:\r") + failed.join(QLatin1Char('\r')));
}

void TFrameAllocated::DeallocateJob()
{
    if (const std::optional<TListJob> job = chosenJob())
        DCDeallocate(*job);
}

// Asks for a driver and then moves or splits the job. A missing hook gives driver 0, which ends it
// with nothing sent.
void TFrameAllocated::SplitJob(QPoint p)
{
    const std::optional<TListJob> found = chosenJob();
    if (!found)
        return;
    const TListJob t = *found;
    // Both split dialogs are answered on the job as it was chosen.
    const JobAct act(t.book, t.bday);
    const JobActionHooks &hooks = jobActionHooks();
    int perc = 0;
    bool move = false;
    // A job that already has a second driver goes straight to the advanced dialog, and a move is
    // the one result acted on here.
    if (t.drno2 > 0 && __global_multisplit) {
        const int d = hooks.GetSplitJobDriverAdvanced ? hooks.GetSplitJobDriverAdvanced(p, t, perc, move, QString(), 0) : 0;
        if (move && d > 0)
            DCMoveJob(d, t);
        return;
    }
    const int d = hooks.GetSplitJobDriver ? hooks.GetSplitJobDriver(p, t, perc, move, QString(), 0) : 0;
    // Picking the job's own driver would change nothing, so it counts as a cancel. For a job of
    // driver 12, choosing 15 with perc 40 and no move ends in DCSplitJob(15, t, 40) when
    // multisplit is off.
    if (d <= 0 || d == t.drno)
        return;
    if (move) {
        DCMoveJob(d, t);
    } else if (__global_multisplit) {
        // With multisplit on, the first answer only seeds this second dialog, which may change the
        // driver, perc and move. It is those later values that are sent.
        const int d2 = hooks.GetSplitJobDriverAdvanced
                           ? hooks.GetSplitJobDriverAdvanced(p, t, perc, move, QString::number(d), d)
                           : 0;
        if (d2 > 0) {
            if (move)
                DCMoveJob(d2, t);
            else
                DCSplitJob(d2, t, perc);
        }
    } else {
        DCSplitJob(d, t, perc);
    }
}

void TFrameAllocated::SendAllToBox(int hub)
{
    std::vector<int> jobs;
    for (const TListJob *j : allocatedRowJobs())
        jobs.push_back(j->book);
    // The box gets book numbers, copied out beforehand, so no job pointer is held across the
    // request. The error is skipped when saidAlready shows the user has been told.
    const CommandAnswer sent = SendAllWorkToBox(currentDriver, hub, jobs);
    if (!sent.accepted && !sent.saidAlready)
        platform::Dialogs::error(QStringLiteral("Failed"));
}

// The drop allocates to the panel's driver; the pushed change moves the row.
// Every request and question pumps the event loop, so the job is looked up
// again by its key after each one rather than held.
void TFrameAllocated::DropJob(const TListJob &carried, bool fromBox)
{
    if (currentDriver == 0)
        return;
    const JobKey key{carried.book, carried.bday};
    const auto fresh = [&]() -> std::optional<TListJob> {
        if (std::optional<TListJob> j = cached(key))
            return j;
        if (!jlHandler)
            return std::nullopt;
        return jlHandler->CopyJob(key.book, key.bday);
    };
    // Set for the whole drop, including its dialogs, so each way out below this line must clear it
    // again.
    __global_indragdrop = true;
    // The panel may switch to another driver while a request runs; the drop stays with the one
    // shown when it landed.
    const int driver = currentDriver;
    std::optional<TListJob> lj = fresh();
    // If neither the cache nor the job list knows the job, the copy carried by the drag is used.
    if (!lj)
        lj = carried;
    if (!fromBox) {
        // Work from the unallocated list with no driver is preallocated first and confirmed
        // second. If the preallocation is refused, nothing is confirmed.
        if (lj->drno == 0) {
            if (!DCPreallocate(driver, *lj)) {
                __global_indragdrop = false;
                return;
            }
            if (std::optional<TListJob> again = fresh())
                lj = again;
            lj->drno = driver; // the confirm allocates to the job's driver
        }
        DCConfirm(*lj, false);
    } else if (lj->drno2 > 0 && lj->drno2 != driver) {
        platform::Dialogs::error(
            QStringLiteral("Job is preallocated to driver %1, \rif you want to allocate it to this driver deallocate it first")
                .arg(lj->despno2));
    } else if (PrefNoSplitHub) {
        AllocateBoxJobReported(driver, lj->book, lj->bday, false, 0);
    } else {
        const QPoint p = JobList->mapToGlobal(QPoint(0, 0));
        int perc = 0;
        bool move = false;
        int d = 0;
        const JobActionHooks &hooks = jobActionHooks();
        // No question is needed when the job already belongs to this driver. In the other cases a
        // dialog may pick someone else, and a result of 0 or less abandons the drop.
        if (__global_multisplit && lj->drno == driver) {
            d = driver;
        } else if (__global_multisplit) {
            d = hooks.GetSplitJobDriverAdvanced
                    ? hooks.GetSplitJobDriverAdvanced(p, *lj, perc, move, QString::number(driver), 0)
                    : driver;
        } else if (lastJob) {
            const TdriverDetails *dd = GetDriverDetails(driver);
            d = hooks.GetSplitJobDriver ? hooks.GetSplitJobDriver(p, *lj, perc, move, dd ? dd->despno : QString(), 0)
                                        : driver;
        } else {
            d = driver;
        }
        if (d > 0)
            AllocateBoxJobReported(d, key.book, key.bday, false, 0);
    }
    __global_indragdrop = false;
}

std::unique_ptr<TDragDrop> TFrameAllocated::dragObject() const
{
    // Only the shown driver's own allocated jobs, not those beside them.
    return m_actions->dragObject([this](const TListJob &j) {
        return j.drno == currentDriver && m_where.value(JobKey{j.book, j.bday}) == Place::Allocated;
    });
}

void TFrameAllocated::startDrag()
{
    std::unique_ptr<TDragDrop> data = dragObject();
    if (!data)
        return;
    // release() hands the drag object over to Start, so nothing here may use or delete it
    // afterwards.
    dragroute::Start(this, data.release());
}

bool TFrameAllocated::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DriverName && event->type() == QEvent::MouseButtonRelease) {
        const TdriverDetails *d = GetDriverDetails(currentDriver);
        // A latitude or longitude of 0 is taken as no known position, so the map stays put. The
        // event is not consumed and still reaches the base class.
        if (!ShowAllDrivers->isChecked() && d && d->drlat != 0 && d->drlong != 0 && allocatedHooks().MoveMapTo)
            allocatedHooks().MoveMapTo(d->drlat, d->drlong, currentDriver);
    }
    if (watched == JobList && event->type() == QEvent::KeyRelease) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Left && FZELDespatch && FZELDespatch->FocusUnallocated) {
            FZELDespatch->FocusUnallocated(FZELDespatch->unallocatedData);
            return true;
        }
    }
    if (watched != JobList->viewport())
        return JobGridPanel::eventFilter(watched, event);
    // A click that moved the selection was handled as it moved.
    if (clickedCurrentRowAgain(event))
        JobListClick();
    if (m_dragArm.follow(event)) {
        startDrag();
        return true;
    }
    // Must come after follow(), which has just seen this same press; a press on empty grid space
    // then cannot grow into a drag of the selected job.
    if (event->type() == QEvent::MouseButtonPress
        && !PressOnItem(JobList, static_cast<QMouseEvent *>(event)->position().toPoint()))
        m_dragArm.disarm();
    // Work dragged from the unallocated list or a box lands on the driver shown.
    if (dragroute::Route(
            event,
            [this](const TDragDrop *d, QPoint) { return d && (d->fromUnalloc || d->fromBox) && currentDriver > 0 && d->lj; },
            [this](const TDragDrop &d, QPoint) { DropJob(TListJob(*d.lj), d.fromBox); }))
        return true;
    return JobGridPanel::eventFilter(watched, event);
}
