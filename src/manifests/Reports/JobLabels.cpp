/*
 * Turns jobs into printed labels in three layouts: the firm's label, the A4 sheet and the single
 * label. Each goes through the same stages: jobs become label records holding finished texts, a
 * builder sets up the page and adds one band per record, and the entry point previews the report.
 * The firm's label takes one more step first, bringing live, closed and booked jobs to a common
 * job record so that one path serves them all. The site's label format, size, columns, headings
 * and barcode prefix are read from global settings at the time of printing.
 */
#include "manifests/Reports/JobLabels.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/tman.h"
#include "platform/Barcode.h"
#include "platform/Report.h"

using namespace JobLabelRules;
using platform::Band;
using platform::TextStyle;

namespace {

// A field of fixed size at (x, y) in millimetres, cut at its edges.
void LabelBox(Band &b, double x, double y, double w, double h, const QString &text, const TextStyle &style)
{
    b.text(QRectF(x, y, w, h), text, style);
}

// A field as wide as its text (right: ending at x).
void LabelText(Band &b, double x, double y, const QString &text, double pt, bool right = false)
{
    TextStyle s(pt);
    if (right)
        s.right();
    b.text(QPointF(x, y), text, s);
}

// The job number, customer and references down a label's right side: the
// captions end at captionRight, the values start at valueLeft.
template <typename Label>
void LabelReferences(Band &b, const Label &l, double captionRight, double valueLeft, const double (&tops)[5])
{
    const QString captions[] = {QStringLiteral("Job No :"), QStringLiteral("Cust :"), QStringLiteral("Ref 1 :"),
                                QStringLiteral("Ref 2 :"), QStringLiteral("Ref 3 :")};
    const QString values[] = {l.jobNo, l.custCode, l.references[0], l.references[1], l.references[2]};
    for (int i = 0; i < 5; ++i) {
        LabelText(b, captionRight, tops[i], captions[i], 8, true);
        LabelText(b, valueLeft, tops[i], values[i], 8);
    }
}

// The height a line of text of that size takes.
double LabelLine(double pt)
{
    // A point is 0.3528 mm, and 1.3 leaves room for ascenders, descenders and spacing: 8 pt gives
    // about 3.7 mm, 10 pt about 4.6. A box lower than its line would cut the text.
    return pt * 0.3528 * 1.3;
}

Band FirmLabelBand(const FirmLabel &l)
{
    // The positions are drawn for a label of 150 x 100 mm and don't scale. A site that sets
    // another size changes the page, not this drawing, whose frame runs from 5 to 145 mm across
    // and from 4 to 96.1 down.
    Band b(FirmLabelHeight);
    // Rules first, the fields over them.
    b.box(QRectF(5.0, 4.0, 140.0, 92.1), 0.5);
    b.box(QRectF(97.1, 4.0, 47.9, 61.1), 0.2);
    b.box(QRectF(97.1, 21.7, 47.9, 9.3), 0.2);
    b.box(QRectF(97.1, 30.7, 47.9, 9.3), 0.2);
    b.line(QPointF(121.6, 40.0), QPointF(121.6, 64.9));
    for (double y : {12.6, 21.0, 35.1, 57.0, 65.0})
        b.line(QPointF(5.0, y), QPointF(97.3, y));
    for (double y : {71.8, 78.5, 85.6})
        b.line(QPointF(5.0, y), QPointF(55.8, y));
    b.line(QPointF(55.6, 65.1), QPointF(55.6, 95.5));

    LabelText(b, 15.1, 13.2, QStringLiteral("ACCT"), 8, true);
    LabelText(b, 7.1, 22.2, QStringLiteral("FROM"), 8);
    LabelText(b, 7.1, 35.5, QStringLiteral("TO"), 8);
    LabelText(b, 7.1, 65.9, QStringLiteral("QTY"), 8);
    LabelText(b, 30.4, 65.9, QStringLiteral("WGT"), 8);
    LabelText(b, 7.1, 72.2, QStringLiteral("SIM"), 8);
    LabelText(b, 6.6, 79.4, QStringLiteral("GOODS"), 8);
    LabelText(b, 7.1, 87.0, QStringLiteral("CARTONS"), 8);
    LabelText(b, 99.0, 5.3, QStringLiteral("DRIVER"), 8);
    LabelText(b, 99.0, 13.8, QStringLiteral("MANIFEST"), 8);
    LabelText(b, 110.0, 31.8, QStringLiteral("JOB No"), 8, true);
    LabelText(b, 110.1, 40.7, QStringLiteral("SERVICE"), 8, true);
    LabelText(b, 132.5, 40.7, QStringLiteral("C CODE"), 8, true);

    LabelBox(b, 6.1, 5.3, 89.4, 6.3, l.company, TextStyle(14).centre());
    LabelText(b, 111.9, 4.8, l.driverNumber, 12);
    LabelBox(b, 113.0, 13.2, 29.9, 6.3, l.manifestName, TextStyle(12));
    LabelBox(b, 28.0, 13.8, 27.8, 6.3, l.custCode, TextStyle(14));
    // One top for each pickup line. The loop runs to the size of pickup, so that must not grow
    // past four without another top here; the other two layouts have room for three.
    const double pickupTops[] = {22.0, 24.9, 27.8, 31.0};
    for (size_t i = 0; i < l.pickup.size(); ++i)
        LabelBox(b, 16.4, pickupTops[i], 48.7, LabelLine(7), l.pickup[i], TextStyle(7));
    LabelBox(b, 67.2, 22.2, 27.8, 5.0, l.reference1, TextStyle(8));
    LabelBox(b, 67.2, 28.0, 27.8, 5.0, l.reference2, TextStyle(8));
    LabelBox(b, 99.2, 23.3, 43.7, 6.3, l.date, TextStyle(14).centre());
    LabelBox(b, 114.3, 32.5, 25.4, 6.3, l.jobNo, TextStyle(14));
    LabelBox(b, 16.4, 35.2, 56.9, 4.5, l.address1, TextStyle(10));
    LabelBox(b, 16.4, 39.2, 56.9, 4.5, l.address2, TextStyle(10));
    LabelBox(b, 16.4, 43.4, 56.9, LabelLine(10), l.address3, TextStyle(10));
    LabelBox(b, 16.4, 47.6, 56.9, LabelLine(9), l.instruction1, TextStyle(9));
    LabelBox(b, 16.4, 51.6, 56.9, LabelLine(9), l.instruction2, TextStyle(9));
    LabelBox(b, 98.4, 47.6, 22.8, 11.4, l.service, TextStyle(26, true).centre());
    LabelBox(b, 122.8, 47.6, 21.4, 11.4, l.ccode, TextStyle(12, true).centre());
    LabelBox(b, 7.1, 57.4, 56.9, 6.3, l.deliverySuburb, TextStyle(14));
    LabelBox(b, 71.4, 58.7, 24.1, 4.5, l.postcode, TextStyle(10).centre());
    LabelText(b, 14.6, 66.1, l.qty, 10);
    LabelText(b, 37.8, 66.1, l.wgt, 10);
    LabelBox(b, 17.2, 79.9, 36.0, 4.5, l.goods, TextStyle(10));
    LabelText(b, 23.8, 88.1, l.pieces, 14);
    // Fills the space right of the rule at 55.6 and inside the frame's edge at 145, running from
    // 61.1 to 142.9 mm.
    b.barcode(QRectF(61.1, 66.4, 81.8, 27.8), platform::Barcode::code128(l.barcode));
    return b;
}

Band SheetLabelBand(const SheetLabel &l)
{
    // The height decides how many labels share a sheet. A4 less its two 10 mm margins leaves 277
    // mm, so two bands (259.8) fit in a column and a third doesn't; with two columns that makes
    // four labels. The fields end by 94 mm to stay within a column of 95.
    Band b(129.9);
    LabelBox(b, 1.1, 7.4, 92.9, 5.3, l.heading1, TextStyle(11, true).centre());
    LabelBox(b, 0.0, 12.7, 93.9, 4.5, l.heading2, TextStyle(10).centre());
    LabelText(b, 1.1, 19.1, QStringLiteral("Pickup Address :"), 8);
    const double pickupTops[] = {23.5, 27.5, 31.5};
    for (size_t i = 0; i < l.pickup.size(); ++i)
        LabelBox(b, 3.2, pickupTops[i], 48.7, LabelLine(8), l.pickup[i], TextStyle(8));
    b.box(QRectF(59.5, 18.0, 27.8, 19.1), 0.6);
    LabelBox(b, 61.1, 19.6, 24.1, 12.2, l.dest, TextStyle(28, true).centre());
    LabelBox(b, 61.1, 31.2, 24.1, 4.5, l.postcode, TextStyle(10).centre());
    LabelText(b, 3.2, 37.0, QStringLiteral("Delivery To :"), 8);
    const double addressTops[] = {40.5, 45.5, 51.1};
    for (size_t i = 0; i < l.address.size(); ++i)
        LabelBox(b, 3.2, addressTops[i], 75.4, 5.3, l.address[i], TextStyle(12));
    LabelBox(b, 3.2, 56.4, 75.4, 6.3, l.deliverySuburb, TextStyle(14));
    LabelReferences(b, l, 62.9, 64.6, {66.4, 71.2, 76.2, 81.0, 86.0});
    LabelText(b, 3.2, 79.9, l.pieces, 24);
    b.barcode(QRectF(8.5, 93.4, 80.4, 18.0), platform::Barcode::code128(l.barcode), TextStyle(8).centre());
    return b;
}

Band SingleLabelBand(const SingleLabel &l)
{
    // Just under the 100 mm of the page, so one label fills it and the next starts a new one.
    Band b(99.7);
    LabelBox(b, 1.1, 0.0, 98.7, 5.3, l.heading1, TextStyle(11, true).centre());
    LabelBox(b, 0.0, 5.3, 99.7, 4.5, l.heading2, TextStyle(10).centre());
    LabelText(b, 1.1, 11.6, QStringLiteral("Pickup Address :"), 8);
    const double pickupTops[] = {16.1, 20.1, 24.1};
    for (size_t i = 0; i < l.pickup.size(); ++i)
        LabelBox(b, 3.2, pickupTops[i], 48.7, LabelLine(8), l.pickup[i], TextStyle(8));
    b.box(QRectF(70.6, 10.6, 27.8, 19.1), 0.6);
    LabelBox(b, 72.2, 12.2, 24.1, 12.2, l.dest, TextStyle(28, true).centre());
    LabelBox(b, 72.2, 23.8, 24.1, 4.5, l.postcode, TextStyle(10).centre());
    LabelText(b, 3.2, 29.6, QStringLiteral("Delivery To :"), 8);
    const double addressTops[] = {33.1, 37.0, 41.3};
    for (size_t i = 0; i < l.address.size(); ++i)
        LabelBox(b, 3.2, addressTops[i], 56.9, 4.5, l.address[i], TextStyle(10));
    LabelBox(b, 3.2, 45.8, 56.9, 6.3, l.deliverySuburb, TextStyle(14));
    LabelText(b, 2.6, 54.5, QStringLiteral("Special Instructions"), 8);
    LabelBox(b, 3.2, 58.5, 52.9, 5.0, l.instructions[0], TextStyle(9));
    LabelBox(b, 3.2, 63.2, 52.9, 5.0, l.instructions[1], TextStyle(9));
    LabelReferences(b, l, 68.0, 69.6, {54.5, 59.3, 64.3, 69.1, 74.1});
    LabelText(b, 3.2, 69.3, l.pieces, 24);
    // This layout prints its own code39 text, where the other two print the barcode field as Code
    // 128.
    b.barcode(QRectF(1.9, 82.5, 95.0, 11.9), platform::Barcode::code39(l.code39), TextStyle(8).centre());
    return b;
}

bool SiteUsesFirmLabels()
{
    // Spaces around the setting and its case don't matter: " jhd " counts as well.
    return __global_labelformat.trimmed().compare(QLatin1String("JHD"), Qt::CaseInsensitive) == 0;
}

void PreviewFirmLabels(const std::vector<FirmLabelJob> &jobs, const FirmLabelHeader &header)
{
    platform::Report report;
    BuildFirmLabels(report, FirmLabelsOf(jobs, header));
    report.preview();
}

// Joins what the caller knows about the manifest with the site's heading and barcode prefix. Jobs
// that are on no manifest come with number 0 and empty texts.
FirmLabelHeader SiteLabelHeader(int manno, const QString &description, const QString &driver)
{
    FirmLabelHeader h;
    h.manno = manno;
    h.manDescription = description;
    h.driver = driver;
    h.heading = PrefLabelHeading1;
    h.barcodePrefix = __global_barcodeprefix;
    return h;
}

std::vector<FirmLabelJob> LiveLabelJobs(const std::vector<TListJob> &jobs)
{
    std::vector<FirmLabelJob> out;
    out.reserve(jobs.size());
    for (const TListJob &j : jobs)
        out.push_back(FirmLabelJobOf(j));
    return out;
}

}

