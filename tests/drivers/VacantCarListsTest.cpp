// The vacant car lists: who is vacant, in which order, under which rank,
// and the advanced view of another day's free drivers.
#include "drivers/DriverFixtures.h"
#include "support/TestMain.h"

#include "drivers/VacantCarLists.h"
#include "jobs/DriverListHandlers.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace corvane::test;

// Keeps driver records and the lists under test on one fixed clock, which stands at 10:00 on 11
// March. A test edits a driver's record and then reports it with changed(); the edit alone does
// not reach the lists.
class VacantCarListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixClock();
        // The driver cache's own index of allocated jobs, as the main window registers it.
        jlHandler->AddJobListHandler(DriverListJobHandler, true);
        // The lists read the same fixed time as the tests pass in, so free times and "today"
        // agree.
        lists.clock = [] { return GetTimeNow(); };
    }
    void TearDown() override { SetLocalClockForTest(QDateTime()); }

    // A clear driver who cleared at the time, in the suburb.
    TdriverDetails *clear(int drno, const QDateTime &at, int subno = 0)
    {
        TdriverDetails *d = AddDriver(drno);
        d->drloggedon = dsClear;
        d->drClearTime = at;
        d->drClearSub = subno;
        d->drlocation = QStringLiteral("Suburb %1").arg(subno);
        return d;
    }
    // Writes a heading as "[rank]" and a car as "number status", so one comparison covers the
    // order of the cars and the rank they stand under.
    static QStringList Names(const std::vector<TVacantCar> &cars)
    {
        QStringList out;
        for (const TVacantCar &c : cars)
            out << (c.group ? QLatin1Char('[') + c.location + QLatin1Char(']') : c.despno + QLatin1Char(' ') + c.stat);
        return out;
    }
    void changed(TdriverDetails *d) { lists.DriverChanged(*d, GetTimeNow()); }
    // An allocated job of the driver, ready at the time.
    static void Allocated(int book, int drno, const QDateTime &ready)
    {
        PushJob(QStringLiteral("book=\"%1\" bday=\"%2\" driver=\"%3\" ready=\"%4\" timea=\"%5\"")
                    .arg(book)
                    .arg(JobDayFromDate(ready.date()))
                    .arg(drno)
                    .arg(Stamp(ready), Stamp(At(8, 0))));
    }

    VacantCarLists lists;
};

TEST_F(VacantCarListsTest, ManyDriversShownAtOnceListAsWhenShownOneByOne)
{
    __global_ranks = {QStringLiteral("Central Rank"), QStringLiteral("Airport Rank")};
    // Each suburb number leads to an index into __global_ranks, with -1 for no rank: suburb 5
    // belongs to Central Rank and suburb 7 to Airport Rank.
    __global_ranksubs.assign(RankSuburbs, -1);
    __global_rankmaxsubs = RankSuburbs;
    __global_ranksubs[5] = 0;
    __global_ranksubs[7] = 1;
    std::vector<const TdriverDetails *> drivers;
    // Twenty drivers share thirteen clear times, so there are ties: drivers 1 and 14 both cleared
    // at 9:07. Adding them together has to settle ties just as adding them one by one does.
    for (int n = 1; n <= 20; ++n)
        drivers.push_back(clear(n, At(9, (n * 7) % 13), n % 3 == 0 ? 5 : n % 3 == 1 ? 7 : 0));
    for (bool ranks : {false, true}) {
        SCOPED_TRACE(ranks ? "ranks" : "no ranks");
        PrefDriverRanks = ranks;
        // Some drivers shown already, the rest arrive together.
        QSet<int> shown = {2, 9, 14};
        VacantCarLists one, many;
        for (VacantCarLists *l : {&one, &many}) {
            l->clock = [] { return GetTimeNow(); };
            // The set is captured by reference, so the drivers inserted further down become
            // visible to both lists at once.
            l->driverVisible = [&shown](int drno) { return shown.contains(drno); };
            l->RefillCurrent(GetTimeNow());
        }
        // Driver 4 stays hidden but is still handed to both lists below, which have to leave him
        // out by themselves. Drivers 2, 9 and 14 are listed already and must not appear twice.
        for (int n = 1; n <= 20; ++n)
            if (n != 4)
                shown.insert(n);
        for (const TdriverDetails *d : drivers)
            one.MyVacantDriversAdd(*d);
        many.MyVacantDriversAdd(drivers);
        EXPECT_EQ(Names(many.myvacantcars), Names(one.myvacantcars));
        // Twenty drivers less the hidden one make 19 cars; with ranks on, the headings for
        // Central, Airport and Unknown Rank are added.
        EXPECT_EQ(many.myvacantcars.size(), 19u + (ranks ? 3u : 0u));
    }
}

