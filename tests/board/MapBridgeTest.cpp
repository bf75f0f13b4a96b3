/*
 * Checks the HTTP side of a map bridge and the text helpers around it. The HTTP tests start a
 * bridge, send GETs with its token and compare the reply bodies. What the bridge reports by signal
 * reaches the test through the event loop, so it is waited for apart from the reply. Queued script
 * calls leave as answers to polls, while clicks and forwarded paths come in as raw parameter
 * lists. The other tests call the parsers and text builders directly.
 */
#include "support/TestMain.h"

#include "board/map/MapClick.h"
#include "board/map/MapPage.h"
#include "board/map/MapScript.h"
#include "board/map/TMapBridge.h"
#include "MapHttp.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

BridgeAnswer Get(const TMapBridge &bridge, const QString &pathAndQuery)
{
    return BridgeGet(bridge, pathAndQuery);
}

// Numbers the calls from first, so Calls(10, 2) gives drivers 10 and 11. Distinct numbers make a
// lost, repeated or reordered call show up in a reply.
QStringList Calls(int first, int count)
{
    QStringList out;
    for (int i = first; i < first + count; ++i)
        out << QStringLiteral("unplotDriver('%1');").arg(i);
    return out;
}

}

TEST(MapBridge, QueueComesOutInOrderTenAPollOverHttp)
{
    // Port 0 lets the system choose a free port, and this server holds it while the bridge starts
    // with that same port as its base.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    TMapBridge bridge;
    ASSERT_TRUE(bridge.start(taken.serverPort()));
    EXPECT_GT(bridge.port(), taken.serverPort()); // the busy base port is skipped

    bridge.setView({-33.5, 151.25, 7});
    BridgeReports reports(bridge);
    for (const QString &c : Calls(0, 12))
        bridge.queue(c);

    // Twelve calls are waiting: this poll takes 0 to 9, the next takes 10 and 11, and the third
    // finds the queue empty and still gets a valid script.
    const BridgeAnswer first = Get(bridge, QStringLiteral("/updates.php?lat=null&lon=null&zoom=null"));
    EXPECT_EQ(first.contentType, "text/html; charset=ISO-8859-1");
    EXPECT_EQ(first.body, TMapBridge::QueueReply(Calls(0, 10), false).toLatin1());
    EXPECT_EQ(Get(bridge, QStringLiteral("/updates.php")).body, TMapBridge::QueueReply(Calls(10, 2), false).toLatin1());
    EXPECT_EQ(Get(bridge, QStringLiteral("/updates.php")).body, "var C = new Array();");
    EXPECT_EQ(bridge.view().lat, -33.5); // "null" keeps the view
    EXPECT_EQ(bridge.view().zoom, 7);
    // A report would reach this thread through its event loop, so pending events are run first; a
    // zero read before that would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.views, 0);

    // The poll path in capitals is still the poll.
    Get(bridge, QStringLiteral("/UPDATES.PHP?lat=-34.25&lon=150.5&zoom=12"));
    EXPECT_EQ(bridge.view().lat, -34.25);
    EXPECT_EQ(bridge.view().lon, 150.5);
    EXPECT_EQ(bridge.view().zoom, 12);
    EXPECT_TRUE(corvane::test::waitFor([&] { return reports.views == 1; }));
}

TEST(MapBridge, PageScriptClicksAndAddedPaths)
{
    TMapBridge bridge;
    // The builder is called with the bridge's view. None is set in this test, so the 0.00, 0.00
    // and zoom 4 expected below come from a new bridge.
    bridge.setPageBuilder([](const TMapBridge::View &v) {
        return mappage::Page(mappage::DriverMapOptions(v.lat, v.lon, v.zoom, 28, QStringLiteral("North")),
                             {{}, {QString::fromLatin1(TMapBridge::StandInScriptPath)}, {}, {}}, QStringLiteral("t0"));
    });
    bridge.addPath(QStringLiteral("/extra"), [](const QStringList &p) { return p.join(u'|'); });
    bridge.forwardPath(QStringLiteral("/updateFence"));
    ASSERT_TRUE(bridge.start(8552));
    BridgeReports reports(bridge);

    const QByteArray page = Get(bridge, QStringLiteral("/zoomap.php?apikey=k")).body;
    EXPECT_TRUE(page.contains("createMap({height: '100%', width: '100%', locate: true, lat: 0.00, lon: 0.00, zoom: 4, "
                              "control: 'normal', imageWidth: 28, channel: 'North', searchbox:true});"));
    EXPECT_TRUE(page.contains("src=\"/gmap/standin.js?token=t0\""));
    EXPECT_EQ(page.count('\r'), 7);
    EXPECT_FALSE(page.contains('\n'));
    const BridgeAnswer script = Get(bridge, QStringLiteral("/gmap/standin.js"));
    EXPECT_TRUE(script.body.contains("window.plotDot"));

    // The reply says nothing about the job that was clicked; the parameter goes out unparsed with
    // the signal, in the form that ParseMapClick reads.
    EXPECT_EQ(Get(bridge, QStringLiteral("/click.php?dot=0012341210107")).body, TMapBridge::StockBody());
    ASSERT_TRUE(corvane::test::waitFor([&] { return reports.clicks.size() == 1; }));
    EXPECT_EQ(reports.clicks[0], QStringList{QStringLiteral("dot=0012341210107")});

    // Get also sent a token, yet it is missing from the joined list: the bridge removes it before
    // the handler runs, and decodes %20 to a space.
    EXPECT_EQ(Get(bridge, QStringLiteral("/extra?a=1&b=x%20y")).body, "a=1|b=x y");
    Get(bridge, QStringLiteral("/updateFence?id=fence3&lat=-33.1&radius=120.2"));
    ASSERT_TRUE(corvane::test::waitFor([&] { return reports.paths.size() == 1; }));
    EXPECT_EQ(reports.paths[0],
              (QStringList{QStringLiteral("id=fence3"), QStringLiteral("lat=-33.1"), QStringLiteral("radius=120.2")}));
    EXPECT_EQ(reports.clicks.size(), 1);
}

