/*
 * Runs the window that draws a driver's day on a map page against a server on this machine, and
 * reads what the page would be told to run. A test loads the driver's jobs, hands over the trail
 * and polls the window's bridge; the job times decide the point colours in the command that comes
 * back. The fixture sets up jobs and messages before each test, and the server keeps the requests
 * it received, so both ends of the exchange can be compared. Commands wait in the bridge's queue
 * until a poll takes them, so the order of clicks and polls matters throughout.
 */
#include "drivers/Screens/TFDriverSnail.h"

#include "board/map/TMapBridge.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "devserver/TrailDayServer.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/TFZELP.h"
#include "platform/Registry.h"
#include "platform/WebPage.h"
#include "support/MapPageLoads.h"
#include "support/TestMain.h"

#include "board/MapHttp.h"

#include <QLocale>
#include <QResizeEvent>
#include <QTcpServer>

#include "TrailAssetTestValues.h"

#include <gtest/gtest.h>

namespace {

using corvane::test::waitFor;

const QDate Day = TrailTestDay;

// A trail point at a fixed longitude, so points of one trail differ in place by latitude alone.
// Left at their defaults, speed and heading are 0, and the route then says "North".
TLocation TrailFix(const QDateTime &t, double lat, int speed = 0, int heading = 0)
{
    TLocation p;
    p.stamp = t;
    p.lat = lat;
    p.lon = 151.2;
    p.speed = speed;
    p.direction = heading;
    return p;
}

class TrailMapWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Times are compared as text, so the default locale is fixed here rather than taken from
        // the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        // Driver 7 picked a job up at 9:00 and completed it at 10:00; driver 8 had one at 11:00.
        lists.setListItems(QStringLiteral("complete"),
                           {{QStringLiteral("Insert"), 101, 1210107,
                             QStringLiteral("<job book='101' bday='1210107' driver='7' timep='070120210900' "
                                            "timec='070120211000'/>")},
                            {QStringLiteral("Insert"), 102, 1210107,
                             QStringLiteral("<job book='102' bday='1210107' driver='8' timep='070120211100' "
                                            "timec='070120211130'/>")}});
        // The driver's message about job 101, 30 seconds after the 9:00:30 trail point. The 9:40
        // one below was sent to him by the base and carries no job number.
        days.addMessage(7, 1210107, {TrailAt(9, 1), 101, 1, QString(), QStringLiteral("Goods not ready")});
        days.addMessage(7, 1210107, {TrailAt(9, 40), 0, 0, QStringLiteral("despatch"), QStringLiteral("Call base")});
        days.install(server);
        // The client below needs the port, so the server has to listen first. If this fails, the
        // test body is skipped but TearDown still runs.
        ASSERT_TRUE(server.listen());
        zelp = std::make_unique<TFZELP>();
        zelp->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = zelp.get();
    }
    void TearDown() override
    {
        // The window is reset while FZELP still points to a live client. The global is then
        // cleared before the client behind it is destroyed, so it never dangles.
        ResetDriverSnail();
        FZELP = nullptr;
        zelp.reset();
        ResetLayoutOptions();
    }

    // The trail of driver 7: on the road, at the pickup, on the road, at the drop.
    static std::vector<TLocation> Trail()
    {
        // Against job 101, picked up at 9:00 and completed at 10:00, the second point is 30
        // seconds off the pickup and turns green, the fourth one minute off the completion and
        // turns blue. 8:50 and 9:30 are ten minutes or more from both times and stay orange.
        return {TrailFix(TrailAt(8, 50), -33.70, 40, 45), TrailFix(TrailAt(9, 0, 30), -33.71), TrailFix(TrailAt(9, 30), -33.75, 35, 180),
                TrailFix(TrailAt(10, 1), -33.80)};
    }
    // The docket commands in the order they arrived, which tells a new search from a reused
    // result.
    QStringList docketCommands() const
    {
        QStringList out;
        for (const devserver::Received &r : server.received())
            if (r.element == QLatin1String("docket"))
                out << r.command;
        return out;
    }
    // Asks for updates as the page does and returns the script it would run. The default query
    // reports no view, and what one poll has taken is not given out again by the next.
    static QString Poll(TFDriverSnail &w, const QString &query = QStringLiteral("lat=null&lon=null&zoom=null"))
    {
        return QString::fromLatin1(BridgeGet(*w.bridge(), QStringLiteral("/updates.php?") + query).body);
    }
    static platform::Registry SnailKey() { return DespatchUserKey().subKey(QStringLiteral("DriverSnail")); }

    devserver::DevServer server;
    devserver::ListServer lists;
    // Built from lists, so it has to stay declared after it: members are constructed in order of
    // declaration.
    devserver::TrailDayServer days{lists};
    std::unique_ptr<TFZELP> zelp;
};

