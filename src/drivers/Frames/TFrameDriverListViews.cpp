// The driver list's mouse and drop handling in its detailed and list views.
#include "drivers/Frames/TFrameDriverList.h"

#include "board/TFZELDespatch.h"
#include "board/grid/DriverGridModel.h"
#include "drivers/Frames/DriverLineModel.h"
#include "jobactions/Screens/TFRecommend.h"
#include "jobs/DespatchCommands.h"
#include "jobs/DragRoute.h"
#include "jobs/JobAct.h"
#include "jobs/TDragDrop.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTableView>

#include <utility>

// Turns mouse and drag events over the detailed grid and the list into selecting, recommending,
// dragging and dropping on drivers. eventFilter hands each viewport's events to gridEvent or
// listEvent. Both share m_pressIndex and m_dragArm: a press records the driver's index, and either
// dragPress or endsPress uses it up, so one press ends as a drag or a click, not both. Drops go
// through routeDriverDrop, which refuses with a reason or passes the job to QueueDrop. QueueDrop
// copies the drag and acts from the event loop, after checking driver and job again.
void TFrameDriverList::QueueDrop(int drno, const TDragDrop &drag, driverdrop::Target target, QPoint at, QWidget *over,
                                 QPoint where)
{
    if (!drag.lj || indexOfDriver(drno) < 0)
        return;
    // Stays set until the queued call has run, so the drag counts as in progress between the drop
    // and its action.
    __global_indragdrop = true;
    // The caller's drag is a reference that may be gone when the timer fires, so its fields are
    // copied into an object the lambda shares.
    auto copy = std::make_shared<TDragDrop>();
    copy->fromUnalloc = drag.fromUnalloc;
    copy->fromBox = drag.fromBox;
    copy->fromAlloc = drag.fromAlloc;
    copy->fromMAlloc = drag.fromMAlloc;
    copy->fromMUnalloc = drag.fromMUnalloc;
    copy->fromRsUnalloc = drag.fromRsUnalloc;
    copy->lj = drag.lj;
    copy->multiple = drag.multiple;
    QPointer<TFrameDriverList> self(this);
    const QPointer<QWidget> told(over);
    // The act runs from the drop: its questions are answered on the job as it was then.
    auto taken = std::make_shared<JobTaken>(dragroute::CarriedJobs(drag));
    // The application is the timer's context, not this frame: the call still runs after the frame
    // is destroyed, and the flag at its end is cleared either way.
    QTimer::singleShot(0, QCoreApplication::instance(), [self, copy, drno, target, at, told, where, taken] {
        const JobAct act(*taken);
        // What the list channel brought since the drop counts as much as
        // what came before it.
        if (self) {
            // An empty text means no objection. The driver is checked before the job, and the
            // first reason found is the one shown.
            QString why = self->AimedDriverMoved(drno);
            if (why.isEmpty())
                why = dragroute::NoLongerAsTaken(*copy);
            if (why.isEmpty())
                self->DropOnDriver(self->indexOfDriver(drno), *copy, target, at);
            else if (told)
                dragroute::SayRefused(told, where, why);
        }
        __global_indragdrop = false;
    });
}

bool TFrameDriverList::eventFilter(QObject *watched, QEvent *event)
{
    // Events reach here while the views are still being made.
    if (!ScrollBox1 || !DriverGrid || !DriverList)
        return TPanelBase::eventFilter(watched, event);
    // These two resize branches do their layout and still fall through to the base class. The
    // viewport branches below return at once, and the base sees the event only if the handler did
    // not take it.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize && running)
        layoutBoard();
    else if (watched == DriverGrid && event->type() == QEvent::Resize)
        RefreshDetailedDriverList();
    else if (watched == DriverGrid->viewport())
        return gridEvent(event) || TPanelBase::eventFilter(watched, event);
    else if (watched == DriverList->viewport())
        return listEvent(event) || TPanelBase::eventFilter(watched, event);
    return TPanelBase::eventFilter(watched, event);
}

