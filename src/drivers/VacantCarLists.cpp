/*
 * Keeps three lists of vacant cars in step with the driver and job caches. DriverChanged is the
 * entry for a single driver and feeds the current lists or the advanced one, depending on whether
 * vacantDate is set; RefillCurrent and ScanAdvancedJobs rebuild them whole. With PrefDriverRanks
 * on, the lists also hold heading entries (group true) between the cars, which searches must skip
 * and full rankings must first remove. Changes end in gridChanged, called once the lists are in
 * their final order.
 */
#include "drivers/VacantCarLists.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace {

// Large, so that cars without a known rank sort behind those with smaller rank numbers.
constexpr int kNoRank = 9999;

// Both ends count as engaged, and an unset date leaves that end open: a driver who finishes today
// is still engaged today.
bool EngagedOn(const TdriverDetails &d, const QDate &day)
{
    return (!d.drfinish.isValid() || d.drfinish >= day) && (!d.drstart.isValid() || d.drstart <= day);
}

bool UpdatedOn(const TdriverDetails &d, const QDate &day)
{
    return d.drUpdated.isValid() && d.drUpdated.date() == day;
}

// The first car (not a heading) of the driver; end when none.
std::vector<TVacantCar>::iterator FindCar(std::vector<TVacantCar> &cars, int drno)
{
    return std::find_if(cars.begin(), cars.end(), [drno](const TVacantCar &c) { return !c.group && c.drno == drno; });
}

// Earliest time first, so the longest free car leads; the driver number settles equal times and
// keeps the order the same at each rebuild.
bool TimeBefore(const TVacantCar &a, const TVacantCar &b)
{
    if (a.time != b.time)
        return a.time < b.time;
    return a.drno < b.drno;
}

// A car put where the time order wants it (headings are rebuilt by ranking).
void InsertByTime(std::vector<TVacantCar> &cars, const TVacantCar &car)
{
    // The binary search needs a list already in TimeBefore order and without headings.
    cars.insert(std::upper_bound(cars.begin(), cars.end(), car, TimeBefore), car);
}

bool HasWork(const TdriverDetails &d)
{
    // Without a job list the allocated count is taken as 0, and the driver's own record decides
    // alone.
    const int allocated = jlHandler ? jlHandler->DriverCounter(d.drNumber, 1) : 0;
    return d.drJobs != 0 || allocated != 0 || d.drMulti != 0;
}

// Clear, holding or without a state yet, and free of work; holding counts whatever the work.
bool VacantNow(const TdriverDetails &d)
{
    if (d.drloggedon == dsHolding)
        return true;
    const bool state = d.drloggedon == 0 || d.drloggedon == dsClear || d.drloggedon == dsLoggedon
                       || d.drloggedon == dsHeadingTo;
    return state && !HasWork(d);
}

}

const std::vector<TVacantCar> &VacantCarLists::shown() const
{
    // The advanced day goes before onlyMine. That list is already narrowed by onlyMine while it is
    // filled, so switching the flag takes a new scan to show there.
    if (vacantDate.isValid())
        return advvacantCars;
    return onlyMine ? myvacantcars : vacantCars;
}

TVacantCar VacantCarLists::carOf(const TdriverDetails &d) const
{
    TVacantCar c;
    c.drno = d.drNumber;
    c.despno = d.despno.left(5);
    // A driver without a clear time is placed by the last update of his record.
    c.time = d.drClearTime.isValid() ? d.drClearTime : d.drUpdated;
    c.stat = d.drloggedon == dsHolding ? QStringLiteral("HLD") : QStringLiteral("CLR");
    c.location = d.drlocation.left(30);
    c.subno = d.drClearSub;
    c.comp = d.drClearComp;
    // Set here already because putRanked places a car by its rank without looking it up.
    c.rank = RankNumber(c.subno);
    c.clear = true;
    return c;
}

QDateTime VacantCarLists::nowTime() const
{
    return clock ? clock() : GetTimeNow();
}

void VacantCarLists::changed(const QDateTime &now)
{
    // Ranks come before the callback, so the panel repaints with the headings in place.
    if (PrefDriverRanks)
        AddDriverRanks(now);
    if (gridChanged)
        gridChanged();
}

