// The panels that read the driver records, kept up by what the development
// site pushes through a day, against panels of the same kind made afresh
// from the same caches: the driver list's vacant cars, the allocated panel's
// driver headings and driver line, the stop sequence of a driver, and the
// driver details and locations that read the same records; through the live
// day, the unallocated panel's order as the clock turns its minutes too.
//
// The live day runs 300 steps of seed 26. A longer day, or another seed:
//   CORVANE_LIVE_DAY_STEPS=8600 CORVANE_LIVE_DAY_SEED=27 worklists_tests
//       --gtest_filter='PanelsFollowTheSite.ALiveDay*'
// (the seed makes the day, its live changes and the despatcher's commands).
#include "support/DevSiteFixture.h"
#include "support/FreshPanel.h"

#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/Frames/UnallocatedOrder.h"
#include "board/Frames/TframeDriverLocation.h"
#include "board/grid/JobGridModel.h"
#include "devserver/DaySeeder.h"
#include "devserver/DespatchCommandServer.h"
#include "devserver/DespatchListStore.h"
#include "devserver/LiveDay.h"
#include "drivers/DriverDetailsInstall.h"
#include "drivers/DriversInstall.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "jobs/DespatchCommands.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/ReferenceData.h"
#include "worklists/AllocatedStopsSequence.h"
#include "worklists/Frames/TFrameAllAllocated.h"
#include "worklists/Frames/TFrameAllocatedStops.h"
#include "worklists/StopsLateInstall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using corvane::test::SameAsFresh;
using corvane::test::SameAsFreshPanel;

QString Time(const QDateTime &t)
{
    return t.isValid() ? t.toString(Qt::ISODate) : QStringLiteral("-");
}

// ---- what each panel shows, as lines ------------------------------------------------------------

QStringList VacantLines(TFrameDriverList &p)
{
    QStringList out;
    const auto cars = [&](const char *list, const std::vector<TVacantCar> &cars) {
        for (const TVacantCar &c : cars)
            out << (c.group ? QStringLiteral("%1 rank %2").arg(QLatin1String(list), c.location)
                            : QStringLiteral("%1 %2 %3 %4 %5 at %6")
                                  .arg(QLatin1String(list), c.despno, c.stat, c.location, Time(c.time))
                                  .arg(c.subno));
    };
    cars("all", p.vacant.vacantCars);
    cars("mine", p.vacant.myvacantcars);
    // The grid as drawn, but for the minutes free, which move with the clock.
    for (int r = 0; r < p.VacantCarList->model()->rowCount(); ++r)
        out << QStringLiteral("row %1: %2 %3 %4")
                   .arg(r)
                   .arg(p.vacantCellText(r, 0), p.vacantCellText(r, 2), p.vacantCellText(r, 3));
    return out;
}

QStringList AllocatedLines(TFrameAllocated &p)
{
    QStringList out;
    for (const SJob &r : p.model()->rows())
        out << (r.group ? QStringLiteral("heading ") + r.caption : QStringLiteral("job %1/%2").arg(r.key.book).arg(r.key.bday));
    out << QStringLiteral("jobs %1").arg(p.jobCount) << QStringLiteral("driver line ") + p.DriverName->text();
    return out;
}

QStringList StopLines(TFrameAllocatedStops &p)
{
    QStringList out;
    const auto stops = [&](const char *list, const std::vector<SStop> &entries) {
        for (const SStop &e : entries)
            out << QStringLiteral("%1 stop %2 of %3 at %4").arg(QLatin1String(list)).arg(e.stop.stopid).arg(e.job.book).arg(e.seq);
    };
    stops("device", p.stopsList);
    stops("despatch", p.allocatedList);
    out << p.DriverRunDetails->text() << p.DespatchRunDetails->text() << p.DriverNo->text() << p.DriverName->text();
    return out;
}

QStringList AllAllocatedLines(TFrameAllAllocated &p)
{
    p.flushNow();
    QStringList out{p.AllocHeading->text()};
    for (const SJob &r : p.model()->rows())
        out << (r.group ? QStringLiteral("heading ") + r.caption : QStringLiteral("job %1/%2").arg(r.key.book).arg(r.key.bday));
    return out;
}

