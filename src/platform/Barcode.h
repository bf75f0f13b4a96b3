#pragma once

#include <QList>
#include <QString>

#include <memory>

class QFont;
class QPainter;
class QRectF;

// Linear barcodes for labels, connotes and manifests, encoded by libzint and
// drawn as vector bars, so they print sharp at any printer resolution.
namespace platform {

class Barcode {
public:
    enum class Symbology { Code128, Code39 };

    // An empty, invalid barcode that draws nothing.
    Barcode();
    // Code 39 data may come with its start and stop asterisks, as it is
    // written for a barcode font: they are taken off, the symbol adds them.
    Barcode(Symbology symbology, const QString &data);
    static Barcode code128(const QString &data) { return Barcode(Symbology::Code128, data); }
    static Barcode code39(const QString &data) { return Barcode(Symbology::Code39, data); }

    Symbology symbology() const;
    bool isValid() const;
    // Why the data could not be encoded; empty for a valid barcode.
    QString error() const;
    QString data() const;
    // The text printed under the bars ("*DATA*" for Code 39).
    QString humanText() const;

    // Widths in modules of the bars and spaces from the first bar to the
    // last, bar first; the quiet zones are not part of it.
    QList<int> moduleWidths() const;
    int moduleCount() const;

    // Draws the bars stretched over target (device units, no quiet zone).
    // With text, the human-readable text is centred under the bars in font
    // and the bars take what is left of the height.
    void draw(QPainter &painter, const QRectF &target) const;
    void draw(QPainter &painter, const QRectF &target, const QFont &textFont) const;

    // What is kept of the encoded symbol; defined with the encoder.
    struct Symbol;

private:
    std::shared_ptr<const Symbol> m_symbol;
};

}
