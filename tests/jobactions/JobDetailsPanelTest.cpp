/*
 * Drives the job details panel against a seeded development server and judges it by its page text,
 * its public fields, the requests the server received and the dialogs recorded. A load runs
 * asynchronously: zelpbusy stays set until the answer or the timeout, so the tests wait for it to
 * clear before they read the full page. The base fixture makes a panel without a browser; the ones
 * derived from it add the board's job lists, a price locale or a real browser. Server, lists,
 * hooks and settings outlive a single panel, so the panel is destroyed before what it uses is
 * taken down.
 */
#include "devserver/JobDetailsServer.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobactions/JobDetailsEMailText.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "support/Hand.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Mail.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/WebPage.h"
#include "support/SeededServer.h"
#include "support/ShownTexts.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

class JobDetailsPanelTest : public ::testing::Test, protected SeededServer {
protected:
    static QDate day() { return QDate(2021, 1, 7); }

    void SetUp() override
    {
        // Without the browser the tests read pageText(), the HTML the panel holds, and no web
        // engine has to start.
        TframeJobDetails::useBrowser = false;
        // The callback puts the job details handlers on the server as part of its start, so they
        // are there before the panel can ask for anything.
        ASSERT_TRUE(startSeededServer(day(), [this] { details.install(server, store); }));
        panel = std::make_unique<TframeJobDetails>();
        panel->frmJobDetailsCreate(nullptr);
    }
    void TearDown() override
    {
        panel.reset();
        stopSeededServer();
        ResetLayoutOptions();
    }

    // Shows a job with the force flag set, so a load goes out even when the job is already on
    // show, and returns once that load is over.
    void show(int book, bool fromDocket = false)
    {
        panel->ShowJob(book, day(), 1, QString(), true, false, false, fromDocket);
        ASSERT_TRUE(waitFor([&] { return !panel->zelpbusy; }, 15000));
    }

    // The last request of a module as the server parsed it: its elements in order.
    std::shared_ptr<pugi::xml_document> lastRequest(const QString &module)
    {
        // Nodes are handles into their document, so the caller must hold the returned pointer for
        // as long as it reads them. If the module was not asked for anything, the document is
        // empty.
        auto doc = std::make_shared<pugi::xml_document>();
        for (const devserver::Received &r : server.received())
            if (r.module == module) {
                const QByteArray text = r.xmlText.toUtf8();
                doc = std::make_shared<pugi::xml_document>();
                doc->load_buffer(text.constData(), std::size_t(text.size()));
            }
        return doc;
    }

    // Every button outside the options is hidden or disabled.
    void expectNothingActsOnAJob(const char *why)
    {
        for (const QToolButton *b : panel->findChildren<QToolButton *>()) {
            if (b == panel->SpeedButton2 || b->parentWidget() == panel->OptionsPanel
                || panel->OptionsPanel->isAncestorOf(b))
                continue; // the options and the look-up by number act on no job shown
            EXPECT_TRUE(b->isHidden() || !b->isEnabled()) << b->objectName().toStdString() << " acts, " << why;
        }
    }

    // Keeps the order in which the attributes were sent, so comparing two lists checks the order
    // as well as the names.
    QStringList attributeNames(const pugi::xml_node &e)
    {
        QStringList names;
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
            names.append(QString::fromUtf8(a.name()));
        return names;
    }

    devserver::JobDetailsServer details;
    std::unique_ptr<TframeJobDetails> panel;
};

// The two requests differ by one attribute: a completed job carries fromdocket between cust and
// command. The client is sent as "*" and not by its code.
TEST_F(JobDetailsPanelTest, LoadRequestForActiveAndCompletedJobs)
{
    struct Case {
        int book;
        bool fromDocket;
        QStringList attributes;
    } cases[] = {
        {1002, false, {"book", "bday", "cust", "command"}},
        {1003, true, {"book", "bday", "cust", "fromdocket", "command"}},
    };
    for (const Case &c : cases) {
        show(c.book, c.fromDocket);
        const auto doc = lastRequest(QStringLiteral("booking"));
        const pugi::xml_node zel = doc->document_element();
        // The version element comes first in the request and the booking second; the handlers that
        // tests register under "version" match on that first element.
        const pugi::xml_node version = XMLFirstElement(zel);
        EXPECT_EQ(XMLNodeName(version), QStringLiteral("version"));
        EXPECT_EQ(XMLGetNodeString(version, "version"), QStringLiteral("1.0"));
        const pugi::xml_node booking = XMLNextElement(version);
        EXPECT_EQ(attributeNames(booking), c.attributes) << c.book;
        EXPECT_EQ(XMLGetNodeInteger(booking, "book"), c.book);
        EXPECT_EQ(XMLGetNodeString(booking, "bday"), QStringLiteral("07012021"));
        EXPECT_EQ(XMLGetNodeString(booking, "cust"), QStringLiteral("*"));
        EXPECT_EQ(XMLGetNodeString(booking, "command"), QStringLiteral("STATUS"));

        EXPECT_EQ(panel->currentBook, c.book);
        EXPECT_EQ(panel->currentBDay, day());
        EXPECT_EQ(panel->currentFromDocket, c.fromDocket);
        EXPECT_TRUE(panel->pageText().contains(QStringLiteral("<b>%1</b>").arg(c.book)));
        EXPECT_FALSE(panel->CustomerBtn->isHidden());
    }
    // The allocated job's page names its driver, its assets fill their list.
    show(1002);
    // The loop ended on job 1003, so 1002 is loaded again before its driver and assets are read.
    EXPECT_EQ(panel->currentDriver, 12);
    EXPECT_EQ(panel->ListView2->topLevelItemCount(), 1);
}

TEST_F(JobDetailsPanelTest, TimedOutLoadCompletesAndSendsTheParkedJob)
{
    // Replaces the normal answer: a request for 1001 is left hanging and any other gets a bare
    // booking 1002. The first load can then end by its timeout alone.
    server.registerHandler(QStringLiteral("booking"), QStringLiteral("version"),
                           [](const devserver::Request &r) {
                               if (r.xmlText.contains(QLatin1String("book=\"1001\"")))
                                   return devserver::Reply::silence();
                               return devserver::Reply::zel(QStringLiteral("<booking book=\"1002\" bday=\"07012021\"><puaddress/></booking>"));
                           });
    // Made short so that the hanging load gives up well inside the wait below.
    panel->loadTimeout = 1;
    panel->ShowJob(1001, day(), 1, QString(), true, false, true, false);
    EXPECT_TRUE(panel->zelpbusy);
    // Asked for while the first load hangs: parked, sent once it gives up.
    panel->ShowJob(1002, day(), 1, QString(), false, false, true, false);
    EXPECT_EQ(panel->pendingJobno, 1002);
    // All three conditions are needed: the first load has to end, the parked one has to go out,
    // and its answer has to be written to the page. The number alone could be right before the
    // page is there.
    ASSERT_TRUE(waitFor([&] { return panel->currentBook == 1002 && !panel->zelpbusy && !panel->pageText().isEmpty(); }, 15000));
    EXPECT_EQ(panel->pendingJobno, 0);
}

