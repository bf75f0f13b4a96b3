// The builder's picture of the job list: which jobs are available, which
// manifests hold which jobs, as the server pushes changes.
#include "manifests/ManifestBuilderData.h"

#include "link/Preferences.h"
#include "support/QtPrinters.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"

#include <gtest/gtest.h>

namespace {

constexpr int kDataDay = 1210107;
const QDate kDataToday(2021, 1, 7);

class ManifestBuilderDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrefManifestServAreas[1] = true;
        data.today = [] { return kDataToday; };
        data.picker = kDataToday;
        data.areaVisible[1] = true;
        data.describe = [this](int manid) {
            described << manid;
            CommandAnswerWith<tman> named;
            named.answered = named.accepted = true;
            named.value.manid = manid;
            named.value.manno = 5000 + manid;
            named.value.manDescription = QStringLiteral("Run %1").arg(manid);
            return named;
        };
    }
    void TearDown() override { ResetPreferences(); }

    static TListJob Job(int book, int manid = 0, int manseq = 0)
    {
        TListJob j;
        j.book = book;
        j.bday = kDataDay;
        j.sa = 1;
        j.manid = manid;
        j.manseq = manseq;
        j.time = QDateTime(kDataToday, QTime(9, 0));
        return j;
    }
    void push(int action, const TListJob &j)
    {
        // As the cache tells them: a removal by key alone.
        data.ManifestJobHandler(action, j.book, j.bday, action == lcDelete ? nullptr : &j);
    }
    QList<int> available() const
    {
        QList<int> books;
        for (const TListJob &j : data.visibleManifestJobs)
            books << j.book;
        return books;
    }
    QList<int> onManifest(int manid)
    {
        QList<int> books;
        if (const BuilderManifest *m = data.manifest(manid))
            for (const TListJob &j : m->jobs)
                books << j.book;
        return books;
    }

    ManifestBuilderData data;
    QList<int> described;
};

TEST_F(ManifestBuilderDataTest, AvailableJobsComeAndGoWithTheList)
{
    push(lcInsert, Job(1));
    push(lcInsert, Job(2));
    push(lcInsert, Job(1)); // pushed twice as new: listed once
    EXPECT_EQ(available(), (QList<int>{1, 2}));
    EXPECT_EQ(data.keptCount(), 2u);

    TListJob other = Job(3);
    other.sa = 2; // an area the site does not manifest
    push(lcInsert, other);
    EXPECT_EQ(available(), (QList<int>{1, 2}));

    push(lcDelete, Job(1));
    EXPECT_EQ(available(), (QList<int>{2}));
    push(lcClear, TListJob());
    EXPECT_TRUE(available().isEmpty());
    EXPECT_TRUE(data.keptCount() == 0);
    // A replay after the clear leaves each job once.
    push(lcInsert, Job(1));
    push(lcInsert, Job(2));
    EXPECT_EQ(available(), (QList<int>{1, 2}));
}

TEST_F(ManifestBuilderDataTest, AJobMovesBetweenTheAvailableJobsAndItsManifest)
{
    push(lcInsert, Job(1));
    push(lcInsert, Job(2));
    // The server puts job 1 on manifest 7: it leaves the available jobs and
    // the unknown manifest is named and appended.
    QList<int> appended;
    QObject::connect(&data, &ManifestBuilderData::manifestAppended, [&](int i) { appended << i; });
    push(lcModify, Job(1, 7, 0));
    EXPECT_EQ(available(), (QList<int>{2}));
    EXPECT_EQ(onManifest(7), (QList<int>{1}));
    EXPECT_EQ(described, (QList<int>{7}));
    EXPECT_EQ(appended, (QList<int>{0}));
    EXPECT_EQ(data.manifests[0].man.manno, 5007);
    EXPECT_EQ(data.manifests[0].man.manDescription, QStringLiteral("Run 7"));

    // Job 2 goes in front of it; the order follows the places.
    push(lcModify, Job(2, 7, 0));
    push(lcModify, Job(1, 7, 1));
    EXPECT_EQ(onManifest(7), (QList<int>{2, 1}));
    // Moved to manifest 8, and off again.
    push(lcModify, Job(2, 8, 0));
    EXPECT_EQ(onManifest(7), (QList<int>{1}));
    EXPECT_EQ(onManifest(8), (QList<int>{2}));
    push(lcModify, Job(2));
    EXPECT_TRUE(onManifest(8).isEmpty());
    EXPECT_EQ(available(), (QList<int>{2}));
    EXPECT_EQ(described, (QList<int>{7, 8}));
}

// A manifest of the box holds every job the server puts on it, those
// already allocated too, with what they are now; an allocated manifest,
// which the box does not hold, is not brought back by its jobs.
TEST_F(ManifestBuilderDataTest, AnAllocatedJobStaysOnItsManifestOfTheBox)
{
    push(lcInsert, Job(1, 7, 0));
    ASSERT_EQ(described, (QList<int>{7}));
    TListJob allocated = Job(1, 7, 0);
    allocated.time_a = QDateTime(kDataToday, QTime(10, 0));
    allocated.pcs = 9;
    push(lcModify, allocated);
    ASSERT_EQ(onManifest(7), (QList<int>{1}));
    EXPECT_EQ(data.manifest(7)->jobs[0].pcs, 9);
    EXPECT_TRUE(data.manifest(7)->jobs[0].time_a.isValid());
    EXPECT_TRUE(available().isEmpty());

    // Replayed (the builder opened afresh): allocated already, still listed.
    push(lcClear, TListJob());
    data.manifest(7)->jobs.clear();
    push(lcInsert, allocated);
    TListJob second = allocated;
    second.book = 2;
    second.manseq = 1;
    push(lcInsert, second);
    EXPECT_EQ(onManifest(7), (QList<int>{1, 2}));

    // Taken off the manifest, allocated, it leaves it and is not available.
    TListJob off = allocated;
    off.manid = 0;
    push(lcModify, off);
    EXPECT_EQ(onManifest(7), (QList<int>{2}));
    EXPECT_TRUE(available().isEmpty());

    // The jobs of a manifest the box does not hold (an allocated one) name
    // no manifest and add none.
    TListJob elsewhere = allocated;
    elsewhere.book = 3;
    elsewhere.manid = 9;
    push(lcInsert, elsewhere);
    push(lcModify, elsewhere);
    EXPECT_EQ(data.indexOf(9), -1);
    EXPECT_EQ(described, (QList<int>{7}));
}

TEST_F(ManifestBuilderDataTest, TheFiltersDecideWhatIsShownNotWhatIsKept)
{
    __global_companycount = 2;
    TListJob a = Job(1), b = Job(2), c = Job(3);
    b.company = 1;
    c.time = QDateTime(kDataToday.addDays(1), QTime(9, 0));
    push(lcInsert, a);
    push(lcInsert, b);
    push(lcInsert, c);
    EXPECT_EQ(available(), (QList<int>{1, 2}));
    data.companyLine = 2; // the second company only
    data.RebuildUnallocatedList();
    EXPECT_EQ(available(), (QList<int>{2}));
    data.companyLine = 0;
    data.picker = kDataToday.addDays(1);
    data.RebuildUnallocatedList();
    EXPECT_EQ(available(), (QList<int>{3}));
    data.picker = kDataToday;
    data.areaVisible[1] = false;
    data.RebuildUnallocatedList();
    EXPECT_TRUE(available().isEmpty());
    EXPECT_EQ(data.keptCount(), 3u);
    __global_companycount = 0;
}

}
