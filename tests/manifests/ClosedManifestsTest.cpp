// The closed manifests window against the development server: a day's
// manifests and the jobs of the chosen one, taking a manifest back from its
// driver, its printed manifest, labels, workbook and run sheet photo, and
// the server's refusals.
#include "board/ManifestServices.h"
#include "ManifestFixture.h"

#include "board/Frames/HeadingHooks.h"
#include "link/ZELTools.h"
#include "manifests/ManifestOutputsInstall.h"
#include "manifests/Screens/ManifestGridModel.h"
#include "manifests/Screens/TFManifestHistory.h"
#include "platform/Shell.h"
#include "support/PdfText.h"
#include "support/XlsxReader.h"

#include <QCalendarWidget>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Days go to the server as (year - 1900) * 10000 + month * 100 + day, so 7 January 2021 is 121 *
// 10000 + 107 = 1210107. SetUp picks the same day in the calendar, and the two must change
// together.
constexpr int kClosedDay = 1210107;
const QDateTime kAllocatedAt(QDate(2021, 1, 7), QTime(6, 45));

// Gives each test a server holding two manifests of one day: an allocated one with jobs 801 and
// 802, and an open one with job 803. The window starts with that day picked but nothing loaded, so
// a test presses Button1 before it looks at the lists. Files the window opens are recorded in
// opened instead of being shown.
class ClosedManifestsTest : public ManifestServerTest {
protected:
    void SetUp() override
    {
        // Runs first because manifests and addJob, used below, belong to the base fixture.
        ManifestServerTest::SetUp();
        devserver::ManifestServer::Manifest allocated;
        allocated.date = kClosedDay;
        allocated.description = QStringLiteral("Allocated run");
        allocated.driver = 12;
        allocated.allocated = kAllocatedAt;
        allocated.allocatedBy = QStringLiteral("despatch");
        // The run sheet photo's id: it makes Button5 available, is the id asked of the photo
        // server and names the saved file man42.jpg.
        allocated.blobid = 42;
        // The order of the two addManifest calls matters: the tests expect this one as 5001 in row
        // 0 and the open one as 5002 in row 1.
        allocatedId = manifests.addManifest(allocated);
        devserver::ManifestServer::Manifest open;
        // No driver, allocation time or blobid is set, so this manifest shows the blank cells and
        // disabled buttons.
        open.date = kClosedDay;
        open.description = QStringLiteral("Open run");
        openId = manifests.addManifest(open);
        const QString on = QStringLiteral("manid=\"%1\" manseq=\"%2\" ");
        // Job 801 is the one shown with a pickup mark. Its mandws of 930 reads as 9:30 in the grid
        // and as "9:30 am - " in the workbook.
        addJob(801, kClosedDay, on.arg(allocatedId).arg(0) + QStringLiteral("bflags=\"cdy\" driver=\"12\" mandws=\"930\""));
        // The timec digits are day, month, year, hour and minute: 07 01 2021 11 05, shown in the
        // grid as 7/01 11:05.
        addJob(802, kClosedDay, on.arg(allocatedId).arg(1) + QStringLiteral("top=\"2000\" sms=\"0400111222\" podname=\"K Lee\" "
                                                                            "timec=\"070120211105\" driver=\"12\""));
        addJob(803, kClosedDay, on.arg(openId).arg(0));
        // Returning true tells the caller that the file was opened. The lambda holds this, so
        // TearDown has to take it out before the fixture goes.
        platform::Shell::setOpener([this](const QUrl &url) {
            opened << url.toLocalFile();
            return true;
        });
        window = std::make_unique<TFManifestHistory>();
        window->MonthCalendar1->setSelectedDate(QDate(2021, 1, 7));
    }
    void TearDown() override
    {
        // The window goes first, while the opener and the server it works with are still there.
        window.reset();
        platform::Shell::setOpener(nullptr);
        // The files opened are saved under the run's own names: gone, so a
        // run repeated finds the names free again.
        for (const QString &file : std::as_const(opened))
            QFile::remove(file);
        ManifestServerTest::TearDown();
    }
    QString cell(QTableView *view, int row, int column) const { return GridCellText(view, row, column); }
    // Counts the model's rows, and an empty list has one blank row: 1 can mean no entries, so a
    // test also reads a cell to tell the two apart.
    int rows(QTableView *view) const { return view->model()->rowCount(); }

    // Held by pointer so that it is built after the server has its data and destroyed before the
    // base fixture is taken down.
    std::unique_ptr<TFManifestHistory> window;
    int allocatedId = 0, openId = 0;
    // Local paths in the order they were opened; the tests index into it and TearDown deletes what
    // it names.
    QStringList opened;
    // Holds the PDFs, whose paths the tests choose, and removes itself. The workbook and the photo
    // are saved elsewhere and are deleted through opened.
    QTemporaryDir dir;
};

