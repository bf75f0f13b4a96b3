#include "MapFixture.h"

#include "board/TMainWindowHooks.h"
#include "board/map/MapPage.h"
#include "board/map/TFMapMain.h"
#include "board/map/TMapBridge.h"
#include "platform/WebPage.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QWebEngineView>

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

class DriverMapWindowTest : public MapTest {
protected:
    void TearDown() override
    {
        delete FMapMain.data();
        ResetMainWindowHooks();
        MapTest::TearDown();
    }
};

}

// The whole loop in a real browser: the page loads from the bridge, runs the
// stand-in map script, polls, draws what was queued and reports a click.
TEST(MapPageInBrowser, QueuedCallReachesTheStandInScriptAndClicksComeBack)
{
    TMapBridge bridge;
    bridge.setQuoteGuard(true);
    bridge.setPageBuilder([](const TMapBridge::View &v) {
        return mappage::Page(mappage::DriverMapOptions(v.lat, v.lon, v.zoom, 28, QStringLiteral("North")),
                             {QString::fromLatin1(TMapBridge::StandInScriptPath)});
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
    ASSERT_TRUE(corvane::test::waitFor(
        [&] { return Evaluate(page, QStringLiteral("window.standInMap ? standInMap.calls : 0")).toInt() == 2; }, 30000))
        << Evaluate(page, QStringLiteral("JSON.stringify(window.standInMap && standInMap.errors)")).toString().toStdString();
    EXPECT_EQ(Evaluate(page, QStringLiteral("standInMap.dots['0000421260311'].color")).toString(), "magenta");
    EXPECT_EQ(Evaluate(page, QStringLiteral("standInMap.drivers['A7'].name")).toString(), "driver 7");

    Evaluate(page, QStringLiteral("document.querySelector('[data-dot]').dispatchEvent("
                                  "new MouseEvent('click', {bubbles: true})); 1"));
    // The browser's own requests (its icon) come as reports without parameters.
    const QStringList dot{QStringLiteral("dot=0000421260311")};
    ASSERT_TRUE(corvane::test::waitFor([&] { return clicks.contains(dot); }, 10000))
        << Evaluate(page, QStringLiteral("JSON.stringify(standInMap.reports)")).toString().toStdString();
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
