#pragma once

#include <optional>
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
// one watch of Enter follows for every control of every window, and that a
// test walks control by control.
//
// Enter on a button presses that button, the one the hand is on, unless
// the form's description has Enter move on wherever the keyboard is: there
// a button is passed over as any other control, so that Enter pressed to go
// on through the form never presses Cancel, Discard or OK on the way, and
// Space and the button's Alt letter press it. The rule's fields say what
// Enter does on each kind of control.
namespace platform {

enum class EnterDoes : unsigned char {
    // The keyboard goes on to the next control, as Tab takes it. Nothing is
    // saved or sent.
    MovesOn,
    // The button the form makes Enter's is pressed (its default: OK, Send,
    // Add), the box being left first (DefaultButton.h).
    PressesButton,
    // A text box's own: a new line, as in any text box.
    NewLine,
};

// What Enter does on a push or tool button that holds the keyboard.
enum class ButtonEnter : unsigned char {
    // That button is pressed: the button the hand is on is the one it means.
    Presses,
    // The keyboard goes on to the next control, as Tab takes it.
    MovesOn,
};

// What Enter does where the form gives it an act of its own: in a control,
// or in the whole window.
enum class OwnEnter : unsigned char {
    Searches,  // looks up what the box holds, the form staying open
    TakesRow,  // takes the value for the chosen row and goes on to the next row
    MovesRow,  // moves the chosen row into the other list, the list keeping the keyboard
    ShowsRow,  // shows the chosen row's job on the board, as a click on it does
    LogsIn,    // takes the name, then with the password logs in
    Chooses,   // takes the row chosen in the list searched, closing the form
    PanelsKey, // the hosted panel's own key (the driver typed for the chosen job, say)
};

// What Enter does in a cell of a grid being typed into.
enum class CellEnter : unsigned char {
    // The cell's editor takes it: the cell is taken (the form does with it
    // what it does: the pricing summary sends it) and stays the one chosen.
    Taken,
    // The cell's edit ends, as leaving the cell ends it (its value checked
    // as it ends), and the keyboard goes on from the grid to the next
    // control, as Tab takes it; a cell that refused what it held keeps the
    // keyboard in its grid.
    MovesOn,
};

// A control of the form with an Enter of its own, by its object name.
struct OwnEnterControl {
    const char *name;
    OwnEnter does;
};

struct EnterRule {
    // The form's class, as its meta-object names it.
    const char *form;
    // In its one-line boxes (line, spin, date and time boxes, and lists that
    // take typing): MovesOn or PressesButton.
    EnterDoes boxes = EnterDoes::MovesOn;
    // In its text boxes of several lines: NewLine, MovesOn or PressesButton
    // (Enter with Shift or Ctrl stays the box's own).
    EnterDoes textBoxes = EnterDoes::NewLine;
    // On its other controls (lists, grids, tick boxes, drop-down lists,
    // tabs, boxes that take no typing): MovesOn or PressesButton.
    EnterDoes others = EnterDoes::MovesOn;
    // On its buttons.
    ButtonEnter buttons = ButtonEnter::Presses;
    // In a cell of its grid being typed into.
    CellEnter cells = CellEnter::Taken;
    // The window takes Enter before any of its controls, as a key of its
    // own, whatever control holds the keyboard (a button too): what it does.
    std::optional<OwnEnter> windowsOwn = std::nullopt;
    // Its controls with an Enter of their own.
    std::span<const OwnEnterControl> own = {};
};

// Every form of the console, and what Enter does there.
std::span<const EnterRule> EnterRules();
// The rule of window's form: its class's, else its nearest base's; nullptr
// for a window the table does not name (a message box, an input box).
const EnterRule *EnterRuleOf(const QWidget *window);
// What the rule gives control for an Enter of its own; nullptr for none.
const OwnEnterControl *OwnEnterOf(const EnterRule &rule, const QWidget *control);
// Whether Enter presses the form's default button on some control.
bool EnterPressesDefault(const EnterRule &rule);

// Makes Enter do in every window what its rule says: true when the key was
// taken. A rule of the application's chain of keys (KeyChain.h).
bool EnterAsItsFormSays(QObject *watched, QEvent *event);

}