void BuildFirmLabels(platform::Report &report, const std::vector<FirmLabel> &labels)
{
    report.setDocumentName(QStringLiteral("Labels"));
    // Each option falls back by itself when it is zero or negative: a width of 0 with a height of
    // 80 gives a page of 150 x 80 mm.
    const double width = __global_labelwidth > 0 ? __global_labelwidth : 150;
    const double length = __global_labelheight > 0 ? __global_labelheight : 100;
    const int columns = __global_labelcolumns > 0 ? __global_labelcolumns : 1;
    report.setCustomPage(QSizeF(width, length), 0);
    // Worked out from the values after the fallbacks, so that the turn agrees with the page and
    // columns set on the report.
    report.setTurned(FirmLabelTurned(width, length, columns));
    report.setColumns(columns);
    report.setFont(QStringLiteral("Tahoma"), 10);
    for (const FirmLabel &l : labels) {
        Band b = FirmLabelBand(l);
        if (__global_labelcolumns == 1)
            b.setNewPageBefore();
        report.addDetail(std::move(b));
    }
}

void BuildSheetLabels(platform::Report &report, const std::vector<SheetLabel> &labels)
{
    report.setDocumentName(QStringLiteral("Labels"));
    report.setPage(platform::Report::Paper::A4, platform::Report::Orientation::Portrait, 10);
    report.setColumns(2, 0);
    report.setFont(QStringLiteral("Tahoma"), 10);
    for (const SheetLabel &l : labels)
        report.addDetail(SheetLabelBand(l));
}

