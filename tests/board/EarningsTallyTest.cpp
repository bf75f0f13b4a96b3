// The earnings panel's sums, kept from the job lists' pushes, and the
// earnings panels on the development day.
#include "board/Frames/EarningsTally.h"
#include "support/DevSiteLogin.h"
#include "support/FreshPanel.h"

#include "board/Frames/DriverShiftRules.h"
#include "board/Frames/TframeDriverEarnings.h"
#include "devserver/DespatchListStore.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "link/ReferenceData.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using List = EarningsTally::List;

constexpr int kDay = 124'03'14;
const QDate kDate(2024, 3, 14);

TListJob AllocatedJob(int drno, int payCents, QDateTime allocated = QDateTime(QDate(2024, 3, 14), QTime(9, 30)))
{
    TListJob job;
    job.drno = drno;
    job.pay = Currency::fromCents(payCents);
    job.time_a = allocated;
    return job;
}

// Cents of drAEarn and drEarn.
struct Paid {
    qint64 active = 0, completed = 0;
    friend bool operator==(const Paid &, const Paid &) = default;
};

void PrintTo(const Paid &p, std::ostream *out)
{
    *out << "{" << p.active << ", " << p.completed << "}";
}

class EarningsTallyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int drno : {7, 8, 9}) {
            addDriver(drno);
            AddDriverTo(pushed, drno);
        }
    }
    void addDriver(int drno) { AddDriverTo(drivers, drno); }
    static void AddDriverTo(TDriverListHandler &cache, int drno)
    {
        auto d = std::make_unique<TdriverDetails>();
        d->drNumber = drno;
        cache.AddDriver(std::move(d));
    }
    // The figures of drivers 7, 8 and 9 in a cache.
    static std::vector<Paid> paidIn(const TDriverListHandler &cache)
    {
        std::vector<Paid> out;
        for (int drno : {7, 8, 9}) {
            const TdriverDetails *d = cache.GetDriverDetails(drno);
            out.push_back(Paid{d->drAEarn.raw() / 100, d->drEarn.raw() / 100});
        }
        return out;
    }
    // The figures apply() gives drivers 7, 8 and 9.
    std::vector<Paid> paid()
    {
        tally.apply(drivers, kDate);
        return paidIn(drivers);
    }

    TDriverListHandler drivers;
    // Written one touched driver at a time, as pushes write them.
    TDriverListHandler pushed;
    EarningsTally tally;
};

// Each push takes back what the job added before: the sums after every step
// are those of the jobs the lists hold at that moment, and the push names
// every driver whose sums it changed.
TEST_F(EarningsTallyTest, EachPushReplacesWhatTheJobAddedBefore)
{
    struct Step {
        const char *what;
        List list;
        JobKey key;
        std::optional<TListJob> job; // none: the job left the list
        QList<int> touched;
        std::vector<Paid> want; // drivers 7, 8, 9
    };
    const Step steps[] = {
        {"an allocated job", List::Active, {101, kDay}, AllocatedJob(7, 2500), {7}, {{2500, 0}, {}, {}}},
        {"another of the same driver", List::Active, {102, kDay}, AllocatedJob(7, 1000), {7}, {{3500, 0}, {}, {}}},
        {"pay changed", List::Active, {101, kDay}, AllocatedJob(7, 3000), {7}, {{4000, 0}, {}, {}}},
        {"moved to another driver", List::Active, {102, kDay}, AllocatedJob(8, 1000), {7, 8}, {{3000, 0}, {1000, 0}, {}}},
        {"the same number on another day", List::Active, {101, kDay + 1}, AllocatedJob(7, 600), {7},
         {{3600, 0}, {1000, 0}, {}}},
        {"no longer allocated", List::Active, {101, kDay}, AllocatedJob(7, 3000, QDateTime()), {7},
         {{600, 0}, {1000, 0}, {}}},
        {"allocated at time zero counts as not allocated", List::Active, {103, kDay},
         AllocatedJob(9, 700, QDateTime::fromMSecsSinceEpoch(0)), {}, {{600, 0}, {1000, 0}, {}}},
        {"a driver not in the cache", List::Active, {104, kDay}, AllocatedJob(99, 800), {99}, {{600, 0}, {1000, 0}, {}}},
        {"left the active list", List::Active, {102, kDay}, std::nullopt, {8}, {{600, 0}, {}, {}}},
        {"completed", List::Completed, {102, kDay}, AllocatedJob(8, 1000), {8}, {{600, 0}, {0, 1000}, {}}},
        {"the same key in both lists", List::Active, {102, kDay}, AllocatedJob(8, 500), {8},
         {{600, 0}, {500, 1000}, {}}},
        {"a job never held leaves", List::Completed, {555, kDay}, std::nullopt, {}, {{600, 0}, {500, 1000}, {}}},
        {"left the completed list", List::Completed, {102, kDay}, std::nullopt, {8}, {{600, 0}, {500, 0}, {}}},
    };
    for (const Step &s : steps) {
        const QList<int> touched = tally.jobChanged(s.list, s.key, s.job ? &*s.job : nullptr);
        EXPECT_EQ(touched, s.touched) << s.what;
        EXPECT_EQ(paid(), s.want) << s.what;
        for (int drno : touched)
            tally.apply(pushed, drno, kDate);
        EXPECT_EQ(paidIn(pushed), s.want) << s.what << ": written for the drivers it touched";
    }
}

