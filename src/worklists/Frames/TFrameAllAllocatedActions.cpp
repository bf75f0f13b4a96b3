// The all allocated work panel's keys, its row toolbar, the job actions they
// run, and drag and drop.
#include "worklists/Frames/TFrameAllAllocated.h"

#include "board/Frames/AllocatedActions.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/AllocatedJobActions.h"
#include "board/Frames/JobActionHooks.h"
#include "board/TFZELDespatch.h"
#include "board/grid/JobGridModel.h"
#include "jobs/DespatchCommands.h"
#include "jobs/DragRoute.h"
#include "jobs/JobAct.h"
#include "jobs/TDragDrop.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"
#include "worklists/AllocatedListsRequests.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>

namespace {

// The job last completed with F3, shared by every all allocated panel: a
// second F3 on it is ignored once.
int g_allAllocLastJob = -1;

}

// Restores the initial -1. Keypress passes the address of this one variable to
// allocated::FunctionKey, so a single reset covers every all allocated panel at once.
void ResetAllAllocatedRepeatGuard()
{
    g_allAllocLastJob = -1;
}

// ---- keys -----------------------------------------------------------------------------------------

bool TFrameAllAllocated::Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers)
{
    // Without the grid's focus no key is taken, and false leaves it to the caller. The order below
    // matters: function keys first, then field keys, then the fixed characters, so a character
    // that FieldKeyOf knows never reaches the switch.
    if (!JobList->hasFocus())
        return false;
    // Only the row the despatcher chose is acted on.
    const std::optional<TListJob> job = chosenJob();

    // The answer of FunctionKey is returned as it is and the character in key is not looked at.
    // The job may be empty here. The split callback comes back to SplitJob, which asks for the
    // chosen job again.
    if (fkey != 0)
        return allocated::FunctionKey(fkey, job,
                                      {nullptr, &g_allAllocLastJob,
                                       [this] { SplitJob(SpeedButton7->mapToGlobal(QPoint(0, 0))); }});

    // "d" opens only the despatch note: the grid itself does not also open
    // the direct-driver window with it.
    if (const FieldKey field = FieldKeyOf(key.unicode()); field != FieldKey::None) {
        // With no row chosen no editor opens, yet the key still counts as used, so it does not
        // travel on to do something else.
        if (job)
            OpenFieldEditor(field, *job, cellScreenPoint(6), cellScreenPoint(12));
        return true;
    }
    const QPoint heading = AllocHeading->parentWidget()->mapToGlobal(QPoint(0, 0));
    switch (key.unicode()) {
    case '/':
    case '^':
        if (job) {
            // With the toolbar up the pickup takes the same path as the toolbar's Pickup button;
            // otherwise it goes straight to DCPickup with the chosen job. With no job chosen the
            // key is still consumed.
            if (toolbarShowing())
                m_actions->pickup();
            else
                DCPickup(*job, 0);
        }
        return true;
    case 'C':
    case 'c':
    case 'H':
    // This key works on currentDriver and not on a row, so it needs no chosen job. The screen
    // corner of the heading's parent is passed as the position.
    case 'h': return allocated::DriverSuburbKey(key.unicode(), currentDriver, heading);
    default: return false;
    }
}

// ---- the toolbar -----------------------------------------------------------------------------------

