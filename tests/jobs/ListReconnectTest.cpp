// A lost list connection comes back by itself as soon as the loss is
// noticed, whatever the console waits on meanwhile, without the main
// window's timer: the job list is refreshed whole again within 3 seconds.
// What the server changed meanwhile, removals included, is then what the
// caches hold, as on a console that has just logged in.
#include "ListCacheFixture.h"
#include "link/Clock.h"

#include "devserver/PayCounter.h"
#include "link/JobDay.h"
#include "platform/RequestDoor.h"
#include "support/FreshPanel.h"
#include "support/LostWindowWatch.h"

#include "link/LinkWatch.h"
#include "link/SettingsServices.h"

#include <QTimer>

namespace {

using corvane::test::waitFor;

// The small seeded day, both channels feeding the caches.
class ReconnectTest : public ListCacheServerTest {
protected:
    void SetUp() override
    {
        ListCacheServerTest::SetUp();
        store.seed(LocalToday());
        ASSERT_TRUE(connectChannels(QStringLiteral("drloc")));
        ASSERT_TRUE(waitFor([&] { return jlHandler->ActiveCount() == 5; }));
    }
    // Both channels connected again and every list they refresh answered.
    bool refreshedSince(qsizetype refreshes)
    {
        return waitFor([&] {
                   return first->IsConnected() && second->IsConnected()
                          && lists.requests(QStringLiteral("refresh")).size() >= refreshes + kRefreshedLists;
               })
               && Settled();
    }
    static QString Counter(int drno, int jobs, qint64 cents)
    {
        devserver::PayCounter c;
        c.jobs = jobs;
        c.pay = Currency::fromCents(cents);
        return c.xml(drno);
    }
    static QString Record(const char *element, const QString &attrs)
    {
        return QStringLiteral("<%1 %2/>").arg(QLatin1String(element), attrs);
    }

    // "joblist", "complete", "drloc" and the six driver lists.
    static constexpr int kRefreshedLists = 9;
};

class ListReconnectTest : public ReconnectTest {
protected:
    void SetUp() override
    {
        ReconnectTest::SetUp();
        if (HasFatalFailure())
            return;
        listener = jlHandler->AddJobListHandler(
            [this](int action, int, int, TListJob *) {
                if (action == lcStart && dropped)
                    restarted = true;
                if (action == lcFinish && restarted)
                    back = true;
            },
            false);
    }
    void TearDown() override
    {
        jlHandler->RemoveJobListHandler(listener);
        ReconnectTest::TearDown();
    }
    void drop()
    {
        dropped = true;
        lists.dropConnections();
    }
    // A new connection brought a whole refresh of the job list.
    bool listBack() const { return back && jlHandler->ActiveCount() == 5 && first->IsConnected(); }

    quint64 listener = 0;
    bool dropped = false, restarted = false, back = false;
};

TEST_F(ListReconnectTest, APlainDropIsMendedAtOnce)
{
    drop();
    EXPECT_TRUE(waitFor([&] { return listBack(); }, 3000));
    EXPECT_TRUE(waitFor([&] { return second->IsConnected() && lists.subscriberCount(QStringLiteral("drloc")) == 1; }, 3000));
}

// The request waits up to 3 seconds for a server that took it and never
// answers; the list must be back before it gives up.
TEST_F(ListReconnectTest, ADropDuringAStalledRequestIsMendedWhileItWaits)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("stall"),
                           [](const devserver::Request &) { return devserver::Reply::silence(); });
    bool backWhileWaiting = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!dropped && zelp->busy())
            drop();
        if (listBack() && zelp->busy()) {
            backWhileWaiting = true;
            zelp->closeConnection(); // no need to wait out the time-out
        }
    });
    probe.start(10);
    zelp->InitXML();
    zelp->xml.document_element().append_child("stall");
    const platform::ReadsByHand byHand;
    EXPECT_FALSE(zelp->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, 3));
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(backWhileWaiting);
}

// While the list port refuses, the channel keeps trying, each wait longer
// up to the main window's 2 seconds, and is back soon after the port is.
TEST_F(ListReconnectTest, RefusedAttemptsAreRetriedWithBackOff)
{
    std::vector<int> delays;
    for (int failures = 0; failures < 7; ++failures)
        delays.push_back(TDListComms::ReconnectDelayMs(failures));
    EXPECT_EQ(delays, (std::vector<int>{0, 250, 500, 1000, 2000, 2000, 2000}));

    const quint16 port = lists.port();
    lists.close();
    dropped = true;
    ASSERT_TRUE(waitFor([&] { return !first->IsConnected() && first->ReconnectPending(); }));
    // Refused at once, so a few attempts pass before the port opens again.
    QTimer::singleShot(600, [&] { lists.listen(port); });
    EXPECT_TRUE(waitFor([&] { return listBack(); }, 3000));
}

// Closing the channel on purpose (shutdown, new server settings) leaves it closed.
TEST_F(ListReconnectTest, AFinishedChannelStaysClosed)
{
    first->FinishComms();
    ASSERT_TRUE(waitFor([&] { return !first->IsOpen() && lists.connectionCount() == 1; }));
    EXPECT_FALSE(first->ReconnectPending());
}

