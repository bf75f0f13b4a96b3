// The builder's rules as tables: which jobs it takes and shows, their sort,
// a manifest's order, totals and delivery windows, and its texts.
#include "manifests/ManifestRules.h"

#include "jobs/TdriverDetails.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "support/QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace ManifestRules;

// Every field left unset keeps its TListJob default, and the rules read those defaults as "not
// set". The shared default day means that the day can affect an order only where a test passes
// another bday.
TListJob Job(int book, int bday = 1210107)
{
    TListJob j;
    j.book = book;
    j.bday = bday;
    return j;
}

class ManifestRulesTest : public ::testing::Test {
protected:
    // The tests write global preferences and layout options directly. This runs after a failed
    // test too, so one test's settings do not decide the next one's result.
    void TearDown() override
    {
        ResetPreferences();
        ResetLayoutOptions();
    }
};

TEST_F(ManifestRulesTest, TheBuilderTakesUnallocatedJobsOfManifestedAreasAndJobsOnManifests)
{
    // Only area 5 is switched on. The rows for areas 6 and 0 rely on those entries being off by
    // default, which is why the preferences have to be reset between tests.
    PrefManifestServAreas[5] = true;
    const QDateTime allocated(QDate(2021, 1, 7), QTime(9, 0));
    // Allocation is tested ahead of the manifest: the job with manid 7 in area 5 is refused once
    // it has an allocation time, while an unallocated one with manid 7 is taken even from area 6.
    // A drop-box job gets past its allocation only while the preference shows such jobs.
    const struct {
        const char *name;
        int servarea;
        int manid;
        bool isAllocated;
        const char *box;
        bool dropBoxShown;
        bool taken;
    } cases[] = {
        {"manifested area", 5, 0, false, "", false, true},
        {"other area", 6, 0, false, "", false, false},
        {"area 0", 0, 0, false, "", false, false},
        {"on a manifest, any area", 6, 7, false, "", false, true},
        {"allocated", 5, 7, true, "", false, false},
        {"allocated drop-box job, shown", 5, 0, true, "B", true, true},
        {"allocated drop-box job, not shown", 5, 0, true, "B", false, false},
    };
    for (const auto &c : cases) {
        // A fresh job for each row leaves time_a invalid unless the row sets it, and an invalid
        // time_a is what makes a job unallocated.
        TListJob j = Job(1);
        j.sa = c.servarea;
        j.manid = c.manid;
        if (c.isAllocated)
            j.time_a = allocated;
        j.boxstat = QString::fromLatin1(c.box);
        // Set on every row, since the preference is global and would otherwise carry over from the
        // row before.
        prefManShowDropBoxJobs = c.dropBoxShown;
        EXPECT_EQ(ShouldDisplayThisJob(&j), c.taken) << c.name;
    }
    EXPECT_FALSE(ShouldDisplayThisJob(nullptr));
}

