/*
 * Checks which script calls a plotter sends to the map page as drivers and jobs are drawn, moved,
 * hidden and drawn again. The plotter hands each call as text to a callback that collects it, and
 * the tests clear that list between steps so that a comparison sees just the latest calls. The
 * plotter remembers what the page shows and which place each dot has, so the steps within a test
 * depend on their order. Drivers, jobs, preferences and the fixed clock come from the fixture,
 * fresh for each test.
 */
#include "MapFixture.h"

#include "board/map/TMapPlotter.h"
#include "jobs/TZELJob.h"

#include <QRegularExpression>

#include <functional>

namespace {

class MapPlotterTest : public MapTest {
protected:
    // Declared before the plotter, whose callback writes to it: members are destroyed in reverse
    // order, so the list outlives the plotter.
    QStringList calls;
    TMapPlotter plotter{[this](const QString &c) { calls << c; }};
};

}

TEST_F(MapPlotterTest, JobColourByMinutesLeft)
{
    const QDateTime now = GetTimeNow();
    // Minutes left are timesup plus delay, less the minutes since the job was ready, in whole
    // minutes. With 30 allowed, a fifth is 6: ready 23.5 minutes ago leaves 6 and stays magenta,
    // 24.5 minutes ago leaves 5 and turns orange. Allocation changes magenta to gray and leaves
    // the warning colours alone. In the long row 1490 + 10 minutes would be 25 hours, but the
    // allowance stops at 23, so a job ready 23 hours and a minute ago is red.
    struct Case {
        bool allocated;
        int timesup, delay;
        int readySecsAgo;
        const char *colour;
    } cases[] = {
        {false, 30, 0, 20 * 60, "magenta"},        // 10 minutes left of 30
        {false, 30, 0, 24 * 60 - 30, "magenta"},   // 6 whole minutes left
        {false, 30, 0, 25 * 60 - 30, "orange"},    // 5 left: under a fifth
        {false, 30, 0, 31 * 60, "red"},            // past due
        {true, 30, 0, 20 * 60, "gray"},
        {true, 30, 0, 27 * 60, "orange"},
        {true, 30, 0, 31 * 60, "red"},
        {false, 20, 10, 20 * 60, "magenta"},       // the delay counts
        {false, 1490, 10, 23 * 3600 + 60, "red"},  // due after 23 hours, not 25
        {false, 0, 0, 99 * 60, "magenta"},         // no allowance
    };
    for (const Case &c : cases) {
        TListJob job = Job(1, -33.8, 151.2);
        job.timesup = c.timesup;
        job.delay = c.delay;
        job.time = now.addSecs(-c.readySecsAgo);
        if (c.allocated)
            job.time_a = now;
        EXPECT_EQ(MapJobColour(job, now), QLatin1String(c.colour)) << c.timesup << " " << c.readySecsAgo;
    }
    TListJob undated = Job(1, -33.8, 151.2);
    undated.timesup = 30;
    EXPECT_EQ(MapJobColour(undated, now), QLatin1String("orange")); // no due time: 0 minutes left
}

TEST_F(MapPlotterTest, JobsAtOneAddressAreSpreadEast)
{
    plotter.options.plotJobs = true;
    // Each further job at a taken position moves 0.001 degrees east: 151.200, 151.201, 151.202.
    // The dot's name is the job number padded to six digits followed by bday.
    for (int book : {1, 2, 3})
        plotter.PlotJob(Job(book, -33.8, 151.2));
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0], "plotDot('0000011260311', {lat:-33.800000,lon:151.200000,name:' ',color:'magenta'});");
    EXPECT_TRUE(calls[1].contains("lon:151.201000")) << calls[1].toStdString();
    EXPECT_TRUE(calls[2].contains("lon:151.202000")) << calls[2].toStdString();

    // Plotting a job again keeps its place.
    calls.clear();
    // The place belongs to the job, so job 2 gets 151.201 again and not the next free 151.203.
    // Unlike an unchanged driver, an unchanged dot is sent again.
    plotter.PlotJob(Job(2, -33.8, 151.2));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].contains("lon:151.201000"));
}