QStringList UnallocatedLines(TFrameUnallocated &p)
{
    QStringList out{p.UnallocHeading->text()};
    for (const SJob &r : p.model()->rows())
        out << (r.group ? QStringLiteral("heading ") + r.caption : QStringLiteral("job %1/%2").arg(r.key.book).arg(r.key.bday));
    return out;
}

QStringList DetailsHeader(TFDriverDetails &w)
{
    QStringList out;
    for (QLabel *l : {w.DriverNumber, w.DriverName, w.DespatchNo, w.Mobile, w.Rego, w.Pay, w.OStartingSuburb})
        out << l->text();
    out << w.btnLogOn->text() << QString::number(w.btnLogOn->isEnabled()) << QString::number(w.MapColour->currentIndex());
    return out;
}

// ---- the site and the console -------------------------------------------------------------------

// The live day's length and seed, 300 steps of seed 26 unless the
// environment says otherwise.
int LiveDaySetting(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

class PanelsFollowTheSite : public ::testing::Test, protected DevSiteFixture {
protected:
    void SetUp() override
    {
        devserver::DayPlan plan = smallDay();
        plan.seed = quint32(LiveDaySetting("CORVANE_LIVE_DAY_SEED", int(plan.seed)));
        ASSERT_TRUE(startSite(plan)) << siteError.toStdString();
        InstallDrivers();
        InstallDriverDetails();
        InstallStopsAndLateJobs();
    }
    // Every channel of the site worked, as scripts/run's fresh settings have it.
    void beforeLoad() override
    {
        BrelvinKey().writeString(QStringLiteral("Channels"), QStringLiteral("111"));
        LoadChannelInformation();
    }
    void TearDown() override
    {
        SetLocalClockForTest(QDateTime());
        ResetDriverDetails();
        ResetStopSequences();
        DListComms = nullptr;
        stopSite();
    }

    // Everything pushed is in, and the panels' turns have run.
    void settle()
    {
        ASSERT_TRUE(settled());
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    devserver::DaySeeder::Driver &siteDriver(int drno) { return site.day().drivers()[drno]; }
    // The driver's own report again, with what change makes of it.
    void report(int drno, const std::function<void(devserver::ListRecord &)> &change)
    {
        devserver::ListRecord &loc = siteDriver(drno).location;
        change(loc);
        site.despatchLists().putLocation(loc);
    }
    bool command(const QString &name, int book, int bday, const QString &more = QString())
    {
        return site.despatch().applyCommand(
            QStringLiteral("<job command=\"%1\" book=\"%2\" bday=\"%3\" %4/>").arg(name).arg(book).arg(bday).arg(more));
    }
    // A suburb of the driver's company other than where he is.
    const devserver::DaySeeder::Suburb &otherSuburb(int drno)
    {
        const devserver::DaySeeder::Driver &d = siteDriver(drno);
        for (const devserver::DaySeeder::Suburb &s : site.day().suburbs())
            if (s.company == d.company && s.name != d.location.value(QStringLiteral("name")))
                return s;
        return site.day().suburbs().front();
    }
    static void moveTo(devserver::ListRecord &loc, const devserver::DaySeeder::Suburb &s)
    {
        loc.set(QStringLiteral("name"), s.name).set(QStringLiteral("gpsname"), s.name).set(QStringLiteral("lastsub"), s.name)
            .set(QStringLiteral("lastsubno"), s.code);
    }
    // The stops panels' list "seq" is in: every driver's sequence the site holds.
    bool sequencesIn()
    {
        const QList<devserver::ListItem> sequences = site.lists().listItems(QStringLiteral("seq"));
        return !sequences.isEmpty() && corvane::test::waitFor([&] {
            return std::all_of(sequences.begin(), sequences.end(),
                               [](const devserver::ListItem &i) { return driverSeq.find(0, i.subid) != nullptr; });
        });
    }
    // The active jobs allocated to a driver (not in a box), in the cache's order.
    static std::vector<TListJob> allocatedTo(int drno)
    {
        std::vector<TListJob> out;
        static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob([&](const TListJob &j) {
            if (j.drno == drno && j.time_a.isValid() && j.boxstat != QLatin1String("B"))
                out.push_back(j);
        });
        return out;
    }
};

// ---- the vacant cars ----------------------------------------------------------------------------

std::unique_ptr<TFrameDriverList> DriverListPanel()
{
    auto p = std::make_unique<TFrameDriverList>();
    p->resize(420, 600);
    p->attach(nullptr);
    p->flushNow();
    return p;
}

bool HasCar(const TFrameDriverList &p, int drno)
{
    return std::any_of(p.vacant.vacantCars.begin(), p.vacant.vacantCars.end(),
                       [drno](const TVacantCar &c) { return !c.group && c.drno == drno; });
}

TEST_F(PanelsFollowTheSite, VacantCarsFollowLogOnsWorkAndReports)
{
    std::unique_ptr<TFrameDriverList> kept = DriverListPanel();
    const auto fresh = [&] { return SameAsFreshPanel(*kept, DriverListPanel, VacantLines); };
    ASSERT_TRUE(fresh());
    // Two free drivers, the second one never cleared (his car's time is his last report).
    int freeDriver = 0, reporting = 0;
    for (const TVacantCar &c : kept->vacant.vacantCars) {
        const TdriverDetails *d = c.group ? nullptr : GetDriverDetails(c.drno);
        if (!d)
            continue;
        if (!reporting && !d->drClearTime.isValid())
            reporting = c.drno;
        else if (!freeDriver)
            freeDriver = c.drno;
    }
    ASSERT_TRUE(freeDriver && reporting) << "the day has free drivers, one of them without a clear";
    ShowDriverDetails(freeDriver);
    ASSERT_TRUE(FDriverDetails);
    const auto headerAsFresh = [] {
        const QStringList kept = DetailsHeader(*FDriverDetails);
        FDriverDetails->SetDriver(FDriverDetails->currentDriver);
        return SameAsFresh(kept, DetailsHeader(*FDriverDetails));
    };
    TframeDriverLocation locations;
    locations.attach(nullptr);

    // His mobile logs off: only the log-on list says so.
    site.despatchLists().setLoggedOn(freeDriver, false);
    settle();
    EXPECT_FALSE(HasCar(*kept, freeDriver));
    EXPECT_TRUE(fresh()) << "logged off";
    EXPECT_EQ(FDriverDetails->btnLogOn->text(), QStringLiteral("Log On"));
    EXPECT_TRUE(headerAsFresh()) << "logged off";

    // He logs on again, free.
    site.despatchLists().setLoggedOn(freeDriver, true);
    settle();
    EXPECT_TRUE(HasCar(*kept, freeDriver));
    EXPECT_TRUE(fresh()) << "logged on free";
    EXPECT_TRUE(headerAsFresh()) << "logged on free";

    // The other reports in again from where he was: only the time is new,
    // and his car is free from then.
    QSignalSpy repaints(locations.drList->model(), &QAbstractItemModel::dataChanged);
    const QDateTime before = GetDriverDetails(reporting)->drUpdated;
    report(reporting, [&](devserver::ListRecord &loc) {
        loc.set(QStringLiteral("updated"), XMLGetStringDateTime(before.addSecs(60)));
    });
    settle();
    EXPECT_EQ(GetDriverDetails(reporting)->drUpdated, before.addSecs(60));
    EXPECT_TRUE(fresh()) << "a later report";
    ASSERT_NE(std::find(locations.drivers().begin(), locations.drivers().end(), reporting), locations.drivers().end());
    EXPECT_GT(repaints.count(), 0) << "the locations repaint his new time";

    // A job moves to the free driver: his car goes, and the driver it left
    // may be free now.
    std::optional<TListJob> moved;
    static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob([&](const TListJob &j) {
        if (!moved && j.drno > 0 && j.drno != freeDriver && j.time_a.isValid() && j.boxstat != QLatin1String("B")
            && j.mobstat != QLatin1Char('F'))
            moved = j;
    });
    ASSERT_TRUE(moved);
    ASSERT_TRUE(command(QStringLiteral("move"), moved->book, moved->bday, QStringLiteral("driver2=\"%1\"").arg(freeDriver)));
    settle();
    EXPECT_EQ(GetDriverDetails(freeDriver)->drJobs, 1);
    EXPECT_FALSE(HasCar(*kept, freeDriver));
    EXPECT_TRUE(fresh()) << "work for the free driver";

    // The despatcher logs him off from his details: the site's lists bring it back.
    ASSERT_TRUE(DCSetDriverLogOn(freeDriver, false));
    settle();
    EXPECT_EQ(GetDriverDetails(freeDriver)->drloggedon, dsLoggedOff);
    EXPECT_TRUE(fresh()) << "logged off by despatch";
    EXPECT_TRUE(headerAsFresh()) << "logged off by despatch";

    // And clears him at a suburb: the clear comes back too.
    const devserver::DaySeeder::Suburb &at = otherSuburb(freeDriver);
    const TSuburb *sub = GetSuburbByNumber(at.company, at.code);
    ASSERT_TRUE(sub);
    ASSERT_TRUE(DCSetDriverClear(freeDriver, *sub, LocalNow()));
    settle();
    EXPECT_EQ(GetDriverDetails(freeDriver)->drClearSub, at.code);
    EXPECT_EQ(GetDriverDetails(freeDriver)->drlocation, at.name);
    EXPECT_TRUE(fresh()) << "cleared by despatch";
    EXPECT_TRUE(headerAsFresh()) << "cleared by despatch";
    locations.detach();
    kept->detach();
}

// ---- the allocated panel's driver headings ------------------------------------------------------

std::unique_ptr<TFrameAllocated> AllocatedPanel(bool allDrivers, int drno)
{
    auto p = std::make_unique<TFrameAllocated>();
    p->resize(900, 500);
    p->attach(nullptr);
    p->ShowAllDrivers->setChecked(allDrivers);
    p->SelectDriver(drno);
    p->flushNow();
    return p;
}

TEST_F(PanelsFollowTheSite, AllocatedHeadingsAndDriverLineFollowTheDrivers)
{
    // A driver with work, and an idle one shown between two drivers with work.
    std::vector<int> working;
    for (const auto &d : dlHandler->driverList())
        if (d->visible && !allocatedTo(d->drNumber).empty())
            working.push_back(d->drNumber);
    ASSERT_GE(working.size(), 2u);
    const int busy = working.front();
    int idle = 0;
    for (const auto &d : dlHandler->driverList())
        if (!idle && d->visible && d->drNumber > working.front() && d->drNumber < working.back()
            && allocatedTo(d->drNumber).empty() && d->drUpdated.date() == GetTimeNow().date())
            idle = d->drNumber;

    std::unique_ptr<TFrameAllocated> all = AllocatedPanel(true, 0);
    std::unique_ptr<TFrameAllocated> one = AllocatedPanel(false, busy);
    const auto fresh = [&](TFrameAllocated &kept, bool allDrivers, int drno) {
        return SameAsFreshPanel(kept, [&] { return AllocatedPanel(allDrivers, drno); }, AllocatedLines);
    };
    ASSERT_TRUE(fresh(*all, true, 0));

    const devserver::DaySeeder::Suburb &to = otherSuburb(busy);
    report(busy, [&](devserver::ListRecord &loc) { moveTo(loc, to); });
    if (idle)
        report(idle, [&](devserver::ListRecord &loc) { moveTo(loc, otherSuburb(idle)); });
    settle();
    const QStringList shown = AllocatedLines(*all);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString &l) {
        return l.startsWith(QStringLiteral("heading ")) && l.contains(GetDriverDetails(busy)->drname) && l.contains(to.name);
    })) << "his heading names where he is now";
    EXPECT_TRUE(fresh(*all, true, 0)) << "a driver's suburb changed";
    EXPECT_TRUE(one->DriverName->text().contains(to.name));
    EXPECT_TRUE(fresh(*one, false, busy)) << "the driver line";

    // His job count in the driver line follows his work.
    const TListJob job = allocatedTo(busy).front();
    ASSERT_TRUE(command(QStringLiteral("deallocate"), job.book, job.bday));
    settle();
    EXPECT_TRUE(fresh(*one, false, busy)) << "a job taken off him";
    EXPECT_TRUE(fresh(*all, true, 0)) << "a job taken off him";
    one->detach();
    all->detach();
}