void BuildSingleLabels(platform::Report &report, const std::vector<SingleLabel> &labels)
{
    report.setDocumentName(QStringLiteral("Label"));
    report.setCustomPage(QSizeF(100, 100), 0);
    report.setFont(QStringLiteral("Tahoma"), 10);
    for (const SingleLabel &l : labels)
        report.addDetail(SingleLabelBand(l));
}

std::vector<FirmLabel> FirmLabelsOf(const std::vector<FirmLabelJob> &jobs, const FirmLabelHeader &header)
{
    // One count per job in the order of jobs, zero counts included, because the sequence answers
    // with indexes into this list that are then used on jobs. Skipping an entry would put labels
    // on the wrong job.
    std::vector<int> pieces;
    pieces.reserve(jobs.size());
    for (const FirmLabelJob &j : jobs)
        pieces.push_back(j.pieces);
    std::vector<FirmLabel> labels;
    for (const LabelNumber &n : FirmLabelSequence(pieces))
        labels.push_back(MakeFirmLabel(jobs[size_t(n.job)], n, header));
    return labels;
}

std::vector<SheetLabel> SheetLabelsOf(const std::vector<TListJob> &jobs, bool pieceLabel)
{
    // As for the firm's labels, the counts must stay in step with jobs for n.job to find the right
    // one. pieceLabel goes to both the sequence and the label maker, so numbering and texts follow
    // the same choice.
    std::vector<int> pieces;
    pieces.reserve(jobs.size());
    for (const TListJob &j : jobs)
        pieces.push_back(j.pcs);
    std::vector<SheetLabel> labels;
    for (const LabelNumber &n : SheetLabelSequence(pieces, pieceLabel))
        labels.push_back(MakeSheetLabel(jobs[size_t(n.job)], n, pieceLabel, PrefLabelHeading1, PrefLabelHeading2,
                                        __global_barcodeprefix));
    return labels;
}

