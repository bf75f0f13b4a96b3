/*
 * Lays the driver modifications out as a printed table and opens its preview. ReportDriverMods
 * stamps the report with the current time and hands it to BuildDriverModsReport, which sets the
 * page, font, page header and captions and then adds one band per record. Captions and records
 * both go through reportRow, so they share one set of column positions.
 */
#include "drivers/ExtraChargesReport.h"

#include "drivers/ExtraChargesRules.h"
#include "link/Clock.h"
#include "link/ZELTools.h"
#include "platform/Report.h"

namespace {

// Column positions in millimetres across the 190 mm of the page.
constexpr double ReportColumnX[] = {0, 11, 22, 32, 46, 65, 84, 92, 108, 130, 141, 151};
constexpr double ReportPageWidth = 190;

double reportColumnWidth(int c)
{
    // A column ends 1 mm before the next one starts, and the last runs to the page's edge: column
    // 0 is 11 - 0 - 1 = 10 mm wide, the last 190 - 151 - 1 = 38 mm.
    const double next = c + 1 < int(std::size(ReportColumnX)) ? ReportColumnX[c + 1] : ReportPageWidth;
    return next - ReportColumnX[c] - 1;
}

platform::Band reportRow(const QStringList &texts, double height, const platform::TextStyle &style)
{
    platform::Band band(height);
    // Texts beyond the last column position are dropped, and a shorter list leaves the remaining
    // columns blank.
    for (int c = 0; c < texts.size() && c < int(std::size(ReportColumnX)); ++c)
        band.text(QRectF(ReportColumnX[c], 0.5, reportColumnWidth(c), height - 0.5), texts[c], style);
    return band;
}

}

void BuildDriverModsReport(platform::Report &report, const std::vector<TDrivMods> &lines, const QDateTime &printed)
{
    report.setDocumentName(QStringLiteral("Driver Modifications"));
    report.setPage(platform::Report::Paper::A4, platform::Report::Orientation::Portrait, 10);
    report.setFont(QStringLiteral("Arial"), 7);
    const QString when = ZELDisplayDate(printed) + QLatin1Char(' ') + ZELPrintTime(printed);
    // A callback, because the page number and count differ by page. It holds its own copy of the
    // time text and so does not depend on this function's locals.
    report.setPageHeader([when](const platform::ReportPage &page) {
        platform::Band band(12);
        band.text(QPointF(0, 1), QStringLiteral("Driver Modifications"), platform::TextStyle(14, true));
        band.text(QPointF(ReportPageWidth, 1), when, platform::TextStyle(8).right());
        band.text(QPointF(ReportPageWidth, 5.5), QStringLiteral("Page %1 of %2").arg(page.number).arg(page.count),
                  platform::TextStyle(8).right());
        return band;
    });
    platform::Band header = reportRow(extracharges::ReportTitles(), 6, platform::TextStyle(7, true));
    // The rule lies just inside the 6 mm height of the caption band.
    header.line(QPointF(0, 5.6), QPointF(ReportPageWidth, 5.6), 0.3);
    report.setColumnHeader(std::move(header));
    for (const TDrivMods &m : lines)
        report.addDetail(reportRow(extracharges::ReportRow(m), 4.5, platform::TextStyle(7)));
}

void ReportDriverMods(const std::vector<TDrivMods> &lines)
{
    platform::Report report;
    BuildDriverModsReport(report, lines, LocalNow());
    report.setPreviewZoom(platform::Report::PreviewZoom::FitWidth);
    report.preview();
}
