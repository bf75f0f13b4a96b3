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

// True once a quit signal came, from the moment it came (before the event
// loop has seen it): work of several steps stops before its next step, and
// a stage that has not started yet (the main loop) does not start.
bool QuitRequested();

}
