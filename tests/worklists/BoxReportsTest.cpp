// The drop box's printed connotes and manifest, previewed into PDF files
// and read back as text.
#include "DropBoxTestData.h"
#include "support/PdfText.h"
#include "support/TestMain.h"

#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "link/ReferenceData.h"
#include "platform/Dialogs.h"
#include "worklists/BoxConnote.h"
#include "worklists/BoxManifest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using corvane::test::BoxJob;
using corvane::test::dialogs;
using corvane::test::pdfPageFacts;
using corvane::test::pdfPages;
using corvane::test::simplifiedLines;

namespace {

// Prints drop box jobs through the preview dialog into PDF files and checks what comes out, either
// as page text or as page count and size. The fixture fixes the date and the hub names, and its
// helper queues a file name for the dialog, runs a print call and hands back one string for each
// page. The tests cover how jobs are sorted and split into pages, how fields are joined or cut,
// the paper size, and the error box for an empty list.
class BoxReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manifest headings below expect this day, written 11/03/2026.
        SetLocalClockForTest(QDateTime(QDate(2026, 3, 11), QTime(10, 0)));
        // Print calls pick a hub by its place in this list, counted from 0, so 1 gives Parramatta
        // Depot.
        __global_hubs = QStringList{QStringLiteral("Mascot Depot"), QStringLiteral("Parramatta Depot")};
    }
    // Previews into a PDF and gives its pages' text, blanks run together.
    QStringList previewed(const std::function<void()> &print)
    {
        const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
        // Each call in a test uses the same file name; without this, a print that wrote nothing
        // would be read back as the pages of the call before.
        QFile::remove(pdf);
        // The name has to be queued before printing, because the preview asks for it while print()
        // runs.
        dialogs().queueText(pdf);
        print();
        QStringList pages;
        for (const QString &p : pdfPages(pdf))
            pages << simplifiedLines(p);
        return pages;
    }

    QTemporaryDir dir;
};

TEST_F(BoxReportsTest, ManifestStartsAPageForEachDriver)
{
    // Two jobs for driver 7 stand around one with no driver, so the pages come out right only if
    // the jobs are grouped by driver first.
    std::vector<TListJob> jobs = {
        BoxJob(501, "driver2=\"7\" client=\"ACME\" userno=\"PO-1\" fname=\"Acme Ltd\" froms=\"Mascot\" tname=\"Bob Smith\" "
                    "tos=\"Ryde\" serv=\"EXP\" pcs=\"3\" dwgt=\"12500\""),
        BoxJob(502, "client=\"BETA\" fname=\"   \" froms=\"Botany\" tname=\"Jill\" tos=\"Manly\" serv=\"STD\" wgt=\"40\""),
        BoxJob(503, "driver2=\"7\" client=\"CARE\" fname=\"Care Co\" froms=\"Kogarah\" tos=\"Bondi\" serv=\"VIP\""),
    };
    const QStringList pages = previewed([&] { DropBoxPrintManifest(1, jobs, true); });
    // An assertion that stops the test, since pages[1] is read further down.
    ASSERT_EQ(pages.size(), 2) << pages.join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_EQ(dialogs().shown().back().kind, platform::DialogKind::PrintPreview);

    // The job without a driver comes first, under a heading that names no driver.
    EXPECT_TRUE(pages[0].startsWith(QStringLiteral("Manifest for 11/03/2026 Parramatta Depot\n"
                                                   "Job No Cust Code Ref From To Service Pcs Wgt Sign Date/Time Print\n")))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("502 BETA Botany Jill, Manly STD 40"))) << "a blank name: the suburb alone";
    EXPECT_FALSE(pages[0].contains(QStringLiteral("501")));

    // Driver 7 is printed with four digits, as 0007.
    EXPECT_TRUE(pages[1].startsWith(QStringLiteral("Manifest for driver 0007 11/03/2026 Parramatta Depot\n")))
        << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("501 ACME PO-1 Acme Ltd, Mascot Bob Smith, Ryde EXP 3 12")));
    // Job 503 has no receiver name, so its suburb stands alone with no comma before it.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("503 CARE Care Co, Kogarah Bondi VIP")));
    EXPECT_LT(pages[1].indexOf(QStringLiteral("501 ")), pages[1].indexOf(QStringLiteral("503 "))) << "by date";
    // The order is now 502, 501, 503, and the second print below starts from it.
    EXPECT_EQ(jobs.front().book, 502) << "the caller's list is sorted in place";

    // All boxes: no hub named.
    const QStringList all = previewed([&] { DropBoxPrintManifest(-1, jobs, false); });
    ASSERT_EQ(all.size(), 2);
    EXPECT_TRUE(all[0].startsWith(QStringLiteral("Manifest for 11/03/2026\nJob No"))) << all[0].toStdString();
}