// A list's clear drops only its own sums; figures of drivers left without
// work go back to nothing; a driver who reaches the cache later is given what
// his jobs already added.
TEST_F(EarningsTallyTest, ClearAndDriversComingLater)
{
    const TListJob active = AllocatedJob(7, 2000), completed = AllocatedJob(7, 300), unknown = AllocatedJob(42, 900);
    tally.jobChanged(List::Active, {1, kDay}, &active);
    tally.jobChanged(List::Completed, {2, kDay}, &completed);
    tally.jobChanged(List::Active, {3, kDay}, &unknown);
    ASSERT_EQ(paid(), (std::vector<Paid>{{2000, 300}, {}, {}}));

    QList<int> had = tally.clear(List::Active);
    std::sort(had.begin(), had.end());
    EXPECT_EQ(had, (QList<int>{7, 42})) << "the drivers that had active work";
    EXPECT_EQ(paid(), (std::vector<Paid>{{0, 300}, {}, {}}));

    tally.jobChanged(List::Active, {3, kDay}, &unknown);
    addDriver(42);
    tally.apply(drivers, kDate);
    EXPECT_EQ(drivers.GetDriverDetails(42)->drAEarn, Currency::fromCents(900));

    tally.clear(List::Completed);
    EXPECT_EQ(paid(), (std::vector<Paid>{{}, {}, {}}));
}

// "Today" is the work in hand, whatever day it was booked or allocated on,
// and the work completed since midnight by its completion time; "This Week"
// (drAEarn) keeps every active job. A new day needs no push: the same sums
// read on another day give that day's completions.
TEST_F(EarningsTallyTest, TodayIsTheWorkInHandAndTheWorkCompletedSinceMidnight)
{
    const QDate yesterday(2026, 12, 31), today(2027, 1, 1), tomorrow(2027, 1, 2);
    const QDateTime lastNight(yesterday, QTime(22, 0));
    const auto job = [&](int drno, int cents, const QDateTime &completed = QDateTime()) {
        TListJob j = AllocatedJob(drno, cents, lastNight);
        j.time = lastNight.addSecs(-3600);
        j.time_c = completed;
        return j;
    };
    TListJob preallocated = job(8, 9900);
    preallocated.time_a = QDateTime();
    const struct {
        List list;
        int book;
        TListJob job;
    } work[] = {
        // Driver 7: yesterday's work still in hand, and completed either side of midnight.
        {List::Active, 1, job(7, 1000)},
        {List::Active, 2, job(7, 400)},
        {List::Completed, 3, job(7, 2000, QDateTime(yesterday, QTime(23, 59, 59)))},
        {List::Completed, 4, job(7, 300, QDateTime(today, QTime(0, 0)))},
        {List::Completed, 5, job(7, 50, QDateTime(today, QTime(0, 8)))},
        // Driver 8: a job completed after midnight, one only preallocated, one
        // completed with no completion time (no day's figure).
        {List::Completed, 6, job(8, 500, QDateTime(today, QTime(0, 4)))},
        {List::Active, 7, preallocated},
        {List::Completed, 8, job(8, 70)},
    };
    for (const auto &w : work)
        tally.jobChanged(w.list, {w.book, 1261231}, &w.job);
    const struct {
        QDate day;
        qint64 today7, today8;
    } days[] = {{yesterday, 3400, 0}, {today, 1750, 500}, {tomorrow, 1400, 0}};
    for (const auto &d : days) {
        tally.apply(drivers, d.day);
        for (int drno : {7, 8})
            tally.apply(pushed, drno, d.day);
        for (const TDriverListHandler *cache : {&drivers, &pushed}) {
            EXPECT_EQ(cache->GetDriverDetails(7)->drTodayEarn, Currency::fromCents(d.today7)) << d.day.toString().toStdString();
            EXPECT_EQ(cache->GetDriverDetails(8)->drTodayEarn, Currency::fromCents(d.today8)) << d.day.toString().toStdString();
            EXPECT_EQ(cache->GetDriverDetails(9)->drTodayEarn, Currency());
        }
        EXPECT_EQ(paid(), (std::vector<Paid>{{1400, 2350}, {0, 570}, {}})) << "every day's work, whatever the day";
    }

    // Completed again with a new time, the job's pay moves to that day.
    TListJob moved = work[2].job;
    moved.time_c = QDateTime(today, QTime(0, 30));
    tally.jobChanged(List::Completed, {3, 1261231}, &moved);
    tally.apply(drivers, today);
    EXPECT_EQ(drivers.GetDriverDetails(7)->drTodayEarn, Currency::fromCents(3750));
}