TEST_F(MapPlotterTest, PlottingRules)
{
    plotter.options.plotJobs = true;
    plotter.options.plotDeliveries = true;
    // The job below has its rate in small letters, so the match must ignore case.
    PrefExcludeServices = {QStringLiteral("XX")};

    TListJob later = Job(1, -33.8, 151.2);
    later.time = GetTimeNow().addSecs(2 * 3600);
    plotter.PlotJob(later);
    // A latitude of 0 means no position, even though the longitude is set.
    TListJob nowhere = Job(2, 0, 151.2);
    plotter.PlotJob(nowhere);
    TListJob excluded = Job(3, -33.8, 151.2);
    excluded.rate = QStringLiteral("xx");
    plotter.PlotJob(excluded);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u'\n').toStdString();

    TListJob withStops = Job(4, -33.8, 151.2);
    TListJobStop drop;
    drop.slat = -33.9;
    drop.slong = 151.1;
    withStops.stops.push_back(drop);
    plotter.PlotJob(withStops);
    EXPECT_EQ(calls, (QStringList{
                         "plotDot('0000041260311', {lat:-33.800000,lon:151.200000,name:' ',color:'magenta'});",
                         "plotDot('000004126031101', {lat:-33.900000,lon:151.100000,name:' ',color:'white'});",
                     }));

    // Allocated and picked up: the pickup goes, the stop stays.
    calls.clear();
    plotter.options.plotAllocated = true;
    // The job now counts as allocated, so without plotAllocated it would not be drawn. Both old
    // dots are taken off first, and then just the stop is drawn, since the pickup is done.
    withStops.time_a = GetTimeNow();
    withStops.time_p = GetTimeNow();
    plotter.PlotJob(withStops);
    EXPECT_EQ(calls.value(0), "unplotDot('0000041260311');");
    EXPECT_EQ(calls.value(1), "unplotDot('000004126031101');");
    EXPECT_TRUE(calls.value(2).startsWith("plotDot('000004126031101'"));

    calls.clear();
    // The pickup's dot has already gone from the page, so only the stop's is taken off.
    plotter.UnPlotJob(withStops, true);
    EXPECT_EQ(calls, QStringList{"unplotDot('000004126031101');"});
}

TEST_F(MapPlotterTest, OnlyShowMyJobsAsksTheUnallocatedPanel)
{
    plotter.options.plotJobs = true;
    PrefChannelsSelected[0][0] = true;
    const QDateTime now = GetTimeNow();
    // The panel shows nothing readier than ten minutes ahead; none: no unallocated panel.
    enum Panel { Shows10, NoPanel };
    struct Case {
        const char *what;
        bool myJobsOnly;
        Panel panel;
        int minutesAhead;
        bool plotted;
    } cases[] = {
        {"box clear: within the hour", false, Shows10, 30, true},
        {"box clear: advance work two hours ahead", false, Shows10, 120, false},
        {"box set: the panel shows it", true, Shows10, 5, true},
        {"box set: the panel hides it, though within the hour", true, Shows10, 30, false},
        {"box set: the panel hides far-ahead advance work", true, Shows10, 3 * 24 * 60, false},
        {"box set without the panel: within the hour", true, NoPanel, 30, true},
        {"box set without the panel: advance work", true, NoPanel, 120, false},
    };
    int book = 0;
    for (const Case &c : cases) {
        plotter.options.myJobsOnly = c.myJobsOnly;
        // An answer from the panel replaces the one-hour rule: 30 minutes ahead is hidden although
        // it is within the hour. An empty optional means there is no panel to ask, and the
        // one-hour rule applies again.
        plotter.isVisibleJob = [&c, now](const TListJob &job) -> std::optional<bool> {
            if (c.panel == NoPanel)
                return std::nullopt;
            return job.time <= now.addSecs(10 * 60);
        };
        ++book;
        // A new number and longitude for each row keep the dots of earlier rows from affecting
        // this one.
        TListJob job = Job(book, -33.8, 151.2 + book);
        job.sa = 1;
        job.time = now.addSecs(c.minutesAhead * 60);
        calls.clear();
        plotter.PlotJob(job);
        EXPECT_EQ(!calls.isEmpty() && calls.first().startsWith("plotDot("), c.plotted) << c.what;
        if (!c.plotted) {
            EXPECT_TRUE(calls.isEmpty()) << c.what << ": a job that fails is not taken off either";
        }
    }
}

