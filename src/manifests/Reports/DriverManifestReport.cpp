/*
 * Lays out a driver's jobs as bands on A4 landscape and previews them. The entry point copies and
 * sorts the jobs, fetches their barcodes if wanted and hands the copy to the builder, which keeps
 * the order it is given and takes the heading's driver from the first job. One column table places
 * both the titles in the page header and the cells of the job lines, so a column is moved in one
 * place.
 */
#include "manifests/Reports/DriverManifestReport.h"

#include "jobs/TListJob.h"
#include "link/Clock.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "manifests/DriverManifestReportRules.h"
#include "platform/Barcode.h"
#include "platform/Report.h"

#include <QSize>

using platform::Band;
using platform::TextStyle;
using namespace DriverManifestReportRules;

namespace {

// Positions are millimetres across the page. The title has its own left edge because titles and
// cells don't always line up: "Pcs" starts at 252.7, while its cells run from 252.4 to 258.2 and
// end flush right.
struct DriverManifestColumn {
    const char *title;
    double titleX, x, width;
    bool right;
};
// Job No, Date, Cust Code, Ref, Bay, From, To, Service, Pcs, cWgt, dWgt.
constexpr DriverManifestColumn kDriverManifestColumns[] = {
    {"Job No", 1.9, 0, 11.9, true},       {"Date", 14.6, 14.6, 12.4, false},  {"Cust Code", 28.6, 28.6, 18.3, false},
    {"Ref", 48.7, 48.7, 27.3, false},     {"Bay", 77.3, 77.3, 24.9, false},   {"From", 104.8, 104.8, 73.3, false},
    {"To", 192.9, 192.9, 46.3, false},    {"Service", 240.5, 240.5, 11.4, false}, {"Pcs", 252.7, 252.4, 5.8, true},
    {"cWgt", 259.6, 260.4, 6.6, true},    {"dWgt", 268.0, 269.1, 6.6, true},
};

Band DriverManifestJobBand(const DriverManifestLine &l)
{
    Band b(8.7);
    b.setBackground(l.shaded ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white));
    // Cells meet their columns by position alone, and the loop below runs to the length of the
    // column table. A column added, dropped or moved there needs the same change here, or values
    // land under the wrong title.
    const QString cells[] = {l.jobNo, l.jobDate, l.custCode, l.reference, l.bay, l.from,
                             l.to,    l.service, l.pcs,      l.wgt,       l.dwgt};
    for (size_t i = 0; i < std::size(kDriverManifestColumns); ++i) {
        const DriverManifestColumn &c = kDriverManifestColumns[i];
        TextStyle s(8);
        if (c.right)
            s.right();
        b.text(QRectF(c.x, 2.2, c.width, 4.2), cells[i], s);
    }
    return b;
}

Band DriverManifestBarcodeBand(const QString &code)
{
    Band b(14.8);
    b.setBackground(Qt::white);
    b.barcode(QRectF(159.8, 1.6, 115.6, 9.3), platform::Barcode::code128(code),
              TextStyle(8).font(QStringLiteral("Tahoma")).centre());
    return b;
}

}

void BuildDriverManifestReport(platform::Report &report, const std::vector<TListJob> &jobs, bool printBarcodes,
                               const QString &driverName, const QString &driverNumber, const QDate &today)
{
    report.setDocumentName(QStringLiteral("Driver Manifest"));
    report.setPage(platform::Report::Paper::A4, platform::Report::Orientation::Landscape, 10);
    report.setFont(QStringLiteral("Arial"), 8);
    report.setPreviewZoom(platform::Report::PreviewZoom::FitWidth);
    report.setPreviewSize(QSize(1200, 900));
    // An empty list gives driver 0 instead of reading a first job that isn't there, so the builder
    // can still lay out a report without lines.
    const int drno = jobs.empty() ? 0 : jobs.front().drno;
    const QString areaName = driverNumber + QLatin1Char(' ') + driverName;
    const QString heading = ManifestHeading(drno, driverNumber, today);
    // The texts are captured by value: the preview starts after this function has returned, when
    // its locals are gone.
    report.setPageHeader([areaName, heading](const platform::ReportPage &) {
        Band b(30.2);
        b.setBackground(Qt::white);
        if (!companyImage.isNull())
            b.image(QRectF(0, 0, 89.2, 24.3), companyImage, platform::ImageFit::Natural);
        b.text(QPointF(110.1, 4.5), areaName, TextStyle(12, true));
        b.text(QPointF(110.1, 10.6), heading, TextStyle(10));
        // As wide as the printable page, not half a millimetre past it.
        b.box(QRectF(0, 25.1, 277.0, 5.3));
        for (const DriverManifestColumn &c : kDriverManifestColumns)
            b.text(QPointF(c.titleX, 25.9), QString::fromLatin1(c.title), TextStyle(8, true));
        return b;
    });
    for (size_t i = 0; i < jobs.size(); ++i) {
        // The job's own index is passed, not a count of the bands added, so barcode bands in
        // between don't upset the shading of every other job.
        report.addDetail(DriverManifestJobBand(LineOf(jobs[i], int(i), PrefUAManifestReferenceAsUserno)));
        if (printBarcodes)
            for (const QString &code : jobs[i].barcodes)
                report.addDetail(DriverManifestBarcodeBand(code));
    }
    const QStringList totals = TotalTexts(TotalsOf(jobs));
    Band summary(8.5);
    summary.setBackground(Qt::white);
    const std::pair<double, const char *> captions[] = {{173.6, "Pieces:"}, {199.0, "Charge Weight:"}, {237.1, "Dead Weight:"}};
    // Captions, value positions and totals are paired by index, so the totals have to arrive as
    // pieces, charge weight, dead weight.
    const double valuesX[] = {184.2, 220.1, 256.1};
    for (int i = 0; i < 3; ++i) {
        summary.text(QPointF(captions[i].first, 2), QString::fromLatin1(captions[i].second), TextStyle(8));
        summary.text(QPointF(valuesX[i], 2), totals[i], TextStyle(8));
    }
    report.setSummary(std::move(summary));
}

void DriverPrintManifest(const QString &driverName, const QString &driverNumber, const std::vector<TListJob> &jobs,
                         bool printBarcodes)
{
    // The heading takes its driver from the first job: with none there is
    // no manifest to print.
    if (jobs.empty())
        return;
    std::vector<TListJob> sorted = jobs;
    SortForManifest(sorted);
    // Has to come before the build, which only reads the barcode list of each job. The requests
    // are made on the sorted copy, so the caller's jobs stay as they were.
    if (printBarcodes)
        for (TListJob &j : sorted)
            j.GetBarcodes();
    platform::Report report;
    BuildDriverManifestReport(report, sorted, printBarcodes, driverName, driverNumber, LocalToday());
    report.preview();
}
