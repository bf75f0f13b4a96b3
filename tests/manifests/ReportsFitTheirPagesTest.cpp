// Every printed document keeps what it prints on its page, with the longest
// texts a job can carry and on each page the site may choose.
#include "manifests/DGManifestRules.h"
#include "manifests/JobLabelRules.h"
#include "manifests/ManifestReportRules.h"
#include "manifests/Reports/DGManifestReport.h"
#include "manifests/Reports/DriverManifestReport.h"
#include "manifests/Reports/JobLabels.h"
#include "manifests/Reports/ManifestReport.h"
#include "worklists/BoxConnote.h"
#include "worklists/BoxManifest.h"

#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "platform/Report.h"
#include "support/TestMain.h"

#include <QImage>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace JobLabelRules;

// Wide letters, as long as the job's fields are kept.
QString Long(int n, QChar c = u'W')
{
    return QString(n, c);
}

// Apart from the number, every job built here is the same, so the reports get identical long texts
// and a failure cannot come from one job's data. The numeric fields are filled with nines for the
// same reason as the wide letters: they print as wide as their digit count allows.
TListJob LongJob(int book)
{
    TListJob j;
    j.book = book;
    // The day is written as years since 1900, then month and day: 126, 12, 31 is 31 December 2026,
    // the same day the times below carry.
    j.bday = 1261231;
    j.time = j.time_b = j.time_p = QDateTime(QDate(2026, 12, 31), QTime(23, 59));
    j.drno = 9999;
    j.client = Long(10);
    j.CustName = Long(30);
    j.cref1 = Long(20);
    j.cref2 = Long(20);
    j.userno = Long(20);
    j.caller = Long(30);
    j.fname = Long(31);
    j.faddr = Long(31);
    j.fromsub = Long(30);
    j.finstr = Long(91);
    j.tname = Long(31);
    j.taddr = Long(31);
    j.tosub = Long(30);
    j.tinstr = Long(91);
    j.top = 9999;
    j.frp = 9999;
    j.rate = Long(10);
    j.basis = Long(1);
    j.vehicle = Long(10);
    j.sms = Long(20, u'9');
    j.pcs = 12; // a label each: enough to fill pages
    j.wgt = 999999;
    j.dwgt = 999999;
    j.qty = 999999;
    j.barcodes = QStringList{Long(20, u'8'), Long(20, u'7'), Long(20, u'6')};
    // The stop's own texts are long as well, and listing it twice gives the job more than one
    // delivery, so reports that print deliveries have a second one to place.
    const TListJobStop stop(0, Long(21), Long(31), Long(31), 9999, 0, j.time, -33.9, 151.2, 1);
    j.stops = {stop, stop};
    return j;
}

// Two jobs with six-digit numbers, so that a report listing jobs has to place a second entry below
// the first.
std::vector<TListJob> LongJobs()
{
    return {LongJob(999998), LongJob(999999)};
}

FirmLabelHeader LongHeader()
{
    FirmLabelHeader h;
    h.manno = 99999;
    h.manDescription = Long(40);
    h.driver = Long(30);
    h.heading = Long(60);
    h.barcodePrefix = Long(10, u'1');
    return h;
}

// The page size and the number of columns reach BuildFirmLabels through globals, not arguments, so
// they must be set before the call. They stay set afterwards; the loop over the cases puts them
// back to -1, the value the first case passes for the plain 150 x 100 page.
void FirmLabels(platform::Report &report, int width, int length, int columns)
{
    __global_labelwidth = width;
    __global_labelheight = length;
    __global_labelcolumns = columns;
    std::vector<FirmLabelJob> jobs;
    for (const TListJob &j : LongJobs())
        jobs.push_back(FirmLabelJobOf(j));
    BuildFirmLabels(report, FirmLabelsOf(jobs, LongHeader()));
}