void VacantCarLists::sortByTime(std::vector<TVacantCar> &cars)
{
    std::stable_sort(cars.begin(), cars.end(), TimeBefore);
}

bool VacantCarLists::CountsForDay(const TListJob &job, const QDate &day, const QDateTime &now)
{
    const QDate today = now.date();
    if (day > today)
        return job.time.isValid() && job.time.date() == day;
    // Whole minutes, cut towards zero: at 10:00 a job for 10:30:59 is 30 minutes ahead and counts,
    // one for 10:31 does not. Overdue jobs give a negative number and count. A job without a time
    // counts today, but not for a later day.
    if (day == today)
        return !job.time.isValid() || now.secsTo(job.time) / 60 <= 30;
    return true;
}

void VacantCarLists::DriverChanged(TdriverDetails &d, const QDateTime &now)
{
    // Only the lists on show are fed. While a day is set the current ones fall behind, and
    // VacantCarLoadDate refills them on the way back.
    if (!vacantDate.isValid()) {
        if (VacantNow(d))
            AddClear(d, now);
        else
            RemoveClear(d.drNumber);
        return;
    }
    // The same test as the advanced scan, so that a driver change never
    // takes out a car the next scan puts back.
    bool busy = false;
    // A job keeps the driver busy only if the job cache still has it active and under his number;
    // an entry in his own list is not enough.
    if (dlHandler && jlHandler)
        for (const TDriverJob *e : dlHandler->DriverJobsOf(d.drNumber)) {
            const TListJob *j = jlHandler->FindActiveJob(e->book, e->bday);
            if (j && j->drno == d.drNumber && j->time_a.isValid() && CountsForDay(*j, vacantDate.date(), now)) {
                busy = true;
                break;
            }
        }
    if (busy)
        RemoveAdvancedClear(d.drNumber);
    else
        AdvancedClear(d, now);
}

void VacantCarLists::AddClear(const TdriverDetails &d, const QDateTime &now)
{
    const QDate today = now.date();
    if (!EngagedOn(d, today) || !UpdatedOn(d, today)) {
        // Not a car of today's: a car he had goes, as the lists made afresh would not hold it.
        RemoveClear(d.drNumber);
        return;
    }
    const TVacantCar car = carOf(d);
    const bool ranks = rankedNow(now);
    // The old entry is taken out first because its time or rank may have changed, and a second
    // insert would show the driver twice. add decides only about newcomers: a car already held
    // goes back refreshed even when add is false.
    const auto place = [&](std::vector<TVacantCar> &cars, bool add) {
        const bool held = dropCar(cars, d.drNumber, ranks);
        if (!held && !add)
            return;
        if (!PrefDriverRanks)
            InsertByTime(cars, car);
        else if (ranks)
            putRanked(cars, car);
        else
            cars.push_back(car);
    };
    place(vacantCars, true);
    place(myvacantcars, visible(d.drNumber));
    if (gridChanged)
        gridChanged();
}

void VacantCarLists::RemoveClear(int drno)
{
    const bool ranks = rankedNow(nowTime());
    // Both removals run before the test. Written as one || expression, a hit in the first list
    // would leave the car in the second.
    const bool a = dropCar(vacantCars, drno, ranks);
    const bool b = dropCar(myvacantcars, drno, ranks);
    if ((a || b) && gridChanged)
        gridChanged();
}

