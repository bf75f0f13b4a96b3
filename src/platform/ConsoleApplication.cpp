#include "platform/ConsoleApplication.h"

#include "platform/ClosedBoxes.h"
#include "platform/DefaultButton.h"
#include "platform/KeyChain.h"
#include "platform/PressGuard.h"

#include <QAbstractButton>
#include <QInputEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <vector>

namespace platform {
namespace {

// One event being handed on, of the kinds that tell whose work runs now.
struct Frame {
    QPointer<QObject> receiver;
    QEvent::Type type;
    int key;    // of a key event
    bool press; // the despatcher's; else the program's own
};

std::vector<Frame> &frames()
{
    static std::vector<Frame> stack;
    return stack;
}

enum class Kind { None, Press, Program };

bool hasWidget(const QObject *o)
{
    for (; o; o = o->parent())
        if (o->isWidgetType())
            return true;
    return false;
}

Kind kindOf(const QObject *receiver, const QEvent *event)
{
    // The window system's event reaches the widget as one of its own: that
    // one counts.
    if (IsHandInput(event->type()))
        return hasWidget(receiver) ? Kind::Press : Kind::None;
    switch (event->type()) {
    case QEvent::Close:
        return event->spontaneous() && receiver->isWidgetType() ? Kind::Press : Kind::None;
    case QEvent::Timer:
        // A button clicked by its shortcut, or repeating while held, clicks
        // on its own timer. Asked first whether it is a widget at all: the
        // web engine's own objects have no type to cast.
        return receiver->isWidgetType() && qobject_cast<const QAbstractButton *>(receiver) ? Kind::Press : Kind::Program;
    case QEvent::ZeroTimerEvent:
    case QEvent::MetaCall:
    case QEvent::SockAct:
    case QEvent::SockClose:
    case QEvent::DeferredDelete:
        return Kind::Program;
    default:
        return event->type() >= QEvent::User ? Kind::Program : Kind::None;
    }
}

// A hand's event being delivered, with what the rules noted of it.
struct OnItsWay {
    const QEvent *event;
    QEvent::Type type;
    int key;            // of a key event
    quint64 timestamp;  // of an input event
    HandEventNotes notes;
};

std::vector<OnItsWay> &onItsWay()
{
    static std::vector<OnItsWay> stack;
    return stack;
}

int keyOf(const QEvent *event)
{
    const QEvent::Type t = event->type();
    return t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride
               ? static_cast<const QKeyEvent *>(event)->key()
               : 0;
}

quint64 timestampOf(const QEvent *event)
{
    return event->isInputEvent() ? static_cast<const QInputEvent *>(event)->timestamp() : 0;
}

// Keeps an event's notes for as long as it is being delivered.
class Delivering {
public:
    Delivering(const QEvent *event, bool hand)
        : m_kept(hand && QThread::currentThread() == QCoreApplication::instance()->thread())
    {
        if (m_kept)
            onItsWay().push_back({event, event->type(), keyOf(event), timestampOf(event), {}});
    }
    ~Delivering()
    {
        if (m_kept)
            onItsWay().pop_back();
    }
    Delivering(const Delivering &) = delete;
    Delivering &operator=(const Delivering &) = delete;

private:
    bool m_kept;
};

QWidget *widgetOf(QObject *o)
{
    for (; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget *>(o);
    return nullptr;
}

}

ConsoleApplication::ConsoleApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The keyboard's rules, in their one order (KeyChain.h).
    installEventFilter(MakeKeyChain(this));
    // A box that takes no typing looks it and keeps off the keyboard.
    InstallClosedBoxes();
}

bool ConsoleApplication::notify(QObject *receiver, QEvent *event)
{
    // A key as it first reaches the program, not as a window hands it on to
    // its control: a release acts only where its press went.
    if (event && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && !NotesOnItsWay(event)
        && ReleaseOfAPressElsewhere(receiver, event))
        return true;
    const Delivering delivering(event, event && IsHandInput(event->type()));
    // Before the application gives the keyboard to what was pressed: a press
    // the guard takes away moves no focus, so no box runs its exit.
    if (event && PressGuardTakesAway(receiver, event))
        return true;
    if (event)
        ClosedBoxPressed(receiver, event);
    // A form never finishes while a box of it holds what it refused.
    if (event && FinishingPressStopped(receiver, event))
        return true;
    if (event && event->type() == QEvent::MouseButtonDblClick) {
        const QPointer<QObject> clicked(receiver);
        const bool handled = handOn(receiver, event);
        if (clicked)
            ClosedBoxDoubleClicked(clicked);
        return handled;
    }
    return handOn(receiver, event);
}

bool ConsoleApplication::handOn(QObject *receiver, QEvent *event)
{
    // Only the user interface's thread answers presses; workers' events pass.
    const Kind kind =
        receiver && event && QThread::currentThread() == thread() ? kindOf(receiver, event) : Kind::None;
    if (kind == Kind::None)
        return QApplication::notify(receiver, event);
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    frames().push_back({receiver, event->type(), isKey ? static_cast<const QKeyEvent *>(event)->key() : 0,
                        kind == Kind::Press});
    struct Pop {
        ~Pop() { frames().pop_back(); }
    } pop;
    return QApplication::notify(receiver, event);
}

HandEventNotes *NotesOnItsWay(const QEvent *event)
{
    if (!event)
        return nullptr;
    std::vector<OnItsWay> &stack = onItsWay();
    // The innermost delivery of it: a window hands its key on to its control.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->event == event && it->type == event->type() && it->key == keyOf(event)
            && it->timestamp == timestampOf(event))
            return &it->notes;
    return nullptr;
}

Press PressBeingAnswered()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || frames().empty() || !frames().back().press)
        return {};
    const Frame &f = frames().back();
    Press press;
    press.widget = widgetOf(f.receiver);
    if (!press.widget)
        return {};
    press.button = qobject_cast<QAbstractButton *>(f.receiver.data());
    if (!press.button && (f.key == Qt::Key_Return || f.key == Qt::Key_Enter))
        press.button = DefaultButtonOf(press.widget);
    return press;
}

}
