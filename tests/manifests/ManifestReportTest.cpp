// The printed manifest: where the stops go among the jobs, what each block
// says, the distances between stops, the shading and the totals, and the
// pages it prints on.
#include "JobBooks.h"
#include "manifests/ManifestReportRules.h"
#include "manifests/Reports/ManifestReport.h"

#include "jobs/Suburbs.h"
#include "jobs/TListJob.h"
#include "link/tman.h"
#include "platform/Report.h"
#include "support/PdfText.h"
#include "support/QtPrinters.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ManifestReportRules;

constexpr int kReportDay = 1210107;

// A delivery with fixed figures that the totals below rely on: 2 pieces, weight 30 and quantity
// 12. The pickup suburb is always number 10, while the caller picks the delivery suburb, from
// which the distances follow.
ReportEntry ReportJob(int book, int suburb, int window = 0)
{
    ReportEntry e;
    e.book = book;
    e.bday = kReportDay;
    e.client = QStringLiteral("ACME");
    e.rate = QStringLiteral("STD");
    e.basis = QStringLiteral("W");
    e.fromsub = QStringLiteral("Alpha");
    e.fname = QStringLiteral("Alpha Pty");
    e.faddr = QStringLiteral("1 Short St");
    e.frs = 10;
    e.tosub = QStringLiteral("Beta");
    e.tname = QStringLiteral("Beta Stores");
    e.taddr = QStringLiteral("2 Long St");
    e.tos = suburb;
    e.dws = window;
    e.pcs = 2;
    e.wgt = 30;
    e.qty = 12;
    return e;
}

// A stop open from 7:30 to 8:00 that carries no pieces or weight, so it adds to the stop count but
// not to the load totals.
ReportEntry ReportStop(const QString &name, int suburb)
{
    ReportEntry e;
    e.isStop = true;
    e.stopName = name;
    e.stopadd1 = QStringLiteral("12 Freight Road");
    e.fromsub = QStringLiteral("Depot");
    e.tos = suburb;
    e.dws = 730;
    e.dwf = 800;
    return e;
}

// Kilometres between suburbs: the difference of their numbers, 1 within one.
int SuburbKm(int, int from, int to)
{
    // The unnamed first argument plays no part. From 5 to 20 gives 15, and two equal suburbs give
    // 1 rather than 0, because the report takes 0 to mean that no distance is held.
    return from == to ? 1 : std::abs(to - from);
}

// Holds just what PrintList needs for ordering: a number to recognise the entry by, its window
// start and whether it is a stop.
TListJob WindowJob(int book, int window, bool stop = false)
{
    TListJob j;
    j.book = book;
    j.mandws = window;
    j.isStop = stop;
    return j;
}

using corvane::test::Books;

TEST(ManifestReport, StopsGoBeforeTheFirstEntryWhoseWindowStartsLater)
{
    // With windows of 900, 1000 and 1100, a stop at 1000 ties with job 2 and goes after it,
    // because only a later window counts. A stop at 0 goes to the front, and two at 1200 go to the
    // end in the order given.
    const std::vector<TListJob> jobs{WindowJob(1, 900), WindowJob(2, 1000), WindowJob(3, 1100)};
    EXPECT_EQ(Books(PrintList(jobs, {WindowJob(90, 1000, true)})), (QList<int>{1, 2, 90, 3}));
    EXPECT_EQ(Books(PrintList(jobs, {WindowJob(90, 0, true)})), (QList<int>{90, 1, 2, 3}));
    EXPECT_EQ(Books(PrintList(jobs, {WindowJob(90, 1200, true), WindowJob(91, 1200, true)})), (QList<int>{1, 2, 3, 90, 91}));
    // When the jobs have no windows either, none starts later than the stop, so it lands at the
    // end and not at the front.
    EXPECT_EQ(Books(PrintList({WindowJob(1, 0), WindowJob(2, 0)}, {WindowJob(90, 0, true)})), (QList<int>{1, 2, 90}));
}