void VacantCarLists::AdvancedClear(const TdriverDetails &d, const QDateTime &now)
{
    const QDate day = vacantDate.date();
    const bool today = day == now.date();
    if (!EngagedOn(d, day) || !d.visible || (onlyMine && !visible(d.drNumber)))
        return;
    const bool ranks = rankedNow(now);
    const auto it = FindCar(advvacantCars, d.drNumber);
    if (it != advvacantCars.end()) {
        // The existing entry is refreshed, not made anew: its time and despno stay as they were,
        // while place, suburb, rank and state follow the driver record.
        TVacantCar c = *it;
        c.location = today ? d.drlocation.left(30) : QString();
        c.subno = today ? d.drClearSub : 0;
        c.rank = RankNumber(c.subno);
        c.comp = d.drClearComp;
        c.stat = QStringLiteral("CLR");
        // A new suburb can mean another rank, so under headings the car has to move; without them
        // it is overwritten where it stands.
        if (ranks) {
            dropCar(advvacantCars, d.drNumber, true);
            putRanked(advvacantCars, c);
        } else {
            *it = c;
        }
        if (gridChanged)
            gridChanged();
        return;
    }
    if (today && dlHandler && jlHandler)
        for (const TDriverJob *e : dlHandler->DriverJobsOf(d.drNumber)) {
            const TListJob *j = jlHandler->FindActiveJob(e->book, e->bday);
            if (j && j->drno == d.drNumber && j->time_a.isValid() && CountsForDay(*j, day, now))
                return;
        }
    TVacantCar c = carOf(d);
    c.stat = QStringLiteral("CLR");
    // Where the driver is now says nothing about another day, so place and suburb are blanked,
    // which gives the rank for unknown suburbs.
    if (!today) {
        c.location.clear();
        c.subno = 0;
        c.rank = RankNumber(0);
    }
    if (ranks)
        putRanked(advvacantCars, c);
    else
        advvacantCars.push_back(c);
    if (gridChanged)
        gridChanged();
}

void VacantCarLists::RemoveAdvancedClear(int drno)
{
    if (dropCar(advvacantCars, drno, rankedNow(nowTime())) && gridChanged)
        gridChanged();
}

void VacantCarLists::ScanAdvancedJobs(const QDateTime &now)
{
    advvacantCars.clear();
    const QDate day = vacantDate.date();
    const bool today = day == now.date();
    // Jobs per driver, counted in one pass over the job cache, so that the loop over the drivers
    // needs just a look-up for each.
    QHash<int, int> work;
    if (jlHandler)
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (j.time_a.isValid() && j.drno > 0 && CountsForDay(j, day, now))
                ++work[j.drno];
        });
    if (dlHandler)
        for (const auto &dp : dlHandler->driverList()) {
            const TdriverDetails &d = *dp;
            // The update test applies only when the day shown is today; for other days a driver
            // counts however old his record is.
            if (!d.visible || !dlHandler->IsOnMyChannel(&d) || (onlyMine && !visible(d.drNumber))
                || (today && !UpdatedOn(d, day)) || work.value(d.drNumber) != 0)
                continue;
            TVacantCar c = carOf(d);
            c.stat = QStringLiteral("CLR");
            if (!today) {
                c.location.clear();
                c.subno = 0;
                c.rank = RankNumber(0);
            }
            // Cars are added in the order of the driver cache; only the ranking in changed()
            // reorders them.
            advvacantCars.push_back(c);
        }
    changed(now);
}

QString VacantCarLists::VacantCarLoadDate(const QDateTime &date, const QDateTime &now)
{
    // Read before vacantDate is overwritten. The new date must in turn be in place before the
    // rebuild, because the scan and the ranking both read it.
    const bool wasAdvanced = vacantDate.isValid();
    vacantDate = date;
    if (date.isValid()) {
        ScanAdvancedJobs(now);
    } else {
        // The current lists were not fed while another day was shown.
        if (wasAdvanced)
            RefillCurrent(now);
        else if (gridChanged)
            gridChanged();
    }
    return Heading(date, __global_usa);
}

void VacantCarLists::RefillCurrent(const QDateTime &now)
{
    vacantCars.clear();
    myvacantcars.clear();
    const QDate today = now.date();
    if (dlHandler)
        for (const auto &dp : dlHandler->driverList()) {
            const TdriverDetails &d = *dp;
            if (!VacantNow(d) || !EngagedOn(d, today) || !UpdatedOn(d, today))
                continue;
            vacantCars.push_back(carOf(d));
            if (visible(d.drNumber))
                myvacantcars.push_back(vacantCars.back());
        }
    // With ranks on, changed() sorts again by rank and puts the headings in.
    sortByTime(vacantCars);
    sortByTime(myvacantcars);
    changed(now);
}

void VacantCarLists::MyVacantDriversAdd(const TdriverDetails &d)
{
    // Only a driver already among the vacant cars can join, and a car already in this list is left
    // as it is.
    if (FindCar(vacantCars, d.drNumber) == vacantCars.end() || FindCar(myvacantcars, d.drNumber) != myvacantcars.end())
        return;
    if (!visible(d.drNumber))
        return;
    if (!PrefDriverRanks)
        InsertByTime(myvacantcars, carOf(d));
    else if (rankedNow(nowTime()))
        putRanked(myvacantcars, carOf(d));
    else
        myvacantcars.push_back(carOf(d));
    if (gridChanged)
        gridChanged();
}

