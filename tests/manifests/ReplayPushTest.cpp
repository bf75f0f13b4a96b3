// The windows that a replay of the job list fills and single pushes then
// keep up to date sort and insert a job at a time: after each kind of push
// (new jobs, changes that move rows, removals, a clear and the list again)
// each shows exactly the rows, in the order, that the window opened afresh
// on the same cache shows.
#include "ManifestFixture.h"

#include "drivers/DriverFixtures.h"

#include "board/grid/JobGridModel.h"
#include "drivers/DriverDetailsInstall.h"
#include "drivers/Screens/CompletedWorkPage.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "link/Clock.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "manifests/Screens/TFrunSheetBuilder.h"
#include "worklists/Screens/TFCheckCompleted.h"

#include <QCoreApplication>

#include <functional>
#include <ostream>
#include <memory>

namespace {

// One window under test: opens it on the cache as it is, reads what its grid
// shows (in order) and closes it.
struct ReplayWindow {
    const char *name;
    std::function<void()> open;
    std::function<QStringList()> rows;
    std::function<void()> close;
};

void PrintTo(const ReplayWindow &w, std::ostream *os)
{
    *os << w.name;
}

QStringList KeysOf(const std::vector<SJob> &rows)
{
    QStringList out;
    for (const SJob &r : rows)
        out << QString::number(r.key.book);
    return out;
}

std::unique_ptr<TFManifestBuilder> builder;
std::unique_ptr<TFCheckCompleted> check;

void OpenBuilder()
{
    builder = std::make_unique<TFManifestBuilder>();
    builder->show();
    builder->ShowBuilder();
}

const ReplayWindow kWindows[] = {
    {"ManifestBuilderAvailableJobs", OpenBuilder, [] { return KeysOf(builder->availableModel->rows()); },
     [] { builder.reset(); }},
    {"ManifestBuilderManifests", OpenBuilder,
     [] {
         QStringList out;
         for (const BuilderManifest &m : builder->data->manifests) {
             out << QStringLiteral("manifest %1").arg(m.man.manid);
             for (const TListJob &j : m.jobs)
                 out << QString::number(j.book);
         }
         return out;
     },
     [] { builder.reset(); }},
    {"RunSheetAvailableJobs", [] { RunrunSheetBuilder(); },
     [] { return KeysOf(FrunSheetBuilder->availableModel->rows()); }, [] { DestroyRunSheetBuilder(); }},
    {"CompletedJobCheck",
     [] {
         check = std::make_unique<TFCheckCompleted>();
         check->show();
     },
     [] { return KeysOf(check->model()->rows()); }, [] { check.reset(); }},
    {"DriverDetailsCompletedWork",
     [] {
         ShowDriverDetails(12);
         FDriverDetails->ShowPage(TFDriverDetails::PageCompleted);
     },
     [] {
         QStringList out;
         for (const JobKey &k : FDriverDetails->completedPage->rowKeys())
             out << QString::number(k.book);
         return out;
     },
     [] { ResetDriverDetails(); }},
};

class ReplayPushTest : public ManifestServerTest, public ::testing::WithParamInterface<ReplayWindow> {
protected:
    void SetUp() override
    {
        ManifestServerTest::SetUp();
        PrefManifestServAreas[1] = PrefManifestServAreas[2] = true;
        PrefSortCompletedWork = true;
        InstallDriverDetails();
        corvane::test::AddDriver(12);
        devserver::ManifestServer::Manifest m;
        m.date = Today();
        m.description = QStringLiteral("North");
        manid = manifests.addManifest(m);

        // The day: available jobs of two areas, ties on the ready time among
        // them; a manifest's jobs; completed work of driver 12, one checked.
        Available(101, 1, 9, 0);
        Available(102, 1, 9, 0);
        Available(103, 1, 10, 0);
        Available(104, 1, 8, 0);
        Available(105, 2, 7, 0);
        Available(106, 1, 9, 0);
        for (int i = 0; i < 4; ++i)
            OnManifest(201 + i, i * 10);
        Completed(301, 9, 10);
        Completed(302, 9, 40);
        Completed(303, 10, 5, QStringLiteral("o"));
        Completed(304, 8, 55);
        Completed(305, 11, 0);
    }
    void TearDown() override
    {
        GetParam().close();
        ManifestServerTest::TearDown();
    }