TEST_F(TrailMapWindowTest, TheDriversJobsColourTheTrailAtTheFirstPoll)
{
    TFDriverSnail w;
    w.LoadJobs(7, Day);
    // The search, then the next batch, which ends the range.
    EXPECT_EQ(docketCommands(), QStringList({QStringLiteral("search"), QStringLiteral("read")}));
    // Both ends of the range name the same day and driver, with the driver number padded to four
    // digits: 7 becomes 0007.
    const QString search = server.received().first().xmlText;
    for (const char *part : {"<docket command=\"search\" resultcount=\"30\" seek=\"gteq\" key=\"d_driv\">",
                             "<fromkey><d_fromdate value=\"07012021\"/><d_driv value=\"0007\"/></fromkey>",
                             "<tokey><d_todate value=\"07012021\"/><d_driv value=\"0007\"/></tokey>"})
        EXPECT_TRUE(search.contains(QLatin1String(part))) << part << "\n" << search.toStdString();
    EXPECT_TRUE(server.received().last().xmlText.contains(
        QLatin1String("<docket command=\"read\" resultcount=\"30\" seek=\"next\" key=\"d_alloc\"/>")));
    // The job list also holds driver 8's job 102; it must not end up among the jobs of driver 7.
    ASSERT_EQ(w.completedJobList.size(), 1u);

    w.TakeTrail(7, QStringLiteral("  Driver 7"), Trail(), Day);
    EXPECT_EQ(w.Heading->text(), QStringLiteral("  Driver 7"));
    const QString first = Poll(w);
    EXPECT_TRUE(first.startsWith(QLatin1String("var C = new Array( \"drawRoute( [{lat:-33.700000, lon:151.200000, "
                                                "speed:40, heading:'North East', time:'")))
        << first.toStdString();
    EXPECT_EQ(first.count(QLatin1String("colour:'orange'")), 2);
    EXPECT_TRUE(first.contains(QLatin1String("lat:-33.710000, lon:151.200000, speed:0, heading:'North', time:'") +
                               routemap::LongTime(QTime(9, 0, 30)) + QLatin1String("', colour:'green' }")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QLatin1String("lat:-33.800000, lon:151.200000, speed:0, heading:'North', time:'") +
                               routemap::LongTime(QTime(10, 1)) + QLatin1String("', colour:'blue' } ] );\" );")));
    // Drawn once; then the queue, empty.
    EXPECT_EQ(Poll(w), QStringLiteral("var C = new Array();"));

    // The same trail again colours the same way: a drawing does not use the jobs up.
    w.TakeTrail(7, QStringLiteral("  Driver 7"), Trail(), Day);
    EXPECT_EQ(Poll(w), first);
    // One point draws nothing.
    w.TakeTrail(7, QStringLiteral("  Driver 7"), {TrailFix(TrailAt(9, 0), -33.7)}, Day);
    EXPECT_EQ(Poll(w), QStringLiteral("var C = new Array();"));
}

TEST_F(TrailMapWindowTest, ShowMsgsMarksTheMessagesNearTheTrail)
{
    TFDriverSnail w;
    w.LoadJobs(7, Day);
    w.TakeTrail(7, QStringLiteral("  Driver 7"), Trail(), Day);
    // Takes the drawing out of the queue, so that the later poll holds nothing but marks.
    Poll(w);
    days.addMessage(7, 1210107, {TrailAt(8, 47), 0, 1, QString(), QStringLiteral("three minutes before the trail")});
    w.ShowMsgClick();
    const QString request = server.received().last().xmlText;
    EXPECT_TRUE(request.contains(QLatin1String("<mobmess command=\"list\" drno=\"7\" bday=\"1210107\"/>")))
        << request.toStdString();
    const QString marks = Poll(w);
    // The 9:01 query at the 9:00:30 point; the 9:40 message is ten minutes from
    // every point, the 8:47 one three: neither is marked.
    EXPECT_EQ(marks.count(QLatin1String("plotDot(")), 1) << marks.toStdString();
    // The text gives the message's own time, 9:01, while the position is that of the trail point
    // it was matched to, at 9:00:30.
    EXPECT_TRUE(marks.contains(QLatin1String("plotDot('Dr Query|Job 101|Time ") + routemap::LongTime(QTime(9, 1)) +
                               QLatin1String("|Goods not ready', {lat:-33.710000,lon:151.200000,title:'Message',"
                                             "name:' ',color:'red',lines:true});")))
        << marks.toStdString();

    // A failed request marks nothing.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("mobmess"), QStringLiteral("list"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    // The poll above emptied the queue, so anything pending after this click would come from the
    // failed request.
    w.ShowMsgClick();
    EXPECT_TRUE(w.bridge()->pending().isEmpty());
}

