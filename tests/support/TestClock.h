#pragma once

// The workstation clock (link/Clock.h) that the console and an in-process
// development site both read, put at a time of the day the test runs on, so
// that what a test builds around "now" (a seeded day, jobs ready at nine, a
// report a minute ago) reads the same at any hour the suite runs. The test
// main puts the clock back to the real one before every test.

#include "link/Clock.h"
#include "platform/SteadyClock.h"

#include <QDateTime>

namespace corvane::test {

// The time of day the shared fixtures put the clock at unless a test asks
// for another: well inside the working day, clear of midnight either way.
inline QTime WorkingHour()
{
    return QTime(12, 0);
}

// Today (as the clock reads it) at the time; the clock runs on from there.
inline QDateTime FixClockAt(const QTime &time = WorkingHour())
{
    const QDateTime at(LocalToday(), time);
    SetLocalClockForTest(at);
    return at;
}

// The machine's steady clock (platform/SteadyClock.h), which the test main
// holds still in every test, moved on: time passing for the console as for
// the hand (support/Hand.h moves it as it waits).
inline void MoveSteadyClockOn(qint64 ms)
{
    platform::SetSteadyClockForTest(platform::SteadyMSecs() + ms);
}

}