// ---- what a console holds after the server changed while it was cut off ----

// The caches as lines: the jobs of both lists, each driver's figures and
// the despatch lists, in an order of their own so that a list refilled in
// another order reads the same. Where a driver last headed is left out: it
// stays after his last job leaves, outage or not, where a new console has
// none.
QStringList CacheLines()
{
    QStringList jobs;
    const auto job = [&](const char *list, const TListJob &j) {
        jobs << QStringLiteral("%1 %2/%3 %4 driver %5 alloc %6 done %7")
                    .arg(QLatin1String(list))
                    .arg(j.book)
                    .arg(j.bday)
                    .arg(j.CustName)
                    .arg(j.drno)
                    .arg(j.time_a.toString(Qt::ISODate), j.time_c.toString(Qt::ISODate));
    };
    jlHandler->ForEachActiveJob([&](const TListJob &j) { job("active", j); });
    jlHandler->ForEachCompletedJob([&](const TListJob &j) { job("completed", j); });
    jobs.sort();
    QStringList out = jobs;
    for (const auto &d : dlHandler->driverList())
        out << QStringLiteral("driver %1 %2 %3 rego %4 %5 visible %6 state %7 jobs %8 prealloc %9 alloc %10 charge %11 "
                              "pay %12/%13 at %14 message %15")
                   .arg(d->drNumber)
                   .arg(d->despno, d->drname, d->drrego, d->drclass)
                   .arg(d->visible)
                   .arg(d->drloggedon)
                   .arg(d->drJobs)
                   .arg(jlHandler->DriverCounter(d->drNumber, 0))
                   .arg(jlHandler->DriverCounter(d->drNumber, 1))
                   .arg(d->drCharge.toString(), d->drPay.toString())
                   .arg(d->drDocCount)
                   .arg(d->drlocation, d->drLastMessage);
    for (int n = 0; n < TDriverListHandler::ChannelCount; ++n) {
        QStringList keys = dlHandler->Channel(n).values();
        keys.sort();
        if (!keys.isEmpty())
            out << QStringLiteral("list %1: %2").arg(n).arg(keys.join(u' '));
    }
    out << QStringLiteral("allocated index %1").arg(dlHandler->DriverJobCount());
    return out;
}

TEST_F(ReconnectTest, AfterAnOutageTheCachesHoldWhatAFreshLoginWould)
{
    const int bday = JobDayFromDate(LocalToday());
    store.putDriverItem(QStringLiteral("counter"), 12, devserver::PayCounter::Kind, Counter(12, 3, 9000));
    store.putDriverItem(QStringLiteral("counter"), 14, devserver::PayCounter::Kind, Counter(14, 1, 2500));
    store.putDriverItem(QStringLiteral("drvac"), 22, 0, Record("drvac", QStringLiteral("drno=\"22\" suburb=\"Ryde\"")));
    store.putDriverItem(QStringLiteral("lastmess"), 15, 0, Record("m", QStringLiteral("msg=\"On my way\"")));
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(waitFor([&] { return GetDriverDetails(14)->drPay == Currency::fromCents(2500); }));
    ASSERT_EQ(GetDriverDetails(22)->drloggedon, dsClear);

    // The server goes on without the console: jobs cancelled, completed,
    // changed and booked; a completed job taken back; drivers off a list;
    // a counter, a vacant car and a message gone.
    const quint16 port = lists.port();
    lists.close();
    ASSERT_TRUE(waitFor([&] { return !first->IsConnected() && !second->IsConnected(); }));
    store.deleteJob(QStringLiteral("joblist"), 1003, bday);
    ASSERT_TRUE(store.completeJob(1002, bday, LocalNow()));
    devserver::ListRecord changed = *store.findJob(QStringLiteral("joblist"), 1004, bday);
    store.putJob(QStringLiteral("joblist"), changed.set(QStringLiteral("cname"), QStringLiteral("Beta Renamed")));
    devserver::ListRecord booked = changed;
    store.putJob(QStringLiteral("joblist"), booked.set(QStringLiteral("book"), 1010));
    store.deleteJob(QStringLiteral("complete"), 1006, bday);
    store.removeFromDespatchList(40, 0);
    store.removeFromDespatchList(12, 1);
    store.deleteDriverItem(QStringLiteral("counter"), 14, devserver::PayCounter::Kind);
    store.deleteDriverItem(QStringLiteral("drvac"), 22, 0);
    store.deleteDriverItem(QStringLiteral("lastmess"), 15, 0);

    qsizetype refreshes = lists.requests(QStringLiteral("refresh")).size();
    ASSERT_TRUE(lists.listen(port));
    ASSERT_TRUE(refreshedSince(refreshes));
    const QStringList kept = CacheLines();
    EXPECT_EQ(jlHandler->GetJob(1003, bday), nullptr);
    EXPECT_EQ(jlHandler->GetCompletedJob(1006, bday), nullptr);
    EXPECT_FALSE(GetDriverDetails(40)->visible);

    // A console logging in now (a session of its own reads the drivers afresh).
    zelp->authid = QStringLiteral("fresh");
    channels->UnregisterLists(*first, *second);
    closeChannels();
    InitJobListHandler();
    refreshes = lists.requests(QStringLiteral("refresh")).size();
    ASSERT_TRUE(openChannels());
    ASSERT_TRUE(refreshedSince(refreshes));
    EXPECT_TRUE(corvane::test::SameAsFresh(kept, CacheLines()));
}

