#pragma once

#include <functional>

class QWidget;

namespace platform {

// From now on SIGTERM (a logout or a shutdown), SIGHUP (the terminal gone)
// and SIGINT (Ctrl+C) end the program as closing its main window does, so
// that its settings and window places are saved and its files tidied as on
// any other end. Any modal dialog up is cancelled first, as Escape would;
// the window mainWindow gives is closed, when shown, and the event loops end.
// A modal dialog that will not go (a load that runs to its end) holds the
// end up a few seconds at most, and a second signal ends at once; every
// later one asks again.
void EndOnQuitSignals(std::function<QWidget *()> mainWindow);

// A change made of several requests that must not be cut between them (a
// driver's shift replaced: the old one deleted, then the new one added).
// While one lives a quit signal lets it finish, a few seconds at most, as it
// lets a modal dialog that will not go; then the program ends as before.
class QuitHold {
public:
    QuitHold();
    ~QuitHold();
    QuitHold(const QuitHold &) = delete;
    QuitHold &operator=(const QuitHold &) = delete;
};

// True once a quit signal came, from the moment it came (before the event
// loop has seen it): work of several steps stops before its next step, and
// a stage that has not started yet (the main loop) does not start.
bool QuitRequested();

}
