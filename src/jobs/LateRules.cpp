#include "jobs/LateRules.h"

#include "jobs/ListRefData.h"
#include "jobs/TListJob.h"

#include <QDateTime>

#include <algorithm>

namespace laterules {

namespace {

constexpr qint64 Minute = 60 * 1000;

// A job without a ready time counts from day 0.
qint64 readyOf(const TListJob &job)
{
    static const qint64 dayZero = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).toMSecsSinceEpoch();
    return job.time.isValid() ? job.time.toMSecsSinceEpoch() : dayZero;
}

}

LateTimes LateTimesOf(const TListJob &job)
{
    LateTimes t;
    const qint64 ready = readyOf(job);
    const qint64 delay = std::max(job.delay, 0);
    if (job.timesup >= 1 && job.mobstat != QLatin1Char('F')) {
        t.due = ready + (job.timesup + delay) * Minute;
        // Lateish while the whole minutes left times 100 over the allowance
        // exceed 80, that is while at least ceil(81 % of it) minutes are left.
        const qint64 minutesNeeded = (qint64(job.timesup) * 81 + 99) / 100;
        t.lateishUntil = t.due - minutesNeeded * Minute;
    }
    if (const qint64 allowed = PickupDue(job); allowed != Never) {
        // Late only after the allowance (strictly), and never before five
        // minutes ahead of the delayed ready time.
        t.latePickupFrom = std::max(ready + delay * Minute - 5 * Minute, allowed + 1);
    }
    return t;
}

LateMarks MarksAt(const LateTimes &t, qint64 now)
{
    LateMarks m;
    m.lateish = now <= t.lateishUntil;
    m.lateDrop = !m.lateish && t.due != Never && now > t.due;
    m.latePickup = now >= t.latePickupFrom;
    return m;
}

qint64 NextTurn(const LateTimes &t, qint64 now)
{
    qint64 next = Never;
    if (now <= t.lateishUntil)
        next = std::min(next, t.lateishUntil + 1);
    if (t.due != Never && now <= t.due)
        next = std::min(next, t.due + 1);
    if (now < t.latePickupFrom)
        next = std::min(next, t.latePickupFrom);
    return next;
}

qint64 PickupDue(const TListJob &job)
{
    if (job.time_p.isValid() || job.pickupbat == QLatin1String("A"))
        return Never;
    const qint64 ready = readyOf(job);
    if (job.pickupbat == QLatin1String("T") || job.pickupbat == QLatin1String("B"))
        return ready;
    return ready + qint64(listref::ServicePickupMinutes(job.rate)) * Minute;
}

bool IsLatePickup(const TListJob &job, qint64 now)
{
    return job.time.isValid() && now > PickupDue(job);
}

}
