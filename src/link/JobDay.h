#pragma once

#include <QDate>
#include <QDateTime>

// The job day: (year - 1900) * 10000 + month * 100 + day, so 7 January 2021
// is 1210107; 0 means no day. Its wire forms are in link/XMLValues.h.
inline int JobDayFromDate(const QDate &d)
{
    return d.isValid() ? (d.year() - 1900) * 10000 + d.month() * 100 + d.day() : 0;
}

inline int JobDayFromDateTime(const QDateTime &dt)
{
    return dt.isValid() ? JobDayFromDate(dt.date()) : 0;
}

inline QDate DateFromJobDay(int jobDay)
{
    return jobDay > 0 ? QDate(jobDay / 10000 + 1900, jobDay / 100 % 100, jobDay % 100) : QDate();
}

// A day that may come with the full year (yyyymmdd): above 20000000 it is
// turned into the job day by subtracting 19000000; else it already is one.
inline int JobDayFromYearFirst(int day)
{
    return day > 20000000 ? day - 19000000 : day;
}