// ---- the panels on the development day ----------------------------------------------------------

class EarningsOnTheDay : public ::testing::Test, protected DevSiteLogin {
protected:
    void SetUp() override
    {
        // Working every channel of the site, so the panels list its drivers.
        BrelvinKey().writeString(QStringLiteral("Channels"), QStringLiteral("111"));
        LoadChannelInformation();
        ASSERT_TRUE(startSite(dayPlan())) << siteError.toStdString();
    }
    virtual devserver::DayPlan dayPlan() const { return smallDay(); }
    void TearDown() override { stopSite(); }

    static std::unique_ptr<TframeDriverEarnings> OpenPanel()
    {
        auto p = std::make_unique<TframeDriverEarnings>();
        p->attach(nullptr);
        QCoreApplication::processEvents();
        return p;
    }
    // What the panel's rows show.
    static QStringList Rows(const TframeDriverEarnings &p)
    {
        QStringList out;
        for (int r = 0; r < int(p.drivers().size()); ++r)
            out << p.cellText(r, 0) + QLatin1Char(' ') + p.cellText(r, 1) + QLatin1Char(' ') + p.cellText(r, 2);
        return out;
    }
    // Every driver's record as the panels read it.
    static QStringList Records()
    {
        QStringList out;
        for (const auto &d : dlHandler->driverList())
            out << QStringLiteral("%1 done %2 active %3 counter %4")
                       .arg(d->drNumber)
                       .arg(d->drEarn.toString(2), d->drAEarn.toString(2), d->drPay.toString(2));
        return out;
    }
    // The records are those of a walk of every job of both lists (which
    // then writes the same figures again).
    static ::testing::AssertionResult RecordsAsAWalk()
    {
        const QStringList kept = Records();
        RecomputeEarnings(*dlHandler, *jlHandler, GetTimeNow().date());
        return corvane::test::SameAsFresh(kept, Records());
    }
};

// A panel opened on a day of completed work shows it at once; a second
// panel opened and closed again changes nothing the first shows, nor any
// driver's record; the last one closed and another opened shows the day again.
TEST_F(EarningsOnTheDay, APanelOpenedOrClosedChangesNothingTheOthersShow)
{
    int completedWork = 0;
    std::as_const(*jlHandler).ForEachCompletedJob([&](const TListJob &j) {
        completedWork += j.time_a.isValid() && j.pay > Currency() && GetDriverDetails(j.drno);
    });
    ASSERT_GT(completedWork, 0) << "the day has drivers with completed work";
    std::unique_ptr<TframeDriverEarnings> first = OpenPanel();
    ASSERT_FALSE(first->drivers().empty());
    EXPECT_TRUE(RecordsAsAWalk()) << "the first panel opened";
    const QStringList rows = Rows(*first), records = Records();

    std::unique_ptr<TframeDriverEarnings> second = OpenPanel();
    EXPECT_TRUE(corvane::test::SameAsFresh(Rows(*first), rows)) << "a second panel opened";
    EXPECT_TRUE(corvane::test::SameAsFresh(Records(), records)) << "a second panel opened";
    EXPECT_TRUE(corvane::test::SameAsFresh(Rows(*second), rows)) << "the second panel";
    second->detach();
    second.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(corvane::test::SameAsFresh(Rows(*first), rows)) << "the second panel closed";
    EXPECT_TRUE(corvane::test::SameAsFresh(Records(), records)) << "the second panel closed";

    first->detach();
    first.reset();
    std::unique_ptr<TframeDriverEarnings> again = OpenPanel();
    EXPECT_TRUE(corvane::test::SameAsFresh(Rows(*again), rows)) << "the only panel closed, another opened";
    EXPECT_TRUE(RecordsAsAWalk()) << "the only panel closed, another opened";
    again->detach();
}

