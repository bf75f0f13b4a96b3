#pragma once

#include <QtGlobal>

namespace platform {

// Whether a press at `at` comes within the double-click interval of the one
// at `earlier`, both event times of the window system, so that a busy
// console judges "quick" as the hand made it. A clock that went back counts
// as no time at all.
bool WithinDoubleClick(quint64 earlier, quint64 at);

}
