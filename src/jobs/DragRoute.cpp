#include "jobs/DragRoute.h"

#include "jobs/TDragDrop.h"

#include <QDrag>
#include <QDropEvent>

namespace dragroute {

bool Route(QEvent *event, const Accepts &accepts, const Drop &drop, DropCheck check)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *de = static_cast<QDragMoveEvent *>(event);
        if (accepts(TDragDrop::From(de->mimeData()), de->position().toPoint()))
            de->acceptProposedAction();
        else
            de->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *de = static_cast<QDropEvent *>(event);
        const TDragDrop *d = TDragDrop::From(de->mimeData());
        const QPoint at = de->position().toPoint();
        const bool taken = check == DropCheck::AsMoved ? d != nullptr : accepts(d, at) && d;
        if (!taken)
            return true;
        de->acceptProposedAction();
        drop(*d, at);
        return true;
    }
    default: return false;
    }
}

void Start(QObject *source, TDragDrop *data)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

} // namespace dragroute
