// The board kept up through an outage of the development site, against the
// board of a console that logs in afresh once the site is back: what the
// site changed or removed while the lists were cut off (jobs cancelled,
// completed, taken out of a box; a query closed; a driver off the
// despatcher's lists; a driver message acknowledged), or a site back with
// another day, even with other drivers under the same numbers, shows the
// same in both.
#include "support/DevSiteFixture.h"
#include "support/FreshPanel.h"

#include "board/Frames/HeadingRules.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/Frames/TframeDriverEarnings.h"
#include "board/Frames/TframeDriverLocation.h"
#include "board/grid/JobGridModel.h"
#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "drivers/DriverMessageRules.h"
#include "drivers/Frames/DriverButtonBoard.h"
#include "drivers/Frames/DriverMessageList.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "drivers/Frames/TFrameMessageList.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/TDriverListHandler.h"
#include "board/TPanelFactory.h"
#include "link/Clock.h"
#include "link/Preferences.h"
#include "link/TDListComms.h"
#include "worklists/Frames/TFrameCompleted.h"
#include "worklists/Frames/TFrameDropBox.h"
#include "worklists/Frames/TFrameQueries.h"
#include "worklists/QueriesInstall.h"
#include "worklists/QueryFeed.h"

#include <QCoreApplication>

#include <map>
#include <optional>

#include <gtest/gtest.h>

namespace {

using corvane::test::SameAsFresh;
using corvane::test::waitFor;

// The board's panels, as a despatcher reads them; one allocated panel shows
// every driver's work, the other the work of the driver chosen.
struct Board {
    std::unique_ptr<TFrameUnallocated> unallocated = std::make_unique<TFrameUnallocated>();
    std::unique_ptr<TFrameAllocated> allocated = std::make_unique<TFrameAllocated>();
    std::unique_ptr<TFrameAllocated> chosen = std::make_unique<TFrameAllocated>();
    std::unique_ptr<TFrameDropBox> dropBox = std::make_unique<TFrameDropBox>();
    std::unique_ptr<TFrameQueries> queries = std::make_unique<TFrameQueries>();
    std::unique_ptr<TframeDriverEarnings> earnings = std::make_unique<TframeDriverEarnings>();
    std::unique_ptr<TframeDriverLocation> location = std::make_unique<TframeDriverLocation>();
    std::unique_ptr<TFrameDriverList> drivers = std::make_unique<TFrameDriverList>();
    std::unique_ptr<TFrameMessageList> messages = std::make_unique<TFrameMessageList>();
    std::unique_ptr<TFrameCompleted> completed = std::make_unique<TFrameCompleted>();

    explicit Board(int driver)
    {
        dropBox->setObjectName(QStringLiteral("frameDropBox"));
        queries->setObjectName(QStringLiteral("FrameQueries"));
        drivers->setObjectName(QStringLiteral("FrameDriverList"));
        messages->setObjectName(QStringLiteral("FrameMessageList"));
        for (TPanelBase *p : panels()) {
            p->resize(900, 400);
            p->attach(nullptr);
        }
        allocated->ShowAllDrivers->setChecked(true);
        chosen->SelectDriver(driver);
        completed->SelectDriver(driver);
        // The main window's broadcast of a change in the despatcher's drivers,
        // to the panels the board gives it to.
        listCacheHooks().RefreshAvailableDrivers = [this](int visible) {
            const std::pair<const char *, TPanelBase *> board[] = {
                {"unallocated", unallocated.get()}, {"allocated", allocated.get()}, {"allocated", chosen.get()},
                {"dropbox", dropBox.get()},         {"queries", queries.get()},     {"earnings", earnings.get()},
                {"location", location.get()},       {"driverlist", drivers.get()},  {"messagelist", messages.get()},
                {"completed", completed.get()}};
            for (const auto &[element, panel] : board)
                if (TPanelFactory::element(QLatin1String(element))->mainSlots & slotDrivAvailableRefresh)
                    panel->DrivAvailableRefresh(visible);
        };
        // What the main window does once the driver lists have loaded: the
        // driver messages are asked for, the driver list refigured.
        listCacheHooks().AfterDriversHaveLoaded = [this] {
            if (DListComms)
                DListComms->RegisterList(QStringLiteral("drmsg"), DriverMessageHandler(),
                                         PrefManagedDriverMessages || PrefShowAllDriverMessages);
            drivers->RefigureClear();
        };
    }
    ~Board()
    {
        listCacheHooks().RefreshAvailableDrivers = nullptr;
        listCacheHooks().AfterDriversHaveLoaded = nullptr;
        for (TPanelBase *p : panels())
            p->detach();
    }
    std::vector<TPanelBase *> panels() const
    {
        return {unallocated.get(), allocated.get(), chosen.get(), dropBox.get(), queries.get(),
                earnings.get(), location.get(), drivers.get(), messages.get(), completed.get()};
    }
    // The driver list's drivers, buttons, rows and vacant cars.
    QStringList driverLines()
    {
        QStringList out;
        drivers->flushNow();
        for (const TFrmDriverContainer &c : drivers->drivers())
            if (const TdriverDetails *d = GetDriverDetails(c.drno))
                out << QStringLiteral("driver %1 button %2 picture %3").arg(c.drno).arg(drivers->buttonCaption(*d)).arg(c.imageIndex);
        for (const driverlist::GroupedItem &i : drivers->Board->layoutItems().items)
            out << (i.heading ? QStringLiteral("group %1").arg(i.text) : QStringLiteral("button of %1").arg(i.index));
        for (int r = 0; r < drivers->DriverList->model()->rowCount(); ++r)
            out << QStringLiteral("row %1: %2 %3").arg(r).arg(drivers->listCellText(r, 0), drivers->listCellText(r, 1));
        for (const TVacantCar &car : drivers->vacant.myvacantcars)
            out << QStringLiteral("vacant %1").arg(car.group ? -1 : car.drno);
        return out;
    }

