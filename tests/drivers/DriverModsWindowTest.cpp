/*
 * Runs the driver modifications window against a development server inside the test, from loading
 * the list to deleting and printing. The fixture fixes the clock, seeds six charges and starts the
 * server; open() then shows the window and fires its timers by hand, so a test begins with the
 * day's list loaded. Tests act through the window's widgets and check both what it shows and the
 * requests the server received. Job pages arrive later, through the event loop, so they are waited
 * for, while list loads and deletes are checked straight after the call. Message and file dialogs
 * are answered through the shared dialogs() helper, whose answers must be queued before the click
 * that asks.
 */
#include "devserver/DriverDevicesServer.h"
#include "devserver/JobDetailsServer.h"
#include "drivers/ExtraChargesReport.h"
#include "drivers/ExtraChargesRules.h"
#include "drivers/Screens/TFDriverMods.h"
#include "jobactions/JobDetailsHooks.h"
#include "link/Clock.h"
#include "link/DespatchCommand.h"
#include "link/Preferences.h"
#include "platform/PrivateFolder.h"
#include "platform/Report.h"
#include "support/PdfText.h"
#include "support/SeededServer.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using corvane::test::dialogs;
using corvane::test::waitFor;

namespace {

class DriverModsWindowTest : public ::testing::Test, protected SeededServer {
protected:
    void SetUp() override
    {
        // The clock is fixed before LocalToday is read, so the seeded day and the window's own
        // today agree.
        corvane::test::FixClockAt();
        const QDate day = LocalToday();
        // The records and handlers are set up in the callback given to startSeededServer. Five
        // charges belong to today and one to yesterday, so a load of the day finds 5 and a load of
        // all dates finds 6.
        ASSERT_TRUE(startSeededServer(day, [this, day] {
            details.install(server, store);
            mods.addRecord(11, day, 101, 1001, 0, "12", "Extra 12 kg");
            mods.addRecord(12, day, 102, 1002, 3, "7.50", "M2 toll");
            // The one charge with a signature and a signer's name. addRecord returns a reference
            // to the stored record, so the two extra fields land in the server's copy.
            DriverDevicesServer::Record &signedFor = mods.addRecord(13, day, 103, 1003, 6, "25", "Waited at the dock");
            signedFor["sig"] = "88";
            signedFor["signame"] = "J Smith";
            mods.addRecord(14, day, 101, 1001, 8, "45", "Job took 45 minutes");
            mods.addRecord(15, day, 104, 1004, 4, "1", "Cancelled at the door");
            mods.addRecord(16, day.addDays(-1), 105, 1002, 9, "1", "Hand unload");
            mods.install(server, nullptr, nullptr);
            // A command whose answer is held back, so a test can keep the connection busy while it
            // does something else.
            server.registerHandler("test", "hold", [](const devserver::Request &) {
                return devserver::Reply::zel(QStringLiteral("<hold/>")).delayed(400);
            });
        }));
    }
    void TearDown() override { stopSeededServer(); }

    std::unique_ptr<TFDriverMods> open()
    {
        auto w = std::make_unique<TFDriverMods>();
        w->FormShow();
        // The two timers' first ticks, in the order they come.
        w->StartupTimer();
        w->RefreshJobTimer();
        return w;
    }
    // Gives the row of a charge by its id, or -1 when the window does not hold it. The row serves
    // for line() and for the tree alike, so the two must stay in the same order.
    int lineOf(const TFDriverMods &w, int id)
    {
        for (int i = 0; i < w.lineCount(); ++i)
            if (w.line(i).id == id)
                return i;
        return -1;
    }
    // The id has to be in the list: for a row of -1 Qt finds no item, and the current line would
    // be cleared instead of moved.
    void select(TFDriverMods &w, int id) { w.List->setCurrentItem(w.List->topLevelItem(lineOf(w, id))); }
    // Keeps the order of arrival, so an index into the result says which request of that kind came
    // first, second and so on.
    QList<devserver::Received> requestsOf(const QString &element)
    {
        QList<devserver::Received> out;
        for (const devserver::Received &r : server.received())
            if (r.element == element)
                out << r;
        return out;
    }

    using DriverDevicesServer = devserver::DriverDevicesServer;
    devserver::JobDetailsServer details;
    // The tests reach into this store to count the records left and to take one away behind the
    // window's back.
    devserver::DriverDevicesServer mods;
};

}

