// The driver manifest: the order of its lines, what each says, the totals,
// its heading, and the pages it prints with barcodes from the server.
#include "JobBooks.h"
#include "link/Clock.h"
#include "manifests/DriverManifestReportRules.h"
#include "manifests/Reports/DriverManifestReport.h"

#include "support/PdfText.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include "devserver/DevServer.h"
#include "jobs/TListJob.h"
#include "link/DespatchCommand.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace DriverManifestReportRules;

// Checks the driver manifest at two levels. The plain rules are called directly on jobs from
// BayJob, which differ in book and bay until a test changes more, while the fixture tests print to
// a PDF and read its text back. Printing reaches a development server on the local machine through
// the global FZELP, and that server answers barcode requests and counts them. The sample day
// 1260107 is expected to print as 7/1 and the dead weight 1999 as 1.
TListJob BayJob(int book, const QString &bay, int drno = 42)
{
    TListJob j;
    j.book = book;
    j.bday = 1260107;
    j.drno = drno;
    j.vehicle = bay;
    j.client = QStringLiteral("ACME");
    j.cref1 = QStringLiteral("PO-%1").arg(book);
    j.userno = QStringLiteral("U%1").arg(book);
    j.fname = QStringLiteral("Alpha Pty");
    j.fromsub = QStringLiteral("Botany");
    j.tname = QStringLiteral("Beta Stores");
    j.tosub = QStringLiteral("Mascot");
    j.rate = QStringLiteral("STD");
    j.pcs = 2;
    j.wgt = 30;
    j.dwgt = 1999;
    return j;
}

using corvane::test::Books;

TEST(DriverManifest, LinesGoByBayWithoutCaseThenByJobNumber)
{
    std::vector<TListJob> jobs{BayJob(5, QStringLiteral("b2")), BayJob(9, QStringLiteral("A1")),
                               BayJob(3, QStringLiteral("a1")), BayJob(4, QStringLiteral("b2"))};
    // Jobs 3 and 9 share a bay written as a1 and A1. Comparing with case would put 9 first;
    // without case the bays are equal, so the job number decides, as it does for 4 and 5.
    SortForManifest(jobs);
    EXPECT_EQ(Books(jobs), (QList<int>{3, 9, 4, 5}));
}

TEST(DriverManifest, ALineSaysWhatTheJobCarries)
{
    TListJob j = BayJob(701, QStringLiteral("B7"));
    DriverManifestLine l = LineOf(j, 0, false);
    EXPECT_EQ(l.jobNo, QStringLiteral("701"));
    EXPECT_EQ(l.jobDate, QStringLiteral("7/1"));
    EXPECT_EQ(l.reference, QStringLiteral("PO-701"));
    EXPECT_EQ(l.from, QStringLiteral("Alpha Pty, Botany"));
    EXPECT_EQ(l.to, QStringLiteral("Beta Stores, Mascot"));
    EXPECT_EQ((QStringList{l.pcs, l.wgt, l.dwgt}), (QStringList{"2", "30", "1"}));
    EXPECT_TRUE(l.shaded);
    // The row index decides the shading: row 0 is shaded, row 1 is not.
    EXPECT_FALSE(LineOf(j, 1, false).shaded);
    // With the last argument true the reference comes from userno instead of cref1.
    EXPECT_EQ(LineOf(j, 0, true).reference, QStringLiteral("U701"));

    // Zero pieces give an empty text, while zero weights give a dot. A name that is null or just
    // blanks drops out together with its comma, leaving the trimmed suburb.
    j.pcs = 0;
    j.wgt = 0;
    j.dwgt = 0;
    j.fname = QStringLiteral("   ");
    j.fromsub = QStringLiteral(" Botany ");
    j.tname = QString();
    l = LineOf(j, 0, false);
    EXPECT_EQ((QStringList{l.pcs, l.wgt, l.dwgt}), (QStringList{"", ".", "."}));
    EXPECT_EQ(l.from, QStringLiteral("Botany"));
    EXPECT_EQ(l.to, QStringLiteral("Mascot"));

    std::vector<TListJob> two{BayJob(1, {}), BayJob(2, {})};
    two[0].dwgt = 600;
    two[1].dwgt = 700;
    two[1].pcs = 0;
    // A dead weight of 600 prints 0 and not a dot, so the dot depends on the stored value, not the
    // cut one. The total adds first and cuts afterwards: 600 + 700 = 1300 gives 1, where adding
    // the printed lines would give 0.
    EXPECT_EQ(LineOf(two[0], 0, false).dwgt, QStringLiteral("0"));
    EXPECT_EQ(TotalTexts(TotalsOf(two)), (QStringList{"2", "60", "1"}));

    EXPECT_EQ(ManifestHeading(42, QStringLiteral("42"), QDate(2026, 1, 7)), QStringLiteral("Manifest for driver 42  07/01/2026"));
    // Driver number 0 leaves the driver out of the heading, even though a driver text is passed.
    EXPECT_EQ(ManifestHeading(0, QStringLiteral("42"), QDate(2026, 1, 7)), QStringLiteral("Manifest for 07/01/2026"));
}

