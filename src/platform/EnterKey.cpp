#include "platform/EnterKey.h"

#include "platform/CellKeys.h"
#include "platform/ConsoleApplication.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <cstring>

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
    Button,  // a push or tool button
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

// Enter in a cell being typed into, by the form's rule: false lets the
// cell's editor take it as its own (the cell taken, and what the form does
// with it); true when it was spent here: the cell's edit ended, as leaving
// the cell ends it, and the keyboard gone on from the grid to the next
// control, unless the cell refused what it held in words.
bool EnterInACell(const EnterRule &rule, QWidget *editor, QWidget *window)
{
    if (rule.cells == CellEnter::Taken)
        return false;
    QAbstractItemView *grid = GridTypedInto(editor);
    const QPointer<QWidget> alive(window);
    const unsigned said = Dialogs::boxesShown();
    // The editor loses the keyboard to its grid: its edit ends there and is
    // checked as it ends.
    grid->setFocus(Qt::OtherFocusReason);
    if (!alive || Dialogs::boxesShown() != said)
        return true;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &tab);
    return true;
}

bool Spend(QKeyEvent *key, bool spent)
{
    if (spent)
        key->accept();
    return spent;
}

// Moves on, or presses the window's Enter button (it has one when its rule
// says so; else it moves on).
bool Does(EnterDoes what, QWidget *window)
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

// How many boxes had been said when the press reached the control that held
// the keyboard, noted on the press itself as it goes on its way.
void NoteArrival(const QEvent *event)
{
    if (HandEventNotes *notes = NotesOnItsWay(event)) {
        notes->arrived = true;
        notes->saidAtArrival = Dialogs::boxesShown();
    }
}

// A box said since the press reached its control: the control refused what
// it holds, in words.
bool SaidSinceArrival(const QEvent *event)
{
    const HandEventNotes *notes = NotesOnItsWay(event);
    return notes && notes->arrived && notes->saidAtArrival != Dialogs::boxesShown();
}

}

// The one place that decides what Enter does: the table's rule of the
// form, for the kind of control that holds the keyboard.
bool EnterAsItsFormSays(QObject *watched, QEvent *event)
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
        // On its way to the control that holds the window's keyboard: what
        // the control does with it comes first (a box's exit, a picker's
        // choice), unless it would keep what the rule gives.
        if (w != focus)
            return false;
        NoteArrival(key);
        if (OwnEnterOf(*rule, w))
            return false;
        switch (ControlOf(w)) {
        case Control::Button:
            // Taken here, before a button that would press itself on Enter.
            return rule->buttons == ButtonEnter::MovesOn ? Spend(key, Does(EnterDoes::MovesOn, window)) : false;
        case Control::TextBox:
            // A text box would start a new line.
            return rule->textBoxes == EnterDoes::NewLine ? false : Spend(key, Does(rule->textBoxes, window));
        case Control::List:
            // A list that takes typing keeps Return for itself: what is
            // typed stays in it as the keyboard goes on.
            return Spend(key, Does(rule->boxes, window));
        case Control::Grid:
            if (GridTypedInto(w))
                return Spend(key, EnterInACell(*rule, w, window));
            // A grid or list would take it as a double-click on its row
            // (Qt's activation), which is no Enter of the form's.
            return Spend(key, Does(rule->others, window));
        default:
            return false;
        }
    }
    // Come back unanswered from the control that holds the keyboard.
    if (!focus)
        return Spend(key, EnterMovesFocus(window, event));
    // A control with an Enter of its own has had it.
    if (OwnEnterOf(*rule, focus))
        return Spend(key, true);
    switch (ControlOf(focus)) {
    case Control::Button: {
        if (rule->buttons == ButtonEnter::MovesOn)
            return Spend(key, Does(EnterDoes::MovesOn, window));
        // The button the hand is on is the one it means.
        auto *button = static_cast<QAbstractButton *>(focus);
        if (button->isEnabled())
            button->click();
        return Spend(key, true);
    }
    case Control::Box:
        // A box that refused what it holds, in words, keeps the keyboard.
        if (SaidSinceArrival(key))
            return Spend(key, true);
        return Spend(key, Does(rule->boxes, window));
    case Control::Grid:
        // A cell typed into that took Enter as its own (a form's own sends).
        return Spend(key, true);
    default:
        return Spend(key, Does(rule->others, window));
    }
}

}