// Every page the window loads starts empty: shown again, reloaded by the
// browser or after its renderer ended, the page gets the trail at its first
// poll and the messages marked on the page before.
TEST_F(TrailMapWindowTest, EveryNewPageGetsTheTrailAndItsMarks)
{
    maptest::UseSilentPages();
    TFDriverSnail w;
    w.LoadJobs(7, Day);
    ASSERT_TRUE(maptest::LoadsAgain(*w.browser(), [&] { w.show(); }));
    w.TakeTrail(7, QStringLiteral("  Driver 7"), Trail(), Day);
    w.ShowMsgClick();
    const QStringList marks = w.bridge()->pending().filter(QStringLiteral("plotDot('Dr Query|Job 101|"));
    // marks[0] is read in the loop below, so the test has to stop here if there is no mark.
    ASSERT_EQ(marks.size(), 1);

    const auto showAgain = [&] {
        w.hide();
        w.show();
    };
    for (const maptest::PagePath &p : maptest::PagePaths(*w.browser(), {{"shown again", showAgain}})) {
        // What the page going had taken.
        w.bridge()->Respond(QStringLiteral("/updates.php"), {});
        // Leaves nothing queued, so a mark found after the load was put there for the new page and
        // is no leftover of the old one.
        w.bridge()->clearQueue();
        ASSERT_TRUE(maptest::LoadsAgain(*w.browser(), p.act)) << p.what;
        EXPECT_TRUE(w.drawPending()) << p.what;
        // Looked up before the poll, which empties the queue.
        EXPECT_EQ(w.bridge()->pending().filter(marks[0]).size(), 1) << p.what;
        EXPECT_TRUE(Poll(w).contains(QLatin1String("drawRoute( [{lat:-33.700000"))) << p.what;
    }
}

TEST_F(TrailMapWindowTest, ViewReportsAreSavedUnlessNull)
{
    TFDriverSnail w;
    Poll(w);
    // A save may follow the poll through the event loop, so pending events are run before checking
    // that nothing was written.
    QCoreApplication::processEvents();
    EXPECT_FALSE(SnailKey().valueExists(QStringLiteral("zoom")));
    EXPECT_EQ(w.bridge()->view().zoom, 4);

    Poll(w, QStringLiteral("lat=-33.5&lon=151.25&zoom=12"));
    ASSERT_TRUE(waitFor([] { return SnailKey().readInteger(QStringLiteral("zoom"), -1) == 12; }));
    for (const char *name : {"lat", "long", "left", "top", "height", "width"})
        EXPECT_TRUE(SnailKey().valueExists(QLatin1String(name))) << name;
    // "null" keeps the value it stands for.
    Poll(w, QStringLiteral("lat=null&lon=151.3&zoom=null"));
    // Latitude -33.5 and zoom 12 stay from the earlier report; only the longitude moves, from
    // 151.25 to 151.3.
    const TMapBridge::View v = w.bridge()->view();
    EXPECT_EQ(v.lat, -33.5);
    EXPECT_EQ(v.lon, 151.3);
    EXPECT_EQ(v.zoom, 12);
    // A value that is not a number is stored as 0.
    Poll(w, QStringLiteral("zoom=abc"));
    EXPECT_TRUE(waitFor([] { return SnailKey().readInteger(QStringLiteral("zoom"), -1) == 0; }));
}

