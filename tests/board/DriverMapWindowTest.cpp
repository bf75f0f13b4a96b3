#include "MapFixture.h"
#include "MapHttp.h"

#include "board/TMainWindowHooks.h"
#include "board/geofence/GeofenceRules.h"
#include "board/map/MapAssets.h"
#include "board/map/MapPageWatch.h"
#include "board/map/MapPage.h"
#include "board/map/MapWindowSettings.h"
#include "board/map/TFMapMain.h"
#include "board/map/TMapBridge.h"
#include "link/Globals.h"
#include "link/ReferenceData.h"
#include "platform/WebPage.h"
#include "support/DevSiteLogin.h"
#include "support/MapPageLoads.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEngineView>

#include <algorithm>
#include <limits>

namespace {

// Runs a script in the page and waits for its result.
QVariant Evaluate(WebPage &page, const QString &script)
{
    QVariant result;
    bool done = false;
    page.runScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    corvane::test::waitFor([&] { return done; }, 10000);
    return result;
}

// The page's own turns go on until a timer it sets now for longer than two
// of an idle page's polls (half a second apart) has fired: every poll due
// before it has gone, however slowly the machine runs the page. True once
// it fired.
bool PageTurnedPastTwoPolls(WebPage &page)
{
    Evaluate(page, QStringLiteral("window.corvaneTurned = false;"
                                  " setTimeout(function () { window.corvaneTurned = true; }, 1100); 1"));
    return corvane::test::waitFor([&] { return Evaluate(page, QStringLiteral("window.corvaneTurned === true")).toBool(); });
}

// The page's assets as the console makes them, with the stand-in script set
// aside so that Leaflet from the package is used.
mappage::PageAssets LeafletAssets()
{
    const QByteArray standIn = qgetenv("CORVANE_MAP_STANDIN");
    qunsetenv("CORVANE_MAP_STANDIN");
    const mappage::PageAssets assets = mappage::Assets();
    qputenv("CORVANE_MAP_STANDIN", standIn);
    return assets;
}

// The bridge serves the driver map's page over Sydney.
void ServeDriverMap(TMapBridge &bridge, const mappage::PageAssets &assets)
{
    bridge.setPageBuilder([assets, token = bridge.token()](const TMapBridge::View &v) {
        return mappage::Page(mappage::DriverMapOptions(v.lat, v.lon, v.zoom, 28, QStringLiteral("North")), assets,
                             token);
    });
    bridge.setView({-33.86, 151.2, 12});
}

// Shows the page in a browser and loads it from the bridge.
bool LoadFromBridge(WebPage &page, const TMapBridge &bridge)
{
    page.resize(640, 480);
    page.show();
    QSignalSpy loaded(&page, &WebPage::loadFinished);
    page.loadUrl(bridge.pageUrl(QStringLiteral("key")));
    return corvane::test::waitFor([&] { return loaded.count() > 0; }, 60000);
}

class DriverMapWindowTest : public MapTest {
protected:
    void TearDown() override
    {
        delete FMapMain.data();
        ResetMainWindowHooks();
        MapTest::TearDown();
    }
};

// The development day on the console, and the driver map over it in the
// browser with the stand-in map.
class DriverMapOnTheDay : public ::testing::Test, protected DevSiteLogin {
protected:
    void SetUp() override
    {
        // Working every channel of the site, as scripts/run starts out.
        BrelvinKey().writeString(QStringLiteral("Channels"), QStringLiteral("111"));
        LoadChannelInformation();
        ASSERT_TRUE(startSite()) << siteError.toStdString();
    }
    void TearDown() override
    {
        delete FMapMain.data();
        stopSite();
        ResetMainWindowHooks();
    }

