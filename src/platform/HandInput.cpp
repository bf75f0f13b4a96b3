#include "platform/HandInput.h"

#include "platform/StateReset.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

HandInput HandInputOf(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return HandInput::Press;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TabletRelease:
        return HandInput::Release;
    case QEvent::KeyPress: return HandInput::Key;
    case QEvent::KeyRelease: return HandInput::KeyRelease;
    case QEvent::Shortcut: return HandInput::Shortcut;
    case QEvent::InputMethod: return HandInput::Typing;
    case QEvent::Wheel: return HandInput::Wheel;
    case QEvent::ContextMenu: return HandInput::Menu;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        return HandInput::DragOver;
    case QEvent::Drop: return HandInput::Drop;
    case QEvent::TouchUpdate: return HandInput::Touch;
    default: return HandInput::None;
    }
}

namespace {

// The window a key event reached: the form of a widget, or the form whose
// native window it is (a key reaches the window before its control, which
// is the window's focus).
QObject *WindowOf(QObject *receiver)
{
    if (receiver->isWidgetType())
        return static_cast<QWidget *>(receiver)->window();
    if (!receiver->isWindowType())
        return nullptr;
    QObject *focus = static_cast<QWindow *>(receiver)->focusObject();
    if (focus && focus->isWidgetType())
        return static_cast<QWidget *>(focus)->window();
    for (QWidget *form : QApplication::topLevelWidgets())
        if (form->windowHandle() == receiver)
            return form;
    return receiver;
}

// A key by the keyboard's own code of it, as its press and its release
// both carry it; by Qt's key where the window system gives no code.
struct KeyOnTheKeyboard {
    quint32 scanCode;
    int key;
    bool operator==(const KeyOnTheKeyboard &) const = default;
};

KeyOnTheKeyboard KeyOf(const QKeyEvent *key)
{
    if (key->nativeScanCode() != 0)
        return {key->nativeScanCode(), 0};
    return {0, key->key()};
}

struct PressReached {
    KeyOnTheKeyboard key;
    QPointer<QObject> window;
};

// The window each key's last press reached.
std::vector<PressReached> &pressesReached()
{
    static std::vector<PressReached> presses;
    return presses;
}

const bool g_pressesReset = addStateReset(StateLayer::Platform, [] { pressesReached().clear(); });

}

bool ReleaseOfAPressElsewhere(QObject *receiver, const QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !receiver)
        return false;
    QObject *window = WindowOf(receiver);
    if (!window)
        return false;
    const auto *keyEvent = static_cast<const QKeyEvent *>(event);
    const KeyOnTheKeyboard key = KeyOf(keyEvent);
    std::vector<PressReached> &presses = pressesReached();
    auto noted = std::find_if(presses.begin(), presses.end(), [&key](const PressReached &p) { return p.key == key; });
    if (type == QEvent::KeyPress) {
        // A key held down repeats where the keyboard has gone meanwhile:
        // its press is where it went down.
        if (keyEvent->isAutoRepeat())
            return false;
        if (noted == presses.end())
            presses.push_back({key, window});
        else
            noted->window = window;
        return false;
    }
    return noted == presses.end() || noted->window != window;
}

namespace {

class PressEndWatch : public QObject {
public:
    PressEndWatch(QObject *owner, std::function<void()> ended) : QObject(owner), m_ended(std::move(ended))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
            qApp->removeEventFilter(this);
            // After the release is handled where it goes.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const std::function<void()> ended = std::move(m_ended);
                    deleteLater();
                    ended();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_ended;
};

}

QObject *WhenPressEnds(QObject *owner, std::function<void()> ended)
{
    return new PressEndWatch(owner, std::move(ended));
}

}
