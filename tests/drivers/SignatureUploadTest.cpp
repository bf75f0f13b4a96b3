/*
 * Tests for uploading a signature or proof file to a job, first through the signatureupload
 * functions alone and then through the TFAddSignature dialog against a local server. The rule
 * tests run tables of cases over the file check, the request document and the reading of the
 * server's answer. The dialog tests share a fixture whose "addsig" handler records what arrives in
 * uploads and replies with uploadAnswer, so a test sees both what was sent and how the dialog
 * reacts. File choices and message box answers are queued in dialogs() before the click that needs
 * them, and the boxes shown are read back from it afterwards. The last two tests replace the
 * scanner's surroundings, one through SANE's configuration and one through a helper script.
 */
#include "devserver/JobDetailsServer.h"
#include "drivers/Screens/TFAddSignature.h"
#include "drivers/SignatureUploadRules.h"
#include "jobs/TDriverListHandler.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/TFZELP.h"
#include "platform/Scanner.h"
#include "support/HeldAnswer.h"
#include "support/ScriptProgram.h"
#include "support/SeededServer.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

using corvane::test::dialogs;

namespace {

// Makes a file of exactly the given size without writing content: resize() extends the empty file,
// and the QFile destructor closes it before the caller uses the path. The name's extension and the
// size are what the cases vary.
QString uploadFile(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.resize(size);
    return path;
}

// Flattens a node's attributes to "name=value" pairs in document order, so one string comparison
// checks names, values and order together. Values are not quoted: a name of J Smith appears as
// "name=J Smith".
QString uploadAttributes(const pugi::xml_node &n)
{
    QStringList out;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        out << QString::fromUtf8(a.name()) + "=" + QString::fromUtf8(a.value());
    return out.join(' ');
}

// SANE reads its configuration folder from the environment once per
// process, so the suite keeps one and rewrites its backend list.
QString saneConfig(const QByteArray &backends)
{
    // Both statics are initialised on the first call and kept until the process ends, so the
    // folder still exists whenever SANE looks in it. Later calls skip the qputenv and just rewrite
    // the files.
    static QTemporaryDir dir;
    static const bool set = qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
    (void)set;
    QFile list(dir.filePath("dll.conf"));
    // Truncate makes each call replace the earlier list: "" names no backend, while "test\n" names
    // SANE's own test backend. Both files are closed on return, so their contents are on disk
    // before the caller scans.
    list.open(QIODevice::WriteOnly | QIODevice::Truncate);
    list.write(backends);
    QFile test(dir.filePath("test.conf"));
    test.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // A small page keeps the scan quick: 40 by 50 mm at 50 dpi is roughly 79 by 98 pixels.
    test.write("number_of_devices 1\nmode Color\nresolution 50.0\ntl_x 0.0\ntl_y 0.0\nbr_x 40.0\nbr_y 50.0\n");
    return dir.path();
}

}

// The limit is inclusive: 5000000 bytes pass and 5000001 are refused. Extensions match in any
// case, as SCAN.JPEG and pod.Pdf show. big.png breaks both rules and must get the message about
// the type, which fixes the order of the checks. A refused file has content type 0 and no flag,
// and an accepted GIF has no flag either.
TEST(SignatureUploadRules, FilesThatMayGoAndTheirContentTypes)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        qint64 size;
        const char *error;
        int type;
        const char *flag;
    } cases[] = {
        {"edge.jpg", 5000000, "", zelMIXEDJPG, "photo"},
        {"over.jpg", 5000001, "Maximum file size is 5 meg,\r\rPlease scale the image smaller to be below this limit", 0, ""},
        {"SCAN.JPEG", 10, "", zelMIXEDJPG, "photo"},
        {"pod.Pdf", 10, "", zelMIXEDPDF, "pdf"},
        {"sig.gif", 10, "", zelMIXEDGIF, ""},
        {"sig.png", 10, "You must select either a JPG, PDF or a GIF file", 0, ""},
        {"big.png", 6000000, "You must select either a JPG, PDF or a GIF file", 0, ""},
    };
    for (const auto &c : cases) {
        const signatureupload::FileCheck check = signatureupload::CheckFile(uploadFile(dir, c.name, c.size));
        EXPECT_EQ(check.error, QString::fromLatin1(c.error)) << c.name;
        EXPECT_EQ(check.contentType, c.type) << c.name;
        EXPECT_EQ(check.flag, QString::fromLatin1(c.flag)) << c.name;
    }
    // This file is never created, yet its extension is allowed, so the error comes from failing to
    // open it.
    EXPECT_EQ(signatureupload::CheckFile(dir.filePath("missing.jpg")).error, "Failed to open file");
}