void VacantCarLists::MyVacantDriversAdd(const std::vector<const TdriverDetails *> &drivers)
{
    // A few drivers go one by one. For more, the sets below replace a walk through both lists for
    // each driver.
    if (drivers.size() < 8) {
        for (const TdriverDetails *d : drivers)
            MyVacantDriversAdd(*d);
        return;
    }
    QSet<int> vacant, mine;
    for (const TVacantCar &c : vacantCars)
        if (!c.group)
            vacant.insert(c.drno);
    for (const TVacantCar &c : myvacantcars)
        if (!c.group)
            mine.insert(c.drno);
    std::vector<TVacantCar> cars;
    for (const TdriverDetails *d : drivers)
        if (vacant.contains(d->drNumber) && !mine.contains(d->drNumber) && visible(d->drNumber)) {
            cars.push_back(carOf(*d));
            // Noted at once, so a driver named twice in the input still gets one car.
            mine.insert(d->drNumber);
        }
    if (cars.empty())
        return;
    const bool ranks = PrefDriverRanks && rankedNow(nowTime());
    if (ranks) {
        // Each car where the ranking puts it, which is where a ranking of
        // them all puts it.
        std::erase_if(myvacantcars, [](const TVacantCar &c) { return c.group; });
        myvacantcars.insert(myvacantcars.end(), cars.begin(), cars.end());
        rank(myvacantcars);
    } else if (!PrefDriverRanks) {
        // Where one insertion each in time order would put them.
        std::stable_sort(cars.begin(), cars.end(), TimeBefore);
        std::vector<TVacantCar> merged;
        merged.reserve(myvacantcars.size() + cars.size());
        // Both ranges must be in TimeBefore order. On a tie the cars already listed stay in front,
        // as a single insertion would leave them.
        std::merge(std::make_move_iterator(myvacantcars.begin()), std::make_move_iterator(myvacantcars.end()),
                   std::make_move_iterator(cars.begin()), std::make_move_iterator(cars.end()),
                   std::back_inserter(merged), [](const TVacantCar &a, const TVacantCar &b) { return TimeBefore(a, b); });
        myvacantcars = std::move(merged);
    } else {
        myvacantcars.insert(myvacantcars.end(), cars.begin(), cars.end());
    }
    if (gridChanged)
        gridChanged();
}

void VacantCarLists::CheckMyVacantDrivers(int drno)
{
    if (dropCar(myvacantcars, drno, rankedNow(nowTime())) && gridChanged)
        gridChanged();
}

void VacantCarLists::RefigureClear()
{
    myvacantcars.clear();
    for (const TVacantCar &c : vacantCars) {
        if (c.group || !visible(c.drno))
            continue;
        // The cars are made again from the driver records, so they carry current details; a driver
        // no longer found is left out.
        const TdriverDetails *d = GetDriverDetails(c.drno);
        if (d)
            myvacantcars.push_back(carOf(*d));
    }
    if (!PrefDriverRanks)
        sortByTime(myvacantcars);
    changed(nowTime());
}

void VacantCarLists::AddDriverRanks(const QDateTime &now)
{
    // Headings are stripped before the day is tested, so that switching to another day leaves none
    // behind in the three lists.
    for (auto *cars : {&vacantCars, &myvacantcars, &advvacantCars})
        cars->erase(std::remove_if(cars->begin(), cars->end(), [](const TVacantCar &c) { return c.group; }),
                    cars->end());
    // No ranks on another day.
    if (vacantDate.isValid() && vacantDate.date() != now.date())
        return;
    for (auto *cars : {&vacantCars, &myvacantcars, &advvacantCars})
        rank(*cars);
}

bool VacantCarLists::rankedNow(const QDateTime &now) const
{
    // A set date equal to today still counts as ranked; only a different day turns the headings
    // off.
    return PrefDriverRanks && !(vacantDate.isValid() && vacantDate.date() != now.date());
}

