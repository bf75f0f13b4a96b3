#include "platform/EnterKey.h"

#include "platform/CellKeys.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <cstring>
#include <vector>

bool IsEnterPress(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool EnterMovesFocus(QWidget *window, const QEvent *event)
{
    if (!IsEnterPress(event))
        return false;
    // Tab reaches the window's own focus chain, as focusNextChild() would.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &tab);
    return true;
}

namespace platform {

const EnterRule *EnterRuleOf(const QWidget *window)
{
    if (!window)
        return nullptr;
    for (const QMetaObject *m = window->metaObject(); m; m = m->superClass())
        for (const EnterRule &rule : EnterRules())
            if (std::strcmp(rule.form, m->className()) == 0)
                return &rule;
    return nullptr;
}

const OwnEnterControl *OwnEnterOf(const EnterRule &rule, const QWidget *control)
{
    if (!control || control->objectName().isEmpty())
        return nullptr;
    for (const OwnEnterControl &own : rule.own)
        if (control->objectName() == QLatin1String(own.name))
            return &own;
    return nullptr;
}

bool EnterPressesDefault(const EnterRule &rule)
{
    return rule.boxes == EnterDoes::PressesButton || rule.textBoxes == EnterDoes::PressesButton
           || rule.others == EnterDoes::PressesButton;
}

namespace {

// What a control that holds the keyboard is, for Enter.
enum class Control {
    Button,  // a push or tool button: Enter presses it
    TextBox, // a text box of several lines that takes typing
    Box,     // a one-line box that takes typing (a line, spin, date or time box)
    List,    // a drop-down list that takes typing
    Grid,    // a grid or list, or a cell of it being typed into
    Other,   // a tick box, a drop-down list, a tab, a box that takes no typing
};

Control ControlOf(QWidget *w)
{
    if (qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w))
        return Control::Button;
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return plain->isReadOnly() ? Control::Other : Control::TextBox;
    if (const auto *rich = qobject_cast<const QTextEdit *>(w))
        return rich->isReadOnly() ? Control::Other : Control::TextBox;
    if (qobject_cast<QAbstractItemView *>(w) || GridTypedInto(w))
        return Control::Grid;
    if (const auto *list = qobject_cast<const QComboBox *>(w))
        return list->isEditable() ? Control::List : Control::Other;
    if (qobject_cast<QAbstractSpinBox *>(w))
        return Control::Box;
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return line->isReadOnly() ? Control::Other : Control::Box;
    return Control::Other;
}

// The one place that decides what Enter does: the table's rule of the
// form, for the kind of control that holds the keyboard.
class EnterWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!IsEnterPress(event) || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *w = static_cast<QWidget *>(watched);
        QWidget *window = w->window();
        const EnterRule *rule = EnterRuleOf(window);
        if (!rule || rule->windowsOwn)
            return false;
        QWidget *focus = window->focusWidget();
        if (w != window) {
            // On its way to the control that holds the window's keyboard:
            // what the control does with it comes first (a box's exit, a
            // picker's choice), unless it would keep what the rule gives.
            if (w != focus)
                return false;
            noteArrival(key);
            if (OwnEnterOf(*rule, w))
                return false;
            switch (ControlOf(w)) {
            case Control::TextBox:
                // A text box would start a new line.
                return rule->textBoxes == EnterDoes::NewLine ? false : spend(key, does(rule->textBoxes, window));
            case Control::List:
                // A list that takes typing keeps Return for itself: what is
                // typed stays in it as the keyboard goes on.
                return spend(key, does(rule->boxes, window));
            case Control::Grid:
                if (rule->cellsMoveOn) {
                    // The cell typed into is taken and the next one opened,
                    // as Tab in it does; on the grid, the next cell is chosen.
                    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                    QCoreApplication::sendEvent(w, &tab);
                    return spend(key, true);
                }
                // A cell typed into takes it as its own. A grid or list
                // would take it as a double-click on its row (Qt's
                // activation), which is no Enter of the form's.
                return GridTypedInto(w) ? false : spend(key, does(rule->others, window));
            default:
                return false;
            }
        }
        // Come back unanswered from the control that holds the keyboard.
        if (!focus)
            return spend(key, EnterMovesFocus(window, event));
        // A control with an Enter of its own has had it.
        if (OwnEnterOf(*rule, focus))
            return spend(key, true);
        switch (ControlOf(focus)) {
        case Control::Button: {
            // The button the hand is on is the one it means.
            auto *button = static_cast<QAbstractButton *>(focus);
            if (button->isEnabled())
                button->click();
            return spend(key, true);
        }
        case Control::Box:
            // A box that refused what it holds, in words, keeps the keyboard.
            if (saidSinceArrival(key))
                return spend(key, true);
            return spend(key, does(rule->boxes, window));
        case Control::Grid:
            // Only a cell typed into lets it by, as its own.
            return spend(key, true);
        default:
            return spend(key, does(rule->others, window));
        }
    }

private:
    static bool spend(QKeyEvent *key, bool spent)
    {
        if (spent)
            key->accept();
        return spent;
    }

    // Moves on, or presses the window's Enter button (it has one when its
    // rule says so; else it moves on).
    static bool does(EnterDoes what, QWidget *window)
    {
        QPushButton *button = what == EnterDoes::PressesButton ? DefaultButtonOf(window) : nullptr;
        if (!button) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &tab);
        } else if (button->isEnabled()) {
            button->click();
        }
        return true;
    }

    // How many boxes had been said when a press reached its control. Keyed
    // by the event, which is the same all along its way up to the window; an
    // entry of a press that ended in its control is replaced by the next
    // press of that address.
    struct Arrival {
        const QEvent *event;
        unsigned said;
    };
    void noteArrival(const QEvent *event)
    {
        for (Arrival &a : m_arrivals)
            if (a.event == event) {
                a.said = Dialogs::boxesShown();
                return;
            }
        if (m_arrivals.size() >= 16)
            m_arrivals.erase(m_arrivals.begin());
        m_arrivals.push_back({event, Dialogs::boxesShown()});
    }
    bool saidSinceArrival(const QEvent *event)
    {
        for (auto it = m_arrivals.begin(); it != m_arrivals.end(); ++it)
            if (it->event == event) {
                const bool said = it->said != Dialogs::boxesShown();
                m_arrivals.erase(it);
                return said;
            }
        return false;
    }

    std::vector<Arrival> m_arrivals;
};

}

QObject *MakeEnterWatch(QObject *parent)
{
    return new EnterWatch(parent);
}

}
