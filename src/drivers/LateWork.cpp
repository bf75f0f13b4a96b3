/*
 * Tallies late, shared and preallocated jobs into the driver records themselves, and turns the
 * late tallies into two small bars. CountLateWork zeroes the shown drivers, then walks the active
 * jobs and passes each one that fits the day to countJob, with cached late marks where there are
 * any. CountJob does the same for a single job but only adds, so counting a job twice doubles its
 * share.
 */
#include "drivers/LateWork.h"

#include "jobs/LateCounts.h"
#include "jobs/LateRules.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/Preferences.h"

#include <algorithm>
#include <optional>

namespace latework {

namespace {

// One job's counts; marks, when given, are the job's late marks already
// worked out for now.
void countJob(const TListJob &job, qint64 now, const std::function<bool(int)> &counted,
              const std::optional<laterules::LateMarks> &marks)
{
    const auto driverOf = [&](int drno) -> TdriverDetails * {
        return drno > 0 && (!counted || counted(drno)) ? GetDriverDetails(drno) : nullptr;
    };
    // Starts at index 1 because the driver in job.drno is counted separately.
    const auto further = [&](auto &&add) {
        for (size_t i = 1; i < job.mdrno.size(); ++i)
            if (TdriverDetails *d = driverOf(job.mdrno[i]))
                add(*d);
    };
    // A job without an allocation time adds to the preallocated count alone and is never marked
    // late here.
    if (!job.time_a.isValid()) {
        if (job.drno > 0) {
            if (TdriverDetails *d = driverOf(job.drno))
                ++d->drPreAlloc;
            further([](TdriverDetails &d) { ++d.drPreAlloc; });
        }
        return;
    }
    // Comes before the test of the job's own driver, so further drivers get their shared count
    // even when he is not among those counted. Late marks go to him alone.
    if (PrefAllowMultiDriver)
        further([](TdriverDetails &d) { ++d.drMulti; });
    TdriverDetails *driver = driverOf(job.drno);
    if (!driver)
        return;
    const laterules::LateMarks m = marks ? *marks : laterules::MarksAt(laterules::LateTimesOf(job), now);
    driver->drlateishp += int(m.lateish);
    driver->drlatedrop += int(m.lateDrop);
    driver->drlatep += int(m.latePickup);
}

}

void CountJob(const TListJob &job, const QDateTime &now, const std::function<bool(int)> &counted)
{
    countJob(job, now.toMSecsSinceEpoch(), counted, std::nullopt);
}

void CountLateWork(const std::vector<TdriverDetails *> &shown, const QDateTime &now, const QDate &day)
{
    // The cache's late marks, brought up to date first (that writes counts
    // too), spare working out each job's times again below.
    latecounts::Refigure();
    // Only the drivers zeroed here are counted: a driver the panel does not
    // show would otherwise gain the same counts again every tick.
    std::vector<bool> isShown(size_t(MaxDriverNumber) + 1, false);
    for (TdriverDetails *d : shown) {
        d->drlatep = d->drlatedrop = d->drlateishp = d->drlateishdrop = 0;
        d->drMulti = d->drPreAlloc = 0;
        if (IsDriverNumber(d->drNumber))
            isShown[size_t(d->drNumber)] = true;
    }
    // The counts are already zeroed at this point, so without a job list the panel shows none
    // rather than old ones.
    if (!jlHandler)
        return;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const auto counted = [&](int drno) { return IsDriverNumber(drno) && isShown[size_t(drno)]; };
    std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
        if (day.isValid() && (!j.time.isValid() || j.time.date() != day))
            return;
        countJob(j, nowMs, counted, latecounts::MarksOf(j.book, j.bday, nowMs));
    });
}

LateBars LateBarRects(const QRect &cell, const TdriverDetails &d, int jobs)
{
    LateBars bars;
    // At least four jobs make up the full width, so one late job out of one does not fill its
    // half.
    const int scale = jobs > 3 ? jobs : 4;
    const int bottom = cell.y() + cell.height();
    const int centre = cell.x() + cell.width() / 2;
    const int left = cell.x() + 2;
    const int spanRight = centre - 2;
    const int span = spanRight - left;
    if (d.drlatep != 0 || d.drlateishp != 0) {
        // In a cell at x 0, 100 wide, span is 46; 2 late pickups of 3 jobs use scale 4 and give 23
        // pixels, x 25 to 47. The bar grows leftwards from the centre and is held at the left
        // margin.
        const int length = d.drlatep * span / scale;
        const int from = std::max(left, spanRight - length);
        if (spanRight > from)
            bars.pickups = QRect(QPoint(from, bottom - 6), QPoint(spanRight - 1, bottom - 5));
    }
    if (d.drlatedrop != 0 || d.drlateishdrop != 0) {
        const int from = centre + 2;
        // The 2 pixels taken off can leave nothing: 1 late drop of 20 jobs gives 46 / 20 - 2 = 0,
        // so no bar.
        const int length = d.drlatedrop * span / scale - 2;
        if (length > 0)
            bars.drops = QRect(from, bottom - 6, length, 2);
    }
    return bars;
}

}
