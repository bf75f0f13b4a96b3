#pragma once

#include "platform/Band.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QSize;

// Printed documents (labels, connotes, manifests, lists) as pages of bands:
// a page header and footer on every page, a title on the first, a column
// header under them, then group headers, detail rows and group footers in
// the order they were added, and a summary at the end. Pages break where
// the next band no longer fits. Positions and sizes are millimetres.
namespace platform {

// What a page header or footer is made for.
struct ReportPage {
    int number = 1; // from 1
    int count = 1;
    // The tag of the first band of the body on this page; on a page without
    // one, the tag of the last band before it.
    QVariant tag;
};

class Report {
public:
    enum class Paper { A4, A5 };
    enum class Orientation { Portrait, Landscape };
    enum class PreviewZoom { FitPage, FitWidth };

    // A4 portrait, margins of 10 mm, Arial 8 pt, one column.
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // The preview's caption and the document's name for printers and PDF.
    void setDocumentName(const QString &name);
    QString documentName() const;

    void setPage(Paper paper, Orientation orientation, double marginMm);
    // A page of its own size (labels): width by length as given.
    void setCustomPage(const QSizeF &sizeMm, double marginMm = 0);
    QSizeF pageSizeMm() const;
    double marginMm() const;
    // The page laid out across the paper's length (landscape), for content
    // wider than the paper, as a label on stock fed narrow edge first: it
    // reads the right way up, and the printer turns it onto the paper.
    void setTurned(bool on);
    bool turned() const;
    // The body in columns side by side (label sheets), each filled from the
    // top before the next; headers, footers and the title span the page.
    void setColumns(int count, double gapMm = 0);
    void setFont(const QString &family, double pointSize);

    // Made for every page once the page count is known; the band's height
    // must be the same on every page.
    void setPageHeader(std::function<Band(const ReportPage &)> make);
    void setPageFooter(std::function<Band(const ReportPage &)> make);
    // Once, on the first page under the page header.
    void setTitle(Band band);
    // On every page above the body; its texts head the CSV export.
    void setColumnHeader(Band band);

    // The body, in order. A group header keeps with the band after it.
    void addGroupHeader(Band band);
    void addDetail(Band band);
    void addGroupFooter(Band band);
    // After the body, on the last page when it fits there.
    void setSummary(Band band);
    // The next band added starts a new page.
    void newPage();
    int bandCount() const;

    // Pages of the report's own page layout; always at least one, as an
    // empty report prints its headers and summary.
    int pageCount() const;
    // Page (from 1) of each body band in the order added, for checks.
    std::vector<int> bandPages() const;

    // The fields that reach outside the printable part of the page, one line
    // each ("page 1: text "..." at ..."); empty when every page holds all it
    // prints.
    QStringList outsidePage() const;

    // Draws every page on device in the device's page layout; a page of its
    // own size (setCustomPage) is put on the device first.
    bool render(QPagedPaintDevice &device, QString *error = nullptr) const;
    // The files saved are the despatcher's alone (PrivateFolder::claimSavedFile).
    bool savePdf(const QString &path, QString *error = nullptr) const;
    // Each band on a line of its own, its texts separated by tabs, pages
    // separated by form feeds.
    QString plainText() const;
    // The column header's texts, then one row per detail band.
    QString csv() const;
    // By the name's ending: ".txt" plain text, ".csv" CSV, anything else PDF.
    bool save(const QString &path, QString *error = nullptr) const;

    // The print dialog, then the pages on the printer chosen; false when
    // cancelled or it could not print.
    bool print() const;
    void setPreviewZoom(PreviewZoom zoom);
    // The preview window's size in pixels; an empty size leaves it to Qt.
    void setPreviewSize(const QSize &size);
    // A modeless preview leaves the other windows usable while it waits.
    void setPreviewModal(bool modal);
    // The print preview, from which the despatcher prints or saves; returns
    // when it closes.
    void preview() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// A print into a file (a PDF chosen in the print dialog) makes that file the
// despatcher's alone before anything is drawn on it; a print to a printer
// needs nothing. false, with why, when the file cannot be had.
bool ClaimPrintFile(const QPrinter &printer, QString *error);

}