// The server answers a load with an error (the job is not in its records):
// the page, the job and the buttons stay those of the job shown before.
// An attachment whose name leaves nothing a file could be saved under is
// refused in words when the despatcher opens it, and nothing is fetched.
TEST_F(JobDetailsPanelTest, AnAttachmentWithNoNameAFileCanHaveIsRefusedInWords)
{
    // The panel needs a real size and has to be on screen, because the test clicks at the place
    // where the list lays out its item.
    panel->resize(700, 400);
    panel->show();
    panel->OptionShowFiles->setChecked(true);
    ASSERT_TRUE(waitFor([&] { return panel->Panel5->width() == TframeJobDetails::FilesWidth; }));
    // The first name is a folder reference, the second ends in a separator and so has nothing
    // after its last folder, and the third has a null character inside it.
    const QString names[] = {QStringLiteral(".."), QStringLiteral("C:\\scans\\"),
                             QStringLiteral("pod") + QChar(0) + QStringLiteral(".pdf")};
    for (const QString &name : names) {
        panel->ListView1->clear();
        const std::optional<TAttachDetail> detail = TAttachDetail::Make(QStringLiteral("9"), QStringLiteral("POD"), QDateTime(), name);
        ASSERT_TRUE(detail);
        panel->AddAttachedFile(*detail);
        dialogs().clear();
        const qsizetype asked = server.received().size();
        QTreeWidgetItem *item = panel->ListView1->topLevelItem(0);
        QCoreApplication::processEvents(); // the list lays its new item out
        const QPoint at = panel->ListView1->visualItemRect(item).center();
        // Makes sure the click will land on the item; a click beside it would open nothing and say
        // nothing about the refusal.
        ASSERT_EQ(panel->ListView1->itemAt(at), item) << name.toStdString();
        QTest::mouseClick(panel->ListView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(panel->ListView1->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(dialogs().shown().size(), 1u) << "opening " << name.left(5).toStdString();
        EXPECT_EQ(dialogs().shown().front().kind, platform::DialogKind::Error);
        EXPECT_TRUE(dialogs().shown().front().text.contains(QStringLiteral("has no name a file can be saved under")));
        EXPECT_EQ(server.received().size(), asked) << "nothing fetched for " << name.toStdString();
    }
}

// Two jobs' attachments of one name are files of their own: job 1003's
// POD.pdf leaves job 1002's as it was, and opening one again makes a new copy
// beside the one a program may still show (and the despatcher may have
// changed).
TEST_F(JobDetailsPanelTest, TwoJobsAttachmentsOfOneNameAreFilesOfTheirOwn)
{
    panel->resize(700, 400);
    panel->show();
    panel->OptionShowFiles->setChecked(true);
    ASSERT_TRUE(waitFor([&] { return panel->Panel5->width() == TframeJobDetails::FilesWidth; }));
    QStringList opened;
    // Takes the place of the system's opener and notes the local path. Returning true reports the
    // file as opened, so no program starts.
    platform::Shell::setOpener([&](const QUrl &url) {
        opened << url.toLocalFile();
        return true;
    });
    // Jobs 1002 and 1003 have different attachments, 11 and 22, under one file name. The third
    // round opens the first attachment again.
    const struct {
        int book;
        const char *sigid;
    } opening[] = {{1002, "11"}, {1003, "22"}, {1002, "11"}};
    for (const auto &o : opening) {
        show(o.book);
        // Showing a job may itself fill the list, so it is emptied to leave the added attachment
        // as item 0.
        panel->ListView1->clear();
        const std::optional<TAttachDetail> detail = TAttachDetail::Make(QLatin1String(o.sigid), QStringLiteral("POD"), QDateTime(),
                                                                        QStringLiteral("POD.pdf"));
        ASSERT_TRUE(detail);
        panel->AddAttachedFile(*detail);
        QTreeWidgetItem *item = panel->ListView1->topLevelItem(0);
        QCoreApplication::processEvents(); // the list lays its new item out
        const QPoint at = panel->ListView1->visualItemRect(item).center();
        QTest::mouseClick(panel->ListView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(panel->ListView1->viewport(), Qt::LeftButton, {}, at);
    }
    ASSERT_EQ(opened.size(), 3);
    // Gives empty bytes for a file that cannot be read. Hence the check below that each file has
    // contents: two missing files would otherwise compare as equal.
    const auto contents = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(QFileInfo(opened[i]).fileName().startsWith(QStringLiteral("Job %1 POD").arg(opening[i].book)))
            << opened[i].toStdString();
        EXPECT_FALSE(contents(opened[i]).isEmpty()) << opened[i].toStdString();
    }
    EXPECT_NE(contents(opened[0]), contents(opened[1])) << "each job's own proof";
    EXPECT_NE(opened[2], opened[0]) << "a copy of its own each time";
    EXPECT_EQ(contents(opened[2]), contents(opened[0]));
}

// A job's PDF document is named by its job, not by its download: a program
// is given "Job 1002.pdf"; with none to open it, it goes to the despatcher's
// documents folder under that name, and job 1003's beside another
// "Job 1003.pdf" there as "Job 1003 (2).pdf".
TEST_F(JobDetailsPanelTest, AJobsPdfReachesTheDocumentsFolderNamedByItsJob)
{
    __global_pdfdocuments = QStringList{QStringLiteral("Conditions of Carriage.pdf")};
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    ASSERT_TRUE(documents.mkpath(QStringLiteral(".")));
    // Files left by an earlier run would shift the numbering: with an old "Job 1002.pdf" there,
    // the new one would have to take another name.
    for (const char *name : {"Job 1002.pdf", "Job 1003.pdf", "Job 1003 (2).pdf"})
        QFile::remove(documents.filePath(QLatin1String(name)));
    QFile another(documents.filePath(QStringLiteral("Job 1003.pdf")));
    ASSERT_TRUE(another.open(QIODevice::WriteOnly) && another.write("%PDF another") > 0);
    another.close();
    const auto contents = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QString given;
    // Returning false reports that no program opened the file, which is what sends the panel on to
    // the documents folder.
    platform::Shell::setOpener([&](const QUrl &url) {
        given = url.toLocalFile();
        return false;
    });
    panel->resize(700, 400);
    panel->show();
    // The name "Job 1002.pdf" is free, so it is used as it is. "Job 1003.pdf" is taken by the file
    // written above, so that job's copy gets " (2)".
    const struct {
        int book;
        const char *kept;
    } downloads[] = {{1002, "Job 1002.pdf"}, {1003, "Job 1003 (2).pdf"}};
    for (const auto &d : downloads) {
        show(d.book);
        ASSERT_TRUE(panel->btnPrintPdf->isVisible());
        dialogs().clear();
        QTest::mouseClick(panel->btnPrintPdf, Qt::LeftButton);
        const QString kept = documents.filePath(QLatin1String(d.kept));
        // The download is answered after the click returns, so the test waits for the file to
        // appear before it looks at the path given and the message.
        ASSERT_TRUE(waitFor([&] { return QFile::exists(kept); })) << d.kept;
        // The name offered to a program has no number added, for job 1003 too; numbering belongs
        // to the documents folder alone.
        EXPECT_EQ(QFileInfo(given).fileName(), QStringLiteral("Job %1.pdf").arg(d.book));
        EXPECT_EQ(contents(kept), QByteArray("%PDF-1.4\n%%EOF\n")) << d.kept;
        EXPECT_TRUE(dialogs().wasShown(QStringLiteral("The file was saved as %1 but no program opened it.").arg(kept))) << d.kept;
    }
    EXPECT_EQ(contents(documents.filePath(QStringLiteral("Job 1003.pdf"))), QByteArray("%PDF another"));
}

TEST_F(JobDetailsPanelTest, AnErrorAnswerKeepsWhatIsShown)
{
    show(1002);
    const QString page = panel->pageText();
    // Registered after the job is on show, so the error answers the refresh and not the first
    // load.
    server.registerHandler(QStringLiteral("booking"), QStringLiteral("version"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<booking command=\"ERROR\" error=\"Job not found\"/>"));
    });
    panel->RefreshCurrentJob();
    ASSERT_TRUE(waitFor([&] { return !panel->zelpbusy; }, 15000));
    EXPECT_EQ(panel->pageText(), page);
    ASSERT_TRUE(panel->myJob);
    EXPECT_EQ(panel->myJob->book, 1002);
    EXPECT_FALSE(panel->CustomerBtn->isHidden());
}

