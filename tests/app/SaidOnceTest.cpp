// A send whose answer does not come is said once, in what the despatcher
// did (the location, the tour, the query by its job, every job of the
// driver's or the manifest's), and so is it on file for the next start:
// "may have gone through", a warning, never followed by a failure box that
// says the opposite. Pressed again, it is asked about with No ready, and No
// sends nothing and says nothing more.

#include "support/DevSiteFixture.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"
#include "support/TimeOutWhenHeld.h"

#include "board/BoardRequests.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Screens/TFServAreaNames.h"
#include "board/geofence/TFGeofence.h"
#include "board/grid/JobGridModel.h"
#include "devserver/DevServer.h"
#include "devserver/ManifestServer.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TQuery.h"
#include "jobs/WorkListsServices.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/UnansweredJournal.h"
#include "link/XMLValues.h"
#include "manifests/Screens/ManifestGridModel.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "manifests/Screens/TFManifestBuilderPTVImport.h"
#include "platform/Registry.h"
#include "settings/Screens/TFPreferences.h"
#include "worklists/Frames/TFrameQueries.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;
using platform::DialogAnswer;

class SaidOnceTest : public ::testing::Test, protected DevSiteFixtureUpTo<HookFiller::Settings> {
protected:
    void siteOptions(devserver::DevSiteOptions &options) override
    {
        options.ptvDb = dir.filePath(QStringLiteral("ptv-tours.sqlite"));
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Enough of the day's jobs left off the seeded manifests for the planner's tours.
        devserver::DayPlan day = smallDay();
        day.jobs = 600;
        ASSERT_TRUE(startSite(day)) << siteError.toStdString();
        BrelvinKey().writeString(QStringLiteral("PTVSqlDriver"), QStringLiteral("QSQLITE"));
        // The site's layout names the planner's file, as the board reads it.
        pugi::xml_document layout;
        ASSERT_TRUE(FetchLayoutFile(layout));
        for (pugi::xml_node options = XMLFindChild(layout.document_element(), "options"); options;
             options = XMLNextSibling(options, "options")) {
            ApplyLayoutOptions(options);
            LoadDefaultOptions(options.first_child());
        }
        // The queries, as the main window subscribes them.
        DListComms = first.get();
        if (TListCommsHandler *queries = workListServices().QueriesHandler())
            DListComms->RegisterList(QStringLiteral("query"), queries, true);
        PrefRestrictDeletes = false;
        PrefDisableQueryDelete = false;
        ASSERT_TRUE(settled());
    }
    void TearDown() override
    {
        site.server().releaseHeld();
        if (queries)
            queries->detach();
        if (allocated)
            allocated->detach();
        queries.reset();
        allocated.reset();
        DListComms = nullptr;
        stopSite();
    }

    int received(const QString &element, const QString &command) const
    {
        int n = 0;
        for (const devserver::Received &r : const_cast<devserver::DevSite &>(site).server().received())
            n += r.element == element && r.command == command;
        return n;
    }
    static bool matchesWhole(const QString &pattern, const QString &text)
    {
        return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                  QRegularExpression::DotMatchesEverythingOption)
            .match(text)
            .hasMatch();
    }
    // What is on file, as the next start would say it: "<what> may have <happened>".
    static QStringList onFile()
    {
        QStringList said;
        const QDir folder(unanswered::Folder());
        for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile f(folder.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
            said << o.value(QStringLiteral("what")).toString() + QStringLiteral(" may have ")
                        + o.value(QStringLiteral("happened")).toString();
        }
        return said;
    }
    // A panel shown in the active window, as the board has it.
    template <class Panel>
    static Panel *shown(std::unique_ptr<Panel> &holder)
    {
        holder = std::make_unique<Panel>();
        holder->resize(1400, 700);
        holder->show();
        QApplication::setActiveWindow(holder.get());
        holder->attach(nullptr);
        return holder.get();
    }

    QTemporaryDir dir;
    std::unique_ptr<TFrameQueries> queries;
    std::unique_ptr<TFrameAllocated> allocated;
};

// One road: the change it sends, the despatcher's press, what it says of
// him (the pattern of "<what> may have <happened>") and his answers to the
// questions before it goes.
struct Road {
    const char *name;
    const char *module;
    const char *element;
    const char *command;
    std::function<void()> press;
    std::function<QString()> said;
    std::vector<DialogAnswer> asksFirst = {};
    // Pressed again, the same send is asked about first. (A tour imported
    // again goes onto a manifest of its own: the same act, not the same send.)
    bool sameSendAgain = true;
};

