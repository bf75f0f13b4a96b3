/*
 * Picks and orders the suggestions for a job or a driver: other jobs picked up near a given place,
 * and drivers near a job's pickup. Each list walks the shared job or driver handler, filters,
 * measures a distance and sorts nearest first; without its handler it is empty. The preference
 * PrefreccomendLatLon chooses between coordinates and the suburb distance throughout. Rows are
 * filled with display texts as they are collected, so they hold the state of that moment.
 */
#include "jobactions/RecommendRules.h"

#include "board/grid/JobCellPaint.h"
#include "jobs/Distances.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"

#include <algorithm>
#include <tuple>

namespace {

// A time at or before the epoch counts as not set, like an invalid one.
bool set(const QDateTime &t) { return t.isValid() && t.toMSecsSinceEpoch() > 0; }

// The window reads a time as today's by its day of the month alone.
bool sameDayOfMonth(const QDateTime &t, const QDateTime &serverNow)
{
    return t.date().day() == serverNow.date().day();
}

// Ready within the next hour, the full 3600 seconds included. A job without a ready time counts as
// ready now, and so does one whose time has passed.
bool readySoon(const TListJob &j, const QDateTime &now)
{
    return !set(j.time) || j.time <= now.addSecs(3600);
}

RecommendJobRow jobRow(const TListJob &j, int dist)
{
    const QDateTime serverNow = GetTimeNow();
    return {j.book, j.bday, dist, j.time, RecommendJobTime(j, serverNow), RecommendJobNumber(j), j.rate, j.fromsub, j.tosub};
}

void sortJobs(std::vector<RecommendJobRow> &rows)
{
    // A job without a ready time sorts first, as the zero time would.
    const auto ready = [](const RecommendJobRow &r) { return set(r.ready) ? r.ready.toMSecsSinceEpoch() : qint64(0); };
    // Book and day come last so that jobs equal in distance and ready time keep a fixed order,
    // whatever order the handler walks them in.
    std::stable_sort(rows.begin(), rows.end(), [&](const RecommendJobRow &a, const RecommendJobRow &b) {
        return std::tuple(a.dist, ready(a), a.book, a.bday) < std::tuple(b.dist, ready(b), b.book, b.bday);
    });
}

}

QString RecommendJobNumber(const TListJob &job)
{
    return PrefShowOwnNo && !job.userno.isEmpty() ? job.userno.str() : QString::number(job.book);
}

// Book 10268 with the own number A12 shown gives "10268 (A12)"; when the shown number is the book
// number, it appears once.
QString RecommendJobName(const TListJob &job)
{
    const QString book = QString::number(job.book);
    const QString shown = RecommendJobNumber(job);
    return shown == book ? book : QStringLiteral("%1 (%2)").arg(book, shown);
}

QString RecommendJobTime(const TListJob &job, const QDateTime &serverNow)
{
    return set(job.time) ? jobcell::ReadyTimeText(job, sameDayOfMonth(job.time, serverNow), __global_usa) : QString();
}

QString RecommendClearTime(const QDateTime &clear, const QDateTime &serverNow)
{
    return set(clear) ? PrintListTime(clear, sameDayOfMonth(clear, serverNow), __global_usa) : QString();
}

std::vector<RecommendJobRow> JobsNear(const TListJob &subject, NearWhat near, int maxDist, const QDateTime &now)
{
    std::vector<RecommendJobRow> rows;
    if (!jlHandler)
        return rows;
    // The distance runs from the other job's pickup in both cases: to the subject's pickup for
    // NearWhat::Pickup, otherwise to its destination, which finds jobs to go on with after it.
    const int target = near == NearWhat::Pickup ? subject.frs : subject.tos;
    const TJobListHandler &jobs = *jlHandler;
    jobs.ForEachActiveJob([&](const TListJob &j) {
        if (j.company != subject.company || set(j.time_a))
            return;
        // The one-hour limit applies only near the pickup; near the destination, later jobs are
        // listed too.
        if (near == NearWhat::Pickup && !readySoon(j, now))
            return;
        if (j.book == subject.book && j.bday == subject.bday)
            return;
        const int dist = PrefreccomendLatLon ? GetDistanceLatLon(subject.company, j.frs, target)
                                             : GetDistance(subject.company, j.frs, target);
        // A distance of 0 is left out, and maxDist itself is already too far: with 10, the
        // farthest job listed is at 9.
        if (dist > 0 && dist < maxDist)
            rows.push_back(jobRow(j, dist));
    });
    sortJobs(rows);
    return rows;
}

std::vector<RecommendJobRow> JobsNearDriver(int lastsubno, double lat, double lon, int maxDist, const QDateTime &now)
{
    std::vector<RecommendJobRow> rows;
    // The last suburb is required even when the distance is then measured from the driver's
    // coordinates.
    if (!jlHandler || lastsubno == 0)
        return rows;
    const TJobListHandler &jobs = *jlHandler;
    jobs.ForEachActiveJob([&](const TListJob &j) {
        // There is no subject job to compare companies with, so the selected channels decide which
        // jobs are offered.
        if (set(j.time_a) || !readySoon(j, now) || !IsChannelSelected(j.company, j.sa))
            return;
        const int dist = PrefreccomendLatLon ? GetDistanceLatLonDriver(j.company, j.frs, lat, lon)
                                             : GetDistance(0, j.frs, lastsubno);
        if (dist > 0 && dist < maxDist)
            rows.push_back(jobRow(j, dist));
    });
    sortJobs(rows);
    return rows;
}

std::vector<RecommendDriverRow> VacantDrivers(const TListJob &subject, bool vacantOnly, int maxDist, const QDate &today)
{
    std::vector<RecommendDriverRow> rows;
    if (!dlHandler)
        return rows;
    // Taken once, so that all rows are judged against the same day.
    const QDateTime serverNow = GetTimeNow();
    for (const std::unique_ptr<TdriverDetails> &d : dlHandler->driverList()) {
        // Vacant means no jobs in hand and a known clear suburb in the subject's company.
        // Otherwise drivers with jobs are listed too, provided they are logged on and their GPS
        // position was updated no earlier than today.
        if (vacantOnly) {
            if (d->drJobs > 0 || d->drClearSub <= 0 || d->drClearComp != subject.company)
                continue;
        } else if (d->drloggedon == dsLoggedOff || !d->drgpsupdated.isValid() || d->drgpsupdated.date() < today) {
            continue;
        }
        // By suburb the distance starts where the driver becomes clear; by coordinates it starts
        // at the driver's recorded position.
        const int dist = PrefreccomendLatLon ? GetDistanceLatLonDriver(subject.company, subject.frs, d->drlat, d->drlong)
                                             : GetDistance(subject.company, d->drClearSub, subject.frs);
        // Unlike in the job lists, a driver exactly at maxDist is kept.
        if (dist == 0 || dist > maxDist)
            continue;
        rows.push_back({d->drNumber, dist, d->drClearTime, d->despno, RecommendClearTime(d->drClearTime, serverNow),
                        d->drlocation});
    }
    // A driver without a clear time counts as zero and comes first among those at the same
    // distance; remaining ties keep the order of the driver list.
    const auto clear = [](const RecommendDriverRow &r) { return set(r.clear) ? r.clear.toMSecsSinceEpoch() : qint64(0); };
    std::stable_sort(rows.begin(), rows.end(), [&](const RecommendDriverRow &a, const RecommendDriverRow &b) {
        return std::pair(a.dist, clear(a)) < std::pair(b.dist, clear(b));
    });
    return rows;
}