    // The markers on the page once it is at rest: loaded, every call taken
    // and its poll waiting; -1 when it does not come to rest.
    static int MarkersAtRest(TFMapMain &map)
    {
        const auto markers = [&] {
            return Evaluate(*map.Browser, QStringLiteral("window.standInMap && !standInMap.before ? "
                                                         "Object.keys(standInMap.drivers).length + "
                                                         "Object.keys(standInMap.dots).length : -1"))
                .toInt();
        };
        int seen = -1;
        const bool rest = corvane::test::waitFor(
            [&] {
                if (!map.bridge->pending().isEmpty() || map.bridge->heldPolls() != 1)
                    return false;
                const int now = markers();
                const bool same = now >= 0 && now == seen;
                seen = now;
                return same;
            },
            30000);
        return rest ? seen : -1;
    }
    // Apply, and the page it brings back at rest.
    static int MarkersAfterApply(TFMapMain &map)
    {
        Evaluate(*map.Browser, QStringLiteral("standInMap.before = true; 1"));
        if (!maptest::LoadsAgain(*map.Browser, [&] { map.Button1->click(); }))
            return -1;
        return MarkersAtRest(map);
    }
};

}

// The whole loop in a real browser: the page loads from the bridge, runs the
// stand-in map script, polls, draws what was queued and reports a click.
TEST(MapPageInBrowser, QueuedCallReachesTheStandInScriptAndClicksComeBack)
{
    TMapBridge bridge;
    bridge.setQuoteGuard(true);
    bridge.setPageBuilder([token = bridge.token()](const TMapBridge::View &v) {
        return mappage::Page(mappage::DriverMapOptions(v.lat, v.lon, v.zoom, 28, QStringLiteral("North")),
                             {{}, {QString::fromLatin1(TMapBridge::StandInScriptPath)}, {}, {}}, token);
    });
    bridge.setView({-33.86, 151.2, 12});
    ASSERT_TRUE(bridge.start(8552));
    QObject context;
    QList<QStringList> clicks;
    QObject::connect(&bridge, &TMapBridge::clickReported, &context, [&](const QStringList &p) { clicks << p; });

    WebPage page;
    page.resize(640, 480);
    page.show();
    QSignalSpy loaded(&page, &WebPage::loadFinished);
    page.loadUrl(bridge.pageUrl(QStringLiteral("key")));
    ASSERT_TRUE(corvane::test::waitFor([&] { return loaded.count() > 0; }, 60000)) << "page did not load";
    EXPECT_TRUE(loaded[0][0].toBool());

    bridge.queue(QStringLiteral("plotDot('0000421260311', {lat:-33.860000,lon:151.200000,name:' ',color:'magenta'});"));
    bridge.queue(QStringLiteral("plotDriver('A7',{lat:-33.870000,lon:151.210000,name:'driver 7',color:'blue',icon:'standard'});"));
    // Line breaks, quotes and a closing script tag in a fence's texts leave the call whole.
    TGeoFence fence;
    fence.id = 3;
    fence.clno = QStringLiteral("AC'ME");
    fence.name = QStringLiteral("Gate 3\r\nBack dock\u2028</script>\\");
    fence.glat = -33.85;
    fence.glong = 151.19;
    fence.gradius = 150;
    bridge.queue(PlotFenceCall(fence));
    ASSERT_TRUE(corvane::test::waitFor(
        [&] { return Evaluate(page, QStringLiteral("window.standInMap ? standInMap.calls : 0")).toInt() == 3; }, 30000))
        << Evaluate(page, QStringLiteral("JSON.stringify(window.standInMap && standInMap.errors)")).toString().toStdString();
    EXPECT_EQ(Evaluate(page, QStringLiteral("standInMap.dots['0000421260311'].color")).toString(), "magenta");
    EXPECT_EQ(Evaluate(page, QStringLiteral("standInMap.drivers['A7'].name")).toString(), "driver 7");
    EXPECT_EQ(Evaluate(page, QStringLiteral("standInMap.fences['fence3'].description")).toString(),
              "AC ME:Gate 3  Back dock  /script  ");

    Evaluate(page, QStringLiteral("document.querySelector('[data-dot]').dispatchEvent("
                                  "new MouseEvent('click', {bubbles: true})); 1"));
    // The browser's own requests (its icon) come as reports without parameters.
    const QStringList dot{QStringLiteral("dot=0000421260311")};
    ASSERT_TRUE(corvane::test::waitFor([&] { return clicks.contains(dot); }, 10000))
        << Evaluate(page, QStringLiteral("JSON.stringify(standInMap.reports)")).toString().toStdString();

    // Idle, the page waits on one held poll instead of asking twice a second.
    ASSERT_TRUE(corvane::test::waitFor([&] { return bridge.heldPolls() == 1; }, 10000));
    const int polls = Evaluate(page, QStringLiteral("standInMap.polls")).toInt();
    ASSERT_TRUE(PageTurnedPastTwoPolls(page)) << "the page's timer never fired";
    EXPECT_LE(Evaluate(page, QStringLiteral("standInMap.polls")).toInt() - polls, 1);
    bridge.queue(QStringLiteral("unplotDriver('A7');"));
    EXPECT_TRUE(corvane::test::waitFor(
        [&] { return Evaluate(page, QStringLiteral("standInMap.drivers['A7'] === undefined")).toBool(); }, 10000));
}