    QStringList lines()
    {
        QStringList out;
        const auto grid = [&](const char *name, JobGridPanel &p) {
            p.flushNow();
            for (const SJob &r : p.model()->rows())
                out << QStringLiteral("%1 %2").arg(QLatin1String(name),
                                                   r.group ? QStringLiteral("heading ") + r.caption
                                                           : QStringLiteral("job %1/%2").arg(r.key.book).arg(r.key.bday));
        };
        grid("unallocated", *unallocated);
        grid("allocated", *allocated);
        grid("drop box", *dropBox);
        for (int id : queries->mymessages)
            out << QStringLiteral("query %1").arg(id);
        earnings->Timer1Timer();
        for (size_t r = 0; r < earnings->drivers().size(); ++r)
            out << QStringLiteral("earnings %1 %2 %3")
                       .arg(earnings->cellText(int(r), 0), earnings->cellText(int(r), 1), earnings->cellText(int(r), 2));
        for (size_t r = 0; r < location->drivers().size(); ++r)
            out << QStringLiteral("location %1 %2 %3")
                       .arg(location->cellText(int(r), 0), location->cellText(int(r), 1), location->cellText(int(r), 2));
        out << QStringLiteral("chosen driver %1").arg(chosen->DriverName->text());
        grid("chosen", *chosen);
        out << QStringLiteral("completed by %1").arg(completed->DriverName->text());
        grid("completed", *completed);
        out << driverLines();
        for (int r = 1; r < messages->gridRows(); ++r) {
            QStringList cells;
            for (int c = 0; c < drivermessages::ColumnCount; ++c)
                cells << messages->cellText(r, c);
            out << QStringLiteral("message ") + cells.join(u'|');
        }
        const HeadingCounts c = CountHeadingJobs(*jlHandler, GetTimeNow().date());
        out << QStringLiteral("heading active %1 completed %2 today %3 tomorrow %4 old %5")
                   .arg(c.active)
                   .arg(c.completed)
                   .arg(c.today)
                   .arg(c.tomorrow)
                   .arg(c.old);
        return out;
    }
};

class BackAfterAnOutage : public ::testing::Test, protected DevSiteFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startSite()) << siteError.toStdString();
        InstallQueries();
        DListComms = first.get();
        requestPort = site.requestPort();
        listPort = site.listPort();
        ASSERT_TRUE(PrefManagedDriverMessages) << "the site's messages are sent whole";
        const std::optional<TListJob> working = activeJob([](const TListJob &j) { return j.drno > 0 && j.time_a.isValid(); });
        ASSERT_TRUE(working);
        driver = working->drno;
        // The driver map, open: who it is told each driver is (his number,
        // name and vehicle's icon as they stand when he is plotted).
        ListCacheHooks &map = listCacheHooks();
        map.MapOpen = [] { return true; };
        map.ShowAllDrivers = [] { return true; };
        map.SetDriverLocation = [this](int drno, double, double, const QString &name, const QDateTime &, bool) {
            const TdriverDetails *d = GetDriverDetails(drno);
            onMap[drno] = QStringLiteral("%1 %2 %3").arg(GetDriverDisplayNumber(drno), name, d ? d->GetIcon() : QString());
        };
        map.DeleteDriver = [this](int drno) { onMap.erase(drno); };
    }
    void TearDown() override
    {
        DListComms = nullptr;
        stopSite();
    }

    // The site stops as a killed server does: both ports closed, every
    // connection dropped.
    void stop(devserver::DevSite &s)
    {
        s.server().close();
        s.lists().close();
        ASSERT_TRUE(waitFor([&] { return !first->IsConnected() && !second->IsConnected(); }));
    }
    // The console's lists are back and everything the site sent is in: each
    // list asked for afresh on the connection that holds it now. A list is
    // subscribed and refreshed by two requests, and the channels take their
    // lists one after the other, so one list back says nothing of the next.
    bool backOn(devserver::DevSite &s)
    {
        return waitFor([&] { return first->IsConnected() && second->IsConnected() && allRefreshed(s); })
               && waitFor([&] { return s.lists().acknowledgements() == s.lists().messagesSent(); }) && settle();
    }
    static bool allRefreshed(devserver::DevSite &s)
    {
        static const char *const lists[] = {"joblist", "drvac",    "counter",  "mydrvs", "lastmess",
                                            "driver",  "drrego",   "complete", "drloc",  "query"};
        const QList<devserver::ListRequest> refreshes = s.lists().requests(QStringLiteral("refresh"));
        for (const char *list : lists) {
            const QString name = QLatin1String(list);
            if (s.lists().subscriberCount(name) != 1)
                return false;
            bool refreshed = false;
            for (int connection : s.lists().connections()) {
                if (!s.lists().subscriptions(connection).contains(name, Qt::CaseInsensitive))
                    continue;
                for (const devserver::ListRequest &r : refreshes)
                    refreshed = refreshed || (r.connection == connection && r.list.compare(name, Qt::CaseInsensitive) == 0);
            }
            if (!refreshed)
                return false;
        }
        return true;
    }
    static bool settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        return true;
    }
    // How many times the site was asked for the driver messages whole.
    static qsizetype messageRefreshes(devserver::DevSite &s)
    {
        qsizetype n = 0;
        for (const devserver::ListRequest &r : s.lists().requests(QStringLiteral("refresh")))
            n += r.list.compare(u"drmsg", Qt::CaseInsensitive) == 0;
        return n;
    }
    // The driver messages asked for whole since `before` have all come in.
    static bool messagesIn(devserver::DevSite &s, qsizetype before)
    {
        return waitFor([&] { return messageRefreshes(s) > before; })
               && waitFor([&] { return s.lists().acknowledgements() == s.lists().messagesSent(); }) && settle();
    }
    // The board's driver messages, as the main window asks for them once the
    // driver lists have loaded.
    static bool askForMessages(devserver::DevSite &s)
    {
        const qsizetype before = messageRefreshes(s);
        listhooks::afterDriversHaveLoaded();
        return messagesIn(s, before);
    }
    // What the board and the driver map show.
    QStringList shown(Board &board) const
    {
        QStringList out = board.lines();
        for (const auto &[drno, text] : onMap)
            out << QStringLiteral("map %1: %2").arg(drno).arg(text);
        return out;
    }
    // What the board shows on a console that logs in now to the site on
    // these ports.
    QStringList freshBoard(devserver::DevSite &s)
    {
        channels->UnregisterLists(*first, *second);
        closeChannels();
        ResetQueries();
        InitJobListHandler();
        zelp->authid = QStringLiteral("fresh"); // a session of its own reads the drivers afresh
        EXPECT_TRUE(InitDrivers());
        onMap.clear();
        startChannels();
        DListComms = first.get();
        EXPECT_TRUE(waitFor([&] { return jlHandler->ActiveCount() > 0 && jlHandler->CompletedCount() > 0; }));
        Board board(driver);
        EXPECT_TRUE(backOn(s));
        EXPECT_TRUE(askForMessages(s));
        return shown(board);
    }
    // An active job of the cache meeting test, as the site holds it.
    std::optional<TListJob> activeJob(const std::function<bool(const TListJob &)> &test) const
    {
        std::optional<TListJob> found;
        static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob([&](const TListJob &j) {
            if (!found && test(j))
                found = j;
        });
        return found;
    }

    // The site stops and comes back with the next day of the seed; the board
    // kept through it shows what a fresh console shows.
    void backWithTheNextDay(quint32 seed)
    {
        Board kept(driver);
        ASSERT_TRUE(backOn(site));
        ASSERT_TRUE(askForMessages(site));
        const QStringList before = shown(kept);
        ASSERT_FALSE(kept.messages->myDriverMessages.empty());
        stop(site);
        devserver::DevSite nextDay;
        devserver::DevSiteOptions options;
        options.plan = smallDay();
        options.plan.seed = seed;
        options.plan.now = site.day().now().addDays(1);
        options.requestPort = requestPort;
        options.listPort = listPort;
        QString error;
        ASSERT_TRUE(nextDay.start(options, &error)) << error.toStdString();
        ASSERT_TRUE(backOn(nextDay));
        ASSERT_TRUE(messagesIn(nextDay, 0));

        const QStringList after = shown(kept);
        if (seed != smallDay().seed) {
            EXPECT_NE(after.filter(QStringLiteral("driver ")), before.filter(QStringLiteral("driver ")))
                << "the days' drivers differ";
        }
        EXPECT_TRUE(SameAsFresh(after, freshBoard(nextDay)));
    }

    quint16 requestPort = 0, listPort = 0;
    int driver = 0; // a driver with work, chosen on the board
    std::map<int, QString> onMap;
};