TEST(ManifestReport, BlocksAreNumberedAndShadedInPrintOrder)
{
    ReportHeader live;
    const ReportPlan plan = PlanReport({ReportStop(QStringLiteral("Depot"), 5), ReportJob(701, 20), ReportJob(702, 22),
                                        ReportStop(QStringLiteral("Lunch"), 30), ReportStop(QStringLiteral("Fuel"), 31)},
                                       live, SuburbKm);
    ASSERT_EQ(plan.blocks.size(), 5u);
    // Stops and jobs share one run of numbers and one alternation of shading that starts shaded,
    // so neither begins afresh when the kind of entry changes.
    const struct {
        bool isStop, shaded;
        const char *stopNo;
    } expected[] = {{true, true, "Stop 1"}, {false, false, "Stop 2"}, {false, true, "Stop 3"}, {true, false, "Stop 4"},
                    {true, true, "Stop 5"}};
    for (size_t i = 0; i < plan.blocks.size(); ++i) {
        const ReportBlock &b = plan.blocks[i];
        EXPECT_EQ(b.isStop, expected[i].isStop) << i;
        EXPECT_EQ(b.shaded, expected[i].shaded) << i;
        // A block fills either its stop or its job part, and isStop tells which one may be read.
        EXPECT_EQ(b.isStop ? b.stop.stopNo : b.job.stopNo, QString::fromLatin1(expected[i].stopNo)) << i;
    }
    EXPECT_EQ(plan.blocks[0].stop.name, QStringLiteral("Depot"));
    EXPECT_EQ(plan.blocks[0].stop.address3, QStringLiteral("Depot"));
    EXPECT_EQ(plan.blocks[0].stop.time, QStringLiteral("7:30 am - 8:00 am"));
    // A window that crosses midnight prints on the twelve-hour clock.
    ReportEntry night = ReportStop(QStringLiteral("Night"), 5);
    night.dws = 2330;
    night.dwf = 30;
    EXPECT_EQ(PlanReport({night}, live, SuburbKm).blocks[0].stop.time, QStringLiteral("11:30 pm - 12:30 am"));
    // The depot is in suburb 5 and job 701 delivers to 20, so the distance is 15: a stop counts as
    // the previous place just as a job does.
    EXPECT_EQ(plan.blocks[1].job.dist, QStringLiteral("15")) << "from the stop before it";
    // All five entries count as stops, but the 4 pieces come from the two jobs alone, at 2 each.
    EXPECT_EQ(plan.totals.stops, 5);
    EXPECT_EQ(plan.totals.pieces, 4);

    // The closed manifest's entries are jobs whatever they say.
    ReportHeader history;
    history.history = true;
    EXPECT_FALSE(PlanReport({ReportStop(QStringLiteral("Depot"), 5)}, history, SuburbKm).blocks[0].isStop);
}

