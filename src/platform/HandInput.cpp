#include "platform/HandInput.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <utility>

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
