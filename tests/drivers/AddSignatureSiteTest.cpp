// Add Signature against the whole development site: a signature goes only
// to the job the despatcher searched for and saw, on its day, and names its
// signer; what is refused is said in words and nothing reaches the server.
#include "DriverSiteFixture.h"

#include "devserver/DevServer.h"
#include "drivers/Screens/TFAddSignature.h"
#include "jobs/TJobListHandler.h"
#include "link/JobDay.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using corvane::test::dialogs;

// The helpers read the site's own state: the requests its server has received and the jobs held by
// jlHandler. The requests are not cleared between steps, so uploads() gives all those of the test
// so far.
class AddSignatureSiteTest : public DriverSiteFixture {
protected:
    // What reached the server's upload module.
    QList<devserver::Received> uploads()
    {
        QList<devserver::Received> out;
        for (const devserver::Received &r : site.server().received())
            if (r.module == QLatin1String("addsig"))
                out << r;
        return out;
    }
    // Reads from the root element of the request's XML. An attribute that is absent, or XML that
    // does not parse, gives an empty string, so a comparison with a real value fails instead of
    // crashing.
    static QString attribute(const devserver::Received &r, const char *name)
    {
        pugi::xml_document doc;
        doc.load_string(r.xmlText.toUtf8().constData());
        return QString::fromUtf8(doc.document_element().attribute(name).value());
    }
    // Two jobs of the day with their numbers and days.
    static std::vector<TListJob> twoJobs()
    {
        std::vector<TListJob> jobs;
        // Takes the first active job and then the first with another number: 500, 500, 501 would
        // give 500 and 501. With fewer to be had the result is shorter, so the caller checks its
        // size.
        jlHandler->ForEachActiveJob([&](const TListJob &j) {
            if (jobs.size() < 2 && (jobs.empty() || jobs.front().book != j.book))
                jobs.push_back(j);
        });
        return jobs;
    }
    // The click comes last because a change of date or number after a search clears the job that
    // was found.
    static void search(TFAddSignature &dialog, const TListJob &job)
    {
        dialog.JobDate->setDate(DateFromJobDay(job.bday));
        dialog.JobNumber->setText(QString::number(job.book));
        dialog.SearchClick();
    }
};

}

