#include "platform/AnswerWait.h"

#include "platform/ConsoleApplication.h"
#include "platform/DialogOwner.h"
#include "platform/StateReset.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

// The windows waiting, in the order their waits began.
QList<QPointer<QWidget>> &waitingWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

bool isWaitingWindow(const QWidget *window)
{
    for (const QPointer<QWidget> &w : std::as_const(waitingWindows()))
        if (w == window)
            return true;
    return false;
}

// The widget an event's receiver stands for: itself, or for a shortcut or
// an action the widget it belongs to.
const QWidget *widgetOf(const QObject *o)
{
    for (; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<const QWidget *>(o);
    return nullptr;
}

// Installed on the application while any window waits: the despatcher's
// input to a waiting window goes nowhere, and closing it from its frame is
// refused.
class InputHold : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Close) {
            // Only the despatcher's close: the program may close a form it
            // is done with, and a quit signal ends it at any moment.
            if (!event->spontaneous() || !watched->isWidgetType() || !isWaitingWindow(static_cast<QWidget *>(watched)))
                return false;
            event->ignore();
            return true;
        }
        if (!IsHandInput(type))
            return false;
        const QWidget *w = widgetOf(watched);
        return w && isWaitingWindow(w->window());
    }
};

QPointer<InputHold> &inputHold()
{
    static QPointer<InputHold> hold;
    return hold;
}

}

namespace {

// The window takes input again.
void stopHolding(const QPointer<QWidget> &window)
{
    waitingWindows().removeAll(window);
    waitingWindows().removeAll(nullptr);
    if (waitingWindows().isEmpty())
        delete inputHold().data();
}

constexpr const char *kKeepButtons = "corvaneKeepsButtonsWhileWaiting";

// The waits that hold a window, in the order they began.
std::vector<AnswerWait *> &activeWaits()
{
    static std::vector<AnswerWait *> waits;
    return waits;
}

// Whether widget stands in a form of its own that window owns.
bool ownedForm(const QWidget *window, const QWidget *widget)
{
    const QWidget *own = widget->window();
    return own != window && (own->windowType() == Qt::Dialog || own->windowType() == Qt::Window);
}

bool keepsButtons(const QWidget *window)
{
    return window->property(kKeepButtons).toBool();
}

}

struct AnswerWait::Kept {
    QPointer<QWidget> window;
    QPointer<QAbstractButton> pressed;
    QString pressedText;
    QPointer<QWidget> focus;
    std::vector<QPointer<QAbstractButton>> disabled;
    struct Pointer {
        QPointer<QWidget> widget;
        bool own; // the widget had a pointer of its own
        QCursor cursor;
    };
    std::vector<Pointer> pointers;
};

AnswerWait::AnswerWait(QWidget *window, QAbstractButton *pressed, const QString &saying)
{
    QWidget *top = window ? window->window() : nullptr;
    if (!top || isWaitingWindow(top))
        return;
    m_kept = std::make_unique<Kept>();
    Kept &k = *m_kept;
    k.window = top;

    // The window's own, with its popups: a form opened from it (a window it
    // owns) waits for nothing and keeps its buttons.
    QList<QAbstractButton *> buttons =
        keepsButtons(top) ? QList<QAbstractButton *>() : top->findChildren<QAbstractButton *>();
    buttons.removeIf([top](const QAbstractButton *b) { return ownedForm(top, b); });
    // A button about to go off would hand the keyboard on to the next field,
    // whose leaving checks would then run mid-wait: the window keeps it.
    k.focus = top->focusWidget();
    if (const auto *b = qobject_cast<QAbstractButton *>(k.focus.data()); b && b->isEnabled() && buttons.contains(b))
        top->setFocus(Qt::OtherFocusReason);
    for (QAbstractButton *b : buttons)
        if (b->isEnabled()) {
            k.disabled.emplace_back(b);
            b->setEnabled(false);
        }
    if (pressed && !keepsButtons(top)) {
        k.pressed = pressed;
        k.pressedText = pressed->text();
        pressed->setText(saying);
    }

    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    widgets.prepend(top);
    for (QWidget *w : std::as_const(widgets))
        if (w == top || (w->testAttribute(Qt::WA_SetCursor) && !ownedForm(top, w))) {
            k.pointers.push_back({w, w->testAttribute(Qt::WA_SetCursor), w->cursor()});
            w->setCursor(Qt::BusyCursor);
        }

    waitingWindows().append(top);
    activeWaits().push_back(this);
    if (!inputHold()) {
        inputHold() = new InputHold;
        QCoreApplication::instance()->installEventFilter(inputHold());
    }
}

AnswerWait::~AnswerWait()
{
    release();
}

void AnswerWait::release()
{
    if (!m_kept)
        return;
    const std::unique_ptr<Kept> kept = std::move(m_kept);
    const Kept &k = *kept;
    std::erase(activeWaits(), this);
    stopHolding(k.window);
    if (!k.window)
        return;
    for (const Kept::Pointer &p : k.pointers) {
        if (!p.widget)
            continue;
        if (p.own)
            p.widget->setCursor(p.cursor);
        else
            p.widget->unsetCursor();
    }
    if (k.pressed)
        k.pressed->setText(k.pressedText);
    for (const QPointer<QAbstractButton> &b : k.disabled)
        if (b)
            b->setEnabled(true);
    if (k.focus && k.focus != k.window->focusWidget() && k.window->focusWidget() == k.window)
        k.focus->setFocus(Qt::OtherFocusReason);
}

void AnswerWait::windowGoing()
{
    if (!m_kept)
        return;
    std::erase(activeWaits(), this);
    stopHolding(m_kept->window);
    m_kept.reset();
}

void AnswerWait::answered(const QWidget *window)
{
    const QWidget *top = window ? window->window() : nullptr;
    if (!top)
        return;
    std::vector<AnswerWait *> &waits = activeWaits();
    const auto own =
        std::find_if(waits.begin(), waits.end(), [top](const AnswerWait *w) { return w->m_kept->window == top; });
    // The last wait begun returns as soon as its loop ends. One begun before
    // it cannot: its frame lies under the later wait's loop until that ends.
    if (own != waits.end() && own + 1 != waits.end())
        (*own)->release();
}

bool AnswerWait::waiting(const QWidget *widget)
{
    return widget && isWaitingWindow(widget->window());
}

void AnswerWait::keepButtons(QWidget *window)
{
    if (window)
        window->setProperty(kKeepButtons, true);
}

PressWait::PressWait(const QString &saying)
{
    const Press press = PressBeingAnswered();
    if (!press.widget)
        return;
    // A press in a menu or a box that has gone counts for the window it
    // came from.
    QWidget *window = OpeningWindow(press.widget);
    m_window = window;
    if (!window || isWaitingWindow(window))
        return;
    QAbstractButton *button = press.button && press.button->window() == window ? press.button : nullptr;
    m_wait.emplace(window, button, saying);
}

void PressWait::answered() const
{
    AnswerWait::answered(qobject_cast<QWidget *>(m_window.data()));
}

}
