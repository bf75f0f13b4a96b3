/*
 * Checks how a driver's GPS fixes become a route drawn on a job's map. The first tests call the
 * routemap functions directly on small XML texts, where fixes are cut to the job's span, speeds
 * and headings are converted and unreadable values become 0. The others run a RouteMapPane against
 * a local development server that holds trails for drivers 7 and 8. A job goes in through reset,
 * showing the pane or calling LoadDriverGPS fetches its trail, and the map page collects the
 * drawing by polling the pane's bridge. A poll takes the waiting drawing, so the order of toggles,
 * polls and drawPending checks matters.
 */
#include "board/map/RouteMapPane.h"

#include "devserver/DevServer.h"
#include "devserver/TrailServer.h"
#include "link/LayoutOptions.h"
#include "link/TFZELP.h"
#include "platform/WebPage.h"
#include "link/XMLValues.h"
#include "support/MapPageLoads.h"
#include "support/TestMain.h"

#include <QHostAddress>
#include <QLocale>
#include <QPushButton>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using corvane::test::waitFor;

// The day is fixed so that job spans, the stamps in the XML (07012021...) and the trail day
// 1210107 all agree.
QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(2021, 1, 7), QTime(h, m, s));
}

TEST(RouteMapRules, SpeedAndTrailDay)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The fraction is dropped, not rounded: 10 knots is 18.52 km/h and reads as 18, or about 11.5
    // mph and reads as 11.
    struct Case {
        double knots;
        bool usa;
        int speed;
    } cases[] = {
        {10, false, 18}, {10, true, 11}, {0, false, 0},
        // A speed that would not fit an int, or that no vehicle reaches, reads as unreadable.
        {2e9, false, 0}, {2e9, true, 0}, {1100, false, 0}, {-5, false, 0}, {inf, false, 0}, {std::nan(""), true, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(routemap::SpeedFromKnots(c.knots, c.usa), c.speed) << c.knots << (c.usa ? " mph" : " km/h");
    // The day is packed as years since 1900, month and day: 121 * 10000 + 1 * 100 + 7 = 1210107.
    EXPECT_EQ(routemap::TrailDay(at(9, 0)), 1210107);
    // Never picked up: no day to ask for, rather than a day with a negative year.
    EXPECT_EQ(routemap::TrailDay(QDateTime()), 0);
}

TEST(RouteMapRules, TrailIsCutToTheJobsSpan)
{
    pugi::xml_document doc;
    doc.load_string("<zel><lochist command='list'>"
                    "<loc time='07012021085959' lat='-33.1' long='151.1' speed='10' heading='45'/>"
                    "<loc time='07012021090000' lat='-33.2' long='151.2' speed='10' heading='45'/>"
                    "<fix time='070120211000' lat='x' heading='350'/>"
                    "<loc time='07012021110000' lat='-33.4' long='151.4' speed='2' heading='90'/>"
                    "<loc time='07012021110001' lat='-33.5' long='151.5'/>"
                    "<loc lat='-33.6' long='151.6'/>"
                    "</lochist></zel>");
    // Both ends of the span count. Of the six elements, 08:59:59 and 11:00:01 fall one second
    // outside and the one without a time cannot be placed, which leaves 09:00:00, the stamp
    // without seconds (10:00) and 11:00:00.
    const auto trail = routemap::ReadTrail(doc.document_element(), at(9, 0), at(11, 0), false);
    ASSERT_EQ(trail.size(), 3u);
    EXPECT_EQ(trail[0].stamp, at(9, 0));
    EXPECT_DOUBLE_EQ(trail[0].lat, -33.2);
    EXPECT_DOUBLE_EQ(trail[0].lon, 151.2);
    EXPECT_EQ(trail[0].speed, 18);
    EXPECT_EQ(trail[0].direction, 45);
    // Unreadable and missing values read as 0; the element name is not checked.
    EXPECT_EQ(trail[1].lat, 0);
    EXPECT_EQ(trail[1].speed, 0);
    EXPECT_EQ(trail[1].direction, 350);
    EXPECT_EQ(trail[2].stamp, at(11, 0));

    // The time text follows the default locale, so it is set before RoutePoints builds any.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    const QList<TRoutePoint> route = routemap::RoutePoints(trail);
    // Headings in degrees become the nearest compass point. 350 lies only 10 degrees short of a
    // full turn, so it wraps round to North.
    EXPECT_EQ(route[0].heading, QStringLiteral("North East"));
    EXPECT_EQ(route[1].heading, QStringLiteral("North"));
    EXPECT_EQ(route[0].colour, QStringLiteral("orange"));
    EXPECT_EQ(route[0].time, routemap::LongTime(QTime(9, 0)));
    EXPECT_TRUE(route[0].time.contains(QLatin1String("9:00:00"))) << route[0].time.toStdString();
    // Without a valid start there is no span to cut to, and the result is empty rather than the
    // whole trail.
    EXPECT_TRUE(routemap::ReadTrail(doc.document_element(), QDateTime(), at(11, 0), false).empty());

    // Numbers that read but are no position or speed are taken as unreadable ones.
    pugi::xml_document odd;
    odd.load_string("<zel><lochist><loc time='07012021093000' lat='nan' long='-inf' speed='2e9' heading='45'/>"
                    "<loc time='07012021093100' lat='-95' long='181' speed='-1'/></lochist></zel>");
    for (const TLocation &p : routemap::ReadTrail(odd.document_element(), at(9, 0), at(11, 0), false)) {
        EXPECT_EQ(p.lat, 0);
        EXPECT_EQ(p.lon, 0);
        EXPECT_EQ(p.speed, 0);
    }
    // The loop above would pass on an empty trail, so the count shows that both fixes were kept
    // with their values zeroed, not dropped.
    EXPECT_EQ(routemap::ReadTrail(odd.document_element(), at(9, 0), at(11, 0), false).size(), 2u);
}

class RouteMapPaneTest : public ::testing::Test {
protected:
    // Driver 7 has three fixes, but the 8:00 one lies before the 9:00 to 10:00 span the tests ask
    // for, so two are left to draw. Driver 8 has a single fix, too few for a route. The server
    // must be listening before zelp is given its port, and FZELP must be set before a pane asks
    // for a trail.
    void SetUp() override
    {
        trails.addFix(7, 1210107, {at(8, 0), -33.0, 151.0, 10, 0});
        trails.addFix(7, 1210107, {at(9, 30), -33.86, 151.2, 10, 45});
        trails.addFix(7, 1210107, {at(9, 45), -33.87, 151.21, 5, 180});
        trails.addFix(8, 1210107, {at(9, 30), -33.86, 151.2, 10, 45});
        trails.install(server);
        ASSERT_TRUE(server.listen());
        zelp = std::make_unique<TFZELP>();
        zelp->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = zelp.get();
        form = std::make_unique<QWidget>();
        form->setFixedSize(996, 600);
        button = new QPushButton(QStringLiteral("Show Route >>"), form.get());
        pane = new RouteMapPane(form.get());
        pane->resize(345, 609);
        pane->hide();
    }
    // The form goes first and takes its children, the button and the pane, with it while FZELP
    // still points at a live object. The pointer is cleared before zelp is destroyed so that it
    // never dangles.
    void TearDown() override
    {
        form.reset();
        FZELP = nullptr;
        zelp.reset();
        ResetLayoutOptions();
    }

    // Counts every trail request since the server started or was last cleared, so a test with
    // several steps compares counts before and after.
    int trailRequests() const
    {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.element == QLatin1String("lochist");
        return n;
    }
    // Stands in for the map page by asking the bridge directly, with no browser involved. It has
    // an effect: a waiting drawing is handed over once, and the next poll gets the stock body.
    QString poll() { return QString::fromLatin1(pane->bridge()->Respond(QStringLiteral("/updates.php"), {}).body); }
    // The last two arguments are the form's widths with the route shown and hidden.
    void toggle() { pane->btnShowRouteClick(form.get(), button, 1329, 996); }

    devserver::DevServer server;
    devserver::TrailServer trails;
    std::unique_ptr<TFZELP> zelp;
    std::unique_ptr<QWidget> form;
    QPushButton *button = nullptr;
    RouteMapPane *pane = nullptr;
};

TEST_F(RouteMapPaneTest, FirstShowFetchesOnceAndTheFirstPollDraws)
{
    // The first field is the driver and the second the pickup time, without which no trail is
    // requested.
    pane->reset({7, at(9, 0), at(9, 0), at(10, 0)});
    toggle();
    EXPECT_EQ(form->width(), 1329);
    EXPECT_EQ(button->text(), QStringLiteral("Hide Route <<"));
    ASSERT_EQ(trailRequests(), 1);
    const QString request = server.received().last().xmlText;
    EXPECT_TRUE(request.contains(QLatin1String("command=\"list\" drno=\"7\" date=\"1210107\""))) << request.toStdString();
    ASSERT_EQ(pane->points().size(), 2u);

    // Values come converted: 10 knots as 18 km/h, 45 degrees as North East, and 180 degrees on the
    // second fix as South.
    const QString first = poll();
    EXPECT_TRUE(first.startsWith(QLatin1String("var C = new Array( \"drawRoute( [{lat:-33.860000, lon:151.200000, "
                                                "speed:18, heading:'North East', time:'")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QLatin1String("heading:'South'")));
    EXPECT_TRUE(first.endsWith(QLatin1String("colour:'orange' } ] );\" );")));
    EXPECT_EQ(poll(), QString::fromLatin1(TMapBridge::StockBody()));

    // Hide and show again: the same trail once more, without a second request.
    toggle();
    EXPECT_EQ(form->width(), 996);
    EXPECT_EQ(button->text(), QStringLiteral("Show Route >>"));
    toggle();
    EXPECT_EQ(trailRequests(), 1);
    EXPECT_EQ(poll(), first);
}

TEST_F(RouteMapPaneTest, ShortOrMissingTrailsDrawNothing)
{
    // A lone fix is fetched but draws an empty array, which still counts as a drawing. Without a
    // driver or a pickup time nothing is requested, so nothing waits and the poll gets the stock
    // body.
    struct Case {
        const char *what;
        RouteMapPane::Job job;
        int requests;
        const char *reply; // nullptr: no drawing asked for
    } cases[] = {
        {"one point", {8, at(9, 0), at(9, 0), at(10, 0)}, 1, "var C = new Array();"},
        {"no driver", {0, at(9, 0), at(9, 0), at(10, 0)}, 0, nullptr},
        {"never picked up", {7, QDateTime(), at(9, 0), at(10, 0)}, 0, nullptr},
    };
    for (const Case &c : cases) {
        const int before = trailRequests();
        pane->reset(c.job);
        pane->LoadDriverGPS();
        EXPECT_EQ(trailRequests() - before, c.requests) << c.what;
        // This has to come before the poll, which would clear the pending drawing.
        EXPECT_EQ(pane->drawPending(), c.reply != nullptr) << c.what;
        EXPECT_EQ(poll(), c.reply ? QString::fromLatin1(c.reply) : QString::fromLatin1(TMapBridge::StockBody()))
            << c.what;
    }
    // A failed request leaves the trail empty; showing again draws the empty trail.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("lochist"), QStringLiteral("list"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    pane->reset({7, at(9, 0), at(9, 0), at(10, 0)});
    pane->LoadDriverGPS();
    // The failed fetch leaves nothing waiting by itself; only the second call queues the empty
    // array.
    EXPECT_FALSE(pane->drawPending());
    pane->LoadDriverGPS();
    EXPECT_EQ(poll(), QStringLiteral("var C = new Array();"));
}

TEST_F(RouteMapPaneTest, BusyBasePortIsSkipped)
{
    QTcpServer other;
    // The listen fails if another program already holds the port. The comparison with BasePort is
    // made only when this test holds it; the page address must carry the pane's own port either
    // way.
    const bool holding = other.listen(QHostAddress::LocalHost, RouteMapPane::BasePort);
    pane->reset({7, at(9, 0), at(9, 0), at(10, 0)});
    pane->LoadDriverGPS();
    if (holding) {
        EXPECT_GT(pane->port(), RouteMapPane::BasePort);
    }
    EXPECT_EQ(pane->bridge()->pageUrl(QStringLiteral("k")).port(), pane->port());
}

// The page loads in a real browser twice for the first showing, is built with
// the pane's size and the speed unit, and its first poll takes the route.
TEST_F(RouteMapPaneTest, PageLoadsTwiceAndTakesTheRoute)
{
    // The unit is set before the trail is loaded because speeds are converted on reading: 10 knots
    // gives 11 here, not 18.
    __global_usa = true;
    __global_channelname = QStringLiteral("North's");
    pane->reset({7, at(9, 0), at(9, 0), at(10, 0)});
    form->show();
    toggle();
    ASSERT_TRUE(waitFor([&] { return pane->pageBuilds() >= 2; }, 20000));
    // Nothing in the test has polled yet, so the drawing can only have been taken by the page
    // itself.
    EXPECT_TRUE(waitFor([&] { return !pane->drawPending(); }, 20000));
    EXPECT_EQ(pane->points().front().speed, 11);
    const QString page =
        QString::fromLatin1(pane->bridge()->Respond(QStringLiteral("/ZOOMAP.php"), {}).body);
    // The quotes round the height may be escaped as HTML or plain, and either form is accepted.
    EXPECT_TRUE(page.contains(QStringLiteral("height: &#x27;%1px&#x27;").arg(pane->browser()->height())) ||
                page.contains(QStringLiteral("height: '%1px'").arg(pane->browser()->height())))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("lat: -33.8600, lon: 151.2094, zoom: 4")));
    EXPECT_TRUE(page.contains(QLatin1String("mph")));
    // The channel name holds an apostrophe, which could end a quoted string in the page early, so
    // it must not appear as typed.
    EXPECT_FALSE(page.contains(QLatin1String("North's")));
}


