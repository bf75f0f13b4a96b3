#include "board/WindowPlacement.h"

#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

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

// The frame the window system has drawn round the window: asked of its
// platform window, as the widget's own record (frameGeometry()) can keep a
// frame of nothing from before the window manager framed it.
QMargins FramedMargins(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The window's minimum size; before its layout has set one as it shows, the
// layout's own, which it will get.
QSize LeastSize(const QWidget *window)
{
    QSize least = window->minimumSize();
    const QSize hint = window->minimumSizeHint();
    if (least.width() == 0)
        least.setWidth(std::max(0, hint.width()));
    if (least.height() == 0)
        least.setHeight(std::max(0, hint.height()));
    return least;
}

// The size the window will show at.
QSize ShownSize(const QWidget *window)
{
    return window->size().expandedTo(LeastSize(window));
}

// Lowers the window's minimum size to room where it is larger.
void LowerMinimumTo(QWidget *window, const QSize &room)
{
    const QSize least = LeastSize(window);
    if (least.width() > room.width() || least.height() > room.height())
        window->setMinimumSize(least.boundedTo(room));
}

// Gives the window its inside rectangle, made small enough to take it.
void PlaceWhole(QWidget *window, const QRect &inside)
{
    LowerMinimumTo(window, inside.size());
    window->setGeometry(inside);
}

constexpr const char *kFramedCheck = "corvaneFramedCheck";
// The inside the program last gave a window that is still to be checked.
constexpr const char *kPlacedInside = "corvanePlacedInside";

// The frame the window system last drew round one of the program's windows
// that was neither maximised nor full screen: the frame the next one gets,
// when none that it framed so is up to ask (a maximised main window's frame
// has no borders, and a title bar of its own).
QMargins &SeenFrame()
{
    static QMargins frame;
    return frame;
}

// Once, as the window system has framed a window the program has just shown
// (the frame is then known, not guessed, and some window managers draw it
// only after the window is up), a window whose real frame runs off its
// screen comes back whole onto it: moved, and made smaller where the real
// frame leaves it too large. Never after: a window the despatcher drags
// partly off the screen stays where he put it.
void CheckFramed(QWidget *w)
{
    if (!w || !w->isVisible() || !w->property(kFramedCheck).toBool())
        return;
    const QMargins frame = FramedMargins(w);
    if (frame == QMargins())
        return;
    w->setProperty(kFramedCheck, false);
    if (!Fitted(w))
        return;
    SeenFrame() = frame;
    // Where the program put it, not where the window system says it is as
    // it frames it: a window manager reports a window at places it passes
    // through (its frame's corner at the screen's, the places asked for one
    // after another) before the last, and a window moved from one of those
    // would stay there, away from the window it belongs to.
    const QRect placed = w->property(kPlacedInside).toRect();
    w->setProperty(kPlacedInside, QVariant());
    const QRect now = placed.isValid() ? placed : w->geometry();
    const QRect kept = KeepOnScreen(now, frame, AvailableScreenAreas());
    if (kept != now)
        PlaceWhole(w, kept);
}

// The width a dialog was widened to for its title.
constexpr const char *kTitleWidth = "corvaneTitleWidth";

// A dialog as wide as its whole title, within its screen: the title bar
// would cut it ("Password Requirec").
void WidenForTitle(QWidget *w, const QRect &room)
{
    if (w->windowType() != Qt::Dialog || w->windowTitle().isEmpty()
        || w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    int wanted = platform::Dialogs::TitleWidth(w->windowTitle(), w->font());
    if (room.isValid())
        wanted = std::min(wanted, room.width() - 40);
    if (w->width() >= wanted)
        return;
    if (w->maximumWidth() < wanted)
        w->setMaximumWidth(wanted);
    w->setMinimumWidth(wanted);
    w->setProperty(kTitleWidth, wanted);
    w->resize(wanted, w->height());
}

// A dialog held as wide as its title still grows as its layout would have
// it when what it shows comes to need more room (a driver's name set beside
// his number as the box is left): a minimum width of its own keeps its
// layout from raising it. Asked as the layout is to be done again.
void FollowLayoutPastTitle(QWidget *w)
{
    const int title = w->property(kTitleWidth).toInt();
    QLayout *layout = w->layout();
    if (title <= 0 || !layout || layout->sizeConstraint() != QLayout::SetDefaultConstraint)
        return;
    // Done now, as the window would do it, so that its inner layouts count
    // what they hold now.
    layout->activate();
    const int least = std::max(title, layout->totalMinimumSize().width());
    if (w->minimumWidth() != least)
        w->setMinimumWidth(least);
}

// Sees every widget's show before the window system does.
class WindowFitting : public QObject {
public:
    WindowFitting(std::function<const QWidget *()> mainWindow, QObject *parent)
        : QObject(parent), m_mainWindow(std::move(mainWindow))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize && type != QEvent::LayoutRequest)
            return false;
        if (!watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (type == QEvent::LayoutRequest) {
            FollowLayoutPastTitle(w);
            return false;
        }
        if (type == QEvent::Show && !event->spontaneous()) {
            WidenForTitle(w, home(w));
            FitWindowToScreen(w, AvailableScreenAreas(), home(w));
            // Fitted with the frame it was expected to get: checked again
            // with the frame the window system gives it.
            w->setProperty(kFramedCheck, true);
            w->setProperty(kPlacedInside, w->geometry());
            const QPointer<QWidget> shown(w);
            QMetaObject::invokeMethod(this, [shown] { CheckFramed(shown); }, Qt::QueuedConnection);
        } else if (!event->spontaneous()) {
            // Placed by the program (a box over its window, as it shows).
            if (w->property(kFramedCheck).toBool())
                w->setProperty(kPlacedInside, w->geometry());
        } else {
            CheckFramed(w);
        }
        return false;
    }

private:
    // The available area of the screen its parent is on, or the main window.
    QRect home(const QWidget *w) const
    {
        const QWidget *around = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        if (!around && m_mainWindow)
            around = m_mainWindow();
        const QScreen *screen = around && around != w ? around->screen() : nullptr;
        return screen ? screen->availableGeometry() : QRect();
    }

    std::function<const QWidget *()> m_mainWindow;
};

QPointer<WindowFitting> &fitting()
{
    static QPointer<WindowFitting> f;
    return f;
}

}

