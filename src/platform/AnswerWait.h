#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QAbstractButton;
class QWidget;

namespace platform {

// A window waiting for the answer to what it sent.
//
// A request waits for its reply while the event loop turns, so a second
// click on the button, a second Enter or any other press in the window would
// be delivered meanwhile and could send again. While one of these lives, the
// window of the widget given takes no press, key, wheel or drop, and no close
// from its frame (the program may still close it: a quit signal ends the
// console at any moment); its buttons are off; the button pressed says what the window waits on
// ("Booking…"); and the pointer over the window is busy. The despatcher sees
// the form wait and cannot press twice. Everything goes back as it was when
// the wait ends: begin one just before the request and end it as soon as the
// answer (or the request's time-out) is in, before the outcome is shown and
// before the window's buttons are changed.
//
// A wait begun in a window that waits already changes nothing.
//
// When the answer comes fast and the window closes on it, the second click
// of a double-click on its button would land on whatever is under the
// pointer: the press guard (PressGuard.h) takes that press away.
class AnswerWait {
public:
    // pressed may be null: then no button changes its words.
    AnswerWait(QWidget *window, QAbstractButton *pressed, const QString &saying);
    ~AnswerWait();
    AnswerWait(const AnswerWait &) = delete;
    AnswerWait &operator=(const AnswerWait &) = delete;

    // The window is being taken apart while it waits (a form deleted with its
    // OK still waiting): the wait ends now, and puts back none of the buttons,
    // words, pointers or focus it changed, which would run the window's own
    // code on parts of it already gone. Call it first in the destructor of
    // the window that holds the wait.
    void windowGoing();

    // Whether the window of widget waits for an answer.
    static bool waiting(const QWidget *widget);

    // A window whose buttons follow what the lists bring (the board and its
    // floating panels): greying them all at every press would flicker, and
    // putting them back after a wait would undo what a push meanwhile set.
    // A wait there holds the input and shows the busy pointer only.
    static void keepButtons(QWidget *window);

    // The answer the window of widget waited on is in (or its time-out). A
    // wait begun later in another window runs its loop above this one's, so
    // this one's frame cannot return until that ends: the window comes back
    // now, as if its wait had ended, and the second window's wait is its own.
    static void answered(const QWidget *widget);

private:
    void release();

    struct Kept;
    std::unique_ptr<Kept> m_kept; // empty for a wait within a wait
};

// The wait of a request about to be sent, which every request the console
// waits on makes, so that no window that sends can be left out: sent for a
// press of the despatcher's, the window pressed waits as AnswerWait has it,
// the button pressed saying `saying`; sent for the program itself (a timer,
// a pushed list, a reply) nothing waits. A window that waits already (one
// that named its own wait) changes nothing.
class PressWait {
public:
    explicit PressWait(const QString &saying);
    PressWait(const PressWait &) = delete;
    PressWait &operator=(const PressWait &) = delete;

    // The request's answer (or its time-out) is in: the window pressed stops
    // waiting now, whichever wait holds it (see AnswerWait::answered).
    void answered() const;

private:
    QPointer<QObject> m_window; // the window pressed, waiting already or by this
    std::optional<AnswerWait> m_wait;
};

// What send() returns, sent while window waits for its answer.
template <class Send>
auto WaitForAnswer(QWidget *window, QAbstractButton *pressed, const QString &saying, Send &&send)
{
    const AnswerWait wait(window, pressed, saying);
    return std::forward<Send>(send)();
}

}
