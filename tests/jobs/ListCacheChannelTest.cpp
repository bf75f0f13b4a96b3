// The caches fed by the development server through both list channels, and
// the driver load against it.
#include "ListCacheFixture.h"

#include "link/Clock.h"
#include "link/JobDay.h"

#include <QTimer>

#include <vector>

namespace {

using corvane::test::waitFor;

// Adds to the server fixture a way to connect both channels and the day the records are made for.
// The lists arrive through the event loop, so the tests wait for the cache before they check it.
class ListCacheChannelTest : public ListCacheServerTest {
protected:

    // Drivers loaded, both channels connected and the lists received.
    void Connect() { ASSERT_TRUE(connectChannels(QStringLiteral("drloc"))); }

    // Base members are set first, so the clock already stands at midday when these two read the
    // day.
    const QDate day = LocalToday();
    const int bday = JobDayFromDate(LocalToday());
};

// The drivers come from the file in batches; the vehicles, the available drivers and the top-ups
// are then read as additions to them.
TEST_F(ListCacheChannelTest, DriverLoadReadsTheFileInBatchesAndWhatTheServerAdds)
{
    for (int n = 1; n <= 230; ++n) {
        devserver::ListRecord r;
        r.set(QStringLiteral("dr_number"), n).set(QStringLiteral("dr_fname"), QStringLiteral("D%1").arg(n));
        store.addDriver(r);
    }
    store.setVehicle(7, QStringLiteral("SEMI"));
    store.setAvailableDrivers({5, 9});
    devserver::ListRecord topUp;
    // The pay is in cents and the hours in minutes: 90 / 60 = 1.5 hours, held with four decimals
    // as 15000.
    topUp.set(QStringLiteral("min"), 15050).set(QStringLiteral("tothours"), 90).set(QStringLiteral("maxweight"), 900);
    store.setTopUp(9, topUp);

    ASSERT_TRUE(InitDrivers());
    EXPECT_EQ(dlHandler->driverList().size(), 230u);
    EXPECT_EQ(server.received().size(), 4u + 3u); // three batches, the end, then the additions
    EXPECT_EQ(GetDriverDetails(7)->drclass, "SEMI");
    // The record has no surname, and the space that would part it from the first name stays.
    EXPECT_EQ(GetDriverName(230), "D230 ");
    EXPECT_TRUE(GetDriverVisible(5));
    EXPECT_TRUE(GetDriverVisible(9));
    EXPECT_FALSE(GetDriverVisible(6));
    EXPECT_EQ(GetDriverDetails(9)->drMinPay, Currency::fromCents(15050));
    EXPECT_EQ(GetDriverDetails(9)->drPHours, Currency::fromRaw(15000)); // 90 minutes
    EXPECT_EQ(GetDriverDetails(9)->drMaxCarryWeight, 900);
}

// Losing the vehicle reply still leaves the load a success, with fewer details; losing the driver
// file makes it fail.
TEST_F(ListCacheChannelTest, DriverLoadFailsOnlyWhenTheDriverFileGoesUnanswered)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("loadvehicles"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    // Were this empty list read, driver 4 would be hidden; that it stays visible shows the load
    // stopped at the vehicles.
    store.setAvailableDrivers({});
    store.addDriver(devserver::ListRecord().set(QStringLiteral("dr_number"), 4));
    EXPECT_TRUE(InitDrivers());
    EXPECT_TRUE(GetDriverVisible(4)); // without the vehicle reply nothing further is read

    server.registerHandler(QStringLiteral("zelpisam"), QStringLiteral("driver"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    EXPECT_FALSE(InitDrivers());
}

TEST_F(ListCacheChannelTest, SeededDayArrivesOnBothChannels)
{
    store.seed(day);
    Connect();
    // Both counts are waited for, since the two lists need not finish together.
    ASSERT_TRUE(waitFor([&] { return jlHandler->ActiveCount() == 5 && jlHandler->CompletedCount() == 2; }));
    const TdriverDetails *anna = GetDriverDetails(12);
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->drclass, "VAN");
    EXPECT_TRUE(anna->visible);
    EXPECT_EQ(anna->drlocation, "Mascot");
    EXPECT_EQ(anna->drloggedon, dsLoggedon);
    EXPECT_EQ(GetDriverDetails(31)->drloggedon, dsLoggedOff); // from the mobile log-on list
    EXPECT_EQ(anna->drJobs, 1);
    EXPECT_EQ(GetDriverDetails(15)->drJobs, 1);
    // From the completed list: the active job of driver 12 adds to drJobs but not to the charge.
    EXPECT_EQ(anna->drCharge, Currency::fromCents(4550));
    EXPECT_EQ(jlHandler->GetJob(1003, bday)->stops.size(), 2u);
    EXPECT_EQ(dlHandler->CountVisible(), 6);
}

TEST_F(ListCacheChannelTest, PushedChangesReachTheListeners)
{
    store.seed(day);
    Connect();
    ASSERT_TRUE(waitFor([&] { return jlHandler->ActiveCount() == 5; }));
    std::vector<std::pair<int, int>> told; // action, book
    // Added once the seeded active jobs are in, so told holds just the later changes.
    jlHandler->AddJobListHandler([&](int a, int b, int, TListJob *) { told.emplace_back(a, b); }, false);

    devserver::ListRecord changed = *store.findJob(QStringLiteral("joblist"), 1001, bday);
    changed.set(QStringLiteral("driver"), 12).set(QStringLiteral("timea"), XMLGetStringDateTime(GetTimeNow()));
    store.putJob(QStringLiteral("joblist"), changed);
    ASSERT_TRUE(waitFor([&] { return GetDriverDetails(12)->drJobs == 2; }));
    EXPECT_EQ(jlHandler->DriverCounter(12, 1), 2);

    // Completing takes the job off the active list, heard as lcDelete, and puts it on the
    // completed one, so drJobs falls while the charge rises by $45.50 to $91.00.
    ASSERT_TRUE(store.completeJob(1002, bday, GetTimeNow()));
    ASSERT_TRUE(waitFor([&] { return jlHandler->CompletedCount() == 3; }));
    EXPECT_EQ(GetDriverDetails(12)->drJobs, 1);
    EXPECT_EQ(GetDriverDetails(12)->drCharge, Currency::fromCents(9100));

    store.putJobs(QStringLiteral("joblist"), {store.job(2001, bday), store.job(2002, bday)});
    ASSERT_TRUE(waitFor([&] { return jlHandler->ActiveCount() == 6; }));
    // A push for a job already held is told as lcModify. This handler does not hear the completed
    // list, so 1002 shows up once.
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{
                        {lcModify, 1001}, {lcDelete, 1002}, {lcInsert, 2001}, {lcInsert, 2002}}));

