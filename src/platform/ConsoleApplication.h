#pragma once

#include "platform/HandInput.h"

#include <QApplication>

class QAbstractButton;

namespace platform {

// The application object of the console (and of its tests). As it hands each
// event on it notes whether the program is answering a press of the
// despatcher's (a click, a key, a drop, a close from a window's frame) or
// running for itself (a timer, a pushed list, a reply), so that a request
// sent now knows which window, if any, waits for its answer.
class ConsoleApplication : public QApplication {
public:
    ConsoleApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    // Hands the event on, noting whose work it answers.
    bool handOn(QObject *receiver, QEvent *event);
};

// The press the program is answering at this moment.
struct Press {
    QWidget *widget = nullptr;         // pressed, typed in or dropped on
    QAbstractButton *button = nullptr; // the button pressed, when a button was
};

// What the rules of the keyboard and of the finishing button note of a hand's
// event as it passes one widget, for when it reaches the next: kept while the
// event is being delivered, and found by what the event is (the event being
// delivered, of its kind, key and time), never by an address that a later
// event made on the stack may take again.
struct HandEventNotes {
    // Enter, at the control that held the keyboard: how many boxes had been
    // said by then.
    bool arrived = false;
    unsigned saidAtArrival = 0;
    // A press of the mouse on a finishing button, before it took the
    // keyboard: how many boxes had been said by then.
    bool pressCame = false;
    unsigned saidAtPress = 0;
};
// The notes of event while it is being delivered; nullptr for an event that
// is not (or no longer) on its way, or that is no hand's.
HandEventNotes *NotesOnItsWay(const QEvent *event);

// Empty when nothing is answering a press: outside one, within what a press's
// wait lets run meanwhile (timers, lists, replies), and when the application
// is not a ConsoleApplication.
Press PressBeingAnswered();

}
