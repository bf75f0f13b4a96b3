// The driver list's minute count of late, nearly late, shared and
// preallocated work, and the late bars it draws from it.
#include "drivers/DriverFixtures.h"
#include "support/TestMain.h"

#include "drivers/LateWork.h"

#include <gtest/gtest.h>

namespace {

using namespace corvane::test;

// Runs the count of late work over jobs pushed as XML and checks the tallies it leaves on the
// driver records, then the bars drawn from such tallies. The fixture fixes the clock and adds
// driver 7; the counting tests push jobs into the shared job list, count at a chosen time and read
// the driver's counters back. The bar test pushes no jobs: it sets the counters by hand and passes
// the number of jobs itself.
class LateWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixClock();
        // A site whose services may wait 20 minutes for a pickup.
        pugi::xml_document prefs;
        prefs.load_string("<zel PrefLatePUDefault=\"20\"/>");
        ReadPreferences(prefs.document_element());
        driver = AddDriver(7);
    }
    // The clock is shared by the whole test program, so the null time lifts the fixed one before
    // another test runs.
    void TearDown() override { SetLocalClockForTest(QDateTime()); }

    // Counts once at the time; the driver's (late pickups, late drops, nearly late).
    std::tuple<int, int, int> countAt(const QDateTime &now)
    {
        latework::CountLateWork({driver}, now, QDate());
        return {driver->drlatep, driver->drlatedrop, driver->drlateishp};
    }

    TdriverDetails *driver = nullptr;
};

TEST_F(LateWorkTest, LateAndNearlyLateAgainstTheTimeAllowed)
{
    struct Case {
        const char *what;
        QString job;
        QDateTime now;
        std::tuple<int, int, int> expected;
    };
    const QString ready10 = Stamp(At(10, 0));
    const QString job = QStringLiteral("book=\"%1\" bday=\"%2\" driver=\"7\" ready=\"%3\" timea=\"%4\" %5");
    const auto make = [&](int book, const QString &more) {
        // The single arguments fill %1 and %2; the last call fills the three places left in one
        // go.
        return job.arg(book).arg(Day()).arg(ready10, Stamp(At(9, 0)), more);
    };
    const QString picked = QStringLiteral("timep=\"%1\" ").arg(Stamp(At(10, 5)));
    // The deadline runs from the ready time, not the 10:05 pickup: 10:00 plus 60 minutes is 11:00.
    // At 10:12 exactly 48 of the 60 minutes are left, which no longer counts as nearly late; at
    // 10:11 there are 49. A delay of 30 moves the deadline to 11:30. Without a pickup kind the 20
    // minutes from SetUp apply, so lateness starts after 10:20.
    const std::vector<Case> cases = {
        {"more than 80 % of an hour left at 10:11", make(1, picked + "timesup=\"60\""), At(10, 11), {0, 0, 1}},
        {"exactly 80 % left at 10:12", make(2, picked + "timesup=\"60\""), At(10, 12), {0, 0, 0}},
        {"nearly due", make(3, picked + "timesup=\"60\""), At(10, 59), {0, 0, 0}},
        {"past the deadline", make(4, picked + "timesup=\"60\""), At(11, 1), {0, 1, 0}},
        {"a delay moves the deadline", make(5, picked + "timesup=\"60\" delay=\"30\""), At(11, 1), {0, 0, 0}},
        {"a futile job is never late to deliver", make(6, picked + "timesup=\"60\" mstat=\"F\""), At(12, 0), {0, 0, 0}},
        {"pickup kind A is never a late pickup", make(7, "pickupbat=\"A\""), At(13, 0), {0, 0, 0}},
        {"kind T is late for pickup just after its time", make(8, "pickupbat=\"T\""), At(10, 1), {1, 0, 0}},
        {"kind B at its time is not late yet", make(9, "pickupbat=\"B\""), At(10, 0), {0, 0, 0}},
        {"other kinds wait the pickup allowance", make(10, ""), At(10, 19), {0, 0, 0}},
        {"and are late after it", make(11, ""), At(10, 21), {1, 0, 0}},
        {"picked up is no late pickup", make(12, picked + "pickupbat=\"T\""), At(11, 0), {0, 0, 0}},
    };
    for (const Case &c : cases) {
        // Each case must see its own job alone: job 4, still past its deadline at 11:01, would add
        // a late drop to case 5.
        jlHandler->JobListHandler(2, pugi::xml_node(), 0);
        PushJob(c.job);
        EXPECT_EQ(countAt(c.now), c.expected) << c.what;
    }
}

TEST_F(LateWorkTest, SharedAndPreallocatedWorkAndOnlyTheShownDriversCount)
{
    TdriverDetails *other = AddDriver(8);
    TdriverDetails *unseen = AddDriver(9);
    PrefAllowMultiDriver = true;
    const QString ready = Stamp(At(11, 0));
    PushJob(QStringLiteral("book=\"1\" bday=\"%1\" driver=\"7\" mdrno1=\"8\" ready=\"%2\"").arg(Day()).arg(ready));
    PushJob(QStringLiteral("book=\"2\" bday=\"%1\" driver=\"8\" mdrno2=\"7\" mdrno3=\"9\" ready=\"%2\" timea=\"%2\"")
                .arg(Day())
                .arg(ready));
    PushJob(QStringLiteral("book=\"3\" bday=\"%1\" driver=\"7\" ready=\"%2\" timea=\"%2\"").arg(Day(1)).arg(Stamp(At(11, 0, 1))));
    // Counting three times shows that a tick starts the counters afresh: the expected values are
    // 1, not 3.
    for (int tick = 0; tick < 3; ++tick)
        latework::CountLateWork({driver, other}, Noon(), QDate());
    EXPECT_EQ(driver->drPreAlloc, 1);
    EXPECT_EQ(other->drPreAlloc, 1) << "a further driver of a preallocated job";
    EXPECT_EQ(driver->drMulti, 1);
    EXPECT_EQ(unseen->drMulti, 0) << "a driver the list does not show gains nothing tick after tick";

    latework::CountLateWork({driver, other}, Noon(), Noon().date().addDays(1));
    EXPECT_EQ(driver->drPreAlloc + driver->drMulti + other->drPreAlloc, 0) << "another day's view counts that day only";
}

TEST_F(LateWorkTest, LateBarsScaleWithTheWork)
{
    const QRect cell(0, 0, 76, 40); // spans of 34 pixels either side
    TdriverDetails d;
    d.drlatep = 1;
    latework::LateBars bars = latework::LateBarRects(cell, d, 2);
    // One late job of two is scaled as one of four: 34 / 4 is 8.5, cut to 8 pixels, x 28 to 35.
    EXPECT_EQ(bars.pickups, QRect(28, 34, 8, 2)) << "a quarter of the span, ending at the centre";
    EXPECT_TRUE(bars.drops.isEmpty());
    EXPECT_EQ(latework::LateBarRects(cell, d, 8).pickups.width(), 4) << "an eighth with 8 jobs";
    d.drlatep = 9;
    EXPECT_EQ(latework::LateBarRects(cell, d, 4).pickups.left(), 2) << "never past the cell's left";
    d.drlatep = 0;
    d.drlateishp = 1;
    EXPECT_TRUE(latework::LateBarRects(cell, d, 4).pickups.isEmpty()) << "nearly late alone draws nothing";
    d.drlatedrop = 2;
    EXPECT_EQ(latework::LateBarRects(cell, d, 4).drops, QRect(40, 34, 15, 2));
}

}