TEST_F(JobDetailsPanelTest, SameJobWithoutForceOnlyTakesTheFlags)
{
    show(1002);
    const int sent = int(server.received().size());
    // Same job and day without the force flag: the new mask "cd" is taken over and no request goes
    // out.
    panel->ShowJob(1002, day(), 1, QStringLiteral("cd"), false, false, false, false);
    EXPECT_EQ(int(server.received().size()), sent);
    EXPECT_EQ(panel->currentMask, QStringLiteral("cd"));
}

// The mark goes to the server as a command, and currentMask changes on its acceptance. The test
// reads the mask straight after click(), so the exchange has to be over when the click returns.
TEST_F(JobDetailsPanelTest, ContactedMarkFollowsTheServer)
{
    show(1002);
    // Accepted: setmask then clearmask, the mark back where it began.
    panel->CustomerBtn->click();
    EXPECT_EQ(panel->currentMask, QStringLiteral("c"));
    auto doc = lastRequest(QStringLiteral("latejobs"));
    const pugi::xml_node set = XMLNextElement(XMLFirstElement(doc->document_element()));
    EXPECT_EQ(XMLNodeName(set), QStringLiteral("setmask"));
    EXPECT_EQ(attributeNames(set), (QStringList{"book", "bday", "command"}));
    EXPECT_EQ(XMLGetNodeString(set, "command"), QStringLiteral("CUSTOMER"));
    panel->CustomerBtn->click();
    EXPECT_EQ(panel->currentMask, QString());

    // Refused: the server's text shows and the mark stays as it was.
    server.registerHandler(QStringLiteral("latejobs"), QStringLiteral("version"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<setmask command=\"ERROR\" error=\"Job is locked\"/>"));
    });
    panel->DriverBtn->click();
    EXPECT_EQ(panel->currentMask, QString());
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Job is locked")));
}

TEST_F(JobDetailsPanelTest, ModButtonsShowTheBarWithTheJobsButtonsAtOnce)
{
    panel->resize(700, 300);
    panel->show();
    show(1002);
    ASSERT_FALSE(panel->LMDSpeedButton5->isHidden());
    for (const bool on : {true, false, true}) {
        panel->OptionModButtons->setChecked(on);
        // The bar takes a moment to reach its width, so the test waits for 30 pixels when open and
        // 0 when closed.
        ASSERT_TRUE(waitFor([&] { return panel->ModButtonPanel->width() == (on ? 30 : 0); }, 5000)) << on;
        // isHidden() asks about the button's own state and not about the bar's, so it has to stay
        // false while the bar is shut. Opening the bar then needs no reload to bring the job's
        // buttons back.
        EXPECT_FALSE(panel->LMDSpeedButton5->isHidden()) << "the cancel button of the job on show, " << on;
        EXPECT_FALSE(panel->CustomerBtn->isHidden()) << on;
        EXPECT_EQ(panel->currentBook, 1002) << on;
    }
    EXPECT_TRUE(panel->LMDSpeedButton5->isVisible());
}

// However short the panel, the open bar shows every button of the job whole
// and apart, in as many columns as it takes; it follows the panel's height
// and is one column wide where that holds them all.
TEST_F(JobDetailsPanelTest, ActionBarTakesColumnsInAShortPanel)
{
    panel->resize(700, 600);
    panel->show();
    show(1002);
    panel->OptionModButtons->setChecked(true);
    ASSERT_TRUE(waitFor([&] { return panel->ModButtonPanel->width() == TframeJobDetails::ModButtonsWidth; }, 5000));
    // The height returns to 600 at the end to show that the extra columns are given up again once
    // one column holds all the buttons.
    for (const int height : {600, 200, 120, 600}) {
        panel->resize(700, height);
        ASSERT_TRUE(waitFor([&] { return panel->ModButtonPanel->width() == panel->actionBarWidth(); }, 5000)) << height;
        // Delivers the layout events still queued, so that the geometry read below is final.
        QCoreApplication::sendPostedEvents();
        const std::string at = std::to_string(height) + " pixels high";
        QList<const QToolButton *> shown;
        for (const QToolButton *b : panel->ModButtonPanel->findChildren<QToolButton *>()) {
            if (b->isHidden())
                continue;
            EXPECT_EQ(corvane::test::ShownRect(b), b->rect()) << b->text().toStdString() << " is cut, " << at;
            EXPECT_GE(b->height(), b->sizeHint().height()) << b->text().toStdString() << ", " << at;
            corvane::test::ExpectWholeText(b, at);
            // Comparing each button with those already passed covers every pair once.
            for (const QToolButton *other : std::as_const(shown))
                EXPECT_FALSE(b->geometry().intersects(other->geometry()))
                    << b->text().toStdString() << " lies over " << other->text().toStdString() << ", " << at;
            shown << b;
        }
        // Guards the loop above, which would pass without checking anything if no button were
        // showing.
        EXPECT_GE(shown.size(), 10) << at;
        if (height == 600)
            EXPECT_EQ(panel->ModButtonPanel->width(), TframeJobDetails::ModButtonsWidth);
        else
            EXPECT_GT(panel->ModButtonPanel->width(), TframeJobDetails::ModButtonsWidth) << at;
    }
}

