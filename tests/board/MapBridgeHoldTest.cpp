// A poll that asks to wait is held while there is nothing for the page and
// answered as soon as there is, so an idle page does not poll twice a second.

#include "support/TestMain.h"

#include "board/map/TMapBridge.h"
#include "MapHttp.h"

#include <QMutex>
#include <QThread>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// A poll sent without waiting for its answer, as the page sends it.
class PendingPoll {
public:
    PendingPoll(QNetworkAccessManager &manager, const TMapBridge &bridge, const QString &query)
        : m_reply(manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/updates.php?%2&token=%3")
                                                        .arg(bridge.port())
                                                        .arg(query, bridge.token())))))
    {
    }
    bool finished() const { return m_reply->isFinished(); }
    QByteArray body()
    {
        EXPECT_TRUE(corvane::test::waitFor([&] { return m_reply->isFinished(); }, 10000));
        if (m_body.isEmpty())
            m_body = m_reply->readAll();
        return m_body;
    }

private:
    std::unique_ptr<QNetworkReply> m_reply;
    QByteArray m_body;
};

const QString Waiting = QStringLiteral("lat=null&lon=null&zoom=null&wait=1");

}

TEST(MapBridgeHold, AQueuedCallReachesTheWaitingPollAtOnce)
{
    TMapBridge bridge;
    bridge.setPollHold(60000); // far beyond the test: only the call can answer it
    bridge.setRequestTimeout(1000); // the hold is not cut by the connection's time-out
    ASSERT_TRUE(bridge.start(8552));
    QNetworkAccessManager manager;

    PendingPoll poll(manager, bridge, Waiting);
    ASSERT_TRUE(corvane::test::waitFor([&] { return bridge.heldPolls() == 1; }));
    // A connection opened after the poll and left idle is cut at the
    // connection's time-out, which would have cut the poll before it.
    QTcpSocket idle;
    idle.connectToHost(QHostAddress::LocalHost, bridge.port());
    ASSERT_TRUE(corvane::test::waitFor([&] { return idle.state() == QAbstractSocket::UnconnectedState; }))
        << "the idle connection is still " << int(idle.state());
    QCoreApplication::processEvents();
    EXPECT_FALSE(poll.finished()) << "an empty queue holds the poll";
    EXPECT_EQ(bridge.heldPolls(), 1);

    const QString call = QStringLiteral("unplotDriver('7');");
    bridge.queue(call);
    EXPECT_EQ(poll.body(), TMapBridge::QueueReply({call}, false).toLatin1());
    EXPECT_EQ(bridge.heldPolls(), 0);
    EXPECT_TRUE(bridge.pending().isEmpty());

    // Calls already waiting go out at once, ten a poll, as before.
    for (int i = 0; i < 12; ++i)
        bridge.queue(QStringLiteral("unplotDriver('%1');").arg(i));
    PendingPoll full(manager, bridge, Waiting);
    EXPECT_EQ(full.body().count("unplotDriver"), 10);
    PendingPoll rest(manager, bridge, Waiting);
    EXPECT_EQ(rest.body().count("unplotDriver"), 2);
}

// Calls queued in one turn of the window's event loop reach a held poll as
// one answer, however long the turn takes: the page draws them in one frame.
TEST(MapBridgeHold, CallsOfOneTurnGoOutInOneAnswer)
{
    TMapBridge bridge;
    bridge.setPollHold(60000);
    ASSERT_TRUE(bridge.start(8552));
    QNetworkAccessManager manager;

    PendingPoll poll(manager, bridge, Waiting);
    ASSERT_TRUE(corvane::test::waitFor([&] { return bridge.heldPolls() == 1; }));
    const QStringList calls{QStringLiteral("unplotDriver('1');"), QStringLiteral("unplotDriver('2');"),
                            QStringLiteral("unplotDriver('3');")};
    for (const QString &c : calls) {
        bridge.queue(c);
        QThread::msleep(150); // the turn goes on; the bridge's thread is free meanwhile
    }
    EXPECT_EQ(poll.body(), TMapBridge::QueueReply(calls, false).toLatin1());
}

TEST(MapBridgeHold, HoldEndsEmptyAndANewPollAnswersTheHeldOne)
{
    TMapBridge bridge;
    bridge.setPollHold(400);
    ASSERT_TRUE(bridge.start(8552));
    QNetworkAccessManager manager;

    PendingPoll poll(manager, bridge, Waiting);
    EXPECT_EQ(poll.body(), "var C = new Array();"); // the hold is over, nothing came

    bridge.stop();
    bridge.setPollHold(60000);
    ASSERT_TRUE(bridge.start(8552));
    BridgeReports reports(bridge);
    PendingPoll first(manager, bridge, Waiting);
    ASSERT_TRUE(corvane::test::waitFor([&] { return bridge.heldPolls() == 1; }));
    // The page moved its view: its new poll reports it and the old one goes back empty.
    PendingPoll second(manager, bridge, QStringLiteral("lat=-33.5&lon=151.25&zoom=9&wait=1"));
    EXPECT_EQ(first.body(), "var C = new Array();");
    ASSERT_TRUE(corvane::test::waitFor([&] { return reports.views == 1; }));
    EXPECT_EQ(bridge.view().zoom, 9);
    EXPECT_TRUE(corvane::test::waitFor([&] { return bridge.heldPolls() == 1; }));
    EXPECT_FALSE(second.finished());
    bridge.queue(QStringLiteral("setTraffic(true);"));
    EXPECT_EQ(second.body(), TMapBridge::QueueReply({QStringLiteral("setTraffic(true);")}, false).toLatin1());

    // A poll that does not ask to wait is answered at once.
    EXPECT_EQ(BridgeGet(bridge, QStringLiteral("/updates.php")).body, "var C = new Array();");
}

// Route pages answer from a responder: a held poll is answered when the
// window says its route is ready, and with no text when the hold ends.
TEST(MapBridgeHold, AResponderPollIsAnsweredWhenTheWindowHasSomething)
{
    QMutex lock;
    QString route;
    TMapBridge bridge;
    bridge.setPollResponder([&] {
        QMutexLocker guard(&lock);
        return std::exchange(route, QString());
    });
    bridge.setPollHold(60000);
    ASSERT_TRUE(bridge.start(8553));
    QNetworkAccessManager manager;

    PendingPoll poll(manager, bridge, Waiting);
    ASSERT_TRUE(corvane::test::waitFor([&] { return bridge.heldPolls() == 1; }));
    EXPECT_FALSE(poll.finished());
    {
        QMutexLocker guard(&lock);
        route = QStringLiteral("var C = new Array( \"drawRoute( [] );\" );");
    }
    bridge.notifyPage();
    EXPECT_EQ(poll.body(), "var C = new Array( \"drawRoute( [] );\" );");

    // A responder whose owner never calls notifyPage is still asked again while held.
    PendingPoll later(manager, bridge, Waiting);
    ASSERT_TRUE(corvane::test::waitFor([&] { return bridge.heldPolls() == 1; }));
    {
        QMutexLocker guard(&lock);
        route = QStringLiteral("var C = new Array();");
    }
    EXPECT_EQ(later.body(), "var C = new Array();");

    bridge.stop();
    bridge.setPollHold(300);
    ASSERT_TRUE(bridge.start(8553));
    PendingPoll idle(manager, bridge, Waiting);
    EXPECT_EQ(idle.body(), TMapBridge::StockBody());
}
