/*
 * Tests how a report of stacked bands is laid out on pages and then sent to PDF, a printer, text
 * or CSV. Bands are added in reading order and their heights in millimetres decide the page
 * breaks, which can be asked for before anything is drawn. One three-page manifest serves the
 * rendering, dialog and saving tests, while small tables of cases cover page breaks and paper
 * sizes. Output is checked by reading the written files back from a temporary folder.
 */
#include "platform/Barcode.h"
#include "platform/Report.h"

#include "support/PdfText.h"
#include "support/QtPrinters.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;
using corvane::test::dialogs;
using corvane::test::pdfPages;
using corvane::test::pdfPageFacts;
using corvane::test::simplifiedLines;

namespace {

// A driver manifest over three pages: drivers 7 (20 jobs, running over a
// page) and 9 (3 jobs, on a page of its own), a summary with a barcode.
void buildManifest(Report &r)
{
    // Several tests rely on the layout that follows from these heights. The page header (20) and
    // column header (8) leave 162 of 190 mm. On page one the driver's heading takes 8 more, so 15
    // rows of 10 fit in the remaining 154 and row 7016 starts page two. Changing a height moves
    // rows between pages and breaks those expectations.
    r.setDocumentName(QStringLiteral("Driver Manifest"));
    r.setPage(Report::Paper::A4, Report::Orientation::Landscape, 10); // body 277 x 190
    // The header is built anew for each page, as its text depends on the page's tag, its number
    // and the total count. Its tag comes from the first band on the page, so page two, which opens
    // with row 7016 and has no group heading, still names driver 7.
    r.setPageHeader([](const ReportPage &page) {
        Band b(20);
        b.text(QPointF(0, 2), QStringLiteral("Manifest for driver %1").arg(page.tag.toInt()), TextStyle(12, true));
        // Right-aligned text takes its x as the right edge, here the full body width of 277.
        b.text(QPointF(277, 2), QStringLiteral("Page %1 of %2").arg(page.number).arg(page.count),
               TextStyle().right());
        return b;
    });
    // The Weight caption ends at x 120, the right edge of the cells below it, which start at 95
    // and are 25 wide.
    Band columns(8);
    columns.text(QPointF(0, 1), QStringLiteral("Job No"), TextStyle().bold())
        .text(QPointF(30, 1), QStringLiteral("Customer"), TextStyle().bold())
        .text(QPointF(120, 1), QStringLiteral("Weight"), TextStyle().bold().right())
        .line(QPointF(0, 7), QPointF(277, 7));
    r.setColumnHeader(columns);

    int total = 0;
    for (const auto &[driver, jobs] : {std::pair{7, 20}, std::pair{9, 3}}) {
        Band head(8);
        head.text(QPointF(0, 1), QStringLiteral("Driver %1").arg(driver), TextStyle(10, true));
        // Driver 9 starts a page although page two has room: 28 of headers, 50 of rows and 8 of
        // footer use only 86 of 190 mm.
        head.setTag(driver).setNewPageBefore(driver == 9);
        r.addGroupHeader(head);
        for (int j = 1; j <= jobs; ++j) {
            Band row(10);
            // Each row carries the driver as its tag because any row may be the first on a page.
            // Odd rows are grey, even ones white.
            row.setBackground(j % 2 ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white)).setTag(driver);
            // Job numbers are the driver times 1000 plus the row, so driver 7 has 7001 to 7020.
            // The customer holds a comma and quotes to make the CSV output escape them.
            row.text(QRectF(0, 2, 25, 6), QString::number(driver * 1000 + j))
                .text(QRectF(30, 2, 60, 6), QStringLiteral("Smith, Jones & \"Co\" %1").arg(j))
                .text(QRectF(95, 2, 25, 6), QString::number(j * 3), TextStyle().right());
            r.addDetail(row);
        }
        total += jobs;
        Band foot(8);
        foot.text(QPointF(0, 1), QStringLiteral("Total for driver %1: %2 jobs").arg(driver).arg(jobs));
        r.addGroupFooter(foot);
    }
    // After driver 9's heading, rows and footer (8 + 30 + 8) the 30 mm summary still fits on page
    // three.
    Band summary(30);
    summary.text(QPointF(0, 2), QStringLiteral("Jobs: %1").arg(total), TextStyle().bold())
        .barcode(QRectF(150, 2, 80, 20), Barcode::code128(QStringLiteral("CVN07012021012345")), TextStyle(8));
    r.setSummary(summary);
}

}