// The server comes back with another driver file (a restart: every login
// reads it from the start again): other drivers under the same numbers, one
// new and one gone. The lists that come back land on the new records, and
// nothing of the old ones stays.
TEST_F(ReconnectTest, AServerBackWithOtherDriversUnderTheSameNumbersLeavesNothingOfTheOldOnes)
{
    ASSERT_EQ(GetDriverDetails(15)->despno, "B15");
    TdriverDetails *held15 = GetDriverDetails(15);
    const quint16 requestPort = server.requestPort(), listPort = lists.port();
    server.close();
    lists.close();
    ASSERT_TRUE(waitFor([&] { return !first->IsConnected() && !second->IsConnected(); }));
    QList<devserver::ListRecord> file = store.drivers();
    for (devserver::ListRecord &r : file) {
        const int n = r.number(QStringLiteral("dr_number"));
        r.set(QStringLiteral("dr_despno"), n == 15 ? QStringLiteral("15") : QStringLiteral("C%1").arg(n))
            .set(QStringLiteral("dr_fname"), QStringLiteral("Other"))
            .set(QStringLiteral("dr_rego"), QStringLiteral("NEW%1").arg(n));
        store.setVehicle(n, QStringLiteral("UTE"));
    }
    devserver::ListRecord newcomer = file.front();
    newcomer.set(QStringLiteral("dr_number"), QStringLiteral("0050")).set(QStringLiteral("dr_despno"), QStringLiteral("50"));
    file.append(newcomer);
    store.addDrivers(file);
    store.removeDriver(12);
    store.rewindDriverReads();

    const qsizetype refreshes = lists.requests(QStringLiteral("refresh")).size();
    ASSERT_TRUE(server.listen(requestPort));
    ASSERT_TRUE(lists.listen(listPort));
    ASSERT_TRUE(refreshedSince(refreshes));
    const QStringList kept = CacheLines();
    EXPECT_EQ(GetDriverDetails(15), held15);
    EXPECT_EQ(held15->drname, "Other Nguyen");
    EXPECT_EQ(GetDriverDetails(12), nullptr);
    ASSERT_NE(GetDriverDetails(50), nullptr);

    zelp->authid = QStringLiteral("fresh");
    channels->UnregisterLists(*first, *second);
    closeChannels();
    InitJobListHandler();
    const qsizetype again = lists.requests(QStringLiteral("refresh")).size();
    ASSERT_TRUE(openChannels());
    ASSERT_TRUE(refreshedSince(again));
    EXPECT_TRUE(corvane::test::SameAsFresh(kept, CacheLines()));
}

// The server stops: a request is refused and the countdown comes up. The list
// port opens first; the channels reconnect and refresh, which closes the
// countdown without a question or an end, and the check list of the flagged
// job opens then, never over the countdown.
TEST_F(ReconnectTest, TheCountdownClosesWhenTheListsComeBackAndTheCheckListFollows)
{
    const int bday = JobDayFromDate(LocalToday());
    devserver::ListRecord flagged = *store.findJob(QStringLiteral("joblist"), 1002, bday);
    store.putJob(QStringLiteral("joblist"), flagged.set(QStringLiteral("bflags"), QStringLiteral("oD")));
    ASSERT_TRUE(Settled());
    PrefDespatcherCheckList = true;
    int opened = 0;
    bool overCountdown = false;
    settingsServices().ShowDespatchCheckList = [&] {
        ++opened;
        overCountdown = overCountdown || qobject_cast<TFConnectionClosed *>(QApplication::activeModalWidget());
    };
    int ended = 0;
    TFConnectionClosed::terminate() = [&] { ++ended; };

    const quint16 requestPort = server.requestPort(), listPort = lists.port();
    server.close();
    lists.close();
    ASSERT_TRUE(waitFor([&] { return !first->IsConnected() && !second->IsConnected(); }));
    opened = 0; // the lost lists end their feed, which opens it too

    LostWindowWatch watch([&] { lists.listen(listPort); });
    zelp->InitXML();
    const platform::ReadsByHand byHand;
    EXPECT_FALSE(zelp->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, 5));
    ASSERT_TRUE(waitFor([&] { return opened > 0; }));
    EXPECT_TRUE(watch.seen());
    EXPECT_FALSE(watch.gaveUp());
    EXPECT_FALSE(overCountdown);
    EXPECT_TRUE(watch.other().isEmpty()) << watch.other().toStdString();
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(zelp->offline);
    EXPECT_FALSE(LinkWatch::instance().isLost());
    ASSERT_TRUE(server.listen(requestPort));
}

}