    // Clear and send again: the completed totals are not counted twice.
    const devserver::ListRecord again = *store.findJob(QStringLiteral("complete"), 1002, bday);
    store.clearJobs(QStringLiteral("complete"));
    store.refresh(QStringLiteral("complete"));
    store.putJob(QStringLiteral("complete"), again);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(jlHandler->CompletedCount(), 1);
    // Just the job sent again. Totals kept over the clear would give 9100 + 4550 = 13650.
    EXPECT_EQ(GetDriverDetails(12)->drCharge, Currency::fromCents(4550));
}

// The site writes its lists in the code page of its replies: a street or a
// reference with accents reads in the cache as the site holds it, whether it
// came in the refresh's bulk or in a push of its own.
TEST_F(ListCacheChannelTest, TextPastAsciiReadsAsTheSiteHoldsIt)
{
    store.seed(day);
    const QString street = QStringLiteral("12 \u00e9lan Street"), ref = QStringLiteral("ZO\u00cb'S ORDER");
    devserver::ListRecord job = *store.findJob(QStringLiteral("joblist"), 1001, bday);
    // In the store before Connect, so it comes with the refresh; the later put comes as a push.
    // The call to set changes job itself, so the street goes out again with that push.
    store.putJob(QStringLiteral("joblist"), job.set(QStringLiteral("taddr"), street).set(QStringLiteral("cref1"), ref));
    Connect();
    ASSERT_TRUE(waitFor([&] { return jlHandler->ActiveCount() == 5; }));
    // A copy, so it keeps the old customer name for the wait below to compare with.
    std::optional<TListJob> held = jlHandler->CopyJob(1001, bday);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->taddr.str(), street);
    EXPECT_EQ(held->cref1.str(), ref);

    // The euro sign has no place in Latin-1, so text taken through that code page would not come
    // back whole.
    store.putJob(QStringLiteral("joblist"), job.set(QStringLiteral("cname"), QStringLiteral("Caf\u00e9 \u20ac5")));
    ASSERT_TRUE(waitFor([&] { return jlHandler->CopyJob(1001, bday)->CustName.str() != held->CustName.str(); }));
    EXPECT_EQ(jlHandler->CopyJob(1001, bday)->CustName.str(), QStringLiteral("Caf\u00e9 \u20ac5"));
    EXPECT_EQ(jlHandler->CopyJob(1001, bday)->taddr.str(), street);
}

