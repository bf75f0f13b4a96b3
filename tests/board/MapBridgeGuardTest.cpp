#include "MapHttp.h"

#include "board/map/TMapBridge.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QByteArray GetRequest(const QByteArray &target, const QByteArray &host)
{
    QByteArray r = "GET " + target + " HTTP/1.1\r\n";
    if (!host.isEmpty())
        r += "Host: " + host + "\r\n";
    return r + "\r\n";
}

}

// Another program on the machine, or a web page reaching the bridge through
// a name that resolves to 127.0.0.1, can neither read the queued calls nor
// report clicks and fence moves: only the window's page knows the token.
TEST(MapBridgeGuard, OnlyRequestsWithTheTokenToItsOwnAddressAreAnswered)
{
    TMapBridge bridge;
    bridge.forwardPath(QStringLiteral("/updateFence"));
    ASSERT_TRUE(bridge.start(8552));
    BridgeReports reports(bridge);
    bridge.queue(QStringLiteral("unplotDriver('7');"));
    bridge.setView({-33.5, 151.25, 7});

    const QByteArray port = QByteArray::number(bridge.port());
    const QByteArray host = "127.0.0.1:" + port;
    const QByteArray token = "token=" + bridge.token().toLatin1();
    TMapBridge other;
    const QByteArray otherToken = "token=" + other.token().toLatin1();
    struct Case {
        const char *what;
        QByteArray target;
        QByteArray host;
    } cases[] = {
        {"no token", "/updates.php?lat=1&lon=2&zoom=3", host},
        {"another bridge's token", "/updates.php?" + otherToken, host},
        {"the token cut short", "/updates.php?" + token.chopped(1), host},
        {"the token as a prefix", "/updates.php?" + token + "0", host},
        {"an empty token", "/updates.php?token=", host},
        {"localhost", "/updates.php?" + token, "localhost:" + port},
        {"a name resolving to loopback", "/updates.php?" + token, "maps.example.com:" + port},
        {"another port", "/updates.php?" + token, "127.0.0.1:80"},
        {"no port", "/updates.php?" + token, "127.0.0.1"},
        {"no Host header", "/updates.php?" + token, QByteArray()},
        {"a click", "/click.php?dot=0012341210107", host},
        {"a fence move", "/updateFence?id=fence3&lat=-33.1&lon=151.2&radius=120", host},
        {"the page", "/zoomap.php?apikey=k", host},
        {"the page script", "/gmap/standin.js", host},
    };
    for (const Case &c : cases) {
        const BridgeAnswer a = RawRequest(bridge.port(), GetRequest(c.target, c.host));
        EXPECT_EQ(a.status, 403) << c.what;
        EXPECT_FALSE(a.body.contains("unplotDriver")) << c.what;
    }
    // Two Host headers are refused, whichever comes first.
    EXPECT_EQ(RawRequest(bridge.port(), "GET /updates.php?" + token + " HTTP/1.1\r\nHost: " + host +
                                            "\r\nHost: evil.example\r\n\r\n")
                  .status,
              403);
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.clicks.isEmpty());
    EXPECT_TRUE(reports.paths.isEmpty());
    EXPECT_EQ(reports.views, 0);
    EXPECT_EQ(bridge.pending(), QStringList{QStringLiteral("unplotDriver('7');")});
    EXPECT_EQ(bridge.view().lat, -33.5);

    // The page's own requests; the token is not handed on with the parameters.
    const BridgeAnswer poll = RawRequest(bridge.port(), GetRequest("/updates.php?zoom=9&" + token, host));
    EXPECT_EQ(poll.status, 200);
    EXPECT_EQ(poll.body, "var C = new Array(\"unplotDriver('7');\");");
    EXPECT_EQ(bridge.view().zoom, 9);
    EXPECT_EQ(BridgeGet(bridge, QStringLiteral("/click.php?dot=0012341210107")).status, 200);
    EXPECT_EQ(BridgeGet(bridge, QStringLiteral("/updateFence?id=fence3&lat=-33.1")).status, 200);
    ASSERT_TRUE(corvane::test::waitFor([&] { return reports.clicks.size() == 1 && reports.paths.size() == 1; }));
    EXPECT_EQ(reports.clicks[0], QStringList{QStringLiteral("dot=0012341210107")});
    EXPECT_EQ(reports.paths[0], (QStringList{QStringLiteral("id=fence3"), QStringLiteral("lat=-33.1")}));
    EXPECT_EQ(BridgeGet(bridge, QStringLiteral("/gmap/standin.js")).status, 200);
    EXPECT_EQ(BridgeGet(bridge, QStringLiteral("/favicon.ico"), false).status, 403);
}

