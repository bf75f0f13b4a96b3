/*
 * Lays the jobs out as a table with one band per row, breaks the page between drivers and previews
 * the result. BuildBoxManifest sets up the page, its header and the column headings, then walks
 * the jobs in the given order and tags each row with its driver number, which the page header
 * reads back for its title. Headings and rows both take their positions from ManifestColumns, so a
 * column is moved in one place.
 */
#include "worklists/BoxManifest.h"

#include "jobs/TListJob.h"
#include "link/Clock.h"
#include "link/ReferenceData.h"
#include "platform/Dialogs.h"
#include "platform/Report.h"
#include "worklists/DropBoxPrintRules.h"

#include <QImage>

#include <array>

using platform::Band;
using platform::TextStyle;

namespace {

// A column's place in the table is also its index into the texts of boxprint::ManifestRow, so the
// two orders must be kept in step.
struct ManifestColumn {
    const char *heading;
    double x;
    double width;
    bool box; // filled in by hand
};

// Across the 277 mm of an A4 landscape page.
constexpr std::array<ManifestColumn, 11> ManifestColumns{{
    {"Job No", 0, 17, false},
    {"Cust Code", 17, 19, false},
    {"Ref", 36, 22, false},
    {"From ", 58, 54, false},
    {"To", 112, 54, false},
    {"Service", 166, 15, false},
    {"Pcs", 181, 10, false},
    {"Wgt", 191, 12, false},
    {"Sign", 203, 30, true},
    {"Date/Time", 233, 24, true},
    {"Print", 257, 20, true},
}};
// Equals the end of the last column, 257 + 20, and must follow if widths change: the heading rule
// and the right-aligned hub text both use it.
constexpr double ManifestWidth = 277;
constexpr double ManifestRowHeight = 7;
// Every other row is light grey, from the first.
const QColor ManifestRowShade(0xEE, 0xEE, 0xEE);

Band ManifestRowBand(const TListJob &job, bool shaded)
{
    Band band(ManifestRowHeight);
    band.setBackground(shaded ? ManifestRowShade : QColor(Qt::white));
    const QStringList texts = boxprint::ManifestRow(job);
    for (size_t c = 0; c < ManifestColumns.size(); ++c) {
        const ManifestColumn &col = ManifestColumns[c];
        if (col.box) {
            band.box(QRectF(col.x + 0.5, 0.6, col.width - 1, ManifestRowHeight - 1.2), 0.2);
            continue;
        }
        // Guards against a text list shorter than the table; such a column is left blank.
        if (int(c) < texts.size())
            band.text(QRectF(col.x + 0.5, 1.5, col.width - 1, ManifestRowHeight - 2), texts[int(c)], TextStyle(8));
    }
    return band;
}

}

void BuildBoxManifest(platform::Report &report, int boxno, const std::vector<TListJob> &jobs, const QDate &today)
{
    report.setDocumentName(QStringLiteral("Drop Box Manifest"));
    report.setPage(platform::Report::Paper::A4, platform::Report::Orientation::Landscape, 10);
    report.setFont(QStringLiteral("Arial"), 8);
    const QString area = boxprint::ManifestArea(boxno, __global_hubs);
    // The header function holds its own copies of hub text, logo and date, because it is still
    // needed for the preview after this function has returned.
    const QImage logo = companyImage;
    // Each page is titled for the driver of its first row.
    report.setPageHeader([area, logo, today](const platform::ReportPage &page) {
        Band band(16);
        double titleX = 0;
        if (!logo.isNull()) {
            band.image(QRectF(0, 0, 40, 14), logo, platform::ImageFit::KeepAspect);
            // Clears the 40 mm logo by 4 mm; without a logo the title starts at the left edge.
            titleX = 44;
        }
        band.text(QPointF(titleX, 2), boxprint::ManifestTitle(page.tag.toInt(), today), TextStyle(14, true));
        band.text(QPointF(ManifestWidth, 2), area, TextStyle(14, true).right());
        return band;
    });
    Band headings(6);
    for (const ManifestColumn &col : ManifestColumns)
        headings.text(QRectF(col.x + 0.5, 0.5, col.width - 1, 5), QString::fromLatin1(col.heading), TextStyle(8, true));
    headings.line(QPointF(0, 5.7), QPointF(ManifestWidth, 5.7), 0.3);
    report.setColumnHeader(std::move(headings));

    // Each row is compared only with the one before it, so the order matters: drivers 5, 5, 7, 5
    // give three runs of pages, not two. The shading follows the overall row number and does not
    // start afresh with a new driver.
    for (size_t i = 0; i < jobs.size(); ++i) {
        Band row = ManifestRowBand(jobs[i], i % 2 == 0);
        row.setTag(jobs[i].drno2);
        // The next driver's jobs start a page of their own.
        if (i > 0 && jobs[i].drno2 != jobs[i - 1].drno2)
            row.setNewPageBefore(true);
        report.addDetail(std::move(row));
    }
}

void DropBoxPrintManifest(int boxno, std::vector<TListJob> &jobs, bool byDate)
{
    if (jobs.empty()) {
        platform::Dialogs::error(QStringLiteral("No jobs in the drop box to print manifest for"));
        return;
    }
    // Reorders the caller's own list, and has to come before the build, which keeps the order it
    // is given.
    if (byDate)
        boxprint::SortByDate(jobs);
    else
        boxprint::SortByCustomer(jobs);
    platform::Report report;
    BuildBoxManifest(report, boxno, jobs, LocalToday());
    report.preview();
}