TEST_F(MapPlotterTest, DriverColourAgesWithItsLastPosition)
{
    TdriverDetails *d = AddDriver(7);
    const QDateTime now = GetTimeNow();
    // When both limits are passed, the larger one decides: at 40 minutes, gray 10 and black 30
    // give black, while gray 30 and black 10 give gray. Equal limits give neither colour, and the
    // driver keeps its own.
    struct Case {
        int gray, black, minutesAgo;
        const char *colour;
    } cases[] = {
        {10, 30, 20, "gray"}, {10, 30, 40, "black"}, {10, 30, 5, "blue"},
        {30, 10, 20, "black"}, {30, 10, 40, "gray"}, {9999, 9999, 500, "blue"},
        {9999, 30, 40, "black"}, {15, 15, 40, "blue"},
    };
    for (const Case &c : cases) {
        PrefDriverGrayMin = c.gray;
        PrefDriverBlackMin = c.black;
        // The extra five seconds put the age clearly past the whole minute.
        d->drgpsupdated = now.addSecs(-c.minutesAgo * 60 - 5);
        EXPECT_EQ(plotter.GetDriverColour(d), QLatin1String(c.colour)) << c.gray << "/" << c.black << " " << c.minutesAgo;
    }

    PrefDriverGrayMin = PrefDriverBlackMin = 9999;
    // The override is trimmed and put in small letters before use. The driver is vacant, so once
    // overrides are ignored for vacant drivers its colour falls back to PrefDriverVacantColour.
    d->droverridecolour = QStringLiteral(" Purple ");
    EXPECT_EQ(plotter.GetDriverColour(d), QLatin1String("purple"));
    PrefIgnoreOverrideColourIfVacant = true;
    EXPECT_EQ(plotter.GetDriverColour(d), QLatin1String("blue"));
}

TEST_F(MapPlotterTest, DriversLabelsHidingAndMoveTo)
{
    TdriverDetails *a = AddDriver(7, QStringLiteral("A7"));
    TdriverDetails *b = AddDriver(8, QStringLiteral("B8"));
    // This position is needed later: when the map moves on to another driver, this one is drawn
    // again from its stored position.
    b->drlat = -33.7;
    b->drlong = 151.3;
    const QDateTime today = GetTimeNow();

    // A position from another day is drawn without a time in the label; the same position dated
    // today adds the last update time.
    plotter.SetDriverLocation(7, -33.5, 151.5, today.addDays(-1));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], "plotDriver('A7',{lat:-33.500000,lon:151.500000,name:'driver 7',color:'blue',icon:'standard'});");
    calls.clear();
    plotter.SetDriverLocation(7, -33.5, 151.5, today);
    EXPECT_TRUE(calls.value(0).contains("name:'driver 7 Last Update " + today.toString("hh:mm") + "'"));

    calls.clear();
    a->drloggedon = dsLoggedOff;
    plotter.SetDriverLocation(7, -33.5, 151.5, today);
    EXPECT_EQ(calls, QStringList{"unplotDriver('A7');"});
    calls.clear();
    plotter.options.hideAllDrivers = true;
    plotter.SetDriverLocation(8, -33.5, 151.5, today);
    // Driver 7 was taken off above and has no usable position here, so there is nothing to draw
    // and nothing to take off.
    plotter.SetDriverLocation(7, 0, 151.5, today);
    EXPECT_TRUE(calls.isEmpty());

    // Moving to a driver draws it in red although all drivers are hidden and the second one is
    // logged off. The second move sends two calls: the first driver goes back to its own colour,
    // then the new one turns red.
    plotter.MoveTo(-33.7, 151.3, b, true);
    plotter.MoveTo(-33.5, 151.5, a, false);
    EXPECT_EQ(calls, (QStringList{
                         "plotDriver('B8',{lat:-33.700000,lon:151.300000,name:'driver B8',color:'red',center:true,smooth:true,icon:'standard'});",
                         "plotDriver('B8',{lat:-33.700000,lon:151.300000,name:'driver B8',color:'blue',icon:'standard'});",
                         "plotDriver('A7',{lat:-33.500000,lon:151.500000,name:'driver A7',color:'red',center:false,smooth:true,icon:'standard'});",
                     }));
    EXPECT_EQ(plotter.lastlat, -33.5);
    a->drloggedon = 0;
    EXPECT_EQ(plotter.GetDriverColour(a), QLatin1String("red")); // red while it is the driver moved to
    EXPECT_EQ(plotter.GetDriverColour(b), QLatin1String("blue"));
}