// Fixture for the tests that print. TearDown clears FZELP while zelp still exists, so the global
// is not left pointing at a destroyed member.
class DriverManifestPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manifest is dated today, whatever the hour the test runs at.
        corvane::test::FixClockAt();
        ASSERT_TRUE(server.listen());
        // Replies with two barcodes for the book asked for, such as 701001 and 701002 for 701, in
        // line with the two pieces BayJob gives a job.
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("track"), [this](const devserver::Request &r) {
            ++barcodeRequests;
            const QString book = r.attribute(QStringLiteral("book"));
            return devserver::Reply::zel(QStringLiteral("<track STATUS='SUCCESS'><b item='") + book + QStringLiteral("001'/><b item='")
                                         + book + QStringLiteral("002'/></track>"));
        });
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
    }
    void TearDown() override
    {
        FZELP = nullptr;
        ResetDespatchCommands();
        ResetPreferences();
    }
    // Runs print and returns the text of the PDF page by page. The path is queued beforehand
    // because the dialog that asks for it opens during the call; the counter gives each call its
    // own file name, starting at manifest1.pdf.
    QStringList previewed(const std::function<void()> &print)
    {
        const QString path = dir.filePath(QStringLiteral("manifest%1.pdf").arg(++previews));
        corvane::test::dialogs().queueText(path);
        print();
        return corvane::test::pdfPages(path);
    }

    devserver::DevServer server;
    TFZELP zelp;
    QTemporaryDir dir;
    int previews = 0;
    int barcodeRequests = 0;
};

TEST_F(DriverManifestPrintTest, ThePreviewShowsTheDriverTheLinesAndTheTotals)
{
    std::vector<TListJob> jobs{BayJob(702, QStringLiteral("B2")), BayJob(701, QStringLiteral("A1"))};
    jobs[1].dwgt = 600;
    jobs[0].dwgt = 700;
    const QStringList pages = previewed([&] { DriverPrintManifest(QStringLiteral("Sam Driver"), QStringLiteral("42"), jobs, false); });
    ASSERT_EQ(pages.size(), 1);
    const QString text = corvane::test::simplifiedLines(pages[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("42 Sam Driver"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Manifest for driver 42 ") + LocalToday().toString(QStringLiteral("dd/MM/yyyy"))));
    // Blanks are removed so that the spacing of the extracted PDF text cannot affect the
    // comparison of headings and totals.
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    EXPECT_TRUE(compact.contains(QStringLiteral("JobNoDateCustCodeRefBayFromToServicePcscWgtdWgt")));
    EXPECT_LT(text.indexOf(QStringLiteral("701 7/1 ACME PO-701 A1")), text.indexOf(QStringLiteral("702 7/1 ACME PO-702 B2")));
    // Sums over both jobs: 2 + 2 pieces, 30 + 30 charge weight, and 600 + 700 = 1300 dead weight,
    // cut to 1.
    EXPECT_TRUE(compact.contains(QStringLiteral("Pieces:4ChargeWeight:60DeadWeight:1"))) << text.toStdString();
    EXPECT_EQ(barcodeRequests, 0) << "no barcodes asked for";
    EXPECT_EQ(Books(jobs), (QList<int>{702, 701})) << "the caller's list is left as it was";
}

TEST_F(DriverManifestPrintTest, BarcodesComeFromTheServerOneRequestPerJob)
{
    const std::vector<TListJob> jobs{BayJob(702, QStringLiteral("B2")), BayJob(701, QStringLiteral("A1"))};
    const QStringList pages = previewed([&] { DriverPrintManifest(QStringLiteral("Sam"), QStringLiteral("42"), jobs, true); });
    EXPECT_EQ(barcodeRequests, 2);
    ASSERT_FALSE(pages.isEmpty());
    const QString text = pages.join(QLatin1Char('\n'));
    for (const char *code : {"701001", "701002", "702001", "702002"})
        EXPECT_TRUE(text.contains(QLatin1String(code))) << code;
    // The blank after 702 keeps the search from stopping at barcode 702001, so it finds the row of
    // job 702, which must follow the last barcode of 701.
    EXPECT_LT(text.indexOf(QStringLiteral("701002")), text.indexOf(QStringLiteral("702 ")));
}

TEST_F(DriverManifestPrintTest, NoJobsPrintNothing)
{
    // Barcodes are switched on here, so a count of zero shows that an empty list ends the print
    // before the server is contacted.
    DriverPrintManifest(QStringLiteral("Sam"), QStringLiteral("42"), {}, true);
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());
    EXPECT_EQ(barcodeRequests, 0);
}

}
