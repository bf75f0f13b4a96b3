/*
 * Builds the list of cars for a board arranged by rank, and gives the text and position of its
 * entries. BuildVacantCars first reads the active jobs, which yield entries for stops still to be
 * done and a count of work due soon, then adds the drivers free today, using that count to leave
 * out the busy ones. VacantCarAt and VacantRows read the sorted result by rank, and VacantCarText
 * words one entry.
 */
#include "board/map/VacantCars.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/ReferenceData.h"

#include <QHash>

#include <algorithm>

// Both the suburb number and the rank found for it are range-checked; -1 means no rank.
int RankOfSuburb(int subno)
{
    if (subno < 0 || subno >= int(__global_ranksubs.size()))
        return -1;
    const int rank = __global_ranksubs[subno];
    return rank >= 0 && rank < __global_ranks.size() ? rank : -1;
}

std::vector<TVacantCar> BuildVacantCars(const QDateTime &now)
{
    std::vector<TVacantCar> cars;
    QHash<int, int> soonJobs; // per driver: allocated jobs ready now or within 30 minutes
    const QDate today = now.date();
    const QDateTime tomorrow(today.addDays(1), QTime(0, 0));

    if (jlHandler) {
        jlHandler->ForEachActiveJob([&](TListJob &job) {
            if (!job.time_a.isValid())
                return;
            for (const TListJobStop &s : job.stops) {
                if (s.time_p.isValid() || s.subno <= 0)
                    continue;
                const int rank = RankOfSuburb(s.subno);
                // One entry per driver and rank: two open stops in the same rank give a single
                // entry, with the suburb of the first. Suburbs without a rank share -1 and so
                // count as one.
                const bool held = std::any_of(cars.begin(), cars.end(), [&](const TVacantCar &c) {
                    return c.drno == job.drno && c.rank == rank;
                });
                if (held)
                    continue;
                TVacantCar c;
                c.drno = job.drno;
                c.despno = QString::number(job.drno).left(5);
                c.time = tomorrow;
                c.subno = s.subno;
                c.rank = rank;
                cars.push_back(c);
            }
            // The division drops seconds, so a job 30 min 59 s ahead is still soon and one 31 min
            // ahead is not. A job without a time counts as soon.
            const bool soon = !job.time.isValid() || job.time <= now || now.secsTo(job.time) / 60 < 31;
            if (soon && GetDriverDetails(job.drno))
                ++soonJobs[job.drno];
        });
    }

    if (dlHandler) {
        for (const auto &dp : dlHandler->driverList()) {
            const TdriverDetails &d = *dp;
            // Both dates are inclusive, and a missing one sets no limit.
            const bool working = (!d.drfinish.isValid() || d.drfinish >= today) &&
                                 (!d.drstart.isValid() || d.drstart <= today);
            // A driver whose next job is further off passes, so he can appear both as clear and
            // with that job's stops.
            if (!working || !d.drUpdated.isValid() || d.drUpdated.date() != today || !d.visible ||
                !IsOnMyChannel(d.drNumber) || d.drloggedon == dsLoggedOff || soonJobs.value(d.drNumber) != 0 ||
                d.drClearSub <= 0)
                continue;
            TVacantCar c;
            c.drno = d.drNumber;
            c.despno = d.despno.left(5);
            c.time = d.drClearTime.isValid() ? d.drClearTime : d.drUpdated;
            c.stat = QStringLiteral("CLR");
            c.location = d.drlocation.left(30);
            c.subno = d.drClearSub;
            c.comp = d.drClearComp;
            c.rank = RankOfSuburb(d.drClearSub);
            c.clear = true;
            cars.push_back(c);
        }
    }

    // Clear cars come first, then lower ranks, and within a rank the car that has been clear
    // longest.
    std::stable_sort(cars.begin(), cars.end(), [](const TVacantCar &a, const TVacantCar &b) {
        if (a.clear != b.clear)
            return a.clear;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.time != b.time)
            return a.time < b.time;
        return a.drno < b.drno;
    });
    return cars;
}

// Examples: 75 minutes reads "1:15" and 1505 minutes "1d 1:05"; a time in the future reads "now".
QString VacantCarText(const TVacantCar &car, const QDateTime &now)
{
    if (!car.clear)
        return car.despno + QStringLiteral("  ");
    const qint64 m = car.time.isValid() ? car.time.secsTo(now) / 60 : 0;
    QString since;
    if (m <= 0)
        since = QStringLiteral("now");
    else if (m == 1)
        since = QStringLiteral("1 Min");
    else if (m < 60)
        since = QStringLiteral("%1 Mins").arg(m);
    else if (m >= 1440)
        since = QStringLiteral("%1d %2:%3").arg(m / 1440).arg((m % 1440) / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
    else
        since = QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
    return car.despno + u' ' + since;
}

const TVacantCar *VacantCarAt(const std::vector<TVacantCar> &cars, int rank, int row)
{
    // row goes down just for cars of this rank, so row 0 is the first of them. The pointer refers
    // into cars and lasts until that vector changes.
    for (const TVacantCar &c : cars)
        if (c.rank == rank && row-- == 0)
            return &c;
    return nullptr;
}

int VacantRows(const std::vector<TVacantCar> &cars, int rankCount)
{
    // Starts at 1, so an empty board still has a row. Cars of rank -1 are not counted.
    int most = 1;
    for (int r = 0; r < rankCount; ++r)
        most = std::max(most, int(std::count_if(cars.begin(), cars.end(), [r](const TVacantCar &c) {
                                return c.rank == r;
                            })));
    return most;
}
