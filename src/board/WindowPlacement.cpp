#include "board/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect i = a.intersected(b);
    return i.isEmpty() ? 0 : qint64(i.width()) * i.height();
}

bool Fitted(const QWidget *w)
{
    if (!w->isWindow() || w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)
        return false;
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// Sees every widget's show before the window system does.
class WindowFitting : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && !event->spontaneous()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow())
                FitWindowToScreen(w, AvailableScreenAreas());
        }
        return false;
    }
};

QPointer<WindowFitting> &fitting()
{
    static QPointer<WindowFitting> f;
    return f;
}

}

QRect KeepOnScreen(const QRect &inside, const QMargins &frame, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return inside;
    const QRect outer = inside.marginsAdded(frame);
    QRect screen = screens.first();
    qint64 best = 0;
    for (const QRect &s : screens) {
        const qint64 o = overlap(outer, s);
        if (o > best) {
            best = o;
            screen = s;
        }
    }
    const QRect room = screen.marginsRemoved(frame);
    const int w = std::clamp(inside.width(), 1, std::max(1, room.width()));
    const int h = std::clamp(inside.height(), 1, std::max(1, room.height()));
    const int x = std::clamp(inside.x(), room.left(), std::max(room.left(), room.left() + room.width() - w));
    const int y = std::clamp(inside.y(), room.top(), std::max(room.top(), room.top() + room.height() - h));
    return QRect(x, y, w, h);
}

QMargins WindowFrameMargins(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inside = window->geometry();
    const QMargins m(inside.left() - outer.left(), inside.top() - outer.top(), outer.right() - inside.right(),
                     outer.bottom() - inside.bottom());
    if (m.top() > 0)
        return m;
    return QMargins(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0);
}

QList<QRect> AvailableScreenAreas()
{
    QList<QRect> out;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        out << primary->availableGeometry();
    for (QScreen *s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen())
            out << s->availableGeometry();
    return out;
}

void FitWindowToScreen(QWidget *window, const QList<QRect> &screens)
{
    if (!Fitted(window))
        return;
    const QRect inside = window->geometry();
    const QRect kept = KeepOnScreen(inside, WindowFrameMargins(window), screens);
    if (kept == inside)
        return;
    const QSize least = window->minimumSize();
    if (least.width() > kept.width() || least.height() > kept.height())
        window->setMinimumSize(least.boundedTo(kept.size()));
    // Where the window system chooses the place, it places a window that fits.
    if (window->testAttribute(Qt::WA_Moved))
        window->setGeometry(kept);
    else if (kept.size() != inside.size())
        window->resize(kept.size());
}

void InstallWindowFitting()
{
    if (!fitting())
        qApp->installEventFilter(fitting() = new WindowFitting(qApp));
}

void RemoveWindowFitting()
{
    delete fitting().data();
}