// ---- the stop sequence of a driver --------------------------------------------------------------

std::unique_ptr<TFrameAllocatedStops> StopsPanel(int drno)
{
    auto p = std::make_unique<TFrameAllocatedStops>();
    p->resize(420, 600);
    p->attach(nullptr);
    p->SelectDriver(drno);
    return p;
}

TEST_F(PanelsFollowTheSite, TheStopSequenceFollowsJobsLeavingTheDriver)
{
    DListComms = first.get();
    std::unique_ptr<TFrameAllocatedStops> kept = StopsPanel(0);
    // The first stops panel asks for the drivers' sequences.
    ASSERT_TRUE(sequencesIn());
    settle();
    // A driver whose device holds stops of two jobs or more.
    int drno = 0;
    for (const auto &d : dlHandler->driverList()) {
        kept->SelectDriver(d->drNumber);
        QSet<int> jobs;
        for (const SStop &e : kept->stopsList)
            jobs.insert(e.job.book);
        if (jobs.size() >= 2) {
            drno = d->drNumber;
            break;
        }
    }
    ASSERT_GT(drno, 0) << "a driver's device holds a run of several jobs";
    const auto fresh = [&] { return SameAsFreshPanel(*kept, [&] { return StopsPanel(drno); }, StopLines); };
    ASSERT_TRUE(fresh());

    // One of the jobs on his device goes to another driver.
    const TListJob leaving = kept->stopsList.front().job;
    const int other = drno == dlHandler->driverList().front()->drNumber ? dlHandler->driverList().back()->drNumber
                                                                        : dlHandler->driverList().front()->drNumber;
    ASSERT_TRUE(command(QStringLiteral("move"), leaving.book, leaving.bday, QStringLiteral("driver2=\"%1\"").arg(other)));
    settle();
    EXPECT_TRUE(std::none_of(kept->stopsList.begin(), kept->stopsList.end(),
                             [&](const SStop &e) { return e.job.book == leaving.book; }))
        << "its stops leave his device's list";
    EXPECT_TRUE(fresh()) << "a job moved to another driver";

    // Another of his jobs is picked up: it keeps the places the device's order gives it.
    const TListJob staying = kept->stopsList.front().job;
    ASSERT_TRUE(command(QStringLiteral("pickup"), staying.book, staying.bday));
    settle();
    EXPECT_TRUE(fresh()) << "a job picked up";
    kept->detach();
}