    static int Today() { return JobDayFromDate(LocalToday()); }
    static QString At(int hour, int minute)
    {
        return XMLGetStringDateTime(QDateTime(LocalToday(), QTime(hour, minute)));
    }
    static void Push(bool completed, int func, const QString &job)
    {
        pugi::xml_document doc;
        doc.load_string(QStringLiteral("<item>%1</item>").arg(job).toUtf8().constData());
        if (completed)
            jlHandler->CompletedJobListHandler(func, doc.document_element(), 0);
        else
            jlHandler->JobListHandler(func, doc.document_element(), 0);
    }
    static void Available(int book, int area, int hour, int minute)
    {
        Push(false, lcInsert,
             QStringLiteral("<job %1/>")
                 .arg(manifesttest::JobAttributes(book, Today(), QStringLiteral("sa=\"%1\" ready=\"%2\"").arg(area).arg(At(hour, minute)))));
    }
    void OnManifest(int book, int place) const
    {
        Push(false, lcInsert,
             QStringLiteral("<job %1/>")
                 .arg(manifesttest::JobAttributes(book, Today(), QStringLiteral("manid=\"%1\" manseq=\"%2\" ready=\"%3\"")
                                                                      .arg(manid)
                                                                      .arg(place)
                                                                      .arg(At(9, 0)))));
    }
    static void Completed(int book, int hour, int minute, const QString &flags = QString())
    {
        Push(true, lcInsert,
             QStringLiteral("<job book='%1' bday='%2' driver='12' timea='%3' timep='%4' timec='%5' bflags='%6' "
                            "client='C%1' serv='STD'/>")
                 .arg(book)
                 .arg(Today())
                 .arg(At(7, 0), At(7, 30), At(hour, minute), flags));
    }
    static void Remove(bool completed, int book)
    {
        Push(completed, lcDelete, QStringLiteral("<job book='%1' bday='%2'/>").arg(book).arg(Today()));
    }
    static void Clear(bool completed) { Push(completed, lcClear, QString()); }

    // What the window shows once the pushes' turn has run, beside what the
    // window opened afresh shows; the fresh one stays open for the next step.
    void ExpectAsAFreshReplay(const char *step)
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QStringList pushed = GetParam().rows();
        GetParam().close();
        GetParam().open();
        QCoreApplication::processEvents();
        const QStringList fresh = GetParam().rows();
        EXPECT_FALSE(fresh.isEmpty()) << step;
        EXPECT_EQ(pushed, fresh) << step;
    }

    int manid = 0;
};

TEST_P(ReplayPushTest, SinglePushesKeepTheRowsAFreshReplayShows)
{
    GetParam().open();
    ExpectAsAFreshReplay("the replay");

    Available(107, 1, 9, 30);
    Available(108, 1, 9, 0);
    OnManifest(205, 15);
    Completed(306, 9, 50);
    Completed(307, 6, 0);
    ExpectAsAFreshReplay("new jobs");

    Available(104, 1, 12, 0);      // to the end of its area
    Available(105, 1, 8, 30);      // into the other area
    Available(103, 1, 9, 0);       // among jobs equal to it in every column
    OnManifest(201, 25);           // down the manifest
    Available(203, 2, 6, 0);       // off the manifest, available
    Completed(302, 11, 30);        // completed last: to the top
    Completed(301, 9, 10, QStringLiteral("o")); // checked
    ExpectAsAFreshReplay("changes");

    // (A job that leaves the list stays on its manifest, as the site keeps it.)
    Remove(false, 103);
    Remove(false, 203);
    Remove(true, 304);
    ExpectAsAFreshReplay("removals");

    // As a reconnect sends it: the clear, then what the site holds, the
    // manifest's jobs among it (a manifest keeps a job that left the list).
    Clear(false);
    Clear(true);
    Available(106, 1, 9, 0);
    Available(101, 1, 9, 0);
    OnManifest(205, 15);
    OnManifest(204, 5);
    OnManifest(202, 10);
    OnManifest(201, 25);
    Completed(305, 11, 0);
    Completed(306, 9, 50);
    ExpectAsAFreshReplay("a clear and the list again");
}

INSTANTIATE_TEST_SUITE_P(ReplayFedWindows, ReplayPushTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<ReplayWindow> &info) { return std::string(info.param.name); });

}
