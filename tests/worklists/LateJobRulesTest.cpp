// Which jobs the late jobs monitor lists as late pickups and late
// deliveries, and in which order.
#include "StopsLateFixtures.h"

#include "jobs/WorkListsServices.h"
#include "worklists/LateJobRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace corvane::test;

// Checks the late rules without a window or a thread. A job is pushed into the job list, Snaps
// turns the active jobs into snapshots, and Late hands pointers to them to FigureLateJobs and
// reports which of the two lists came back filled. SetUp fixes the clock, makes a fresh job list
// and sets the 20 minute pickup allowance for each test. The sort order test builds its snapshots
// by hand, and the last test checks sort names and the mapping from columns to orders.
class LateJobRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixClock();
        InitJobListHandler();
        LatePickupSite(20);
    }
    void TearDown() override { SetLocalClockForTest(QDateTime()); }

    static std::vector<LateJobSnap> Snaps(int percentage)
    {
        std::vector<LateJobSnap> snaps;
        // The walk goes through a pointer to const, so taking snapshots cannot alter the job list.
        static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob(
            [&](const TListJob &j) { snaps.push_back(LateJobSnapshot(j, percentage)); });
        return snaps;
    }
    // (late pickup, late delivery) of the one job in the cache.
    static std::pair<bool, bool> Late(const LateJobOptions &o, const QDateTime &now = Noon())
    {
        // The snapshots must stay alive and in place while the pointers below refer to them. The
        // vector is therefore complete before the first address is taken, since growing it would
        // move its elements.
        const std::vector<LateJobSnap> snaps = Snaps(o.percentage);
        std::vector<const LateJobSnap *> jobs;
        // By reference, because the address of a copy would be the same dead loop variable each
        // time.
        for (const LateJobSnap &s : snaps)
            jobs.push_back(&s);
        const LateJobLists r = FigureLateJobs(jobs, o, now.toMSecsSinceEpoch(), now.toMSecsSinceEpoch());
        // With a single job in the cache, a list that is not empty can only hold that job.
        return {!r.lp.empty(), !r.lj.empty()};
    }
    static QString Ready(int h, int m, int dayOffset = 0)
    {
        // Gives one whole attribute, so a case can join it to others with a space; a day offset of
        // 1 makes the job ready tomorrow.
        return QStringLiteral("ready=\"%1\"").arg(Stamp(At(h, m, dayOffset)));
    }
};