// Five charges in batches of two take four requests, the last of them answered with the end. The
// first names the date; the next asks for what follows and sends back the last record it got, id
// 12 from the batch of 11 and 12.
TEST_F(DriverModsWindowTest, LoadsTheDayInBatchesEachSendingBackTheLastAnswer)
{
    mods.setBatchSize(2);
    auto w = open();
    ASSERT_EQ(w->lineCount(), 5);
    EXPECT_EQ(w->List->topLevelItem(0)->text(3), "Extra Weight");
    EXPECT_EQ(w->List->topLevelItem(2)->text(2), "1003");
    const QList<devserver::Received> searches = requestsOf("drivmods");
    ASSERT_EQ(searches.size(), 4); // 2 + 2 + 1, then the end
    EXPECT_TRUE(searches[0].xmlText.contains("key=\"date\""));
    EXPECT_TRUE(searches[1].xmlText.contains("seek=\"next\""));
    EXPECT_TRUE(searches[1].xmlText.contains("<record id=\"12\""));
    // The connection is not kept open once the list is loaded.
    EXPECT_FALSE(FZELP->isConnected());

    // With all dates chosen the date field has no meaning and is disabled. The choice alone loads
    // nothing; the reload does, and yesterday's charge makes the sixth line.
    w->ShowAllDates->setChecked(true);
    EXPECT_FALSE(w->SelectDate->isEnabled());
    w->ReloadClick();
    EXPECT_EQ(w->lineCount(), 6);
    // The first load used up the requests 0 to 3, so number 4 opens the second search, now keyed
    // by id instead of by date.
    EXPECT_TRUE(requestsOf("drivmods")[4].xmlText.contains("key=\"id\""));
}

TEST_F(DriverModsWindowTest, ALineShowsItsChargeAndItsJobUnderTheSignature)
{
    auto w = open();
    EXPECT_EQ(w->DetailsHeading->text(), "Modification Details");
    EXPECT_FALSE(w->FeeButton->isEnabled());
    // The headings and the charge's own fields are there at once, from the line already held; the
    // job has to be fetched and is waited for below.
    select(*w, 13);
    EXPECT_EQ(w->DetailsHeading->text(), "Confirmation No 13");
    EXPECT_EQ(w->KindHeading->text(), "Waiting Time Charge");
    EXPECT_EQ(w->Description->text(), "Waited at the dock");
    EXPECT_EQ(w->Value->text(), "25");
    ASSERT_TRUE(waitFor([&] { return w->pageJob() != nullptr; }, 5000));
    EXPECT_EQ(w->pageJob()->book, 1003);
    EXPECT_TRUE(w->FeeButton->isEnabled());
    EXPECT_TRUE(w->pageHtml().contains("Authorised By: J Smith"));
    EXPECT_TRUE(w->pageHtml().contains("modsig88.gif"));
    // The page reads the downloaded signature through the checked folder.
    const QString signature = extracharges::GetSignatureFilename(88);
    EXPECT_TRUE(w->pageHtml().contains(platform::PrivateFolder::pageUrl(signature).toString()));
    EXPECT_TRUE(QFileInfo::exists(signature));
    EXPECT_TRUE(w->pageHtml().contains("LANGWOOD"));

    std::optional<int> modified;
    jobDetailsHooks().RunModifyJob = [&modified](const TZELJob &job, bool fromCompleted, bool fromDocket) {
        modified = job.book;
        EXPECT_FALSE(fromCompleted);
        EXPECT_FALSE(fromDocket);
        return true;
    };
    w->FeeButton->click();
    EXPECT_EQ(modified, 1003);

    // A charge of the same job and driver leaves the page as it is.
    const int statusRequests = requestsOf("version").size();
    select(*w, 11);
    ASSERT_TRUE(waitFor([&] { return w->pageJob() && w->pageJob()->book == 1001; }, 5000));
    // Charge 11 has no signature, so the block of the charge shown before must be gone from the
    // page.
    EXPECT_FALSE(w->pageHtml().contains("Authorised By"));
    select(*w, 14);
    EXPECT_EQ(requestsOf("version").size(), statusRequests + 1);
}

TEST_F(DriverModsWindowTest, WhileTheConnectionIsBusyOnlyTheLastChoiceLoads)
{
    auto w = open();
    bool held = false;
    // The delayed command takes the connection first, so the three choices below all fall while it
    // is busy.
    DespatchCommand hold(QStringLiteral("test"), "hold", QString(), 5);
    hold.reads();
    ASSERT_TRUE(hold.post([&held](const DespatchReply &) { held = true; }));
    select(*w, 11);
    select(*w, 12);
    select(*w, 15);
    // Nothing is shown while the fetch waits, not even the page of an earlier choice.
    EXPECT_EQ(w->pageJob(), nullptr);
    ASSERT_TRUE(waitFor([&] { return w->pageJob() != nullptr; }, 5000));
    EXPECT_TRUE(held);
    EXPECT_EQ(w->pageJob()->book, 1004);
    // The choices of 11 and 12 are overwritten, not queued: one request goes out, for job 1004 of
    // charge 15.
    const QList<devserver::Received> loads = requestsOf("version");
    ASSERT_EQ(loads.size(), 1);
    EXPECT_TRUE(loads[0].xmlText.contains("book=\"1004\""));
}