// "nan" and "inf" read as numbers; over the wire they are no position, so
// neither the page nor the saved view ever holds one.
TEST(MapBridgeGuard, APolledPositionIsAFiniteNumberOnTheGlobe)
{
    TMapBridge bridge;
    ASSERT_TRUE(bridge.start(8552));
    bridge.setView({-33.5, 151.25, 7});
    BridgeGet(bridge, QStringLiteral("/updates.php?lat=nan&lon=inf&zoom=5"));
    const TMapBridge::View v = bridge.view();
    EXPECT_EQ(v.lat, 0);
    EXPECT_EQ(v.lon, 0);
    EXPECT_EQ(v.zoom, 5);
    BridgeGet(bridge, QStringLiteral("/updates.php?lat=-33.75&lon=1e999&zoom=1000"));
    EXPECT_EQ(bridge.view().lat, -33.75);
    EXPECT_EQ(bridge.view().lon, 0);
    EXPECT_EQ(bridge.view().zoom, 0);
}

// A flood of connections that show the token but never finish their request
// is held to the cap and each is closed at the time-out; the bridge then
// answers as before.
TEST(MapBridgeGuard, ConnectionsAreCappedAndUnfinishedRequestsTimeOut)
{
    TMapBridge bridge;
    bridge.setRequestTimeout(1500);
    ASSERT_TRUE(bridge.start(8552));
    constexpr int Extra = 6;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < TMapBridge::MaxConnections + Extra; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, bridge.port());
        clients.push_back(std::move(s));
    }
    const auto count = [&](QAbstractSocket::SocketState state) {
        return int(std::count_if(clients.begin(), clients.end(), [&](const auto &s) { return s->state() == state; }));
    };
    ASSERT_TRUE(corvane::test::waitFor([&] {
        return count(QAbstractSocket::ConnectingState) == 0 && count(QAbstractSocket::HostLookupState) == 0;
    }));
    // The token is shown, the request never finished.
    for (auto &s : clients)
        s->write("GET /updates.php?token=" + bridge.token().toLatin1() + " HTTP/1.1\r\nX-Padding: " +
                 QByteArray(8000, 'a'));
    // The connections beyond the cap are closed at once, the others held.
    ASSERT_TRUE(corvane::test::waitFor([&] { return count(QAbstractSocket::UnconnectedState) >= Extra; }, 5000));
    EXPECT_LE(bridge.connectionCount(), TMapBridge::MaxConnections);
    EXPECT_EQ(count(QAbstractSocket::UnconnectedState), Extra);

    // At the time-out the bridge closes the rest and lets them go.
    EXPECT_TRUE(corvane::test::waitFor([&] { return count(QAbstractSocket::UnconnectedState) == int(clients.size()); },
                                       10000));
    EXPECT_TRUE(corvane::test::waitFor([&] { return bridge.connectionCount() == 0; }, 5000));
    EXPECT_EQ(BridgeGet(bridge, QStringLiteral("/updates.php")).body, "var C = new Array();");
}

