/*
 * Google Test cases drive the pages of the driver details window (completed work, work order,
 * messages, paperwork and files) against a scripted server. A test first seeds the job cache or
 * the server's lists, then opens the window, shows a page and calls its click handlers directly.
 * Results are read from three places: the page's rows, the requests the server recorded and the
 * dialog texts shown. Answers to dialogs must be queued before the click that raises them. The
 * request log keeps growing through a test, so later counts include the earlier steps.
 */
#include "board/grid/JobGridModel.h"
#include "drivers/DriverDetailsGrids.h"
#include "drivers/Screens/CompletedWorkPage.h"
#include "drivers/Screens/DriverDetailsDayPicker.h"
#include "drivers/Screens/DriverDetailsMessagesPage.h"
#include "drivers/Screens/DriverDetailsPaperworkPage.h"
#include "drivers/Screens/DriverFilesPage.h"
#include "drivers/Screens/WorkOrderPage.h"
#include "jobs/TdriverDetails.h"
#include "link/JobDay.h"
#include "support/GridRowFits.h"
#include "support/TimeOutWhenHeld.h"
#include "support/XlsxReader.h"

#include "DriverDetailsFixture.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>

using corvane::test::At;
using corvane::test::Day;
using corvane::test::dialogs;
using corvane::test::Stamp;

namespace {

class DriverDetailsPagesTest : public corvane::test::DriverDetailsFixture {
protected:
    // Filters the server's log by element name and keeps the order of arrival, so a test can tell
    // a search that ended after one batch from one that went on to "read".
    QStringList docketCommands() const
    {
        QStringList out;
        for (const devserver::Received &r : server.received())
            if (r.element == QLatin1String("docket"))
                out << r.command;
        return out;
    }
    // Keeps the page's row order and only the book of each key, so one comparison checks which
    // jobs are shown and how they are sorted.
    static QList<int> Books(const CompletedWorkPage &page)
    {
        QList<int> out;
        for (const JobKey &k : page.rowKeys())
            out << k.book;
        return out;
    }
    // A docket search answered with these records, "Success" each time.
    void ScriptDockets(const QString &records)
    {
        // Both commands get the same records: "search" starts the reading and "read" asks for the
        // next batch, so a page that goes on reading meets the same rows again.
        for (const char *command : {"search", "read"})
            server.registerHandler("zelpisam", "docket", command, [records](const devserver::Request &r) {
                // The reply echoes the command it answers. Both values go into one arg call, which
                // fills them in a single pass, so a percent mark inside the records is not taken
                // for a place marker.
                return devserver::Reply::zel(QStringLiteral("<docket command='%1' status='Success'>%2</docket>").arg(r.command(), records));
            });
    }
};

// Makes a file of exactly the given size while writing at most 64 bytes itself; resize supplies
// the rest. For 5000001 it writes 64 and extends, for 10 it writes just 10. The file is closed on
// return, so the path can be handed straight to an upload.
QString PagesFile(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(int(std::min<qint64>(size, 64)), 'x'));
    f.resize(size);
    return path;
}

}