// An empty panel (asked for no job, or blanked by a broadcast) holds no job
// for a button, an attachment or an asset to act on.
TEST_F(JobDetailsPanelTest, AnEmptyPanelHasNothingThatActsOnAJob)
{
    int opened = 0;
    // Counts the calls and, as the count is then above zero, returns true, the answer of a dialog
    // that made its change.
    jobDetailsHooks().CreateModifyStopTimes = [&](const TZELJob &) { return ++opened > 0; };
    panel->OptionModButtons->setChecked(true);
    panel->resize(700, 300);
    panel->show();
    show(1002);
    ASSERT_FALSE(panel->modifyStopTimes->isHidden());
    // This first click proves that the button reaches the hook. Without it, the unchanged count
    // further down would prove nothing.
    panel->modifyStopTimes->click();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(panel->ListView2->topLevelItemCount(), 1);

    // Book number 0 asks for no job and empties the panel.
    panel->ShowJob(0, day(), 0, QString(), false, false, false, false);
    expectNothingActsOnAJob("on an empty panel");
    // QAbstractButton::click() still works on a hidden button as long as it is enabled, and the
    // next line calls a slot with no button at all. The slots therefore have to check for a job
    // themselves and cannot lean on the buttons' state.
    panel->modifyStopTimes->click();
    panel->LMDSpeedButton5Click();
    EXPECT_EQ(opened, 1) << "nothing opened for the job no longer shown";
    EXPECT_FALSE(panel->myJob);
    EXPECT_EQ(panel->ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(panel->ListView2->topLevelItemCount(), 0);
}

// The job shown leaves the board's lists (cancelled, moved, removed by a
// refresh): the page says so and nothing acts on it; a job that only moved
// from one list to the other (a completion) stays as it was.
class JobDetailsLeftListsTest : public JobDetailsPanelTest {
protected:
    void SetUp() override
    {
        JobDetailsPanelTest::SetUp();
        jobDetailsHooks().CreateModifyStopTimes = [this](const TZELJob &) { return ++opened > 0; };
    }
    void TearDown() override
    {
        // The base goes first because it destroys the panel, which watches the list handler
        // deleted next.
        JobDetailsPanelTest::TearDown();
        delete jlHandler;
        // Cleared after the delete so that code run later finds no list handler instead of a
        // dangling pointer.
        jlHandler = nullptr;
        jobDetailsHooks() = JobDetailsHooks();
    }

    // A fresh cache holding 1001 and 1002 as active and 1003 as completed,
    // watched by a fresh panel.
    void freshBoard()
    {
        // The old panel watches the old lists, so it goes before they are replaced, and the new
        // one is made once the lists are filled.
        panel.reset();
        InitJobListHandler();
        for (const int book : {1001, 1002})
            push(false, lcInsert, book);
        push(true, lcInsert, 1003);
        panel = std::make_unique<TframeJobDetails>();
        panel->frmJobDetailsCreate(nullptr);
        panel->OptionModButtons->setChecked(true);
        panel->resize(700, 300);
        panel->show();
    }
    // attributes: more of the job element's, as the item carries them.
    void push(bool completed, int func, int book, const QString &attributes = QString())
    {
        pugi::xml_document doc;
        // Book 0 gives an empty item, as used for clearing a list. The fixed attributes are the
        // same on each push, so pushing a job without further ones repeats it exactly as
        // freshBoard() put it there.
        const QString job = book ? QStringLiteral("<job book=\"%1\" bday=\"%2\" sa=\"1\" client=\"ACME\" %3/>")
                                       .arg(book)
                                       .arg(ConvertDateTimeToYYYMMDD(day().startOfDay()))
                                       .arg(attributes)
                                 : QString();
        doc.load_string(QStringLiteral("<item>%1</item>").arg(job).toUtf8().constData());
        if (completed)
            jlHandler->CompletedJobListHandler(func, doc.document_element(), 0);
        else
            jlHandler->JobListHandler(func, doc.document_element(), 0);
    }
    void showListJob(int book, bool fromDocket, bool wait = true)
    {
        // Works on a copy from the lists, as a click on a row would. The job has to be on one of
        // them, so a test pushes it before showing it.
        const std::optional<TListJob> job = jlHandler->CopyJob(book, ConvertDateTimeToYYYMMDD(day().startOfDay()));
        ASSERT_TRUE(job);
        panel->frmJobDetailsShowJob(&*job, true, fromDocket);
        // Without the wait the load is still under way on return, which lets a test change the
        // lists or read the basic page meanwhile.
        if (wait) {
            ASSERT_TRUE(waitFor([&] { return !panel->zelpbusy; }, 15000));
        }
    }
    int requestsNaming(int book)
    {
        // Counts requests to any module that name the job, not just page loads, so it also catches
        // commands sent for it. The quotes in the pattern keep 1002 from matching a longer number.
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.xmlText.contains(QStringLiteral("book=\"%1\"").arg(book));
        return n;
    }
    // Lets the panel take what the lists told it, and its loads complete.
    void settle()
    {
        // One look is not enough: taking in the lists' change starts the RefreshJob timer, the
        // timer starts a load, and a load's end may start another. Repeating the round keeps the
        // check from falling into a gap between two of these.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            ASSERT_TRUE(waitFor([&] { return !panel->zelpbusy && !panel->RefreshJob->isActive(); }, 15000));
        }
    }

    int opened = 0;
};

