#include "TrailAssetTestValues.h"

#include "devserver/AssetServer.h"
#include "devserver/DaySeeder.h"
#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "devserver/TrailDayServer.h"
#include "devserver/TrailServer.h"
#include "drivers/TrailRequests.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TListJob.h"
#include "link/JobDay.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "support/TestMain.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>

namespace {

// The development server's day at a time of the test day, its trails and
// the drivers' messages answered on loopback, the console's connection there.
class DriverDayServer : public ::testing::Test {
protected:
    void TearDown() override { FZELP = nullptr; }

    // more installs the test's further services before the port opens.
    bool seedAt(const QDateTime &now, const std::function<void()> &more = {})
    {
        devserver::DayPlan plan;
        plan.jobs = 150;
        plan.drivers = 12;
        plan.now = now;
        day = std::make_unique<devserver::DaySeeder>(plan);
        day->seed(store);
        trails.install(server);
        days.seed(trails, day->now());
        days.install(server);
        if (more)
            more();
        if (!server.listen())
            return false;
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
        return true;
    }

    devserver::DevServer server;
    devserver::ListServer lists;
    devserver::DespatchListStore store{lists};
    std::unique_ptr<devserver::DaySeeder> day;
    devserver::TrailServer trails;
    devserver::TrailDayServer days{lists};
    TFZELP zelp;
};

// The development server's day as the trail map and the asset panel read it.
TEST_F(DriverDayServer, TheSeededDayHoldsTrailsMessagesDocketsAndAssets)
{
    devserver::AssetServer assets(lists);
    ASSERT_TRUE(seedAt(TrailAt(15, 0), [&] {
        assets.seed();
        assets.install(server);
    }));

    // A driver with a completed job of the day.
    pugi::xml_document first;
    first.load_string(lists.listItems(QStringLiteral("complete")).first().content.toUtf8().constData());
    const int drno = XMLGetNodeInteger(first.document_element(), "driver");
    const QDateTime pickedUp = XMLGetNodeDateTime(first.document_element(), "timep");
    ASSERT_GT(drno, 0);

    const auto trail = routemap::FetchTrail(drno, JobDayFromDate(TrailTestDay), TrailAt(0, 0), TrailAt(23, 59, 59));
    ASSERT_TRUE(trail);
    ASSERT_GT(trail->size(), 10u);
    int moving = 0, standing = 0;
    bool atPickup = false;
    for (std::size_t i = 0; i < trail->size(); ++i) {
        const TLocation &p = (*trail)[i];
        moving += p.speed > 0;
        if (i > 0 && p.speed == 0 && p.lat == (*trail)[i - 1].lat && p.lon == (*trail)[i - 1].lon)
            ++standing;
        atPickup = atPickup || p.stamp == pickedUp;
        EXPECT_LE(p.stamp, day->now());
        if (i > 0) {
            EXPECT_GT(p.stamp, (*trail)[i - 1].stamp);
        }
    }
    EXPECT_GT(moving, 0);
    EXPECT_GT(standing, 0); // stops: points on one spot
    EXPECT_TRUE(atPickup);

    const std::vector<trail::TrailJobTimes> jobs = trail::LoadTrailJobs(drno, TrailTestDay);
    ASSERT_FALSE(jobs.empty());
    EXPECT_TRUE(std::any_of(jobs.begin(), jobs.end(), [&](const auto &j) { return j.pickup == pickedUp; }));
    EXPECT_TRUE(trail::LoadTrailJobs(drno, TrailTestDay.addDays(-1)).empty());

    const auto messages = trail::FetchTrailMessages(drno, TrailTestDay);
    ASSERT_TRUE(messages && !messages->empty());
    EXPECT_TRUE(std::any_of(messages->begin(), messages->end(),
                            [&](const auto &m) { return trail::MessagePoint(*trail, m.stamp) >= 0; }));

    // Some active jobs carry assets; adding one puts it on the job.
    int carrying = 0;
    for (const devserver::ListItem &item : lists.listItems(QStringLiteral("joblist")))
        carrying += item.content.contains(QLatin1String("<asset id="));
    EXPECT_GT(carrying, 0);
    const devserver::ListItem target = lists.listItems(QStringLiteral("joblist")).first();
    TListJob job;
    job.book = target.id;
    job.bday = target.subid;
    TAsset cage;
    cage.id = 16;
    // The server's side of it: the request alone, as no window sends it.
    const corvane::test::WordlessSendsAllowed requestAlone;
    EXPECT_TRUE(DCAddAsset(job, cage));
    EXPECT_TRUE(lists.listItems(QStringLiteral("joblist")).first().content.contains(QLatin1String("<asset id=\"16\"")));
    job.book = 1;
    EXPECT_FALSE(DCAddAsset(job, cage));
}

// Just after midnight the day's earlier work all starts at its first minute:
// each driver's messages still tell his day in its order, the job sent
// before he waits at its pickup, and despatch's call last, all on the day.
TEST_F(DriverDayServer, AtTheStartOfTheDayEachDriversMessagesKeepTheOrderOfHisWork)
{
    ASSERT_TRUE(seedAt(TrailAt(0, 10)));

    int told = 0;
    for (const auto &[drno, driver] : day->drivers()) {
        const auto messages = trail::FetchTrailMessages(drno, TrailTestDay);
        ASSERT_TRUE(messages);
        QStringList story;
        for (const trail::TrailMessage &m : *messages) {
            EXPECT_EQ(m.stamp.date(), TrailTestDay) << drno << " " << m.text.toStdString();
            EXPECT_LE(m.stamp, day->now()) << drno << " " << m.text.toStdString();
            story << m.text.section(u' ', 0, 0);
        }
        if (story.isEmpty())
            continue;
        ++told;
        const qsizetype sent = story.indexOf(QStringLiteral("Job")), waiting = story.indexOf(QStringLiteral("Goods"));
        EXPECT_LT(sent, waiting) << drno << ": " << story.join(u',').toStdString();
        EXPECT_EQ(story.last(), QStringLiteral("Call")) << drno << ": " << story.join(u',').toStdString();
    }
    EXPECT_GT(told, 3);
}

}