TEST(MapBridge, QuoteGuardBlanksWhatWouldBreakTheReply)
{
    // Each double quote, square bracket and backslash becomes one space, which is why three spaces
    // stand between A and B. Single quotes stay, because they delimit the call's own strings.
    const QString call = QStringLiteral("findLocation({where:'1 \"A\" [B] C\\D'});");
    EXPECT_EQ(TMapBridge::QueueReply({call}, true),
              QStringLiteral("var C = new Array(\"findLocation({where:'1  A   B  C D'});\");"));
    // Without the guard the call still arrives intact as a script string.
    EXPECT_EQ(TMapBridge::QueueReply({QStringLiteral("a(\"x\\y\");")}, false),
              QStringLiteral("var C = new Array(\"a(\\\"x\\\\y\\\");\");"));
    EXPECT_EQ(TMapBridge::QueueReply({}, true), QStringLiteral("var C = new Array();"));
}

TEST(MapBridge, RouteReply)
{
    TRoutePoint a{-33.8688, 151.2093, 42, QStringLiteral("N"), QStringLiteral("09:15"), QStringLiteral("red")};
    // The apostrophe in S'W would end the single-quoted heading, so a space replaces it.
    // Coordinates are padded to six decimals: -33.87 comes out as -33.870000.
    TRoutePoint b{-33.87, 151.21, 0, QStringLiteral("S'W"), QStringLiteral("09:16"), QStringLiteral("blue")};
    EXPECT_EQ(TMapBridge::RouteReply({a, b}),
              QStringLiteral("var C = new Array( \"drawRoute( [{lat:-33.868800, lon:151.209300, speed:42, heading:'N', "
                             "time:'09:15', colour:'red' }, {lat:-33.870000, lon:151.210000, speed:0, heading:'S W', "
                             "time:'09:16', colour:'blue' } ] );\" );"));
    // One point makes no line to draw, so the reply is the same empty array as for no points.
    EXPECT_EQ(TMapBridge::RouteReply({a}), QStringLiteral("var C = new Array();"));
    EXPECT_EQ(TMapBridge::RouteReply({}), QStringLiteral("var C = new Array();"));
}

TEST(MapBridge, PollParameters)
{
    // The numbers are the view expected after the call, and reported is the expected return value.
    // A value that cannot be used still counts as reported and sets its field to 0, whereas null
    // leaves the field alone. In latitude=5 the text from the fifth character is tude=5, which is
    // no number, so lat becomes 0. The limits -90 and 180 themselves are accepted.
    struct Case {
        QStringList params;
        double lat, lon;
        int zoom;
        bool reported;
    } cases[] = {
        {{"lat=-33.86", "lon=151.2", "zoom=11"}, -33.86, 151.2, 11, true},
        {{"lat=null", "lon=NULL", "zoom=null"}, 1, 2, 3, false},
        {{"lat=abc", "zoom=x"}, 0, 2, 0, true},
        {{"latitude=5"}, 0, 2, 3, true}, // read from the fifth character
        {{"other=1"}, 1, 2, 3, false},
        // Only finite numbers on the globe are positions.
        {{"lat=nan", "lon=inf", "zoom=5"}, 0, 0, 5, true},
        {{"lat=-inf", "lon=NaN"}, 0, 0, 3, true},
        {{"lat=90.5", "lon=-180.25", "zoom=31"}, 0, 0, 0, true},
        {{"lat=-90", "lon=180", "zoom=-1"}, -90, 180, 0, true},
        {{"lat=1e999"}, 0, 2, 3, true},
    };
    for (const Case &c : cases) {
        // Each row starts from 1, 2, 3, so an untouched field can be told from one that was set to
        // 0.
        TMapBridge::View v{1, 2, 3};
        EXPECT_EQ(TMapBridge::ReadPollParams(c.params, v), c.reported) << c.params.join(u'&').toStdString();
        EXPECT_EQ(v.lat, c.lat) << c.params.join(u'&').toStdString();
        EXPECT_EQ(v.lon, c.lon);
        EXPECT_EQ(v.zoom, c.zoom);
    }
}