// Every page the pane loads starts without the route, whichever page took it
// before: the second load of a first showing, a later showing, the
// browser's own Reload and a renderer that ends each leave the route
// waiting for the new page's first poll.
TEST_F(RouteMapPaneTest, EveryNewPageTakesTheRoute)
{
    // A pane whose pages take nothing: the test polls in their place.
    maptest::UseSilentPages();
    // The pane made in SetUp predates the switch to silent pages, so it is replaced. Deleting it
    // also removes it from the form's children, so the form will not delete it again.
    delete pane;
    pane = new RouteMapPane(form.get());
    pane->reset({7, at(9, 0), at(9, 0), at(10, 0)});
    form->show();
    ASSERT_TRUE(maptest::LoadsAgain(*pane->browser(), [&] { toggle(); }));
    const auto showAgain = [&] {
        toggle();
        toggle();
    };
    // The first path needs no action, as the toggle above has already set the second load going.
    const auto paths =
        maptest::PagePaths(*pane->browser(), {{"the second load of the first showing", [] {}}, {"shown again", showAgain}});
    for (const maptest::PagePath &p : paths) {
        ASSERT_TRUE(maptest::LoadsAgain(*pane->browser(), [&] {
            p.act();
            poll(); // the page going takes the route with it
            EXPECT_FALSE(pane->drawPending()) << p.what;
        })) << p.what;
        EXPECT_TRUE(pane->drawPending()) << p.what;
        EXPECT_TRUE(poll().contains(QLatin1String("drawRoute( [{lat:-33.860000"))) << p.what;
    }
    // However many pages were loaded, the route was handed out again from the trail fetched at
    // first.
    EXPECT_EQ(trailRequests(), 1);
}

}
