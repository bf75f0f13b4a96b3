#pragma once

#include <QEvent>

#include <functional>

class QObject;

namespace platform {

// What an event of the despatcher's hand is: the one list of the events his
// hand makes, which every mechanism that tells his doing from the program's
// asks (the request's wait, the form's Escape, the rows' hold, the dialog
// owner). A mechanism picks the kinds it cares for, never a list of event
// types of its own.
enum class HandInput {
    None,       // not the hand's: the program's, or the window system's
    Press,      // a button down: a press, a double click, a touch or a pen
    Release,    // a button up again
    Key,        // a key down
    KeyRelease, // a key up again
    Shortcut,   // a key that set off a shortcut or a button's Alt+letter
    Typing,     // text composed by an input method
    Wheel,      // the wheel turned
    Menu,       // a context menu asked for
    DragOver,   // a drag entering or passing over
    Drop,       // a drag let go
    Touch,      // a finger moving on the screen
};

HandInput HandInputOf(QEvent::Type type);

// An event of the despatcher's hand: a click, a key, the wheel, a drag, a touch.
inline bool IsHandInput(QEvent::Type type) { return HandInputOf(type) != HandInput::None; }

// A key's release that reached a window its press did not reach: the
// release of a key whose press closed a box, opened a window or came before
// the window took the keyboard. A window acts on a release only as the end
// of a press it saw (the customer search confirms on Enter's release, a
// floating panel acts on its keys' releases), so such a release is no key
// of the window it reached, and goes no further. Every key's press is
// noted with the window it reached. Asked by the application object of
// each key event as it first reaches the program, before any window or rule
// sees it. A key held down is pressed where it went down: its repeats,
// wherever they land, are no press of their own.
bool ReleaseOfAPressElsewhere(QObject *receiver, const QEvent *event);

// Calls ended once, when the mouse buttons are all up again, after the
// release has been handled wherever it went (a drag's release comes once its
// drop is handled). The watch returned goes with owner, or once it called.
QObject *WhenPressEnds(QObject *owner, std::function<void()> ended);

}
