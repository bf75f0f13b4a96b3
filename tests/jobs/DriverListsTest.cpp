/*
 * Feeds hand-made XML items to the driver list's push handlers and, in some tests, to the job
 * list, then checks the cached driver records that result. A push goes straight into a handler,
 * which updates the TdriverDetails found by number and calls out through the hooks and the
 * registered listener. The fixture records those calls in two vectors, so the tests check who was
 * told, how often and in what order, as well as the fields themselves. Tests that expect jobs to
 * touch drivers must call ListenToJobs before they push. The lateness tests build on the same
 * fixture.
 */
#include "ListCacheFixture.h"

#include "jobs/LateRules.h"
#include "link/Clock.h"

#include <vector>

namespace {

class DriverListsTest : public ListCacheTest {
protected:
    void SetUp() override
    {
        ListCacheTest::SetUp();
        listCacheHooks().RefreshAvailableDrivers = [this](int n) { available.push_back(n); };
        // 42 is a marker: where a test finds it in available, the refresh was given this count.
        // The despatch list test expects small counts of 0 to 2 there instead.
        listCacheHooks().lastDriverCount = [] { return 42; };
        // Keeps the number and not the pointer, once per call, so a driver reported twice appears
        // twice.
        dlHandler->AddDriverListHandler([this](TdriverDetails *d) { changed.push_back(d->drNumber); });
    }
    static void Drloc(const QString &attrs)
    {
        driverListHandler(lcInsert, Item(QStringLiteral("<i><drloc %1/></i>").arg(attrs)), 0);
    }
    // Here the driver and the list are attributes of the item itself, with no child element as in
    // Drloc.
    static void MyDrvs(int func, int drno, int list)
    {
        driverMyDrvsHandler(func, Item(QStringLiteral("<i id=\"%1\" subid=\"%2\"/>").arg(drno).arg(list)), 0);
    }
    // The driver cache's listener, registered as the main window does.
    static void ListenToJobs()
    {
        jlHandler->AddJobListHandler(DriverListJobHandler, true);
    }
    // The timea attribute makes the job count as allocated: the tests push the same kind of item
    // without it for a job that is preallocated or deallocated. Extra attributes go in through
    // more.
    static QString Allocated(int book, int drno, const QString &more = QString())
    {
        return QStringLiteral("book=\"%1\" bday=\"1260311\" driver=\"%2\" timea=\"%3\" %4")
            .arg(book)
            .arg(drno)
            .arg(At(LocalNow()), more);
    }