TEST_F(DriverDetailsPagesTest, CompletedWorkLivesWithTheCacheForToday)
{
    // Set before the window opens, because the row order expected below depends on it.
    PrefSortCompletedWork = true;
    CompleteJob(501, 12);
    CompleteJob(530, 12);
    CompleteJob(502, 13);
    TFDriverDetails *w = OpenWindow();
    w->ShowPage(TFDriverDetails::PageCompleted);
    CompletedWorkPage &page = *w->completedPage;
    EXPECT_FALSE(page.fromDocket());
    EXPECT_EQ(Books(page), QList<int>({530, 501})); // latest completion first
    EXPECT_EQ(page.model->index(0, 1).data().toString(), "Customer 530");

    CompleteJob(540, 12);
    EXPECT_EQ(Books(page), QList<int>({540, 530, 501}));
    CompleteJob(501, 13); // now another driver's
    EXPECT_EQ(Books(page), QList<int>({540, 530}));
    CompleteJob(503, 13); // not his: nothing
    // The driver stays 12, yet with 1 as the last argument the push takes 530 off the list,
    // leaving 540 alone.
    CompleteJob(530, 12, QString(), 1);
    EXPECT_EQ(Books(page), QList<int>({540}));

    // Yesterday's work comes from the docket file; pushes leave it alone.
    lists.setListItems(QStringLiteral("complete"),
                       {{QStringLiteral("Insert"), 601, Day(-1),
                         QStringLiteral("<job book='601' bday='%1' driver='12' timea='%2' timep='%3' timec='%4' cname='Old Co'/>")
                             .arg(Day(-1))
                             .arg(Stamp(At(8, 0, -1)), Stamp(At(8, 30, -1)), Stamp(At(9, 0, -1)))}});
    page.DatePicker->pick(At(0, 0, -1).date());
    EXPECT_EQ(page.DatePicker->text(), ZELPrintDate(At(0, 0, -1).date()));
    EXPECT_EQ(Books(page), QList<int>({540})); // the date alone reloads nothing
    // Display is the step that changes the source: the rows now come from a docket search for the
    // picked day instead of the cache.
    page.DisplayClick();
    EXPECT_TRUE(page.fromDocket());
    EXPECT_EQ(Books(page), QList<int>({601}));
    // One short batch: the search ends without asking again.
    EXPECT_EQ(docketCommands(), QStringList({"search"}));
    const auto searches = Requests("docket", "search");
    const pugi::xml_node search = Element(searches.front());
    // A batch is 30 records. The single record for 601 falls short of that, which is why no "read"
    // follows the search.
    EXPECT_EQ(Attr(search, "resultcount"), "30");
    EXPECT_EQ(Attr(search.child("fromkey").child("d_fromdate"), "value"), XMLGetStringZELDateDDMMYYYY(At(0, 0, -1).date()));
    // The driver number goes into the search key padded to four digits, so 12 becomes "0012".
    EXPECT_EQ(Attr(search.child("tokey").child("d_driv"), "value"), "0012");
    CompleteJob(541, 12);
    EXPECT_EQ(Books(page), QList<int>({601}));
}

// Just after midnight a job of yesterday shows its times with their date,
// "30/12 23:48", whole.
TEST_F(DriverDetailsPagesTest, AJobOfYesterdayShowsWholeInTheCompletedWork)
{
    // Declared first so that it is in force before the job is made and the window opened, and it
    // lasts until the test ends.
    const corvane::test::ClockAfterMidnight clock;
    const TListJob *job = corvane::test::PushJobOfYesterday(12);
    // The pointer is dereferenced further down, so the test has to stop here if no job came back.
    ASSERT_TRUE(job);
    TFDriverDetails *w = OpenWindow();
    w->ShowPage(TFDriverDetails::PageCompleted);
    corvane::test::ShowOnly(w->completedPage->CompletedList, *job);
    corvane::test::ExpectRowFits(w->completedPage->CompletedList, 0, "completed work");
}

// The reply is a full batch each time, so its length alone would never end the reading. What ends
// it is a batch without a single new job.
TEST_F(DriverDetailsPagesTest, ADocketSearchThatNeverEndsIsCutOff)
{
    QString records;
    // Books 700 to 729 make exactly the 30 records the page asks for. With 29 the search would end
    // as a short batch and "read" would not be sent.
    for (int i = 0; i < 30; ++i)
        records += QStringLiteral("<record d_doc='%1' d_docday='%2' d_driv='12'/>").arg(700 + i).arg(Day(-2));
    ScriptDockets(records);
    TFDriverDetails *w = OpenWindow();
    w->ShowPage(TFDriverDetails::PageCompleted);
    CompletedWorkPage &page = *w->completedPage;
    page.DatePicker->pick(At(0, 0, -2).date());
    page.DisplayClick();
    // The same full batch again brings nothing new: the reading stops there.
    EXPECT_EQ(docketCommands(), QStringList({"search", "read"}));
    // Two batches brought 60 records, but the repeats are dropped by key, so 30 rows remain.
    EXPECT_EQ(page.rowKeys().size(), 30u);
}

