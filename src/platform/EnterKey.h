#pragma once

#include <span>

class QEvent;
class QObject;
class QWidget;

// A press of Return or Enter.
bool IsEnterPress(const QEvent *event);
// In the windows filled in field by field, Return or Enter moves the focus on
// to the next field, as Tab does. True when the event was that press, which
// is then spent.
bool EnterMovesFocus(QWidget *window, const QEvent *event);

// What Enter does in each form of the console, as the form's own description
// gives it: one table, keyed by the form's class, that the application's
// watch follows for every window and a test walks.
namespace platform {

// In the form's one-line boxes, lists to choose from and tick boxes.
enum class EnterDoes : unsigned char {
    // The keyboard goes on to the next control, as Tab takes it; a button
    // that holds the keyboard is pressed. Nothing is saved or sent.
    MovesOn,
    // The button the form makes Enter's is pressed (its default: OK, Send,
    // Add), the box being left first (DefaultButton.h).
    PressesButton,
    // A window that hosts a panel of the board: Enter is the panel's own key
    // (the driver typed for the chosen job, say).
    PanelsKey,
};

// In a text box of several lines.
enum class TextBoxEnter : unsigned char {
    NewLine,  // starts a new line, as in any text box
    MovesOn,  // moves on, as in the rest of the form (Enter with Shift or Ctrl is the box's own)
    FormsOwn, // the form's own act (sends the message; Ctrl+Enter starts a line)
};

// What Enter does in the boxes the form gives an Enter of its own.
enum class OwnEnter : unsigned char {
    None,
    Searches,  // looks up what the box holds, the form staying open
    TakesRow,  // takes the value for the chosen row and goes on to the next row
    LogsIn,    // takes the name, then the password
    Chooses,   // takes the row chosen in the list the box searches, closing the form
};

struct EnterRule {
    const char *form;                              // the form's class, as its meta-object names it
    EnterDoes boxes = EnterDoes::MovesOn;          // its one-line boxes
    TextBoxEnter textBoxes = TextBoxEnter::NewLine; // its text boxes of several lines
    // A cell of its grid being typed into: taken, and the next cell opened,
    // as Tab does. Otherwise a grid's Enter is the grid's own.
    bool cellsMoveOn = false;
    const char *ownBoxes = nullptr; // object names of the boxes with an Enter of their own, "|" between
    OwnEnter own = OwnEnter::None;
};

// Every form of the console with a box to type in, and what Enter does there.
std::span<const EnterRule> EnterRules();
// The rule of window's form: its class's, else its nearest base's; nullptr
// for a window the table does not name (a message box, an input box).
const EnterRule *EnterRuleOf(const QWidget *window);
// Whether box is one the rule gives an Enter of its own.
bool HasOwnEnter(const EnterRule &rule, const QWidget *box);

// Makes Enter do in every window what its rule says; installed by the
// application object.
QObject *MakeEnterWatch(QObject *parent);

}