// Leg 1 is sent as stop=1 with realstopno=-1, leg 3 as stop=3 with realstopno=2. The day is
// written day first, so 7 January 2021 becomes 07012021. The leading space of the job number is
// kept, the path is cut to its file name, and an empty flag adds no attribute.
TEST(SignatureUploadRules, TheUploadDocumentNumbersTheLeg)
{
    const struct {
        int leg;
        const char *flag;
        const char *attributes;
    } cases[] = {
        {1, "photo", "remoteId= 1002 remoteDay=07012021 stop=1 realstopno=-1 name=J Smith filename=pod.jpg photo=true"},
        {3, "", "remoteId= 1002 remoteDay=07012021 stop=3 realstopno=2 name=J Smith filename=pod.jpg"},
    };
    for (const auto &c : cases) {
        pugi::xml_document doc;
        signatureupload::WriteUploadDocument(doc.append_child("sig"), " 1002", QDate(2021, 1, 7), c.leg, "J Smith",
                                             "/home/anna/scans/pod.jpg", QString::fromLatin1(c.flag));
        EXPECT_EQ(uploadAttributes(doc.document_element()), QString::fromLatin1(c.attributes));
    }
}

// An answer without a STATUS counts as accepted. For a refusal the reason comes from ERROR or
// REASON, and with neither of them the status itself is given, as in REJECTED. In the unanswered
// case the empty text leaves the document without a root, so ReadUploadAnswer is handed a null
// node.
TEST(SignatureUploadRules, TheServersAnswerIsExamined)
{
    const struct {
        bool answered;
        const char *reply;
        bool taken;
        const char *reason;
    } cases[] = {
        {true, "<zel><sig STATUS='SUCCESS'/></zel>", true, ""},
        {true, "<zel/>", true, ""},
        {true, "<zel><sig STATUS='FAILED' ERROR='No such job'/></zel>", false, "No such job"},
        {true, "<zel><sig command='ERROR' REASON='Disk full'/></zel>", false, "Disk full"},
        {true, "<zel><sig STATUS='REJECTED'/></zel>", false, "REJECTED"},
        {false, "", false, "The server did not answer"},
    };
    for (const auto &c : cases) {
        pugi::xml_document doc;
        doc.load_string(c.reply);
        const CommandAnswer a = signatureupload::ReadUploadAnswer(c.answered, doc.document_element());
        EXPECT_EQ(a.accepted, c.taken) << c.reply;
        EXPECT_EQ(a.reason, QString::fromLatin1(c.reason)) << c.reply;
    }
}

// Fixture for the dialog tests: a seeded server, one extra booking, one driver and a record of the
// uploads received.
class AddSignatureTest : public ::testing::Test, protected SeededServer {
protected:
    static QDate day() { return QDate(2021, 1, 7); }

    void SetUp() override
    {
        ASSERT_TRUE(startSeededServer(day(), [this] {
            details.install(server, store);
            // Booking 1009 has a pickup but no delivery, is allocated to driver 0, and carries a
            // customer code and name too long for the label. One search for it therefore checks
            // blank delivery fields, a blank driver and the shortening.
            store.putBooking(1009, JobDayFromDate(day()),
                             "<booking book='1009' cust='ACMEFREIGHTCO' name='Acme Freight Company of the Northern Beaches' "
                             "allocatedTo='0'><puaddress suburb='KENFORD' postcode='2048'>Dock</puaddress></booking>");
            // The handler reads uploadAnswer when a request arrives, not when it is registered, so
            // a test can change the reply after SetUp. The request is stored first, so refused
            // uploads are recorded too.
            server.registerHandler("addsig", QString(), [this](const devserver::Request &r) {
                uploads << r;
                return devserver::Reply::zel(uploadAnswer);
            });
        }));
        // The driver list is global, so it is reset before the driver is added; otherwise entries
        // from an earlier test could remain. The driver label "A12 : Ann Lee" is built from despno
        // and drname.
        ResetDriverListHandler();
        auto driver = std::make_unique<TdriverDetails>();
        driver->drNumber = 12;
        driver->drno = "12";
        driver->despno = "A12";
        driver->drname = "Ann Lee";
        dlHandler->AddDriver(std::move(driver));
    }
    // The handlers use members of this fixture, and those are destroyed before the SeededServer
    // base, so the server is stopped here while they still exist.
    void TearDown() override { stopSeededServer(); }

    QString uploadAnswer = QStringLiteral("<sig STATUS=\"SUCCESS\"/>");
    devserver::JobDetailsServer details;
    QList<devserver::Request> uploads;
    QTemporaryDir dir;
};

