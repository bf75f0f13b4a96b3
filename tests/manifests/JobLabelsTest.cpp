// The job labels: connote numbers, port codes, barcode texts and data, the
// order and numbering of the labels, every field of the three layouts, and
// the pages each entry point prints.
#include "board/ManifestServices.h"
#include "manifests/JobLabelRules.h"
#include "manifests/Reports/JobLabels.h"

#include "board/Frames/AllocatedHooks.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobs/Suburbs.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/tman.h"
#include "manifests/ManifestOutputsInstall.h"
#include "platform/Barcode.h"
#include "platform/Report.h"
#include "support/PdfText.h"
#include "support/QtPrinters.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace JobLabelRules;
using corvane::test::dialogs;

// Days are held as year less 1900, then month, then day: 121, 01, 07 is 7 January 2021. The
// connote test below shows the same reading, with 991231 coming out as 31121999.
constexpr int kLabelDay = 1210107;

// A live job whose fields are shaped to show what each label does with them: padded names, suburb
// codes that SetUp registers, and no pickup postcode, so a label that prints one has to look it
// up. A piece count of 0 is allowed and still yields one label.
TListJob LabelJob(int book, int pieces)
{
    TListJob j;
    j.book = book;
    j.bday = kLabelDay;
    j.time_b = QDateTime(QDate(2021, 1, 7), QTime(8, 15));
    j.client = QStringLiteral("ACME");
    j.CustName = QStringLiteral("Acme Freight");
    j.cref1 = QStringLiteral("PO 77");
    j.cref2 = QStringLiteral("R2");
    j.userno = QStringLiteral("OWN9");
    j.fname = QStringLiteral(" Alpha Pty ");
    j.faddr = QStringLiteral("1 Short St");
    j.fromsub = QStringLiteral("Alpha");
    j.finstr = QStringLiteral("  Dock 3  ");
    j.frs = 10;
    j.tname = QStringLiteral("Beta Stores");
    j.taddr = QStringLiteral("2 Long St");
    j.tosub = QStringLiteral("Beta");
    // Three runs of thirty different letters, so a cut at the wrong place shows up at once: the
    // firm label must put the a's, b's and c's on three separate lines.
    j.tinstr = QString(30, u'a') + QString(30, u'b') + QString(30, u'c');
    j.tos = 20;
    j.top = 2000;
    j.rate = QStringLiteral("EXP");
    j.pcs = pieces;
    j.wgt = 12;
    return j;
}

// The closed counterpart of LabelJob. It sets no customer name and no delivery postcode, which
// makes the firm label fall back to the customer code and leave the postcode blank, and it carries
// goods text, which the live job's label leaves empty.
tmanjob ClosedLabelJob(int book)
{
    tmanjob j;
    j.book = book;
    j.bday = kLabelDay;
    j.time_b = QDateTime(QDate(2021, 1, 7), QTime(8, 15));
    j.cust = QStringLiteral("ACME");
    j.ref1 = QStringLiteral("PO 77");
    j.fname = QStringLiteral("Alpha Pty");
    j.fromsub = QStringLiteral("Alpha");
    j.finstr = QStringLiteral("  Dock 3  ");
    j.tosub = QStringLiteral("Beta");
    j.rate = QStringLiteral("EXP");
    j.goods = QStringLiteral("Cartons of paper");
    j.pcs = 1;
    return j;
}

// A booked job with two stops, the first read as the pickup and the second as the delivery. Each
// address has five lines, enough to fill the three address lines and two instruction lines of the
// single label.
TZELJob BookedLabelJob(int pieces)
{
    TZELJob job;
    job.book = 5678;
    job.bday = QDate(2021, 1, 7);
    job.timeB = QDateTime(QDate(2021, 1, 7), QTime(8, 15));
    job.clno = QStringLiteral("1234");
    job.cname = QStringLiteral("Acme Freight International Pty");
    job.ref1 = QStringLiteral("PO 77");
    job.ref2 = QStringLiteral("R2");
    job.ownno = QStringLiteral("OWN9");
    job.pieces = pieces;
    job.weight = 40;
    job.Stops.resize(2);
    job.Stops[0].SAddress = QStringLiteral("Alpha Pty\n1 Short St\nGate 2\nDock 3\nRing first");
    job.Stops[0].SSuburb = QStringLiteral("Alpha");
    job.Stops[0].SPostcode = 3000;
    job.Stops[1].SAddress = QStringLiteral("Beta Stores\n2 Long St\nLevel 4\nLeave at desk\nNo signature");
    job.Stops[1].SSuburb = QStringLiteral("Beta");
    // Below 1000 on purpose: as a number it has no leading zero, so the label shows 800 and the
    // port must still come out as DRW.
    job.Stops[1].SPostcode = 800;
    job.Stops[1].SServices.resize(1);
    job.Stops[1].SServices[0].Code = QStringLiteral("EXP");
    return job;
}

