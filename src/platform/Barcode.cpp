/*
 * Encodes a string once into a symbol that is not changed afterwards and that copies of the
 * barcode share, then answers queries and paints from it. The constructor runs encode, which
 * leaves either an error text or the run widths and bar rectangles. The error alone decides
 * validity, and the text, module and drawing methods check it first, so a failed encoding yields
 * empty results and paints nothing. Bars are kept as fractions of the symbol and scaled to the
 * target only when painted.
 */
#include "platform/Barcode.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

#include <zint.h>

#include <vector>

namespace platform {

// What is kept of zint's symbol: the bars as fractions of the symbol's
// width and height, so drawing needs no zint and copies share one symbol.
struct Barcode::Symbol {
    Symbology symbology = Symbology::Code128;
    QString data;
    QString error;
    QString humanText;
    QList<int> modules;
    std::vector<QRectF> bars;
};

namespace {

struct ZintDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

QString stripCode39Guards(const QString &data)
{
    // The size check keeps a lone "*", which both starts and ends with an asterisk, as data.
    // "*AB*" becomes "AB"; "**" becomes empty, which encode then reports as an error.
    if (data.size() >= 2 && data.startsWith(QLatin1Char('*')) && data.endsWith(QLatin1Char('*')))
        return data.mid(1, data.size() - 2);
    return data;
}

bool moduleSet(const zint_symbol &s, int row, int col)
{
    // Modules are packed eight to a byte, lowest bit first: column 10 is bit 2 of byte 1.
    return (s.encoded_data[row][col / 8] >> (col % 8)) & 1;
}

// Unset columns at both ends are trimmed first, so the list starts and ends with a bar: 0110100
// gives 2, 1, 1. A row with nothing set leaves last below first and gives an empty list.
QList<int> runsOfRow(const zint_symbol &s, int row)
{
    QList<int> runs;
    int first = 0;
    while (first < s.width && !moduleSet(s, row, first))
        ++first;
    int last = s.width - 1;
    while (last >= first && !moduleSet(s, row, last))
        --last;
    for (int col = first; col <= last;) {
        const bool bar = moduleSet(s, row, col);
        int run = 0;
        while (col <= last && moduleSet(s, row, col) == bar) {
            ++run;
            ++col;
        }
        runs << run;
    }
    return runs;
}

// Expects a fresh out: each failure returns with error filled, and an error left empty is what
// marks the symbol as valid.
void encode(Barcode::Symbology symbology, const QString &input, Barcode::Symbol &out)
{
    out.symbology = symbology;
    out.data = symbology == Barcode::Symbology::Code39 ? stripCode39Guards(input) : input;
    if (out.data.isEmpty()) {
        out.error = QStringLiteral("No data to encode");
        return;
    }
    std::unique_ptr<zint_symbol, ZintDeleter> s(ZBarcode_Create());
    if (!s) {
        out.error = QStringLiteral("Out of memory");
        return;
    }
    s->symbology = symbology == Barcode::Symbology::Code39 ? BARCODE_CODE39 : BARCODE_CODE128;
    s->input_mode = UNICODE_MODE;
    s->show_hrt = 0;
    s->output_options |= BARCODE_NO_QUIET_ZONES;
    // Warnings become errors, so data that zint would take only with a reservation is refused.
    s->warn_level = WARN_FAIL_ALL;
    const QByteArray utf8 = out.data.toUtf8();
    int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()));
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(s.get(), 0);
    // The size checks also protect the divisions by w and h below.
    if (rc >= ZINT_ERROR || !s->vector || s->vector->width <= 0 || s->vector->height <= 0) {
        out.error = QString::fromUtf8(s->errtxt);
        if (out.error.isEmpty())
            out.error = QStringLiteral("The data cannot be encoded");
        return;
    }
    // The human-readable text as zint would print it, without drawing it.
    out.humanText = symbology == Barcode::Symbology::Code39 ? QLatin1Char('*') + out.data.toUpper() + QLatin1Char('*')
                                                            : out.data;
    out.modules = runsOfRow(*s, 0);
    const double w = s->vector->width;
    const double h = s->vector->height;
    // The rectangles belong to zint's symbol and go with it on return, so they are copied here as
    // fractions: x 11 in a width of 110 is stored as 0.1.
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7) // the foreground, or black by name
            out.bars.emplace_back(r->x / w, r->y / h, r->width / w, r->height / h);
}

}

Barcode::Barcode() = default;

Barcode::Barcode(Symbology symbology, const QString &data)
{
    auto symbol = std::make_shared<Symbol>();
    encode(symbology, data, *symbol);
    m_symbol = std::move(symbol);
}

Barcode::Symbology Barcode::symbology() const
{
    return m_symbol ? m_symbol->symbology : Symbology::Code128;
}

bool Barcode::isValid() const { return m_symbol && m_symbol->error.isEmpty(); }

QString Barcode::error() const
{
    if (!m_symbol)
        return QStringLiteral("No data to encode");
    return m_symbol->error;
}

QString Barcode::data() const { return m_symbol ? m_symbol->data : QString(); }

QString Barcode::humanText() const { return isValid() ? m_symbol->humanText : QString(); }

QList<int> Barcode::moduleWidths() const { return isValid() ? m_symbol->modules : QList<int>(); }

int Barcode::moduleCount() const
{
    int n = 0;
    for (int w : moduleWidths())
        n += w;
    return n;
}

void Barcode::draw(QPainter &painter, const QRectF &target) const
{
    if (!isValid() || target.isEmpty())
        return;
    painter.save();
    // An outline would widen the bars and narrow the spaces between them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF &bar : m_symbol->bars)
        painter.drawRect(QRectF(target.left() + bar.left() * target.width(), target.top() + bar.top() * target.height(),
                                bar.width() * target.width(), bar.height() * target.height()));
    painter.restore();
}

void Barcode::draw(QPainter &painter, const QRectF &target, const QFont &textFont) const
{
    if (!isValid() || target.isEmpty())
        return;
    painter.save();
    painter.setFont(textFont);
    // Measured for the painter's own device, since the height of a font in points depends on the
    // resolution.
    const double textHeight = QFontMetricsF(textFont, painter.device()).height();
    QRectF bars = target;
    // With a target 100 high and text 30 high the bars get 70. In a target only 20 high they get
    // 0, the call below draws none, and the text starts at the target's top.
    bars.setBottom(std::max(target.top(), target.bottom() - textHeight));
    draw(painter, bars);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(target.left(), bars.bottom(), target.width(), target.bottom() - bars.bottom()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, m_symbol->humanText);
    painter.restore();
}

}
