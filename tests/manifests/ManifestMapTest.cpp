// The manifest maps: dots and routes as queued for the page, and the window
// over real loopback HTTP with the builder behind it.
#include "PlanningFixture.h"

#include "board/MapHttp.h"
#include "board/grid/JobGridModel.h"
#include "jobs/Suburbs.h"
#include "link/Clock.h"
#include "manifests/ManifestMapRules.h"
#include "manifests/Screens/BuilderJobView.h"
#include "manifests/Screens/TFManifestMapJobs.h"
#include "support/MapPageLoads.h"

#include <QCheckBox>
#include <QComboBox>
#include "platform/WebPage.h"

using planningtest::Job;

namespace {

// Suburb 20 of company 0 has a position, suburb 30 none.
class ManifestMapRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The suburb table is shared by the whole process, so it is set up afresh before the test
        // and again in TearDown; otherwise Beta would still be there for the next test.
        InitSuburbs();
        auto beta = std::make_unique<TSuburb>();
        beta->code = 20;
        beta->name = QStringLiteral("Beta");
        beta->slat = -33.9;
        beta->slong = 151.2;
        // The table takes ownership, so beta is null after this call. Suburb 10 is left out on
        // purpose: a position looked up for it has to fail.
        AddCompanySuburb(0, std::move(beta));
    }
    void TearDown() override { InitSuburbs(); }

    // The plotter writes its page calls through this callback, so the tests compare the exact
    // script text in the order it was sent, with no window or page involved.
    ManifestMapPlotter plotter{[this](const QString &call) { calls << call; }};
    QStringList calls;
};

// Two stops, pickup suburb 10 and delivery suburb 20. The argument is raw attribute text for the
// delivery stop; left empty, that stop has no position of its own and the plotter must fall back
// to the suburb.
QString Stops(const QString &deliveryPosition = QString())
{
    return QStringLiteral("<stop subno=\"10\"/><stop subno=\"20\" %1/>").arg(deliveryPosition);
}

// The values in more override the fixed ones because they are written ahead of them: MapJob(4,
// "0900", "dp=\"30\"") carries dp twice and reads as 30. The ready argument is hhmm and is joined
// to the date, so "0930" becomes 050320210930.
TListJob MapJob(int book, const QString &ready, const QString &more = QString(), const QString &stops = Stops())
{
    // The attributes given come first: the first of a name is the one read.
    return Job(QStringLiteral("%3 book=\"%1\" bday=\"1210305\" tos=\"Beta\" dp=\"20\" pu=\"10\" serv=\"EXP \" pcs=\"2\" "
                              "wgt=\"30\" taddr=\"2 Main St\" faddr=\"1 Quay\" ready=\"05032021%2\"")
                   .arg(book)
                   .arg(ready, more),
               stops);
}

}

TEST_F(ManifestMapRulesTest, DotColoursAndRoutePointColoursByTheReadyHour)
{
    // The rows sit on the edges where a colour changes. Dots and route points do not share their
    // bands: at 0900 the dot is already green while the route point stays orange, and at 0955 the
    // point turns red while the dot remains green.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"0559", "white", "white"},  {"0600", "yellow", "orange"}, {"0800", "orange", "orange"},
        {"0900", "green", "orange"}, {"0955", "green", "red"},     {"1000", "red", "red"},
        {"1200", "blue", "blue"},    {"1500", "magenta", "green"}, {"1730", "green", "green"},
    };
    for (const auto &[hhmm, dot, point] : cases) {
        const QDateTime t(QDate(2021, 3, 5), QTime::fromString(QString::fromLatin1(hhmm), QStringLiteral("hhmm")));
        EXPECT_EQ(ManifestDotColour(t), QString::fromLatin1(dot)) << hhmm;
        EXPECT_EQ(ManifestRoutePointColour(t), QString::fromLatin1(point)) << hhmm;
    }
    // The id is the book number padded to six digits followed by bday: 4711 gives 004711, then
    // 1210305. A stop's dot adds the stop number in two digits, so stop 1 ends in 01.
    EXPECT_EQ(ManifestDotId(4711, 1210305), QStringLiteral("0047111210305"));
    EXPECT_EQ(ManifestStopDotId(4711, 1210305, 1), QStringLiteral("004711121030501"));
}