void TFrameAllAllocated::buildToolbar()
{
    // As a child of the viewport the toolbar lies over the rows, so it fills its own background to
    // keep them from showing through.
    ControlPanel = new QFrame(JobList->viewport());
    ControlPanel->setAutoFillBackground(true);
    auto *l = new QHBoxLayout(ControlPanel);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(1);
    const auto add = [&](const QString &text, const QString &hint, auto fn) {
        auto *b = new QToolButton(ControlPanel);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        // Pressing a button leaves the keyboard with the grid, which keeps the toolbar up.
        b->setFocusPolicy(Qt::NoFocus);
        // The corner is worked out at the click, not now, because the toolbar moves. The button
        // and handler are captured by value since the connection outlives this method.
        connect(b, &QToolButton::clicked, this, [this, b, fn] { fn(b->mapToGlobal(QPoint(0, 0))); });
        l->addWidget(b);
        return b;
    };
    // A menu of a job's stops drops from the POD button.
    m_actions = std::make_unique<allocated::JobActions>(*this, [this](QMenu &stops) {
        // SpeedButton4 is still null when this lambda is made; it is read through this only once a
        // menu has to be shown. QMenu::popup returns at once, so the menu must outlive this call.
        stops.popup(SpeedButton4->mapToGlobal(QPoint(0, SpeedButton4->height())));
    });
    // The button handlers below keep this plain pointer while m_actions owns the object. Replacing
    // m_actions later without rebuilding the buttons would leave them with a dangling pointer.
    allocated::JobActions *actions = m_actions.get();
    // The vehicle and split windows open level with the toolbar.
    const auto level = [this](QPoint p) { return QPoint(p.x(), ControlPanel->mapToGlobal(QPoint(0, 0)).y()); };
    SpeedButton1 = add(QStringLiteral("Complete"), QStringLiteral("Complete (F3)"), [this](QPoint) { CompleteJob(); });
    SpeedButton3 = add(QStringLiteral("Dealloc"), QStringLiteral("Deallocate Job (F5)"), [this](QPoint) { DeallocateJob(); });
    SpeedButton4 = add(QStringLiteral("POD"), QStringLiteral("Add Job POD"), [actions](QPoint) { actions->addPOD(-1); });
    SpeedButton5 = add(QStringLiteral("Pickup"), QStringLiteral("Pickup (/)"), [actions](QPoint) { actions->pickup(); });
    SpeedButton6 = add(QStringLiteral("Vehicle"), QStringLiteral("Change Vehicle (V)"),
                       [actions, level](QPoint p) { actions->changeVehicle(level(p)); });
    // A click passes the button's corner, and level keeps its x but takes the toolbar's y: a
    // button at (640, 305) in a toolbar whose top is 304 opens the window at (640, 304).
    SpeedButton7 = add(QStringLiteral("Split"), QStringLiteral("Split Job (F11)"), [this, level](QPoint p) { SplitJob(level(p)); });
    SpeedButton8 = add(QStringLiteral("Direct"), QStringLiteral("Direct Driver to this job."),
                       [actions](QPoint) { actions->directDriver(); });
    SpeedButton18 = add(QStringLiteral("Futile"), QStringLiteral("Mark this job as futile"),
                        [actions](QPoint p) { actions->markFutile(p); });
    LMDSpeedButton4 = add(QStringLiteral("Fees"), QStringLiteral("Change Job Fee's"),
                          [actions](QPoint) { actions->changeFees(false, true); });
    ControlPanel->adjustSize();
    ControlPanel->hide();
}

// Fits the toolbar to one job: allalloc::SetButtons decides the states from the job and the
// preferences, and this method only applies them. The preferences are read on each call, so a
// changed one takes effect the next time.
void TFrameAllAllocated::SetButtons(const TListJob &job)
{
    const allalloc::ButtonStates b = allalloc::SetButtons(job, PrefDoubleCheckJobs, PrefSingleCheckJobs, __global_multisplit);
    SpeedButton1->setEnabled(b.completeEnabled);
    SpeedButton1->setToolTip(b.completeHint);
    SpeedButton3->setToolTip(b.deallocateHint);
    SpeedButton7->setEnabled(b.splitEnabled);
    LMDSpeedButton4->setVisible(!PrefDisableMods);
    SpeedButton18->setVisible(PrefEnableFutile);
    // Must follow the visibility changes: the layout gives hidden buttons no room, and the panel
    // has no outer layout that would resize it.
    ControlPanel->adjustSize();
}

// ---- the job actions ------------------------------------------------------------------------------

void TFrameAllAllocated::CompleteJob()
{
    // The questions come before any command, and a refused one ends the method with nothing sent.
    // The order is proof of delivery, then either the finished mark or the times and the
    // completion.
    const std::optional<TListJob> job = m_actions->jobToComplete();
    if (!job)
        return;
    // The proof of delivery, the times and the completion's own questions
    // are answered on the job as it was chosen.
    const JobAct act(job->book, job->bday);
    if (!allocated::AskNeededPOD(*job, 0))
        return;
    // In this case the job only gets the status "F" and the method ends, so the times are not
    // asked for. DeallocateJob takes the mark back with "O".
    if (allalloc::CompleteButtonStep(*job, PrefDoubleCheckJobs) == allalloc::CompleteStep::MarkFinished) {
        DCSetMobStatus(*job, QStringLiteral("F"));
        return;
    }
    // Both start as null times and reach DCComplete just as AskNeededTimes leaves them.
    QDateTime start, finish;
    if (allocated::AskNeededTimes(*job, start, finish))
        DCComplete(*job, start, finish);
}