TEST_F(AddSignatureTest, FindsTheJobAndUploadsOneFileAfterAnother)
{
    corvane::test::FixClockAt();
    TFAddSignature dialog;
    dialog.FormShow();
    EXPECT_EQ(dialog.JobDate->date(), LocalToday());
    // The dialog is never shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() tells whether the title would appear if the dialog were shown.
    EXPECT_FALSE(dialog.CustomerTitle->isVisibleTo(&dialog));
    dialog.JobDate->setDate(day());
    dialog.JobNumber->setText("4242");
    dialog.SearchClick();
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"Failed to locate this job"}));

    // The spaces around the number must not spoil the search; the label shows plain 1002.
    dialog.JobNumber->setText(" 1002 ");
    dialog.SearchClick();
    EXPECT_TRUE(dialog.CustomerTitle->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.BookLabel->text(), "1002");
    EXPECT_EQ(dialog.ServiceLabel->text(), "STD");
    EXPECT_EQ(dialog.CustomerLabel->text(), "ACME : Acme Pty Ltd");
    EXPECT_EQ(dialog.DriverLabel->text(), "A12 : Ann Lee");
    EXPECT_EQ(dialog.DeliverySuburb->text(), "MARLFORD");
    EXPECT_EQ(dialog.PickupAddress->text(), "Acme Warehouse, 10 Pitt St");
    EXPECT_TRUE(dialog.PickupTime->text().startsWith("P/U : "));

    // A job of one stop leaves no delivery behind from the last one.
    dialog.JobNumber->setText("1009");
    dialog.SearchClick();
    EXPECT_EQ(dialog.DeliverySuburb->text(), "");
    EXPECT_EQ(dialog.DeliveryAddress->text(), "");
    // The code is cut to 10 characters and the name to 30: ACMEFREIGHTCO becomes ACMEFREIGH, and
    // the name ends at "the No".
    EXPECT_EQ(dialog.CustomerLabel->text(), "ACMEFREIGH : Acme Freight Company of the No");
    EXPECT_EQ(dialog.DriverLabel->text(), "");

    dialog.JobNumber->setText("1002");
    dialog.SearchClick();
    dialog.LegNo->setValue(3);
    dialog.PrintedName->setText("J Smith");
    // Exactly at the size limit and with an upper-case extension, so both edges of the file check
    // are passed through the dialog as well. The name reaches the server with its case unchanged.
    const QString file = uploadFile(dir, "Pod.JPG", 5000000);
    dialogs().clear();
    dialogs().queueText(file);
    dialog.UploadFileClick();
    ASSERT_EQ(uploads.size(), 1);
    const devserver::Request &sent = uploads[0];
    EXPECT_EQ(sent.contentType, ZELPContentTypeText(zelMIXEDJPG));
    EXPECT_EQ(sent.attachment.size(), 5000000);
    EXPECT_EQ(sent.body.size(), sent.xmlText.toLatin1().size() + 5000000); // no line feed between
    EXPECT_EQ(uploadAttributes(sent.root()), "remoteId=1002 remoteDay=07012021 stop=3 realstopno=2 name=J Smith filename=Pod.JPG photo=true");
    EXPECT_EQ(dialogs().shown().back().kind, platform::DialogKind::Information);
    EXPECT_EQ(dialogs().shown().back().text, "Signature uploaded successfully");
    // Ready for the next one, which is searched for: the job just done is
    // no longer shown to be taken for it.
    EXPECT_EQ(dialog.JobNumber->text(), "");
    EXPECT_EQ(dialog.LegNo->value(), 1);
    EXPECT_EQ(dialog.PrintedName->text(), "");
    EXPECT_EQ(dialog.job(), nullptr);
    EXPECT_EQ(dialog.BookLabel->text(), "");
    EXPECT_EQ(dialog.CustomerLabel->text(), "");
    EXPECT_FALSE(dialog.CustomerTitle->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.ScanButton->isEnabled());
    // No job was fixed with SetJob, so a successful upload leaves the dialog unaccepted and ready
    // for another.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(AddSignatureTest, RefusedCancelledAndFailedUploadsKeepTheDialogOpen)
{
    TFAddSignature dialog;
    dialog.FormShow();
    dialog.JobDate->setDate(day());
    dialog.JobNumber->setText("1002");
    dialog.SearchClick();
    dialog.PrintedName->setText("J Smith");

    dialog.UploadFileClick(); // the file dialog cancelled
    EXPECT_TRUE(dialog.UploadButton->isEnabled());
    EXPECT_TRUE(dialog.CancelButton->isEnabled());
    // After a cancelled choice Upload and Cancel are usable but Scan is expected to be off,
    // whereas the successful upload in the previous test leaves it on.
    EXPECT_FALSE(dialog.ScanButton->isEnabled());

    // One byte over the limit: the file is refused before any request is made, so uploads stays
    // empty.
    dialogs().queueText(uploadFile(dir, "big.pdf", 5000001));
    dialog.UploadFileClick();
    EXPECT_EQ(dialogs().shown().back().kind, platform::DialogKind::Error);
    EXPECT_TRUE(dialogs().shown().back().text.startsWith("Maximum file size is 5 meg,"));
    EXPECT_TRUE(uploads.isEmpty());
    EXPECT_TRUE(dialog.UploadButton->isEnabled());

    uploadAnswer = QStringLiteral("<sig STATUS=\"FAILED\" ERROR=\"Job is locked\"/>");
    dialogs().queueText(uploadFile(dir, "pod.pdf", 100));
    dialog.UploadFileClick();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].contentType, ZELPContentTypeText(zelMIXEDPDF));
    // The server's ERROR text follows a fixed first line, separated by a carriage return. The job
    // number stays, so the user can try again.
    EXPECT_EQ(dialogs().shown().back().text, "Failed to upload the file\rJob is locked");
    EXPECT_EQ(dialog.JobNumber->text(), "1002");
    EXPECT_TRUE(dialog.UploadButton->isEnabled());
}

