#pragma once

// The workstation clock (link/Clock.h) that the console and an in-process
// development site both read, put at a time of the day the test runs on, so
// that what a test builds around "now" (a seeded day, jobs ready at nine, a
// report a minute ago) reads the same at any hour the suite runs. The test
// main puts the clock back to the real one before every test (in a console
// a test started as a process of its own, to that test's: support/TestMain.h).

#include "support/SteadyClockOn.h"
#include "support/TestMain.h"

#include "link/Clock.h"

#include <QDateTime>

namespace corvane::test {

// The clock the test main and the consoles a test starts take and give.
inline const bool wallClockHooked = [] {
    wallClock().read = [] { return LocalNowMSecs(); };
    wallClock().set = [](qint64 msecs) { SetLocalClockForTest(QDateTime::fromMSecsSinceEpoch(msecs)); };
    return true;
}();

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

}
