#pragma once

// Times of the test day, 7 January 2021 (job day 1210107), for the trail and asset suites.

#include <QDate>
#include <QDateTime>

inline const QDate TrailTestDay(2021, 1, 7);

inline QDateTime TrailAt(int h, int m, int s = 0)
{
    return QDateTime(TrailTestDay, QTime(h, m, s));
}
