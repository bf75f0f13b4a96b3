#pragma once

#include "jobs/TListJob.h"
#include "link/Clock.h"
#include "link/JobDay.h"

#include <QDateTime>

// Allocated jobs of today as the allocated panel's tests make them.
namespace corvane::test {

inline QDateTime Today(int h, int m)
{
    return QDateTime(LocalToday(), QTime(h, m));
}

// A job of today's day number, allocated to a driver at 09:05 and ready at 09:00.
inline TListJob Job(int book, int drno = 7)
{
    TListJob j;
    j.book = book;
    j.bday = JobDayFromDate(LocalToday());
    j.drno = drno;
    j.time = Today(9, 0);
    j.time_a = Today(9, 5);
    return j;
}

}