// No answer: it may have gone, so the next press asks before it goes again,
// for that job, whatever was searched meanwhile.
TEST_F(AddSignatureTest, AnUploadThatGotNoAnswerMayHaveGoneThroughAndGoesAgainOnlyWhenAsked)
{
    // Takes the place of the fixture's handler. The request is recorded before the connection is
    // dropped, so uploads grows although the dialog receives no answer.
    server.registerHandler("addsig", QString(), [this](const devserver::Request &r) {
        uploads << r;
        return devserver::Reply::hangUp();
    });
    TFAddSignature dialog;
    dialog.FormShow();
    dialog.JobDate->setDate(day());
    dialog.JobNumber->setText("1002");
    dialog.SearchClick();
    dialog.PrintedName->setText("J Smith");
    const QString file = uploadFile(dir, "pod.jpg", 100);
    dialogs().clear();
    dialogs().queueText(file);
    dialog.UploadFileClick();
    ASSERT_EQ(uploads.size(), 1);
    ASSERT_EQ(dialogs().shown().back().kind, platform::DialogKind::Warning);
    EXPECT_TRUE(dialogs().shown().back().text.startsWith(
        "No answer came in time, so the signature for job 1002 may have gone through.\r"));
    EXPECT_EQ(dialog.JobNumber->text(), "1002");
    EXPECT_EQ(dialog.PrintedName->text(), "J Smith");
    EXPECT_TRUE(dialog.UploadButton->isEnabled());

    // Another job searched, then this one again: the upload is still the job's.
    dialog.JobNumber->setText("1009");
    dialog.SearchClick();
    dialog.JobNumber->setText("1002");
    dialog.SearchClick();
    ASSERT_EQ(dialog.BookLabel->text(), "1002");
    dialog.PrintedName->setText("J Smith");
    dialogs().clear();
    dialogs().queueText(file);
    // The queued text serves the file dialog and the queued No serves the question about sending
    // again. No is also the default button, so a careless Enter does not send the file twice.
    dialogs().queueAnswer(platform::DialogAnswer::No);
    dialog.UploadFileClick();
    EXPECT_EQ(uploads.size(), 1) << "nothing goes again unasked";
    EXPECT_TRUE(dialogs().shownTexts().last().startsWith("No answer came when the signature for job 1002 was sent"));
    EXPECT_EQ(dialogs().shown().back().defaultButton, platform::DialogAnswer::No);
    EXPECT_TRUE(dialog.UploadButton->isEnabled());

    // Answers normally again, so that a Yes leads to the second request and to the success
    // message.
    server.registerHandler("addsig", QString(), [this](const devserver::Request &r) {
        uploads << r;
        return devserver::Reply::zel(uploadAnswer);
    });
    dialogs().clear();
    dialogs().queueText(file);
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    dialog.UploadFileClick();
    EXPECT_EQ(uploads.size(), 2);
    EXPECT_EQ(dialogs().shownTexts().last(), "Signature uploaded successfully");
}