// Turns the label structs into tuples, which compare with == and so let a test check a whole
// sequence, order included, in one expectation.
QList<std::tuple<int, int, int>> Numbers(const std::vector<LabelNumber> &labels)
{
    QList<std::tuple<int, int, int>> out;
    for (const LabelNumber &n : labels)
        out << std::make_tuple(n.job, n.piece, n.total);
    return out;
}

// Shared state for the label tests: two known suburbs, the label headings and a scratch folder for
// the PDFs. The settings involved are global, so SetUp and TearDown bracket every test.
class JobLabelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitSuburbs();
        // Codes 10 and 20 are the ones LabelJob uses for its pickup and delivery. The sheet
        // label's "Alpha 3000" depends on code 10 being registered here, since the job itself
        // holds no pickup postcode.
        for (const auto &[code, postcode] : {std::pair{10, 3000}, std::pair{20, 2000}}) {
            auto s = std::make_unique<TSuburb>();
            s->code = code;
            s->name = QStringLiteral("Suburb");
            s->postcode = postcode;
            // The suburb table takes ownership, so s must not be used after this call.
            AddCompanySuburb(0, std::move(s));
        }
        PrefLabelHeading1 = QStringLiteral("Corvane Couriers");
        PrefLabelHeading2 = QStringLiteral("Phone 1300 000 000");
    }
    // The tests overwrite global layout options such as the label size and format, and the last
    // one ends with its format still set; without these resets a test's result could depend on
    // which ran before it.
    void TearDown() override
    {
        ResetPreferences();
        ResetLayoutOptions();
    }
    // What a preview drew, page by page.
    QStringList previewed(const std::function<void()> &print)
    {
        // The counter gives each preview its own file, so a print that writes nothing cannot pass
        // by reading the pages of an earlier one.
        const QString path = dir.filePath(QStringLiteral("preview%1.pdf").arg(++m_previews));
        // The print asks for a file name through a dialog, and the queued text answers it, so this
        // has to come before print().
        dialogs().queueText(path);
        print();
        // Kept so that a test can also measure the page size of the preview it has just read.
        lastPdf = path;
        return corvane::test::pdfPages(path);
    }

    QTemporaryDir dir;
    QString lastPdf;

private:
    int m_previews = 0;
};

// Checks the pure text rules without drawing a page, so a failure here points to the rule rather
// than to a layout.
TEST_F(JobLabelsTest, ConnotesPortsAndTheCode39Text)
{
    // The connote is day, month, four-digit year, then the book number padded to six digits: 07 01
    // 2021 000123.
    EXPECT_EQ(GetConnoteNumber(123, 1210107), QStringLiteral("07012021000123"));
    EXPECT_EQ(GetConnoteNumber(987654, 991231), QStringLiteral("31121999987654"));
    // The table covers the edges of the ranges: 2000 and 2999 are both SYD, 1 to 999 is DRW with
    // or without a leading zero, while 0, 1001, 8000, negatives and text have no port.
    const struct {
        const char *postcode, *port;
    } ports[] = {{"2000", "SYD"}, {"2999", "SYD"}, {"3000", "MEL"}, {"4999", "BRS"}, {"5000", "ADL"}, {"6999", "PER"},
                 {"1", "DRW"},    {"0800", "DRW"}, {"999", "DRW"},  {"7250", "TAS"}, {"0", ""},      {"1001", ""},
                 {"8000", ""},    {"-5", ""},      {"NSW", ""},     {"", ""}};
    for (const auto &p : ports) {
        EXPECT_EQ(GetPortCode(QString::fromLatin1(p.postcode)), QString::fromLatin1(p.port)) << p.postcode;
        // The number overload must agree with the text one. "NSW" and the empty string convert to
        // 0, which has no port either, so the same expected value holds for both.
        EXPECT_EQ(GetPortCode(QString::fromLatin1(p.postcode).toInt()), QString::fromLatin1(p.port)) << p.postcode;
    }
    // Reads as 1, client 001234, book 005678, 01 for the date, then 002 and 002, between the stars
    // that Code 39 uses as start and stop marks.
    EXPECT_EQ(Code39Text(QStringLiteral("1234"), 5678, QDate(2021, 1, 7), 2, 2), QStringLiteral("*100123400567801002002*"));
    // A client code that is not a number becomes 000000. The date part is 52 here and 01 above,
    // matching the ISO weeks of 30 December and 7 January 2021.
    EXPECT_EQ(Code39Text(QStringLiteral("ACME"), 5678, QDate(2021, 12, 30), 0, 1), QStringLiteral("*100000000567852000001*"));

    const platform::Barcode bars = platform::Barcode::code39(QStringLiteral("*100123400567801002002*"));
    EXPECT_TRUE(bars.isValid()) << qPrintable(bars.error());
    // The stars are framing, not data: they are stripped from the encoded value but stay in the
    // text printed for people.
    EXPECT_EQ(bars.data(), QStringLiteral("100123400567801002002"));
    EXPECT_EQ(bars.humanText(), QStringLiteral("*100123400567801002002*"));
}