TEST(ManifestReport, AJobBlockSaysWhereAndWhatItCarries)
{
    InitSuburbs();
    // The different postcodes show which suburb was looked up. The name comes from the entry and
    // the postcode from this list: the delivery to 20 prints Beta 2000, the pickup at 10 prints
    // Alpha 3000.
    for (const auto &[code, postcode] : {std::pair{10, 3000}, std::pair{20, 2000}}) {
        auto s = std::make_unique<TSuburb>();
        s->code = code;
        s->name = QStringLiteral("Suburb");
        s->postcode = postcode;
        AddCompanySuburb(0, std::move(s));
    }
    ReportEntry delivery = ReportJob(701, 20, 930);
    delivery.dwf = 1130;
    // Dead weight is held in units a thousand times finer than it prints, so 12500 shows as 12.
    delivery.dwgt = 12500;
    delivery.pcs = 3;
    delivery.wgt = 10;
    delivery.handling = 15;
    // The 75 characters print as lines of 30, 30 and 15, filling the last three address lines.
    delivery.tinstr = QString(30, u'a') + QString(30, u'b') + QString(15, u'c');
    ReportEntry pickup = ReportJob(702, 20);
    // The y among the flags makes this job a pickup, which turns the block round to the sender's
    // side.
    pickup.bflags = QStringLiteral("cy");
    pickup.sms = QStringLiteral("0400 111 222");
    pickup.dws = 2300;
    pickup.dwf = 2500; // kept past midnight: the start and two hours
    ReportHeader header;
    header.startSubno = 5;
    header.finishSubno = 30;

    const ReportPlan plan = PlanReport({delivery, pickup}, header, SuburbKm);
    const JobBlock &d = plan.blocks[0].job;
    EXPECT_EQ(d.jobNo, QStringLiteral("701"));
    EXPECT_EQ(d.jobDate, QStringLiteral("7/1/2021"));
    EXPECT_EQ(d.pickupMark, QString());
    EXPECT_EQ(d.fsuburb, QStringLiteral("Alpha"));
    EXPECT_EQ(d.faddress[0], QStringLiteral("Alpha Pty"));
    EXPECT_EQ(d.suburb, QStringLiteral("Beta 2000"));
    EXPECT_EQ((QStringList{d.address[2], d.address[3], d.address[4]}),
              (QStringList{QString(30, u'a'), QString(30, u'b'), QString(15, u'c')}));
    EXPECT_EQ(d.window, QStringLiteral("9:30 am - 11:30 am"));
    // The caption gains DWGT only when the job has a dead weight; the pickup below has none and
    // shows PCS/WGT.
    EXPECT_EQ(d.pcsCaption, QStringLiteral("PCS/WGT/DWGT"));
    EXPECT_EQ(d.pcsWgt, QStringLiteral("3 / 10 / 12"));
    EXPECT_EQ(d.chargeQty, QStringLiteral("12 kgs"));
    EXPECT_EQ(d.handling, QStringLiteral("15 min"));
    EXPECT_EQ(d.smsCaption, QString());
    EXPECT_EQ(d.distCaption, QStringLiteral("DIST"));
    EXPECT_EQ(d.dist, QStringLiteral("15")) << "from the start suburb";

    const JobBlock &p = plan.blocks[1].job;
    EXPECT_EQ(p.pickupMark, QStringLiteral("* PICKUP *"));
    EXPECT_EQ(p.window, QStringLiteral("11:00 pm - 1:00 am"));
    // A pickup prints its sender in the main address, so the from side is left blank and the place
    // is not shown twice.
    EXPECT_EQ(p.fsuburb, QString());
    EXPECT_EQ(p.faddress, (std::array<QString, 5>{}));
    EXPECT_EQ(p.suburb, QStringLiteral("Alpha 3000"));
    EXPECT_EQ(p.address[0], QStringLiteral("Alpha Pty"));
    EXPECT_EQ(p.pcsCaption, QStringLiteral("PCS/WGT"));
    EXPECT_EQ(p.pcsWgt, QStringLiteral("2 / 30"));
    EXPECT_EQ(p.smsCaption, QStringLiteral("SMS"));
    // The run was last at suburb 20, and the pickup is at 10, hence 10 km. It is the last entry,
    // so the way to the finish at 30 is added, 20 km measured from the pickup suburb and not from
    // the delivery one.
    EXPECT_EQ(p.dist, QStringLiteral("10 (20km Return)")) << "to its pickup suburb, and from there to the finish";
    EXPECT_EQ(plan.totals.deadWeight, 12500);
    // The totals add both jobs: pieces 3 + 2, weight 10 + 30 and quantity 12 + 12. Dead weight is
    // summed in its fine units and reduced only for printing.
    EXPECT_EQ(SummaryTexts(plan.totals), (QStringList{QStringLiteral("STOPS: 2"), QStringLiteral("PIECES: 5"),
                                                      QStringLiteral("WEIGHT: 40"), QStringLiteral("DEAD WEIGHT: 12"),
                                                      QStringLiteral("CHG QTY: 24")}));

    // Closed manifests print a longer pickup mark, which is the only thing this second plan
    // checks.
    header.history = true;
    EXPECT_EQ(PlanReport({pickup}, header, SuburbKm).blocks[0].job.pickupMark, QStringLiteral("**** PICKUP ****"));
    // The suburb list is global, so it is emptied again for the tests that follow.
    InitSuburbs();
}

TEST(ManifestReport, TheFirstDistanceNeedsAStartAndTheReturnAFinishAndAWay)
{
    const std::vector<ReportEntry> run{ReportJob(1, 14), ReportJob(2, 20)};
    // The jobs deliver to 14 and 20, so the second always shows 6. A start at 10 gives the first
    // 4, and a start of 0 leaves it blank. A finish at 34 adds a 14 km return, and one at 20, the
    // last suburb itself, still adds 1 km.
    const struct {
        int start, finish;
        const char *first, *last;
    } cases[] = {
        {0, 0, "", "6"},
        {10, 0, "4", "6"},
        {0, 34, "", "6 (14km Return)"},
        {10, 20, "4", "6 (1km Return)"},
    };
    for (const auto &c : cases) {
        ReportHeader h;
        h.startSubno = c.start;
        h.finishSubno = c.finish;
        const ReportPlan plan = PlanReport(run, h, SuburbKm);
        EXPECT_EQ(plan.blocks[0].job.dist, QString::fromLatin1(c.first)) << c.start << " " << c.finish;
        // The caption goes with the figure: without a start suburb the first block shows neither.
        EXPECT_EQ(plan.blocks[0].job.distCaption.isEmpty(), c.start == 0);
        EXPECT_EQ(plan.blocks[1].job.dist, QString::fromLatin1(c.last)) << c.start << " " << c.finish;
    }
    ReportHeader h;
    h.finishSubno = 20;
    // A finish suburb is set here, yet a distance of 0 prints as it is and drops the return part.
    EXPECT_EQ(PlanReport(run, h, [](int, int, int) { return 0; }).blocks[1].job.dist, QStringLiteral("0"))
        << "no distance held: no return";
}