// Any local user can open connections to the bridge. Idle ones and ones
// without the token do not count against the cap, so the page's own request
// is answered while they are open; requests without the token are closed at
// once, and a connection that sends nothing is closed after the head time-out.
TEST(MapBridgeGuard, IdleAndTokenlessConnectionsNeverKeepThePageOut)
{
    TMapBridge bridge;
    bridge.setHeadTimeout(60000); // the flood stays while the page asks
    ASSERT_TRUE(bridge.start(8552));
    bridge.queue(QStringLiteral("unplotDriver('7');"));
    const QByteArray host = "127.0.0.1:" + QByteArray::number(bridge.port());
    const auto count = [](const std::vector<std::unique_ptr<QTcpSocket>> &group, QAbstractSocket::SocketState state) {
        return int(std::count_if(group.begin(), group.end(), [&](const auto &s) { return s->state() == state; }));
    };
    const struct {
        const char *what;
        int count;
        QByteArray sends;
        bool closedAtOnce;
    } floods[] = {
        {"a request without the token", 40, "GET /updates.php?lat=1 HTTP/1.1\r\nHost: " + host + "\r\n\r\n", true},
        {"a request line without the token", 40, "GET /updates.php?token= HTTP/1.1\r\n", true},
        {"idle", 100, QByteArray(), false},
    };
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (const auto &f : floods) {
        std::vector<std::unique_ptr<QTcpSocket>> group;
        for (int i = 0; i < f.count; ++i) {
            group.push_back(std::make_unique<QTcpSocket>());
            group.back()->connectToHost(QHostAddress::LocalHost, bridge.port());
        }
        ASSERT_TRUE(corvane::test::waitFor([&] {
            return count(group, QAbstractSocket::ConnectingState) + count(group, QAbstractSocket::HostLookupState) == 0;
        })) << f.what;
        for (auto &s : group)
            s->write(f.sends);
        if (f.closedAtOnce)
            EXPECT_TRUE(corvane::test::waitFor([&] { return count(group, QAbstractSocket::UnconnectedState) == f.count; }))
                << f.what;
        else
            idle = std::move(group);
    }
    EXPECT_EQ(bridge.connectionCount(), 0);

    const BridgeAnswer poll = BridgeGet(bridge, QStringLiteral("/updates.php"));
    EXPECT_EQ(poll.status, 200);
    EXPECT_EQ(poll.body, "var C = new Array(\"unplotDriver('7');\");");
    // More idle connections than the cap were still open while it was answered.
    EXPECT_GT(count(idle, QAbstractSocket::ConnectedState), TMapBridge::MaxConnections);
}

TEST(MapBridgeGuard, AConnectionThatSendsNothingIsClosedAfterTheHeadTimeOut)
{
    TMapBridge bridge;
    bridge.setHeadTimeout(300);
    ASSERT_TRUE(bridge.start(8552));
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (const QByteArray &sends : {QByteArray(), QByteArray("GET /updates.php?tok")}) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, bridge.port());
        ASSERT_TRUE(corvane::test::waitFor([&] { return s->state() == QAbstractSocket::ConnectedState; }));
        s->write(sends);
        clients.push_back(std::move(s));
    }
    EXPECT_TRUE(corvane::test::waitFor([&] {
        return std::all_of(clients.begin(), clients.end(),
                           [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; });
    }));
    EXPECT_EQ(BridgeGet(bridge, QStringLiteral("/updates.php")).body, "var C = new Array();");
}

// A map opening on many drivers queues one call a driver: a later plot or
// unplot of a driver replaces the one still waiting, never a centring one.
TEST(MapBridgeQueue, ALaterCallForADriverReplacesTheWaitingOne)
{
    TMapBridge bridge;
    const QString a1 = QStringLiteral("plotDriver('7',{lat:-33.1,lon:151.1,name:'driver 7',color:'blue',icon:'standard'});");
    const QString b = QStringLiteral("plotDriver('71',{lat:-33.2,lon:151.2,name:'driver 71',color:'blue',icon:'standard'});");
    const QString dot = QStringLiteral("plotDot('7', {lat:-33.3,lon:151.3,name:' ',color:'red'});");
    const QString a2 = QStringLiteral("plotDriver('7',{lat:-33.4,lon:151.4,name:'driver 7',color:'green',icon:'standard'});");
    const QString centre = QStringLiteral("plotDriver('71',{lat:-33.5,lon:151.5,name:'driver 71',color:'red',center:true,smooth:true,icon:'standard'});");
    const QString gone = QStringLiteral("unplotDriver('7');");
    for (const QString &call : {a1, b, dot, a2, centre})
        bridge.queue(call);
    EXPECT_EQ(bridge.pending(), (QStringList{b, dot, a2, centre}));
    bridge.queue(gone);
    bridge.queue(b);
    EXPECT_EQ(bridge.pending(), (QStringList{dot, centre, gone, b})) << "the centring call stays";
    // A call taken by the page is no longer waiting: the driver's next call
    // joins the queue, and replaces only what still waits.
    EXPECT_EQ(bridge.takeCalls(3), (QStringList{dot, centre, gone}));
    bridge.queue(a1);
    bridge.queue(a2);
    EXPECT_EQ(bridge.pending(), (QStringList{b, a2}));
    EXPECT_EQ(bridge.takeCalls(5), (QStringList{b, a2}));
    EXPECT_TRUE(bridge.pending().isEmpty());
    bridge.queue(a1);
    bridge.queue(a2);
    bridge.clearQueue();
    bridge.queue(a1);
    EXPECT_EQ(bridge.pending(), QStringList{a1}) << "a cleared queue forgets its waiting drivers";
}