TEST_F(VacantCarListsTest, VacantDriversLongestFreeFirst)
{
    TdriverDetails *late = clear(2, At(9, 5));
    TdriverDetails *early = clear(1, At(9, 0));
    // Free since 8:00, he would come first if his job did not keep him out.
    TdriverDetails *busy = clear(3, At(8, 0));
    busy->drJobs = 1;
    TdriverDetails *holding = clear(4, At(8, 30));
    holding->drloggedon = dsHolding;
    holding->drJobs = 2;
    TdriverDetails *stale = clear(5, At(7, 0));
    // Last updated at 18:00 the day before, which rules him out although his status is clear.
    stale->drUpdated = At(18, 0, -1);
    TdriverDetails *offDuty = clear(6, At(7, 0));
    offDuty->drloggedon = dsLoggedOff;
    TdriverDetails *noClearTime = clear(7, QDateTime());
    // Without a clear time the update time counts instead, which puts him at 9:02, between drivers
    // 1 and 2.
    noClearTime->drUpdated = At(9, 2);
    for (TdriverDetails *d : {late, early, busy, holding, stale, offDuty, noClearTime})
        changed(d);
    EXPECT_EQ(Names(lists.vacantCars), (QStringList{"4 HLD", "1 CLR", "7 CLR", "2 CLR"}))
        << "a holding driver shows whatever his work; yesterday's update and other states never";

    early->drJobs = 1;
    changed(early);
    EXPECT_EQ(Names(lists.vacantCars), (QStringList{"4 HLD", "7 CLR", "2 CLR"})) << "work takes him off";
    // From 9:05 to 8:45: he passes driver 7 at 9:02 but stays behind the holding driver at 8:30.
    late->drClearTime = At(8, 45);
    changed(late);
    EXPECT_EQ(Names(lists.vacantCars), (QStringList{"4 HLD", "2 CLR", "7 CLR"})) << "a refreshed car moves with its time";
}

TEST_F(VacantCarListsTest, RankHeadingsAndRankOrder)
{
    PrefDriverRanks = true;
    __global_ranks = {QStringLiteral("Central Rank"), QStringLiteral("Airport Rank")};
    __global_ranksubs.assign(RankSuburbs, -1);
    __global_rankmaxsubs = RankSuburbs;
    __global_ranksubs[5] = 0;
    __global_ranksubs[7] = 1;
    TdriverDetails *airport = clear(1, At(9, 0), 7);
    TdriverDetails *central = clear(2, At(9, 5), 5);
    TdriverDetails *unranked = clear(3, At(9, 10), 9);
    TdriverDetails *nowhere = clear(4, At(8, 0), 0);
    TdriverDetails *central2 = clear(5, At(8, 30), 5);
    for (TdriverDetails *d : {airport, central, unranked, nowhere, central2})
        changed(d);
    // Rank goes before time: driver 4 has been free longest, since 8:00, yet stands last. A suburb
    // without a rank comes first and no suburb at all comes last, both under the same heading
    // text. Within Central Rank, 8:30 comes before 9:05.
    EXPECT_EQ(Names(lists.vacantCars), (QStringList{"[Unknown Rank]", "3 CLR", "[Central Rank]", "5 CLR", "2 CLR",
                                                  "[Airport Rank]", "1 CLR", "[Unknown Rank]", "4 CLR"}));
    nowhere->drJobs = 1;
    changed(nowhere);
    // Entries 0 to 5 are three headings and three cars, so position 6 is the airport's car, and
    // nothing may follow it now.
    EXPECT_EQ(Names(lists.vacantCars).mid(6), (QStringList{"1 CLR"})) << "the last rank's only car leaves with its heading";
}