TEST_F(ManifestMapRulesTest, DotsAtOnePlaceStepSouthAndAReplotStaysPut)
{
    // Three jobs delivered to one spot. Each further dot is moved 0.003 degrees south, giving
    // -33.800, -33.803 and -33.806, so that they do not cover each other.
    const QString here = QStringLiteral("lat=\"-33.800000\" long=\"151.100000\"");
    plotter.PlotJob(MapJob(1, QStringLiteral("0930"), QString(), Stops(here)));
    plotter.PlotJob(MapJob(2, QStringLiteral("0930"), QString(), Stops(here)));
    plotter.PlotJob(MapJob(3, QStringLiteral("1100"), QString(), Stops(here)));
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0], QStringLiteral("plotDot('0000011210305', {lat:-33.800000,lon:151.100000,name:' ',color:'green',"
                                       "info:'1 EXP PCS/WGT:2/30 2 Main St'});"));
    EXPECT_TRUE(calls[1].contains(QStringLiteral("lat:-33.803000,lon:151.100000"))) << calls[1].toStdString();
    // Job 3 is ready at another hour and has another colour, yet it steps as well: the place alone
    // decides.
    EXPECT_TRUE(calls[2].contains(QStringLiteral("lat:-33.806000"))) << calls[2].toStdString();

    // The same job again: one dot, where it was, and the call again.
    plotter.PlotJob(MapJob(1, QStringLiteral("0930"), QString(), Stops(here)));
    // A job's own dot must not count as occupying the place, or this replot would move it.
    EXPECT_EQ(calls[3], calls[0]);
    // A moved dot plotted again does not wander further south.
    plotter.PlotJob(MapJob(2, QStringLiteral("0930"), QString(), Stops(here)));
    EXPECT_TRUE(calls[4].contains(QStringLiteral("lat:-33.803000"))) << calls[4].toStdString();
    // Five calls but three dots, since a replot replaces the entry of its job.
    EXPECT_EQ(plotter.dots().size(), 3);

    calls.clear();
    // With false both the job's dot and its stop dot 01 are taken off; with true, as for job 3,
    // just the stop dot goes. The ready hour differs from the one job 3 was plotted with and does
    // not matter, because the ids hold only book and bday.
    plotter.UnPlotJob(MapJob(2, QStringLiteral("0930")), false);
    plotter.UnPlotJob(MapJob(3, QStringLiteral("0930")), true);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("unplotDot('0000021210305');"), QStringLiteral("unplotDot('000002121030501');"),
                                  QStringLiteral("unplotDot('000003121030501');")}));
    calls.clear();
    plotter.RemoveAllDots();
    // Job 2 was unplotted above, so it is no longer known. Job 3 is still listed because only its
    // stop dot was removed.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("unplotDot('0000011210305');"), QStringLiteral("unplotDot('0000031210305');")}));
}

TEST_F(ManifestMapRulesTest, PositionsFallBackToTheSuburbAndTextsCannotBreakTheCall)
{
    // No stop position: the delivery suburb's; a pickup-only job's pickup suburb 10 is unknown.
    plotter.PlotJob(MapJob(7, QStringLiteral("0930"), QStringLiteral("taddr=\"Jo's @ 2 Main\" serv=\"X'); alert(1);//\"")));
    // The y in bflags makes this a pickup-only job, so its place is looked up for suburb 10, which
    // is not in the table, and no dot is sent.
    plotter.PlotJob(MapJob(8, QStringLiteral("0930"), QStringLiteral("bflags=\"y\"")));
    // A job without stops gets no dot either, although its dp names suburb 20, whose position is
    // known.
    plotter.PlotJob(MapJob(9, QStringLiteral("0930"), QString(), QString()));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("plotDot('0000071210305', {lat:-33.900000,lon:151.200000,name:' ',"
                                                   "color:'green',info:'7 X )")))
        << calls[0].toStdString();
    EXPECT_TRUE(calls[0].endsWith(QStringLiteral(" PCS/WGT:2/30 '});"))) << "the address with a quote is left out";
    // Four quoted strings, the id, name, colour and info, make eight quotes. One more would mean
    // that job text had closed a string early and the rest would run as script.
    EXPECT_EQ(calls[0].count(u'\''), 8) << "no quote of the job's own ends a string";
}

