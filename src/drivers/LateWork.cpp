#include "drivers/LateWork.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/PreferenceLookups.h"
#include "link/Preferences.h"

#include <algorithm>

namespace latework {

namespace {

// A job without a ready time counts from long ago.
QDateTime Ready(const TListJob &job)
{
    return job.time.isValid() ? job.time : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

}

bool IsLatePickup(const TListJob &job, const QDateTime &now)
{
    const QString basis = job.pickupbat;
    if (basis == QLatin1String("A"))
        return false;
    if (basis == QLatin1String("T") || basis == QLatin1String("B"))
        return now > Ready(job);
    return now > Ready(job).addSecs(qint64(GetServicePickupTime(job.rate).count()) * 60);
}

void CountJob(const TListJob &job, const QDateTime &now, const std::function<bool(int)> &counted)
{
    const auto driverOf = [&](int drno) -> TdriverDetails * {
        return drno > 0 && (!counted || counted(drno)) ? GetDriverDetails(drno) : nullptr;
    };
    const auto further = [&](auto &&add) {
        for (size_t i = 1; i < job.mdrno.size(); ++i)
            if (TdriverDetails *d = driverOf(job.mdrno[i]))
                add(*d);
    };
    if (!job.time_a.isValid()) {
        if (job.drno > 0) {
            if (TdriverDetails *d = driverOf(job.drno))
                ++d->drPreAlloc;
            further([](TdriverDetails &d) { ++d.drPreAlloc; });
        }
        return;
    }
    if (PrefAllowMultiDriver)
        further([](TdriverDetails &d) { ++d.drMulti; });
    TdriverDetails *driver = driverOf(job.drno);
    if (!driver)
        return;
    const int delay = std::max(job.delay, 0);
    const QDateTime ready = Ready(job);
    if (job.timesup > 0 && job.mobstat != QLatin1Char('F')) {
        const QDateTime deadline = ready.addSecs(qint64(job.timesup + delay) * 60);
        if (now < deadline && now.secsTo(deadline) / 60 * 100 / job.timesup > 80)
            ++driver->drlateishp;
        else if (now > deadline)
            ++driver->drlatedrop;
    }
    if (!job.time_p.isValid() && now >= ready.addSecs(qint64(delay) * 60 - 5 * 60) && IsLatePickup(job, now))
        ++driver->drlatep;
}

void CountLateWork(const std::vector<TdriverDetails *> &shown, const QDateTime &now, const QDate &day)
{
    // Only the drivers zeroed here are counted: a driver the panel does not
    // show would otherwise gain the same counts again every tick.
    std::vector<bool> isShown(size_t(MaxDriverNumber) + 1, false);
    for (TdriverDetails *d : shown) {
        d->drlatep = d->drlatedrop = d->drlateishp = d->drlateishdrop = 0;
        d->drMulti = d->drPreAlloc = 0;
        if (IsDriverNumber(d->drNumber))
            isShown[size_t(d->drNumber)] = true;
    }
    if (!jlHandler)
        return;
    const auto counted = [&](int drno) { return IsDriverNumber(drno) && isShown[size_t(drno)]; };
    std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
        if (day.isValid() && (!j.time.isValid() || j.time.date() != day))
            return;
        CountJob(j, now, counted);
    });
}

LateBars LateBarRects(const QRect &cell, const TdriverDetails &d, int jobs)
{
    LateBars bars;
    const int scale = jobs > 3 ? jobs : 4;
    const int bottom = cell.y() + cell.height();
    const int centre = cell.x() + cell.width() / 2;
    const int left = cell.x() + 2;
    const int spanRight = centre - 2;
    const int span = spanRight - left;
    if (d.drlatep != 0 || d.drlateishp != 0) {
        const int length = d.drlatep * span / scale;
        const int from = std::max(left, spanRight - length);
        if (spanRight > from)
            bars.pickups = QRect(QPoint(from, bottom - 6), QPoint(spanRight - 1, bottom - 5));
    }
    if (d.drlatedrop != 0 || d.drlateishdrop != 0) {
        const int from = centre + 2;
        const int length = d.drlatedrop * span / scale - 2;
        if (length > 0)
            bars.drops = QRect(from, bottom - 6, length, 2);
    }
    return bars;
}

}