TEST_F(LateJobRulesTest, LateRulesByCase)
{
    // The clock stands at 10:00; services wait 20 minutes for a pickup and
    // "Show jobs this percentage late" is 80 unless a case says otherwise.
    struct Case {
        const char *what;
        QString job;
        // Changes a default set of options, so a case names only what it departs from.
        std::function<void(LateJobOptions &)> options;
        // The allowance and the ready-time rule treat the limit differently. Reaching 80 % of the
        // allowance exactly is late, but under onlyLatePastReady the limit must be passed: ready
        // 9:30 with 29 minutes gives 9:59, which is late at 10:00, while 30 minutes gives 10:00
        // itself, which is not.
        bool latePickup;
        // Reckoned from timesup, not from the pickup allowance. Ready at 9:00 with timesup 60, 80
        // % is 48 minutes and runs out at 9:48, so the job is late; with 120 it is 96 minutes, up
        // to 10:36, and the job is in time.
        bool lateDelivery;
    };
    const auto none = [](LateJobOptions &) {};
    const QString picked = QStringLiteral("timep=\"%1\" ").arg(Stamp(At(9, 10)));
    const QString arrived = QStringLiteral("timeap=\"%1\" ").arg(Stamp(At(9, 20)));
    // Pickup figures at 10:00: 80 % of 20 minutes is 16, so ready 9:44 is late from 10:00 and
    // ready 9:45 only from 10:01. At 100 % the 9:44 job has until 10:04; at 50 % a 9:50 job is
    // late from 10:00. A delay of 30 makes the allowance 50 minutes, 80 % of it 40, so ready 9:30
    // lasts until 10:10 instead of 9:46.
    const std::vector<Case> cases = {
        {"16 of 20 minutes gone only at 10:01", Ready(9, 45), none, false, false},
        {"80 % of the allowance gone", Ready(9, 44), none, true, false},
        {"at 100 % the whole allowance must go", Ready(9, 44), [](LateJobOptions &o) { o.percentage = 100; }, false, false},
        {"at 50 % half of it", Ready(9, 50), [](LateJobOptions &o) { o.percentage = 50; }, true, false},
        {"a delay adds to the allowance", Ready(9, 30) + " delay=\"30\"", none, false, false},
        {"the same job without the delay", Ready(9, 30), none, true, false},
        {"picked up: no late pickup", Ready(8, 0) + " " + picked, none, false, false},
        {"delivery 80 % of timesup gone", Ready(9, 0) + " timesup=\"60\" " + picked, none, false, true},
        {"delivery still in time", Ready(9, 0) + " timesup=\"120\" " + picked, none, false, false},
        {"no timesup: never a late delivery", Ready(8, 0) + " " + picked,
         [](LateJobOptions &o) { o.allJobsInDelivery = true; }, false, false},
        {"all jobs in the delivery list", Ready(9, 0) + " timesup=\"300\" " + picked,
         [](LateJobOptions &o) { o.allJobsInDelivery = true; }, false, true},
        {"all jobs in the pickup list, picked up or not", Ready(9, 55) + " " + picked,
         [](LateJobOptions &o) { o.allJobsInPickup = true; }, true, false},
        {"arrived at the pickup: in neither list", Ready(8, 0) + " timesup=\"30\" " + arrived, none, false, false},
        {"arrived, shown as late pickups when asked", Ready(8, 0) + " timesup=\"30\" " + arrived,
         [](LateJobOptions &o) { o.showArrived = true; }, true, true},
        {"ready tomorrow: in neither list", Ready(8, 0, 1) + " timesup=\"30\"",
         [](LateJobOptions &o) { o.allJobsInPickup = o.allJobsInDelivery = true; }, false, false},
        {"only late pickups: a minute past the ready time", Ready(9, 59),
         [](LateJobOptions &o) { o.onlyLatePastReady = true; }, true, false},
        {"only late pickups: not at the ready time itself", Ready(10, 0),
         [](LateJobOptions &o) { o.onlyLatePastReady = true; }, false, false},
        {"only late pickups: past ready + minutes", Ready(9, 30),
         [](LateJobOptions &o) { o.onlyLatePastReady = true, o.pastReadyMins = 29; }, true, false},
        {"only late pickups: within the minutes", Ready(9, 30),
         [](LateJobOptions &o) { o.onlyLatePastReady = true, o.pastReadyMins = 30; }, false, false},
        {"no ready time is never late", QString(), [](LateJobOptions &o) { o.onlyLatePastReady = true; }, false, false},
        {"an ignored service", Ready(8, 0) + " serv=\"XP\"", [](LateJobOptions &o) { o.ignoreServices = {"xp"}; },
         false, false},
        {"a service outside the filter", Ready(8, 0) + " serv=\"XP\"",
         [](LateJobOptions &o) { o.filterServiceCodes = true, o.serviceCodes = {" st ", ""}; }, false, false},
        {"a service in the filter", Ready(8, 0) + " serv=\"st\"",
         [](LateJobOptions &o) { o.filterServiceCodes = true, o.serviceCodes = {" ST ", ""}; }, true, false},
        {"a blank filter filters nothing", Ready(8, 0) + " serv=\"XP\"",
         [](LateJobOptions &o) { o.filterServiceCodes = true, o.serviceCodes = {"", "  "}; }, true, false},
        {"a customer outside the filter", Ready(8, 0) + " client=\"ACME\"",
         [](LateJobOptions &o) { o.filterCustomerCodes = true, o.customerCodes = {"BOLT"}; }, false, false},
        {"a customer in the filter", Ready(8, 0) + " client=\"acme\"",
         [](LateJobOptions &o) { o.filterCustomerCodes = true, o.customerCodes = {"ACME"}; }, true, false},
        {"an ignored driver", Ready(8, 0) + " driver=\"7\"", [](LateJobOptions &o) { o.ignoreDrivers = {"7"}; }, false,
         false},
        {"only my jobs: a channel not worked", Ready(8, 0) + " sa=\"3\" company=\"0\"",
         [](LateJobOptions &o) { o.onlyMyJobs = true; }, false, false},
        {"only my jobs: a channel worked", Ready(8, 0) + " sa=\"3\" company=\"0\"",
         [](LateJobOptions &o) { o.onlyMyJobs = true, o.channelsSelected[0][2] = true; }, true, false},
    };
    int book = 100;
    for (const Case &c : cases) {
        // Late takes the lists as those of one job, so the job of the previous case must not be in
        // the cache any more.
        jlHandler->JobListHandler(2, pugi::xml_node(), 0);
        // A case with its own service gets no ST beside it, as an XML element may carry an
        // attribute only once. The other cases need a service for the pickup allowance.
        const QString service = c.job.contains(QLatin1String("serv=")) ? QString() : QStringLiteral("serv=\"ST\"");
        // The last two texts go in with one arg call, so a percent sign in the first could not be
        // taken for a placeholder of the second.
        PushJob(QStringLiteral("book=\"%1\" bday=\"%2\" %3 %4").arg(++book).arg(Day()).arg(service, c.job));
        // Fresh options for each case, so that no filter of an earlier case carries over.
        LateJobOptions o;
        c.options(o);
        const auto [pickup, delivery] = Late(o);
        EXPECT_EQ(pickup, c.latePickup) << c.what;
        EXPECT_EQ(delivery, c.lateDelivery) << c.what;
    }
}

TEST_F(LateJobRulesTest, AdvancedJobsLoseTheMinutesTakenOff)
{
    // Job numbers below the first job number are permanent, so advanced.
    PushJob(QStringLiteral("book=\"5\" bday=\"%1\" serv=\"ST\" adv=\"1\" %2").arg(Day()).arg(Ready(9, 50)));
    LateJobOptions o;
    // With nothing taken off, 16 of the 20 minutes run out at 10:06, so the job is still in time
    // at 10:00.
    EXPECT_FALSE(Late(o).first);
    __global_timesupadvancedmins = 10;
    EXPECT_TRUE(Late(o).first) << "20 minutes less 10, 80 % of it gone at 09:58";
}

