#include "platform/HandInput.h"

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

}