void VacantCarLists::putRanked(std::vector<TVacantCar> &cars, const TVacantCar &car)
{
    // Headings come in rank order, each followed by its cars in time order.
    if (!cars.empty() && !cars.front().group) {
        cars.push_back(car);
        rank(cars);
        return;
    }
    size_t i = 0;
    // Stops at the first heading whose rank is not below the car's. With headings 1 and 3, a car
    // of rank 2 stops at 3, and its own heading and the car go in before it. A car of rank 4 runs
    // to the end and is appended with its heading, as happens in an empty list.
    while (i < cars.size() && !(cars[i].group && cars[i].rank >= car.rank))
        ++i;
    if (i == cars.size() || cars[i].rank != car.rank) {
        TVacantCar h;
        h.group = true;
        h.rank = car.rank;
        h.location = RankName(car.rank);
        cars.insert(cars.begin() + qsizetype(i), {h, car});
        return;
    }
    // Within the rank, the car goes behind those that were free earlier and stops before the next
    // heading.
    size_t j = i + 1;
    while (j < cars.size() && !cars[j].group && TimeBefore(cars[j], car))
        ++j;
    cars.insert(cars.begin() + qsizetype(j), car);
}

bool VacantCarLists::dropCar(std::vector<TVacantCar> &cars, int drno, bool ranked)
{
    const auto it = FindCar(cars, drno);
    if (it == cars.end())
        return false;
    // Kept as an index because the erase makes the iterator invalid; afterwards cars[k] is the
    // entry that followed the car.
    const size_t k = size_t(it - cars.begin());
    cars.erase(it);
    // A rank heading goes with its last car.
    if (ranked && k > 0 && cars[k - 1].group && (k == cars.size() || cars[k].group))
        cars.erase(cars.begin() + qsizetype(k - 1));
    return true;
}

void VacantCarLists::rank(std::vector<TVacantCar> &cars)
{
    // Looked up again for each car, so a rank table that changed after the car was made takes
    // effect. The list must hold no headings at this point.
    for (TVacantCar &c : cars)
        c.rank = RankNumber(c.subno);
    std::stable_sort(cars.begin(), cars.end(), [](const TVacantCar &a, const TVacantCar &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return TimeBefore(a, b);
    });
    std::vector<TVacantCar> out;
    out.reserve(cars.size() + 8);
    // Below the -1 that the rank table can hold, so the first car gets a heading whatever its
    // rank.
    int previous = -2;
    for (const TVacantCar &c : cars) {
        if (c.rank != previous) {
            TVacantCar h;
            h.group = true;
            h.rank = c.rank;
            h.location = RankName(c.rank);
            out.push_back(h);
            previous = c.rank;
        }
        out.push_back(c);
    }
    cars = std::move(out);
}

QString VacantCarLists::Heading(const QDateTime &date, bool usa)
{
    if (!date.isValid())
        return QStringLiteral("Vacant Cars");
    const QDate d = date.date();
    // 5 March reads 5/3, or 3/5 in the American order; the year is not shown.
    return QStringLiteral("Vacant Cars for - %1/%2").arg(usa ? d.month() : d.day()).arg(usa ? d.day() : d.month());
}

QString VacantCarLists::FreeForText(qint64 m)
{
    if (m <= 0)
        return QStringLiteral("now");
    if (m == 1)
        return QStringLiteral("1 Min");
    if (m < 60)
        return QStringLiteral("%1 Mins").arg(m);
    // Minutes are padded to two digits: 65 gives "1:05". From a full day on, the days are split
    // off below, so 1505 gives "1d 1:05".
    if (m < 1440)
        return QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1d %2:%3").arg(m / 1440).arg((m % 1440) / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
}

int VacantCarLists::RankNumber(int subno)
{
    // Suburb 0 means none. The number is checked against the stated limit and the real table size,
    // since the index must fit the table even if the two differ.
    if (subno <= 0 || subno >= __global_rankmaxsubs || subno >= int(__global_ranksubs.size()))
        return kNoRank;
    return __global_ranksubs[size_t(subno)];
}

QString VacantCarLists::RankName(int rank)
{
    // -1 falls below the range, and a number past the end of __global_ranks above it; both get the
    // fallback name.
    if (rank >= 0 && rank < __global_ranks.size())
        return __global_ranks[rank].left(30);
    return QStringLiteral("Unknown Rank");
}