TEST_F(DriverModsWindowTest, DeletesTheFocusedOrEverySelectedLine)
{
    auto w = open();
    // Row 1 is charge 12. Once it is deleted the current line stays at row 1, which is now charge
    // 13.
    w->List->setCurrentItem(w->List->topLevelItem(1));
    w->DeleteClick();
    EXPECT_EQ(w->lineCount(), 4);
    EXPECT_EQ(lineOf(*w, 12), -1);
    EXPECT_EQ(mods.records().size(), 5);
    EXPECT_EQ(w->List->indexOfTopLevelItem(w->List->currentItem()), 1);

    // Gone from the server meanwhile: refused with the server's reason, kept here.
    mods.records().removeIf([](const DriverDevicesServer::Record &r) { return r.value("id") == "13"; });
    select(*w, 13);
    w->DeleteClick();
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"Failed to Delete this modification: No modification 13"}));
    EXPECT_EQ(w->lineCount(), 4);

    w->List->clearSelection();
    // Selected but not made current one by one, so this goes by the selection and not by the
    // focused line.
    for (int id : {11, 14, 15})
        w->List->topLevelItem(lineOf(*w, id))->setSelected(true);
    w->DeleteSelectedClick();
    // All three deletes travel in one request, in the order of the list. Charge 13 was not
    // selected and is left as the only line, which also becomes the current one.
    const devserver::Received last = server.received().last();
    EXPECT_EQ(last.xmlText.count("<drivmods command=\"delete\""), 3);
    EXPECT_LT(last.xmlText.indexOf("id=\"11\""), last.xmlText.indexOf("id=\"15\""));
    ASSERT_EQ(w->lineCount(), 1);
    EXPECT_EQ(w->line(0).id, 13);
    EXPECT_EQ(w->List->currentItem(), w->List->topLevelItem(0));
}

TEST_F(DriverModsWindowTest, ThePrintedListPreviewsAndSavesAsPdf)
{
    auto w = open();
    QTemporaryDir dir;
    const QString previewed = dir.filePath("previewed.pdf");
    // The path has to be queued first, because PrintClick takes it as the answer to its dialog.
    dialogs().queueText(previewed);
    w->PrintClick();
    ASSERT_TRUE(QFileInfo::exists(previewed));
    const QStringList pages = corvane::test::pdfPages(previewed);
    ASSERT_EQ(pages.size(), 1);
    const QString text = corvane::test::simplifiedLines(pages[0]);
    // pdftotext gives "fi" as its ligature.
    EXPECT_TRUE(text.contains("Driver Modi")) << qPrintable(text);
    // Sections count from 0, so this is the third line of the page, the one with the column
    // captions.
    const QString captions = text.section('\n', 2, 2);
    for (const char *caption : {"Job No", "Date", "Driver", "CustCode", "From", "To", "Serv", "Created", "Modi", "Conf ID",
                                "Value", "Description"})
        EXPECT_TRUE(captions.contains(QLatin1String(caption))) << caption << " in " << qPrintable(captions);
    // The report has its own names for the kinds: "Cancelation" and "Job Time", where the list
    // says "Cancel" and "Completed Time". The id, value and description follow.
    EXPECT_TRUE(text.contains("Cancelation 15 1 Cancelled at the door")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Job Time 14 45 Job took 45 minutes"));

    // A long list runs over pages, each headed with its number.
    std::vector<TDrivMods> many(140, w->line(0));
    platform::Report report;
    BuildDriverModsReport(report, many, QDateTime(QDate(2021, 1, 7), QTime(9, 30)));
    const QString saved = dir.filePath("saved.pdf");
    ASSERT_TRUE(report.savePdf(saved));
    const QStringList longPages = corvane::test::pdfPages(saved);
    ASSERT_GE(longPages.size(), 2);
    // The total is taken from the PDF itself, so the check holds however many lines fit on a page.
    EXPECT_TRUE(longPages[1].contains(QStringLiteral("Page 2 of %1").arg(longPages.size())));
    EXPECT_TRUE(longPages[0].contains("7/01/2021 09:30"));
}