std::vector<SingleLabel> SingleLabelsOf(const TZELJob &job)
{
    // Pieces count from 1 and every label is also told the total: a total of 3 makes labels for
    // pieces 1, 2 and 3, in that order.
    const int total = LabelCount(job.pieces);
    std::vector<SingleLabel> labels;
    for (int piece = 1; piece <= total; ++piece)
        labels.push_back(MakeSingleLabel(job, piece, total, PrefLabelHeading1, PrefLabelHeading2));
    return labels;
}

void QRJHDPrintLabel(const std::vector<TListJob> &jobs, int manno, const QString &manDescription, const QString &driver)
{
    PreviewFirmLabels(LiveLabelJobs(jobs), SiteLabelHeader(manno, manDescription, driver));
}

void QRJHDPrintLabelHistory(const std::vector<std::unique_ptr<tmanjob>> &jobs, int manno, const QString &manDescription,
                            const QString &driver)
{
    // Each pointer is dereferenced, so the list must not hold nulls. The records are built here
    // and the closed jobs stay with the caller.
    std::vector<FirmLabelJob> labelJobs;
    labelJobs.reserve(jobs.size());
    for (const auto &j : jobs)
        labelJobs.push_back(FirmLabelJobOf(*j));
    PreviewFirmLabels(labelJobs, SiteLabelHeader(manno, manDescription, driver));
}