TEST_F(MapPlotterTest, HostileDriverTextsCannotLeaveTheirStrings)
{
    TdriverDetails *d = AddDriver(9, QStringLiteral("9'\"]"));
    d->drclass.clear();
    plotter.SetDriverLocation(9, -33.5, 151.5, QDateTime());
    // Taking a driver off must use the same cleaned name as plotting it, or the page would not
    // find it. The apostrophe, the double quote and the bracket each become a space, hence the
    // three after the 9.
    plotter.DeleteDriver(9);
    // Anchored at both ends, so extra script before or after the one call fails the match, as does
    // a quote or backslash inside a string.
    const QRegularExpression plot(QStringLiteral(R"(^plotDriver\('[^'"\\\[\]]*',\{lat:-33\.500000,lon:151\.500000,)"
                                                 R"(name:'[^'"\\]*',color:'[a-z]*',icon:'[a-z]*'\}\);$)"));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(plot.match(calls[0]).hasMatch()) << calls[0].toStdString();
    EXPECT_EQ(calls[1], "unplotDriver('9   ');");
}

// The page hears only of what changed: a driver drawn again exactly as it is
// shown, or a driver or dot taken off that the page does not show, sends
// nothing; a moved driver sends one call. A page opened again shows nothing,
// so everything goes to it again.
TEST_F(MapPlotterTest, OnlyChangesAreSentToThePage)
{
    TdriverDetails *d = AddDriver(7, QStringLiteral("A7"));
    AddDriver(8, QStringLiteral("B8"));
    // Taken once for all the steps: a new time could change the label, and the repeated plot would
    // then count as a change.
    const QDateTime seen = GetTimeNow().addSecs(-60);
    plotter.options.plotJobs = true;
    const TListJob job = Job(4, -33.8, 151.2);
    // The steps share one plotter and run in order, each starting from what the page shows after
    // the one before.
    struct Step {
        const char *what;
        std::function<void()> act;
        QStringList sent; // the calls' beginnings, in order
    } steps[] = {
        {"first plot", [&] { plotter.SetDriverLocation(7, -33.5, 151.5, seen); }, {"plotDriver('A7',{lat:-33.500000"}},
        {"the same again", [&] { plotter.SetDriverLocation(7, -33.5, 151.5, seen); }, {}},
        {"moved", [&] { plotter.SetDriverLocation(7, -33.6, 151.5, seen); }, {"plotDriver('A7',{lat:-33.600000"}},
        {"recoloured", [&] { d->droverridecolour = QStringLiteral("Lime"); plotter.SetDriverLocation(7, -33.6, 151.5, seen); },
         {"plotDriver('A7',{lat:-33.600000"}},
        {"never shown, taken off", [&] { plotter.DeleteDriver(8); }, {}},
        {"shown, taken off", [&] { plotter.DeleteDriver(7); }, {"unplotDriver('A7');"}},
        {"taken off again", [&] { plotter.DeleteDriver(7); }, {}},
        {"plotted after", [&] { plotter.SetDriverLocation(7, -33.6, 151.5, seen); }, {"plotDriver('A7',{lat:-33.600000"}},
        {"page cleared", [&] { plotter.PageCleared(); plotter.SetDriverLocation(7, -33.6, 151.5, seen); },
         {"plotDriver('A7',{lat:-33.600000"}},
        {"a dot never plotted, taken off", [&] { plotter.UnPlotJob(job, false); }, {}},
        {"a dot plotted", [&] { plotter.PlotJob(job); }, {"plotDot('0000041260311'"}},
        {"the dot taken off", [&] { plotter.UnPlotJob(job, false); }, {"unplotDot('0000041260311');"}},
        {"and again", [&] { plotter.UnPlotJob(job, false); }, {}},
    };
    for (const Step &s : steps) {
        calls.clear();
        s.act();
        // Stops the test on a wrong count, since the loop below indexes the expected list by the
        // calls received.
        ASSERT_EQ(calls.size(), s.sent.size()) << s.what << ": " << calls.join(u'\n').toStdString();
        for (int i = 0; i < calls.size(); ++i)
            EXPECT_TRUE(calls[i].startsWith(s.sent[i])) << s.what << ": " << calls[i].toStdString();
    }
}