TEST_F(DriverDetailsPagesTest, InvoicedWorkIsClosedToChangesAndUncompleteAsksFirst)
{
    // Record 801 carries the d_apflg mark and 802 does not; that is the difference the test turns
    // on. One arg call fills the day into both records, since it replaces each occurrence of the
    // marker.
    ScriptDockets(QStringLiteral("<record d_doc='801' d_docday='%1' d_driv='12' d_from='RYDE' d_to='BONDI' d_apflg='Y'/>"
                                 "<record d_doc='802' d_docday='%1' d_driv='12' d_from='MANLY' d_to='COOGEE'/>")
                      .arg(Day(-1)));
    TFDriverDetails *w = OpenWindow();
    w->ShowPage(TFDriverDetails::PageCompleted);
    CompletedWorkPage &page = *w->completedPage;
    page.DatePicker->pick(At(0, 0, -1).date());
    page.DisplayClick();
    ASSERT_EQ(page.rowKeys().size(), 2u);
    EXPECT_EQ(page.model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 128, 128));
    page.selectRow(0);
    EXPECT_FALSE(page.btnUncomplete->isEnabled());
    EXPECT_FALSE(page.btnModify->isEnabled());
    EXPECT_FALSE(page.btnJobTimes->isEnabled());
    // Calling the handler directly goes round the disabled buttons, so the double click has to
    // refuse the invoiced row by itself.
    page.RowDoubleClicked(0);
    EXPECT_TRUE(Requests("booking").empty()); // no modify form was opened

    page.selectRow(1);
    EXPECT_TRUE(page.btnModify->isEnabled());
    // The lock is tested only after the despatcher says Yes, so two boxes are expected in this
    // order: the question, then the refusal.
    despatch.setDocketLocked(802, Day(-1), true);
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    page.UncompleteClick();
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"Are you sure you want to uncomplete Job 802\rfrom MANLY to COOGEE?",
                                                    "Docket is currently being modified so cannot be uncompleted"}));
    EXPECT_TRUE(Requests("job", "uncomplete").empty());
    despatch.setDocketLocked(802, Day(-1), false);
    dialogs().clear();
    dialogs().queueAnswer(platform::DialogAnswer::No);
    page.UncompleteClick();
    // The count is still 1 from the locked attempt. Answering No ends the click before the lock is
    // tested again.
    EXPECT_TRUE(Requests("docketlock").size() == 1u);
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    page.UncompleteClick();
    ASSERT_EQ(Requests("job", "uncomplete").size(), 1u);
    EXPECT_EQ(Attr(Element(Requests("job", "uncomplete").front()), "book"), "802");
}

// Runs three ways an uncomplete can fail. If the lock test gets no answer, nothing was sent and
// the job has plainly not been uncompleted. If the uncomplete itself gets no answer, the server
// may have carried it out, so the wording must leave that open.
TEST_F(DriverDetailsPagesTest, AnUnansweredOrFailedUncompleteIsTold)
{
    ScriptDockets(QStringLiteral("<record d_doc='802' d_docday='%1' d_driv='12' d_from='MANLY' d_to='COOGEE'/>").arg(Day(-1)));
    TFDriverDetails *w = OpenWindow();
    w->ShowPage(TFDriverDetails::PageCompleted);
    CompletedWorkPage &page = *w->completedPage;
    page.DatePicker->pick(At(0, 0, -1).date());
    page.DisplayClick();
    ASSERT_EQ(page.rowKeys().size(), 1u);

    const auto hangUp = [](const devserver::Request &) { return devserver::Reply::hangUp(); };
    const auto refuse = [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<job STATUS='FAILED' ERROR='Docket is invoiced'/>"));
    };
    const auto free = [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<docketlock STATUS='SUCCESS'/>"));
    };
    struct Case {
        const char *what;
        devserver::Handler lock, uncomplete;
        size_t uncompletes; // uncomplete requests sent
        // Text of the second box, the one that follows the confirmation question.
        const char *told;
    };
    // In the first case the refuse handler is not reached: the click stops at the lock test, hence
    // 0 uncompletes.
    const Case cases[] = {
        {"the lock test unanswered", hangUp, refuse, 0, "Failed to uncomplete job 802\rThe server did not answer."},
        {"the uncomplete refused", free, refuse, 1, "Failed to uncomplete job 802\rDocket is invoiced"},
        {"the uncomplete unanswered", free, hangUp, 1,
         "No answer came in time, so the uncompletion of job 802 may have gone through.\rIt is not sent again unless you say "
         "so."},
    };
    for (const Case &c : cases) {
        server.registerHandler("despatch", "docketlock", "test", c.lock);
        server.registerHandler("despatch", "job", "uncomplete", c.uncomplete);
        // Requests from earlier cases stay in the log, so each case is measured from this
        // baseline.
        const size_t before = Requests("job", "uncomplete").size();
        page.selectRow(0); // a tried uncomplete reloads the page
        dialogs().clear();
        dialogs().queueAnswer(platform::DialogAnswer::Yes);
        page.UncompleteClick();
        EXPECT_EQ(Requests("job", "uncomplete").size() - before, c.uncompletes) << c.what;
        // Index 0 is the confirmation question and index 1 the outcome. If no second box came,
        // value gives an empty string, so the check fails cleanly instead of reading past the end.
        EXPECT_EQ(dialogs().shownTexts().value(1), QString::fromLatin1(c.told)) << c.what;
    }
}