TEST_F(BackAfterAnOutage, WhatTheSiteChangedMeanwhileShowsAsOnAFreshConsole)
{
    Board kept(driver);
    ASSERT_TRUE(backOn(site));
    ASSERT_TRUE(askForMessages(site));
    const QList<devserver::ListItem> messages = site.lists().listItems(QStringLiteral("drmsg"));
    ASSERT_GE(messages.size(), 2);
    ASSERT_FALSE(kept.messages->myDriverMessages.empty());
    devserver::DespatchListStore &store = site.despatchLists();
    const std::optional<TListJob> unallocated = activeJob([](const TListJob &j) { return j.drno == 0 && j.boxstat.isEmpty(); });
    const std::optional<TListJob> allocated = activeJob(
        [](const TListJob &j) { return j.drno > 0 && j.time_a.isValid() && j.boxstat.isEmpty(); });
    const std::optional<TListJob> boxed = activeJob([](const TListJob &j) { return j.boxstat == u"B" || j.boxstat == u"P"; });
    ASSERT_TRUE(unallocated && allocated && boxed) << "the day has jobs unallocated, allocated and in a box";
    const QList<devserver::ListItem> queries = site.lists().listItems(QStringLiteral("query"));
    ASSERT_FALSE(queries.isEmpty());
    ASSERT_FALSE(kept.queries->mymessages.empty());
    const QList<devserver::ListItem> places = site.lists().listItems(QStringLiteral("mydrvs"));
    ASSERT_FALSE(places.isEmpty());
    const int leaving = places.front().id;

    stop(site);
    const qsizetype asked = messageRefreshes(site);
    // Acknowledged on another console meanwhile.
    store.deleteDriverItem(QStringLiteral("drmsg"), messages.front().id, messages.front().subid);
    store.deleteJob(QStringLiteral("joblist"), unallocated->book, unallocated->bday);
    ASSERT_TRUE(store.completeJob(allocated->book, allocated->bday, GetTimeNow()));
    store.deleteJob(QStringLiteral("joblist"), boxed->book, boxed->bday);
    store.deleteDriverItem(QStringLiteral("query"), queries.front().id, queries.front().subid, queries.front().content);
    for (const devserver::ListItem &place : places)
        if (place.id == leaving)
            store.removeFromDespatchList(place.id, place.subid);
    ASSERT_TRUE(site.server().listen(requestPort));
    ASSERT_TRUE(site.lists().listen(listPort));
    ASSERT_TRUE(backOn(site));
    ASSERT_TRUE(messagesIn(site, asked));

    const QStringList before = shown(kept);
    EXPECT_EQ(jlHandler->GetActiveJob(unallocated->book, unallocated->bday), nullptr);
    EXPECT_EQ(FindSharedQuery(queries.front().id), nullptr);
    EXPECT_FALSE(GetDriverDetails(leaving)->visible);
    for (const TDriverQuery &m : kept.messages->myDriverMessages)
        EXPECT_FALSE(m.id == messages.front().id && m.subid == messages.front().subid);
    EXPECT_TRUE(SameAsFresh(before, freshBoard(site)));
}

// The server comes back with the next day: nothing of the day before stays.
TEST_F(BackAfterAnOutage, ASiteBackWithAnotherDayLeavesNothingOfTheOldDay)
{
    backWithTheNextDay(smallDay().seed); // the same drivers, as the driver file is
}

// ... nor, with another driver file, anything of the drivers it had under
// the same numbers (names, display numbers, vehicles and their groups,
// regos) on any panel that shows drivers, nor a message of the day before.
TEST_F(BackAfterAnOutage, ASiteBackWithOtherDriversUnderTheSameNumbersLeavesNothingOfTheOldOnes)
{
    backWithTheNextDay(7);
}

}