// The periodic pass re-plots a driver only when its look changed: once the
// page shows every driver, a pass sends nothing more.
TEST_F(MapPlotterTest, APeriodicPassSendsOnlyTheDriversThatChanged)
{
    const QDateTime now = GetTimeNow();
    for (int n = 1; n <= 5; ++n) {
        TdriverDetails *d = AddDriver(n, QStringLiteral("D%1").arg(n));
        d->drlat = -33.5 - n * 0.01;
        d->drlong = 151.5;
        d->drUpdated = now;
        d->drgpsupdated = now.addSecs(-60);
    }
    // The page shows no driver yet, so the first pass sends all five; the second finds the same
    // looks and sends nothing.
    plotter.RefreshDrivers();
    EXPECT_EQ(calls.size(), 5);
    calls.clear();
    plotter.RefreshDrivers();
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u'\n').toStdString();
    GetDriverDetails(3)->droverridecolour = QStringLiteral("Lime");
    plotter.RefreshDrivers();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].startsWith("plotDriver('D3'") && calls[0].contains("color:'lime'")) << calls[0].toStdString();
}

// A page loaded again holds nothing. It is sent what the options show, as
// ticking their boxes plots it, then whatever else the page held that
// nothing took off: each once, every dot where it was.
TEST_F(MapPlotterTest, AnEmptiedPageGetsWhatTheOptionsShowAndWhatItHeld)
{
    const QDateTime now = GetTimeNow();
    const auto driver = [&](int n, int loggedOn, const QDateTime &updated) {
        TdriverDetails *d = AddDriver(n, QStringLiteral("D%1").arg(n));
        d->drlat = -33.5 - n * 0.01;
        d->drlong = 151.5;
        d->drUpdated = updated;
        d->drgpsupdated = updated;
        d->drloggedon = loggedOn;
    };
    // Driver 1 is what the options show. Driver 2 is logged off and stays away. Driver 3 has a
    // position from yesterday and comes back only because the page held it.
    driver(1, 0, now);
    driver(2, dsLoggedOff, now);
    driver(3, 0, now.addDays(-1));
    plotter.SetDriverLocation(3, -33.53, 151.5, now.addDays(-1)); // drawn from a position of another day
    PrefChannelsSelected[0][0] = true;
    const QString here = QStringLiteral("<stop lat=\"-33.8\" long=\"151.2\"/>");
    // Returns a copy of the cached job, so a later push does not change what the caller was given.
    const auto job = [&](int book, int sa) {
        PushJob(QStringLiteral("book=\"%1\" bday=\"1260311\" sa=\"%2\"").arg(book).arg(sa), here);
        return *jlHandler->GetJob(book, 1260311);
    };
    plotter.options.plotJobs = true;
    // Plotted as it changed; plotted, then ready two hours on (neither
    // plotted again nor taken off); taken off.
    plotter.PlotJob(job(44, 2));
    // Jobs 44, 45 and 46 share one address and take longitudes 151.200, 151.201 and 151.202. Their
    // area, 2, is not selected, so the options alone would not bring them back. Taking 46 off
    // frees 151.202, which job 41 gets at the first reload.
    plotter.PlotJob(job(45, 2));
    PushJob(QStringLiteral("book=\"45\" bday=\"1260311\" sa=\"2\" ready=\"%1\"").arg(At(now.addSecs(7200))), here);
    plotter.PlotJob(*jlHandler->GetJob(45, 1260311));
    plotter.PlotJob(job(46, 2));
    plotter.UnPlotJob(*jlHandler->GetJob(46, 1260311), false);
    job(41, 1); // in a worked area: ticking the box would plot it
    // The job details give their stops by suburb code alone, so a suburb with code 12 must exist
    // to put the two dots on the map.
    auto sub = std::make_unique<TSuburb>();
    sub->code = 12;
    sub->slat = -33.7;
    sub->slong = 151.1;
    ASSERT_TRUE(AddCompanySuburb(0, std::move(sub)));
    TZELJob details;
    details.book = 43;
    details.Stops.resize(2);
    details.Stops[0].SCode = 12;
    details.Stops[1].SCode = 12;
    plotter.ShowJobOnMap(&details);

    QStringList shown{
        "plotDriver('D1',",
        "plotDriver('D3',{lat:-33.530000",
        "plotDot('0000411260311', {lat:-33.800000,lon:151.202000,", // where 46 was
        "plotDot('0000441260311', {lat:-33.800000,lon:151.200000,",
        "plotDot('0000451260311', {lat:-33.800000,lon:151.201000,",
        "plotDot('0-0', {lat:-33.700000,lon:151.100000,name:'Pickup Job 43',color:'yellow'});",
        "plotDot('0-1', {lat:-33.700000,lon:151.100000,name:'Stop 2 Job 43',color:'red'});",
    };
    // An equal count together with one match for each beginning means that nothing is missing,
    // extra or sent twice. The order is left open.
    const auto reloaded = [&](const char *what) {
        calls.clear();
        // Must come before the replot: otherwise the plotter would still take the drivers as shown
        // and send nothing for them.
        plotter.PageCleared();
        plotter.ReplotAll();
        EXPECT_EQ(calls.size(), shown.size()) << what << "\n" << calls.join(u'\n').toStdString();
        for (const QString &e : shown)
            EXPECT_EQ(calls.filter(e).size(), 1) << what << ": " << e.toStdString() << "\n"
                                                  << calls.join(u'\n').toStdString();
    };
    reloaded("first");
    // A second reload shows that replotting itself keeps the record of what the page holds.
    reloaded("again");

    // Logged off drivers shown, the next page has one more; every driver
    // hidden, none.
    plotter.options.hideLoggedOff = false;
    plotter.DriverOptionsChanged(false);
    shown << "plotDriver('D2',";
    reloaded("logged off shown");
    plotter.options.hideAllDrivers = true;
    plotter.DriverOptionsChanged(true);
    shown = shown.filter(QStringLiteral("plotDot("));
    reloaded("every driver hidden");

    // Deliveries plotted: every job ready within the hour is plotted whole,
    // 46 again beside the others, and still each dot once.
    plotter.options.plotDeliveries = true;
    plotter.DeliveriesOptionChanged();
    // Job 46 lost its old place to job 41, so it now takes the next free one, 151.203.
    shown << "plotDot('0000461260311', {lat:-33.800000,lon:151.203000,";
    reloaded("deliveries plotted");
}