// Each case shows a job, pushes list changes and checks whether the panel regards it as gone. The
// pushes inside one turn reach the lists before the event loop runs, so a delete followed by an
// insert in the other list is seen as a move. For a job that is gone, the test then tries the
// actions and finally puts the job back.
TEST_F(JobDetailsLeftListsTest, SaysSoAndActsOnNothingOnceTheJobShownLeaves)
{
    struct Push {
        bool completed;
        int func;
        int book;
    };
    struct Case {
        const char *name;
        int shown;
        bool fromDocket;
        bool whileLoading;
        std::vector<std::vector<Push>> turns; // the event loop turns between them
        bool gone;
    } cases[] = {
        {"cancelled", 1002, false, false, {{{false, lcDelete, 1002}}}, true},
        {"left while its page loads", 1002, false, true, {{{false, lcDelete, 1002}}}, true},
        {"the active list cleared", 1002, false, false, {{{false, lcClear, 0}}}, true},
        {"completed job removed", 1003, true, false, {{{true, lcDelete, 1003}}}, true},
        {"completed in one turn", 1002, false, false, {{{false, lcDelete, 1002}, {true, lcInsert, 1002}}}, false},
        {"another job left", 1002, false, false, {{{false, lcDelete, 1001}, {true, lcClear, 0}}}, false},
        {"completed over two turns", 1002, false, false, {{{false, lcDelete, 1002}}, {{true, lcInsert, 1002}}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshBoard();
        // In the loading case the job leaves while its answer is still on the way; that answer
        // must not bring back a page that can be acted on.
        showListJob(c.shown, c.fromDocket, !c.whileLoading);
        for (const auto &turn : c.turns) {
            for (const Push &p : turn)
                push(p.completed, p.func, p.book);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(waitFor([&] { return !panel->zelpbusy; }, 15000));
        EXPECT_EQ(panel->shownJobGone(), c.gone);
        const QString notice = QStringLiteral("Job %1 is no longer on the board").arg(c.shown);
        EXPECT_EQ(panel->pageText().contains(notice), c.gone);
        EXPECT_TRUE(panel->pageText().contains(QString::number(c.shown))) << "the details stay to be read";
        if (!c.gone) {
            EXPECT_EQ(panel->currentBook, c.shown);
            EXPECT_FALSE(panel->modifyStopTimes->isHidden());
            continue;
        }
        expectNothingActsOnAJob(c.name);
        // The page text remains, but the job's number and data are dropped, so an action finds
        // nothing to work on.
        EXPECT_EQ(panel->currentBook, 0);
        EXPECT_FALSE(panel->myJob);
        const int asked = requestsNaming(c.shown);
        // The actions are called directly, past the hidden buttons. They cover a hook, a cancel, a
        // delay and a mark; neither a dialog nor a request may come of them.
        panel->modifyStopTimes->click();
        panel->LMDSpeedButton5Click();
        panel->DelayBtnClick();
        panel->ToggleMark(QLatin1Char('c'), QStringLiteral("CUSTOMER"));
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(requestsNaming(c.shown), asked) << "nothing sent for the job that left";

        // Back in a list (a refresh sends it again): shown as before.
        push(c.fromDocket, lcInsert, c.shown);
        // Although currentBook is 0, the panel still knows which job it had shown: when that
        // number comes back to its list, it shows it again without being asked.
        ASSERT_TRUE(waitFor([&] { return panel->currentBook == c.shown && !panel->zelpbusy; }, 15000));
        EXPECT_FALSE(panel->shownJobGone());
        EXPECT_FALSE(panel->pageText().contains(notice));
        EXPECT_EQ(panel->currentFromDocket, c.fromDocket);
        EXPECT_FALSE(panel->modifyStopTimes->isHidden());
    }
}

// The job shown changes on the lists: a change of what its page shows reads
// the page again, once, as a completed job when it is on the completed list;
// anything else is not asked for again.
TEST_F(JobDetailsLeftListsTest, ReadsTheJobShownAgainWhenTheListsChangeIt)
{
    struct Push {
        bool completed;
        int func;
        int book;
        const char *attributes;
    };
    // Stands in for the "%1" in the table's attributes, as a time on the board's day.
    const QString at = XMLGetStringDateTime(QDateTime(day(), QTime(10, 15)));
    struct Case {
        const char *name;
        int shown;
        bool fromDocket;
        std::vector<std::vector<Push>> turns; // the event loop turns between them
        // Counts reads of the page and not pushes. Preallocating and allocating in one turn are
        // two pushes but one load, and clearing the list and sending the same job again is none.
        int loads;                            // of the job shown, after the first
        bool nowFromDocket;
    } cases[] = {
        {"completed", 1002, false, {{{false, lcDelete, 1002, ""}, {true, lcInsert, 1002, ""}}}, 1, true},
        {"completed over two turns", 1002, false, {{{false, lcDelete, 1002, ""}}, {{true, lcInsert, 1002, ""}}}, 1, true},
        {"uncompleted", 1003, true, {{{true, lcDelete, 1003, ""}, {false, lcInsert, 1003, ""}}}, 1, false},
        {"allocated", 1002, false, {{{false, lcInsert, 1002, "driver=\"7\" timea=\"%1\""}}}, 1, false},
        {"preallocated then allocated in one turn", 1002, false,
         {{{false, lcInsert, 1002, "driver=\"7\""}, {false, lcInsert, 1002, "driver=\"7\" timea=\"%1\""}}}, 1, false},
        {"picked up", 1002, false, {{{false, lcInsert, 1002, "timep=\"%1\""}}}, 1, false},
        {"priced again", 1002, false, {{{false, lcInsert, 1002, "chg=\"4550\""}}}, 1, false},
        {"into a hub", 1002, false, {{{false, lcInsert, 1002, "box=\"B\" boxno=\"2\""}}}, 1, false},
        {"pushed again as it was", 1002, false, {{{false, lcInsert, 1002, ""}}}, 0, false},
        {"the list refreshed with it as it was", 1002, false, {{{false, lcClear, 0, ""}, {false, lcInsert, 1002, ""}}}, 0, false},
        {"the list refreshed with it changed", 1002, false,
         {{{false, lcClear, 0, ""}, {false, lcInsert, 1002, "driver=\"7\" timea=\"%1\""}}}, 1, false},
        {"a mobile status the page does not show", 1002, false, {{{false, lcInsert, 1002, "mstat=\"P\""}}}, 0, false},
        {"another job changed", 1002, false, {{{false, lcInsert, 1001, "driver=\"7\" timea=\"%1\""}}}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshBoard();
        showListJob(c.shown, c.fromDocket);
        // Taken after the first load, so the differences below count just what the changes caused.
        const int asked = requestsNaming(c.shown);
        for (const auto &turn : c.turns) {
            for (const Push &p : turn)
                push(p.completed, p.func, p.book, QString::fromLatin1(p.attributes).replace(QLatin1String("%1"), at));
            settle();
        }
        // Waits until at least the expected loads have gone out; settling again afterwards gives a
        // surplus one time to show, so that the exact count means something.
        EXPECT_TRUE(waitFor([&] { return requestsNaming(c.shown) - asked >= c.loads; }, 15000));
        settle();
        EXPECT_EQ(requestsNaming(c.shown) - asked, c.loads);
        EXPECT_EQ(panel->currentBook, c.shown);
        EXPECT_EQ(panel->currentFromDocket, c.nowFromDocket);
        EXPECT_FALSE(panel->shownJobGone());
        if (c.loads > 0) {
            // The last booking request must be the reload, and fromdocket must be in it exactly
            // when the job has ended up on the completed list.
            const auto doc = lastRequest(QStringLiteral("booking"));
            const pugi::xml_node booking = XMLNextElement(XMLFirstElement(doc->document_element()));
            EXPECT_EQ(XMLGetNodeInteger(booking, "book"), c.shown);
            EXPECT_EQ(XMLHasAttribute(booking, "fromdocket"), c.nowFromDocket);
        }
    }
}

// A change that comes while the job's page loads is read once that load is
// done (its answer may be from before the change); a show of another job
// parked behind the load goes out instead.
TEST_F(JobDetailsLeftListsTest, AChangeWhileThePageLoadsIsReadAfterIt)
{
    for (const bool anotherAsked : {false, true}) {
        SCOPED_TRACE(anotherAsked ? "another job asked for meanwhile" : "nothing else asked for");
        freshBoard();
        // Counted before the first show, so that show's own request is included: 1002 alone makes
        // two, its load and the reading after the change.
        const int asked1001 = requestsNaming(1001), asked1002 = requestsNaming(1002);
        showListJob(1002, false, false);
        // The change has to arrive during the load; if the load were over already, this would test
        // the ordinary case.
        ASSERT_TRUE(panel->zelpbusy);
        if (anotherAsked)
            showListJob(1001, false, false);
        push(false, lcInsert, 1002, QStringLiteral("timep=\"%1\"").arg(XMLGetStringDateTime(QDateTime(day(), QTime(10, 15)))));
        ASSERT_TRUE(waitFor([&] {
            return requestsNaming(anotherAsked ? 1001 : 1002) - (anotherAsked ? asked1001 : asked1002) == (anotherAsked ? 1 : 2);
        }, 15000));
        settle();
        // When 1001 was asked for meanwhile, 1002 is read once and 1001 once: the change to 1002
        // no longer matters, since the panel is moving to the other job.
        EXPECT_EQ(requestsNaming(1002) - asked1002, anotherAsked ? 1 : 2);
        EXPECT_EQ(requestsNaming(1001) - asked1001, anotherAsked ? 1 : 0);
        EXPECT_EQ(panel->currentBook, anotherAsked ? 1001 : 1002);
    }
}

// A dialog open on the job shown when the job leaves: its answer sends
// nothing for it, and the dialog works on a job of its own meanwhile.
TEST_F(JobDetailsLeftListsTest, ADialogAnsweredAfterTheJobLeftSendsNothing)
{
    freshBoard();
    showListJob(1002, false);
    int asked = 0;
    // Plays a dialog during which the job is deleted. Running the event loop inside the call lets
    // the panel drop its job while the reference passed in is still in use, so the panel has to
    // hand out a job that does not depend on its own.
    jobDetailsHooks().CancelJobDetails = [&](QPoint, const TZELJob &job, QString &reason) {
        push(false, lcDelete, 1002);
        QCoreApplication::processEvents();
        EXPECT_EQ(job.book, 1002) << "the dialog's job outlives the panel's";
        reason = QStringLiteral("Customer cancelled");
        ++asked;
        return true;
    };
    // Answers yes with ten minutes, so a request would follow if the panel still took the delay
    // for the job that left.
    jobDetailsHooks().SetJobDelay = [&](QPoint, const TZELJob &, int &minutes, QString &) {
        minutes = 10;
        return true;
    };
    const int sent = requestsNaming(1002);
    panel->LMDSpeedButton5Click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(panel->shownJobGone());
    panel->DelayBtnClick();
    EXPECT_EQ(requestsNaming(1002), sent);
}

// The bars the saved options open stand open once the panel is made, as
// after a restart, without the option being touched.
// A job's price reads one way on every page: the basic page from the lists,
// the full page from the server, and the page read again when the site's
// "Show Prices Ex Fuel Levy" changes.
class JobDetailsPriceTest : public JobDetailsLeftListsTest {
protected:
    void SetUp() override
    {
        JobDetailsLeftListsTest::SetUp();
        // The expected prices have a dollar sign and two decimals, so the locale is fixed and does
        // not depend on the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        JobDetailsLeftListsTest::TearDown();
    }
    // The money after a page's label.
    QString shown(const QString &label) const
    {
        // Takes the first dollar amount after the label, with or without thousands commas. When
        // the label or the amount is missing, the result is an empty string, which equals no
        // expected price.
        const QRegularExpression money(QRegularExpression::escape(label) + QStringLiteral(".*?(\\$[\\d,]+\\.\\d\\d)"));
        return money.match(panel->pageText()).captured(1);
    }
};

TEST_F(JobDetailsPriceTest, OneSettingOneReadingOnEveryPage)
{
    // Job 1002's lines: 54.00 with 5.40 GST and 1.08 levy with 0.10 GST,
    // totalled on the booking as the server answers it.
    devserver::JobStore::totalPrice(store.booking(1002, ConvertDateTimeToYYYMMDD(day().startOfDay())));
    PrefGSTValue = 10;
    panel.reset();
    InitJobListHandler();
    // The list gives amounts in cents: 5400 is the 54.00 charge and 108 the 1.08 levy, matching
    // the server's lines.
    push(false, lcInsert, 1002, QStringLiteral("chg=\"5400\" levy=\"108\""));
    panel = std::make_unique<TframeJobDetails>();
    panel->frmJobDetailsCreate(nullptr);
    // With the levy, 54.00 + 1.08 = 55.08, and its GST of 5.40 + 0.10 brings it to 60.58. Without
    // the levy, 54.00 stands alone and 5.40 GST makes 59.40.
    const struct {
        bool exLevy;
        const char *ex, *inc;
    } settings[] = {{false, "$55.08", "$60.58"}, {true, "$54.00", "$59.40"}};
    for (const auto &s : settings) {
        PrefPricesExcludeLevy = s.exLevy;
        // Not waiting leaves the basic page, made from the list's job, on show for the next
        // checks; the full page replaces it once the server has answered.
        showListJob(1002, false, false);
        EXPECT_EQ(shown(QStringLiteral("Price Ex:")), QString::fromLatin1(s.ex)) << "basic page, ex levy " << s.exLevy;
        // The basic page's price with GST need only be higher than the one without; the exact sum
        // is checked on the full page, where the lines' own GST is known.
        EXPECT_GT(GetDollar(shown(QStringLiteral("Price Inc:"))), GetDollar(QString::fromLatin1(s.ex)))
            << "the basic page's price with GST carries its GST";
        ASSERT_TRUE(waitFor([&] { return !panel->zelpbusy; }, 15000));
        EXPECT_EQ(shown(QStringLiteral("Price Ex:")), QString::fromLatin1(s.ex)) << "full page, ex levy " << s.exLevy;
        EXPECT_EQ(shown(QStringLiteral("Price Inc:")), QString::fromLatin1(s.inc)) << "full page, ex levy " << s.exLevy;
    }
    // The setting changed in the preferences: the page shown reads it.
    PrefPricesExcludeLevy = false;
    panel->frmJobDetailsRefresh();
    // Waits for the new price as well as for the load's end, because the old page stays readable
    // until the new answer is written.
    ASSERT_TRUE(waitFor([&] { return !panel->zelpbusy && shown(QStringLiteral("Price Ex:")) == QStringLiteral("$55.08"); },
                        15000))
        << shown(QStringLiteral("Price Ex:")).toStdString();
    EXPECT_EQ(shown(QStringLiteral("Price Inc:")), QStringLiteral("$60.58"));
}

TEST_F(JobDetailsPanelTest, SavedBarsStandOpenFromTheStart)
{
    platform::Registry key = DespatchUserKey().subKey(QStringLiteral("frmJobDetails")).subKey(panel->objectName());
    for (const bool on : {true, false}) {
        key.writeBool(QStringLiteral("modbuttons"), on);
        key.writeBool(QStringLiteral("showfiles"), on);
        // The opposite of the other two, so a panel that mixed up its bars or opened them all
        // together would fail.
        key.writeBool(QStringLiteral("showassets"), !on);
        key.flush();
        // A second panel stands for the restarted program; it reads the values just written as it
        // is created.
        auto restarted = std::make_unique<TframeJobDetails>();
        restarted->frmJobDetailsCreate(nullptr);
        restarted->resize(800, 300);
        restarted->show();
        // One pass of the event loop and no waiting for a width: a saved bar has to stand open at
        // once and not slide open.
        QCoreApplication::processEvents();
        EXPECT_EQ(restarted->OptionModButtons->isChecked(), on);
        EXPECT_EQ(restarted->ModButtonPanel->width(), on ? TframeJobDetails::ModButtonsWidth : 0) << on;
        EXPECT_EQ(restarted->Panel5->width(), on ? TframeJobDetails::FilesWidth : 0) << on;
        EXPECT_EQ(restarted->Panel7->width(), on ? 0 : TframeJobDetails::AssetsWidth) << on;
    }
}

// The options ticked in a panel off the main screen (a floating window's)
// are there in the next run; the size of its window is not kept as the
// board's panel's.
TEST_F(JobDetailsPanelTest, OptionsTickedInAFloatingPanelAreKeptForTheNextRun)
{
    QDialog window;
    auto *floating = new TframeJobDetails(&window);
    (new QVBoxLayout(&window))->addWidget(floating);
    window.resize(700, 400);
    window.show();
    ASSERT_TRUE(floating->attach(&window));
    QTest::mouseClick(floating->SpeedButton2, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return floating->OptionsPanel->width() == floating->OptionsPanelWidth; }, 5000));
    auto *area = qobject_cast<QScrollArea *>(floating->OptionsPanel);
    ASSERT_TRUE(area);
    for (QCheckBox *box : {floating->OptionNotes, floating->OptionReferences, floating->OptionBiggerAddress}) {
        // The options pane scrolls, and a click on a box outside the visible part would miss it.
        // The click goes near the left edge, on the tick itself, as the box may be wider than its
        // text.
        area->ensureWidgetVisible(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    floating->OptionFontSize->setFocus();
    // A single step up must end at the size 10 that the next panel is checked for below.
    QTest::keyClick(floating->OptionFontSize, Qt::Key_Up);
    // Detached before it is deleted, as when a floating window closes. No width may be stored by
    // then, since it would be taken for the board panel's.
    ASSERT_TRUE(floating->detach());
    delete floating;

    const platform::Registry key =
        DespatchUserKey().subKey(QStringLiteral("frmJobDetails")).subKey(QStringLiteral("frameJobDetails"));
    EXPECT_FALSE(key.valueExists(QStringLiteral("width")));
    // A fresh panel reads the same settings. The two boxes that start off are now on, and the
    // references, which start ticked, are off, so both directions of a click are covered.
    TframeJobDetails next;
    next.frmJobDetailsCreate(nullptr);
    EXPECT_TRUE(next.OptionNotes->isChecked());
    EXPECT_FALSE(next.OptionReferences->isChecked());
    EXPECT_TRUE(next.OptionBiggerAddress->isChecked());
    EXPECT_FALSE(next.OptionSignatures->isChecked()) << "an option left alone keeps its start";
    EXPECT_EQ(next.OptionFontSize->value(), 10);
}

TEST_F(JobDetailsPanelTest, OptionsPaneScrollsInAShortPanelWithNothingCut)
{
    panel->resize(700, 250);
    panel->show();
    panel->SpeedButton2Click();
    ASSERT_TRUE(waitFor([&] { return panel->OptionsPanel->width() == panel->OptionsPanelWidth; }, 5000));
    auto *area = qobject_cast<QScrollArea *>(panel->OptionsPanel);
    ASSERT_TRUE(area);
    // A maximum above zero means that the options are taller than the 250 pixel panel leaves room
    // for, which is the case under test.
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << "the options scroll";
    const int room = area->viewport()->width();
    // Holds the lower edge of the box before, so each box has to begin at or below it. This relies
    // on the boxes being found in the order in which they stand from top to bottom.
    int below = 0;
    for (const QCheckBox *b : area->widget()->findChildren<QCheckBox *>()) {
        EXPECT_GE(b->y(), below) << b->text().toStdString() << " lies over the line above it";
        EXPECT_GE(b->height(), b->sizeHint().height()) << b->text().toStdString();
        // Uses the width the text needs and not the box's actual width: a box squeezed to fit
        // would pass while its text was cut.
        EXPECT_LE(b->x() + b->sizeHint().width(), room) << b->text().toStdString() << " is cut";
        below = b->y() + b->height();
    }
    for (const QToolButton *b : {panel->SpeedButton1, panel->LMDSpeedButton1, panel->LMDSpeedButton2, panel->btnManualEmail}) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        EXPECT_LE(b->geometry().right(), room) << b->text().toStdString() << " is clipped";
    }
}

// Escape closes the open options as it closes a list; then it goes on to
// the window, which in the late jobs' window closes it.
TEST_F(JobDetailsPanelTest, EscapeClosesTheOpenOptionsFirst)
{
    QDialog window;
    auto *hosted = new TframeJobDetails(&window);
    hosted->frmJobDetailsCreate(&window);
    (new QVBoxLayout(&window))->addWidget(hosted);
    window.resize(700, 400);
    window.show();
    window.activateWindow();
    // Keys go to the widget with the focus, and focusWidget() has one to give once the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(hosted->SpeedButton2, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return hosted->OptionsPanel->width() == hosted->OptionsPanelWidth; }, 5000));
    // Sent to whatever has the focus and not to the options pane, so the test covers the way the
    // key takes from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return hosted->OptionsPanel->width() == 0; }, 5000));
    EXPECT_FALSE(hosted->SpeedButton2->isChecked());
    EXPECT_TRUE(window.isVisible()) << "the first Escape is the options'";
    // With the options closed, the key reaches the QDialog, which closes on Escape.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(JobDetailsPanelTest, FailedSendsAreNotReportedAsDone)
{
    show(1002);
    ASSERT_EQ(panel->ListView2->topLevelItemCount(), 1);
    QTreeWidgetItem *asset = panel->ListView2->topLevelItem(0)->child(0);
    ASSERT_NE(asset, nullptr);
    panel->ListView2->setCurrentItem(asset);
    // The connection is dropped without an answer, so the panel cannot know whether the asset was
    // removed; it keeps it in the list and says that no answer came.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("asset"), QStringLiteral("remove"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    panel->SpeedButton4Click();
    EXPECT_EQ(panel->ListView2->topLevelItem(0)->childCount(), 1);
    // No answer is said once, as may have gone through, and not as failed too.
    ASSERT_EQ(dialogs().shownTexts().size(), 1) << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs().shownTexts().constFirst().startsWith(QStringLiteral("No answer came in time, so the removal of asset ")))
        << dialogs().shownTexts().constFirst().toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pod.jpg"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("JPEGDATA");
    f.close();
    // The upload works first, to show what arrives: the file's name without its folder, its bytes
    // unchanged and a photo mark for the jpg. The later failure then comes from the dropped
    // connection alone.
    EXPECT_TRUE(panel->UploadFile(path));
    ASSERT_EQ(details.uploads.size(), 1);
    EXPECT_EQ(details.uploads[0].filename, QStringLiteral("pod.jpg"));
    EXPECT_EQ(details.uploads[0].bytes, QByteArray("JPEGDATA"));
    EXPECT_TRUE(details.uploads[0].xmlText.contains(QLatin1String("photo=\"true\"")));
    server.registerHandler(QStringLiteral("addsig"), QString(), [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    EXPECT_FALSE(panel->UploadFile(path));
}

TEST_F(JobDetailsPanelTest, ManualEmailOfAJob)
{
    platform::RecordingMailClient mail;
    platform::Mail::setClient(&mail);
    show(1002);
    panel->btnManualEmailClick();
    // Taken away before the checks, because mail is a local object and a failed ASSERT would leave
    // the test with the client still set.
    platform::Mail::setClient(nullptr);
    ASSERT_EQ(mail.sent.size(), 1);
    EXPECT_TRUE(mail.sent[0].subject.startsWith(QStringLiteral("Job #1002 for ")));
    const QString body = mail.sent[0].body;
    EXPECT_TRUE(body.contains(QStringLiteral("Customer Code: ACME\r\n")));
    EXPECT_TRUE(body.contains(QStringLiteral("Vehicle: Standard (STD)")));
    // The address keeps the line feed it has in the booking, while the mail's own lines end in a
    // return and a line feed.
    EXPECT_TRUE(body.contains(QStringLiteral("Pickup Address: \r\nAcme Warehouse\n10 Pitt St\r\nKENFORD 2048")));
    EXPECT_TRUE(body.contains(QStringLiteral("Stop 1 of 2: ")));
    EXPECT_TRUE(body.contains(QStringLiteral("Stop 2 of 2: ")));
    EXPECT_TRUE(mail.sent[0].recipients.isEmpty());
}

// The browser is made for the first page there is to show, and shows that
// page and every later one, the empty page included; a panel that never had
// one stands blank without it.
class JobDetailsBrowserTest : public JobDetailsPanelTest {
protected:
    void SetUp() override
    {
        JobDetailsPanelTest::SetUp();
        TframeJobDetails::useBrowser = true;
        // Replaces the panel the base made, after the flag is set, so that this one is created
        // with a browser allowed.
        panel = std::make_unique<TframeJobDetails>();
        panel->frmJobDetailsCreate(nullptr);
        panel->resize(700, 400);
        panel->show();
    }
    void TearDown() override
    {
        // The browser goes with its panel while the server still runs, and the flag is put back
        // for the tests that read pageText() alone.
        panel.reset();
        TframeJobDetails::useBrowser = false;
        JobDetailsPanelTest::TearDown();
    }

    // The text of the browser's document (or what script gives), once it
    // has the one expected. The answers come back later, so they land in a
    // value the asking outlives.
    bool browserShows(const std::function<bool(const QString &)> &expected,
                      const QString &script = QStringLiteral("document.body ? document.body.innerText : '(no body)'"))
    {
        // Shared between this function and the script's callback, because an answer may still come
        // after the wait has given up; a plain local would be gone by then.
        struct Asking {
            QString text = QStringLiteral("(nothing yet)");
            bool waiting = false;
        };
        auto asking = std::make_shared<Asking>();
        return waitFor(
            [&] {
                // The text counts only when no script is running. Otherwise one script is started
                // at a time and asked again after each answer that does not fit, until the page
                // has caught up.
                if (!asking->waiting && expected(asking->text))
                    return true;
                // Looked up on each round, since the browser may be made while the wait is
                // running.
                WebPage *b = panel->findChild<WebPage *>();
                if (b && !asking->waiting) {
                    asking->waiting = true;
                    b->runScript(script, [asking](const QVariant &v) {
                        asking->text = v.toString();
                        asking->waiting = false;
                    });
                }
                return false;
            },
            20000);
    }
};

TEST_F(JobDetailsBrowserTest, MadeForTheFirstPageAndShowsEveryPage)
{
    EXPECT_EQ(panel->findChild<WebPage *>(), nullptr);
    EXPECT_TRUE(panel->PageArea->isVisible());
    panel->ShowJob(0, day(), 0, QString(), true, false, false, false);
    EXPECT_EQ(panel->findChild<WebPage *>(), nullptr) << "an empty panel needs no browser";

    show(1002);
    WebPage *browser = panel->findChild<WebPage *>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser, panel->WB);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(browserShows([](const QString &t) { return t.contains(QStringLiteral("1002")); }));

    show(1003, true);
    // Comparing the pointers shows that the second job is written into the same browser and not
    // into a new one.
    EXPECT_EQ(panel->findChild<WebPage *>(), browser) << "one browser for the panel's life";
    EXPECT_TRUE(browserShows([](const QString &t) { return t.contains(QStringLiteral("1003")); }));

    // An empty panel leaves an existing browser in place, so it has to be given the blank page or
    // the last job would stay on view.
    panel->ShowJob(0, day(), 0, QString(), true, false, false, false);
    EXPECT_TRUE(browserShows([](const QString &t) { return t.trimmed().isEmpty(); }));
}

// The engine starts once the console is quiet after the panel shows, so
// that the first job clicked is written into a document already loaded.
TEST_F(JobDetailsBrowserTest, StartsOnceTheConsoleIsQuietAndWritesEachPage)
{
    EXPECT_EQ(panel->findChild<WebPage *>(), nullptr);
    // No job has been asked for here, so the browser can come only from the panel's own start once
    // things are quiet.
    ASSERT_TRUE(waitFor([&] { return panel->findChild<WebPage *>() != nullptr; }, 30000));
    QSignalSpy shown(panel.get(), &TframeJobDetails::pageShown);
    show(1002);
    ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }, 20000));
    EXPECT_TRUE(browserShows([](const QString &t) { return t.contains(QStringLiteral("1002")); }));
}

// The page's pictures, the rating faces here, are the console's own,
// read through its folder as checked rather than by a path.
TEST_F(JobDetailsBrowserTest, ThePagesPicturesComeThroughTheCheckedFolder)
{
    // Wraps a handler and adds a rating of 4 to the booking in its answer, so the seeded job keeps
    // everything else it has. The handler is copied into the inner function, which outlives this
    // call.
    const auto rated = [](devserver::Handler load) {
        return [load](const devserver::Request &r) {
            devserver::Reply reply = load(r);
            reply.body.replace("<booking ", "<booking starrating=\"4\" ");
            return reply;
        };
    };
    const QString booking = QStringLiteral("booking");
    // Both handlers a load could be matched to are wrapped, so the rating is there whichever of
    // them answers.
    server.registerHandler(booking, QStringLiteral("version"), rated(server.handler(booking, QStringLiteral("version"))));
    server.registerHandler(booking, booking, QStringLiteral("STATUS"),
                           rated(server.handler(booking, booking, QStringLiteral("STATUS"))));
    show(1002);
    ASSERT_TRUE(browserShows([](const QString &t) { return t.contains(QStringLiteral("1002")); }));
    // A rating draws five faces. For each picture the script gives the scheme of its address and
    // its natural width: 30 is the drawn size, 0 would be a broken picture and -1 one still
    // loading.
    const QString expected = QStringList(5, QStringLiteral("corvane-private 30")).join(QLatin1Char(','));
    EXPECT_TRUE(browserShows([&](const QString &images) { return images == expected; },
                             QStringLiteral("Array.from(document.images).map(i => i.src.split(':')[0] + ' ' + "
                                            "(i.complete ? i.naturalWidth : -1)).join(',')")));
}

// A right click on the page opens no browser menu (reload, view page source).
TEST_F(JobDetailsBrowserTest, ARightClickOnThePageOpensNoBrowserMenu)
{
    show(1002);
    ASSERT_TRUE(browserShows([](const QString &t) { return t.contains(QStringLiteral("1002")); }));
    QWebEngineView *view = panel->findChild<WebPage *>()->view();
    // Shows that the right click arrived. Without it, the absence of a menu could just mean that
    // the click was lost.
    QSignalSpy asked(view, &QWidget::customContextMenuRequested);
    // QWebEngineView takes its mouse input through its focus proxy, so the click is sent to that
    // widget and not to the view.
    QWidget *surface = view->focusProxy();
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::RightButton, {}, surface->rect().center());
    // Ends on either outcome, the request or an open menu, so a menu that does appear is reported
    // by the next check and not by a timeout.
    ASSERT_TRUE(waitFor([&] { return !asked.isEmpty() || QApplication::activePopupWidget(); }, 20000));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(view->findChildren<QMenu *>().isEmpty());
}