TEST_F(JobLabelsTest, LabelsAreNumberedPieceByPiece)
{
    using T = std::tuple<int, int, int>;
    // Each entry is job index, piece, total. The job with 0 pieces still gets a label, numbered 1
    // of 1, so no job drops out of the run.
    EXPECT_EQ(Numbers(FirmLabelSequence({3, 0, 1})), (QList<T>{{0, 1, 3}, {0, 2, 3}, {0, 3, 3}, {1, 1, 1}, {2, 1, 1}}));
    EXPECT_EQ(Numbers(SheetLabelSequence({3, 0, 1}, true)), Numbers(FirmLabelSequence({3, 0, 1})));
    // With one label per job the total stays 3 for the first job, because the label prints it as
    // "3 Pieces".
    EXPECT_EQ(Numbers(SheetLabelSequence({3, 0, 1}, false)), (QList<T>{{0, 1, 3}, {1, 1, 1}, {2, 1, 1}}));
    EXPECT_TRUE(FirmLabelSequence({}).empty());

    EXPECT_EQ(MakeSheetLabel(LabelJob(1, 3), {0, 2, 3}, true, {}, {}, {}).pieces, QStringLiteral("2 of 3"));
    EXPECT_EQ(MakeSheetLabel(LabelJob(1, 3), {0, 1, 3}, false, {}, {}, {}).pieces, QStringLiteral("3 Pieces"));
    EXPECT_EQ(MakeSheetLabel(LabelJob(1, 1), {0, 1, 1}, false, {}, {}, {}).pieces, QStringLiteral("1 Piece"));
}