// A job completed at the console leaves the driver's active work and joins
// his pay counter in two pushes: "This Week", read at every push and every
// turn until both are in, never counts it twice.
TEST_F(EarningsOnTheDay, ThisWeekNeverCountsACompletedJobTwice)
{
    std::unique_ptr<TframeDriverEarnings> panel = OpenPanel();
    std::optional<TListJob> job;
    std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
        if (!job && j.drno > 0 && j.time_a.isValid() && j.time_p.isValid() && j.pay > Currency() && GetDriverDetails(j.drno))
            job = j;
    });
    ASSERT_TRUE(job) << "a picked-up job of a known driver";
    const TdriverDetails &driver = *GetDriverDetails(job->drno);
    const auto figure = [&](int column) {
        return Currency::parse(panel->text(driver, column).remove(QLatin1Char(','))).value_or(Currency());
    };
    const Currency weekBefore = figure(2), todayBefore = figure(1), counted = driver.drPay;

    std::vector<Currency> weeks;
    const auto sample = [&] { weeks.push_back(figure(2)); };
    const quint64 active = jlHandler->AddJobListHandler([&](int, int, int, TListJob *) { sample(); }, false);
    const quint64 completed = jlHandler->AddCompletedJobListHandler([&](int, int, int, TListJob *) { sample(); }, false);
    const quint64 drivers = dlHandler->AddDriverListHandler([&](TdriverDetails *) { sample(); });
    QTimer everyTurn;
    QObject::connect(&everyTurn, &QTimer::timeout, sample);
    everyTurn.start(0);

    ASSERT_TRUE(DCComplete(*job, QDateTime(), QDateTime()));
    const bool arrived = corvane::test::waitFor([&] {
        const std::optional<TListJob> done = jlHandler->CopyJob(job->book, job->bday);
        return driver.drPay == counted + job->pay && done && done->time_c.isValid() && !jlHandler->GetActiveJob(job->book, job->bday);
    });
    everyTurn.stop();
    jlHandler->RemoveJobListHandler(active);
    jlHandler->RemoveCompletedJobListHandler(completed);
    dlHandler->RemoveDriverListHandler(drivers);
    ASSERT_TRUE(arrived) << "the job's move and the pay counter";
    ASSERT_TRUE(settled());

    // The final figure is the one before: the job's pay only changed place.
    EXPECT_EQ(figure(2).toString(2).toStdString(), weekBefore.toString(2).toStdString())
        << "the job's pay moved from the active work to the counter";
    EXPECT_EQ(figure(1).toString(2).toStdString(), todayBefore.toString(2).toStdString()) << "today's work is the same work";
    ASSERT_GT(weeks.size(), 3u);
    const auto most = std::max_element(weeks.begin(), weeks.end());
    EXPECT_TRUE(*most <= weekBefore) << "reading " << (most - weeks.begin()) << " of " << weeks.size() << ": "
                                     << most->toString(2).toStdString() << " above " << weekBefore.toString(2).toStdString();
    panel->detach();
}

// A job's new pay shows in its driver's row in the turn it arrives, though
// nothing else of the driver changed.
TEST_F(EarningsOnTheDay, ANewPayRepaintsItsDriversRow)
{
    std::unique_ptr<TframeDriverEarnings> panel = OpenPanel();
    const std::vector<int> &listed = panel->drivers();
    std::optional<TListJob> job;
    std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
        if (!job && j.time_a.isValid() && std::find(listed.begin(), listed.end(), j.drno) != listed.end())
            job = j;
    });
    ASSERT_TRUE(job) << "an allocated job of a listed driver";
    const int row = int(std::find(listed.begin(), listed.end(), job->drno) - listed.begin());
    const devserver::ListRecord *held = site.despatchLists().findJob(QStringLiteral("joblist"), job->book, job->bday);
    ASSERT_TRUE(held);
    devserver::ListRecord repriced = *held;
    repriced.set(QStringLiteral("pay"), held->number(QStringLiteral("pay")) + 1000);

    QSignalSpy repaints(panel->drList->model(), &QAbstractItemModel::dataChanged);
    const Currency today = GetDriverDetails(job->drno)->drEarn + GetDriverDetails(job->drno)->drAEarn;
    site.despatchLists().putJob(QStringLiteral("joblist"), repriced);
    ASSERT_TRUE(settled());
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->drList->model()->index(row, 1).data().toString(), PrintDollar(today + Currency::fromCents(1000)));
    EXPECT_TRUE(std::any_of(repaints.begin(), repaints.end(), [&](const QList<QVariant> &signal) {
        return signal[0].toModelIndex().row() <= row && row <= signal[1].toModelIndex().row();
    })) << "his row was drawn again";
    panel->detach();
}