TEST_F(VacantCarListsTest, RankedListsKeptByEachChangeMatchAFullRanking)
{
    PrefDriverRanks = true;
    __global_ranks = {QStringLiteral("Central Rank"), QStringLiteral("Airport Rank")};
    __global_ranksubs.assign(RankSuburbs, -1);
    __global_rankmaxsubs = RankSuburbs;
    __global_ranksubs[5] = 0;
    __global_ranksubs[7] = 1;
    // Only odd-numbered drivers belong to the second list, so the full list and the filtered one
    // have to be kept in order separately.
    lists.driverVisible = [](int drno) { return drno % 2 == 1; };
    std::vector<TdriverDetails *> drivers;
    for (int drno = 1; drno <= 6; ++drno)
        drivers.push_back(clear(drno, At(9, 10 * drno % 60), drno % 2 == 0 ? 5 : 7));
    // The steps build on each other, and the indexes are one below the driver numbers: drivers[0]
    // is driver 1.
    const struct {
        const char *step;
        std::function<void()> change;
    } steps[] = {
        {"every driver clears", [&] { for (TdriverDetails *d : drivers) changed(d); }},
        {"the airport's first car gets work", [&] { drivers[0]->drJobs = 1; changed(drivers[0]); }},
        {"a central car moves to the airport", [&] { drivers[1]->drClearSub = 7; changed(drivers[1]); }},
        {"an airport car clears earlier than all", [&] { drivers[2]->drClearTime = At(8, 0); changed(drivers[2]); }},
        {"cars leave until a rank is empty",
         [&] {
             // Drivers 4 and 6 are the last cars at Central Rank, as driver 2 has moved to the
             // airport, so the heading has to go with them.
             for (int i : {3, 5}) {
                 drivers[size_t(i)]->drJobs = 1;
                 changed(drivers[size_t(i)]);
             }
         }},
        {"one comes back unranked", [&] { drivers[3]->drJobs = 0; drivers[3]->drClearSub = 9; changed(drivers[3]); }},
    };
    for (const auto &s : steps) {
        s.change();
        // A new object filled from the driver records in one go is the yardstick; the lists kept
        // change by change must look the same after each step.
        VacantCarLists full;
        full.driverVisible = lists.driverVisible;
        full.clock = lists.clock;
        full.RefillCurrent(GetTimeNow());
        EXPECT_EQ(Names(lists.vacantCars), Names(full.vacantCars)) << s.step;
        EXPECT_EQ(Names(lists.myvacantcars), Names(full.myvacantcars)) << s.step;
    }
}

TEST_F(VacantCarListsTest, FreeTimeTexts)
{
    // Zero and less read "now", under an hour minutes are counted, then hours and minutes, then
    // days. 4385 minutes are 3 days (4320) and 65 minutes, so "3d 1:05".
    const std::pair<qint64, const char *> cases[] = {{-5, "now"},    {0, "now"},      {1, "1 Min"},     {2, "2 Mins"},
                                                     {59, "59 Mins"}, {75, "1:15"},   {1439, "23:59"},  {1440, "1d 0:00"},
                                                     {1500, "1d 1:00"}, {4385, "3d 1:05"}};
    for (const auto &[minutes, text] : cases)
        EXPECT_EQ(VacantCarLists::FreeForText(minutes), QString::fromLatin1(text)) << minutes;
    // A null date stands for today and adds no date to the heading. The flag puts the month before
    // the day.
    EXPECT_EQ(VacantCarLists::Heading(QDateTime(), false), "Vacant Cars");
    EXPECT_EQ(VacantCarLists::Heading(At(0, 0, 2), false), "Vacant Cars for - 13/3");
    EXPECT_EQ(VacantCarLists::Heading(At(0, 0, 2), true), "Vacant Cars for - 3/13");
}