TEST(ManifestReport, TheHeadingNamesTheManifestItsSuburbsAndDriver)
{
    ReportHeader h;
    h.mno = 5001;
    h.mdate = kReportDay;
    h.description = QStringLiteral("North");
    h.startSuburb = QStringLiteral("Alpha 2000");
    h.allocDriver = 12;
    h.note = QStringLiteral("Load at dock 3");
    const HeadingTexts t = Heading(h);
    EXPECT_EQ(t.manifestNumber, QStringLiteral("Manifest 5001 North 7/1/2021"));
    EXPECT_EQ(t.startSuburb, QStringLiteral("Start Suburb Alpha 2000"));
    // No finish suburb was given, so the whole text is empty instead of a label with nothing after
    // it.
    EXPECT_EQ(t.finishSuburb, QString());
    EXPECT_EQ(t.driver, QStringLiteral("Allocated To 12"));
    EXPECT_EQ(t.additionalInfo, QStringLiteral("Load at dock 3"));
    // Driver 0 means that nobody is allocated, and the line disappears.
    h.allocDriver = 0;
    EXPECT_EQ(Heading(h).driver, QString());
}

TEST(ManifestReport, PrintsOnLandscapePagesWithTheTotalsAtTheEnd)
{
    QTemporaryDir dir;
    ReportHeader h;
    h.mno = 5001;
    h.mdate = kReportDay;
    h.description = QStringLiteral("North");
    std::vector<ReportEntry> entries{ReportStop(QStringLiteral("Depot"), 5)};
    // Twelve jobs and the depot stop make 13 entries, enough to spill onto a second page.
    for (int i = 0; i < 12; ++i)
        entries.push_back(ReportJob(701 + i, 20 + i));
    const ReportPlan plan = PlanReport(entries, h, SuburbKm);
    platform::Report report;
    // The print time is passed in rather than read from the clock, so the stamp can be compared
    // exactly.
    BuildManifestReport(report, plan, Heading(h), QDateTime(QDate(2021, 1, 7), QTime(8, 5)));
    const QString path = dir.filePath(QStringLiteral("manifest.pdf"));
    ASSERT_TRUE(report.savePdf(path));

    const corvane::test::PdfPageFacts facts = corvane::test::pdfPageFacts(path);
    EXPECT_EQ(facts.count, 2);
    // A4 on its side, 297 by 210 mm, with half a millimetre allowed for rounding.
    EXPECT_NEAR(facts.firstMm.width(), 297, 0.5);
    EXPECT_NEAR(facts.firstMm.height(), 210, 0.5);
    const QStringList pages = corvane::test::pdfPages(path);
    ASSERT_EQ(pages.size(), 2);
    // The title, manifest line, print time and column captions must come back on both pages, so
    // that a loose sheet can still be identified.
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("Driver Manifest")));
        EXPECT_TRUE(page.contains(QStringLiteral("Manifest 5001 North 7/1/2021")));
        EXPECT_TRUE(page.contains(QStringLiteral("07-Jan-2021 08:05")));
        EXPECT_TRUE(page.contains(QStringLiteral("DELIVERY WINDOW")));
    }
    const QString first = corvane::test::simplifiedLines(pages[0]);
    EXPECT_TRUE(first.contains(QStringLiteral("****STOP****")));
    EXPECT_TRUE(first.contains(QStringLiteral("Address: 12 Freight Road")));
    EXPECT_TRUE(first.contains(QStringLiteral("701 ACME")));
    // Totals and the signature space belong to the last page alone; the first must not show a
    // count.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("STOPS: 13")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("SIGNATURE")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("STOPS:")));

    // A manifest without entries still gives one page with its totals at 0. It is saved over the
    // earlier file, whose pages have already been read.
    platform::Report empty;
    BuildManifestReport(empty, PlanReport({}, h, SuburbKm), Heading(h), QDateTime(QDate(2021, 1, 7), QTime(8, 5)));
    ASSERT_TRUE(empty.savePdf(path));
    const QStringList emptyPages = corvane::test::pdfPages(path);
    ASSERT_EQ(emptyPages.size(), 1);
    EXPECT_TRUE(emptyPages[0].contains(QStringLiteral("STOPS: 0")));
    EXPECT_TRUE(emptyPages[0].contains(QStringLiteral("CHG QTY: 0")));
}

}
