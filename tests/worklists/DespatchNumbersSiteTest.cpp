// The development site's job lists carry each job's drivers as the despatch
// numbers the driver file gives them, as the despatch server sends them: the
// grids that show a job's own despatch number (the pricing summary's and the
// all allocated work's Driver columns) show what the rest of the board shows.
#include "support/DevSiteFixture.h"

#include "jobs/DespatchCommands.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "timeprice/PricingSummaryRules.h"
#include "worklists/AllAllocatedCells.h"
#include "worklists/AllAllocatedColumns.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class DespatchNumbersSite : public ::testing::Test, protected DevSiteFixture {
protected:
    void SetUp() override { ASSERT_TRUE(startSite()) << siteError.toStdString(); }
    void TearDown() override { stopSite(); }

    // The job's drivers as each screen shows them: "despno pricing allocated / despno2".
    static QString shownDrivers(const TListJob &j)
    {
        return j.despno + ' ' + pricingsummary::CellText(j, pricingsummary::Driver) + ' '
               + AllAllocatedCells::JobGetText(j, AllAllocCol::Driver) + " / " + j.despno2;
    }
    static QString boardDrivers(const TListJob &j)
    {
        const QString first = GetDriverDisplayNumber(j.drno);
        return first + ' ' + first + ' ' + first + " / " + (j.drno2 > 0 ? GetDriverDisplayNumber(j.drno2) : j.despno2);
    }
    static bool lettered(int drno)
    {
        const TdriverDetails *d = GetDriverDetails(drno);
        return d && d->despno != QString::number(drno);
    }
};

TEST_F(DespatchNumbersSite, EveryJobCarriesItsDriversDespatchNumbers)
{
    int letteredJobs = 0;
    const auto check = [&](const TListJob &j) {
        if (j.drno <= 0 || !GetDriverDetails(j.drno))
            return;
        EXPECT_EQ(shownDrivers(j), boardDrivers(j)) << j.book;
        letteredJobs += lettered(j.drno) ? 1 : 0;
    };
    jlHandler->ForEachActiveJob(check);
    jlHandler->ForEachCompletedJob(check);
    EXPECT_GT(letteredJobs, 0) << "the day has drivers whose despatch number is not their number";

    // A job preallocated now comes back with its new driver's number, and
    // without one once it is taken off him.
    std::optional<TListJob> free;
    jlHandler->ForEachActiveJob([&](const TListJob &j) {
        if (!free && j.drno <= 0 && j.boxstat.isEmpty())
            free = j;
    });
    ASSERT_TRUE(free);
    int driver = 0;
    for (const auto &d : dlHandler->driverList())
        if (!driver && lettered(d->drNumber))
            driver = d->drNumber;
    ASSERT_GT(driver, 0);
    const auto becomes = [&](const std::function<bool(const TListJob &)> &test) {
        return corvane::test::waitFor([&] {
            const std::optional<TListJob> j = jlHandler->CopyJob(free->book, free->bday);
            return j && test(*j);
        });
    };
    ASSERT_TRUE(DCPreallocate(driver, *free));
    ASSERT_TRUE(becomes([&](const TListJob &j) { return j.drno == driver; }));
    const TListJob given = *jlHandler->CopyJob(free->book, free->bday);
    EXPECT_EQ(given.despno, GetDriverDetails(driver)->despno);
    EXPECT_EQ(pricingsummary::CellText(given, pricingsummary::Driver), GetDriverDisplayNumber(driver));
    ASSERT_TRUE(DCDeallocate(given));
    ASSERT_TRUE(becomes([&](const TListJob &j) { return j.drno <= 0; }));
    EXPECT_NE(jlHandler->CopyJob(free->book, free->bday)->despno, GetDriverDetails(driver)->despno);
}

}
