/*
 * Checks the window that lists the jobs an asset was used on, for one day or for all days. The
 * fixture adds two assets and four jobs on top of AssetTest, and RunJobAssetSearch fills the
 * shared window FJobAssetSearch, which later searches use again. Books reduces the listed jobs to
 * numbers, so each test can compare both the selection and the order.
 */
#include "AssetFixture.h"

#include "drivers/JobsByAssetRules.h"
#include "drivers/Screens/TFJobAssetSearch.h"

#include <QHeaderView>
#include <QTableView>

namespace {

namespace jba = jobsbyasset;

// The data is chosen so that sort orders differ: job 500 exists on two days, job 400 has no
// driver, and the customer names run opposite to their codes. The truck is on three jobs and the
// trailer on two, sharing one.
class JobsByAssetTest : public AssetTest {
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        truck = *AddAsset(11, QStringLiteral("TRK-22"), QStringLiteral("TRUCK"));
        trailer = *AddAsset(13, QStringLiteral("TRL-3"), QStringLiteral("TRAILER"));
        AddDriver(7, QStringLiteral("B7"));
        // Job 500 twice (two days), a job without a driver, customers whose
        // names sort the other way round from their codes.
        PushJob(QStringLiteral("book=\"500\" bday=\"1210107\" driver=\"7\" client=\"ZED\" cname=\"Alpha Pty\" "
                               "timeb=\"070120210800\" ") + Ready(TrailAt(9, 0)), {11});
        PushJob(QStringLiteral("book=\"500\" bday=\"1210106\" driver=\"7\" client=\"ABC\" cname=\"Zulu Ltd\" "
                               "timeb=\"060120210700\" ") + Ready(TrailAt(9, 0).addDays(-1)), {11, 13});
        PushJob(QStringLiteral("book=\"400\" bday=\"1210107\" client=\"MID\" cname=\"Mid Co\" "
                               "timeb=\"070120210830\" ") + Ready(TrailAt(11, 0)), {11});
        PushJob(QStringLiteral("book=\"300\" bday=\"1210107\" ") + Ready(TrailAt(10, 0)), {13});
    }
    void TearDown() override
    {
        // Done before the base fixture tears down, the reverse of the order in SetUp, so the
        // window is dealt with while the base data still stands.
        ResetJobAssetSearch();
        AssetTest::TearDown();
    }
    static QList<int> Books(const TFJobAssetSearch &w)
    {
        QList<int> out;
        // Adds the last digit of the day to the job number, so the two jobs 500 can be told apart:
        // day 1210107 gives 5007 and day 1210106 gives 5006.
        for (const TListJob &j : w.jobs())
            out << j.book * 10 + j.bday % 10;
        return out;
    }

    TAsset truck, trailer;
};

TEST_F(JobsByAssetTest, ADayListsThatDaysJobsAndNoDayListsEveryDays)
{
    RunJobAssetSearch(truck, TrailTestDay);
    ASSERT_TRUE(FJobAssetSearch);
    TFJobAssetSearch &w = *FJobAssetSearch;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Job Asset Search"));
    EXPECT_EQ(w.Heading->text(), QStringLiteral("  Matching Jobs"));
    EXPECT_EQ(Books(w), QList<int>({5007, 4007})); // list order
    // A null date means any day, so the earlier job 500 joins the list. The window is the same
    // object, which is why w stays valid through the test.
    RunJobAssetSearch(truck, QDate());
    EXPECT_EQ(FJobAssetSearch, &w);
    EXPECT_EQ(Books(w), QList<int>({5007, 5006, 4007}));
    // Another asset while the window is open replaces the list.
    RunJobAssetSearch(trailer, QDate());
    EXPECT_EQ(Books(w), QList<int>({5006, 3007}));
    // No match: one empty row.
    TAsset unused;
    unused.id = 99;
    RunJobAssetSearch(unused, QDate());
    EXPECT_TRUE(w.jobs().empty());
    // The row count is 1 even with no jobs, so it cannot serve as the number of matches.
    EXPECT_EQ(w.rowCount(), 1);
    EXPECT_EQ(w.cellText(0, jba::ColJobNo), QString());
    // A day before the zero day matches nothing.
    EXPECT_FALSE(jba::Matches(*jlHandler->GetJob(500, 1210107), 11, QDate(1899, 1, 1)));
}

TEST_F(JobsByAssetTest, CellsShowTheJobAndHeadingsSortByTheirOrders)
{
    RunJobAssetSearch(truck, QDate());
    TFJobAssetSearch &w = *FJobAssetSearch;
    EXPECT_EQ(w.JobList->model()->headerData(jba::ColCustJob, Qt::Horizontal, Qt::DisplayRole), QStringLiteral("Cust Job#"));
    EXPECT_EQ(w.JobList->columnWidth(jba::ColFrom), 115);
    EXPECT_EQ(w.cellText(0, jba::ColJobNo), QStringLiteral("500"));
    EXPECT_EQ(w.cellText(0, jba::ColDate), QStringLiteral("7/1"));
    EXPECT_EQ(w.cellText(0, jba::ColDriver), QStringLiteral("B7"));
    EXPECT_EQ(w.cellText(0, jba::ColCustomer), QStringLiteral("ZED"));
    EXPECT_EQ(w.cellText(2, jba::ColDriver), QString()); // no driver
    EXPECT_EQ(w.cellText(2, jba::ColAllocated), QString());

    // Each sort starts from the order the previous case left behind. The customer case would come
    // out reversed if it used names: Alpha belongs to 5007 and Zulu to 5006.
    struct Case {
        int column;
        QList<int> order;
    } cases[] = {
        {jba::ColJobNo, {4007, 5006, 5007}},    // the same number: by booked time
        {jba::ColDate, {5006, 4007, 5007}},     // by day, then number
        {jba::ColCustomer, {5006, 4007, 5007}}, // by the codes ABC, MID, ZED
        {jba::ColDriver, {4007, 5006, 5007}},   // no driver first
        {jba::ColRequired, {5006, 5007, 4007}},
    };
    for (const Case &c : cases) {
        w.SortMe(c.column);
        EXPECT_EQ(Books(w), c.order) << jba::Heading(c.column).toStdString();
    }
    // Customer names shown, codes still sort.
    PrefCustomerName = true;
    // Row 0 shows the name Zulu Ltd, yet it comes first because its code is ABC.
    w.SortMe(jba::ColCustomer);
    EXPECT_EQ(w.cellText(0, jba::ColCustomer), QStringLiteral("Zulu Ltd"));
    EXPECT_EQ(Books(w), QList<int>({5006, 4007, 5007}));
    // A heading click sorts.
    w.SortMe(jba::ColJobNo);
    // The sort by job number just before puts 4007 first, so finding 5006 there shows that the
    // click itself sorted the list.
    emit w.JobList->horizontalHeader()->sectionClicked(jba::ColDate);
    EXPECT_EQ(Books(w), QList<int>({5006, 4007, 5007}));
}

}