TEST(Report, BreaksPagesAndColumns)
{
    // A4 portrait with 10 mm margins leaves 190 x 277 mm.
    const struct {
        const char *name;
        std::function<void(Report &)> build;
        // The expected page of each detail and group header, in the order added. Titles, summaries
        // and repeated headers have no entry here but still count towards the page total.
        std::vector<int> pages;
        int count;
    } cases[] = {
        {"flows onto new pages",
         [](Report &r) {
             // A header of 27 leaves 250 mm, exactly five bands of 50, so a band that fills the
             // page to its last millimetre must still fit.
             r.setPageHeader([](const ReportPage &) { return Band(27); });
             for (int i = 0; i < 12; ++i)
                 r.addDetail(Band(50));
         },
         {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3}, 3},
        {"a group header goes with its first row",
         [](Report &r) {
             r.setPageHeader([](const ReportPage &) { return Band(27); });
             for (int i = 0; i < 4; ++i)
                 r.addDetail(Band(50));
             // Four rows leave 50 mm. The heading of 20 would fit alone, but with its first row it
             // needs 70, so both move to page two.
             r.addGroupHeader(Band(20));
             r.addDetail(Band(50));
         },
         {1, 1, 1, 1, 2, 2}, 2},
        {"a forced break, but no empty first page",
         [](Report &r) {
             // A break asked for before the very first band is ignored, while newPage() between
             // the second and third bands takes effect.
             r.addDetail(Band(10).setNewPageBefore());
             r.addDetail(Band(10));
             r.newPage();
             r.addDetail(Band(10));
             r.addDetail(Band(10));
         },
         {1, 1, 2, 2}, 2},
        {"labels down each column, then across",
         [](Report &r) {
             // Two bands of 129.9 take 259.8 of 277 mm, so a column holds two and a page four; the
             // fifth goes to page two.
             r.setColumns(2);
             for (int i = 0; i < 5; ++i)
                 r.addDetail(Band(129.9));
         },
         {1, 1, 1, 1, 2}, 2},
        {"a summary that does not fit takes a page",
         [](Report &r) {
             r.setPageHeader([](const ReportPage &) { return Band(27); });
             for (int i = 0; i < 5; ++i)
                 r.addDetail(Band(50));
             // The five rows fill page one completely, so the summary alone makes the second page
             // and the rows' own pages stay the same.
             r.setSummary(Band(10));
         },
         {1, 1, 1, 1, 1}, 2},
        {"a band taller than the page stands alone",
         [](Report &r) {
             // At 400 mm against a body of 277 no page can hold the band, so each gets one page
             // rather than being pushed on without end.
             for (int i = 0; i < 3; ++i)
                 r.addDetail(Band(400));
         },
         {1, 2, 3}, 3},
        {"the title takes room on the first page only",
         [](Report &r) {
             r.setPageHeader([](const ReportPage &) { return Band(27); });
             // Page one has 277 - 27 - 50 = 200 mm, room for four rows; page two has 250 again and
             // takes the other five.
             r.setTitle(Band(50));
             for (int i = 0; i < 9; ++i)
                 r.addDetail(Band(50));
         },
         {1, 1, 1, 1, 2, 2, 2, 2, 2}, 2},
        {"the column header takes room on every page",
         [](Report &r) {
             // 277 - 77 leaves 200 mm, four rows of 50 on a page.
             r.setColumnHeader(Band(77));
             for (int i = 0; i < 5; ++i)
                 r.addDetail(Band(50));
         },
         {1, 1, 1, 1, 2}, 2},
        {"an empty report is one page", [](Report &r) { r.setSummary(Band(10)); }, {}, 1},
    };
    for (const auto &c : cases) {
        Report r;
        c.build(r);
        EXPECT_EQ(r.bandPages(), c.pages) << c.name;
        EXPECT_EQ(r.pageCount(), c.count) << c.name;
    }
}

TEST(Report, RendersPagesOfBandsToPdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("manifest.pdf"));
    Report r;
    buildManifest(r);
    // The count is known from the layout alone, before any output is written.
    ASSERT_EQ(r.pageCount(), 3);
    QString error;
    ASSERT_TRUE(r.savePdf(path, &error)) << error.toStdString();

    const QStringList pages = pdfPages(path);
    // Must stop the test on a mismatch, since the pages are indexed next.
    ASSERT_EQ(pages.size(), 3) << pages.join(QStringLiteral("\n----\n")).toStdString();
    const QString one = simplifiedLines(pages[0]);
    const QString two = simplifiedLines(pages[1]);
    const QString three = simplifiedLines(pages[2]);

    EXPECT_TRUE(one.contains(QStringLiteral("Manifest for driver 7"))) << one.toStdString();
    EXPECT_TRUE(one.contains(QStringLiteral("Page 1 of 3")));
    EXPECT_TRUE(one.contains(QStringLiteral("Job No Customer Weight")));
    EXPECT_TRUE(one.contains(QStringLiteral("Driver 7")));
    // The last two numbers are the row number that ends the customer's name and the weight, three
    // times the row number.
    EXPECT_TRUE(one.contains(QStringLiteral("7001 Smith, Jones & \"Co\" 1 3")));
    // A missing 7015 gives -1 and fails too, so this also proves that the last row that fits is
    // there.
    EXPECT_LT(one.indexOf(QStringLiteral("7001 ")), one.indexOf(QStringLiteral("7015 ")));
    EXPECT_FALSE(one.contains(QStringLiteral("7016 ")));

    EXPECT_TRUE(two.contains(QStringLiteral("Manifest for driver 7"))) << "the page's first row names its driver";
    EXPECT_TRUE(two.contains(QStringLiteral("Page 2 of 3")));
    EXPECT_TRUE(two.contains(QStringLiteral("Job No Customer Weight"))) << "column header on every page";
    EXPECT_TRUE(two.contains(QStringLiteral("7016 ")));
    EXPECT_TRUE(two.contains(QStringLiteral("7020 Smith, Jones & \"Co\" 20 60")));
    EXPECT_TRUE(two.contains(QStringLiteral("Total for driver 7: 20 jobs")));
    EXPECT_FALSE(two.contains(QStringLiteral("Driver 9")));

    EXPECT_TRUE(three.contains(QStringLiteral("Manifest for driver 9")));
    EXPECT_TRUE(three.contains(QStringLiteral("Page 3 of 3")));
    EXPECT_TRUE(three.contains(QStringLiteral("9003 ")));
    EXPECT_TRUE(three.contains(QStringLiteral("Total for driver 9: 3 jobs")));
    EXPECT_TRUE(three.contains(QStringLiteral("Jobs: 23")));
    EXPECT_TRUE(three.contains(QStringLiteral("CVN07012021012345"))) << "the barcode's text under its bars";
}

TEST(Report, PagesHaveTheirPaperSize)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        std::function<void(Report &)> page;
        // Page width and height as they should come out, after any turn to landscape.
        QSizeF mm;
    } cases[] = {
        {"the default A4", [](Report &) {}, {210, 297}},
        {"A4 landscape", [](Report &r) { r.setPage(Report::Paper::A4, Report::Orientation::Landscape, 10); }, {297, 210}},
        {"A5 landscape", [](Report &r) { r.setPage(Report::Paper::A5, Report::Orientation::Landscape, 10); }, {210, 148}},
        {"a label 150 wide and 100 long", [](Report &r) { r.setCustomPage(QSizeF(150, 100)); }, {150, 100}},
    };
    for (const auto &c : cases) {
        Report r;
        c.page(r);
        r.addDetail(Band(10).text(QPointF(0, 0), QStringLiteral("label")));
        // Each case overwrites the same file, so it must be measured before the next one is saved.
        const QString path = dir.filePath(QStringLiteral("page.pdf"));
        ASSERT_TRUE(r.savePdf(path)) << c.name;
        const QSizeF size = pdfPageFacts(path).firstMm;
        // PDF sizes are in points of about 0.35 mm, so rounding may move an edge a little; the
        // report's own size below must match exactly.
        EXPECT_NEAR(size.width(), c.mm.width(), 0.5) << c.name;
        EXPECT_NEAR(size.height(), c.mm.height(), 0.5) << c.name;
        EXPECT_EQ(r.pageSizeMm(), c.mm) << c.name;
    }
}

// The print dialog lists no paper of a label's size and leaves its own
// (Letter) on the printer: labels still print on their own page, while a
// report on a paper of a name takes the paper chosen.
TEST(Report, ALabelPrintsOnItsOwnPageWhateverPaperThePrintDialogLeaves)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        std::function<void(Report &)> page;
        QSizeF printedMm;
    } cases[] = {
        {"a label 150 x 100", [](Report &r) { r.setCustomPage(QSizeF(150, 100)); }, {150, 100}},
        {"a label on stock fed narrow edge first",
         [](Report &r) {
             r.setCustomPage(QSizeF(102, 152));
             // Turning swaps the sides: a page set as 102 x 152 is printed as 152 x 102.
             r.setTurned(true);
         },
         {152, 102}},
        {"an A4 report", [](Report &) {}, {215.9, 279.4}},
    };
    for (const auto &c : cases) {
        Report r;
        c.page(r);
        r.addDetail(Band(10).text(QPointF(0, 0), QStringLiteral("label")));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        // Stands in for what the dialog leaves behind. Render must replace this layout for a
        // custom page and keep it for A4, which then comes out as Letter, 215.9 x 279.4.
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        ASSERT_TRUE(r.render(printer)) << c.name;
        const QSizeF size = pdfPageFacts(printer.outputFileName()).firstMm;
        EXPECT_NEAR(size.width(), c.printedMm.width(), 0.5) << c.name;
        EXPECT_NEAR(size.height(), c.printedMm.height(), 0.5) << c.name;
    }
}

