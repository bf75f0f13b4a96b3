#pragma once

// The machine's steady clock (platform/SteadyClock.h), which the test main
// holds still in every test, moved on: time passing for the console as for
// the hand (support/Hand.h moves it as it waits). Apart from the
// workstation's clock (support/TestClock.h), for the suites that link no
// more than the platform.

#include "platform/SteadyClock.h"

namespace corvane::test {

inline void MoveSteadyClockOn(qint64 ms)
{
    platform::SetSteadyClockForTest(platform::SteadyMSecs() + ms);
}

}
