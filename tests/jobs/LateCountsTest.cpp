/*
 * Checks when a job counts as late, first on single jobs and then on the counters of their
 * drivers. LateTimesOf turns a job into its limits, MarksAt reads the marks at a moment, and
 * NextTurn gives the moment they next change. The later tests push jobs through the list handler
 * and compare each driver's counts after RefigureLateCounts or after the timer has run. The set
 * clock runs on, so a wait can carry a job over a limit.
 */
#include "ListCacheFixture.h"

#include "jobs/LateCounts.h"
#include "jobs/LateRules.h"
#include "jobs/TListJob.h"
#include "link/Clock.h"

namespace {

using laterules::Never;

constexpr qint64 Minute = 60 * 1000;

class LateRulesTest : public ListCacheTest {};

// An allocated job ready at 10:00 with an allowance of an hour.
TListJob ReadyAtTen(const QString &basis, const QString &rate = QString())
{
    TListJob j;
    j.drno = 12;
    j.time = QDateTime(QDate(2026, 3, 11), QTime(10, 0));
    j.time_a = j.time;
    j.timesup = 60;
    // Picks the pickup rule: T and B are late just after the ready time, A is not, and an empty
    // basis falls back on the service rule for the rate.
    j.pickupbat = basis;
    j.rate = rate;
    return j;
}

// Limits are tried at their last millisecond and one past it. Lateish holds up to 10:11:00.000 and
// is gone a millisecond later; late delivery starts a millisecond after 11:00. The delayed pickup
// differs: 10:00 plus 30 less 5 minutes is 10:25, and the mark is on at 10:25 itself.
TEST_F(LateRulesTest, MarksAtEachMoment)
{
    // Serves the rows with rate OVN, whose pickup is late after 10:00 plus 30 minutes.
    ServiceRules({{"OVN", 30}});
    TListJob pickedUp = ReadyAtTen(QStringLiteral("T"));
    pickedUp.time_p = pickedUp.time;
    TListJob finished = ReadyAtTen(QStringLiteral("T"));
    finished.mobstat = QLatin1Char('F');
    TListJob delayed = ReadyAtTen(QStringLiteral("T"));
    delayed.delay = 30;
    const struct {
        const char *name;
        TListJob job;
        qint64 after; // milliseconds after 10:00
        bool lateish, lateDrop, latePickup;
    } cases[] = {
        {"at the ready time", ReadyAtTen("T"), 0, true, false, false},
        {"timed pickup just after ready", ReadyAtTen("T"), 1, true, false, true},
        {"10:11, 49 whole minutes left", ReadyAtTen("T"), 11 * Minute, true, false, true},
        {"just after 10:11", ReadyAtTen("T"), 11 * Minute + 1, false, false, true},
        {"11:00, due", ReadyAtTen("T"), 60 * Minute, false, false, true},
        {"just after due", ReadyAtTen("T"), 60 * Minute + 1, false, true, true},
        {"service allowance not yet gone", ReadyAtTen("", "OVN"), 30 * Minute, false, false, false},
        {"service allowance gone", ReadyAtTen("", "OVN"), 30 * Minute + 1, false, false, true},
        {"pickup kind A is never late", ReadyAtTen("A"), 600 * Minute, false, true, false},
        {"picked up", pickedUp, 600 * Minute, false, true, false},
        {"mobile finished: no delivery check", finished, 600 * Minute, false, false, true},
        {"delayed: due later", delayed, 60 * Minute + 1, false, false, true},
        {"delayed: pickup waits for five minutes before the delay", delayed, 25 * Minute - 1, true, false, false},
        {"delayed: pickup late from five minutes before the delay", delayed, 25 * Minute, true, false, true},
    };
    for (const auto &c : cases) {
        const laterules::LateTimes t = laterules::LateTimesOf(c.job);
        const laterules::LateMarks m = laterules::MarksAt(t, c.job.time.toMSecsSinceEpoch() + c.after);
        EXPECT_EQ(m.lateish, c.lateish) << c.name;
        EXPECT_EQ(m.lateDrop, c.lateDrop) << c.name;
        EXPECT_EQ(m.latePickup, c.latePickup) << c.name;
    }
}

// A row's text colour reads late for pickup from the allowance alone; the
// driver's counts wait for a delay and count a job without a ready time.
TEST_F(LateRulesTest, TheRowColourReadsPickupWithoutTheDelay)
{
    ServiceRules({{"OVN", 30}});
    TListJob pickedUp = ReadyAtTen(QStringLiteral("T"));
    pickedUp.time_p = pickedUp.time;
    TListJob delayed = ReadyAtTen(QStringLiteral("T"));
    delayed.delay = 30;
    TListJob noReady = ReadyAtTen(QStringLiteral("T"));
    noReady.time = QDateTime();
    // Taken from a job of its own because noReady has no time the offsets could be added to.
    const qint64 ten = ReadyAtTen(QStringLiteral("T")).time.toMSecsSinceEpoch();
    const struct {
        const char *name;
        TListJob job;
        qint64 after; // milliseconds after 10:00
        bool colour, count;
    } cases[] = {
        {"timed pickup at the ready time", ReadyAtTen("T"), 0, false, false},
        {"timed pickup just after ready", ReadyAtTen("T"), 1, true, true},
        {"pickup before ready, just after", ReadyAtTen("B"), 1, true, true},
        {"service allowance not yet gone", ReadyAtTen("", "OVN"), 30 * Minute, false, false},
        {"service allowance gone", ReadyAtTen("", "OVN"), 30 * Minute + 1, true, true},
        {"pickup kind A", ReadyAtTen("A"), 600 * Minute, false, false},
        {"picked up", pickedUp, 600 * Minute, false, false},
        {"delayed: the colour does not wait", delayed, 1, true, false},
        {"delayed: the count waits till five minutes before", delayed, 25 * Minute, true, true},
        {"no ready time", noReady, 0, false, true},
    };
    for (const auto &c : cases) {
        const qint64 now = ten + c.after;
        // The colour takes the job itself; the count goes through LateTimesOf, where the delay
        // comes in. For the delayed job they part just after 10:00 and agree again at 10:25.
        EXPECT_EQ(laterules::IsLatePickup(c.job, now), c.colour) << c.name;
        EXPECT_EQ(laterules::MarksAt(laterules::LateTimesOf(c.job), now).latePickup, c.count) << c.name;
    }
}

// The job has three turns, each a millisecond past its limit: pickup late after 10:00, lateish
// over after 10:11, delivery late after 11:00. Asked at 9:50 or at 10:00 the answer is the same,
// since lateish is already on before the ready time.
TEST_F(LateRulesTest, NextTurnIsTheFirstMomentTheMarksDiffer)
{
    const TListJob j = ReadyAtTen(QStringLiteral("T"));
    const qint64 ten = j.time.toMSecsSinceEpoch();
    const laterules::LateTimes t = laterules::LateTimesOf(j);
    const struct {
        qint64 now, turn;
    } cases[] = {
        {ten - 10 * Minute, ten + 1},
        {ten, ten + 1},
        {ten + 5 * Minute, ten + 11 * Minute + 1},
        {ten + 30 * Minute, ten + 60 * Minute + 1},
        {ten + 60 * Minute + 1, Never},
    };
    for (const auto &c : cases) {
        const qint64 turn = laterules::NextTurn(t, c.now);
        EXPECT_EQ(turn, c.turn) << (c.now - ten);
        if (turn != Never) {
            // These two checks pin the turn to the millisecond: the marks of now still stand just
            // before it and have changed at it.
            EXPECT_EQ(laterules::MarksAt(t, turn - 1), laterules::MarksAt(t, c.now)) << (c.now - ten);
            EXPECT_NE(laterules::MarksAt(t, turn), laterules::MarksAt(t, c.now)) << (c.now - ten);
        }
    }
}

// Pushed jobs reach the drivers' counters through DriverListJobHandler, registered here. The hook
// holds this fixture by pointer, so the base TearDown has to reset the hooks before the fixture is
// gone.
class LateCountsTest : public ListCacheTest {
protected:
    void SetUp() override
    {
        ListCacheTest::SetUp();
        listCacheHooks().RefreshDriverStatus = [this] { ++statusRefreshes; };
        jlHandler->AddJobListHandler(DriverListJobHandler, true);
    }
    void TearDown() override
    {
        SetLocalClockForTest(QDateTime());
        ListCacheTest::TearDown();
    }
    // Book and bday name the job, so a second push of the same book changes the job already held,
    // even to another driver. The ready time also goes in as timea, which makes the job allocated.
    // The default basis A keeps pickup out of the counts.
    static void PushJob(int book, int drno, const QDateTime &ready, const QString &basis = QStringLiteral("A"),
                        const QString &more = QString())
    {
        Push(lcInsert, QStringLiteral("book=\"%1\" bday=\"1260311\" driver=\"%2\" ready=\"%3\" timea=\"%3\" "
                                      "timesup=\"60\" pickupbat=\"%4\" %5")
                           .arg(book)
                           .arg(drno)
                           .arg(At(ready), basis, more));
    }
    // In this order: late for pickup, late for delivery, lateish.
    static std::vector<int> Counts(const TdriverDetails *d) { return {d->drlatep, d->drlatedrop, d->drlateishp}; }