TEST(MapBridge, ClickReports)
{
    const auto lookup = [](const QString &despno) {
        if (despno == QLatin1String("0012"))
            return 12;
        if (despno == QLatin1String("A7"))
            return 33;
        return 0;
    };
    // A 13-digit dot is a six-digit job number and a seven-digit day: 0012341210107 splits into
    // 001234 and 1210107. Fourteen digits leave seven for the job number, and fifteen add a
    // two-digit stop. A dot that names a job ends the reading, so driver=5 in the last row is
    // ignored.
    struct Case {
        QStringList params;
        int driver, book, bday;
    } cases[] = {
        {{"dot=0012"}, 12, 0, 0},                        // a home dot: a despatch number
        {{"dot=0099"}, 0, 0, 0},                         // no such driver
        {{"dot=0012341210107"}, 0, 1234, 1210107},       // a pickup
        {{"dot=001234121010701"}, 0, 1234, 1210107},     // a stop opens its job
        {{"dot=12345671210107"}, 0, 1234567, 1210107},   // a seven-digit job number
        {{"dot=0-1"}, 0, 0, 0},                          // the job details' stops
        {{"dot=0-1", "driver=5"}, 5, 0, 0},              // the next parameter is read
        {{"driver=12"}, 12, 0, 0},                       // no despatch number 12: driver 12
        {{"driver=A7"}, 33, 0, 0},
        {{"driver=xyz"}, 0, 0, 0},
        {{"dot=0012341210107", "driver=5"}, 0, 1234, 1210107},
    };
    for (const Case &c : cases) {
        const TMapClick click = ParseMapClick(c.params, lookup);
        const std::string what = c.params.join(u'&').toStdString();
        EXPECT_EQ(click.driver, c.driver) << what;
        EXPECT_EQ(click.book, c.book) << what;
        EXPECT_EQ(click.bday, c.bday) << what;
    }
}

TEST(MapBridge, HostileTextsStayInsideTheirStrings)
{
    EXPECT_EQ(mapscript::Value(QStringLiteral("O'Brien \"x\" [y] \\z <b>\r\n")),
              QStringLiteral("O Brien  x   y   z  b   "));

    const QString hostile = QStringLiteral("N'); alert(1); //</script>\"\r\n");
    const QString page =
        mappage::Page(mappage::DriverMapOptions(1, 2, 3, 28, hostile), {{}, {QStringLiteral("/s.js")}, {}, {}}, {});
    // The pattern takes in the quote that follows the tag in the hostile text, so closing tags
    // that the page writes itself do not match.
    EXPECT_FALSE(page.contains(QLatin1String("</script>\"")));
    EXPECT_FALSE(page.contains(QLatin1String("N');")));
    EXPECT_TRUE(page.contains(QLatin1String("channel: &#x27;N ); alert(1); // /script    &#x27;")) ||
                page.contains(QLatin1String("channel: 'N ); alert(1); // /script    '")))
        << page.toStdString();
}

TEST(MapBridge, PageOptionsAndMapKey)
{
    // The route pages are centred on Sydney, south of the equator and east of Greenwich.
    EXPECT_EQ(mappage::RouteOptions(4, QString(), QStringLiteral("tiny"), false, QStringLiteral("C")),
              QStringLiteral("height: '100%', width: '100%', locate: true, nomouseover: true, lat: -33.8600, lon: "
                             "151.2094, zoom: 4, token: '', control: 'tiny', speedunits: 'kph', channel: 'C'"));
    EXPECT_EQ(mappage::GeofenceOptions(-33.1, 151, 9, QString(), QStringLiteral("tiny"), QString()),
              QStringLiteral("height: '100%', width: '100%', locate: true, nomouseover: true, lat: -33.10, lon: "
                             "151.00, zoom: 9, token: '', control: 'tiny', channel: '', searchbox:true"));

    // No mapkey in the layout: the site's default key from the settings.
    ResetLayoutOptions();
    BrelvinKey().writeString(QStringLiteral("DefaultMapKey"), QStringLiteral("0123abcd"));
    EXPECT_EQ(mappage::MapKey(), QStringLiteral("0123abcd"));
    TMapBridge bridge;
    ASSERT_TRUE(bridge.start(8552));
    EXPECT_EQ(bridge.pageUrl(mappage::MapKey()).toString(),
              QStringLiteral("http://127.0.0.1:%1/zoomap.php?apikey=0123abcd&token=%2").arg(bridge.port()).arg(bridge.token()));
    // With no MapScriptUrl set, the page uses the script that the bridge serves. The setting takes
    // over on the next call, so Assets does not keep an earlier answer.
    EXPECT_EQ(mappage::Assets().scripts, QStringList{QStringLiteral("/gmap/standin.js")});
    BrelvinKey().writeString(QStringLiteral("MapScriptUrl"), QStringLiteral("https://maps.example/gmap9.js"));
    EXPECT_EQ(mappage::Assets().scripts, QStringList{QStringLiteral("https://maps.example/gmap9.js")});
    ResetLayoutOptions();
}
