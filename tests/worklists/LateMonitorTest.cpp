// The late jobs monitor's worker: its timing, the hand-over of its results
// as job keys, and its work on snapshots while the job cache changes.
#include "StopsLateFixtures.h"

#include "worklists/LateMonitor.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace corvane::test;

class LateMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixClock();
        InitJobListHandler();
        LatePickupSite(20);
    }
    void TearDown() override
    {
        monitor.reset();
        TLateJobThread::resetDelays();
        SetLocalClockForTest(QDateTime());
    }

    void startMonitor(int firstMs, int nextMs)
    {
        TLateJobThread::setDelays(firstMs, nextMs);
        monitor = std::make_unique<TLateJobThread>([this] { ++handOvers; });
        monitor->start();
    }
    // Waits for a run that began after now.
    bool nextRun()
    {
        const int after = handOvers;
        return waitFor([&] { return handOvers > after; }, 5000);
    }
    static void Late(int book) // ready 08:00, 20 minutes to pick up: long late
    {
        PushJob(QStringLiteral("book=\"%1\" bday=\"%2\" serv=\"ST\" timesup=\"30\" ready=\"%3\"")
                    .arg(book)
                    .arg(Day())
                    .arg(Stamp(At(8, 0))));
    }
    static std::vector<int> Books(const std::vector<JobKey> &keys)
    {
        std::vector<int> b;
        for (const JobKey &k : keys)
            b.push_back(k.book);
        std::sort(b.begin(), b.end());
        return b;
    }

    std::unique_ptr<TLateJobThread> monitor;
    int handOvers = 0;
};

TEST_F(LateMonitorTest, HandsOverKeysAndFollowsTheCache)
{
    Late(1);
    Late(2);
    std::vector<JobKey> removed;
    startMonitor(60000, 60000);
    monitor->jobRemoved = [&](const JobKey &k) { removed.push_back(k); };
    // The replay that fills the monitor's list counts as a change: the first
    // run does not wait for its delay.
    ASSERT_TRUE(nextRun());
    EXPECT_EQ(Books(monitor->latePickups()), (std::vector<int>{1, 2}));
    EXPECT_EQ(Books(monitor->lateDeliveries()), (std::vector<int>{1, 2}));

    // A removed job leaves the results at once, before the next run.
    RemoveJob(2);
    EXPECT_EQ(Books(monitor->latePickups()), (std::vector<int>{1}));
    EXPECT_EQ(Books(monitor->lateDeliveries()), (std::vector<int>{1}));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed.front().book, 2);

    // A changed job is judged on its new values: picked up, it is no longer
    // a late pickup.
    PushJob(QStringLiteral("book=\"1\" bday=\"%1\" serv=\"ST\" timesup=\"30\" ready=\"%2\" timep=\"%3\"")
                .arg(Day())
                .arg(Stamp(At(8, 0)), Stamp(At(8, 10))));
    // The removal's own run may still be handing over: wait for the change.
    ASSERT_TRUE(waitFor([&] { return monitor->latePickups().empty(); }, 5000));
    EXPECT_EQ(Books(monitor->lateDeliveries()), (std::vector<int>{1}));
}

TEST_F(LateMonitorTest, FirstRunWaitsForItsDelayUnlessTheListChanges)
{
    startMonitor(60000, 60000);
    QElapsedTimer quiet;
    quiet.start();
    waitFor([&] { return quiet.elapsed() > 150; }, 1000);
    EXPECT_EQ(monitor->runs(), 0);
    Late(7);
    ASSERT_TRUE(nextRun());
    EXPECT_EQ(monitor->runs(), 1);
    EXPECT_EQ(Books(monitor->latePickups()), (std::vector<int>{7}));
}

TEST_F(LateMonitorTest, ANewPercentageTakesNewSnapshots)
{
    // Ready 09:50: 16 of 20 minutes (80 %) gone only at 10:06, half at 10:00.
    PushJob(QStringLiteral("book=\"3\" bday=\"%1\" serv=\"ST\" ready=\"%2\"").arg(Day()).arg(Stamp(At(9, 50))));
    startMonitor(60000, 10);
    ASSERT_TRUE(nextRun());
    EXPECT_TRUE(monitor->latePickups().empty());
    LateJobOptions o = monitor->options();
    o.percentage = 50;
    monitor->setOptions(o);
    ASSERT_TRUE(waitFor([&] { return !monitor->latePickups().empty(); }, 5000));
}

TEST_F(LateMonitorTest, StopsWhileItsHandOverWaits)
{
    Late(1);
    startMonitor(0, 0);
    // The worker posts its hand-over, which this thread never serves.
    QElapsedTimer t;
    t.start();
    while (monitor->runs() == 0 && t.elapsed() < 5000)
        QThread::msleep(1);
    ASSERT_GT(monitor->runs(), 0);
    t.restart();
    monitor->stop();
    EXPECT_FALSE(monitor->running());
    EXPECT_LT(t.elapsed(), 5000);
    monitor.reset(); // the hand-over still queued goes with it
    QCoreApplication::processEvents();
}

TEST_F(LateMonitorTest, TheCacheChangesWhileTheWorkerRuns)
{
    for (int b = 1; b <= 200; ++b)
        Late(b);
    startMonitor(0, 1);
    ASSERT_TRUE(nextRun());
    // Changes, removals, option changes and sorts on this thread while the
    // worker keeps running on its snapshots.
    for (int round = 0; round < 20; ++round) {
        for (int b = 1 + round; b <= 180; b += 7)
            PushJob(QStringLiteral("book=\"%1\" bday=\"%2\" serv=\"ST\" timesup=\"30\" ready=\"%3\" userno=\"R%4\"")
                        .arg(b)
                        .arg(Day())
                        .arg(Stamp(At(8, round)))
                        .arg(round));
        RemoveJob(200 - round);
        Late(300 + round);
        LateJobOptions o = monitor->options();
        o.percentage = 50 + round;
        monitor->setOptions(o);
        monitor->sortPickups(round % LateOrder::Count, round % 2 == 1);
        (void)monitor->driverJobs(7);
        QCoreApplication::processEvents();
    }
    monitor->sortPickups(LateOrder::JobNumber, false);
    ASSERT_TRUE(nextRun());
    ASSERT_TRUE(nextRun());
    std::vector<int> expected;
    for (int b = 1; b <= 180; ++b)
        expected.push_back(b);
    for (int b = 300; b < 320; ++b)
        expected.push_back(b);
    EXPECT_EQ(Books(monitor->latePickups()), expected);
    const std::vector<JobKey> ordered = monitor->latePickups();
    EXPECT_TRUE(std::is_sorted(ordered.begin(), ordered.end(),
                               [](const JobKey &a, const JobKey &b) { return a.book < b.book; }))
        << "the runs keep the order chosen last";
    EXPECT_EQ(monitor->jobCount(), 200);
}

}