TEST_F(ClosedManifestsTest, ADaysManifestsAndTheJobsOfTheChosenOne)
{
    EXPECT_FALSE(window->Button5->isEnabled());
    EXPECT_EQ(rows(window->manList), 1) << "the empty row of an empty list";
    EXPECT_EQ(cell(window->manList, 0, 0), QString());

    window->Button1->click();
    EXPECT_EQ(lastRequest(), QStringLiteral("manifest command=listManifest manifestDate=1210107"));
    ASSERT_EQ(window->manifests.size(), 2u);
    ASSERT_EQ(rows(window->manList), 2);
    EXPECT_EQ(cell(window->manList, 0, 0), QStringLiteral("5001"));
    EXPECT_EQ(cell(window->manList, 0, 1), QStringLiteral("Allocated run"));
    // Formatted by the program's own function, so the check is on which time is shown and not on
    // how it is written.
    EXPECT_EQ(cell(window->manList, 0, 2), ZELPrintDateTime(kAllocatedAt, true));
    EXPECT_EQ(cell(window->manList, 0, 3), QStringLiteral("despatch"));
    EXPECT_EQ(cell(window->manList, 0, 4), QStringLiteral("12"));
    // A manifest without a driver shows a blank cell, not 0.
    EXPECT_EQ(cell(window->manList, 1, 4), QString());
    // Loading a day chooses no manifest, so the jobs list still has just its blank row.
    EXPECT_EQ(window->selected, -1);
    EXPECT_EQ(rows(window->manStops), 1);

    // Selecting the row is what fills the jobs list and sets the buttons; no further click is
    // needed.
    window->manList->selectRow(0);
    EXPECT_TRUE(window->Button5->isEnabled()) << "it has a run sheet photo";
    EXPECT_TRUE(window->btnUnallocate->isEnabled());
    ASSERT_EQ(rows(window->manStops), 2);
    EXPECT_EQ(window->manStops->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Suburb"));
    EXPECT_EQ(cell(window->manStops, 0, 1), QStringLiteral("801"));
    EXPECT_EQ(cell(window->manStops, 0, 7), QStringLiteral("P/U - Alpha"));
    EXPECT_EQ(cell(window->manStops, 0, 11), QStringLiteral("9:30"));
    EXPECT_EQ(cell(window->manStops, 1, 7), QStringLiteral("Beta"));
    EXPECT_EQ(cell(window->manStops, 1, 8), QStringLiteral("2000"));
    EXPECT_EQ(cell(window->manStops, 1, 10), QStringLiteral("12"));
    EXPECT_EQ(cell(window->manStops, 1, 13), QStringLiteral("7/01 11:05"));
    EXPECT_EQ(cell(window->manStops, 1, 14), QStringLiteral("K Lee"));
    EXPECT_EQ(cell(window->manStops, 1, 15), QStringLiteral("0400111222"));

    window->manList->selectRow(1);
    EXPECT_FALSE(window->Button5->isEnabled());
    EXPECT_FALSE(window->btnUnallocate->isEnabled()) << "neither allocated nor with a driver";
    // One row is also what an empty list gives, so the next check, on job 803, proves that the
    // jobs were replaced.
    ASSERT_EQ(rows(window->manStops), 1);
    EXPECT_EQ(cell(window->manStops, 0, 1), QStringLiteral("803"));
}

TEST_F(ClosedManifestsTest, ARefusedOrUnansweredLoadKeepsTheLists)
{
    window->Button1->click();
    // A good load comes first, so that the failures below have a list they could lose.
    ASSERT_EQ(window->manifests.size(), 2u);
    corvane::test::dialogs().clear();
    answer(QStringLiteral("listManifest"), QStringLiteral("<manifest STATUS=\"failed\" REASON=\"Server busy\"/>"));
    window->Button1->click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("Failed to download Manifests: Server busy")});
    EXPECT_EQ(rows(window->manList), 2);

    corvane::test::dialogs().clear();
    // Hanging up gives the window no reply to read, so its message ends without a reason, unlike
    // the refusal above.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("manifest"), QStringLiteral("listManifest"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    window->Button1->click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("Failed to download Manifests")});
    EXPECT_EQ(window->manifests.size(), 2u);
}

TEST_F(ClosedManifestsTest, UnallocatingAsksThenLoadsTheDayAgain)
{
    window->Button1->click();
    window->manList->selectRow(0);
    corvane::test::dialogs().clear();
    // Unanswered, as a Return answers it: No is ready.
    window->btnUnallocate->click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              QStringList{QStringLiteral("Are you sure you want to un-allocate this manifest?")});
    ASSERT_FALSE(corvane::test::dialogs().shown().empty());
    EXPECT_EQ(corvane::test::dialogs().shown().back().defaultButton, platform::DialogAnswer::No);
    // The question was shown but nothing was sent: the default answer stops the request itself.
    EXPECT_TRUE(lastCommand(QStringLiteral("deallocateManifest")).isEmpty());

    answer(QStringLiteral("deallocateManifest"), QStringLiteral("<manifest STATUS=\"FAILED\" REASON=\"Run started\"/>"));
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    window->btnUnallocate->click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts().last(), QStringLiteral("Failed to deallocate manifest: Run started"));
    // A refusal leaves the manifest chosen, so the next click can try again without selecting it.
    EXPECT_EQ(window->selected, 0);

    // Puts the development server's own handling back in place of the fixed refusal, so that this
    // request really changes the manifest.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("manifest"), QStringLiteral("deallocateManifest"),
                           [this](const devserver::Request &r) { return manifests.handleManifest(r); });
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    window->btnUnallocate->click();
    EXPECT_EQ(lastCommand(QStringLiteral("deallocateManifest")),
              QStringLiteral("manifest command=deallocateManifest user=anna manid=%1 driver=12").arg(allocatedId));
    // The last request being a listing shows that the window asked for the day again after the
    // server agreed.
    EXPECT_EQ(lastRequest(), QStringLiteral("manifest command=listManifest manifestDate=1210107"));
    EXPECT_EQ(window->selected, -1);
    EXPECT_FALSE(window->btnUnallocate->isEnabled());
    ASSERT_EQ(rows(window->manList), 2);
    EXPECT_EQ(cell(window->manList, 0, 2), QString()) << "the server's new state";
    EXPECT_EQ(cell(window->manList, 0, 4), QString());
}

