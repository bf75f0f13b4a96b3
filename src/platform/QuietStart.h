#pragma once

// What the program prints on the terminal: nothing on a normal start.
// CORVANE_DEBUG=1 brings Qt's and the web engine's messages back, and so do
// Qt's own logging rules (QT_LOGGING_RULES, QT_LOGGING_CONF), which take
// precedence over the rules set here.
namespace platform {

// CORVANE_DEBUG is set to anything but "0".
bool DebugOutput();

// Call before the application object is made: gives a session without
// XDG_RUNTIME_DIR a private runtime folder (which Qt would otherwise warn
// about) and, unless debugging, turns Qt's informational messages and
// warnings off.
void QuietStart();

}