// Runs both kinds of job through FirmLabelJobOf and MakeFirmLabel with the same header, so
// differences in the result come from the job and not from the manifest.
TEST_F(JobLabelsTest, TheFirmLabelOfALiveAndOfAClosedJob)
{
    FirmLabelHeader header;
    header.manno = 5001;
    header.manDescription = QStringLiteral("North");
    header.driver = QStringLiteral("12");
    header.heading = QStringLiteral("Corvane Couriers");
    header.barcodePrefix = QStringLiteral("CV");

    const FirmLabel live = MakeFirmLabel(FirmLabelJobOf(LabelJob(123, 0)), {0, 1, 1}, header);
    EXPECT_EQ(live.company, QStringLiteral("Corvane Couriers"));
    EXPECT_EQ(live.driverNumber, QStringLiteral("12"));
    EXPECT_EQ(live.manifestName, QStringLiteral("5001 North"));
    EXPECT_EQ(live.custCode, QStringLiteral("Acme Freight"));
    EXPECT_EQ(live.ccode, QStringLiteral("ACME"));
    // The live job's name is trimmed but its pickup instructions keep their spaces. The suburb
    // ends in a blank because the firm label prints no pickup postcode, although the suburb table
    // has one.
    EXPECT_EQ(live.pickup, (std::array<QString, 4>{QStringLiteral("Alpha Pty"), QStringLiteral("1 Short St"),
                                                   QStringLiteral("Alpha "), QStringLiteral("  Dock 3  ")}));
    EXPECT_EQ(live.date, QStringLiteral("07 Jan 21"));
    EXPECT_EQ((QStringList{live.address3, live.instruction1, live.instruction2}),
              (QStringList{QString(30, u'a'), QString(30, u'b'), QString(30, u'c')}));
    EXPECT_EQ(live.deliverySuburb, QStringLiteral("Beta 2000"));
    EXPECT_EQ(live.postcode, QStringLiteral("2000"));
    EXPECT_EQ(live.qty, QStringLiteral("1"));
    EXPECT_EQ(live.pieces, QStringLiteral("1 of 1"));
    EXPECT_EQ(live.goods, QString());
    EXPECT_EQ(live.barcode, QStringLiteral("CV07012021000123"));
    const platform::Barcode bars = platform::Barcode::code128(live.barcode);
    EXPECT_TRUE(bars.isValid());
    EXPECT_EQ(bars.data(), QStringLiteral("CV07012021000123"));
    // Comparing bar widths checks the drawn symbol and not just its text; the next line changes
    // one digit to show that the widths do depend on the data.
    EXPECT_EQ(bars.moduleWidths(), platform::Barcode::code128(QStringLiteral("CV07012021000123")).moduleWidths());
    EXPECT_NE(bars.moduleWidths(), platform::Barcode::code128(QStringLiteral("CV07012021000124")).moduleWidths());

    // A manifest number of 0 means no manifest: the name must be blank even though the header
    // still holds the description "North".
    header.manno = 0;
    const FirmLabel closed = MakeFirmLabel(FirmLabelJobOf(ClosedLabelJob(124)), {0, 1, 1}, header);
    EXPECT_EQ(closed.manifestName, QString());
    EXPECT_EQ(closed.custCode, QStringLiteral("ACME"));
    // Unlike the live job, the closed one has its pickup instructions trimmed.
    EXPECT_EQ(closed.pickup[3], QStringLiteral("Dock 3"));
    EXPECT_EQ(closed.goods, QStringLiteral("Cartons of paper"));
    EXPECT_EQ(closed.deliverySuburb, QStringLiteral("Beta "));
    EXPECT_EQ(closed.postcode, QString());
}

TEST_F(JobLabelsTest, TheSheetAndTheSingleLabelTakeTheirPostcodesAndPorts)
{
    const SheetLabel sheet = MakeSheetLabel(LabelJob(123, 2), {0, 1, 2}, true, QStringLiteral("H1"), QStringLiteral("H2"),
                                            QString());
    // The postcode 3000 comes from the suburb table through the job's pickup code 10.
    EXPECT_EQ(sheet.pickup, (std::array<QString, 3>{QStringLiteral("Alpha Pty"), QStringLiteral("1 Short St"),
                                                    QStringLiteral("Alpha 3000")}));
    EXPECT_EQ(sheet.dest, QStringLiteral("SYD"));
    EXPECT_EQ(sheet.deliverySuburb, QStringLiteral("Beta 2000"));
    EXPECT_EQ(sheet.references, (std::array<QString, 3>{QStringLiteral("PO 77"), QStringLiteral("R2"), QStringLiteral("OWN9")}));
    EXPECT_EQ(sheet.barcode, QStringLiteral("07012021000123"));

    const SingleLabel single = MakeSingleLabel(BookedLabelJob(2), 1, 2, QStringLiteral("H1"), QStringLiteral("H2"));
    EXPECT_EQ(single.pickup, (std::array<QString, 3>{QStringLiteral("Alpha Pty"), QStringLiteral("1 Short St"),
                                                     QStringLiteral("Alpha 3000")}));
    EXPECT_EQ(single.dest, QStringLiteral("DRW"));
    EXPECT_EQ(single.postcode, QStringLiteral("800"));
    EXPECT_EQ(single.address, (std::array<QString, 3>{QStringLiteral("Beta Stores"), QStringLiteral("2 Long St"),
                                                      QStringLiteral("Level 4")}));
    EXPECT_EQ(single.instructions, (std::array<QString, 2>{QStringLiteral("Leave at desk"), QStringLiteral("No signature")}));
    EXPECT_EQ(single.references, (std::array<QString, 3>{QStringLiteral("PO 77"), QStringLiteral("R2"), QStringLiteral("OWN9")}));
    EXPECT_EQ(single.pieces, QStringLiteral("1 of 2"));
    // This is piece 1 of 2, yet the text ends in 002002: the piece number itself is not part of
    // the bar code.
    EXPECT_EQ(single.code39, QStringLiteral("*100123400567801002002*"));

    // Without stops the label must still be built, with blank pickup, port and delivery suburb,
    // rather than reading a stop that is not there.
    TZELJob noStops = BookedLabelJob(0);
    noStops.Stops.clear();
    const SingleLabel bare = MakeSingleLabel(noStops, 1, 1, {}, {});
    EXPECT_EQ(bare.pickup, (std::array<QString, 3>{}));
    EXPECT_EQ(bare.dest, QString());
    EXPECT_EQ(bare.deliverySuburb, QString());

    // The firm label of a booked job prints from a live copy of it.
    const TListJob copy = SingleLabelJob(BookedLabelJob(2));
    EXPECT_EQ(copy.book, 5678);
    EXPECT_EQ(copy.bday, kLabelDay);
    // The live job's customer name holds 20 characters, so "Acme Freight International Pty" is cut
    // after "Interna".
    EXPECT_EQ(QString(copy.CustName), QStringLiteral("Acme Freight Interna"));
    EXPECT_EQ(QString(copy.tname), QStringLiteral("Beta Stores"));
    // The address lines after the second are joined with nothing between them, hence "Level 4Leave
    // at desk".
    EXPECT_EQ(QString(copy.tinstr), QStringLiteral("Level 4Leave at deskNo signature"));
    EXPECT_EQ(copy.top, 800);
    EXPECT_EQ(QString(copy.rate), QStringLiteral("EXP"));
    EXPECT_EQ(copy.time, copy.time_b);
}

