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
// end up a few seconds at most, and a second signal ends at once.
void EndOnQuitSignals(std::function<QWidget *()> mainWindow);

}