TEST_F(DriverDetailsPagesTest, TheWorkOrderAndTheCompletedWorkExport)
{
    CompleteJob(510, 12);
    TFDriverDetails *w = OpenWindow();
    w->ShowPage(TFDriverDetails::PageWorkOrder);
    // One completed job yields two work order lines, the pickup and the delivery.
    ASSERT_EQ(w->workOrderPage->model->items().size(), 2u);
    EXPECT_EQ(w->workOrderPage->model->items()[0].description, "Pickup Job 510");
    EXPECT_EQ(w->workOrderPage->model->items()[1].description, "Delivered Job 510");

    w->ShowPage(TFDriverDetails::PageCompleted);
    w->completedPage->ExportClick();
    ASSERT_EQ(opened.size(), 1);
    const corvane::test::XlsxSheet x = corvane::test::readXlsx(opened[0]);
    EXPECT_EQ(x.text("A1"), "Completed Jobs for Driver 12  Ann Lee   11 Mar 2026");
    EXPECT_EQ(x.text("A3"), "510");
    EXPECT_EQ(x.text("L3"), "09:10");
    // The time is written as a text cell, so a spreadsheet shows "09:10" as it stands and not as a
    // number.
    EXPECT_FALSE(x.cells["L3"].number);
    EXPECT_TRUE(w->completedPage->btnExport->isEnabled());
}

TEST_F(DriverDetailsPagesTest, MessagesOfTheDayAndTheSignatureTheyName)
{
    // The signature number exists only inside the message text; the page has to pick 4321 out of
    // it to know what to fetch.
    days.addMessage(12, Day(), {At(9, 5), 0, 1, QString(), QStringLiteral("Delivered. Signature ID: 4321")});
    days.addMessage(12, Day(), {At(9, 20), 77, 0, QStringLiteral("anna"), QStringLiteral("Job 77 sent")});
    TFDriverDetails *w = OpenWindow();
    w->ShowPage(TFDriverDetails::PageMessages);
    DriverDetailsMessagesPage &page = *w->messagesPage;
    const auto list = Requests("mobmess", "list");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Attr(Element(list[0]), "drno"), "12");
    EXPECT_EQ(Attr(Element(list[0]), "bday"), QString::number(Day()));
    ASSERT_EQ(page.model->items().size(), 2u);
    EXPECT_EQ(page.model->index(1, driverdetails::MColDetails).data().toString(), "Job Sent");

    page.RowClicked(0);
    EXPECT_EQ(page.CurrentMessage->toPlainText(), "Delivered. Signature ID: 4321");
    const auto fetched = Requests("signature");
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(Attr(Element(fetched[0]), "id"), "4321");
    // isVisibleTo asks whether the picture would show if the window did, so the check does not
    // depend on the window being on screen.
    EXPECT_TRUE(page.Signature->isVisibleTo(w));
    // The image passes through a file of this name, which must be gone once the signature is
    // displayed.
    EXPECT_FALSE(QFile::exists(driverdetails::GetSignatureFilename(4321)));
    page.RowClicked(1);
    EXPECT_FALSE(page.Signature->isVisibleTo(w));
    // The second message names no signature, so the picture is hidden and the count stays at 1.
    EXPECT_EQ(Requests("signature").size(), 1u);
}