// A bulk handed over an item a turn changes the cache exactly as one handed
// over at once: every item heard in order, the clear before any job goes,
// and the counters counting what is held at the end.
TEST_F(ListCacheChannelTest, ABulkHandedOverManyTurnsChangesTheCacheAsOneWould)
{
    store.seed(day);
    Connect();
    ASSERT_TRUE(waitFor([&] { return jlHandler->ActiveCount() == 5; }));
    // No time is allowed for a turn, so each item is handed over in a turn of its own.
    first->sliceMs = 0;
    int turns = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { ++turns; });
    // A zero interval fires each time round the event loop, which makes turns a count of its
    // rounds.
    probe.start(0);
    std::vector<std::pair<int, int>> told; // action, book
    std::vector<int> turnOf;
    jlHandler->AddJobListHandler(
        [&](int a, int b, int, TListJob *) {
            told.emplace_back(a, b);
            turnOf.push_back(turns);
        },
        false);

    // The same job as the first insert, now with a driver, so its second insert must be told as a
    // change.
    const QString allocated =
        store.job(2001, bday).set(QStringLiteral("driver"), 12).set(QStringLiteral("timea"), At(GetTimeNow())).xml();
    const auto item = [](const char *type, int book, const QString &content = QString()) {
        return devserver::ListItem{QLatin1String(type), book, 0, content};
    };
    lists.pushBulk(QStringLiteral("joblist"),
                   {item("refreshing", 0), item("Clear", 0), item("Insert", 2001, store.job(2001, bday).xml()),
                    item("Insert", 2002, store.job(2002, bday).xml()), item("Insert", 2001, allocated),
                    item("Delete", 2002, store.job(2002, bday).xml()), item("refreshed", 0)});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{lcStart, 0}, {lcClear, 0}, {lcInsert, 2001}, {lcInsert, 2002},
                                                      {lcModify, 2001}, {lcDelete, 2002}, {lcFinish, 0}}));
    // Seven items have six gaps, and the loop must go round at least once in each.
    EXPECT_GE(turnOf.back() - turnOf.front(), 6) << "the event loop turned between the items";
    // The five seeded jobs went with the clear and 2002 with its delete, which leaves 2001.
    EXPECT_EQ(jlHandler->ActiveCount(), 1);
    EXPECT_EQ(jlHandler->DriverCounter(12, 1), 1);
    // Driver 15 had a seeded job, so zero here shows the clear took it off the counters.
    EXPECT_EQ(jlHandler->DriverCounter(15, 0) + jlHandler->DriverCounter(15, 1), 0);
}

// A driver stays visible while still on one despatch list; driver 12 starts on lists 0 and 1 and
// is hidden once off both.
TEST_F(ListCacheChannelTest, DriverListsFollowTheServer)
{
    store.seed(day);
    Connect();
    std::vector<int> changed;
    // Visibility is not told to this handler: the removals of driver 12 leave no entry in changed.
    dlHandler->AddDriverListHandler([&](TdriverDetails *d) { changed.push_back(d->drNumber); });

    store.removeFromDespatchList(12, 1);
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(GetDriverDetails(12)->visible); // still on list 0
    store.removeFromDespatchList(12, 0);
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(GetDriverDetails(12)->visible);

    store.setLoggedOn(14, false);
    devserver::ListRecord loc(QStringLiteral("drloc"));
    loc.set(QStringLiteral("drno"), 22).set(QStringLiteral("status"), dsDrop).set(QStringLiteral("name"), QStringLiteral("Epping"))
        .set(QStringLiteral("updated"), XMLGetStringDateTime(GetTimeNow()));
    store.putLocation(loc);
    // Sent last, so waiting for the rego lets the log-off and the place be checked without waits
    // of their own.
    store.putDriverItem(QStringLiteral("drrego"), 22, 0, QStringLiteral("<r number=\"22\" rego=\"XYZ789\" trego=\"\"/>"));
    ASSERT_TRUE(waitFor([&] { return GetDriverDetails(22)->drrego == QLatin1String("XYZ789"); }));
    EXPECT_EQ(GetDriverDetails(14)->drloggedon, dsLoggedOff);
    EXPECT_EQ(GetDriverDetails(22)->drlocation, "Epping");
    // The log-off, the new place and the new rego each tell the driver's listeners.
    EXPECT_EQ(changed, (std::vector<int>{14, 22, 22}));
}

TEST_F(ListCacheChannelTest, BarcodesComeFromTheServer)
{
    QString asked;
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("track"), [&](const devserver::Request &r) {
        asked = r.command() + QLatin1Char(' ') + r.attribute(QStringLiteral("book")) + QLatin1Char(' ') +
                r.attribute(QStringLiteral("bday"));
        return devserver::Reply::zel(QStringLiteral("<track><b item=\"X1\"/><b item=\"X2\"/></track>"));
    });
    TListJob j;
    j.book = 1001;
    j.bday = 1260311;
    // The reply must replace this entry, not add to it.
    j.barcodes = QStringList{QStringLiteral("old")};
    ASSERT_TRUE(j.GetBarcodes());
    EXPECT_EQ(asked, "listbarcodes 1001 1260311");
    EXPECT_EQ(j.barcodes, (QStringList{QStringLiteral("X1"), QStringLiteral("X2")}));

    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("track"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    EXPECT_FALSE(j.GetBarcodes());
    // A failed fetch clears the list, so the earlier X1 and X2 cannot pass for current.
    EXPECT_TRUE(j.barcodes.isEmpty());
}

}
