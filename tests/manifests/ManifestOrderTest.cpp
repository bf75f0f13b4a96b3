// A manifest's order as the server keeps it and the builder sees it: jobs
// put on, moved, sorted by time and taken off, and the manifest allocated.
#include "ManifestFixture.h"

#include "jobs/DespatchCommands.h"
#include "manifests/ManifestBuilderData.h"
#include "manifests/ManifestRequests.h"
#include "manifests/ManifestRules.h"

namespace {

constexpr int kOrderDay = 1210107;

class ManifestOrderTest : public ManifestServerTest {
protected:
    void SetUp() override
    {
        ManifestServerTest::SetUp();
        PrefManifestServAreas[1] = true;
        data.describe = [](int manid) { return ManifestRequests::Description(manid); };
        listener = jlHandler->AddJobListHandler(
            [this](int action, int book, int bday, TListJob *job) { data.ManifestJobHandler(action, book, bday, job); }, true);
        devserver::ManifestServer::Manifest m;
        m.date = kOrderDay;
        m.description = QStringLiteral("North");
        manid = manifests.addManifest(m);
        for (int book : {1, 2, 3, 4})
            addJob(book, kOrderDay);
    }
    void TearDown() override
    {
        jlHandler->RemoveJobListHandler(listener);
        ManifestServerTest::TearDown();
    }

    TListJob job(int book) const { return *jlHandler->GetJob(book, kOrderDay); }
    // The builder's order of the manifest once the server's pushes are in.
    bool builderOrder(const QList<int> &books)
    {
        return corvane::test::waitFor([&] {
            const BuilderManifest *m = data.manifest(manid);
            QList<int> now;
            if (m)
                for (const TListJob &j : m->jobs)
                    now << j.book;
            return now == books;
        }, 3000);
    }
    QString builderBooks()
    {
        QStringList now;
        if (const BuilderManifest *m = data.manifest(manid))
            for (const TListJob &j : m->jobs)
                now << QString::number(j.book);
        return now.join(QLatin1Char(' '));
    }
    // Drops job book on the row of job target (its place), as the grid does.
    void moveOnto(int book, int target)
    {
        const TListJob *t = data.manifestJob(manid, target, kOrderDay);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(DCManifestAllocate(job(book), manid, t->manseq, 0));
    }

    ManifestBuilderData data;
    TJobListHandler::ListenerId listener = 0;
    int manid = 0;
};

TEST_F(ManifestOrderTest, JobsKeepTheirPlacesThroughMovesAndRemovals)
{
    for (int book : {1, 2, 3, 4})
        ASSERT_TRUE(DCManifestAllocate(job(book), manid, -1, 0));
    ASSERT_TRUE(builderOrder({1, 2, 3, 4})) << qPrintable(builderBooks());
    EXPECT_EQ(data.keptCount(), 0u);

    moveOnto(4, 2); // up: in front of the job dropped on
    ASSERT_TRUE(builderOrder({1, 4, 2, 3})) << qPrintable(builderBooks());
    moveOnto(1, 3); // down: in front of it too
    ASSERT_TRUE(builderOrder({4, 2, 1, 3})) << qPrintable(builderBooks());
    ASSERT_TRUE(DCManifestDeAllocate(job(2)));
    ASSERT_TRUE(builderOrder({4, 1, 3})) << qPrintable(builderBooks());
    // The places stay one apart from 0, so the next drop lands where it was aimed.
    QList<int> places;
    for (const TListJob &j : data.manifest(manid)->jobs)
        places << j.manseq;
    EXPECT_EQ(places, (QList<int>{0, 1, 2}));
    // The job taken off is available again.
    EXPECT_TRUE(corvane::test::waitFor([&] { return data.keptJob(2, kOrderDay) != nullptr; }, 3000));
}

TEST_F(ManifestOrderTest, SortByTimeSendsEachJobItsNewPlace)
{
    const int windows[] = {0, 800, 700};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(DCManifestAllocate(job(i + 1), manid, -1, 0));
        ASSERT_TRUE(DCManifestSetDeliveryWindow(job(i + 1), windows[i], windows[i] ? windows[i] + 100 : 0));
    }
    ASSERT_TRUE(cachedJob(2, kOrderDay, [](const TListJob &j) { return j.mandws == 800; }));
    ASSERT_TRUE(builderOrder({1, 2, 3}));
    const std::vector<TListJob> sorted = ManifestRules::SortedByTime(data.manifest(manid)->jobs);
    for (size_t i = 0; i < sorted.size(); ++i)
        ASSERT_TRUE(DCManifestForceSequence(sorted[i], manid, int(i)));
    EXPECT_TRUE(builderOrder({1, 3, 2})) << qPrintable(builderBooks());
}

TEST_F(ManifestOrderTest, AnAllocatedManifestTakesItsJobsToTheDriverWithTheirWindows)
{
    PrefManifestDefaultStart = 800;
    PrefManifestDefaultFinish = 1730;
    for (int book : {1, 2})
        ASSERT_TRUE(DCManifestAllocate(job(book), manid, -1, 0));
    ASSERT_TRUE(DCManifestSetDeliveryWindow(job(2), 1000, 1200));
    ASSERT_TRUE(cachedJob(2, kOrderDay, [](const TListJob &j) { return j.mandws == 1000 && j.manid > 0; }));
    ASSERT_TRUE(builderOrder({1, 2}));

    ASSERT_TRUE(ManifestRequests::AllocateManifest(manid, 12, kOrderDay, data.manifest(manid)->jobs));
    EXPECT_TRUE(cachedJob(1, kOrderDay, [](const TListJob &j) {
        return j.drno == 12 && j.time_a.isValid() && j.mandws == 800 && j.mandwf == 1730;
    }));
    EXPECT_TRUE(cachedJob(2, kOrderDay, [](const TListJob &j) { return j.drno == 12 && j.mandws == 1000; }));
    // Allocated work is no longer the builder's: the manifest is not active any more.
    const auto active = ManifestRequests::ListActive();
    ASSERT_TRUE(active.accepted);
    EXPECT_TRUE(std::none_of(active.value.begin(), active.value.end(), [&](const tman &m) { return m.manid == manid; }));

    // Taken back: its jobs come back to the builder on their manifest.
    data.manifests.clear();
    ASSERT_TRUE(ManifestRequests::DeallocateManifest(manid, 12));
    EXPECT_TRUE(cachedJob(1, kOrderDay, [](const TListJob &j) { return j.drno == 0 && !j.time_a.isValid(); }));
    EXPECT_TRUE(builderOrder({1, 2})) << qPrintable(builderBooks());
}

}