TEST_F(AddSignatureTest, ForOneJobItSearchesAtOnceAndClosesAfterTheUpload)
{
    TFAddSignature dialog;
    // SetJob must come before FormShow, which then runs the search itself and leaves the number
    // and date locked.
    dialog.SetJob(1002, day());
    dialog.FormShow();
    EXPECT_FALSE(dialog.JobNumber->isEnabled());
    EXPECT_FALSE(dialog.JobDate->isEnabled());
    EXPECT_EQ(dialog.BookLabel->text(), "1002");
    dialog.PrintedName->setText("J Smith");
    dialogs().queueText(uploadFile(dir, "sig.gif", 64));
    dialog.UploadFileClick();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].contentType, ZELPContentTypeText(zelMIXEDGIF));
    // These look through the whole request text, file name included, so the file must not have
    // "photo" or "pdf" in its name; sig.gif has neither.
    EXPECT_FALSE(uploads[0].xmlText.contains("photo"));
    EXPECT_FALSE(uploads[0].xmlText.contains("pdf"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(AddSignatureTest, AScannedPageIsUploadedAsAJpegAndAFailedScanIsReported)
{
    // With no backend listed the scan finds no device, which must give one error box, no upload
    // and a dialog still open with Scan enabled.
    saneConfig("");
    TFAddSignature dialog;
    dialog.SetJob(1002, day());
    dialog.FormShow();
    dialog.PrintedName->setText("J Smith");
    dialog.ScanImageClick();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].kind, platform::DialogKind::Error);
    EXPECT_TRUE(uploads.isEmpty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.ScanButton->isEnabled());

    // The same dialog is used again, so this also shows that a failed scan does not prevent a
    // later one.
    saneConfig("test\n");
    dialog.ScanImageClick();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].contentType, ZELPContentTypeText(zelMIXEDJPG));
    EXPECT_TRUE(uploads[0].xmlText.contains("photo=\"true\""));
    EXPECT_TRUE(uploads[0].xmlText.contains("filename=\"Scan.jpg\"")) << "the name the job's attachments list";
    // FF D8 is the marker that opens every JPEG, so this checks the data itself and not just the
    // declared content type.
    EXPECT_TRUE(uploads[0].attachment.startsWith("\xFF\xD8")); // a JPEG
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.tempfilename.isEmpty());
}

// Looking for a scanner takes a while even when there is none: meanwhile the
// dialog shows that it waits (its buttons off, the button saying so, the busy
// pointer), and the box saying none was found is the dialog's own, opened
// over it.
TEST_F(AddSignatureTest, WhileItLooksForAScannerTheDialogWaitsAndItsBoxIsItsOwn)
{
    QTemporaryDir dir;
    const QString found = dir.filePath(QStringLiteral("found"));
    platform::Scanner::setHelperProgram(corvane::test::WriteScript(
        dir.path(), QStringLiteral("corvane-scan"),
        QStringLiteral("while [ ! -e '%1' ]; do sleep 0.02; done\necho none").arg(found)));
    TFAddSignature dialog;
    dialog.SetJob(1002, day());
    dialog.FormShow();
    dialog.show();
    dialog.PrintedName->setText(QStringLiteral("J Smith"));
    WaitingLook seen;
    QTimer looking;
    looking.setInterval(10);
    // ScanImageClick does not return until the search is over, so the look is taken from a timer
    // that fires while the click is still waiting. Ticks before the wait begins do nothing.
    QObject::connect(&looking, &QTimer::timeout, [&] {
        if (!platform::AnswerWait::waiting(&dialog))
            return;
        // Stopped first so that the look is taken once and not overwritten by a later tick.
        looking.stop();
        seen = WaitingLook::of(&dialog, dialog.ScanButton);
        // Opening for writing creates the empty file the script is waiting for, so this must come
        // after the look has been taken.
        QFile(found).open(QIODevice::WriteOnly);
    });
    looking.start();
    dialog.ScanImageClick();
    // The helper setting is static and would carry over into later tests. It is put back before
    // the checks because a failing ASSERT leaves the test at once.
    platform::Scanner::setHelperProgram(QString());
    EXPECT_TRUE(seen.waiting);
    EXPECT_EQ(seen.pressedText, QStringLiteral("Scanning…"));
    EXPECT_TRUE(seen.buttonsOff);
    EXPECT_TRUE(seen.busyPointer);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].text, platform::Scanner::noScannerMessage());
    EXPECT_EQ(dialogs().shown()[0].parent, &dialog);
    EXPECT_TRUE(dialog.ScanButton->isEnabled());
    EXPECT_EQ(dialog.ScanButton->text(), QStringLiteral("Scan Image"));
}