    // Both vectors start empty in each test, since the framework builds a new fixture object for
    // each one. Within a test they grow until cleared.
    std::vector<int> available;
    std::vector<int> changed;
};

TEST_F(DriverListsTest, LocationItemsTakeOnlyRealStates)
{
    TdriverDetails *mobile = AddDriver(12, QStringLiteral("dr_mobid=\"M12\""));
    TdriverDetails *noMobile = AddDriver(13);
    const QString today = At(GetTimeNow());
    // The rows run in order on the same two drivers, so state is what stands after the row and not
    // always what the row set. Statuses 7 and 0 leave the 2 from the first row in place, and 9
    // leaves the 8.
    const struct {
        TdriverDetails *d;
        int status;
        // Makes the difference for driver 13, who was added without a dr_mobid: status 4 leaves
        // him at 0 with it off and gives 4 with it on.
        bool logOffNonMobile;
        int state;
    } cases[] = {
        {mobile, 2, false, 2},  {mobile, 7, false, 2},   {mobile, 0, false, 2}, {mobile, 8, false, 8},
        {mobile, 9, false, 8},  {noMobile, 4, false, 0}, {noMobile, 4, true, 4},
    };
    for (const auto &c : cases) {
        PrefLogOffNonMobileDrivers = c.logOffNonMobile;
        Drloc(QStringLiteral("drno=\"%1\" status=\"%2\" updated=\"%3\"").arg(c.d->drNumber).arg(c.status).arg(today));
        EXPECT_EQ(c.d->drloggedon, c.state) << c.d->drNumber << " status " << c.status;
    }

    // Drops the reports made by the loop. The available vector is kept, so the single 42 expected
    // below also shows that the loop caused no refresh.
    changed.clear();
    Drloc(QStringLiteral("drno=\"12\" status=\"8\" name=\"Ryde\" lat=\"-33.8\" long=\"151.1\" lastsub=\"Ryde\" "
                         "started=\"%1\" updated=\"%1\" startbreak=\"\"")
              .arg(today));
    EXPECT_EQ(mobile->drlocation, "Ryde");
    EXPECT_DOUBLE_EQ(mobile->drlat, -33.8);
    EXPECT_EQ(driverCounterStart[12].date(), GetTimeNow().date());
    EXPECT_EQ(changed, std::vector<int>{12});
    EXPECT_EQ(available, std::vector<int>{42}); // the from-suburb changed
    Drloc(QStringLiteral("drno=\"12\" status=\"8\" name=\"Ryde\" lat=\"-33.8\" long=\"151.1\" lastsub=\"Ryde\" updated=\"%1\"")
              .arg(today));
    EXPECT_EQ(changed, std::vector<int>{12}); // nothing new
    // A report for 99 would show up in the next check of changed, which expects nothing but 12.
    Drloc(QStringLiteral("drno=\"99\" status=\"2\"")); // unknown driver: ignored

    // Anything the push brings anew is a change: a later report time alone,
    // a suburb he left from, a map colour. Not so a report of another day.
    const QString later = At(GetTimeNow().addSecs(60));
    const QString same = QStringLiteral("drno=\"12\" status=\"8\" name=\"Ryde\" lat=\"-33.8\" long=\"151.1\" ");
    // Each of these three pushes differs from the one before in a single value: the time, then
    // lastsub, then colour. With the first report of Ryde that makes four entries.
    Drloc(same + QStringLiteral("lastsub=\"Ryde\" updated=\"%1\"").arg(later));
    Drloc(same + QStringLiteral("lastsub=\"Epping\" updated=\"%1\"").arg(later));
    Drloc(same + QStringLiteral("lastsub=\"Epping\" colour=\"Pink\" updated=\"%1\"").arg(later));
    EXPECT_EQ(changed, (std::vector<int>{12, 12, 12, 12}));
    Drloc(same + QStringLiteral("lastsub=\"Epping\" updated=\"%1\"").arg(At(GetTimeNow().addDays(-1))));
    EXPECT_EQ(changed.size(), 4u);
}

TEST_F(DriverListsTest, MapFollowsTheDriversOnMyChannels)
{
    AddDriver(12, QStringLiteral("dr_mobid=\"M\""));
    std::vector<QString> map;
    bool open = true;
    // Captured by reference, so setting open to false further down closes the map for the pushes
    // after it.
    listCacheHooks().MapOpen = [&] { return open; };
    listCacheHooks().SetDriverLocation = [&](int n, double, double, const QString &, const QDateTime &, bool vacant) {
        map.push_back(QStringLiteral("set %1%2").arg(n).arg(vacant ? " vacant" : ""));
    };
    listCacheHooks().DeleteDriver = [&](int n) { map.push_back(QStringLiteral("del %1").arg(n)); };
    const QString today = At(GetTimeNow());
    Drloc(QStringLiteral("drno=\"12\" status=\"5\" lat=\"-33\" long=\"151\" updated=\"%1\"").arg(today));
    PrefDriversByChannel = true; // and on none of my channels
    // With the preference on, the new position at latitude -34 gives no second "set" in the
    // expected calls; he is taken off the map instead.
    Drloc(QStringLiteral("drno=\"12\" lat=\"-34\" long=\"151\" updated=\"%1\"").arg(today));
    Drloc(QStringLiteral("drno=\"12\" lat=\"-34\" long=\"151\" updated=\"%1\"").arg(At(GetTimeNow().addDays(-1))));
    changed.clear();
    driverMobileHandler(lcInsert, Item(QStringLiteral("<i><d number=\"12\" lon=\"0\"/></i>")), 0);
    open = false;
    driverMobileHandler(lcInsert, Item(QStringLiteral("<i><d number=\"12\" lon=\"1\"/></i>")), 0);
    driverMobileHandler(lcInsert, Item(QStringLiteral("<i><d number=\"12\" lon=\"1\"/></i>")), 0);
    EXPECT_EQ(map, (std::vector<QString>{"set 12 vacant", "del 12", "del 12"}));
    EXPECT_EQ(GetDriverDetails(12)->drloggedon, dsLoggedon);
    EXPECT_EQ(changed, (std::vector<int>{12, 12})) << "the log-off and the log-on, not the repeat";
}

TEST_F(DriverListsTest, VacantCountersMessagesAndRegos)
{
    TdriverDetails *d = AddDriver(12);
    // Starts from a state that neither push produces, so both changes are visible. The delete does
    // not bring dsPickup back but leaves him at dsLocation.
    d->drloggedon = dsPickup;
    driverListVacHandler(lcInsert, Item(QStringLiteral("<i><drvac drno=\"12\" suburb=\"Ryde\" subno=\"5\" comp=\"1\"/></i>")), 0);
    EXPECT_EQ(d->drloggedon, dsClear);
    EXPECT_EQ(d->drlocation, "Ryde");
    driverListVacHandler(lcDelete, Item(QStringLiteral("<i><drvac drno=\"12\"/></i>")), 0);
    EXPECT_EQ(d->drloggedon, dsLocation);
    EXPECT_EQ(changed, (std::vector<int>{12, 12}));

    // One push with two counters reports the driver once. The count of 3 and the pay of 45.50,
    // kept as 4550 cents, both come from the kind 6 counter, not from the 9 in kind 5.
    const auto pay = [] {
        driverListPayHandler(lcInsert, Item(QStringLiteral("<i><counter kind=\"5\" id=\"12\" count1=\"9\"/>"
                                                           "<counter kind=\"6\" id=\"12\" count1=\"3\" count2=\"45.50\"/></i>")), 0);
    };
    pay();
    pay();
    EXPECT_EQ(d->drDocCount, 3);
    EXPECT_EQ(d->drPay, Currency::fromCents(4550));
    EXPECT_EQ(changed, (std::vector<int>{12, 12, 12})) << "new pay is a change, the same pay again is not";

    driverMyDrvsLastMessHandler(lcInsert, Item(QStringLiteral("<i id=\"12\"><m msg=\"Running late\"/></i>")), 0);
    EXPECT_EQ(d->drLastMessage, "Running late");

    driverRegoHandler(lcStart, pugi::xml_node(), 0);
    EXPECT_TRUE(refreshing);
    // The rego has eleven characters and is kept to the first ten, so the last 9 is dropped.
    driverRegoHandler(lcInsert, Item(QStringLiteral("<i><r number=\"12\" rego=\"ABC123XYZ99\" trego=\"T1\"/></i>")), 0);
    driverRegoHandler(lcFinish, pugi::xml_node(), 0);
    EXPECT_FALSE(refreshing);
    EXPECT_EQ(d->drrego, "ABC123XYZ9");
    EXPECT_EQ(d->drtrego, "T1");
    // Three entries stood before the message and the rego pushes, so those together add just one.
    EXPECT_EQ(changed.size(), 4u);
}

// A driver stays the despatcher's while any of his lists still holds him.
TEST_F(DriverListsTest, DespatchListsAndVisibility)
{
    TdriverDetails *d = AddDriver(12);
    AddDriver(15);
    MyDrvs(lcInsert, 12, 3);
    // The repeat must not hold him twice: one delete for list 3 and one for list 7 are enough to
    // make him invisible below.
    MyDrvs(lcInsert, 12, 3);
    MyDrvs(lcInsert, 12, 7);
    EXPECT_TRUE(d->visible);
    EXPECT_TRUE(dlHandler->ChannelHolds(3, QStringLiteral("0012")));

    MyDrvs(lcDelete, 12, 3);
    EXPECT_TRUE(d->visible);
    MyDrvs(lcDelete, 12, 7);
    EXPECT_FALSE(d->visible);
    MyDrvs(lcDelete, 12, 7); // no longer held: nothing
    // Three inserts, the repeat included, and the two deletes that found him give one call each.
    EXPECT_EQ(available, (std::vector<int>{1, 1, 1, 1, 0}));

    // Lists 51 and 50 sit on either side of a limit: being on 51 does not make him visible, being
    // on 50 does.
    MyDrvs(lcInsert, 12, 51);
    EXPECT_FALSE(d->visible);
    MyDrvs(lcInsert, 12, 50);
    EXPECT_TRUE(d->visible);

    // During a refresh inserts do not repaint; its end does, then the board
    // subscribes the message lists.
    int loaded = 0;
    listCacheHooks().AfterDriversHaveLoaded = [&] { ++loaded; };
    available.clear();
    driverMyDrvsHandler(lcClear, pugi::xml_node(), 0);
    driverMyDrvsHandler(lcStart, pugi::xml_node(), 0);
    MyDrvs(lcInsert, 15, 0);
    driverMyDrvsHandler(lcFinish, pugi::xml_node(), 0); // connection lost: nothing
    EXPECT_EQ(loaded, 0);
    // Only a finish that carries the refreshed type completes the load; the empty one before it
    // neither repainted nor ran AfterDriversHaveLoaded.
    driverMyDrvsHandler(lcFinish, Item(QStringLiteral("<i type=\"refreshed\"/>")), 0);
    EXPECT_EQ(available, (std::vector<int>{0, 2}));
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(refreshing);
}

TEST_F(DriverListsTest, AllocatedJobsCountForTheirDrivers)
{
    TdriverDetails *d12 = AddDriver(12);
    TdriverDetails *d15 = AddDriver(15);
    ListenToJobs();

    Push(lcInsert, Allocated(1, 12));
    Push(lcInsert, QStringLiteral("book=\"2\" bday=\"1260311\" driver=\"12\"")); // preallocated only
    EXPECT_EQ(d12->drJobs, 1);
    EXPECT_EQ(dlHandler->DriverJobCount(), 1);
    EXPECT_EQ(available, std::vector<int>{42});
    // Work gained or lost tells the driver's listeners, as a driver push would.
    EXPECT_EQ(changed, std::vector<int>{12});

    // The same book and day with another driver moves the job and does not add a second one.
    Push(lcInsert, Allocated(1, 15));
    EXPECT_EQ(d12->drJobs, 0);
    EXPECT_EQ(d15->drJobs, 1);
    EXPECT_EQ(dlHandler->FindDriverJob(1, 1260311)->drno, 15);
    EXPECT_EQ(changed, (std::vector<int>{12, 12, 15})) << "the driver it left and the one it went to";
    Push(lcInsert, Allocated(1, 15, QStringLiteral("userno=\"X\"")));
    EXPECT_EQ(changed.size(), 3u) << "a change that leaves both drivers as they were";

    Push(lcInsert, Allocated(3, 15, QStringLiteral("mstat=\"F\"")));
    EXPECT_EQ(d15->drJobs, 1);
    Push(lcInsert, QStringLiteral("book=\"1\" bday=\"1260311\" driver=\"15\"")); // deallocated
    EXPECT_EQ(d15->drJobs, 0);
    // The job left is number 3: it is indexed, although its mstat of F kept it out of drJobs.
    EXPECT_EQ(dlHandler->DriverJobCount(), 1);

    Push(lcInsert, Allocated(4, 12, QStringLiteral("froms=\"Ryde\" pu=\"77\" timec=\"%1\"").arg(At(LocalNow()))));
    // The delete carries only the book and day, so the suburb checked below must come from what
    // the insert brought.
    Push(lcDelete, QStringLiteral("book=\"4\" bday=\"1260311\""));
    EXPECT_EQ(d12->drfromsub, "Ryde");
    EXPECT_EQ(d12->drfromsubno, 77);
    EXPECT_EQ(d12->drJobs, 0);

    Clear();
    EXPECT_EQ(dlHandler->DriverJobCount(), 0);
    Push(lcInsert, Allocated(9, 99999)); // no such driver: indexed, counted for nobody
}

TEST_F(DriverListsTest, DriverHeadsToTheLastStopOfHisLatestJob)
{
    TdriverDetails *d = AddDriver(12);
    AddSuburb(0, 5, QStringLiteral("S5"));
    ListenToJobs();
    const QDateTime now = LocalNow();
    Push(lcInsert, QStringLiteral("book=\"1\" bday=\"1260311\" driver=\"12\" timea=\"%1\" tos=\"Parramatta\" dp=\"5\"")
                       .arg(At(now.addSecs(-3600))));
    EXPECT_EQ(d->drtosub, "Parramatta");
    EXPECT_EQ(d->drToSubAbbrev, "S5");
    // Allocated an hour after job 1, so this job decides. Its stops outrank its tos, and the last
    // one, Epping, wins, while the state still comes from tostate.
    Push(lcInsert, QStringLiteral("book=\"2\" bday=\"1260311\" driver=\"12\" timea=\"%1\" tos=\"Ignored\" tostate=\"NSW\"")
                       .arg(At(now)),
         QStringLiteral("<s sub=\"Ryde\" subno=\"8\"/><s sub=\"Epping\" subno=\"9\"/>"));
    EXPECT_EQ(d->drtosub, "Epping");
    EXPECT_EQ(d->drtosubno, 9);
    EXPECT_EQ(d->drtostate, "NSW");
}

class LatenessTest : public DriverListsTest {
protected:
    // Builds the job directly, without a push, allocated at the moment it became ready. It always
    // belongs to driver 12, whom the test must add first.
    static TListJob Job(int readyMinutesAgo, int timesup, const QString &rate = QString(), const QString &bat = QString())
    {
        TListJob j;
        j.drno = 12;
        j.time = GetTimeNow().addSecs(-60 * readyMinutesAgo);
        j.time_a = j.time;
        j.timesup = timesup;
        j.rate = rate;
        j.pickupbat = bat;
        return j;
    }
};

TEST_F(LatenessTest, LateAndLateishCounts)
{
    TdriverDetails *d = AddDriver(12);
    // The rows fall on both sides of the 30: an OVN job ready 10 minutes ago is not late for
    // pickup, one ready 35 minutes ago is.
    ServiceRules({{"OVN", 30}});
    const struct {
        const char *name;
        TListJob job;
        // With 60 minutes allowed, 10 gone leaves 50, more than half, and counts as lateish; 35
        // gone leaves 25 and does not; 70 gone is a late drop. An allowance of 0 gives no late
        // drop even after 70 minutes.
        int latep, latedrop, lateishp;
    } cases[] = {
        {"fresh: most of the allowance ahead", Job(10, 60, "OVN"), 0, 0, 1},
        {"past its allowance, not picked up", Job(70, 60, "OVN"), 1, 1, 0},
        {"half way, pickup allowance gone", Job(35, 60, "OVN"), 1, 0, 0},
        {"half way, timed pickup", Job(35, 60, "OVN", "A"), 0, 0, 0},
        {"pickup at the ready time", Job(6, 600, "", "T"), 1, 0, 1},
        {"no allowance", Job(70, 0, "OVN"), 1, 0, 0},
    };
    for (const auto &c : cases) {
        // CalcLateJob adds to the driver's counts, so they are zeroed to let each row stand alone.
        d->drlatep = d->drlatedrop = d->drlateishp = 0;
        CalcLateJob(c.job);
        EXPECT_EQ(d->drlatep, c.latep) << c.name;
        EXPECT_EQ(d->drlatedrop, c.latedrop) << c.name;
        EXPECT_EQ(d->drlateishp, c.lateishp) << c.name;
    }
    EXPECT_FALSE(laterules::IsLatePickup(Job(600, 60, "OVN", "A"), GetTimeNowMSecs()));
}

TEST_F(LatenessTest, CountsAreRefiguredOnceAfterABurstOfItems)
{
    TdriverDetails *d = AddDriver(12);
    int statusRefreshes = 0;
    listCacheHooks().RefreshDriverStatus = [&] { ++statusRefreshes; };
    ListenToJobs();
    for (int book = 1; book <= 3; ++book)
        Push(lcInsert, QStringLiteral("book=\"%1\" bday=\"1260311\" driver=\"12\" timesup=\"60\" ready=\"%2\" timea=\"%2\" timep=\"%2\"")
                           .arg(book)
                           .arg(At(GetTimeNow().addSecs(-120 * 60))));
    // Forgets refreshes made during the pushes. Each job was ready 120 minutes ago with 60
    // allowed, so the later recount finds three late drops and must refresh the status once, not
    // once per job.
    statusRefreshes = 0;
    ASSERT_TRUE(corvane::test::waitFor([&] { return d->drlatedrop == 3; }));
    EXPECT_EQ(statusRefreshes, 1);
}

}