QRect WithinScreensRange(qint64 x, qint64 y, qint64 width, qint64 height, const QList<QRect> &screens)
{
    constexpr qint64 kFar = qint64(1) << 24;
    QRect bounds(-kFar, -kFar, 2 * kFar, 2 * kFar);
    if (!screens.isEmpty()) {
        bounds = QRect();
        for (const QRect &s : screens)
            bounds |= s;
    }
    const qint64 w = std::clamp<qint64>(width, 1, std::max(1, bounds.width()));
    const qint64 h = std::clamp<qint64>(height, 1, std::max(1, bounds.height()));
    // Beyond these a window touches no screen, wherever it lies.
    const qint64 left = std::clamp<qint64>(x, bounds.left() - w, qint64(bounds.right()) + 1);
    const qint64 top = std::clamp<qint64>(y, bounds.top() - h, qint64(bounds.bottom()) + 1);
    return QRect(int(left), int(top), int(w), int(h));
}

QRect KeepOnScreen(const QRect &given, const QMargins &frame, const QList<QRect> &screens)
{
    // Its edges as stored: its width, reckoned from them, may not fit an int.
    const QRect inside = WithinScreensRange(given.left(), given.top(), qint64(given.right()) - given.left() + 1,
                                            qint64(given.bottom()) - given.top() + 1, screens);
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

QRect CentredPlace(const QSize &inside, const QMargins &frame, const QRect &around, const QList<QRect> &screens)
{
    QRect outer(QPoint(0, 0), inside.grownBy(frame));
    outer.moveCenter((around.isValid() ? around : screens.value(0)).center());
    return KeepOnScreen(outer.marginsRemoved(frame), frame, screens);
}

QRect RestoredPlace(const StoredPlace &stored, const QRect &current, const QMargins &frame, const QList<QRect> &screens)
{
    const QRect r = WithinScreensRange(stored.left.value_or(current.x()), stored.top.value_or(current.y()),
                                       stored.width.value_or(current.width()), stored.height.value_or(current.height()),
                                       screens);
    return KeepOnScreen(r, frame, screens);
}

void SaveWindowPlace(platform::Registry &key, const QWidget &window, const WindowPlaceNames &names)
{
    const QRect inside = window.geometry();
    key.writeInteger(QLatin1String(names.width), inside.width());
    key.writeInteger(QLatin1String(names.height), inside.height());
    key.writeInteger(QLatin1String(names.top), inside.y());
    key.writeInteger(QLatin1String(names.left), inside.x());
}

bool RestoreWindowPlace(const platform::Registry &key, QWidget &window, const WindowPlaceNames &names)
{
    const auto read = [&key](const char *name) -> std::optional<qint64> {
        const QString n = QLatin1String(name);
        if (!key.valueExists(n))
            return std::nullopt;
        return key.readInteger(n);
    };
    const StoredPlace stored{read(names.left), read(names.top), read(names.width), read(names.height)};
    if (!stored.left && !stored.top && !stored.width && !stored.height)
        return false;
    const QRect current(window.geometry().topLeft(), ShownSize(&window));
    PlaceWhole(&window, RestoredPlace(stored, current, WindowFrameMargins(&window), AvailableScreenAreas()));
    return true;
}

void CentreWindowOn(QWidget *window, const QWidget *around)
{
    const QRect outer = around ? around->geometry().marginsAdded(FramedMargins(around)) : QRect();
    PlaceWhole(window, CentredPlace(ShownSize(window), WindowFrameMargins(window), outer, AvailableScreenAreas()));
}

void PlaceWholeAt(QWidget *window, const QPoint &p)
{
    // The size it will show at: laid out as showing would lay it out.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QMargins frame = WindowFrameMargins(window);
    const QScreen *screen = QGuiApplication::screenAt(p);
    const QList<QRect> screens = screen ? QList<QRect>{screen->availableGeometry()} : AvailableScreenAreas();
    const QRect inside(p + QPoint(frame.left(), frame.top()), ShownSize(window));
    PlaceWhole(window, KeepOnScreen(inside, frame, screens));
}

QMargins WindowFrameMargins(const QWidget *window)
{
    if (const QMargins m = FramedMargins(window); m.top() > 0)
        return m;
    // Not framed yet: the window system frames it as it framed the others.
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && Fitted(other))
            if (const QMargins m = FramedMargins(other); m.top() > 0)
                return m;
    if (SeenFrame().top() > 0)
        return SeenFrame();
    // Else a title bar above and the style's frame round the rest.
    const QStyle *style = window->style();
    const int edge = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, window);
    return QMargins(edge, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), edge, edge);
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