DGManifestRules::DGGathered LongGoods()
{
    DGManifestRules::DGGathered g;
    for (const TListJob &j : LongJobs()) {
        DGManifestRules::DGLine line;
        line.job = j;
        // The class keeps an ordinary short value; the lengths under test are in the texts and
        // quantities around it.
        line.dgclass = QStringLiteral("2.1");
        line.dgunnumber = Long(10, u'9');
        line.dgqty = Long(10, u'9');
        line.dgload = Long(20);
        line.dgwgt = Long(10, u'9');
        line.description = Long(60);
        line.dgdescription = Long(60);
        g.lines.push_back(line);
    }
    g.fromdate = g.todate = QDateTime(QDate(2026, 12, 31), QTime(23, 59));
    return g;
}

// Prints three entries, a stop followed by the two long jobs, so both kinds of line are measured
// in the same document as the long heading and note.
void PrintedManifest(platform::Report &report)
{
    ManifestReportRules::ReportHeader h;
    h.mno = 99999;
    h.mdate = 1261231;
    h.description = Long(60);
    h.startSuburb = Long(30);
    h.finishSuburb = Long(30);
    h.allocDriver = 9999;
    h.note = Long(200);
    std::vector<ManifestReportRules::ReportEntry> entries;
    for (const TListJob &j : LongJobs())
        entries.push_back(ManifestReportRules::EntryOf(j));
    // The stop line starts as a full long job and is then marked as a stop, so its job fields are
    // long too if the report prints them.
    TListJob stop = LongJob(0);
    stop.isStop = true;
    stop.stopName = Long(40);
    stop.stopadd1 = Long(40);
    stop.stopadd2 = Long(40);
    entries.insert(entries.begin(), ManifestReportRules::EntryOf(stop));
    // Whatever three numbers are asked about, the distance is 99999, so the distance texts are
    // wide and no real lookup is needed.
    const auto km = [](int, int, int) { return 99999; };
    BuildManifestReport(report, ManifestReportRules::PlanReport(entries, h, km), ManifestReportRules::Heading(h),
                        QDateTime(QDate(2026, 12, 31), QTime(23, 59)));
}

// The label headings, logo, label sizes and connote paper are globals that the report builders
// read. SetUp fills the headings and logo before each test, and TearDown clears the logo and the
// sizes even when a fatal assertion has cut the test short.
class ReportsFitTheirPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrefLabelHeading1 = Long(60);
        PrefLabelHeading2 = Long(60);
        // A logo larger than its place.
        companyImage = QImage(2000, 800, QImage::Format_RGB32);
        // A QImage made from a size alone has undefined pixels, so it is filled before anything
        // draws it.
        companyImage.fill(Qt::darkBlue);
    }
    void TearDown() override
    {
        companyImage = QImage();
        __global_labelwidth = __global_labelheight = __global_labelcolumns = -1;
        __global_connotepapersize.clear();
    }
};

TEST_F(ReportsFitTheirPages, NothingIsDrawnOutsideThePage)
{
    const QDate today(2026, 12, 31);
    // The builders go through std::function because each lambda has its own type and some capture
    // the day; this lets one loop run them all.
    const struct {
        const char *report;
        std::function<void(platform::Report &)> build;
    } cases[] = {
        {"firm label, 150 x 100", [](platform::Report &r) { FirmLabels(r, -1, -1, -1); }},
        {"firm label, 4 x 6 inch stock", [](platform::Report &r) { FirmLabels(r, 102, 152, 1); }},
        {"firm label, two across", [](platform::Report &r) { FirmLabels(r, 300, 100, 2); }},
        {"A4 label sheet", [](platform::Report &r) { BuildSheetLabels(r, SheetLabelsOf(LongJobs(), true)); }},
        {"single-job label", [](platform::Report &r) { BuildSingleLabels(r, SingleLabelsOf(*LongJob(999999).CreateZELJob())); }},
        {"connote, A4", [](platform::Report &r) { BuildBoxConnotes(r, LongJobs()); }},
        {"connote, A5",
         [](platform::Report &r) {
             // The paper size is another global, set here just before building. Left in place it
             // would also apply to later connotes, so the loop clears it after each case.
             __global_connotepapersize = QStringLiteral("A5");
             BuildBoxConnotes(r, LongJobs());
         }},
        {"box manifest", [today](platform::Report &r) { BuildBoxManifest(r, 99, LongJobs(), today); }},
        {"driver manifest",
         [today](platform::Report &r) { BuildDriverManifestReport(r, LongJobs(), true, Long(40), Long(10, u'9'), today); }},
        {"DG manifest",
         [today](platform::Report &r) { BuildDGManifestReport(r, LongGoods(), Long(40), Long(10, u'9'), today); }},
        {"printed manifest", [](platform::Report &r) { PrintedManifest(r); }},
    };
    for (const auto &c : cases) {
        // A new report for each case keeps the bands and the list of misplaced fields to one
        // document.
        platform::Report report;
        c.build(report);
        // A report without bands has nothing outside its page and would pass the next check for
        // the wrong reason, so it must have printed something first.
        ASSERT_GT(report.bandCount(), 0) << c.report;
        EXPECT_EQ(report.outsidePage(), QStringList()) << c.report;
        // Each case must start from the unset sizes. Without this the 300 x 100 two-across
        // setting, for example, would still hold while the following reports are built.
        __global_labelwidth = __global_labelheight = __global_labelcolumns = -1;
        __global_connotepapersize.clear();
    }
}

