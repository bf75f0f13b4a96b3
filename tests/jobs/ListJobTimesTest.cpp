/*
 * Checks what a TListJob works out from its fields: delivery and pickup estimates, minutes left,
 * quantity and message texts, and the full job made from it. The fixture sets the server clock to
 * a fixed moment and a first job number, and its Job helper builds jobs ready on that day.
 * Advanced minutes, late pickup times and preferences are globals that a test sets before asking
 * the job, so changing one in mid-test changes later answers for the same job.
 */
#include "ListCacheFixture.h"

#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/Clock.h"
#include "link/TAsset.h"

namespace {

// A server clock that reads 11 March 2026 14:00.
class ListJobTimesTest : public ListCacheTest {
protected:
    static inline const QDateTime kNow{QDate(2026, 3, 11), QTime(14, 0)};

    void SetUp() override
    {
        ListCacheTest::SetUp();
        // The skew is the distance from the local clock to kNow. The server clock therefore starts
        // at 14:00 and runs on during the test, so checks against it must allow for time passing.
        SetClockSkew(LocalNow().msecsTo(kNow));
        // Jobs numbered below this count as advanced by number: book 900 in the tests does, the
        // default 5000 does not.
        listref::loginValues().firstJobNo = 1000;
    }

    static TListJob Job(QTime ready, int timesup, int delay = 0, int book = 5000)
    {
        TListJob j;
        j.book = book;
        j.time = QDateTime(kNow.date(), ready);
        j.timesup = timesup;
        j.delay = delay;
        return j;
    }
    static QDateTime Today(int h, int m) { return QDateTime(kNow.date(), QTime(h, m)); }
};

TEST_F(ListJobTimesTest, QuantityText)
{
    // For the bases t, T and M the quantity is minutes shown as hours and minutes: 135 is 2:15,
    // and 65 is 1:05 with the minutes padded. Other bases show the plain number, and 0 shows
    // nothing.
    const struct {
        int qty;
        const char *basis;
        const char *text;
    } cases[] = {{135, "t", "2:15"}, {135, "M", "2:15"}, {65, "T", "1:05"}, {135, "P", "135"}, {0, "T", ""}};
    for (const auto &c : cases) {
        TListJob j;
        j.qty = c.qty;
        j.basis = QLatin1String(c.basis);
        EXPECT_EQ(j.GetQTY(), QLatin1String(c.text)) << c.qty << c.basis;
    }
}

TEST_F(ListJobTimesTest, EstimatedDelivery)
{
    __global_timesupadvancedmins = 30;
    const struct {
        const char *name;
        TListJob job;
        // Plain: 60 + 15 minutes after 10:00 is 11:15, and half of 75, rounded down, is 37. Long
        // span: 1500 minutes are cut to 23 hours for the full estimate, but the half is taken from
        // the uncut 1500, giving 750. Advanced: sorting first takes 30 off the allowance, stopping
        // at 0, so 60 becomes 30 and its half 15, while 20 becomes 0.
        QDateTime etd, sort, perc50, sortPerc50;
    } cases[] = {
        {"plain", Job({10, 0}, 60, 15), Today(11, 15), Today(11, 15), Today(10, 37), Today(10, 37)},
        {"span stops at 23 hours", Job({0, 30}, 1000, 500), Today(23, 30), Today(23, 30), Today(13, 0), Today(13, 0)},
        {"advanced by number", Job({10, 0}, 60, 0, 900), Today(11, 0), Today(10, 30), Today(10, 30), Today(10, 15)},
        {"advanced past its allowance", Job({10, 0}, 20, 0, 900), Today(10, 20), Today(10, 0), Today(10, 10), Today(10, 0)},
        {"no allowance", Job({10, 0}, 0), {}, {}, {}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.job.GetETDTime(), c.etd) << c.name;
        EXPECT_EQ(c.job.GetETDSortTime(), c.sort) << c.name;
        EXPECT_EQ(c.job.GetETDTimePerc(50), c.perc50) << c.name;
        EXPECT_EQ(c.job.GetETDSortTimePerc(50), c.sortPerc50) << c.name;
    }

    // One minute over 48 hours gives no estimate at all, unlike the shorter span above that is
    // cut. Ten percent of 2881 is 288 minutes, or 4:48 after 10:00.
    TListJob overLimit = Job({10, 0}, 2881);
    EXPECT_FALSE(overLimit.GetETDTime().isValid());
    EXPECT_EQ(overLimit.GetETDTimePerc(10), Today(14, 48)); // no limit on the percentage form

    TListJob notAllocated = Job({10, 0}, 60);
    // The estimate now counts from time_a, so a job without one has none; 12:00 plus 60 minutes
    // gives 13:00.
    PrefETDFromAllocation = true;
    EXPECT_FALSE(notAllocated.GetETDTime().isValid());
    notAllocated.time_a = Today(12, 0);
    EXPECT_EQ(notAllocated.GetETDTime(), Today(13, 0));
}

TEST_F(ListJobTimesTest, EstimatedPickup)
{
    // The OVN rule has 0 minutes, so pickup falls back to the late pickup table with 45.
    ServiceRules({{"vip", 90}, {"OVN", 0}});
    __global_latepu.insert(QStringLiteral("OVN"), TLatePU{QStringLiteral("OVN"), 45});
    __global_latepu.insert(QStringLiteral("SLOW"), TLatePU{QStringLiteral("SLOW"), 3700});
    TListJob vip = Job({10, 0}, 60, 10);
    vip.rate = QStringLiteral("vip");
    // 90 minutes of the rule plus a delay of 10 make 100, and half of that is 50.
    EXPECT_EQ(vip.GetETPTime(), Today(11, 40));
    EXPECT_EQ(vip.GetETPTimePerc(50), Today(10, 50));

    TListJob late = Job({10, 0}, 60, 15);
    late.rate = QStringLiteral("ovn");
    // 45 from the table plus a delay of 15 make 60 minutes; 20 percent of that is 12.
    EXPECT_EQ(late.GetETPTime(), Today(11, 0));
    EXPECT_EQ(late.GetETPTimePerc(20), Today(10, 12));

    TListJob none = Job({10, 0}, 60);
    none.rate = QStringLiteral("STD");
    EXPECT_FALSE(none.GetETPTime().isValid());

    TListJob absurd = Job({10, 0}, 60);
    absurd.rate = QStringLiteral("SLOW"); // over 60 hours
    EXPECT_FALSE(absurd.GetETPTime().isValid());

    __global_timesupadvancedmins = 30;
    TListJob advanced = Job({10, 0}, 60, 0, 900);
    advanced.rate = QStringLiteral("OVN");
    // Sorting takes the 30 advanced minutes off the pickup time: 45 - 30 = 15, and for VIP 90 - 30
    // = 60.
    EXPECT_EQ(advanced.GetETPSortTime(), Today(10, 15));
    advanced.rate = QStringLiteral("VIP");
    EXPECT_EQ(advanced.GetETPSortTime(), Today(11, 0));
}

TEST_F(ListJobTimesTest, MinutesLeft)
{
    // Starts at 99 so that a call which leaves the value untouched would show; a failing call must
    // set it to 0.
    int mins = 99;
    EXPECT_TRUE(Job({13, 0}, 50).MinutesLeft(mins));
    // Due at 13:50 with the clock just past 14:00, so late jobs count below zero.
    EXPECT_EQ(mins, -10);
    EXPECT_TRUE(Job({13, 30}, 60).MinutesLeft(mins));
    EXPECT_TRUE(mins == 29 || mins == 30) << mins; // whole minutes, and the clock has moved on
    EXPECT_FALSE(Job({13, 30}, 0).MinutesLeft(mins));
    EXPECT_EQ(mins, 0);

    PrefETDFromAllocation = true;
    mins = 99;
    // Counting from allocation, a job without time_a has no due time.
    EXPECT_FALSE(Job({13, 0}, 50).MinutesLeft(mins));
    EXPECT_EQ(mins, 0);
}

TEST_F(ListJobTimesTest, CompaniesAndExtraDrivers)
{
    TListJob j;
    j.company = 4;
    __global_companycount = 1;
    listref::loginValues().countCompanies = QList<int>{1, 2, 3};
    EXPECT_TRUE(j.countThisCompany());
    // Company 4 is not in the list {1, 2, 3}, yet it counted while the company count was 1. With a
    // count of 6 the list decides.
    __global_companycount = 6;
    EXPECT_FALSE(j.countThisCompany());
    j.company = 2;
    EXPECT_TRUE(j.countThisCompany());

    // Driver 0 must not match on a job with no extra drivers set.
    EXPECT_FALSE(j.MultiDriverAlloc(0));
    j.mdrno[3] = 40;
    EXPECT_TRUE(j.MultiDriverAlloc(40));
    EXPECT_FALSE(j.MultiDriverAlloc(41));
}

TEST_F(ListJobTimesTest, GeocodingConfidence)
{
    // The lowest confidence among the stops is shown. Zeros are passed over, 120 is not shown, and
    // a job with a single stop shows nothing.
    const struct {
        std::vector<int> confidences;
        const char *text;
    } cases[] = {{{85}, ""}, {{0, 85}, "85%"}, {{90, 40, 0}, "40%"}, {{0, 0}, ""}, {{120, 0}, ""}};
    for (const auto &c : cases) {
        TListJob j;
        for (int conf : c.confidences) {
            TListJobStop s;
            s.geocode_confidence = conf;
            j.stops.push_back(s);
        }
        EXPECT_EQ(j.GetGetcodeConfidence(), QLatin1String(c.text)) << c.text;
    }
}

TEST_F(ListJobTimesTest, SmsTextFillsEveryPlaceholder)
{
    TListJob j = Job({9, 5}, 60);
    j.book = 4711;
    j.rate = QStringLiteral("OVN");
    j.fromsub = QStringLiteral("Ryde");
    j.caller = QStringLiteral("Sam");
    // A placeholder is filled wherever it occurs but must match in case, so {jobno} stays as
    // written.
    EXPECT_EQ(j.GetJobSMSText(QStringLiteral("Job {JOBNO} ({SERVICE}) from {PUSUBURB}, again {JOBNO}; ask {CALLER} {jobno}")),
              "Job 4711 (OVN) from Ryde, again 4711; ask Sam {jobno}");
    EXPECT_EQ(j.GetJobSMSText(QStringLiteral("{DATE}")), "11/03/2026");

    // A ready time still ahead on the local clock is told, with the day when
    // it is not the server's today.
    j.time = LocalNow().addDays(3);
    // Three days ahead, setting the hour cannot bring the time into the past, whatever hour the
    // test runs at.
    j.time.setTime(QTime(15, 5));
    Pref24hour = true;
    EXPECT_EQ(j.GetJobSMSText(QStringLiteral("{READYTIME}")),
              QStringLiteral("Ready:15:05 %1/%2").arg(j.time.date().day()).arg(j.time.date().month()));
    Pref24hour = false;
    EXPECT_EQ(j.GetJobSMSText(QStringLiteral("{READYTIME}")),
              QStringLiteral("Ready:3:05 pm %1/%2").arg(j.time.date().day()).arg(j.time.date().month()));
    j.time = LocalNow().addSecs(-60);
    EXPECT_EQ(j.GetJobSMSText(QStringLiteral("[{READYTIME}]")), "[]");
}

TEST_F(ListJobTimesTest, AdvancedTimesupValueAndWorkListHooksStartEmpty)
{
    // Other tests here set this to 30, so within one process the 0 also shows that it is put back
    // between tests.
    EXPECT_EQ(__global_timesupadvancedmins, 0);
    TListJob j;
    EXPECT_FALSE(RunCreateNotify(0, 0, j));
    EXPECT_FALSE(RunQueryJob(0, 0, nullptr, nullptr));
}

}

