// The development server's day as the stops panel and the late jobs window
// see it: drivers whose devices hold sequences of several stops, and late
// pickups and deliveries.
#include "StopsLateFixtures.h"

#include "devserver/DaySeeder.h"
#include "devserver/DespatchListStore.h"
#include "devserver/ListServer.h"
#include "devserver/StopSequenceServer.h"
#include "worklists/LateJobRules.h"

#include <gtest/gtest.h>

namespace {

using namespace corvane::test;

// A seeded day is examined without a network: the sequences are measured for their longest run,
// and the jobs are put through the late job rules at a fixed noon.
TEST(DevelopmentDayStops, HoldsSequencesOfSeveralStopsAndLateJobs)
{
    FixClock();
    LatePickupSite(20);
    devserver::ListServer lists;
    devserver::DespatchListStore store(lists);
    devserver::DayPlan plan;
    plan.now = Noon();
    devserver::DaySeeder::SeedDay(plan, store);
    devserver::StopSequenceServer sequences(lists, store);
    sequences.seed();

    const QList<devserver::ListItem> items = lists.listItems(QStringLiteral("seq"));
    ASSERT_GT(items.size(), 5);
    int longest = 0;
    for (const devserver::ListItem &item : items)
        longest = std::max(longest, int(sequences.sequence(item.subid).size()));
    EXPECT_GE(longest, 4) << "some driver's device holds a run of several stops";

    std::vector<TListJob> jobs;
    for (const devserver::ListRecord &r : store.jobs(QStringLiteral("joblist"))) {
        // Each stored record is written out as XML and read back, so the rules work on jobs built
        // from the list's own text.
        pugi::xml_document doc;
        doc.load_string(r.xml().toUtf8().constData());
        jobs.emplace_back(doc.document_element(), 0);
    }
    std::vector<LateJobSnap> snaps;
    for (const TListJob &j : jobs)
        snaps.push_back(LateJobSnapshot(j, 80));
    std::vector<const LateJobSnap *> all;
    // The pointers are taken only once snaps is complete, since a vector that grows may move its
    // elements.
    for (const LateJobSnap &s : snaps)
        all.push_back(&s);
    const LateJobLists late = FigureLateJobs(all, LateJobOptions(), Noon().toMSecsSinceEpoch(), Noon().toMSecsSinceEpoch());
    EXPECT_GE(late.lp.size(), 3u);
    EXPECT_GE(late.lj.size(), 3u);
    // The clock fixed at the start is given back, as no fixture does it for a plain TEST.
    SetLocalClockForTest(QDateTime());
}

}
