// The board kept up through an outage of the development site, against the
// board of a console that logs in afresh once the site is back: what the
// site changed or removed while the lists were cut off (jobs cancelled,
// completed, taken out of a box; a query closed; a driver off the
// despatcher's lists), or a site back with another day, shows the same in
// both.
#include "support/DevSiteFixture.h"
#include "support/FreshPanel.h"

#include "board/Frames/HeadingRules.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/Frames/TframeDriverEarnings.h"
#include "board/grid/JobGridModel.h"
#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/TDriverListHandler.h"
#include "link/Clock.h"
#include "link/TDListComms.h"
#include "worklists/Frames/TFrameDropBox.h"
#include "worklists/Frames/TFrameQueries.h"
#include "worklists/QueriesInstall.h"
#include "worklists/QueryFeed.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using corvane::test::SameAsFresh;
using corvane::test::waitFor;

// The board's panels, as a despatcher reads them.
struct Board {
    std::unique_ptr<TFrameUnallocated> unallocated = std::make_unique<TFrameUnallocated>();
    std::unique_ptr<TFrameAllocated> allocated = std::make_unique<TFrameAllocated>();
    std::unique_ptr<TFrameDropBox> dropBox = std::make_unique<TFrameDropBox>();
    std::unique_ptr<TFrameQueries> queries = std::make_unique<TFrameQueries>();
    std::unique_ptr<TframeDriverEarnings> earnings = std::make_unique<TframeDriverEarnings>();

    Board()
    {
        dropBox->setObjectName(QStringLiteral("frameDropBox"));
        queries->setObjectName(QStringLiteral("FrameQueries"));
        for (TPanelBase *p : panels()) {
            p->resize(900, 400);
            p->attach(nullptr);
        }
        allocated->ShowAllDrivers->setChecked(true);
        // The main window's broadcast of a change in the despatcher's drivers.
        listCacheHooks().RefreshAvailableDrivers = [this](int visible) {
            for (TPanelBase *p : panels())
                p->DrivAvailableRefresh(visible);
        };
    }
    ~Board()
    {
        listCacheHooks().RefreshAvailableDrivers = nullptr;
        for (TPanelBase *p : panels())
            p->detach();
    }
    std::vector<TPanelBase *> panels() const
    {
        return {unallocated.get(), allocated.get(), dropBox.get(), queries.get(), earnings.get()};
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
    // The console's lists are back and everything the site sent is in.
    bool backOn(devserver::DevSite &s)
    {
        return waitFor([&] {
                   return first->IsConnected() && second->IsConnected()
                          && s.lists().subscriberCount(QStringLiteral("query")) == 1
                          && s.lists().subscriberCount(QStringLiteral("complete")) == 1;
               })
               && waitFor([&] { return s.lists().acknowledgements() == s.lists().messagesSent(); }) && settle();
    }
    static bool settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        return true;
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
        startChannels();
        DListComms = first.get();
        EXPECT_TRUE(waitFor([&] { return jlHandler->ActiveCount() > 0 && jlHandler->CompletedCount() > 0; }));
        Board board;
        EXPECT_TRUE(backOn(s));
        return board.lines();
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

    quint16 requestPort = 0, listPort = 0;
};

TEST_F(BackAfterAnOutage, WhatTheSiteChangedMeanwhileShowsAsOnAFreshConsole)
{
    Board kept;
    ASSERT_TRUE(backOn(site));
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

    const QStringList shown = kept.lines();
    EXPECT_EQ(jlHandler->GetActiveJob(unallocated->book, unallocated->bday), nullptr);
    EXPECT_EQ(FindSharedQuery(queries.front().id), nullptr);
    EXPECT_FALSE(GetDriverDetails(leaving)->visible);
    EXPECT_TRUE(SameAsFresh(shown, freshBoard(site)));
}

// The server comes back with the next day: nothing of the day before stays.
TEST_F(BackAfterAnOutage, ASiteBackWithAnotherDayLeavesNothingOfTheOldDay)
{
    Board kept;
    ASSERT_TRUE(backOn(site));
    stop(site);
    devserver::DevSite nextDay;
    devserver::DevSiteOptions options;
    options.plan = smallDay(); // the same drivers, as the driver file is
    options.plan.now = site.day().now().addDays(1);
    options.requestPort = requestPort;
    options.listPort = listPort;
    QString error;
    ASSERT_TRUE(nextDay.start(options, &error)) << error.toStdString();
    ASSERT_TRUE(backOn(nextDay));

    const QStringList shown = kept.lines();
    EXPECT_TRUE(SameAsFresh(shown, freshBoard(nextDay)));
}

}