void QRJHDPrintJobListLabel(const std::vector<TListJob> &jobs)
{
    PreviewFirmLabels(LiveLabelJobs(jobs), SiteLabelHeader(0, QString(), QString()));
}

void QRJHDPrintSingleLabel(const TZELJob &job)
{
    // Without an allocated driver (0 or less) no number is looked up and the driver field stays
    // empty.
    const QString driver = job.driver > 0 ? GetDriverDisplayNumber(job.driver) : QString();
    PreviewFirmLabels({FirmLabelJobOf(SingleLabelJob(job))}, SiteLabelHeader(0, QString(), driver));
}

void QRDriverPrintLabels(const std::vector<TListJob> &jobs, bool pieceLabel)
{
    // The firm's labels take no notice of pieceLabel: their count comes from the pieces of the
    // jobs alone.
    if (SiteUsesFirmLabels()) {
        QRJHDPrintJobListLabel(jobs);
        return;
    }
    platform::Report report;
    BuildSheetLabels(report, SheetLabelsOf(jobs, pieceLabel));
    report.preview();
}

void QRPrintLabel(const TZELJob &job)
{
    if (SiteUsesFirmLabels()) {
        QRJHDPrintSingleLabel(job);
        return;
    }
    platform::Report report;
    BuildSingleLabels(report, SingleLabelsOf(job));
    // Set before the preview opens, and on this path alone: the other entry points leave the
    // preview's mode as it is.
    report.setPreviewModal(false);
    report.preview();
}