TEST_F(VacantCarListsTest, TodaysAdvancedViewCountsWorkWithinHalfAnHour)
{
    PrefDriversByChannel = false;
    TdriverDetails *soon = clear(1, At(9, 0), 5);
    TdriverDetails *later = clear(2, At(9, 0), 5);
    TdriverDetails *free = clear(3, At(9, 0), 5);
    TdriverDetails *hidden = clear(4, At(9, 0), 5);
    // He is clear and without work, so only this flag keeps him out of the scan.
    hidden->visible = false;
    Allocated(501, 1, At(10, 30));
    Allocated(502, 2, At(10, 45));
    lists.VacantCarLoadDate(At(0, 0), GetTimeNow());
    EXPECT_EQ(Names(lists.shown()), (QStringList{"2 CLR", "3 CLR"}))
        << "a job booked 45 minutes ahead leaves him vacant, 30 minutes ahead does not";
    EXPECT_EQ(lists.shown().front().location, "Suburb 5") << "today keeps where he cleared";

    // A driver change does not take out a car the scan found vacant.
    changed(later);
    // Nor does a change bring in driver 1, whose 10:30 job the scan counted as work.
    changed(soon);
    changed(free);
    EXPECT_EQ(Names(lists.shown()), (QStringList{"2 CLR", "3 CLR"}));
}

TEST_F(VacantCarListsTest, AnotherDaysViewCountsThatDaysWorkOnly)
{
    for (int n : {1, 2, 3, 4})
        clear(n, At(9, 0), 5);
    // Three days old, which would keep him out of today's list but not out of the view of a later
    // day.
    GetDriverDetails(3)->drUpdated = At(9, 0, -3);
    Allocated(601, 1, At(9, 0, 2));
    // The day before the one being viewed, so driver 2 still counts as free there.
    Allocated(602, 2, At(9, 0, 1));
    const QString heading = lists.VacantCarLoadDate(At(0, 0, 2), GetTimeNow());
    EXPECT_EQ(heading, "Vacant Cars for - 13/3");
    EXPECT_EQ(Names(lists.shown()), (QStringList{"2 CLR", "3 CLR", "4 CLR"}))
        << "an old update does not matter on another day";
    // Where a driver cleared today says nothing about another day, so the place is left blank.
    EXPECT_TRUE(lists.shown().front().location.isEmpty());
    EXPECT_EQ(lists.shown().front().subno, 0);

    // Back to today: the current lists, not fed meanwhile, are filled afresh.
    lists.VacantCarLoadDate(QDateTime(), GetTimeNow());
    // Drivers 1 and 2 hold allocated jobs, which count in the current list even for later days,
    // and driver 3's update is too old.
    EXPECT_EQ(Names(lists.shown()), (QStringList{"4 CLR"}));
}

TEST_F(VacantCarListsTest, OnlyTheDriversTheListShows)
{
    QList<int> shown = {1, 3};
    // The lists see the new contents of shown only when they next ask, so each change below is
    // followed by a call that makes them look again.
    lists.driverVisible = [&](int drno) { return shown.contains(drno); };
    for (int n : {1, 2, 3})
        changed(clear(n, At(9, n)));
    EXPECT_EQ(Names(lists.myvacantcars), (QStringList{"1 CLR", "3 CLR"}));
    lists.onlyMine = true;
    // Compares addresses: shown() hands out the chosen list itself, not a copy.
    EXPECT_EQ(&lists.shown(), &lists.myvacantcars);

    shown = {1};
    lists.CheckMyVacantDrivers(3);
    EXPECT_EQ(Names(lists.shown()), (QStringList{"1 CLR"})) << "a driver leaving the list leaves the shown cars";
    shown = {1, 2};
    lists.MyVacantDriversAdd(*GetDriverDetails(2));
    EXPECT_EQ(Names(lists.shown()), (QStringList{"1 CLR", "2 CLR"}));
    shown = {2, 3};
    // One driver leaves and another joins in the same step, which takes a look at the whole list
    // instead of a check of one driver.
    lists.RefigureClear();
    EXPECT_EQ(Names(lists.shown()), (QStringList{"2 CLR", "3 CLR"}));
}

}