void FitWindowToScreen(QWidget *window, const QList<QRect> &screens, const QRect &home)
{
    if (!Fitted(window))
        return;
    const QMargins frame = WindowFrameMargins(window);
    const QRect now = window->geometry();
    const bool moved = window->testAttribute(Qt::WA_Moved);
    // The toolkit has centred a dialog already, over its parent or a screen.
    if (!moved && !window->inherits("QDialog")) {
        PlaceWhole(window, CentredPlace(now.size(), frame, home.isValid() ? home : screens.value(0), screens));
        return;
    }
    const QRect kept = KeepOnScreen(now, frame, screens);
    if (!moved) {
        if (kept.size() != now.size()) {
            LowerMinimumTo(window, kept.size());
            window->resize(kept.size());
        }
        return;
    }
    // Until the window system has framed a window, a place given by move()
    // is its frame's corner and one given by setGeometry() its inside's, and
    // nothing tells which: one left where it is must be whole either way.
    const bool framed = FramedMargins(window) != QMargins();
    const QRect lower = now.translated(frame.left(), frame.top());
    if (kept == now && (framed || KeepOnScreen(lower, frame, screens) == lower))
        return;
    PlaceWhole(window, kept);
}

void InstallWindowFitting(std::function<const QWidget *()> mainWindow)
{
    if (!fitting())
        qApp->installEventFilter(fitting() = new WindowFitting(std::move(mainWindow), qApp));
}

void RemoveWindowFitting()
{
    delete fitting().data();
}

void NoteWindowFrame(const QMargins &frame)
{
    SeenFrame() = frame;
}