TEST_F(ManifestRulesTest, TheDayRuleFollowsThePickerAndTheOldJobsSwitch)
{
    const QDate today(2021, 1, 7), yesterday(2021, 1, 6), tomorrow(2021, 1, 8);
    // With old jobs off, a picker on today or earlier shows jobs up to today, and onlyToday then
    // drops the earlier days. A picker on a later day shows that day alone. With old jobs on, the
    // job's day must equal the picker's. Today is passed in, so the results do not depend on the
    // clock.
    const struct {
        const char *name;
        QDate job, picker;
        bool oldJobs, onlyToday, visible;
    } cases[] = {
        {"yesterday's job on today's picker", yesterday, today, false, false, true},
        {"yesterday's job, today only", yesterday, today, false, true, false},
        {"tomorrow's job on today's picker", tomorrow, today, false, false, false},
        {"tomorrow's job on tomorrow's picker", tomorrow, tomorrow, false, false, true},
        {"today's job on tomorrow's picker", today, tomorrow, false, false, false},
        {"old jobs shown: the picker's day only", yesterday, today, true, false, false},
        {"old jobs shown: yesterday's picker", yesterday, yesterday, true, false, true},
        {"picker in the past: up to today", today, yesterday, false, false, true},
        {"no ready time", QDate(), today, false, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DayVisible(c.job, c.picker, today, c.oldJobs, c.onlyToday), c.visible) << c.name;
    // The choice is offered only where it would change something: the picker is on today and the
    // old-jobs switch is off.
    EXPECT_TRUE(OnlyTodayOffered(today, today, false));
    EXPECT_FALSE(OnlyTodayOffered(tomorrow, today, false));
    EXPECT_FALSE(OnlyTodayOffered(today, today, true));
}

TEST_F(ManifestRulesTest, TheAvailableSortIsAscendingWithTheDefaultOrderOnTies)
{
    // The values are set so that the orders differ: b and c share area 1 and, apart from case, a
    // customer, so their place comes from the ready time, 9:00 (job 2) before 10:00 (job 1).
    TListJob a = Job(3), b = Job(1), c = Job(2);
    a.sa = 2;
    b.sa = 1;
    c.sa = 1;
    a.time = QDateTime(QDate(2021, 1, 7), QTime(8, 0));
    b.time = QDateTime(QDate(2021, 1, 7), QTime(10, 0));
    c.time = QDateTime(QDate(2021, 1, 7), QTime(9, 0));
    a.client = QStringLiteral("beta");
    b.client = QStringLiteral("Alpha");
    c.client = QStringLiteral("ALPHA");
    a.bflags = QStringLiteral("d");
    c.bflags = QStringLiteral("c");
    const auto sorted = [&](int order) {
        std::vector<TListJob> v{a, b, c};
        // std::sort does not keep equal elements in place, so AvailableLess has to settle ties
        // itself and stay a strict ordering. Without the fallback to area and time, the customer
        // order of jobs 1 and 2 would be left open.
        std::sort(v.begin(), v.end(), [&](const TListJob &x, const TListJob &y) { return AvailableLess(x, y, order); });
        QList<int> books;
        for (const TListJob &j : v)
            books << j.book;
        return books;
    };
    EXPECT_EQ(sorted(-1), (QList<int>{2, 1, 3}));  // area, then ready time
    EXPECT_EQ(sorted(1), (QList<int>{1, 2, 3}));   // job number
    EXPECT_EQ(sorted(2), (QList<int>{2, 1, 3}));   // customer without case, ties by area and time
    // The marks are ranked and not compared as letters: c comes after d.
    EXPECT_EQ(sorted(0), (QList<int>{1, 3, 2}));   // no mark, then d only, then c
    EXPECT_EQ(sorted(15), (QList<int>{3, 2, 1}));  // ready time
    // Sorting twice by one column gives the same order.
    EXPECT_EQ(sorted(1), sorted(1));
}

TEST_F(ManifestRulesTest, TotalsLeaveOutSlipsButCountEveryStop)
{
    TListJob a = Job(1), b = Job(2);
    // A figure this large is taken for a slip and left out of its own total only. Job a still adds
    // its weight of 10 and job b its 3 pieces, and both count as stops.
    a.pcs = 12000000;
    a.wgt = 10;
    a.qty = 2;
    a.dwgt = 1500;
    a.vol = 0.25;
    b.pcs = 3;
    b.wgt = 10000000;
    b.dwgt = 700;
    const AvailableTotals t = SumAvailable({a, b});
    EXPECT_EQ(t.pieces, 3);
    EXPECT_EQ(t.weight, 10);
    EXPECT_EQ(t.stops, 2);
    EXPECT_EQ(t.chargeQty, 2);
    // Dead weight is summed as it stands, 1500 + 700, unlike the manifest's totals, which turn
    // each job's figure into whole kilograms.
    EXPECT_EQ(t.deadWeight, 2200);
    EXPECT_DOUBLE_EQ(t.volume, 0.25);
}

TEST_F(ManifestRulesTest, SortByTimeOrdersByWindowThenDayThenNumber)
{
    // A window of 0 sorts first, so job 10 leads, then 12 at 700. Three jobs share 800: 11 has the
    // earlier day, and 8 and 9 share the later one and fall back to their numbers.
    TListJob a = Job(10), b = Job(11), c = Job(12), d = Job(9, 1210108), e = Job(8, 1210108);
    a.mandws = 0;
    b.mandws = 800;
    c.mandws = 700;
    d.mandws = 800;
    e.mandws = 800;
    QList<int> books;
    for (const TListJob &j : SortedByTime({a, b, c, d, e}))
        books << j.book;
    EXPECT_EQ(books, (QList<int>{10, 12, 11, 8, 9}));
}

TEST_F(ManifestRulesTest, TheSequenceOrderKeepsEqualPlacesAsTheyCame)
{
    // Jobs 2 and 3 share place 1 and must stay in that order, so the sort has to be a stable one.
    // Place 0 comes before them.
    std::vector<TListJob> jobs{Job(1), Job(2), Job(3), Job(4)};
    jobs[0].manseq = 3;
    jobs[1].manseq = 1;
    jobs[2].manseq = 1;
    jobs[3].manseq = 0;
    SortBySequence(jobs);
    EXPECT_EQ(jobs[0].book, 4);
    EXPECT_EQ(jobs[1].book, 2);
    EXPECT_EQ(jobs[2].book, 3);
    EXPECT_EQ(jobs[3].book, 1);
}

TEST_F(ManifestRulesTest, LegsRunFromTheStartThroughEveryStopToTheFinish)
{
    PrefManifestEstimatedTimePerKm = 2;
    PrefManifestEstimatedStopTime = 5;
    QList<QString> asked;
    // The sum of the two suburbs gives each leg its own length, and the list of questions pins
    // down which suburb is passed first: the job's own stop, then the start, the previous stop or
    // the finish.
    const DistanceFn distance = [&](int, int from, int to) {
        asked << QStringLiteral("%1-%2").arg(from).arg(to);
        return from + to;
    };
    TListJob a = Job(1), b = Job(2);
    a.tos = 10;
    b.frs = 20;
    b.tos = 99;
    b.bflags = QStringLiteral("y"); // pickup only: its stop is its pickup
    a.dwgt = 1500;
    b.dwgt = 999;
    std::vector<TListJob> jobs{a, b};
    const ManifestTotals t = CalcManifestTotals(jobs, 5, 30, distance);
    EXPECT_EQ(asked, (QList<QString>{"10-5", "20-10", "20-30"}));
    EXPECT_EQ(t.kilometres, 15 + 30 + 50);
    // Two minutes a kilometre and five a stop: 95 * 2 + 2 * 5 = 200. The finish adds its 50 km to
    // the totals but has no stop time.
    EXPECT_EQ(t.minutes, 95 * 2 + 5 * 2);
    // 1500 gives 1 and 999 gives 0. Adding first, 2499, would give 2.
    EXPECT_EQ(t.deadWeight, 1); // each job's kilograms, whole
    EXPECT_EQ(jobs[0].mandist, 15);
    // A job's time is its own leg and stop, 15 * 2 + 5, not a running total.
    EXPECT_EQ(jobs[0].mantime, 35);
    EXPECT_EQ(jobs[1].mandist, 30);

    // One job and no start suburb: no kilometres, even with a finish, and
    // the job keeps its earlier figures.
    std::vector<TListJob> one{a};
    one[0].mandist = 7;
    one[0].mantime = 19;
    const ManifestTotals u = CalcManifestTotals(one, 0, 30, distance);
    EXPECT_EQ(u.kilometres, 0);
    EXPECT_EQ(u.minutes, 0);
    EXPECT_EQ(one[0].mandist, 7);
    EXPECT_EQ(one[0].mantime, 19);
}

// The finish is the start plus the default window, not wrapped at midnight:
// the server keeps it so, and every reader shows it as its time of day.
TEST_F(ManifestRulesTest, ATypedWindowStartGetsTheDefaultWindowNotWrappedAtMidnight)
{
    // Times are hours * 100 + minutes, so the window is added in minutes: 2300 is 1380, plus 90 is
    // 1470, which is 24:30, kept as 2430 and shown as 0:30. The current finish matters only when
    // the default window is 0.
    const struct {
        int start, window, current, finish;
        const char *shown; // WindowText of the finish
    } cases[] = {
        {930, 120, 0, 1130, "11:30"},
        {945, 30, 0, 1015, "10:15"},
        {1200, 0, 1345, 1345, "13:45"}, // no default window: the finish stays
        {1200, 0, 2500, 2500, "1:00"},  // also one kept past midnight
        {2300, 120, 0, 2500, "1:00"},
        {2300, 90, 0, 2430, "0:30"},
        {2330, 90, 0, 2500, "1:00"},
        {2250, 90, 0, 2420, "0:20"},
        {2359, 1, 0, 2400, "0:00"},
        {2359, 1440, 0, 4759, "23:59"}, // the longest default window, a day
    };
    for (const auto &c : cases) {
        const int finish = DeliveryWindowFinish(c.start, c.window, c.current);
        EXPECT_EQ(finish, c.finish) << c.start << " " << c.window;
        EXPECT_EQ(WindowText(finish), QString::fromLatin1(c.shown)) << finish;
    }
}

TEST_F(ManifestRulesTest, WindowsOutOfOrderOnlyBetweenTwoSetWindows)
{
    // The second job is the one that follows, null after the last stop. A window of 0 is unset and
    // so is never out of order.
    TListJob a = Job(1), b = Job(2);
    a.mandws = 1000;
    b.mandws = 900;
    EXPECT_TRUE(WindowsOutOfOrder(a, &b));
    EXPECT_FALSE(WindowsOutOfOrder(b, &a));
    b.mandws = 0;
    EXPECT_FALSE(WindowsOutOfOrder(a, &b));
    EXPECT_FALSE(WindowsOutOfOrder(a, nullptr));
}

TEST_F(ManifestRulesTest, GridTimesShowTheDateUnlessTheTimeIsToday)
{
    const QDate today(2021, 2, 5);
    TListJob j = Job(1);
    // Pickup and delivery marks show as their own short texts around the time, and a blank mark
    // adds nothing. Without a ready time the whole text is empty, marks or not.
    const struct {
        QDateTime ready;
        const char *pickup, *delivery;
        bool usa;
        const char *text;
    } cases[] = {
        {QDateTime(today, QTime(9, 30)), "", "", false, "09:30"},
        // The 5th of last month is not today, for all its day of the month.
        {QDateTime(QDate(2021, 1, 5), QTime(9, 30)), "", "", false, "5/01 09:30"},
        {QDateTime(QDate(2021, 1, 5), QTime(9, 30)), "", "", true, "1/5 09:30"},
        {QDateTime(today, QTime(9, 30)), "A", "", false, "AF 09:30"},
        {QDateTime(today, QTime(9, 30)), "B", "D", false, "B4 09:30 DE"},
        {QDateTime(today, QTime(9, 30)), "T", " ", false, "AT 09:30"},
        {QDateTime(), "A", "D", false, ""},
    };
    for (const auto &c : cases) {
        __global_usa = c.usa;
        j.time = c.ready;
        j.pickupbat = QString::fromLatin1(c.pickup);
        j.deliverbat = QString::fromLatin1(c.delivery);
        EXPECT_EQ(ReadyTimeText(j, today), QString::fromLatin1(c.text)) << c.text;
    }
}

TEST_F(ManifestRulesTest, TextsOfTheBoxStopsAndWarnings)
{
    // Until the manifest has a date its text is just manid. With one it becomes number,
    // description and date, and the driver is added only when set.
    tman m;
    m.manid = 77;
    m.manno = 5003;
    m.manDescription = QStringLiteral("North");
    EXPECT_EQ(GetManifestDescription(m), QStringLiteral("77"));
    m.manDate = 991231;
    EXPECT_EQ(GetManifestDescription(m), QStringLiteral("5003 North 31/12/1999"));
    m.manDriverNumber = 12;
    EXPECT_EQ(GetManifestDescription(m), QStringLiteral("5003 North 31/12/1999 (#12)"));

    TListJob stop;
    stop.stopName = QStringLiteral("Depot");
    stop.mandws = 930;
    stop.mandwf = 1015;
    EXPECT_EQ(StopCaption(stop), QStringLiteral("Depot - 09:30 (45mins)"));
    EXPECT_EQ(DeleteStopQuestion(stop), QStringLiteral("Are you sure you want to delete stop: '09:30 (45mins)  Depot'?"));
    // A finish before the start is the next day's: the window crosses midnight.
    stop.mandws = 2330;
    stop.mandwf = 30;
    EXPECT_EQ(StopCaption(stop), QStringLiteral("Depot - 23:30 (60mins)"));
    EXPECT_EQ(DeleteStopQuestion(stop), QStringLiteral("Are you sure you want to delete stop: '23:30 (60mins)  Depot'?"));

    // The code is matched whole and without case, so "nrtg" counts and "RTG" does not. An empty
    // text means that there is nothing to ask.
    std::vector<TListJob> jobs{Job(11), Job(12), Job(13)};
    EXPECT_EQ(TolvanWarning(jobs), QString());
    jobs[0].tolvanCode = QStringLiteral("nrtg");
    jobs[2].tolvanCode = QStringLiteral("NRTG");
    jobs[1].tolvanCode = QStringLiteral("RTG");
    EXPECT_EQ(TolvanWarning(jobs), QStringLiteral("Warning! Jobs 11, 13 are not marked as ready to go by tolvan\n"
                                                  "Are you sure you want to allocate this manifest?\n"
                                                  "If you do this may break the Tolvan system!"));
    EXPECT_EQ(WindowText(830), QStringLiteral("8:30"));
    // 0 means no window and gives no text, whereas a finish of 2400 is midnight and shows as 0:00.
    EXPECT_EQ(WindowText(0), QString());
    EXPECT_EQ(HoursMinutes(95), QStringLiteral("1:35"));
}

TEST_F(ManifestRulesTest, ANewStopsWindowWrapsPastMidnight)
{
    // Unlike DeliveryWindowFinish, this wraps: 9:30 plus 1439 minutes is 2009, less 1440 is 569,
    // so 929. The two finishes differ at the edges: without a duration recordFinish is 0 while
    // fwindow repeats the start, and from midnight fwindow stays 0 while recordFinish has the real
    // finish.
    const struct {
        QTime start;
        const char *duration;
        int swindow, fwindow, recordFinish;
    } cases[] = {
        {QTime(23, 30), "60", 2330, 30, 30},
        {QTime(9, 30), "45", 930, 1015, 1015},
        {QTime(9, 30), "", 930, 930, 0},    // no duration: the finish is the start
        {QTime(0, 0), "30", 0, 0, 30},      // midnight counts as no start
        {QTime(0, 0), "1439", 0, 0, 2359},
        {QTime(9, 30), "1439", 930, 929, 929},
        {QTime(), "", 0, 0, 0},
    };
    for (const auto &c : cases) {
        const StopWindow w = NewStopWindow(c.start, QString::fromLatin1(c.duration));
        EXPECT_EQ(w.swindow, c.swindow) << c.start.toString().toStdString();
        EXPECT_EQ(w.fwindow, c.fwindow) << c.start.toString().toStdString();
        EXPECT_EQ(w.recordFinish, c.recordFinish) << c.start.toString().toStdString();
    }
}

TEST_F(ManifestRulesTest, ADriverWhoFinishedBeforeTodayCannotTakeAManifest)
{
    const QDate today(2021, 1, 7);
    // A driver without a finish date passes, and the finish date itself is still a working day;
    // only a date before today refuses him. A null driver is Unknown, not Finished.
    TdriverDetails d;
    d.drname = QStringLiteral("Sam Ng");
    EXPECT_EQ(CheckAllocationDriver(nullptr, today), DriverCheck::Unknown);
    EXPECT_EQ(CheckAllocationDriver(&d, today), DriverCheck::Ok);
    d.drfinish = today;
    EXPECT_EQ(CheckAllocationDriver(&d, today), DriverCheck::Ok);
    d.drfinish = today.addDays(-1);
    EXPECT_EQ(CheckAllocationDriver(&d, today), DriverCheck::Finished);
    EXPECT_EQ(AllocationDriverLabel(d), QStringLiteral("Sam Ng"));
    d.drDaysWorked = 7;
    EXPECT_EQ(AllocationDriverLabel(d), QStringLiteral("Sam Ng(worked 7 days)"));
}

}