// Ties show which second key is used. Under minutes late they go by ready time and keep that order
// when the sort is reversed. Under priority and customer they go by job number, and reversing
// priority turns the whole list round.
TEST_F(LateJobRulesTest, ResultOrders)
{
    const auto snap = [](int book, bool pri, const QString &client, qint64 etp, qint64 ready) {
        LateJobSnap s;
        s.key = JobKey{book, Day()};
        s.pri = pri;
        s.client = client;
        s.etpSort = etp;
        // The delivery estimate is the pickup estimate with its sign changed, so sorting by the
        // wrong one of the two gives the opposite order and shows at once.
        s.etdSort = -etp;
        s.time = ready;
        return s;
    };
    // By pickup estimate job 3 has 10, jobs 1 and 2 tie at 50 and job 4 has 70; ready times 5 and
    // 4 then put job 2 before job 1, giving 3, 2, 1, 4.
    const std::vector<LateJobSnap> jobs = {snap(1, true, "b", 50, 5), snap(2, false, "A", 50, 4),
                                           snap(3, false, "c", 10, 9), snap(4, true, "a", 70, 1)};
    const auto order = [&](LateGrid grid, int by, bool reverse) {
        std::vector<JobKey> keys;
        for (const LateJobSnap &s : jobs)
            keys.push_back(s.key);
        SortLateKeys(keys, [&](const JobKey &k) {
            // The result of the search is dereferenced unchecked, which holds because the keys
            // were copied from these same jobs. The pointer stays good as the vector is const and
            // outlives the sort.
            return &*std::find_if(jobs.begin(), jobs.end(), [&](const LateJobSnap &s) { return s.key == k; });
        }, grid, by, reverse);
        std::vector<int> books;
        for (const JobKey &k : keys)
            books.push_back(k.book);
        return books;
    };
    using V = std::vector<int>;
    EXPECT_EQ(order(LateGrid::Pickup, LateOrder::MinutesLate, false), (V{3, 2, 1, 4})) << "ties by ready time";
    EXPECT_EQ(order(LateGrid::Pickup, LateOrder::MinutesLate, true), (V{4, 2, 1, 3}));
    EXPECT_EQ(order(LateGrid::Delivery, LateOrder::MinutesLate, false), (V{4, 2, 1, 3})) << "its own estimate";
    EXPECT_EQ(order(LateGrid::Pickup, LateOrder::Priority, false), (V{2, 3, 1, 4})) << "no priority first";
    EXPECT_EQ(order(LateGrid::Pickup, LateOrder::Priority, true), (V{4, 1, 3, 2}));
    EXPECT_EQ(order(LateGrid::Pickup, LateOrder::CustomerCode, false), (V{2, 4, 1, 3})) << "without regard to case";
    EXPECT_EQ(order(LateGrid::DriverJobs, LateOrder::JobNumber, true), (V{4, 2, 1, 3}))
        << "the driver's jobs sort an order they lack as minutes late, by the pickup estimate";
}

TEST_F(LateJobRulesTest, SortNamesAndHeaderClicks)
{
    EXPECT_EQ(GetSortType(LateOrder::MinutesLate, false), "Minutes Late");
    // The word for a reversed order depends on the order: reversed minutes late is called
    // ascending, reversed priority descending.
    EXPECT_EQ(GetSortType(LateOrder::MinutesLate, true), "Minutes Late Ascending");
    EXPECT_EQ(GetSortType(LateOrder::Priority, true), "Priority Descending");
    EXPECT_EQ(GetSortType(LateOrder::ArriveDropTime, false), "Arrive Drop Time");

    struct Click {
        int kind, pickup, delivery;
    };
    // Kinds 13 and 14 stand for different orders in the two grids: 12 and 13 for pickups, 13 and
    // 14 for deliveries. Kinds 0, 1 and 15 give order 0.
    for (const Click c : {Click{0, 0, 0}, Click{1, 0, 0}, Click{2, 1, 1}, Click{3, 2, 2}, Click{4, 11, 11}, Click{5, 3, 3},
                          Click{6, 4, 4}, Click{12, 10, 10}, Click{13, 12, 13}, Click{14, 13, 14}, Click{15, 0, 0}}) {
        EXPECT_EQ(PickupOrderOfKind(c.kind), c.pickup) << c.kind;
        EXPECT_EQ(DeliveryOrderOfKind(c.kind), c.delivery) << c.kind;
    }
    // The driver's jobs map a column by its place, not by a kind: place 2 gives order 3.
    const std::vector<int> driverColumns = {0, 11, 3, 5, 6, 7, 8, 9, 10, 13};
    for (int col = 0; col < 10; ++col)
        EXPECT_EQ(DriverJobsOrderOfColumn(col), driverColumns[size_t(col)]);
}

}