// The real page: Leaflet from the package draws what was queued on a plain
// background when no tile server answers, and reports clicks and fence moves.
TEST(MapPageInBrowser, LeafletDrawsTheQueuedCallsWithoutTiles)
{
    if (!mapassets::LeafletInstalled())
        GTEST_SKIP() << "libjs-leaflet is not installed";
    // A tile server on loopback that is not there.
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
    const quint16 tilePort = gone.serverPort();
    gone.close();
    BrelvinKey().writeString(QStringLiteral("MapTileUrl"),
                             QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png?key={apikey}").arg(tilePort));
    BrelvinKey().writeString(QStringLiteral("MapTileAttribution"), QStringLiteral("Loopback Tiles"));
    const mappage::PageAssets assets = LeafletAssets();
    ASSERT_EQ(assets.scripts.value(0), QString::fromLatin1(mapassets::LeafletScript));

    // No quote guard: the manifest map's routes carry brackets.
    TMapBridge bridge;
    bridge.forwardPath(QStringLiteral("/updateFence"));
    ServeDriverMap(bridge, assets);
    ASSERT_TRUE(bridge.start(8552));
    BridgeReports reports(bridge);

    WebPage page;
    ASSERT_TRUE(LoadFromBridge(page, bridge)) << "page did not load";

    TGeoFence fence;
    fence.id = 3;
    fence.clno = QStringLiteral("ACME");
    fence.name = QStringLiteral("Gate 3\nBack dock");
    fence.glat = -33.85;
    fence.glong = 151.19;
    fence.gradius = 150;
    bridge.queue(QStringLiteral("plotDot('0000421260311', {lat:-33.860000,lon:151.200000,name:' ',color:'magenta'});"));
    bridge.queue(QStringLiteral("plotDriver('A7',{lat:-33.870000,lon:151.210000,name:'driver 7',color:'blue',icon:'standard'});"));
    bridge.queue(PlotFenceCall(fence));
    bridge.queue(QStringLiteral("createRoute({name:'man5', colour:'#44cc44',markers:false,opacity:1,numberdots:true},"
                                "[{lat:-33.860000,lon:151.200000,colour:'red',number:'1'},"
                                "{lat:-33.880000,lon:151.220000,colour:'blue',number:'2'}]);"));
    const auto map = [&](const char *expr) { return Evaluate(page, QString::fromLatin1(expr)); };
    ASSERT_TRUE(corvane::test::waitFor([&] { return map("window.corvaneMap ? corvaneMap.calls : 0").toInt() == 4; },
                                       30000))
        << map("JSON.stringify(window.corvaneMap && corvaneMap.errors)").toString().toStdString();
    EXPECT_EQ(map("corvaneMap.errors.length").toInt(), 0);
    EXPECT_EQ(map("document.querySelector('.corvane-driver').textContent").toString(), "A7");
    EXPECT_EQ(map("corvaneMap.dots['0000421260311'].options.fillColor").toString(), "magenta");
    EXPECT_EQ(map("Math.round(corvaneMap.fences['fence3'].getLayers()[0].getRadius())").toInt(), 150);
    EXPECT_EQ(map("Object.keys(corvaneMap.routes).join()").toString(), "man5");
    // The page asked the missing tile server and drew all the same.
    EXPECT_TRUE(corvane::test::waitFor([&] { return map("corvaneMap.tileErrors").toInt() > 0; }, 20000));
    // It says so once, naming the tile server, and credits no tile provider.
    EXPECT_TRUE(corvane::test::waitFor([&] { return map("corvaneMap.tileErrors").toInt() > 1; }, 20000));
    EXPECT_EQ(map("document.querySelectorAll('.corvane-tile-note').length").toInt(), 1);
    EXPECT_EQ(map("document.querySelector('.corvane-tile-note').textContent").toString(),
              QStringLiteral("Map tiles could not be loaded from 127.0.0.1:%1").arg(tilePort));
    EXPECT_FALSE(map("document.querySelector('.leaflet-control-attribution').textContent").toString().contains(
        QStringLiteral("Loopback Tiles")));

    map("corvaneMap.dots['0000421260311'].fire('click'); 1");
    const QStringList dot{QStringLiteral("dot=0000421260311")};
    EXPECT_TRUE(corvane::test::waitFor([&] { return reports.clicks.contains(dot); }, 10000));
    // Dragging the fence's centre reports where it went.
    map("var h = corvaneMap.fences['fence3'].getLayers()[1]; h.setLatLng([-33.84, 151.18]);"
        "h.fire('drag', {latlng: h.getLatLng()}); h.fire('dragend'); 1");
    ASSERT_TRUE(corvane::test::waitFor([&] { return !reports.paths.isEmpty(); }, 10000));
    EXPECT_EQ(reports.paths[0], (QStringList{QStringLiteral("id=fence3"), QStringLiteral("lat=-33.840000"),
                                             QStringLiteral("lon=151.180000"), QStringLiteral("radius=150.0")}));
    // The page reports its view as the map holds it.
    EXPECT_TRUE(corvane::test::waitFor([&] { return reports.views > 0; }, 10000));
    EXPECT_NEAR(bridge.view().lat, -33.86, 0.01);

    // Idle, the page waits on one held poll instead of asking twice a second;
    // a dot plotted again changes in place.
    ASSERT_TRUE(corvane::test::waitFor([&] { return bridge.heldPolls() == 1; }, 10000));
    const int polls = map("corvaneMap.polls").toInt();
    ASSERT_TRUE(PageTurnedPastTwoPolls(page)) << "the page's timer never fired";
    EXPECT_LE(map("corvaneMap.polls").toInt() - polls, 1);
    map("corvaneMap.dots['0000421260311'].corvaneSame = true; 1");
    bridge.queue(QStringLiteral("plotDot('0000421260311', {lat:-33.861000,lon:151.200000,name:' ',color:'lime'});"));
    ASSERT_TRUE(corvane::test::waitFor([&] { return map("corvaneMap.calls").toInt() == 5; }, 10000));
    EXPECT_EQ(map("corvaneMap.dots['0000421260311'].options.fillColor").toString(), "lime");
    EXPECT_TRUE(map("corvaneMap.dots['0000421260311'].corvaneSame === true").toBool());
    EXPECT_EQ(map("corvaneMap.errors.length").toInt(), 0);
}

// A busy day's crowd of drivers is drawn on one canvas: an idle page neither
// polls nor redraws, a moved driver is one call in one answer and repaints
// where it was and where it is, and a click on its box still reports it.
TEST(MapPageInBrowser, ACrowdOfDriversIsDrawnOnOneCanvasAndHearsOnlyChanges)
{
    if (!mapassets::LeafletInstalled())
        GTEST_SKIP() << "libjs-leaflet is not installed";
    BrelvinKey().writeString(QStringLiteral("MapTileUrl"), QString()); // no tiles: nothing goes off the machine
    const mappage::PageAssets assets = LeafletAssets();
    ASSERT_EQ(assets.scripts.value(0), QString::fromLatin1(mapassets::LeafletScript));
    ASSERT_TRUE(assets.tileUrl.isEmpty());

    TMapBridge bridge;
    bridge.setQuoteGuard(true);
    bridge.setPollHold(60000);
    ServeDriverMap(bridge, assets);
    ASSERT_TRUE(bridge.start(8552));
    BridgeReports reports(bridge);
    WebPage page;
    ASSERT_TRUE(LoadFromBridge(page, bridge)) << "page did not load";
    const auto map = [&](const QString &expr) { return Evaluate(page, expr); };

    const auto plot = [](int n, double lat, double lon, const char *colour) {
        return QStringLiteral("plotDriver('D%1',{lat:%2,lon:%3,name:'driver %1',color:'%4',icon:'standard'});")
            .arg(n)
            .arg(lat, 0, 'f', 6)
            .arg(lon, 0, 'f', 6)
            .arg(QLatin1String(colour));
    };
    const int crowd = 150;
    for (int n = 0; n < crowd; ++n)
        bridge.queue(plot(n, -33.80 - (n / 15) * 0.012, 151.12 + (n % 15) * 0.012, "blue"));
    ASSERT_TRUE(corvane::test::waitFor(
        [&] { return map(QStringLiteral("window.corvaneMap ? corvaneMap.calls : 0")).toInt() == crowd; }, 30000))
        << map(QStringLiteral("JSON.stringify(window.corvaneMap && corvaneMap.errors)")).toString().toStdString();
    EXPECT_TRUE(map(QStringLiteral("corvaneMap.driverCanvas")).toBool());
    EXPECT_EQ(map(QStringLiteral("document.querySelectorAll('.corvane-driver').length")).toInt(), 0);
    EXPECT_EQ(map(QStringLiteral("document.querySelectorAll('canvas').length")).toInt(), 1);

    // The colour drawn at a place on the map, as "r,g,b".
    const auto colourAt = [&](double lat, double lon) {
        return map(QStringLiteral("(function () { var r = corvaneMap.crowd, p = corvaneMap.map.latLngToLayerPoint([%1, %2])"
                                  ".subtract(r._bounds.min), k = window.devicePixelRatio || 1;"
                                  " var d = r._ctx.getImageData(Math.round((p.x - 11) * k), Math.round(p.y * k), 1, 1).data;"
                                  " return d[0] + ',' + d[1] + ',' + d[2]; })()")
                       .arg(lat, 0, 'f', 6)
                       .arg(lon, 0, 'f', 6))
            .toString();
    };
    ASSERT_TRUE(corvane::test::waitFor([&] { return colourAt(-33.80, 151.12) == QLatin1String("0,0,255"); }, 10000))
        << colourAt(-33.80, 151.12).toStdString();

    // At rest: one held poll, no new poll and no redraw waiting.
    ASSERT_TRUE(corvane::test::waitFor([&] { return bridge.heldPolls() == 1; }, 10000));
    const int polls = map(QStringLiteral("corvaneMap.polls")).toInt();
    ASSERT_TRUE(PageTurnedPastTwoPolls(page)) << "the page's timer never fired";
    EXPECT_EQ(map(QStringLiteral("corvaneMap.polls")).toInt(), polls);
    EXPECT_FALSE(map(QStringLiteral("!!corvaneMap.crowd._redrawRequest")).toBool());

    // One driver moves and turns lime: one answer, one call, one new poll.
    bridge.queue(plot(0, -33.914, 151.105, "lime"));
    ASSERT_TRUE(corvane::test::waitFor([&] { return map(QStringLiteral("corvaneMap.calls")).toInt() == crowd + 1; }, 10000));
    EXPECT_TRUE(corvane::test::waitFor([&] { return bridge.heldPolls() == 1; }, 10000));
    EXPECT_EQ(map(QStringLiteral("corvaneMap.polls")).toInt(), polls + 1);
    EXPECT_TRUE(corvane::test::waitFor([&] { return colourAt(-33.914, 151.105) == QLatin1String("0,255,0"); }, 10000))
        << colourAt(-33.914, 151.105).toStdString();
    EXPECT_EQ(colourAt(-33.80, 151.12), QLatin1String("0,0,0"));  // nothing left where it was
    EXPECT_EQ(colourAt(-33.80, 151.132), QLatin1String("0,0,255")); // its neighbour untouched

    map(QStringLiteral("corvaneMap.drivers['D0'].fire('click'); 1"));
    EXPECT_TRUE(corvane::test::waitFor([&] { return reports.clicks.contains(QStringList{QStringLiteral("driver=D0")}); }, 10000));
    bridge.queue(QStringLiteral("unplotDriver('D0');"));
    EXPECT_TRUE(corvane::test::waitFor(
        [&] { return map(QStringLiteral("corvaneMap.drivers['D0'] === undefined && corvaneMap.driverCount")).toInt() == crowd - 1; },
        10000));
    EXPECT_EQ(map(QStringLiteral("corvaneMap.errors.length")).toInt(), 0);
}

TEST_F(DriverMapWindowTest, PushedJobsAndDriversAreQueuedForThePage)
{
    InstallMapHooks();
    ShowMap();
    ASSERT_TRUE(FMapMain);
    TMapBridge *bridge = FMapMain->bridge;
    EXPECT_TRUE(bridge->isRunning());
    EXPECT_TRUE(FMapMain->ShowAllDrivers->isChecked());
    bridge->clearQueue();

    FMapMain->PlotJobs->setChecked(true);
    PushJob(QStringLiteral("book=\"77\" bday=\"1260311\""), QStringLiteral("<stop lat=\"-33.8\" long=\"151.2\"/>"));
    EXPECT_EQ(bridge->pending().value(0),
              "plotDot('0000771260311', {lat:-33.800000,lon:151.200000,name:' ',color:'magenta'});");

    bridge->clearQueue();
    listhooks::setDriverLocation(5, -33.5, 151.5, QString(), QDateTime(), true); // not in the cache: standard icon
    EXPECT_EQ(bridge->pending().value(0),
              "plotDriver('5',{lat:-33.500000,lon:151.500000,name:'driver 5',color:'',icon:'standard'});");

    FMapMain->SavedMapClick(3);
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Nothing saved in position 3")));
    FMapMain->SaveMapPosition(3);
    bridge->clearQueue();
    FMapMain->SavedMapClick(3);
    EXPECT_TRUE(bridge->pending().value(0).startsWith(QLatin1String("relocateMap({lat:")));

    __global_ranks.clear();
    FMapMain->VacantCars->setChecked(true);
    EXPECT_TRUE(corvane::test::dialogs().wasShown(
        QStringLiteral("You can't view vacant car ranks, no ranks have been defined")));
    EXPECT_FALSE(FMapMain->VacantCars->isChecked());

    FMapMain->close();
    EXPECT_TRUE(corvane::test::waitFor([] { return FMapMain.isNull(); }));
    EXPECT_FALSE(listhooks::mapOpen());
}

// A stored "nan" (written before positions were checked, or by hand) is no
// position: the map opens at 0, 0 instead of never starting again; a size or
// place no screen has is brought onto the screen.
TEST_F(DriverMapWindowTest, StoredValuesThatAreNoPositionAreIgnored)
{
    using mapwindow::DoubleBytes;
    platform::Registry key = DespatchUserKey().subKey(QStringLiteral("frmMap"));
    key.writeBinary(QStringLiteral("lat"), DoubleBytes(std::numeric_limits<double>::quiet_NaN()));
    key.writeBinary(QStringLiteral("long"), DoubleBytes(151.2));
    key.writeInteger(QStringLiteral("zoom"), 9);
    key.writeInteger(QStringLiteral("width"), 2000000000);
    key.writeInteger(QStringLiteral("left"), -2000000000);
    platform::Registry slot = DespatchUserKey().subKey(QStringLiteral("mapzoom2"));
    slot.writeBinary(QStringLiteral("lat"), DoubleBytes(-33.8));
    slot.writeBinary(QStringLiteral("long"), DoubleBytes(std::numeric_limits<double>::infinity()));
    slot.writeInteger(QStringLiteral("zoom"), 9);

    InstallMapHooks();
    ShowMap();
    ASSERT_TRUE(FMapMain);
    const TMapBridge::View v = FMapMain->bridge->view();
    EXPECT_EQ(v.lat, 0);
    EXPECT_EQ(v.lon, 0);
    EXPECT_EQ(v.zoom, 9);
    EXPECT_TRUE(FMapMain->screen()->availableGeometry().contains(FMapMain->frameGeometry()));
    const QByteArray page = FMapMain->bridge->Respond(QStringLiteral("/zoomap.php"), {}).body;
    EXPECT_TRUE(page.contains("lat: 0.00, lon: 0.00, zoom: 9")) << page.constData();

    FMapMain->bridge->clearQueue();
    FMapMain->SavedMapClick(2);
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Nothing saved in position 2")));
    EXPECT_TRUE(FMapMain->bridge->pending().isEmpty());
}

// However the page goes (Apply, the window shown again, the browser's own
// Reload, a renderer that ends), the page that comes back is sent every
// driver, job dot and home the options show, and the traffic: nothing is
// left out as already on the page.
TEST_F(DriverMapWindowTest, EveryNewPageGetsWhatTheOptionsShow)
{
    maptest::UseSilentPages();
    InstallMapHooks();
    TdriverDetails *d = AddDriver(7, QStringLiteral("A7"));
    d->drlat = -33.5;
    d->drlong = 151.5;
    d->drUpdated = GetTimeNow();
    ShowMap();
    TFMapMain *map = FMapMain;
    ASSERT_TRUE(maptest::LoadsAgain(*map->Browser, [] {}));
    map->PlotJobs->setChecked(true);
    PushJob(QStringLiteral("book=\"77\" bday=\"1260311\""), QStringLiteral("<stop lat=\"-33.8\" long=\"151.2\"/>"));
    map->homes.insert(7, QPointF(-33.9, 151.3));
    map->plottedHomes.insert(7);
    map->ShowTraffic->setChecked(true);
    const QStringList shown{"plotDriver('A7',{lat:-33.500000", "plotDot('0000771260311',", "plotDot('A7', {lat:-33.900000",
                            "setTraffic(true);"};

    const auto apply = [&] { map->Button1->click(); };
    const auto showAgain = [&] {
        map->hide();
        ShowMap();
    };
    for (const maptest::PagePath &p : maptest::PagePaths(*map->Browser, {{"Apply", apply}, {"shown again", showAgain}})) {
        map->bridge->clearQueue();
        ASSERT_TRUE(maptest::LoadsAgain(*map->Browser, p.act)) << p.what;
        const QStringList sent = map->bridge->pending();
        for (const QString &call : shown)
            EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const QString &c) { return c.startsWith(call); }))
                << p.what << ": " << call.toStdString() << "\n" << sent.join(u'\n').toStdString();
    }
}