TEST_F(BoxReportsTest, ConnotesOneJobToAPage)
{
    __global_barcodeprefix = QStringLiteral("CVC");
    std::vector<TListJob> jobs = {
        BoxJob(12345, "ready=\"110320260930\" client=\"ZED\" cname=\"Zed Pty Ltd\" fname=\"Zed Warehouse\" "
                      "faddr=\"1 Dock Rd\" finstr=\"Ring the bell at the side gate then wait for the forklift please, it is slow today, thanksNEVERSHOWN\" "
                      "froms=\"Mascot\" tname=\"Ann Lee\" taddr=\"9 High St\" tinstr=\"Leave at reception\" tos=\"Ryde\" "
                      "serv=\"EXP\" pcs=\"4\" wgt=\"27\""),
        BoxJob(12346, "client=\"ACME\" cname=\"Acme Ltd\" fname=\"Acme\" froms=\"Botany\" tname=\"Bo\" tos=\"Manly\""),
    };
    // The jobs go in as ZED, then ACME, and must come out the other way round.
    const QStringList pages = previewed([&] { DropBoxPrintConnotes(0, jobs, true); });
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("12346"))) << "by customer: ACME first";
    const QString &p = pages[1];
    // The connote number is the day, 11032026, followed by the job number filled to six digits,
    // 012345; the barcode text puts the prefix CVC before it. Expected texts are simplified
    // because the page text has had its blanks run together, which would otherwise lose the match
    // on " then wait".
    for (const char *text :
         {"CONNOTE NUMBER", "11032026012345", "CVC11032026012345", "SENDER DETAILS", "RECEIVER DETAILS", "Zed Warehouse",
          "1 Dock Rd", "Ring the bell at the side gate", " then wait for the forklift pl", "ease, it is slow today, thanks",
          "Mascot", "Ann Lee",
          "9 High St", "Leave at reception", "Ryde", "SERVICE", "EXP", "BILLING CUSTOMER", "Zed Pty Ltd", "ZED", "PIECES",
          "4", "WEIGHT", "27", "11 Mar 26", "RECEIVED IN GOOD ORDER BY", "TIME", "PRINT NAME", "RECEIVER'S SIGNATURE"})
        EXPECT_TRUE(p.contains(QString::fromLatin1(text).simplified())) << text << "\n" << p.toStdString();
    // The sender's instructions are cut every thirty characters, even inside a word ("pl" and
    // "ease"), so the ninetieth character is the last one printed.
    EXPECT_FALSE(p.contains(QStringLiteral("NEVERSHOWN"))) << "three lines of thirty characters";
}

TEST_F(BoxReportsTest, ConnotePaperAndNothingToPrint)
{
    struct Case {
        const char *option;
        QSizeF mm;
    };
    // A5 is expected on its side, 210 wide by 148 high, and is matched in lower case; Letter comes
    // out as A4.
    const Case cases[] = {{"a5", {210, 148}}, {"A4", {210, 297}}, {"Letter", {210, 297}}};
    for (const Case &c : cases) {
        __global_connotepapersize = QString::fromLatin1(c.option);
        std::vector<TListJob> jobs = {BoxJob(1, "froms=\"Mascot\"")};
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(c.option)));
        dialogs().queueText(pdf);
        DropBoxPrintConnotes(-1, jobs, false);
        const corvane::test::PdfPageFacts facts = pdfPageFacts(pdf);
        EXPECT_EQ(facts.count, 1) << c.option;
        EXPECT_NEAR(facts.firstMm.width(), c.mm.width(), 1) << c.option;
        EXPECT_NEAR(facts.firstMm.height(), c.mm.height(), 1) << c.option;
    }

    // Forgets the previews of the loop above, so that the count below takes in just the two calls
    // with no jobs.
    dialogs().clear();
    std::vector<TListJob> none;
    DropBoxPrintConnotes(0, none, false);
    DropBoxPrintManifest(0, none, true);
    ASSERT_EQ(dialogs().shown().size(), 2u) << "the two error boxes, no preview";
    EXPECT_EQ(dialogs().shown()[0].kind, platform::DialogKind::Error);
    EXPECT_EQ(dialogs().shownTexts(), (QStringList{"No jobs in the drop box to print connotes for",
                                                   "No jobs in the drop box to print manifest for"}));
}

}