bool TFrameDriverList::gridEvent(QEvent *event)
{
    const auto indexAt = [&](QPoint p) {
        const QModelIndex cell = DriverGrid->indexAt(p);
        const int drno = cell.isValid() ? m_gridModel->driverAt(cell.row(), cell.column()) : 0;
        // A tile without a driver gives -1, which the press and release code treats as nothing
        // hit.
        return drno > 0 ? indexOfDriver(drno) : -1;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        const int i = indexAt(me->position().toPoint());
        // Forgets any earlier press first, so a Shift press, which returns before recording one,
        // can end in neither a drag nor a click.
        m_pressIndex = -1;
        if (me->modifiers() & Qt::ShiftModifier) {
            if (const TdriverDetails *d = driverAt(i); d && FZELDespatch && FZELDespatch->selectedJob())
                DCRecomendDriver(d->drNumber);
            return true;
        }
        if (me->button() == Qt::LeftButton || me->button() == Qt::RightButton) {
            // May be -1 on an empty tile; dragPress and endsPress both turn that down.
            m_pressIndex = i;
            m_dragArm.press(me->position().toPoint(), true);
        }
        DriverGrid->setFocus();
        return true;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (const int i = dragPress(me); i >= 0) {
            // The grid's click runs first, as a press that becomes a drag chose the cell.
            selected = i;
            repaintViews();
            StartDriverDrag(i, me->modifiers());
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        const int i = indexAt(me->position().toPoint());
        // A release counts only on the driver that was pressed.
        if (!endsPress(i))
            return true;
        if (me->button() == Qt::RightButton) {
            RightClickDriver(i, me->globalPosition().toPoint(), driverdrop::Target::Detailed);
        } else if (me->button() == Qt::LeftButton) {
            const TdriverDetails *d = driverAt(i);
            selected = i;
            repaintViews();
            // With a despatch window the selection goes through it; without one the frame selects
            // the driver itself.
            if (FZELDespatch)
                FZELDespatch->SelectDriver(d->drNumber);
            else
                SelectDriver(d->drNumber);
            RecommendDriver(d->drNumber);
        }
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto *me = static_cast<QMouseEvent *>(event);
        DoubleClickDriver(indexAt(me->position().toPoint()));
        return true;
    }
    default: {
        // The tiles stand for the drivers they showed as the drag began.
        const auto driverNumberAt = [&](QPoint p) {
            const QModelIndex cell = DriverGrid->indexAt(p);
            return cell.isValid() ? m_gridModel->driverAt(cell.row(), cell.column()) : 0;
        };
        return routeDriverDrop(
            event, [&](const TDragDrop *, QPoint at) { return driverNumberAt(at) > 0; }, driverNumberAt,
            driverdrop::Target::Detailed, DriverGrid->viewport(), DriverGrid);
    }
    }
}

int TFrameDriverList::dragPress(const QMouseEvent *me)
{
    // While the drag arm has not started, the press stays recorded, so a small movement can still
    // end as a click.
    if (m_pressIndex < 0 || !m_dragArm.starts(me))
        return -1;
    // Hands the index out once: after a drag starts on index 3, further moves find -1 and start no
    // second drag.
    return std::exchange(m_pressIndex, -1);
}

bool TFrameDriverList::endsPress(int index)
{
    // The press is cleared whatever the outcome. Pressed on 3 and released on 5 gives false and
    // leaves -1; pressed and released on empty space compares equal at -1, so the index is tested
    // as well.
    return std::exchange(m_pressIndex, -1) == index && index >= 0;
}

