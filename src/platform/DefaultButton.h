#pragma once

class QAbstractButton;
class QEvent;
class QObject;
class QPushButton;
class QWidget;

// The button that finishes a form, for every dialog of the program.
//
// The default button of a dialog is the one that finishes the form (OK,
// Send, Book), never one that acts on everything a list holds (Select
// All, Clear) or opens another window: left to itself Qt would make the
// first button in the focus chain the default, whatever it does. Whether
// Enter presses it is the form's rule (EnterKey.h), which decides every
// Enter alone.
//
// Each form names its finishing button (NameFinishingButton, or a button
// box's accepting role), or says that nothing finishes it; the caption of
// a button ("OK", "Send") decides only for a form that has said neither.
//
// However the finishing button is pressed (the mouse, its Alt+letter,
// Enter, a key of the form that clicks it), the box that holds the keyboard
// is left first, as a click of the mouse leaves it, so that its exit runs
// and what was last typed in it is what the form saves. A box that refuses
// what it holds, and keeps the keyboard, stops the press, as does a box that
// still holds a text it refused before.
//
// A form whose Enter moves on through its boxes (EnterKey.h) has no button
// for Enter: only the button the hand is on is pressed, and not even that
// where the form's Enter moves on anywhere.
namespace platform {

enum class ButtonUse {
    Finishes,    // OK, Send, Import, Save, Set: the form's work is done
    WholeList,   // Select All, Clear: acts on everything a list holds
    OpensWindow, // its caption ends in "..." or ">>"
    Other
};

// By what its form named, by its role in a button box, else by its caption.
ButtonUse UseOf(const QAbstractButton *button);

// Names the button that finishes its form, whatever its caption.
void NameFinishingButton(QAbstractButton *button);
// Says that no button finishes the form: one that shows, lists or looks
// things up, whose buttons each act alone and whose Close only ends it.
// No caption makes one of its buttons Enter's.
void NameNoFinishingButton(QWidget *form);
// Whether the form has named its finishing button, or said it has none.
bool NamesFinishingButton(const QWidget *form);

// The button Enter presses in the window, else nullptr.
QPushButton *DefaultButtonOf(const QWidget *window);

// Leaves the box that holds the keyboard in button's window for button, so
// that the box's exit runs. False when the box refused and kept the
// keyboard (or the window went): the press is not to go on.
bool LeaveFocusedBox(QAbstractButton *button);

// A press of the mouse on a finishing button while a box of its window
// still holds what it refused (RefusedBoxes.h): the refusal said again and
// the press taken away, before the keyboard leaves the box. Asked by the
// application object. A press let on is noted, so that a box refusing as the
// keyboard leaves it for the button holds that press too.
bool FinishingPressStopped(QObject *receiver, const QEvent *event);

// Readies every dialog as it shows, and leaves the box with the keyboard as a
// finishing button is pressed by the mouse or its Alt+letter: true when the
// press is taken away. A rule of the application's chain of keys (KeyChain.h).
bool FinishingButtonRule(QObject *watched, QEvent *event);

}
