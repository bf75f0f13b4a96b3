/*
 * Collects what one strip of a page shows, placed in millimetres, and later paints it or reports
 * where it lies. Each call that adds something appends a field to one list and returns the band,
 * so calls chain and nothing is laid out yet. paint() and extents() walk that list in the order of
 * adding, so a later field is painted over an earlier one, and the caller gives both the fallback
 * font. Growing text is measured by the same helper in both, which keeps the reported place in
 * step with the painted one.
 */
#include "platform/Band.h"

#include "platform/Barcode.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPicture>

#include <optional>
#include <variant>
#include <vector>

namespace platform {

// At 10 dots per mm, with the area's corner at (100, 50), a rectangle at (2, 3) of 4 by 5 mm lands
// at (120, 80) and is 40 by 50 dots.
QRectF BandArea::toDevice(const QRectF &mm) const
{
    return QRectF(rect.left() + mm.left() * dotsPerMm, rect.top() + mm.top() * dotsPerMm, mm.width() * dotsPerMm,
                  mm.height() * dotsPerMm);
}

QPointF BandArea::toDevice(const QPointF &mm) const
{
    return QPointF(rect.left() + mm.x() * dotsPerMm, rect.top() + mm.y() * dotsPerMm);
}

namespace {

struct TextField {
    QRectF rect; // a width of 0 grows with the text from rect's left edge, right edge or centre
    // Set by the overload that takes a point. Only rect's top left corner is read then, as the
    // anchor, and the style's word wrap and vertical alignment have no effect.
    bool grows = false;
    QString text;
    TextStyle style;
};
struct LineField {
    QPointF from, to;
    // In millimetres; 0 or less paints Qt's thinnest line, one device pixel at any scale.
    double pen;
    QColor color;
};
struct BoxField {
    QRectF rect;
    // In millimetres; 0 or less means no outline, unlike the pen of a line.
    double pen;
    QColor fill;
    double radius;
    QColor penColor;
};
struct ImageField {
    QRectF rect;
    QImage image;
    ImageFit fit;
};
struct BarcodeField {
    QRectF rect;
    Barcode code;
    // When empty, the barcode is drawn by the overload that takes no font.
    std::optional<TextStyle> textStyle;
};
using DrawField = std::function<void(QPainter &, const BandArea &)>;
using Field = std::variant<TextField, LineField, BoxField, ImageField, BarcodeField, DrawField>;

// The style wins where it names a family or a size above 0; otherwise the caller's fallback is
// used. Sizes stay in points, so the device painted or measured on decides the dots.
QFont fontOf(const TextStyle &style, const QString &family, double size)
{
    QFont f(style.family.isEmpty() ? family : style.family);
    f.setPointSizeF(style.pointSize > 0 ? style.pointSize : size);
    f.setBold(style.isBold);
    f.setItalic(style.isItalic);
    return f;
}

// Where text as wide as it needs goes, in the units of the metrics' device:
// from at, by the style's horizontal alignment.
QRectF GrownRect(const TextField &t, const QFontMetricsF &fm, const QPointF &at)
{
    // The widest line sets the width. If that is 40 and the anchor is at 100, right alignment
    // starts the text at 60, centring at 80 and left alignment at 100.
    double width = 0;
    for (const QString &line : t.text.split(QLatin1Char('\n')))
        width = std::max(width, fm.horizontalAdvance(line));
    const Qt::Alignment h = t.style.alignment & Qt::AlignHorizontal_Mask;
    double left = at.x();
    if (h & Qt::AlignRight)
        left -= width;
    else if (h & Qt::AlignHCenter)
        left -= width / 2;
    // Two breaks make three lines, and a break at the very end counts as one more, empty line.
    return QRectF(left, at.y(), width, fm.height() * (t.text.count(QLatin1Char('\n')) + 1));
}

void paintText(QPainter &p, const BandArea &area, const TextField &t, const QString &family, double size)
{
    if (t.text.isEmpty())
        return;
    const QFont font = fontOf(t.style, family, size);
    p.setFont(font);
    p.setPen(t.style.color);
    if (!t.grows) {
        int flags = int(t.style.alignment);
        if (t.style.wordWrap)
            flags |= Qt::TextWordWrap;
        p.drawText(area.toDevice(t.rect), flags, t.text);
        return;
    }
    // Measured on the painter's own device, so the width comes in the same dots as the anchor.
    const QRectF at = GrownRect(t, QFontMetricsF(font, p.device()), area.toDevice(t.rect.topLeft()));
    // Cut at the band's sides, not past them into the next column or off the page.
    const QRectF sides(area.rect.left(), at.top(), area.rect.width(), at.height());
    // The clip stays set on return; paint() removes it with the restore after each field.
    if (!sides.contains(at))
        p.setClipRect(sides, Qt::IntersectClip);
    // The rectangle fits the measured text exactly, so TextDontClip keeps glyphs that reach
    // slightly past it. The clip set above still holds.
    p.drawText(at, int(t.style.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextDontClip, t.text);
}

void paintImage(QPainter &p, const BandArea &area, const ImageField &f)
{
    if (f.image.isNull())
        return;
    const QRectF target = area.toDevice(f.rect);
    switch (f.fit) {
    case ImageFit::Stretch:
        p.drawImage(target, f.image);
        break;
    case ImageFit::KeepAspect: {
        // A picture of 200 by 100 in a target of 100 by 100 becomes 100 by 50, with 25 left free
        // above and below.
        QSizeF size = f.image.size();
        size.scale(target.size(), Qt::KeepAspectRatio);
        QRectF r(QPointF(), size);
        r.moveCenter(target.center());
        p.drawImage(r, f.image);
        break;
    }
    case ImageFit::Natural: {
        // The picture's own size from its resolution; 96 dpi when it has none.
        const double dpmX = f.image.dotsPerMeterX() > 0 ? f.image.dotsPerMeterX() : 96 / 0.0254;
        const double dpmY = f.image.dotsPerMeterY() > 0 ? f.image.dotsPerMeterY() : 96 / 0.0254;
        // A picture 96 pixels wide without a resolution gives 96 * 1000 / 3779.5, about 25.4 mm.
        const QSizeF mm(f.image.width() * 1000.0 / dpmX, f.image.height() * 1000.0 / dpmY);
        p.save();
        // The picture keeps its size: one larger than the target loses its right and bottom parts,
        // and a smaller one leaves the rest of the target bare.
        p.setClipRect(target, Qt::IntersectClip);
        p.drawImage(QRectF(target.topLeft(), mm * area.dotsPerMm), f.image);
        p.restore();
        break;
    }
    }
}

}

// Painting and measuring read neither the two page flags nor the tag; they are kept for callers to
// ask for. An invalid background paints nothing.
struct Band::Data {
    double height = 0;
    QColor background;
    bool newPageBefore = false;
    bool keepWithNext = false;
    QVariant tag;
    std::vector<Field> fields;
};

Band::Band(double heightMm) : d(std::make_unique<Data>())
{
    d->height = std::max(0.0, heightMm);
}

Band::~Band() = default;
// The copy gets a field list of its own, so adding to one band leaves the other as it was.
Band::Band(const Band &other) : d(std::make_unique<Data>(*other.d)) {}
Band &Band::operator=(const Band &other)
{
    if (this != &other)
        d = std::make_unique<Data>(*other.d);
    return *this;
}
// A move leaves the source without its data: until another band is assigned to it, it may only be
// destroyed or assigned to.
Band::Band(Band &&) noexcept = default;
Band &Band::operator=(Band &&) noexcept = default;

double Band::height() const { return d->height; }

Band &Band::setBackground(const QColor &color)
{
    d->background = color;
    return *this;
}

Band &Band::text(const QRectF &rectMm, const QString &text, const TextStyle &style)
{
    d->fields.emplace_back(TextField{rectMm, false, text, style});
    return *this;
}

Band &Band::text(const QPointF &atMm, const QString &text, const TextStyle &style)
{
    // The default QSizeF is -1 by -1, but it is not read, because a growing field takes its size
    // from the text.
    d->fields.emplace_back(TextField{QRectF(atMm, QSizeF()), true, text, style});
    return *this;
}

Band &Band::line(const QPointF &fromMm, const QPointF &toMm, double penMm, const QColor &color)
{
    d->fields.emplace_back(LineField{fromMm, toMm, penMm, color});
    return *this;
}

Band &Band::box(const QRectF &rectMm, double penMm, const QColor &fill, double cornerRadiusMm, const QColor &penColor)
{
    d->fields.emplace_back(BoxField{rectMm, penMm, fill, cornerRadiusMm, penColor});
    return *this;
}

Band &Band::image(const QRectF &rectMm, const QImage &image, ImageFit fit)
{
    d->fields.emplace_back(ImageField{rectMm, image, fit});
    return *this;
}

Band &Band::barcode(const QRectF &rectMm, const Barcode &code)
{
    d->fields.emplace_back(BarcodeField{rectMm, code, std::nullopt});
    return *this;
}

Band &Band::barcode(const QRectF &rectMm, const Barcode &code, const TextStyle &textStyle)
{
    d->fields.emplace_back(BarcodeField{rectMm, code, textStyle});
    return *this;
}

Band &Band::draw(std::function<void(QPainter &, const BandArea &)> paint)
{
    // An empty function is dropped here, since calling it later would throw. One that is kept runs
    // at each paint() and each extents(), so whatever it captures by reference must live until
    // then.
    if (paint)
        d->fields.emplace_back(std::move(paint));
    return *this;
}

Band &Band::setNewPageBefore(bool on)
{
    d->newPageBefore = on;
    return *this;
}

Band &Band::setKeepWithNext(bool on)
{
    d->keepWithNext = on;
    return *this;
}

bool Band::newPageBefore() const { return d->newPageBefore; }
bool Band::keepWithNext() const { return d->keepWithNext; }

Band &Band::setTag(const QVariant &tag)
{
    d->tag = tag;
    return *this;
}

QVariant Band::tag() const { return d->tag; }

// Empty texts are included. Words painted by a barcode or a draw function are not.
QStringList Band::texts() const
{
    QStringList out;
    for (const Field &f : d->fields)
        if (const auto *t = std::get_if<TextField>(&f))
            out << t->text;
    return out;
}

// Places are in millimetres from the band's top left corner. Empty texts, null pictures, invalid
// barcodes and drawings that paint nothing get no entry, so the result can be shorter than the
// field list.
std::vector<FieldExtent> Band::extents(double widthMm, const QString &fontFamily, double fontSize) const
{
    // Text is measured as a printer of 1200 dpi lays it out.
    constexpr double dpm = 1200 / 25.4;
    // Font metrics take their resolution from a device, and one pixel is enough to carry it: 1200
    // / 25.4 is about 47.24 dots per mm, or 47244 per metre. The image is built once and shared by
    // later calls.
    static const QImage measure = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(dpm * 1000));
        image.setDotsPerMeterY(qRound(dpm * 1000));
        return image;
    }();
    std::vector<FieldExtent> out;
    for (const Field &field : d->fields) {
        if (const auto *t = std::get_if<TextField>(&field)) {
            if (t->text.isEmpty())
                continue;
            const QString what = QStringLiteral("text \"%1\"").arg(t->text);
            if (!t->grows) {
                // The rectangle as it was placed; text too long for it is not noticed here.
                out.push_back({what, t->rect});
                continue;
            }
            const QFontMetricsF fm(fontOf(t->style, fontFamily, fontSize), &measure);
            // The anchor goes into dots first, to match the metrics, and the result is divided
            // back into millimetres.
            const QRectF dev = GrownRect(*t, fm, t->rect.topLeft() * dpm);
            QRectF mm(dev.topLeft() / dpm, dev.size() / dpm);
            // Follows the cut paintText makes at the band's sides: right-aligned text 50 mm wide
            // that ends at 30 would start at -20, and is reported from 0 to 30.
            mm.setLeft(std::max(mm.left(), 0.0));
            mm.setRight(std::min(mm.right(), widthMm));
            out.push_back({what, mm});
        } else if (const auto *l = std::get_if<LineField>(&field)) {
            // Rules and frames by where they were placed: a pen on the page's
            // edge straddles it, as it does on the form it copies.
            out.push_back({QStringLiteral("line"), QRectF(l->from, l->to).normalized()});
        } else if (const auto *b = std::get_if<BoxField>(&field)) {
            out.push_back({QStringLiteral("box"), b->rect.normalized()});
        } else if (const auto *i = std::get_if<ImageField>(&field)) {
            if (!i->image.isNull())
                out.push_back({QStringLiteral("picture"), i->rect});
        } else if (const auto *c = std::get_if<BarcodeField>(&field)) {
            if (c->code.isValid())
                out.push_back({QStringLiteral("barcode"), c->rect});
        } else if (const auto *draw = std::get_if<DrawField>(&field)) {
            // What a draw function paints is found by recording it.
            constexpr double recordDpm = 10;
            // The function really runs here, so its side effects happen too. The bounds come in
            // whole units of a tenth of a millimetre: an edge at 25 is reported as 2.5 mm.
            QPicture picture;
            QPainter p(&picture);
            (*draw)(p, BandArea{QRectF(0, 0, widthMm * recordDpm, d->height * recordDpm), recordDpm});
            p.end();
            const QRect r = picture.boundingRect();
            if (!r.isEmpty())
                out.push_back({QStringLiteral("drawing"), QRectF(QRectF(r).topLeft() / recordDpm, QRectF(r).size() / recordDpm)});
        }
    }
    return out;
}