TEST_F(SaidOnceTest, AMissingAnswerIsSaidOnceInWhatTheDespatcherDidAndNoFailureFollows)
{
    const auto exactly = [](const QString &t) { return QRegularExpression::escape(t); };

    // Preferences, Ok.
    auto preferences = std::make_unique<TFPreferences>();
    ASSERT_TRUE(preferences->Open());

    // Service Areas, Save.
    auto areas = std::make_unique<TFServAreaNames>();
    areas->Load();
    ASSERT_TRUE(areas->loaded);

    // Allocated Work of a driver with several jobs, Send all work to the Box.
    int drno = 0;
    for (const auto &[d, n] : jobsByDriver(false, [](const TListJob &j) { return j.time_a.isValid(); }))
        if (n >= 2 && !drno)
            drno = d;
    ASSERT_GT(drno, 0);
    ASSERT_FALSE(__global_hubs.isEmpty());
    TFrameAllocated *work = shown(allocated);
    work->SelectDriver(drno);
    work->flushNow();
    QStringList workJobs;
    for (int r = 0; r < work->model()->rowCount(); ++r)
        if (const TListJob *j = work->model()->jobAt(r))
            if (j->drno == drno && j->time_a.isValid())
                workJobs << QString::number(j->book);
    ASSERT_GE(workJobs.size(), 2);
    const QString hub = __global_hubs.front().trimmed();
    const QString driver = GetDriverDisplayNumber(drno).trimmed();

    // The Queries panel, a query with a job chosen by a click.
    TFrameQueries *panel = shown(queries);
    ASSERT_TRUE(waitFor([&] { return !panel->mymessages.empty(); }));
    int queryRow = -1;
    for (int r = 0; r < int(panel->mymessages.size()) && queryRow < 0; ++r)
        if (const query::TQuery *q = panel->record(r); q && q->jobno > 0)
            queryRow = r;
    ASSERT_GE(queryRow, 0);
    const query::TQuery chosenQuery = *panel->record(queryRow);
    const auto chooseQuery = [&] {
        panel->MessageList->scrollTo(panel->MessageList->model()->index(queryRow, 0));
        QTest::mouseClick(panel->MessageList->viewport(), Qt::LeftButton, {},
                          panel->MessageList->visualRect(panel->MessageList->model()->index(queryRow, 1)).center());
    };

    // Define Geofences, a location chosen.
    auto fences = std::make_unique<TFGeofence>();
    fences->FormShow();
    ASSERT_GT(fences->geo.size(), 1);
    const TGeoFence fence = fences->geo[1];

    // The manifest builder: a manifest with several jobs, and the route planner's tours.
    int manid = 0;
    for (const int id : site.manifests().manifestIds())
        if (!manid && site.manifests().jobsOf(id).size() >= 2)
            manid = id;
    ASSERT_GT(manid, 0);
    auto builder = std::make_unique<TFManifestBuilder>();
    builder->show();
    builder->ShowBuilder();
    builder->ComboBox1->setCurrentIndex(builder->data->indexOf(manid));
    const std::size_t onManifest = site.manifests().jobsOf(manid).size();
    ASSERT_TRUE(waitFor([&] { return builder->manifestModel->rows().size() == onManifest; }));
    QStringList manifestJobs;
    for (const auto &j : site.manifests().jobsOf(manid))
        manifestJobs << QString::number(j.book);
    QString tour;
    std::unique_ptr<ModalWatch<TFManifestBuilderPTVImport>> importing;
    const auto importFirstTour = [&] {
        importing = std::make_unique<ModalWatch<TFManifestBuilderPTVImport>>([&](TFManifestBuilderPTVImport &d) {
            int row = 0;
            while (row < d.tours->rowCount() && !d.tours->item(row, 2))
                ++row;
            if (row == d.tours->rowCount()) {
                ADD_FAILURE() << "no tour to import";
                d.reject();
                return;
            }
            tour = d.tours->item(row, 2)->text();
            d.tours->selectRow(row);
            d.importButton->click();
        });
        builder->btnImport->click();
    };

    const auto anyJobs = [](const QStringList &books) {
        QString p = QStringLiteral("jobs? (");
        for (const QString &b : books)
            p += QStringLiteral("(?=.*\\b%1\\b)").arg(b);
        return p + QStringLiteral(")[0-9, and]+");
    };
    const Road roads[] = {
        {"Preferences, Ok", "zelpsmallfiles", "xmlsave", "", [&] { preferences->OkClick(); },
         [&] { return exactly("the server's file \"despatchPreferences.xml\" may have been saved"); }},
        {"Service Areas, Save", "zelpsmallfiles", "xmlsave", "", [&] { areas->SaveClick(); },
         [&] { return exactly("the server's file \"areanames.xml\" may have been saved"); }},
        {"Allocated Work, Send all work to the Box", "despatch", "boxalljobs", "boxalljobs",
         [&] { work->SendAllToBox(0); },
         [&] { return exactly("driver " + driver + "'s work (") + anyJobs(workJobs) + exactly(") may have gone to the " + hub + " box"); }},
        {"Queries, Delete", "despatch", "query", "handlequery",
         [&] {
             chooseQuery();
             QTest::keyClick(panel->MessageList, Qt::Key_Delete);
         },
         [&] {
             return exactly("the deletion of the query from " + chosenQuery.fromoptr.trimmed() + " on job "
                            + QString::number(chosenQuery.jobno))
                    + ".* may have gone through";
         }},
        {"Define Geofences, Delete Location", "zelpisam", "dd2", "delete",
         [&] {
             fences->fences->setCurrentCell(1, 0);
             fences->DeleteClick();
         },
         [&] { return exactly("the deletion of the location " + fence.clno + ": " + fence.name + " may have gone through"); },
         {DialogAnswer::Yes}},
        {"Manifest Build, Remove All Jobs", "despatch", "job", "manifestunmanifest",
         [&] { builder->removeAllJobsClick(); },
         [&] {
             return exactly("the removal of ") + anyJobs(manifestJobs) + exactly(" from manifest " + QString::number(manid))
                    + " may have gone through";
         },
         {DialogAnswer::Ok}},
        {"Manifest Build, Import Manifest", "despatch", "ptv", "createmanifest", importFirstTour,
         [&] { return exactly("the import of tour " + tour + " (") + "jobs? [0-9, and]+\\) onto manifest \\d+ may have gone through"; },
         {},
         false},
    };

    const TimeOutWhenHeld timeOut(site.server());
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        dialogs().clear();
        site.server().clearReceived();
        site.server().holdRequests(QString::fromLatin1(road.module), QString::fromLatin1(road.element),
                                   QString::fromLatin1(road.command));
        for (const DialogAnswer a : road.asksFirst)
            dialogs().queueAnswer(a);
        // What the next start would say, had the console ended there, is
        // said the same way.
        QStringList onFileWhileTold;
        dialogs().whileOpen = [&](const platform::DialogRecord &d) {
            if (d.text.startsWith(QStringLiteral("No answer came in time")))
                onFileWhileTold = onFile();
        };
        road.press();
        dialogs().whileOpen = nullptr;
        ASSERT_EQ(site.server().heldCount(), 1);
        ASSERT_EQ(onFileWhileTold.size(), 1) << onFileWhileTold.join(u'|').toStdString();
        EXPECT_TRUE(matchesWhole(road.said(), onFileWhileTold.front())) << onFileWhileTold.front().toStdString();
        std::vector<platform::DialogRecord> shown = dialogs().shown();
        shown.erase(shown.begin(), shown.begin() + std::min(road.asksFirst.size(), shown.size()));
        ASSERT_EQ(shown.size(), 1) << dialogs().shownTexts().join(u'|').toStdString();
        EXPECT_TRUE(matchesWhole(QStringLiteral("No answer came in time, so ") + road.said() + QStringLiteral("\\.\r.*"),
                                 shown.front().text))
            << shown.front().text.toStdString();
        EXPECT_EQ(shown.front().icon, platform::DialogIcon::Warning) << "not a failure";
        if (road.sameSendAgain) {
            // Pressed again, the same send (still held where it went) is
            // asked about with No ready; No sends nothing and says no more.
            const int sent = received(QString::fromLatin1(road.element), QString::fromLatin1(road.command));
            dialogs().clear();
            for (const DialogAnswer a : road.asksFirst)
                dialogs().queueAnswer(a);
            dialogs().queueAnswer(DialogAnswer::No);
            road.press();
            std::vector<platform::DialogRecord> asked = dialogs().shown();
            asked.erase(asked.begin(), asked.begin() + std::min(road.asksFirst.size(), asked.size()));
            ASSERT_EQ(asked.size(), 1) << dialogs().shownTexts().join(u'|').toStdString();
            EXPECT_TRUE(asked.front().text.startsWith(QStringLiteral("No answer came when "))) << asked.front().text.toStdString();
            EXPECT_EQ(asked.front().defaultButton, DialogAnswer::No);
            EXPECT_EQ(received(QString::fromLatin1(road.element), QString::fromLatin1(road.command)), sent)
                << "nothing is sent on No";
        }
        site.server().releaseHeld();
        ASSERT_TRUE(settled());
    }
}

}