TEST_F(DriverDetailsPagesTest, PaperworkIsMarkedReceivedOrTheRefusalShown)
{
    lists.setListItems(QStringLiteral("complete"),
                       {{QStringLiteral("Insert"), 901, Day(),
                         QStringLiteral("<job book='901' bday='%1' driver='12' client='ACME' froms='RYDE' tos='BONDI' serv='STD' "
                                        "timep='%2' timec='%3'/>")
                             .arg(Day())
                             .arg(Stamp(At(8, 0)), Stamp(At(9, 0)))},
                        {QStringLiteral("Insert"), 902, Day(),
                         QStringLiteral("<job book='902' bday='%1' driver='12' client='GLOBEX' froms='MANLY' tos='BONDI'/>").arg(Day())}});
    TFDriverDetails *w = OpenWindow();
    w->ShowPage(TFDriverDetails::PagePaperwork);
    DriverDetailsPaperworkPage &page = *w->paperworkPage;
    ASSERT_EQ(page.model->items().size(), 2u);
    EXPECT_EQ(page.model->index(0, driverdetails::PColPickup).data().toString(), "08:00");
    page.PaperworkList->setCurrentIndex(page.model->index(0, 0));
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    page.ReturnPaperworkClick();
    const auto set = Requests("paperwork", "setpaperwork");
    ASSERT_EQ(set.size(), 1u);
    const pugi::xml_node e = Element(set[0]);
    EXPECT_EQ(Attr(e, "drno"), "12");
    EXPECT_EQ(Attr(e, "doc"), "901");
    EXPECT_EQ(Attr(e, "docday"), QString::number(Day()));
    EXPECT_EQ(Attr(e, "name"), "anna");
    // A success takes the row off the list, so 902 moves up to row 0, where the second half of the
    // test selects it.
    ASSERT_EQ(page.model->items().size(), 1u);
    EXPECT_EQ(page.model->items()[0].jobno, 902);

    dialogs().clear();
    server.registerHandler("despatch", "paperwork", "setpaperwork", [](const devserver::Request &) {
        return devserver::Reply::zel("<paperwork STATUS='FAILED' DESCRIPTION='Docket 902 is being invoiced'/>");
    });
    page.PaperworkList->setCurrentIndex(page.model->index(0, 0));
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    page.ReturnPaperworkClick();
    EXPECT_EQ(dialogs().shownTexts().last(), "Docket 902 is being invoiced");
    // After a refusal the row must stay, because the paperwork is still outstanding on the server.
    EXPECT_EQ(page.model->items().size(), 1u);
}