TEST_F(ManifestMapRulesTest, RoutesKeepTheirColourAndListNoStraySeparator)
{
    // Job 1 has a single stop and is left out of the route, but it still uses up its number: the
    // points that follow are numbered 2 and 3. Being first, it would also show up a leading comma
    // in the point list.
    const std::vector<TListJob> jobs{MapJob(1, QStringLiteral("0900"), QString(), QStringLiteral("<stop subno=\"20\"/>")),
                                     MapJob(2, QStringLiteral("0955")), MapJob(3, QStringLiteral("1600"))};
    plotter.PlotManifest(jobs, QStringLiteral("man101"), 101);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], QStringLiteral("createRoute({name:'man101', colour:'#44cc44',markers:false,opacity:1,numberdots:true,"
                                       "arrows:true,fullarrows:true },[{lat:-33.900000,lon:151.200000,colour:'red',number:'2'},"
                                       "{lat:-33.900000,lon:151.200000,colour:'green',number:'3'}]);"));
    // Unchanged, a repaint draws nothing; cleared and drawn again, the colour stays.
    plotter.PlotManifest(jobs, QStringLiteral("man101"), 101);
    // The plotter remembers what it drew for a route name, and an identical route is not sent
    // again. After UnPlotManifest that memory must be gone, or the redraw below would send
    // nothing.
    EXPECT_EQ(calls.size(), 1);
    plotter.UnPlotManifest(QStringLiteral("man101"));
    EXPECT_EQ(calls.value(1), QStringLiteral("clearRoute('man101');"));
    plotter.PlotManifest(jobs, QStringLiteral("man101"), 101);
    // The colour belongs to the manifest number and outlives the clearing, so the text is
    // identical to the first call.
    EXPECT_EQ(calls.value(2), calls[0]);

    // Ten more manifests after 101. The last of them, 111, is the eleventh and starts the colours
    // over with the one 101 has.
    for (int m = 102; m <= 111; ++m)
        plotter.PlotManifest(jobs, QStringLiteral("man%1").arg(m), m);
    EXPECT_EQ(plotter.manifestColours().back().colour, QStringLiteral("#44cc44")) << "the eleventh manifest";
    EXPECT_EQ(plotter.manifestColours()[1].colour, QStringLiteral("#cd6155"));

    // A job whose suburb is unknown: no route at all.
    calls.clear();
    // Job 2 alone could be drawn, but the place of job 4 is unknown, so the whole route is
    // withheld instead of being drawn with a gap. A single-stop job, by contrast, is just skipped.
    plotter.PlotManifest({MapJob(2, QStringLiteral("0900")),
                         MapJob(4, QStringLiteral("0900"), QStringLiteral("dp=\"30\""),
                                QStringLiteral("<stop subno=\"10\"/><stop subno=\"30\"/>"))},
                        QStringLiteral("man200"), 200);
    EXPECT_TRUE(calls.isEmpty());
}

