#pragma once

#include <QDate>

// The job day: (year - 1900) * 10000 + month * 100 + day, so 7 January 2021
// is 1210107; 0 means no day.
inline int JobDayFromDate(const QDate &d)
{
    return d.isValid() ? (d.year() - 1900) * 10000 + d.month() * 100 + d.day() : 0;
}

inline QDate DateFromJobDay(int jobDay)
{
    return jobDay > 0 ? QDate(jobDay / 10000 + 1900, jobDay / 100 % 100, jobDay % 100) : QDate();
}
