#include "jobs/DragRoute.h"

#include "jobs/TDragDrop.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QToolTip>

#include <cstdlib>

namespace dragroute {

bool Route(QEvent *event, const Accepts &hovers, const Accepts &lands, const Drop &drop)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *de = static_cast<QDragMoveEvent *>(event);
        if (hovers(TDragDrop::From(de->mimeData()), de->position().toPoint()))
            de->acceptProposedAction();
        else
            de->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *de = static_cast<QDropEvent *>(event);
        const TDragDrop *d = TDragDrop::From(de->mimeData());
        const QPoint at = de->position().toPoint();
        if (!lands(d, at) || !d)
            return true;
        de->acceptProposedAction();
        drop(*d, at);
        return true;
    }
    default: return false;
    }
}

bool Route(QEvent *event, const Accepts &accepts, const Drop &drop)
{
    return Route(event, accepts, accepts, drop);
}

bool AsMoved(const TDragDrop *drag, QPoint)
{
    return drag != nullptr;
}

void Start(QObject *source, TDragDrop *data)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

namespace {

// The words of the last refusal said, while they show.
QPointer<QWidget> &SaidOver()
{
    static QPointer<QWidget> over;
    return over;
}

}

void SayRefused(QWidget *over, QPoint at, const QString &why)
{
    SaidOver() = over;
    QToolTip::showText(over->mapToGlobal(at), why, over);
}

void UnsayRefused()
{
    if (SaidOver() && QToolTip::isVisible())
        QToolTip::hideText();
    SaidOver() = nullptr;
}

bool Arm::starts(const QMouseEvent *move)
{
    return take(move, (move->position().toPoint() - m_at).manhattanLength() >= QApplication::startDragDistance());
}

bool Arm::starts(const QMouseEvent *move, int beyond)
{
    const QPoint d = move->position().toPoint() - m_at;
    return take(move, std::abs(d.x()) > beyond || std::abs(d.y()) > beyond);
}

bool Arm::take(const QMouseEvent *move, bool far)
{
    if (!m_armed || !(move->buttons() & Qt::LeftButton) || !far)
        return false;
    m_armed = false;
    return true;
}

bool Arm::follow(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *me = static_cast<const QMouseEvent *>(event);
        press(me->position().toPoint(), me->button() == Qt::LeftButton);
        return false;
    }
    case QEvent::MouseButtonRelease: disarm(); return false;
    case QEvent::MouseMove: return starts(static_cast<const QMouseEvent *>(event));
    default: return false;
    }
}

} // namespace dragroute
