#pragma once

#include <QtGlobal>

#include <optional>

namespace platform {

// Milliseconds on a clock that only runs forward, as the machine counts
// them: never set back by the despatcher or a time server, unlike the
// workstation's time of day (link/Clock.h). Safe to call from any thread.
qint64 SteadyMSecs();

// From now on the clock stands at `at` until set again; empty lets it run as
// the machine's own.
void SetSteadyClockForTest(std::optional<qint64> at);

}