TEST_F(DriverDetailsPagesTest, DriverFilesAreUploadedOnlyWhenTheServerTakesThem)
{
    details.addFile({12, 0, "licence.pdf", "Licence", At(8, 0), QByteArray("%PDF")});
    TFDriverDetails *w = OpenWindow();
    w->ShowPage(TFDriverDetails::PageFiles);
    DriverFilesPage &page = *w->filesPage;
    ASSERT_EQ(page.model->items().size(), 1u);
    EXPECT_EQ(Attr(Element(Requests("job", "driverfilelist").front()), "driver"), "12");

    QTemporaryDir dir;
    // Refused here by size and by type: nothing goes.
    for (const auto &[name, size, text] : std::vector<std::tuple<QString, qint64, QString>>{
             {"big.pdf", 5000001, "Maximum file size is 5 meg,\r\rPlease scale the image smaller to be below this limit"},
             {"scan.png", 100, "You must select either a JPG, PDF or a GIF file"}}) {
        dialogs().clear();
        // The queued text answers the file prompt with this path. The size 5000001 is one byte
        // over the limit, while scan.png is small and fails on its type alone.
        dialogs().queueText(PagesFile(dir, name, size));
        page.AddFileClick();
        EXPECT_EQ(BoxTexts(), QStringList({text})) << name.toStdString();
        EXPECT_TRUE(page.btnAdd->isEnabled());
    }
    EXPECT_TRUE(server.receivedModules().filter("adddriverdocument").isEmpty());

    dialogs().clear();
    // Exactly 5000000 bytes is still accepted, and the capital extension shows that the type check
    // ignores case.
    dialogs().queueText(PagesFile(dir, "VAN.JPG", 5000000));
    page.AddFileClick();
    const auto uploads = Requests("sig");
    ASSERT_EQ(uploads.size(), 1u);
    const pugi::xml_node sig = Element(uploads[0]);
    EXPECT_EQ(Attr(sig, "filename"), "VAN.JPG");
    EXPECT_EQ(Attr(sig, "drno"), "12");
    EXPECT_EQ(Attr(sig, "photo"), "true");
    EXPECT_EQ(server.received().back().module, "despatch"); // the list again after the upload
    EXPECT_EQ(details.files.back().bytes.size(), 5000000);
    EXPECT_EQ(BoxTexts(), QStringList({"File uploaded successfully"}));
    EXPECT_EQ(page.model->items().size(), 2u);

    // A refusal is told, not hidden behind a success.
    dialogs().clear();
    server.registerHandler("adddriverdocument", QString(), [](const devserver::Request &) {
        return devserver::Reply::zel("<sig STATUS='FAILED' ERROR='Disk full'/>");
    });
    dialogs().queueText(PagesFile(dir, "form.pdf", 10));
    page.AddFileClick();
    EXPECT_EQ(BoxTexts(), QStringList({"The file was not uploaded\rDisk full"}));
    EXPECT_EQ(page.model->items().size(), 2u);

    // No answer is no refusal: the file may be on the server. The same file
    // again goes only when the despatcher says so, No ready.
    server.registerHandler("adddriverdocument", QString(), [](const devserver::Request &) {
        return devserver::Reply::zel("<sig STATUS='SUCCESS'/>");
    });
    {
        // The block confines the time-out to this one upload; it ends before the held request is
        // released.
        const TimeOutWhenHeld timeOut(server);
        server.holdRequests("adddriverdocument", "sig");
        dialogs().clear();
        dialogs().queueText(PagesFile(dir, "form.pdf", 10));
        page.AddFileClick();
        ASSERT_EQ(timeOut.held(), 1);
    }
    server.releaseHeld();
    EXPECT_EQ(BoxTexts(), QStringList({"No answer came in time, so the file \"form.pdf\" for driver 12 may have been "
                                       "uploaded.\rIt is not sent again unless you say so."}));
    EXPECT_EQ(dialogs().shown().back().icon, platform::DialogIcon::Warning);
    // No goes first because it must leave the doubt standing: the Yes pass still expects the same
    // question for the same file.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        dialogs().clear();
        dialogs().queueText(PagesFile(dir, "form.pdf", 10));
        if (yes)
            dialogs().queueAnswer(platform::DialogAnswer::Yes);
        page.AddFileClick();
        // The question is found by its Yes/No buttons, not by position, as other dialogs are
        // recorded in the same list.
        const auto question = std::find_if(dialogs().shown().begin(), dialogs().shown().end(), [](const platform::DialogRecord &r) {
            return r.buttons == platform::DialogButtons::YesNo;
        });
        ASSERT_NE(question, dialogs().shown().end()) << BoxTexts().join('|').toStdString();
        const platform::DialogRecord &asked = *question;
        EXPECT_EQ(asked.text, "No answer came when the file \"form.pdf\" for driver 12 was sent, so it may have been "
                              "uploaded already.\rUpload it again?");
        EXPECT_EQ(asked.defaultButton, platform::DialogAnswer::No);
        // Three uploads reached the server before this loop: VAN.JPG, the refused form.pdf and the
        // held one. No adds nothing, so 3; Yes sends the file again, so 4.
        EXPECT_EQ(Requests("sig").size(), yes ? 4u : 3u);
        EXPECT_TRUE(page.btnAdd->isEnabled());
    }
    EXPECT_EQ(BoxTexts().last(), "File uploaded successfully");

    page.FileList->setCurrentIndex(page.model->index(0, 0));
    page.DeleteFileClick();
    const auto deleted = Requests("job", "driverfiledelete");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(Attr(Element(deleted[0]), "id"), "1");
    // licence.pdf and VAN.JPG were listed before the delete. The form.pdf uploads were answered by
    // replacement handlers that store nothing, so removing one file leaves one.
    EXPECT_EQ(page.model->items().size(), 1u);
}