    int statusRefreshes = 0;
};

TEST_F(LateCountsTest, AJobTurnsLateAtItsMinuteWithoutAPush)
{
    TdriverDetails *d = AddDriver(12);
    // Pushed times are whole minutes: the job is ready at 10:00 of a fixed
    // day and the clock stands a moment before 10:11, the lateish limit.
    const QDateTime ready(QDate(2026, 3, 11), QTime(10, 0));
    // Long enough to see the count before the limit, short enough for the wait to run over it.
    SetLocalClockForTest(ready.addSecs(11 * 60).addMSecs(-300));
    PushJob(1, 12, ready);
    RefigureLateCounts();
    EXPECT_EQ(Counts(d), (std::vector<int>{0, 0, 1}));
    const qint64 lateishEnds = ready.addSecs(11 * 60).toMSecsSinceEpoch() + 1;
    EXPECT_EQ(latecounts::NextTurn(), lateishEnds);

    statusRefreshes = 0;
    // Nothing is pushed or refigured by hand here; the wait lets the event loop run, and the timer
    // brings the pass.
    ASSERT_TRUE(corvane::test::waitFor([&] { return d->drlateishp == 0; }));
    EXPECT_GE(GetTimeNowMSecs(), lateishEnds);
    EXPECT_EQ(Counts(d), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(statusRefreshes, 1);
    EXPECT_EQ(latecounts::NextTurn(), ready.addSecs(3600).toMSecsSinceEpoch() + 1);

    // The clock is moved on to a moment before the job is due; the pass
    // that the timer's longest sleep would bring sees it still on time.
    SetLocalClockForTest(ready.addSecs(3600).addMSecs(-300));
    // Called by hand because the timer was set for 11:00 while the clock read 10:11, some 49
    // minutes away.
    RefigureLateCounts();
    EXPECT_EQ(d->drlatedrop, 0);
    ASSERT_TRUE(corvane::test::waitFor([&] { return d->drlatedrop == 1; }));
    EXPECT_GT(GetTimeNowMSecs(), ready.addSecs(3600).toMSecsSinceEpoch());
    // Pickup kind A has no turn, and lateish and delivery have had theirs, so nothing is left to
    // wait for.
    EXPECT_EQ(latecounts::NextTurn(), Never);
}

// The steps build on one another, so their order counts. The clock starts at midday: a job ready
// two hours ago was due at 11:00 and is late for delivery, while one ready a minute ago is due at
// 12:59 and is lateish. A job that changes hands must leave the old driver's counts as well as
// enter the new one's.
TEST_F(LateCountsTest, DriverCountsFollowEachChangedJob)
{
    TdriverDetails *d12 = AddDriver(12);
    TdriverDetails *d15 = AddDriver(15);
    const QDateTime twoHoursAgo = GetTimeNow().addSecs(-7200);
    const QDateTime justNow = GetTimeNow().addSecs(-60);
    const struct {
        const char *step;
        std::function<void()> change;
        std::vector<int> driver12, driver15;
    } steps[] = {
        {"a late job for 12", [&] { PushJob(1, 12, twoHoursAgo); }, {0, 1, 0}, {0, 0, 0}},
        {"a fresh job for 12", [&] { PushJob(2, 12, justNow); }, {0, 1, 1}, {0, 0, 0}},
        {"the late job moves to 15", [&] { PushJob(1, 15, twoHoursAgo); }, {0, 0, 1}, {0, 1, 0}},
        {"15's job waits for a pickup",
         [&] { PushJob(1, 15, twoHoursAgo, QStringLiteral("T")); },
         {0, 0, 1},
         {1, 1, 0}},
        {"and is picked up",
         [&] { PushJob(1, 15, twoHoursAgo, QStringLiteral("T"), QStringLiteral("timep=\"%1\"").arg(At(justNow))); },
         {0, 0, 1},
         {0, 1, 0}},
        {"12's job is deallocated",
         [&] { Push(lcInsert, QStringLiteral("book=\"2\" bday=\"1260311\" driver=\"12\" ready=\"%1\" timesup=\"60\"")
                                  .arg(At(justNow))); },
         {0, 0, 0},
         {0, 1, 0}},
        {"15's job is deleted",
         [&] { Push(lcDelete, QStringLiteral("book=\"1\" bday=\"1260311\"")); },
         {0, 0, 0},
         {0, 0, 0}},
        {"two more late jobs, then a clear",
         [&] {
             PushJob(3, 12, twoHoursAgo);
             PushJob(4, 15, twoHoursAgo);
             // Counts the two jobs before they are cleared; otherwise the zeros afterwards could
             // come from jobs never counted.
             RefigureLateCounts();
             EXPECT_EQ(d12->drlatedrop + d15->drlatedrop, 2);
             Clear();
         },
         {0, 0, 0},
         {0, 0, 0}},
    };
    for (const auto &s : steps) {
        s.change();
        RefigureLateCounts();
        EXPECT_EQ(Counts(d12), s.driver12) << s.step;
        EXPECT_EQ(Counts(d15), s.driver15) << s.step;
    }
}

}