TEST_F(AddSignatureSiteTest, ASignatureGoesOnlyToTheJobSearchedForAndShownAndNamesItsSigner)
{
    const std::vector<TListJob> jobs = twoJobs();
    ASSERT_EQ(jobs.size(), 2u);
    const TListJob &first = jobs[0];
    const TListJob &other = jobs[1];
    const QString firstNo = QString::number(first.book);
    const QString otherNo = QString::number(other.book);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pod.jpg"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content is never looked at here; the file has to exist so that an upload that was let
    // through would have something to send.
    f.write("JPEGDATA");
    f.close();

    // The dialog is never shown on screen, so FormShow is called by hand to set it up.
    TFAddSignature dialog;
    dialog.FormShow();
    const QString unsearched = QStringLiteral("Please search for job %1 and check that it is the right job before uploading.");
    // Each case brings the form into a state that must be refused, with the exact words expected.
    // The lambdas hold the dialog and job numbers by reference and run later, once for each
    // button.
    const struct {
        const char *what;
        std::function<void()> prepare;
        QString said;
    } refusals[] = {
        {"nothing typed", [&] { dialog.PrintedName->setText(QStringLiteral("J Smith")); },
         QStringLiteral("Please enter the Job Number and search for the job before uploading.")},
        {"a number typed, not searched",
         [&] {
             dialog.JobNumber->setText(firstNo);
             dialog.PrintedName->setText(QStringLiteral("J Smith"));
         },
         unsearched.arg(firstNo)},
        {"no printed name", [&] { search(dialog, first); }, QStringLiteral("Printed Name must be filled in.")},
        {"a blank printed name",
         [&] {
             search(dialog, first);
             dialog.PrintedName->setText(QStringLiteral("   "));
         },
         QStringLiteral("Printed Name must be filled in.")},
        {"the number changed after the search",
         [&] {
             search(dialog, first);
             dialog.PrintedName->setText(QStringLiteral("J Smith"));
             // The number is typed over the selection key by key, as a despatcher would do it;
             // setText would not emit textEdited.
             dialog.JobNumber->selectAll();
             QTest::keyClicks(dialog.JobNumber, otherNo);
             // What was shown is not the job the box now names.
             EXPECT_EQ(dialog.job(), nullptr);
             EXPECT_EQ(dialog.BookLabel->text(), "");
             EXPECT_EQ(dialog.CustomerLabel->text(), "");
             EXPECT_EQ(dialog.PickupSuburb->text(), "");
         },
         unsearched.arg(otherNo)},
        {"the date changed after the search",
         [&] {
             search(dialog, first);
             dialog.PrintedName->setText(QStringLiteral("J Smith"));
             // The number stays the same and only the day differs, which is enough to make the
             // search no longer count.
             dialog.JobDate->setDate(dialog.JobDate->date().addDays(-1));
             EXPECT_EQ(dialog.BookLabel->text(), "");
         },
         unsearched.arg(firstNo)},
    };
    for (const auto &r : refusals) {
        for (const bool scan : {false, true}) {
            SCOPED_TRACE(std::string(r.what) + (scan ? ", Scan Image" : ", Upload File"));
            // Every round needs an emptied form: "no printed name" follows a case that typed J
            // Smith.
            dialog.FormShow();
            r.prepare();
            // Cleared after the preparation, so that only what the button says is compared. The
            // file name is queued so that a dialog wrongly asking for it would get an answer and
            // go on to upload.
            dialogs().clear();
            dialogs().queueText(file);
            if (scan)
                dialog.ScanImageClick();
            else
                dialog.UploadFileClick();
            // Said before a file is asked for or a page scanned.
            EXPECT_EQ(dialogs().shownTexts(), QStringList{r.said});
            EXPECT_TRUE(uploads().isEmpty());
            // Both buttons stay usable and the dialog stays open, so the despatcher can put the
            // entry right and try again.
            EXPECT_TRUE(dialog.UploadButton->isEnabled());
            EXPECT_TRUE(dialog.ScanButton->isEnabled());
            EXPECT_NE(dialog.result(), QDialog::Accepted);
        }
    }

    // Searched again, the number in the box is the job shown, and it goes there.
    dialog.FormShow();
    // The first job is found and then replaced by typing, so an upload that still held on to the
    // earlier search would carry the wrong number.
    search(dialog, first);
    dialog.JobNumber->selectAll();
    QTest::keyClicks(dialog.JobNumber, otherNo);
    dialog.SearchClick();
    ASSERT_NE(dialog.job(), nullptr);
    EXPECT_EQ(dialog.BookLabel->text(), otherNo);
    // Leg 2 is chosen next, so the job must have a second stop.
    ASSERT_EQ(dialog.job()->Stops.size(), 2u);
    dialog.LegNo->setValue(2);
    dialog.PrintedName->setText(QStringLiteral("J Smith"));
    dialogs().clear();
    dialogs().queueText(file);
    dialog.UploadFileClick();
    const QList<devserver::Received> sent = uploads();
    // Exactly one request in the whole test, the refused rounds included; stopping here also
    // guards the reads of sent[0].
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(attribute(sent[0], "remoteId"), otherNo);
    EXPECT_EQ(attribute(sent[0], "remoteDay"), DateFromJobDay(other.bday).toString(QStringLiteral("ddMMyyyy")));
    EXPECT_EQ(attribute(sent[0], "stop"), "2");
    // Counted from 0, where stop counts from 1: leg 2 goes out as stop 2 and realstopno 1.
    EXPECT_EQ(attribute(sent[0], "realstopno"), "1");
    EXPECT_EQ(attribute(sent[0], "name"), "J Smith");
    EXPECT_EQ(dialogs().shownTexts().last(), "Signature uploaded successfully");
    // The box emptied takes what was shown with it.
    EXPECT_EQ(dialog.JobNumber->text(), "");
    EXPECT_EQ(dialog.job(), nullptr);
    EXPECT_EQ(dialog.BookLabel->text(), "");
    EXPECT_EQ(dialog.DriverLabel->text(), "");
}