TEST_F(ClosedManifestsTest, TheChosenManifestPrintsExportsAndOpensItsRunSheet)
{
    InstallManifestOutputs();
    EXPECT_TRUE(manifestServices().RunManifestHistory);
    window->Button1->click();
    // With no manifest chosen, these clicks must neither ask for a file name nor open anything.
    for (QPushButton *b : {window->Button2, window->Button3, window->Button4, window->Button5})
        b->click();
    EXPECT_TRUE(corvane::test::dialogs().shown().empty()) << "nothing chosen, nothing done";
    EXPECT_TRUE(opened.isEmpty());

    window->manList->selectRow(0);
    const QString manifestPdf = dir.filePath(QStringLiteral("manifest.pdf"));
    // Queued before the click, because printing asks for its file name in a dialog and takes this
    // path as the answer.
    corvane::test::dialogs().queueText(manifestPdf);
    window->Button2->click();
    // The pages are joined so that one search covers the whole document.
    const QString manifestText = corvane::test::pdfPages(manifestPdf).join(QLatin1Char('\f'));
    EXPECT_TRUE(manifestText.contains(QStringLiteral("Manifest 5001 Allocated run 7/1/2021")));
    EXPECT_TRUE(manifestText.contains(QStringLiteral("Allocated To 12")));
    EXPECT_TRUE(manifestText.contains(QStringLiteral("**** PICKUP"))) << "the closed manifest's pickup mark";
    EXPECT_TRUE(manifestText.contains(QStringLiteral("STOPS: 2")));

    window->manList->selectRow(1);
    const QString labelsPdf = dir.filePath(QStringLiteral("labels.pdf"));
    corvane::test::dialogs().queueText(labelsPdf);
    window->Button3->click();
    const QStringList labels = corvane::test::pdfPages(labelsPdf);
    // The manifest has the single job 803, so labels go by piece and not by job. The assertion
    // also guards labels[0] below.
    ASSERT_EQ(labels.size(), 2) << "two pieces";
    EXPECT_TRUE(corvane::test::simplifiedLines(labels[0]).contains(QStringLiteral("DRIVER 0")));
    EXPECT_TRUE(labels[0].contains(QStringLiteral("5002 Open run")));

    window->manList->selectRow(0);
    window->Button4->click();
    // The workbook asks for no file name: its path is known here only from what the opener was
    // given.
    ASSERT_EQ(opened.size(), 1);
    const corvane::test::XlsxSheet sheet = corvane::test::readXlsx(opened[0]);
    EXPECT_EQ(sheet.text(QStringLiteral("B1")), QStringLiteral("5001 Allocated run"));
    // Row 1 holds the title and the jobs start at row 3 in manifest order, so 801 is in A3 and 802
    // in A4.
    EXPECT_EQ(sheet.text(QStringLiteral("A3")), QStringLiteral("801"));
    EXPECT_EQ(sheet.text(QStringLiteral("P3")), QStringLiteral("9:30 am - "));
    EXPECT_EQ(sheet.text(QStringLiteral("A4")), QStringLiteral("802"));

    server.registerHandler(QStringLiteral("photo"), QStringLiteral("photo"), [](const devserver::Request &) {
        // The bytes are compared whole further down, so the photo must be saved exactly as it was
        // sent.
        return devserver::Reply::file(QByteArrayLiteral("\xff\xd8\xff\xe0 a run sheet"));
    });
    window->Button5->click();
    EXPECT_EQ(lastRequest(QStringLiteral("photo")), QStringLiteral("photo id=42 native=true"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(QFileInfo(opened[1]).fileName(), QStringLiteral("man42.jpg"));
    QFile photo(opened[1]);
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    EXPECT_EQ(photo.readAll(), QByteArrayLiteral("\xff\xd8\xff\xe0 a run sheet"));

    server.registerHandler(QStringLiteral("photo"), QStringLiteral("photo"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    window->Button5->click();
    EXPECT_EQ(opened.size(), 2) << "no picture, nothing opened";
}

}