// The check itself: a field past the page's edge or its margin is named;
// text as wide as it needs is cut at its band's side instead.
TEST(ReportFitCheck, NamesWhatReachesPastThePage)
{
    // The usable width is 190. A box from 0 to 190 ends exactly on the edge and counts as inside,
    // while 100 + 95 = 195 and 150 + 60 = 210 are past it. The long text in a rectangle passes
    // because the rectangle itself ends at 150 + 40 = 190, and only the rectangle has to fit.
    const struct {
        const char *what;
        std::function<void(platform::Band &)> add;
        bool outside;
    } cases[] = {
        {"box inside", [](platform::Band &b) { b.box(QRectF(0, 0, 190, 10), 0); }, false},
        {"box past the right edge", [](platform::Band &b) { b.box(QRectF(100, 0, 95, 10)); }, true},
        {"picture above the top", [](platform::Band &b) {
             QImage image(10, 10, QImage::Format_RGB32);
             image.fill(Qt::red);
             b.image(QRectF(0, -3, 20, 10), image);
         }, true},
        {"line past the bottom", [](platform::Band &b) { b.line(QPointF(0, 5), QPointF(0, 300)); }, true},
        {"long text in a rectangle", [](platform::Band &b) { b.text(QRectF(150, 0, 40, 5), Long(200)); }, false},
        {"long text as wide as it needs", [](platform::Band &b) { b.text(QPointF(150, 0), Long(200)); }, false},
        {"fixed text past the edge", [](platform::Band &b) { b.text(QRectF(150, 0, 60, 5), QStringLiteral("x")); }, true},
    };
    for (const auto &c : cases) {
        platform::Report report; // A4 portrait, 10 mm margins: 190 x 277
        platform::Band band(10);
        c.add(band);
        report.addDetail(band);
        EXPECT_EQ(!report.outsidePage().isEmpty(), c.outside) << c.what << ": " << report.outsidePage().join(u'\n').toStdString();
    }
}

}

namespace {

// A label page narrower than a row of labels takes them turned when they fit
// along its length; otherwise they stand as designed.
TEST(FirmLabelPage, TurnedOnlyWhenTheLabelsFitThatWay)
{
    // A label is 150 wide and 100 high as designed. On 102 x 152 it fits only when turned, as 100
    // goes into 102 and 150 into 152. A width of 90 or a length of 140 is too small for that, and
    // two columns would need 300 along the length, so those pages stay unturned.
    const struct {
        double width, length;
        int columns;
        bool turned;
    } cases[] = {
        {150, 100, 1, false}, {102, 152, 1, true}, {100, 160, 1, true}, {300, 100, 2, false},
        {102, 152, 2, false}, {90, 160, 1, false}, {102, 140, 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirmLabelTurned(c.width, c.length, c.columns), c.turned) << c.width << " x " << c.length << " / " << c.columns;
}

}