namespace {

// Position attributes for a delivery stop, so that the dots of the window tests take their place
// from the stop itself.
constexpr const char *kBeta = "lat=\"-33.900000\" long=\"151.200000\"";

// A page loaded again holds nothing: every dot goes to it again where it was,
// as the page was last told of it, and every route still drawn.
TEST_F(ManifestMapRulesTest, APageLoadedAgainGetsEveryDotAndRouteWhereTheyWere)
{
    const QString here = QStringLiteral("lat=\"-33.800000\" long=\"151.100000\"");
    plotter.PlotJob(MapJob(1, QStringLiteral("0930"), QString(), Stops(here)));
    plotter.PlotJob(MapJob(2, QStringLiteral("0930"), QString(), Stops(here)));
    // The replot keeps the place of the first call and changes the colour, so this third call is
    // the one a new page must receive, not the first.
    plotter.PlotJob(MapJob(1, QStringLiteral("1300"), QString(), Stops(here))); // now ready later: blue
    const std::vector<TListJob> jobs{MapJob(2, QStringLiteral("0955")), MapJob(3, QStringLiteral("1600"))};
    plotter.PlotManifest(jobs, QStringLiteral("man101"), 101);
    plotter.PlotManifest(jobs, QStringLiteral("man102"), 102);
    plotter.UnPlotManifest(QStringLiteral("man102"));
    // What should survive: the latest call for job 1, the call for job 2, then route man101. Left
    // out are calls[0], which was superseded, and man102, which was drawn and cleared again. Dots
    // come before routes.
    const QStringList drawn{calls[2], calls[1], calls[3]};

    calls.clear();
    plotter.PageLoaded();
    EXPECT_EQ(calls, drawn);
    EXPECT_TRUE(calls[0].contains(QLatin1String("lat:-33.800000,lon:151.100000,name:' ',color:'blue'"))) << calls[0].toStdString();
    EXPECT_TRUE(calls[1].contains(QLatin1String("lat:-33.803000"))) << calls[1].toStdString();

    // Removed dots must be forgotten too, not just taken off the page, or the next load would
    // bring them back.
    plotter.RemoveAllDots();
    calls.clear();
    plotter.PageLoaded();
    EXPECT_EQ(calls, QStringList{drawn[2]});
}

// The window sends them when its page has loaded again: the browser's own
// Reload, or a renderer that ended and the page loaded afresh.
TEST_F(ManifestMapRulesTest, EveryNewPageOfTheWindowGetsItsDotsAndRoutes)
{
    maptest::UseSilentPages();
    TFManifestMapJobs map(true, QStringLiteral("North"));
    // The first load has to be over before anything is plotted. If it finished later, it would
    // send the dots and routes once more and the queue would hold them twice.
    ASSERT_TRUE(maptest::LoadsAgain(*map.Browser, [&] { map.show(); }));
    map.PlotJob(MapJob(1, QStringLiteral("0930")));
    map.PlotManifest({MapJob(2, QStringLiteral("0955")), MapJob(3, QStringLiteral("1600"))}, QStringLiteral("man101"), 101);
    // pending() shows the queue without emptying it: one dot and one route.
    const QStringList drawn = map.bridge->pending();
    ASSERT_EQ(drawn.size(), 2);
    for (const maptest::PagePath &p : maptest::PagePaths(*map.Browser)) {
        // Emptied before the page loads again, so whatever is queued afterwards was sent because
        // of that load.
        map.bridge->clearQueue();
        ASSERT_TRUE(maptest::LoadsAgain(*map.Browser, p.act)) << p.what;
        EXPECT_EQ(map.bridge->pending(), drawn) << p.what;
    }
}

class ManifestMapWindowTest : public PlanningServerTest {
protected:
    // Both jobs are delivered to the same place, which forces the second dot to step. The manifest
    // is added before the builder opens, and the wait makes sure both jobs are offered before a
    // test starts.
    void SetUp() override
    {
        PlanningServerTest::SetUp();
        qputenv("CORVANE_MAP_STANDIN", "1");
        for (int book : {301, 302})
            addStopJob(book, planningtest::ReadyAt(9, 30), QStringLiteral("<stop subno=\"10\"/><stop subno=\"20\" %1/>")
                                                           .arg(QLatin1String(kBeta)));
        devserver::ManifestServer::Manifest m;
        m.date = today();
        m.description = QStringLiteral("North");
        manid = manifests.addManifest(m);
        openBuilder();
        ASSERT_TRUE(corvane::test::waitFor([&] { return builder->data->visibleManifestJobs.size() == 2; }));
    }
    // The test polls in the page's place.
    static void quiet(TFManifestMapJobs &map) { map.Browser->loadUrl(QUrl(QStringLiteral("about:blank"))); }
    // Every call the page would receive, polling until the queue is empty.
    static QStringList poll(TMapBridge &bridge, QList<int> *sizes = nullptr) { return planningtest::PollMap(bridge, sizes); }
    int manid = 0;
};

}