namespace {

TEST_F(ListJobTimesTest, FullJobFromTheListJobsOwnFields)
{
    TListJob j = Job({9, 0}, 60);
    j.book = 4711;
    // The day is written as years since 1900, then month and day: 126, 03, 11.
    j.bday = 1260311;
    j.client = QStringLiteral("ACME");
    // ReturnJob and IsCosted of the full job come from these two flags.
    j.bflags = QStringLiteral("Ro");
    j.rate = QStringLiteral("OVN");
    j.drno = 12;
    j.time_ap = Today(9, 10);
    for (const char *sub : {"Mascot", "Ryde", "Epping"}) {
        TListJobStop s;
        s.sub = QLatin1String(sub);
        s.name = QStringLiteral("Dock");
        s.addr = QStringLiteral("1 Main St");
        s.time_ad = Today(10, 0);
        j.stops.push_back(s);
    }
    const std::unique_ptr<TZELJob> full = j.CreateZELJob();
    EXPECT_EQ(full->book, 4711);
    EXPECT_EQ(full->bday, QDate(2026, 3, 11));
    EXPECT_EQ(full->clno, "ACME");
    EXPECT_TRUE(full->ReturnJob);
    EXPECT_TRUE(full->IsCosted);
    EXPECT_EQ(full->driver, 12);
    EXPECT_EQ(full->timeR, j.time);
    ASSERT_EQ(full->Stops.size(), 3u);
    // The first stop takes the job's time_ap of 9:10, not its own time_ad of 10:00, which the last
    // stop does use.
    EXPECT_EQ(full->Stops[0].SArrive, Today(9, 10));
    EXPECT_EQ(full->Stops[2].SArrive, Today(10, 0));
    EXPECT_EQ(full->Stops[1].SAddress, "Dock\n1 Main St");
    // The job's service goes on the last stop; the first has none.
    EXPECT_TRUE(full->Stops[0].SServices.empty());
    ASSERT_EQ(full->Stops[2].SServices.size(), 1u);
    EXPECT_EQ(full->Stops[2].SServices[0].Code, "OVN");
}

}
