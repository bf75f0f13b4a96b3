#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPainter;

// One band of a printed report (see Report.h): a strip of the page with its
// fields placed in millimetres.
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

// How far one field reaches, in the band's millimetres, for the check that a
// printed page holds all of its fields.
struct FieldExtent {
    QString what; // the field's kind, and its text if it has one
    QRectF rectMm;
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
// band's top left corner and drawn in the order they were added; text in a
// rectangle is cut at its edges, text as wide as it needs at the band's
// sides, so that a long value never runs into the next column or off the
// page.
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

    // Where each field reaches in a band of that width, text as wide as it
    // needs measured in the report's font (and cut at the band's sides, as
    // it is drawn).
    std::vector<FieldExtent> extents(double widthMm, const QString &fontFamily, double fontSize) const;

    // Draws the band; the fonts of its texts default to fontFamily at fontSize.
    void paint(QPainter &painter, const BandArea &area, const QString &fontFamily, double fontSize) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

}