TEST_F(ManifestMapWindowTest, JobMapFollowsTheAvailableJobsAndAClickAllocates)
{
    ASSERT_TRUE(builder->btnMapJobs->isEnabled());
    builder->btnMapJobs->click();
    ASSERT_TRUE(FManifestMapJobs);
    // The page must stop polling first, since a call it fetched would be missing from the queue
    // the test reads.
    quiet(*FManifestMapJobs);
    EXPECT_EQ(FManifestMapJobs->windowTitle(), QStringLiteral("Un-manifested Jobs Map"));
    TMapBridge &bridge = *FManifestMapJobs->bridge;
    EXPECT_GE(bridge.port(), TFManifestMapJobs::BasePort);
    QStringList calls = poll(bridge);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("plotDot('000301%1', {lat:-33.900000").arg(today())));
    EXPECT_TRUE(calls[1].contains(QStringLiteral("lat:-33.903000"))) << "the second dot steps south";

    // A click on the second dot: the builder selects it and, ticked, puts it on the chosen manifest.
    builder->ComboBox1->setCurrentIndex(builder->data->indexOf(manid));
    FManifestMapJobs->allocateOnClick->setChecked(true);
    // The dot id is all the click carries: book 302 in six digits and the day, enough to find the
    // job again.
    EXPECT_EQ(BridgeGet(bridge, QStringLiteral("/click?dot=000302%1").arg(today())).status, 200);
    ASSERT_TRUE(cachedJob(302, today(), [&](const TListJob &j) { return j.manid == manid; }));
    // A sequence of -1 puts the job at the end of the manifest. The command writes the day as
    // ddMMyyyy, unlike the number used in the dot id.
    EXPECT_EQ(lastCommand(QStringLiteral("manifestmanifest")),
              QStringLiteral("job command=manifestmanifest book=302 bday=%1 optr=anna manifestid=%2 manifestseq=-1")
                  .arg(LocalToday().toString(QStringLiteral("ddMMyyyy")))
                  .arg(manid));
    // The job left the offered list: its dots go.
    ASSERT_TRUE(corvane::test::waitFor([&] { return bridge.pending().size() == 2; }));
    // Two calls for one job: its dot and its stop dot. The 01 is passed as an argument because %1
    // followed directly by 0 would be read by QString as marker %10.
    EXPECT_EQ(poll(bridge), (QStringList{QStringLiteral("unplotDot('000302%1');").arg(today()),
                                         QStringLiteral("unplotDot('000302%1%2');").arg(today()).arg(QStringLiteral("01"))}));

    // Closing the builder closes the job map.
    builder->close();
    // The global pointer becomes null once the window is gone, which may happen after close() has
    // returned, hence the wait.
    EXPECT_TRUE(corvane::test::waitFor([] { return !FManifestMapJobs; }));
}

TEST_F(ManifestMapWindowTest, RouteMapTogglesTheManifestAndPollsTenCallsAtATime)
{
    for (int book : {301, 302})
        ASSERT_TRUE(DCManifestAllocate(*jlHandler->GetJob(book, today()), manid, -1, 0));
    // Two waits follow one another: first the job cache must hold the allocation, then the
    // builder's own copy of the manifest must list both jobs. Triggered earlier, the action could
    // draw a shorter route.
    ASSERT_TRUE(cachedJob(302, today(), [&](const TListJob &j) { return j.manid == manid; }));
    builder->ComboBox1->setCurrentIndex(builder->data->indexOf(manid));
    ASSERT_TRUE(corvane::test::waitFor([&] { return builder->data->manifest(manid)->jobs.size() == 2; }));
    QAction *map = builder->optionsMenu->findChild<QAction *>(QStringLiteral("map"));
    ASSERT_TRUE(map->isEnabled());
    // The first trigger opens the window and draws the route; the second, further down, clears it.
    // The manifest's onMap flag shows which state it is in.
    map->trigger();
    ASSERT_TRUE(FManifestMapManifestJobs);
    quiet(*FManifestMapManifestJobs);
    EXPECT_EQ(FManifestMapManifestJobs->windowTitle(), builder->ComboBox1->currentText());
    TMapBridge &bridge = *FManifestMapManifestJobs->bridge;
    QStringList calls = poll(bridge);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("createRoute({name:'man%1', colour:'#44cc44'").arg(manid)));
    // The last point is numbered 2, the job's position in the manifest, not its book number 302.
    EXPECT_TRUE(calls[0].endsWith(QStringLiteral("number:'2'}]);")));
    EXPECT_TRUE(builder->data->manifest(manid)->man.onMap);

    map->trigger();
    EXPECT_EQ(poll(bridge), QStringList{QStringLiteral("clearRoute('man%1');").arg(manid)});

    for (int i = 0; i < 25; ++i)
        bridge.queue(QStringLiteral("unplotDot('%1');").arg(i));
    QList<int> sizes;
    calls = poll(bridge, &sizes);
    // A poll hands out at most ten calls and leaves the rest queued in order, so 25 calls need
    // three polls.
    EXPECT_EQ(sizes, (QList<int>{10, 10, 5}));
    EXPECT_EQ(calls.value(0), QStringLiteral("unplotDot('0');"));
    EXPECT_EQ(calls.value(24), QStringLiteral("unplotDot('24');"));
    EXPECT_EQ(BridgeGet(bridge, QStringLiteral("/updates.php"), false).status, 403) << "only the window's own page";
}