// The day's work seen from a panel left open over midnight.
class EarningsOverMidnight : public EarningsOnTheDay {
protected:
    devserver::DayPlan dayPlan() const override
    {
        devserver::DayPlan plan = smallDay();
        plan.now = QDateTime(LocalToday(), QTime(23, 50));
        return plan;
    }
};

// A panel left open over midnight, and one opened after it: "Today" keeps
// each driver's work in hand, whatever day it was booked for, and adds what
// he completes after midnight; yesterday's completions leave it.
TEST_F(EarningsOverMidnight, TodayKeepsTheWorkInHandAndAddsWhatIsCompletedAfterMidnight)
{
    std::unique_ptr<TframeDriverEarnings> panel = OpenPanel();
    const std::vector<int> &listed = panel->drivers();
    ASSERT_FALSE(listed.empty());
    const auto column = [&](const TframeDriverEarnings &p, int c) {
        QStringList out;
        for (int r = 0; r < int(p.drivers().size()); ++r)
            out << p.cellText(r, c);
        return out;
    };

    // Six jobs of the evening allocated to the first driver listed.
    const QDate yesterday = LocalToday(), today = yesterday.addDays(1);
    const int drno = listed.front(), bday = JobDayFromDate(yesterday);
    const QDateTime evening(yesterday, QTime(23, 30));
    for (int book = 9001; book <= 9006; ++book) {
        devserver::ListRecord job = devserver::DespatchListStore::job(book, bday);
        job.set(QStringLiteral("ready"), XMLGetStringDateTime(evening))
            .set(QStringLiteral("timea"), XMLGetStringDateTime(evening))
            .set(QStringLiteral("driver"), drno)
            .set(QStringLiteral("pay"), 1000 + book % 10);
        site.despatchLists().putJob(QStringLiteral("joblist"), job);
    }
    ASSERT_TRUE(settled());
    QCoreApplication::processEvents();
    const TdriverDetails &driver = *GetDriverDetails(drno);
    const QString inHand = PrintDollar(driver.drAEarn);
    ASSERT_GE(driver.drAEarn, Currency::fromCents(6021));

    SetLocalClockForTest(QDateTime(today, QTime(0, 0)));
    panel->Timer1Timer();
    EXPECT_EQ(panel->cellText(0, 1), inHand) << "yesterday's work still in hand";
    for (int r = 0; r < int(listed.size()); ++r) {
        const TdriverDetails &d = *GetDriverDetails(listed[size_t(r)]);
        EXPECT_EQ(panel->cellText(r, 1), EarningsText(d.drAEarn)) << "driver " << d.drNumber << ": his work in hand";
    }

    // Three of them completed after midnight: still his work of today.
    for (const auto &[book, at] : {std::pair{9001, QTime(0, 0)}, {9002, QTime(0, 4)}, {9003, QTime(0, 8)}}) {
        SetLocalClockForTest(QDateTime(today, at));
        ASSERT_TRUE(site.despatchLists().completeJob(book, bday, QDateTime(today, at)));
    }
    ASSERT_TRUE(settled());
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->cellText(0, 1), inHand) << "completed after midnight, at once";
    panel->Timer1Timer();
    EXPECT_EQ(panel->cellText(0, 1), inHand) << "completed after midnight, at the tick";

    std::unique_ptr<TframeDriverEarnings> fresh = OpenPanel();
    EXPECT_EQ(column(*fresh, 1), column(*panel, 1)) << "a panel opened after midnight";
    EXPECT_EQ(column(*fresh, 2), column(*panel, 2)) << "a panel opened after midnight";
    EXPECT_TRUE(RecordsAsAWalk());
    fresh->detach();
    panel->detach();
}

}