bool TFrameDriverList::routeDriverDrop(QEvent *event, const dragroute::Accepts &hovers,
                                       const std::function<int(QPoint)> &driverNumberAt, driverdrop::Target target,
                                       QWidget *over, QWidget *view)
{
    // Any drag is welcome where hovers says so; only a job on a driver is
    // taken, and a drop that takes nothing says why.
    if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const int drno = driverNumberAt(drop->position().toPoint());
        const TDragDrop *d = TDragDrop::From(drop->mimeData());
        // A job let go where no driver is drawn is refused here and the event ends.
        if (d && d->lj && drno <= 0) {
            dragroute::Refuse(drop, over, QStringLiteral("No driver here for job %1").arg(d->lj->ShownNumber()));
            return true;
        }
        if (d && drno > 0) {
            // Reasons are tried in order and the first one wins: the driver has moved, the drag
            // holds no job, the drop would change nothing.
            QString why = AimedDriverMoved(drno);
            if (why.isEmpty() && !d->lj)
                if (const TdriverDetails *driver = GetDriverDetails(drno))
                    why = QStringLiteral("Only a job can be dropped on driver %1").arg(driver->GetDriverDisplayNumber());
            if (why.isEmpty())
                why = driverdrop::DropDoesNothing(*d);
            if (!why.isEmpty()) {
                dragroute::Refuse(drop, over, why);
                return true;
            }
        }
    }
    // Moves and drops that were not refused above are left to Route, which gets three rules: where
    // to hover, what to take, and what to do with it.
    return dragroute::Route(
        event, hovers, [&](const TDragDrop *d, QPoint at) { return d && d->lj && driverNumberAt(at) > 0; },
        [&](const TDragDrop &d, QPoint at) {
            // Passes the view's top left corner in screen coordinates for the action, and the drop
            // point within the viewport for a refusal that comes later.
            QueueDrop(driverNumberAt(at), d, target, view->mapToGlobal(QPoint(0, 0)), over, at);
        });
}

bool TFrameDriverList::listEvent(QEvent *event)
{
    const auto indexAt = [&](QPoint p) {
        const DriverRow *row = m_listModel->rowAt(DriverList->indexAt(p).row());
        // Group rows and empty space give -1. Presses and clicks look rows up with rowAt, while
        // drops below use shownRowAt.
        return row && !row->group ? indexOfDriver(row->key) : -1;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        const int i = indexAt(me->position().toPoint());
        m_pressIndex = -1;
        const TdriverDetails *d = driverAt(i);
        // Not a driver: the view handles the press itself, and no press stays recorded.
        if (!d)
            return false;
        if (me->button() == Qt::LeftButton) {
            // A driver already selected in the despatch window is not selected again by a further
            // press.
            if (!FZELDespatch || FZELDespatch->selectedDriver != d->drNumber) {
                if (FZELDespatch)
                    FZELDespatch->SelectDriver(d->drNumber);
                else
                    SelectDriver(d->drNumber);
            }
            // Unlike in the grid, Shift acts on the left button alone, and the driver has been
            // selected before the recommendation. Returning here leaves no press recorded.
            if (me->modifiers() & Qt::ShiftModifier) {
                if (FZELDespatch && FZELDespatch->selectedJob())
                    DCRecomendDriver(d->drNumber);
                return true;
            }
        }
        m_pressIndex = i;
        m_dragArm.press(me->position().toPoint(), true);
        return false; // the grid moves its current row
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        const int i = DriverList->hasFocus() ? dragPress(me) : -1;
        // While a press is pending the move is swallowed, so the view does not change its
        // selection as the pointer travels. Without one the view gets the move.
        if (i < 0)
            return m_pressIndex >= 0;
        StartDriverDrag(i, me->modifiers());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        const int i = indexAt(me->position().toPoint());
        // Every way out of this case returns false, so the view sees the release too and can
        // finish the press it was given.
        if (!endsPress(i))
            return false;
        if (me->button() == Qt::RightButton)
            RightClickDriver(i, me->globalPosition().toPoint(), driverdrop::Target::List);
        else if (me->button() == Qt::LeftButton)
            ClickDriver(i, me->modifiers());
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        auto *me = static_cast<QMouseEvent *>(event);
        DoubleClickDriver(indexAt(me->position().toPoint()));
        return true;
    }
    default: {
        // The driver drawn on a row: one who left the list while the rows
        // were held stays there, greyed.
        const auto driverNumberAt = [&](QPoint p) {
            const DriverRow *row = m_listModel->shownRowAt(DriverList->indexAt(p).row());
            return row && !row->group ? row->key : 0;
        };
        // A group's row follows the drag too, though nothing lands on it.
        const auto hovers = [&](const TDragDrop *, QPoint at) {
            const QModelIndex row = DriverList->indexAt(at);
            if (row.isValid())
                DriverList->setCurrentIndex(row);
            return row.isValid();
        };
        return routeDriverDrop(event, hovers, driverNumberAt, driverdrop::Target::List, DriverList->viewport(),
                               DriverList);
    }
    }
}
