#include "manifests/Screens/BuilderJobView.h"

#include "jobs/TDragDrop.h"

#include <QApplication>
#include <QDrag>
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

int BuilderJobView::rowAtPoint(const QPoint &p) const
{
    return rowAt(p.y());
}

void BuilderJobView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    m_pressed = event->button() == Qt::LeftButton && rowAt(event->position().toPoint().y()) >= 0;
    m_pressAt = event->position().toPoint();
}

void BuilderJobView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    TDragDrop *data = startDrag ? startDrag() : nullptr;
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
    if (dragEnded)
        dragEnded();
}

void BuilderJobView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    QTableView::mouseReleaseEvent(event);
}

void BuilderJobView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && enterPressed) {
        enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void BuilderJobView::dragEnterEvent(QDragEnterEvent *event)
{
    const TDragDrop *drag = TDragDrop::From(event->mimeData());
    if (drag && dragOver && dragOver(*drag, rowAt(event->position().toPoint().y())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BuilderJobView::dragMoveEvent(QDragMoveEvent *event)
{
    const TDragDrop *drag = TDragDrop::From(event->mimeData());
    if (drag && dragOver && dragOver(*drag, rowAt(event->position().toPoint().y())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BuilderJobView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QTableView::dragLeaveEvent(event);
    if (dragEnded)
        dragEnded();
}

void BuilderJobView::dropEvent(QDropEvent *event)
{
    const TDragDrop *drag = TDragDrop::From(event->mimeData());
    if (!drag || !dropped) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    dropped(*drag, rowAt(event->position().toPoint().y()));
}