// ---- the unallocated panel ----------------------------------------------------------------------

std::unique_ptr<TFrameUnallocated> UnallocatedPanel(int order)
{
    auto p = std::make_unique<TFrameUnallocated>();
    p->resize(900, 500);
    p->attach(nullptr);
    if (p->sortorder != order || p->reverseSort)
        p->HeadingClicked(BoldKindOfOrder(order));
    p->flushNow();
    return p;
}

// ---- all allocated work ------------------------------------------------------------------------

// In the order it opens with, its first column's (the driver).
std::unique_ptr<TFrameAllAllocated> AllAllocatedPanel()
{
    auto p = std::make_unique<TFrameAllAllocated>();
    p->resize(1100, 500);
    p->attach(nullptr);
    p->flushNow();
    return p;
}

// ---- a live day ---------------------------------------------------------------------------------

// The jobs the allocated panel's driver line counts, and the job rows it lists.
int DriverLineCount(const TFrameAllocated &p)
{
    static const QRegularExpression count(QStringLiteral(" - (\\d+) jobs? "));
    const QRegularExpressionMatch m = count.match(p.DriverName->text());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

int ListedJobs(const TFrameAllocated &p)
{
    int n = 0;
    for (const SJob &r : p.model()->rows())
        n += r.group ? 0 : 1;
    return n;
}

// The site's live day through midnight, each driver in turn on the
// allocated panel: its driver line counts the jobs it lists for him, his own
// and those he shares with another driver.
TEST_F(PanelsFollowTheSite, ThroughMidnightTheDriverLineCountsTheJobsListedForHim)
{
    const QDateTime start(LocalToday(), QTime(23, 50));
    SetLocalClockForTest(start);
    devserver::LiveDay live(site.day(), site.lists(), site.despatchLists(), site.despatch(), &site.jobs());
    std::unique_ptr<TFrameAllocated> one = AllocatedPanel(false, 0);
    bool shared = false;
    for (int step = 1; step <= 240; ++step) {
        SetLocalClockForTest(start.addSecs(10LL * step));
        const QString did = live.step();
        if (step % 20)
            continue;
        settle();
        SCOPED_TRACE(QStringLiteral("step %1 at %2: %3").arg(step).arg(LocalNow().toString(Qt::ISODate), did).toStdString());
        // The driver left shown by the last round, as the day's changes left him.
        one->flushNow();
        ASSERT_EQ(DriverLineCount(*one), ListedJobs(*one)) << one->DriverName->text().toStdString();
        for (const auto &d : dlHandler->driverList()) {
            one->SelectDriver(d->drNumber);
            one->flushNow();
            ASSERT_EQ(DriverLineCount(*one), ListedJobs(*one)) << one->DriverName->text().toStdString();
            for (const SJob &r : one->model()->rows())
                if (const TListJob *j = r.group ? nullptr : one->model()->job(r.key))
                    shared = shared || j->drno != d->drNumber;
        }
    }
    EXPECT_TRUE(shared) << "drivers share work";
    one->detach();
}

// The site's live day, and a despatcher's commands among its changes:
// every panel stays as a fresh one would be. The clock moves 40 seconds
// and 20 seconds in turn between the checks, so that a minute turns under
// an order sorted less than a minute before, and the site's pushes land
// after the turn, before the panels' minute check.
TEST_F(PanelsFollowTheSite, ALiveDayWithADespatchersCommandsKeepsEveryPanelAsAFreshOne)
{
    const int steps = LiveDaySetting("CORVANE_LIVE_DAY_STEPS", 300);
    const QDateTime now = LocalNow();
    QDateTime start(now.date(), QTime(now.time().hour(), now.time().minute(), 40));
    // The whole day's clock on one date, whenever the test runs.
    const QDateTime lastStart = QDateTime(now.date(), QTime(23, 58, 40)).addSecs(-60LL * (steps / 20 + 1));
    if (start > lastStart)
        start = lastStart;
    const auto clockAt = [&](int check) { return start.addSecs(60LL * (check / 2) + 40 * (check % 2)); };
    SetLocalClockForTest(clockAt(0));

    DListComms = first.get();
    devserver::LiveDay live(site.day(), site.lists(), site.despatchLists(), site.despatch(), &site.jobs());
    std::unique_ptr<TFrameAllocatedStops> stops = StopsPanel(0);
    ASSERT_TRUE(sequencesIn());
    int shown = 0;
    for (const auto &d : dlHandler->driverList()) {
        stops->SelectDriver(d->drNumber);
        if (!shown && stops->stopsList.size() >= 2)
            shown = d->drNumber;
    }
    ASSERT_GT(shown, 0) << "a driver whose device holds a run";
    stops->SelectDriver(shown);
    std::unique_ptr<TFrameDriverList> list = DriverListPanel();
    std::unique_ptr<TFrameAllocated> all = AllocatedPanel(true, 0);
    std::unique_ptr<TFrameAllocated> one = AllocatedPanel(false, shown);
    // The overdue order moves its rows with the clock, the ready time order its groups.
    std::unique_ptr<TFrameUnallocated> overdue = UnallocatedPanel(0), readyTime = UnallocatedPanel(3);
    ASSERT_GT(overdue->jobCount, 0) << "the day has unallocated work";
    std::unique_ptr<TFrameAllAllocated> allWork = AllAllocatedPanel();
    std::vector<int> drivers;
    for (const auto &d : dlHandler->driverList())
        drivers.push_back(d->drNumber);
    quint32 dice = quint32(LiveDaySetting("CORVANE_LIVE_DAY_SEED", 26));
    const auto roll = [&](int n) {
        dice = dice * 1103515245u + 12345u;
        return int((dice >> 8) % quint32(n));
    };
    for (int step = 1; step <= steps; ++step) {
        if (step % 10 == 1)
            SetLocalClockForTest(clockAt(step / 10 + 1));
        QString did = live.step();
        std::vector<TListJob> jobs;
        static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob([&](const TListJob &j) { jobs.push_back(j); });
        const TListJob j = jobs.empty() ? TListJob() : jobs[size_t(roll(int(jobs.size())))];
        const int drno = drivers[size_t(roll(int(drivers.size())))];
        const QString to = QStringLiteral("driver2=\"%1\"").arg(drno);
        switch (roll(10)) {
        case 0: command(QStringLiteral("move"), j.book, j.bday, to), did += QStringLiteral(", a job moved"); break;
        case 1: command(QStringLiteral("deallocate"), j.book, j.bday), did += QStringLiteral(", deallocated"); break;
        case 2: command(QStringLiteral("forcetobox"), j.book, j.bday, QStringLiteral("boxno=\"1\"")), did += QStringLiteral(", boxed"); break;
        case 3: command(QStringLiteral("cancel"), j.book, j.bday), did += QStringLiteral(", cancelled"); break;
        case 4: site.despatchLists().setLoggedOn(drno, roll(2)), did += QStringLiteral(", a log-on"); break;
        case 5:
            report(drno, [&](devserver::ListRecord &loc) {
                loc.set(QStringLiteral("updated"), XMLGetStringDateTime(LocalNow().addSecs(-60 * roll(30))));
            });
            did += QStringLiteral(", a report");
            break;
        case 6: DCSetDriverLogOn(drno, roll(2)), did += QStringLiteral(", logged on or off by despatch"); break;
        case 7:
            if (const devserver::DaySeeder::Suburb &at = otherSuburb(drno); const TSuburb *sub = GetSuburbByNumber(at.company, at.code))
                DCSetDriverClear(drno, *sub, LocalNow()), did += QStringLiteral(", cleared by despatch");
            break;
        default: break;
        }
        if (step % 10)
            continue;
        settle();
        SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(did).toStdString());
        ASSERT_TRUE(SameAsFreshPanel(*list, DriverListPanel, VacantLines));
        ASSERT_TRUE(SameAsFreshPanel(*all, [] { return AllocatedPanel(true, 0); }, AllocatedLines));
        ASSERT_TRUE(SameAsFreshPanel(*one, [&] { return AllocatedPanel(false, shown); }, AllocatedLines));
        ASSERT_TRUE(SameAsFreshPanel(*stops, [&] { return StopsPanel(shown); }, StopLines));
        ASSERT_TRUE(SameAsFreshPanel(*allWork, AllAllocatedPanel, AllAllocatedLines));
        // What the minute's check brings forward or holds back is the same;
        // the order of the rows it leaves is that of the minute (the clock
        // put back to the check's start: a slow check stays in its minute).
        SetLocalClockForTest(clockAt(step / 10));
        for (TFrameUnallocated *p : {overdue.get(), readyTime.get()}) {
            p->RefreshAdvancedWork();
            const int order = p->sortorder;
            ASSERT_TRUE(SameAsFreshPanel(*p, [&] { return UnallocatedPanel(order); }, UnallocatedLines))
                << "order " << order << " at " << LocalNow().toString(Qt::ISODate).toStdString();
        }
    }
    for (TPanelBase *p : std::initializer_list<TPanelBase *>{allWork.get(), readyTime.get(), overdue.get(), stops.get(),
                                                             one.get(), all.get(), list.get()})
        p->detach();
}

}