// A page whose renderer ends is loaded again by itself; after three ends in
// a row the map stops, and the window says so with a button that loads it.
TEST_F(DriverMapWindowTest, APageThatKeepsFailingStopsAndSaysSo)
{
    maptest::UseSilentPages();
    InstallMapHooks();
    ShowMap();
    TFMapMain *map = FMapMain;
    ASSERT_TRUE(maptest::LoadsAgain(*map->Browser, [] {}));
    auto *watch = map->findChild<mapwindow::PageWatch *>();
    ASSERT_TRUE(watch);
    QWidget *notice = watch->notice();
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isVisible());

    ASSERT_TRUE(maptest::LoadsAgain(*map->Browser, [&] { watch->rendererEnded(); })) << "one end: loaded again";
    watch->rendererEnded();
    EXPECT_TRUE(watch->reloadDue());
    watch->rendererEnded();
    EXPECT_FALSE(watch->reloadDue()) << "three in a row: not loaded again";
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(map->Browser->view()->isVisible());
    const QList<QLabel *> words = notice->findChildren<QLabel *>();
    ASSERT_EQ(words.size(), 1);
    EXPECT_TRUE(words.first()->text().startsWith(QStringLiteral("The map has stopped")));

    auto *reload = notice->findChild<QPushButton *>();
    ASSERT_TRUE(reload);
    EXPECT_EQ(reload->text(), QStringLiteral("Reload Map"));
    ASSERT_TRUE(maptest::LoadsAgain(*map->Browser, [&] { reload->click(); }));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(map->Browser->view()->isVisible());
}

// The development day in the browser: Apply brings the page back with every
// marker it had, and with logged off drivers no longer hidden, with more.
TEST_F(DriverMapOnTheDay, ApplyKeepsEveryMarker)
{
    ShowMap();
    TFMapMain &map = *FMapMain;
    ASSERT_TRUE(maptest::LoadsAgain(*map.Browser, [] {}));
    map.PlotJobs->setChecked(true);
    const int before = MarkersAtRest(map);
    ASSERT_GT(before, 0);
    EXPECT_EQ(MarkersAfterApply(map), before);
    map.HideLoggedOffDrivers->setChecked(false);
    EXPECT_GT(MarkersAfterApply(map), before);
}
