/*
 * A table view that turns mouse, key and drag events into the callbacks its builder sets. A left
 * press on an item arms a drag, a move far enough asks startDrag for the data, and dragroute
 * carries it. Drags coming in arrive at viewportEvent, which turns the point into a row and asks
 * dragOver, then dropped. A callback left unset is skipped, so a grid can use some of them and not
 * others.
 */
#include "manifests/Screens/BuilderJobView.h"

#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "jobs/DragRoute.h"
#include "jobs/DriverDropRule.h"
#include "jobs/TDragDrop.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "platform/EnterKey.h"

#include <QDragMoveEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

BuilderJobView::BuilderJobView(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(false);
    setWordWrap(false);
    setAcceptDrops(true);
    // Drag events reach a scrolling view through its viewport, so that has to accept drops as
    // well.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #A6CAF0; color: white; "
                                                     "padding-left: 4px; border: 1px solid #7f9db9; }"));
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// The point is in the viewport's coordinates; only its height counts, so a point right of the last
// column still finds its row.
int BuilderJobView::rowAtPoint(const QPoint &p) const
{
    return rowAt(p.y());
}

void BuilderJobView::mousePressEvent(QMouseEvent *event)
{
    // The table handles the press first, so the row under the mouse is already selected when
    // startDrag later reads the selection.
    QTableView::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    m_dragArm.press(at, event->button() == Qt::LeftButton && PressOnItem(this, at));
}

void BuilderJobView::mouseMoveEvent(QMouseEvent *event)
{
    // The table's own move handling is never called, so neither its built-in item drag nor
    // selection by sweeping begins.
    if (!m_dragArm.starts(event))
        return;
    TDragDrop *data = startDrag ? startDrag() : nullptr;
    if (!data)
        return;
    dragroute::Start(this, data);
    // Runs wherever the drag ended, so a mark left by dragOver can be cleared. A drag that left
    // the grid earlier may have called it already, so the callback must bear being called twice.
    if (dragEnded)
        dragEnded();
}

void BuilderJobView::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragArm.disarm();
    QTableView::mouseReleaseEvent(event);
}

void BuilderJobView::keyPressEvent(QKeyEvent *event)
{
    if (IsEnterPress(event) && enterPressed) {
        enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

// A drop is taken where the last move left it: dragOver may mark the place
// as the drag passes.
bool BuilderJobView::viewportEvent(QEvent *event)
{
    // This check comes before the routing, because a row held on screen after its job left must
    // not reach dropped. Drags that are not a TDragDrop pass on to the usual route.
    if (event->type() == QEvent::Drop && dropsOnJobRow) {
        auto *drop = static_cast<QDropEvent *>(event);
        const int row = rowAt(drop->position().toPoint().y());
        const auto *jobs = dynamic_cast<const JobGridModel *>(model());
        const SJob *held = jobs && jobs->goneAt(row) ? jobs->shownRowAt(row) : nullptr;
        if (held && TDragDrop::From(drop->mimeData())) {
            // The job as the row drew it, else as the lists hold it now.
            std::optional<TListJob> left;
            if (const TListJob *drawn = jobs->shownJobAt(row))
                left = *drawn;
            else if (jlHandler)
                left = jlHandler->CopyJob(held->key.book, held->key.bday);
            // With neither source at hand, a bare job with its number and day is enough to name it
            // in the refusal.
            if (!left) {
                left.emplace();
                left->book = held->key.book;
                left->bday = held->key.bday;
            }
            dragroute::Refuse(drop, viewport(), driverdroprule::JobLeftBeforeDrop(*left));
            return true;
        }
    }
    // The row is -1 below the last one and is passed on as such. With no dragOver set, or a drag
    // that is not one of ours, the answer is no.
    const bool drag = dragroute::Route(
        event, [this](const TDragDrop *d, QPoint at) { return d && dragOver && dragOver(*d, rowAt(at.y())); },
        dragroute::AsMoved,
        [this](const TDragDrop &d, QPoint at) {
            if (dropped)
                dropped(d, rowAt(at.y()));
        });
    // The table sees only the events that the route did not take.
    return drag || QTableView::viewportEvent(event);
}

void BuilderJobView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QTableView::dragLeaveEvent(event);
    if (dragEnded)
        dragEnded();
}