// Where pdftotext finds a word on a PDF's first page, in millimetres from
// the page's top left; empty when it is not there.
QRectF FirstPageWordMm(const QString &pdf, const QString &word)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                            QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    // If the tool is missing or takes longer than 20 seconds the result is an empty rectangle,
    // which the caller reports as the word not being found.
    if (!run.waitForFinished(20000))
        return {};
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    // The word is escaped so that its characters match literally. Each element holds a single
    // word, so a phrase with a space would never match.
    const QRegularExpression box(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                                "yMax=\"([0-9.]+)\">%1</word>")
                                     .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch m = box.match(html);
    if (!m.hasMatch())
        return {};
    // The tool reports points, 72 to the inch, and an inch is 25.4 mm.
    const double mm = 25.4 / 72;
    return QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                  QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm));
}

// The firm label is 150 mm across and 100 mm down: the site's stock gives
// the page, laid across when the stock is fed narrow edge first, and the
// label stands the right way up on every page.
TEST_F(JobLabelsTest, FirmLabelsTakeTheSitesPageAndOneLabelPerPiece)
{
    // Two pieces and then none give 2 + 1 = 3 labels, the page count expected below wherever a
    // page holds one label.
    const std::vector<FirmLabelJob> jobs{FirmLabelJobOf(LabelJob(123, 2)), FirmLabelJobOf(LabelJob(124, 0))};
    FirmLabelHeader header;
    header.heading = QStringLiteral("Corvane Couriers");
    header.driver = QStringLiteral("14");
    // Sizes of -1 or 0 fall back to 150 by 100. Stock of 102 by 152 is turned to 152 by 102, and
    // two columns on 300 by 100 put three labels on two pages.
    const struct {
        int width, height, columns;
        double pageW, pageH;
        int pages;
    } cases[] = {{-1, -1, -1, 150, 100, 3},  {0, 0, 0, 150, 100, 3},    {150, 100, 1, 150, 100, 3},
                 {102, 152, 1, 152, 102, 3}, {100, 160, 1, 160, 100, 3}, {300, 100, 2, 300, 100, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2, %3 across").arg(c.width).arg(c.height).arg(c.columns).toStdString());
        // The size options are globals, so they have to be set before the labels are built.
        __global_labelwidth = c.width;
        __global_labelheight = c.height;
        __global_labelcolumns = c.columns;
        platform::Report report;
        BuildFirmLabels(report, FirmLabelsOf(jobs, header));
        const QString path = dir.filePath(QStringLiteral("firm.pdf"));
        ASSERT_TRUE(report.savePdf(path));
        const corvane::test::PdfPageFacts facts = corvane::test::pdfPageFacts(path);
        EXPECT_EQ(facts.count, c.pages);
        EXPECT_NEAR(facts.firstMm.width(), c.pageW, 0.5);
        EXPECT_NEAR(facts.firstMm.height(), c.pageH, 0.5);
        // The caption "DRIVER" stands at 99.0 mm across and 5.3 mm down, read
        // left to right: wider than it is tall.
        const QRectF driver = FirstPageWordMm(path, QStringLiteral("DRIVER"));
        // Stops here when the word is missing, since the position checks would only add misleading
        // failures.
        ASSERT_FALSE(driver.isEmpty());
        EXPECT_NEAR(driver.left(), 99.0, 1.5);
        EXPECT_NEAR(driver.top(), 5.3, 1.5);
        EXPECT_GT(driver.width(), driver.height());
    }
    // Back to the unset size, so the text checks below run on the default page and not on the
    // two-column one of the last case.
    __global_labelwidth = __global_labelheight = __global_labelcolumns = -1;
    platform::Report report;
    BuildFirmLabels(report, FirmLabelsOf(jobs, header));
    const QString path = dir.filePath(QStringLiteral("firm.pdf"));
    ASSERT_TRUE(report.savePdf(path));
    const QStringList pages = corvane::test::pdfPages(path);
    ASSERT_EQ(pages.size(), 3);
    const QString first = corvane::test::simplifiedLines(pages[0]);
    for (const char *text : {"Corvane Couriers", "Acme Freight", "07 Jan 21", "123", "Beta Stores", "EXP", "Beta 2000", "1 of 2",
                             "CARTONS", "MANIFEST"})
        EXPECT_TRUE(first.contains(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(pages[1].contains(QStringLiteral("2 of 2")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("1 of 1")));

    platform::Report empty;
    BuildFirmLabels(empty, {});
    ASSERT_TRUE(empty.savePdf(path));
    EXPECT_EQ(corvane::test::pdfPageFacts(path).count, 1) << "an empty list still previews a page";
}

TEST_F(JobLabelsTest, TheSiteFormatChoosesTheLabelsOfThePanels)
{
    // Fills the service hooks that the panels print through. The asserts that follow matter
    // because calling an empty hook would throw instead of failing cleanly.
    InstallManifestOutputs();
    ASSERT_TRUE(manifestServices().QRDriverPrintLabels);
    ASSERT_TRUE(manifestServices().QRPrintLabel);
    // Pieces 3, 1 and 1 make five labels: at four to the sheet that is two pages, with job 125
    // alone on the second. One label per job makes three, which fit on one page.
    const std::vector<TListJob> jobs{LabelJob(123, 3), LabelJob(124, 1), LabelJob(125, 1)};

    // The A4 sheet: four labels a page, one per piece when asked.
    QStringList pages = previewed([&] { manifestServices().QRDriverPrintLabels(jobs, true); });
    ASSERT_EQ(pages.size(), 2);
    EXPECT_NEAR(corvane::test::pdfPageFacts(lastPdf).firstMm.width(), 210, 0.5);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pickup Address :")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("SYD")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("3 of 3")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("07012021000123")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("07012021000125")));
    pages = previewed([&] { manifestServices().QRDriverPrintLabels(jobs, false); });
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("3 Pieces")));

    // The single-job label of the job details: one per piece.
    pages = previewed([&] { manifestServices().QRPrintLabel(BookedLabelJob(2)); });
    ASSERT_EQ(pages.size(), 2);
    EXPECT_NEAR(corvane::test::pdfPageFacts(lastPdf).firstMm.width(), 100, 0.5);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Special Instructions")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("2 of 2")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("*100123400567801002002*")));

    // The firm's label for both, whatever the letter case of the option.
    __global_labelformat = QStringLiteral("jhd");
    pages = previewed([&] { manifestServices().QRDriverPrintLabels(jobs, false); });
    EXPECT_EQ(pages.size(), 5) << "per piece regardless";
    EXPECT_NEAR(corvane::test::pdfPageFacts(lastPdf).firstMm.width(), 150, 0.5);
    pages = previewed([&] { manifestServices().QRPrintLabel(BookedLabelJob(2)); });
    ASSERT_EQ(pages.size(), 2);
    EXPECT_NEAR(corvane::test::pdfPageFacts(lastPdf).firstMm.width(), 150, 0.5);
    // The shortened name shows that the booked job went through its live copy before it was
    // printed.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Acme Freight Interna")));
}

}