TEST(Report, APrintThatCannotGoSaysWhereItWasSent)
{
    QTemporaryDir dir;
    Report r;
    r.setDocumentName(QStringLiteral("Labels"));
    r.setCustomPage(QSizeF(150, 100));
    r.addDetail(Band(10).text(QPointF(0, 0), QStringLiteral("label")));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder is never created, so the printer cannot open its output file.
    const QString path = dir.filePath(QStringLiteral("no such folder/labels.pdf"));
    printer.setOutputFileName(path);
    QString error;
    EXPECT_FALSE(r.render(printer, &error));
    // The message is made of the document name and the destination, which for file output is the
    // path in the platform's own separators.
    EXPECT_EQ(error, QStringLiteral("Labels could not be printed on %1.").arg(QDir::toNativeSeparators(path)));
}

TEST(Report, PreviewPrintAndSaveGoThroughTheDialogs)
{
    QTemporaryDir dir;
    Report r;
    buildManifest(r);

    // With no answer queued the preview is only shown and recorded, with the document name as its
    // title.
    r.preview();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].kind, DialogKind::PrintPreview);
    EXPECT_EQ(dialogs().shown()[0].title, QStringLiteral("Driver Manifest"));

    const QString previewed = dir.filePath(QStringLiteral("previewed.pdf"));
    // A queued path is the answer to the next dialog, and the preview then prints into that file.
    dialogs().queueText(previewed);
    r.preview();
    const QStringList pages = pdfPages(previewed);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Page 3 of 3")));

    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    dialogs().queueText(printed);
    EXPECT_TRUE(r.print());
    EXPECT_EQ(pdfPageFacts(printed).count, 3);
    // The one queued answer was used by the print before, so this dialog counts as cancelled and
    // print returns false.
    EXPECT_FALSE(r.print()) << "cancelled print dialog";

    // What is printed into a file or saved is the despatcher's alone.
    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    ASSERT_TRUE(r.save(saved));
    for (const QString &file : {previewed, printed, saved}) {
        const QFileDevice::Permissions p = QFile::permissions(file);
        // Only the group's and others' read and write bits are tested; the owner's are left open.
        EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther))
            << file.toStdString();
    }
}

TEST(Report, SavesAsTextAndCsv)
{
    QTemporaryDir dir;
    Report r;
    buildManifest(r);

    // The file name's ending picks the format that save writes.
    ASSERT_TRUE(r.save(dir.filePath(QStringLiteral("manifest.txt"))));
    QFile text(dir.filePath(QStringLiteral("manifest.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // Form feeds stand between pages only: one after the last page would make a fourth part here.
    const QStringList textPages = QString::fromUtf8(text.readAll()).split(QLatin1Char('\f'));
    ASSERT_EQ(textPages.size(), 3);
    EXPECT_TRUE(textPages[0].startsWith(QStringLiteral("Manifest for driver 7\tPage 1 of 3\nJob No\tCustomer\tWeight\n"
                                                       "Driver 7\n7001\tSmith, Jones & \"Co\" 1\t3\n")));
    // The line ends right after the count, so the barcode adds no cell to it.
    EXPECT_TRUE(textPages[2].contains(QStringLiteral("Jobs: 23\n")));

    ASSERT_TRUE(r.save(dir.filePath(QStringLiteral("manifest.csv"))));
    QFile csv(dir.filePath(QStringLiteral("manifest.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the one left by the line break that ends the last row.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Only the column captions, once, and the 20 + 3 detail rows go into the CSV; page headers,
    // group headings, footers and the summary stay out.
    ASSERT_EQ(lines.size(), 1 + 23) << "the captions, then a row per detail";
    EXPECT_EQ(lines[0], QStringLiteral("Job No,Customer,Weight"));
    // A field with a comma or quotes is put in quotes and its inner quotes are doubled; plain
    // numbers stay bare.
    EXPECT_EQ(lines[1], QStringLiteral("7001,\"Smith, Jones & \"\"Co\"\" 1\",3"));
    EXPECT_EQ(lines[23], QStringLiteral("9003,\"Smith, Jones & \"\"Co\"\" 3\",9"));

    QString error;
    const QString nowhere = dir.filePath(QStringLiteral("missing/folder/manifest.pdf"));
    // A folder that does not exist makes save return false with an error naming the file; it is
    // not created on the way.
    EXPECT_FALSE(r.save(nowhere, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("manifest.pdf"))) << error.toStdString();
    EXPECT_FALSE(r.save(dir.filePath(QStringLiteral("missing/folder/manifest.csv")), &error));
}