TEST_F(TrailMapWindowTest, AResizeSendsOneCreateMapWithTheBrowsersSize)
{
    TFDriverSnail w;
    w.dontrefresh = true;
    // A resize event sent by hand does not itself change the widget's geometry, so the expected
    // command further down takes its numbers from the browser and not from 800 by 600.
    QResizeEvent ignored(QSize(800, 600), w.size());
    QCoreApplication::sendEvent(&w, &ignored);
    EXPECT_FALSE(w.pendingSize); // while the page loads, sizes are ignored

    w.DocumentComplete(); // the first load: the flag goes, the timer runs once
    EXPECT_FALSE(w.dontrefresh);
    EXPECT_FALSE(w.initialLoad);
    // Two sizes in quick succession have to end in a single command.
    for (const QSize s : {QSize(800, 600), QSize(900, 650)}) {
        QResizeEvent e(s, w.size());
        QCoreApplication::sendEvent(&w, &e);
    }
    EXPECT_TRUE(w.pendingSize);
    ASSERT_TRUE(waitFor([&] { return !w.bridge()->pending().isEmpty(); }, 3000));
    EXPECT_EQ(Poll(w), QStringLiteral("var C = new Array(\"createMap({height:'%1px', width:'%2px'});\");")
                           .arg(w.browser()->height())
                           .arg(w.browser()->width()));
    EXPECT_EQ(Poll(w), QStringLiteral("var C = new Array();"));
}

TEST_F(TrailMapWindowTest, BusyPortsAreSkippedAndThePageUsesTheFreeOne)
{
    QTcpServer a, b;
    // Another program may hold one of these ports already. Then nothing is known about which ports
    // are busy, and the port check is left out.
    const bool holding = a.listen(QHostAddress::LocalHost, TFDriverSnail::BasePort) &&
                         b.listen(QHostAddress::LocalHost, TFDriverSnail::BasePort + 1);
    TFDriverSnail w;
    if (holding) {
        // A lower bound only, since the next ports may be taken as well.
        EXPECT_GE(w.port(), TFDriverSnail::BasePort + 2);
    }
    EXPECT_EQ(w.bridge()->pageUrl(QStringLiteral("k")).port(), w.port());
    __global_usa = true;
    __global_channelname = QStringLiteral("Night's <b>");
    // The globals were set after the window was constructed, yet the page fetched after this event
    // has to follow them.
    QShowEvent show;
    QCoreApplication::sendEvent(&w, &show);
    const QString page = QString::fromLatin1(BridgeGet(*w.bridge(), QStringLiteral("/zoomap.php")).body);
    EXPECT_TRUE(page.contains(QLatin1String("control: &#x27;tiny&#x27;")) ||
                page.contains(QLatin1String("control: 'tiny'")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("mph")));
    EXPECT_FALSE(page.contains(QLatin1String("Night's")));
    EXPECT_FALSE(page.contains(QLatin1String("<b>")));
}

TEST_F(TrailMapWindowTest, OneWindowTakesEachNewTrailAndItsDriversJobs)
{
    ShowDriverSnail(7, QStringLiteral("  Driver 7"), Trail(), Day);
    // QPointer turns null if the window is destroyed, so the later comparisons with it show that
    // the same window lived on.
    QPointer<TFDriverSnail> w = FDriverSnail;
    ASSERT_TRUE(w);
    EXPECT_EQ(myCurrentDriver, 7);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Driver History"));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    // The page, drawn with the stand-in map, takes the trail at its first poll.
    ASSERT_TRUE(waitFor([&] { return !w->drawPending(); }, 20000));
    // The script's answer may arrive after runScript returns, so each pass asks again and a later
    // one sees the number. The variable lives outside the wait to give late answers a valid place
    // to land; 4 is the number of points in Trail().
    int drawn = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            w->browser()->runScript(QStringLiteral("standInMap.trail.length"),
                                    [&](const QVariant &v) { drawn = v.toInt(); });
            return drawn == 4;
        },
        10000));

    // The same driver's day again: no second search.
    ShowDriverSnail(7, QStringLiteral("  Driver 7 again"), Trail(), Day);
    EXPECT_EQ(FDriverSnail, w);
    EXPECT_EQ(docketCommands().count(QStringLiteral("search")), 1);
    // Another driver: his own jobs colour his trail.
    ShowDriverSnail(8, QStringLiteral("  Driver 8"), {TrailFix(TrailAt(11, 0), -33.7), TrailFix(TrailAt(11, 31), -33.8)}, Day);
    EXPECT_EQ(FDriverSnail, w);
    EXPECT_EQ(docketCommands().count(QStringLiteral("search")), 2);
    // The new driver's jobs replace the old ones: a second entry here would mean that job 101
    // could still colour his trail.
    ASSERT_EQ(w->completedJobList.size(), 1u);
    EXPECT_EQ(w->completedJobList[0].book, 102);
    EXPECT_EQ(w->Heading->text(), QStringLiteral("  Driver 8"));

    w->close();
    EXPECT_FALSE(FDriverSnail);
    EXPECT_TRUE(SnailKey().valueExists(QStringLiteral("width")));
}

}