// A double-click on the job's own number on the page takes "PO-1002"
// whole, where the browser's word stops at the hyphen.
TEST_F(JobDetailsBrowserTest, ADoubleClickOnTheJobsNumberTakesItWhole)
{
    PrefShowOwnNo = true;
    show(1002);
    ASSERT_TRUE(browserShows([](const QString &t) { return t.contains(QStringLiteral("PO-1002")); }));
    // Where "PO" of the number stands on the page.
    QString place;
    // The script looks for the text node that is exactly "PO-1002" and returns the centre of its
    // first two characters as "x,y". When it finds none, it returns "none", which has no comma, so
    // it is asked again.
    ASSERT_TRUE(browserShows(
        [&](const QString &at) {
            place = at;
            return at.contains(QLatin1Char(','));
        },
        QStringLiteral("(function () {"
                       " var w = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT), n;"
                       " while ((n = w.nextNode())) if (n.data === 'PO-1002') {"
                       "  var r = document.createRange(); r.setStart(n, 0); r.setEnd(n, 2);"
                       "  var b = r.getBoundingClientRect(); return Math.round(b.left + b.width / 2) + ','"
                       "   + Math.round(b.top + b.height / 2); }"
                       " return 'none'; })()")))
        << place.toStdString();
    QWidget *surface = panel->findChild<WebPage *>()->view()->focusProxy();
    ASSERT_NE(surface, nullptr);
    // The page's coordinates serve as the widget's, which holds while the page is neither scrolled
    // nor zoomed.
    const QPoint onPO(place.section(QLatin1Char(','), 0, 0).toInt(), place.section(QLatin1Char(','), 1, 1).toInt());
    corvane::test::Hand hand(surface);
    hand.doubleClick(surface, onPO);
    QString chosen;
    EXPECT_TRUE(browserShows(
        [&](const QString &t) {
            chosen = t;
            return t == QStringLiteral("PO-1002");
        },
        QStringLiteral("window.getSelection().toString()")))
        << "chosen: " << chosen.toStdString();
}

TEST_F(JobDetailsBrowserTest, PrintingAnEmptyPanelPrintsItsBlankPage)
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("details.pdf"));
    // Queued in advance as the answer to the question for the file's name, since the print below
    // would otherwise have no path to write to.
    dialogs().queueText(pdf);
    panel->LMDSpeedButton1Click();
    // No job was shown, so the printing itself had to make the browser. The file is checked
    // straight afterwards, so it has to be written by the time the click handler returns.
    ASSERT_NE(panel->WB, nullptr);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

}
