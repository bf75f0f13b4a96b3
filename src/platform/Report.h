#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPagedPaintDevice;
class QPainter;
class QSize;

// Printed documents (labels, connotes, manifests, lists) as pages of bands:
// a page header and footer on every page, a title on the first, a column
// header under them, then group headers, detail rows and group footers in
// the order they were added, and a summary at the end. Pages break where
// the next band no longer fits. Positions and sizes are millimetres.
namespace platform {

class Barcode;

// An empty family or a size of 0 takes the report's font. Built in a chain:
// TextStyle(10, true).right(), TextStyle().colour(Qt::red).centre().
struct TextStyle {
    double pointSize = 0;
    bool isBold = false;
    bool isItalic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QColor color = Qt::black;
    QString family;
    // Word-wrapped inside its rectangle instead of on one line.
    bool wordWrap = false;

    explicit TextStyle(double size = 0, bool bold = false) : pointSize(size), isBold(bold) {}
    TextStyle &bold(bool on = true) { isBold = on; return *this; }
    TextStyle &italic(bool on = true) { isItalic = on; return *this; }
    TextStyle &align(Qt::Alignment a) { alignment = a; return *this; }
    TextStyle &right() { return align(Qt::AlignRight | Qt::AlignTop); }
    TextStyle &centre() { return align(Qt::AlignHCenter | Qt::AlignTop); }
    TextStyle &colour(const QColor &c) { color = c; return *this; }
    TextStyle &font(const QString &f) { family = f; return *this; }
    TextStyle &wrap(bool on = true) { wordWrap = on; return *this; }
};

enum class ImageFit {
    Stretch,
    KeepAspect, // as large as fits, centred
    Natural     // at its own size from the top left, cut at the rectangle
};

// Where a draw function paints: the band's rectangle in device units and
// the conversion from the band's millimetres.
struct BandArea {
    QRectF rect;
    double dotsPerMm = 1;
    QRectF toDevice(const QRectF &mm) const;
    QPointF toDevice(const QPointF &mm) const;
};

// A strip of the page as wide as its column. Fields are placed from the
// band's top left corner and drawn in the order they were added; only text
// in a rectangle is cut at its edges.
class Band {
public:
    explicit Band(double heightMm = 0);
    ~Band();
    Band(const Band &other);
    Band &operator=(const Band &other);
    Band(Band &&) noexcept;
    Band &operator=(Band &&) noexcept;

    double height() const;
    // Filled behind the fields; an invalid colour leaves the page showing.
    Band &setBackground(const QColor &color);

    // Text kept to its rectangle, aligned inside it.
    Band &text(const QRectF &rectMm, const QString &text, const TextStyle &style = TextStyle());
    // Text as wide as it needs: at.x() is its left edge, right edge or
    // centre by the style's horizontal alignment, at.y() its top.
    Band &text(const QPointF &atMm, const QString &text, const TextStyle &style = TextStyle());
    Band &line(const QPointF &fromMm, const QPointF &toMm, double penMm = 0.2, const QColor &color = Qt::black);
    // A frame (none with a pen of 0) over an optional fill.
    Band &box(const QRectF &rectMm, double penMm = 0.2, const QColor &fill = QColor(), double cornerRadiusMm = 0,
              const QColor &penColor = Qt::black);
    // A null image draws nothing.
    Band &image(const QRectF &rectMm, const QImage &image, ImageFit fit = ImageFit::KeepAspect);
    // Bars only; an invalid barcode draws nothing.
    Band &barcode(const QRectF &rectMm, const Barcode &code);
    // Bars with the human-readable text under them.
    Band &barcode(const QRectF &rectMm, const Barcode &code, const TextStyle &textStyle);
    // Anything the fields do not cover.
    Band &draw(std::function<void(QPainter &, const BandArea &)> paint);

    // The band starts a new page (unless its page is still empty).
    Band &setNewPageBefore(bool on = true);
    // The band goes to the next page with the band after it rather than
    // stand alone at the foot of a page.
    Band &setKeepWithNext(bool on = true);
    bool newPageBefore() const;
    bool keepWithNext() const;

    // A value of the caller's that the page header is told (ReportPage::tag).
    Band &setTag(const QVariant &tag);
    QVariant tag() const;

    // The texts of its text fields in the order they were added.
    QStringList texts() const;

    void paint(QPainter &painter, const BandArea &area, const QString &fontFamily, double fontSize) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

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

    // Draws every page on device in the device's page layout.
    bool render(QPagedPaintDevice &device, QString *error = nullptr) const;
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

}
