#pragma once

#include <QDate>
#include <QDateTime>

// The workstation's clock. Everything that asks for the local date or time
// asks here, so that a test can put the clock where its case needs it (a
// quarter past midnight, the last day of a month) and keep it there however
// slowly the test runs. The server's clock (GetTimeNow) builds on it.
// Safe to call from any thread.

QDateTime LocalNow();
QDate LocalToday();
// LocalNow as milliseconds since the epoch, read without the time zone (so
// without the C library's time-zone state, which other threads change).
qint64 LocalNowMSecs();

// From now on the clock reads t, running on from there; an invalid t puts it
// back to the real clock.
void SetLocalClockForTest(const QDateTime &t);
