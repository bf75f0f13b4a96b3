/*
 * Lays out and previews the dangerous goods summary for a driver or a drop box. PrintDGManifest
 * asks the server for the goods of the given jobs and goes on only when there are lines to show;
 * BuildDGManifestReport then has PlanReport group and total them, and turns each group into a
 * header band, one band per row and a subtotal. The bands share one table of columns, which keeps
 * titles and cells lined up.
 */
#include "manifests/Reports/DGManifestReport.h"

#include "link/CommandAnswer.h"
#include "link/Clock.h"
#include "link/ReferenceData.h"
#include "manifests/DGManifestRequests.h"
#include "manifests/Reports/DGPictograms.h"
#include "platform/Dialogs.h"
#include "platform/Report.h"

#include <QSize>

using platform::Band;
using platform::TextStyle;
using namespace DGManifestRules;

namespace {

const QColor kDGMaroon(0x80, 0x00, 0x00);

struct DGColumn {
    const char *title;
    // The title has an x of its own, a little to the right of the cells' x; width applies to the
    // cells only.
    double titleX, x, width;
};
// Connote, Details, Qty, Weight (Kg), UN Number, Type.
constexpr DGColumn kDGColumns[] = {{"Connote", 4.0, 3.7, 21.4},       {"Details", 28.6, 28.0, 154.5},
                                   {"Qty", 207.4, 206.9, 11.4},       {"Weight (Kg)", 220.4, 219.6, 17.2},
                                   {"UN Number", 240.5, 240.0, 11.4}, {"Type", 261.7, 261.1, 13.8}};

Band DGClassBand(const DGGroup &g)
{
    Band b(31.8);
    b.setBackground(Qt::white);
    // Stretch fills the square of 26.7, which ends just above the column titles at 27.5.
    b.image(QRectF(0.3, 0, 26.7, 26.7), DGPictogram(g.pictogram), platform::ImageFit::Stretch);
    b.text(QPointF(34.4, 1.6), g.caption, TextStyle(10));
    for (const DGColumn &c : kDGColumns)
        b.text(QPointF(c.titleX, 27.5), QString::fromLatin1(c.title), TextStyle(8, true));
    return b;
}

Band DGLineBand(const DGRow &r)
{
    Band b(6.9);
    b.setBackground(r.background);
    const QString cells[] = {r.connote, r.details, r.qty, r.weight, r.unNumber, r.type};
    // The loop runs over the columns and takes the cell of the same index, so a new column needs a
    // new cell too.
    for (size_t i = 0; i < std::size(kDGColumns); ++i)
        b.text(QRectF(kDGColumns[i].x, 1.3, kDGColumns[i].width, 4.2), cells[i], TextStyle(8));
    return b;
}

Band DGWeightBand(double height, const QString &caption, double kg, const TextStyle &style)
{
    Band b(height);
    b.setBackground(Qt::white);
    // A copy takes the alignment, so the weight after it is still drawn in the caller's style. The
    // caption is placed by its right end at 216.7 and the figure starts at 220.1, within the
    // Weight column, whatever the caption's length.
    TextStyle right = style;
    b.text(QPointF(216.7, 2), caption, right.right());
    b.text(QPointF(220.1, 2), WeightText(kg), style);
    return b;
}

}

// Fills the report without showing it. The date is passed in rather than read from the clock, so
// the same input gives the same heading.
void BuildDGManifestReport(platform::Report &report, const DGGathered &gathered, const QString &driverName,
                           const QString &driverNumber, const QDate &today)
{
    report.setDocumentName(QStringLiteral("Dangerous Goods Summary"));
    report.setPage(platform::Report::Paper::A4, platform::Report::Orientation::Landscape, 10);
    report.setFont(QStringLiteral("Arial"), 8);
    report.setPreviewZoom(platform::Report::PreviewZoom::FitWidth);
    report.setPreviewSize(QSize(1200, 900));
    // The driver number for the heading comes from the first line's job, and is 0 when there are
    // no lines.
    const int drno = gathered.lines.empty() ? 0 : gathered.lines.front().job.drno;
    const QString areaName = driverNumber + QLatin1Char(' ') + driverName;
    const QString heading = SummaryHeading(drno, driverNumber, today);
    const QString days = SummaryDays(gathered.fromdate, gathered.todate);
    // The texts are captured by value, so the header function does not depend on this call's local
    // variables. The company image is not captured but read when the band is made, and is left out
    // when there is none.
    report.setPageHeader([areaName, heading, days](const platform::ReportPage &) {
        Band b(26.2);
        b.setBackground(Qt::white);
        if (!companyImage.isNull())
            b.image(QRectF(0, 0, 89.2, 24.3), companyImage, platform::ImageFit::Natural);
        b.text(QPointF(93.1, 2.4), areaName, TextStyle(12, true));
        b.text(QPointF(93.1, 8.5), heading, TextStyle(10));
        b.text(QPointF(93.1, 12.7), days, TextStyle(10));
        b.box(QRectF(160.9, 2.1, 112.4, 10.8), 0.4, QColor(Qt::red), 2.5, kDGMaroon);
        b.text(QRectF(160.9, 2.1, 112.4, 10.8), QStringLiteral("Dangerous Goods Summary"),
               TextStyle(16, true).font(QStringLiteral("Arial Black")).colour(Qt::yellow).align(Qt::AlignCenter));
        return b;
    });
    // Grouping, subtotals and the total come from one plan, so the figures printed below belong to
    // the same set of lines.
    const DGPlan plan = PlanReport(gathered.lines);
    for (const DGGroup &g : plan.groups) {
        // Header, rows and footer are added in this order for one group before the next begins;
        // the report receives them as one running sequence.
        report.addGroupHeader(DGClassBand(g));
        for (const DGRow &r : g.rows)
            report.addDetail(DGLineBand(r));
        report.addGroupFooter(DGWeightBand(10.6, QStringLiteral("Sub Total Weight (Kg)"), g.weight, TextStyle(8, true)));
    }
    report.setSummary(DGWeightBand(8.5, QStringLiteral("Total Dangerous Goods weight for this summary (Kg)"), plan.total,
                                   TextStyle(9, true).colour(kDGMaroon)));
}

void PrintDGManifest(const QString &driverName, const QString &driverNumber, const std::vector<TListJob> &jobs)
{
    const CommandAnswerWith<DGManifestRules::DGGathered> reply = DGManifestRequests::ListDangerousGoods(jobs);
    // No answer is told apart from a refusal: only an answered reply has a reason to add to the
    // message.
    if (!reply.answered) {
        platform::Dialogs::error(QStringLiteral("Failed to load the Dangerous Goods jobs"));
        return;
    }
    if (!reply) {
        platform::Dialogs::error(WithReason(QStringLiteral("Failed to load the Dangerous Goods jobs"), reply.reason));
        return;
    }
    // A reply without lines is no failure, so it is told as information and no empty report is
    // opened.
    if (reply.value.lines.empty()) {
        platform::Dialogs::information(QStringLiteral("No Dangerous Goods jobs found"));
        return;
    }
    platform::Report report;
    BuildDGManifestReport(report, reply.value, driverName, driverNumber, LocalToday());
    report.preview();
}

// The box name takes the place of the driver's name and the driver number is empty, so the heading
// is built without one.
void PrintDGDropBoxManifest(const QString &boxName, const std::vector<TListJob> &jobs)
{
    PrintDGManifest(boxName, QString(), jobs);
}
