// The run sheet builder's available jobs with the planning tools: the job
// filter, the address checks as the server receives them and the jobs map.
#include "PlanningFixture.h"

#include "board/grid/JobGridModel.h"
#include "manifests/Screens/BuilderJobView.h"
#include "manifests/Screens/TFManifestJobFilter.h"
#include "manifests/Screens/TFrunSheetBuilder.h"
#include "platform/WebPage.h"
#include "support/ModalWatch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The pickup's position is uncertain, the delivery's known.
const QString kRunSheetStops = QStringLiteral("<stop sub=\"Alpha\" subno=\"10\" addr=\"1 Quay\" pcode=\"2000\" stopid=\"71\" "
                                              "geocode_confidence=\"80\"/>"
                                              "<stop sub=\"Beta\" subno=\"20\" addr=\"2 Main\" pcode=\"2026\" stopid=\"72\" "
                                              "geocode_confidence=\"95\" lat=\"-33.900000\" long=\"151.200000\"/>");

// The jobs are on the server before the builder opens, and SetUp returns only once all three are
// listed. A fatal failure there skips the test body, but TearDown still runs.
class RunSheetPlanningTest : public PlanningServerTest {
protected:
    void SetUp() override
    {
        PlanningServerTest::SetUp();
        qputenv("CORVANE_MAP_STANDIN", "1");
        // The pieces follow from the number: 701 has one, 702 two and 703 three. The filter test
        // relies on this when it asks for at least two.
        for (int book : {701, 702, 703})
            addRunSheetJob(book, book - 700);
        RunrunSheetBuilder();
        ASSERT_TRUE(FrunSheetBuilder);
        ASSERT_TRUE(corvane::test::waitFor([] { return FrunSheetBuilder->data->visibleManifestJobs.size() == 3; }));
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so the builder is gone before the server it
        // talks to.
        DestroyRunSheetBuilder();
        PlanningServerTest::TearDown();
    }
    void addRunSheetJob(int book, int pieces)
    {
        // The pieces are appended to the ready time's attribute text, so the leading space is
        // needed to keep the two attributes apart.
        addStopJob(book, planningtest::ReadyAt(9, 0) + QStringLiteral(" pcs=\"%1\"").arg(pieces), kRunSheetStops);
    }
    static QList<int> listed()
    {
        QList<int> books;
        for (const TListJob &j : FrunSheetBuilder->data->visibleManifestJobs)
            books << j.book;
        // Sorted so that the comparisons do not depend on the order in which the jobs arrived.
        std::sort(books.begin(), books.end());
        return books;
    }
    QString dot(int book, const QString &stop = QString()) const
    {
        // A dot's key is the number padded to six digits, the day, and a stop suffix: 701 gives
        // 000701 and the day for the pickup, with 01 added for the first delivery.
        return QStringLiteral("%1%2%3").arg(book, 6, 10, QLatin1Char('0')).arg(today()).arg(stop);
    }
};

}

TEST_F(RunSheetPlanningTest, FilterJobsNarrowsTheListAndTheJobsMapFollowsIt)
{
    TFrunSheetBuilder &b = *FrunSheetBuilder;
    b.btnMapJobs->click();
    ASSERT_TRUE(FManifestMapJobs);
    // A blank page has no map script to collect the waiting calls, so they are left for PollMap to
    // take.
    FManifestMapJobs->Browser->loadUrl(QUrl(QStringLiteral("about:blank")));
    TMapBridge &bridge = *FManifestMapJobs->bridge;
    QStringList calls = planningtest::PollMap(bridge);
    ASSERT_EQ(calls.size(), 3);
    for (int book : {701, 702, 703})
        EXPECT_EQ(calls.filter(QStringLiteral("plotDot('%1'").arg(dot(book))).size(), 1) << book;

    // The watch is set up before the click because the filter dialog is modal: the click returns
    // only after the dialog has been closed by these steps.
    ModalWatch<TFManifestJobFilter> watch([](TFManifestJobFilter &d) {
        // The box's rows count from 0 and the filter kinds from 1, hence the minus one.
        d.cmbType->setCurrentIndex(jfMinPieces - 1);
        d.edtValue->setText(QStringLiteral("2"));
        d.btnAdd->click();
        d.btnDone->click();
    });
    b.btnFilter->click();
    EXPECT_EQ(b.currentFilter->text(), QStringLiteral("Min Pieces = \"2\""));
    EXPECT_EQ(listed(), (QList<int>{702, 703})) << "the jobs already listed are sorted out at once";
    EXPECT_EQ(b.availableModel->rowCount(), 2);
    // Job 701 loses both its pickup and its delivery dot, and nothing is sent for the two jobs
    // that stay.
    EXPECT_EQ(planningtest::PollMap(bridge),
              (QStringList{QStringLiteral("unplotDot('%1');").arg(dot(701)), QStringLiteral("unplotDot('%1');").arg(dot(701, "01"))}));

    // Jobs announced afterwards pass the filter too: one piece stays out, four come in and onto the map.
    addRunSheetJob(710, 1);
    addRunSheetJob(711, 4);
    // Job 710 was added first, so waiting for 711 gives it its chance to appear before the list is
    // checked for its absence.
    ASSERT_TRUE(corvane::test::waitFor([] { return listed().contains(711); }));
    EXPECT_EQ(listed(), (QList<int>{702, 703, 711}));
    ASSERT_TRUE(corvane::test::waitFor([&] { return !bridge.pending().isEmpty(); }));
    calls = planningtest::PollMap(bridge);
    // Exactly one call: the job that was filtered out must not reach the map either.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("plotDot('%1'").arg(dot(711))));
}

TEST_F(RunSheetPlanningTest, AddressChecksOfTheListedJobsAndOfTheChosenOne)
{
    TFrunSheetBuilder &b = *FrunSheetBuilder;
    b.btnValidateAll->click();
    QStringList checked = planning.checkedStops;
    std::sort(checked.begin(), checked.end());
    EXPECT_EQ(checked, (QStringList{"701/0", "702/0", "703/0"})) << "the uncertain pickups only";
    // The request is compared as a whole, so the order of jobs and of attributes counts. Stop 0 is
    // the pickup; the delivery, with confidence 95 and a position, is left out.
    QString sent = QStringLiteral("address command=check user=anna");
    for (int book : {701, 702, 703})
        sent += QStringLiteral(" [address book=%1 bday=%2 servarea=1 stopno=0 stopid=71 address1= address2=1 Quay address3= "
                               "suburb=Alpha postcode=]")
                    .arg(book)
                    .arg(today());
    EXPECT_EQ(lastRequest(), sent);
    EXPECT_TRUE(b.btnValidateAll->isEnabled());

    b.AvailableJobs->selectRow(1);
    // The number is read back from the selection, so the test does not assume which job stands on
    // row 1. Text that is no number would give 0 and fail the next check.
    const int chosen = b.AJobNo->text().toInt();
    ASSERT_GT(chosen, 700);
    b.btnValidate->click();
    // Entries 0 to 2 came from checking all jobs, so the single check is entry 3. If it is
    // missing, value() gives an empty string and the comparison fails cleanly.
    EXPECT_EQ(planning.checkedStops.value(3), QStringLiteral("%1/1").arg(chosen)) << "its first delivery";

    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("address"), QStringLiteral("check"),
                           [](const devserver::Request &) { return devserver::Reply::zel(QStringLiteral("<address STATUS=\"failed\"/>")); });
    b.btnValidateAll->click();
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Failed to validate addresses")));
    // A failed check must enable the button again, or the despatcher could not retry.
    EXPECT_TRUE(b.btnValidateAll->isEnabled());
}