// One button has three meanings, chosen by the state of the job and the two check preferences:
// take back the finished mark, clear the checked mark, or really deallocate. Each press carries
// out just one of them.
void TFrameAllAllocated::DeallocateJob()
{
    const std::optional<TListJob> job = chosenJob();
    if (!job)
        return;
    switch (allalloc::DeallocateButtonStep(*job, PrefDoubleCheckJobs, PrefSingleCheckJobs)) {
    case allalloc::DeallocateStep::UnFinish: DCSetMobStatus(*job, QStringLiteral("O")); break;
    case allalloc::DeallocateStep::ClearCosted: {
        // The error is shown only when the command failed and nothing has told the user yet;
        // saidAlready prevents a second message for the same failure.
        const CommandAnswer o = worklistrequests::ClearCostedMark(*job);
        if (!o && !o.saidAlready)
            platform::Dialogs::error(
                QStringLiteral("Failed to clear the checked mark of job %1 [%2]").arg(job->book).arg(o.reason));
        break;
    }
    case allalloc::DeallocateStep::Deallocate: DCDeallocate(*job); break;
    }
}

void TFrameAllAllocated::SplitJob(QPoint p)
{
    const std::optional<TListJob> found = chosenJob();
    if (!found)
        return;
    const TListJob copy = *found;
    // Both split dialogs are answered on the job as it was chosen.
    const JobAct act(copy.book, copy.bday);
    const JobActionHooks &hooks = jobActionHooks();
    int share = 0;
    bool move = false;
    // A hook that is not installed counts as driver 0, which ends the split. So does choosing the
    // driver who already has the job: with drno 17, an answer of 17 sends nothing.
    const int d = hooks.GetSplitJobDriver ? hooks.GetSplitJobDriver(p, copy, share, move, QString(), 0) : 0;
    if (d <= 0 || d == copy.drno)
        return;
    if (move) {
        DCMoveJob(d, copy);
    } else if (__global_multisplit) {
        // The second dialog gets the first driver as text, 42 as "42", and the share as the first
        // dialog left it. Here only a move to the second driver leads to a command.
        const int d2 = hooks.GetSplitJobDriverAdvanced
                           ? hooks.GetSplitJobDriverAdvanced(p, copy, share, move, QString::number(d), 0)
                           : 0;
        if (d2 > 0 && move)
            DCMoveJob(d2, copy);
    } else {
        // The plain split: driver 42 with a share of 30 becomes DCSplitJob(42, copy, 30).
        DCSplitJob(d, copy, share);
    }
}

// ---- drag and drop --------------------------------------------------------------------------------

std::unique_ptr<TDragDrop> TFrameAllAllocated::dragObject() const
{
    // The filter accepts every job, so whether a drag may start rests with m_actions alone; its
    // null is passed on to startDrag, which then does nothing.
    std::unique_ptr<TDragDrop> d = m_actions->dragObject([](const TListJob &) { return true; });
    if (d)
        d->fromAlloc = true;
    return d;
}

void TFrameAllAllocated::startDrag()
{
    std::unique_ptr<TDragDrop> data = dragObject();
    if (!data)
        return;
    // release gives up ownership, so the panel must not touch the drag object after this call.
    dragroute::Start(this, data.release());
}

bool TFrameAllAllocated::dropsOnJobRow(const TDragDrop &d) const
{
    return AcceptsDrag(&d);
}

bool TFrameAllAllocated::AcceptsDrag(const TDragDrop *d)
{
    // Accepts null as "no". DropAsset relies on the test of asset before it dereferences that
    // pointer.
    return d && d->fromAsset && d->asset;
}

void TFrameAllAllocated::DropAsset(const TDragDrop &d, QPoint pos)
{
    if (!AcceptsDrag(&d))
        return;
    // The flag must be lowered again on every path, so the code up to the reset has no early
    // return; one added there would leave it raised.
    __global_indragdrop = true;
    // A point below the last row gives row -1. No row, a group heading, or a job that is not
    // cached all end with an empty job, and nothing is added.
    const SJob *r = m_model->rowAt(JobList->indexAt(pos).row());
    const std::optional<TListJob> job = r && !r->group ? cached(r->key) : std::nullopt;
    if (job)
        AddAssetReported(*job, *d.asset);
    __global_indragdrop = false;
}

bool TFrameAllAllocated::eventFilter(QObject *watched, QEvent *event)
{
    if (JobList && watched == JobList->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove:
            // Only a row with its toolbar up (or waiting for its row to
            // come into view) is dragged.
            if (rowToolbarUp() && m_dragArm.starts(static_cast<QMouseEvent *>(event))) {
                startDrag();
                return true;
            }
            break;
        default:
            // Route gets the same test that DropAsset makes, so what is accepted while hovering is
            // also accepted on the drop. Events it does not use go on to the base class.
            if (dragroute::Route(
                    event, [this](const TDragDrop *d, QPoint) { return AcceptsDrag(d); },
                    [this](const TDragDrop &d, QPoint at) { DropAsset(d, at); }))
                return true;
            break;
        }
    }
    return TFrameWorkList::eventFilter(watched, event);
}
