// A lost list connection comes back by itself as soon as the loss is
// noticed, whatever the console waits on meanwhile, without the main
// window's timer: the job list is refreshed whole again within 3 seconds.
#include "ListCacheFixture.h"
#include "link/Clock.h"

#include <QTimer>

namespace {

using corvane::test::waitFor;

class ListReconnectTest : public ListCacheServerTest {
protected:
    void SetUp() override
    {
        ListCacheServerTest::SetUp();
        store.seed(LocalToday());
        ASSERT_TRUE(connectChannels(QStringLiteral("drloc")));
        ASSERT_TRUE(waitFor([&] { return jlHandler->ActiveCount() == 5; }));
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
        ListCacheServerTest::TearDown();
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

}