void Band::paint(QPainter &p, const BandArea &area, const QString &fontFamily, double fontSize) const
{
    p.save();
    // Fills the area the caller passed, whatever height the band itself holds.
    if (d->background.isValid())
        p.fillRect(area.rect, d->background);
    for (const Field &field : d->fields) {
        // Each field starts from the same painter state, so a font, pen, brush or clip set for
        // one, or left behind by a draw function, does not reach the next.
        p.save();
        if (const auto *t = std::get_if<TextField>(&field)) {
            paintText(p, area, *t, fontFamily, fontSize);
        } else if (const auto *l = std::get_if<LineField>(&field)) {
            QPen pen(l->color, std::max(0.0, l->pen) * area.dotsPerMm);
            // Qt's default square cap would carry the line half a pen width past both end points.
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(area.toDevice(l->from), area.toDevice(l->to));
        } else if (const auto *b = std::get_if<BoxField>(&field)) {
            if (b->pen > 0) {
                QPen pen(b->penColor, b->pen * area.dotsPerMm);
                // Keeps the corners of the frame sharp; Qt's default bevel join would cut them
                // off.
                pen.setJoinStyle(Qt::MiterJoin);
                p.setPen(pen);
            } else {
                p.setPen(Qt::NoPen);
            }
            p.setBrush(b->fill.isValid() ? QBrush(b->fill) : QBrush(Qt::NoBrush));
            const double radius = b->radius * area.dotsPerMm;
            if (radius > 0)
                p.drawRoundedRect(area.toDevice(b->rect), radius, radius);
            else
                p.drawRect(area.toDevice(b->rect));
        } else if (const auto *i = std::get_if<ImageField>(&field)) {
            paintImage(p, area, *i);
        } else if (const auto *c = std::get_if<BarcodeField>(&field)) {
            // Only the font is taken from the style; its colour and alignment are not passed on.
            if (c->textStyle)
                c->code.draw(p, area.toDevice(c->rect), fontOf(*c->textStyle, fontFamily, fontSize));
            else
                c->code.draw(p, area.toDevice(c->rect));
        } else if (const auto *draw = std::get_if<DrawField>(&field)) {
            (*draw)(p, area);
        }
        p.restore();
    }
    p.restore();
}

}
