/*
 * readXlsx loads the whole file into memory and asks zipEntry for one XML part after another by
 * its path in the zip. The sheet's name, the shared strings and the styles are gathered before the
 * sheet itself, because a cell names its text and its style only by index into those tables. Only
 * the part sheet1.xml is read for cells, so a workbook's further sheets do not appear in the
 * result. A caller looks at ok first, then asks for cells by their A1 name.
 */
#pragma once

// Reads back the cells of an .xlsx file that a test wrote: the file is a zip
// of XML parts, read here with zlib's inflate and Qt's XML reader.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QXmlStreamReader>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace corvane::test {

struct XlsxCell {
    QString value;   // the text, the number as written, or a formula's cached value
    QString formula; // without the leading "="
    bool bold = false;
    double size = 0;
    bool number = false;  // a value rather than a text
    QString numberFormat; // the format code of a value shown other than plainly
    QString fontColour;   // "FFRRGGBB" when the font has a colour
    QString align;        // "left", "center" ... when aligned
};

struct XlsxSheet {
    // Set last, once the sheet's XML has been read to its end without error. It stays false when
    // the file does not open or has no sheet part; after an XML error the cells read up to there
    // are still in the map.
    bool ok = false;
    QMap<QString, XlsxCell> cells; // by A1 name
    QStringList merges;            // "A1:J1"
    QMap<int, double> widths;      // by column from 1
    QString name;

    // A cell that is absent and one that is blank both give an empty text; has() tells them apart.
    QString text(const QString &ref) const { return cells.value(ref).value; }
    bool has(const QString &ref) const { return cells.contains(ref); }
};

namespace xlsx_detail {

// Zip numbers are stored lowest byte first, so the loop starts at the last byte: 34 12 (hex) gives
// 0x12, then 0x1234. At most four bytes fit the result, and all must lie within d.
inline quint32 le(const QByteArray &d, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(d.at(at + i));
    return v;
}

// The named part of a zip file, empty when missing.
inline QByteArray zipEntry(const QByteArray &zip, const QString &name)
{
    // The end record closes the file, with at most a comment after it, hence the search from the
    // back. Its fixed part is 22 bytes and gives the number of entries and where the central
    // directory starts.
    qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return {};
    const int count = int(le(zip, end + 10, 2));
    qsizetype at = le(zip, end + 16, 4);
    for (int i = 0; i < count && at + 46 <= zip.size(); ++i) {
        const int method = int(le(zip, at + 10, 2));
        const quint32 packed = le(zip, at + 20, 4), size = le(zip, at + 24, 4);
        const int nameLen = int(le(zip, at + 28, 2)), extra = int(le(zip, at + 30, 2)), comment = int(le(zip, at + 32, 2));
        const qsizetype local = le(zip, at + 42, 4);
        const QString entry = QString::fromUtf8(zip.mid(at + 46, nameLen));
        // Moves on before the name is compared, so that the continue below already stands at the
        // next entry; 46 is the fixed length of a directory header.
        at += 46 + nameLen + extra + comment;
        if (entry != name)
            continue;
        // The local header has its own name and extra lengths, which may differ from the
        // directory's. With the header at 0, a name of 24 bytes and no extra, the data starts at
        // 54.
        const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        const QByteArray raw = zip.mid(data, packed);
        if (method == 0)
            return raw;
        QByteArray out(qsizetype(size), '\0');
        z_stream s;
        std::memset(&s, 0, sizeof s);
        // Negative window bits tell zlib to expect bare deflate data, as a zip holds it, without
        // the zlib header and checksum.
        if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
            return {};
        s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
        s.avail_in = uInt(raw.size());
        s.next_out = reinterpret_cast<Bytef *>(out.data());
        s.avail_out = uInt(out.size());
        const int rc = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        // The buffer has the size the directory gives, so one call must reach the stream's end;
        // data cut short or longer than that size counts as missing.
        return rc == Z_STREAM_END ? out : QByteArray();
    }
    return {};
}

}

inline XlsxSheet readXlsx(const QString &path)
{
    using namespace xlsx_detail;
    XlsxSheet sheet;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return sheet;
    const QByteArray zip = f.readAll();
    const QByteArray sheetXml = zipEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (sheetXml.isEmpty())
        return sheet;

    QXmlStreamReader book(zipEntry(zip, QStringLiteral("xl/workbook.xml")));
    while (!book.atEnd() && sheet.name.isEmpty()) {
        book.readNext();
        if (book.isStartElement() && book.name() == QLatin1String("sheet"))
            sheet.name = book.attributes().value("name").toString();
    }

    std::vector<QString> shared;
    QXmlStreamReader strings(zipEntry(zip, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        strings.readNext();
        // Each si takes a place, even without text, or later indexes would shift. Text in several
        // runs is joined: "Job " and "12" become "Job 12".
        if (strings.isStartElement() && strings.name() == QLatin1String("si"))
            shared.emplace_back();
        else if (strings.isStartElement() && strings.name() == QLatin1String("t") && !shared.empty())
            shared.back() += strings.readElementText();
    }

    struct Font {
        bool bold = false;
        double size = 0;
        QString colour;
    };
    struct Xf {
        int font = 0;
        // An id to look up in numFmts, whereas font is a position in fonts.
        int numFmt = 0;
        QString align;
    };
    std::vector<Font> fonts;
    std::vector<Xf> xfs;
    QMap<int, QString> numFmts;
    QXmlStreamReader styles(zipEntry(zip, QStringLiteral("xl/styles.xml")));
    // The xf elements occur under cellStyleXfs too; counting those would shift the positions that
    // a cell's style index refers to.
    QString section;
    while (!styles.atEnd()) {
        styles.readNext();
        if (!styles.isStartElement())
            continue;
        const auto name = styles.name();
        if (name == QLatin1String("fonts") || name == QLatin1String("cellXfs") || name == QLatin1String("cellStyleXfs"))
            section = name.toString();
        else if (name == QLatin1String("font") && section == QLatin1String("fonts"))
            fonts.emplace_back();
        else if (name == QLatin1String("b") && section == QLatin1String("fonts") && !fonts.empty())
            fonts.back().bold = true;
        else if (name == QLatin1String("sz") && section == QLatin1String("fonts") && !fonts.empty())
            fonts.back().size = styles.attributes().value("val").toDouble();
        else if (name == QLatin1String("color") && section == QLatin1String("fonts") && !fonts.empty())
            fonts.back().colour = styles.attributes().value("rgb").toString();
        else if (name == QLatin1String("numFmt"))
            numFmts.insert(styles.attributes().value("numFmtId").toInt(), styles.attributes().value("formatCode").toString());
        else if (name == QLatin1String("xf") && section == QLatin1String("cellXfs"))
            xfs.push_back({styles.attributes().value("fontId").toInt(), styles.attributes().value("numFmtId").toInt(), QString()});
        else if (name == QLatin1String("alignment") && section == QLatin1String("cellXfs") && !xfs.empty())
            xfs.back().align = styles.attributes().value("horizontal").toString();
    }

    QXmlStreamReader ws(sheetXml);
    QString ref;
    XlsxCell cell;
    QString type;
    while (!ws.atEnd()) {
        ws.readNext();
        // Stored at the end tag, when value and formula are both in. A cell with a style but no
        // content is stored as well, so has() is true for it.
        if (ws.isEndElement() && ws.name() == QLatin1String("c")) {
            sheet.cells.insert(ref, cell);
            continue;
        }
        if (!ws.isStartElement())
            continue;
        const auto name = ws.name();
        const QXmlStreamAttributes a = ws.attributes();
        if (name == QLatin1String("c")) {
            ref = a.value("r").toString();
            type = a.value("t").toString();
            cell = XlsxCell();
            // Without an "s" attribute this is 0, the first style.
            const int xf = a.value("s").toInt();
            if (xf >= 0 && xf < int(xfs.size())) {
                if (xfs[xf].font < int(fonts.size())) {
                    cell.bold = fonts[xfs[xf].font].bold;
                    cell.size = fonts[xfs[xf].font].size;
                    cell.fontColour = fonts[xfs[xf].font].colour;
                }
                cell.align = xfs[xf].align;
                // Only formats declared in the styles part are known; a built-in id gives an empty
                // code.
                cell.numberFormat = numFmts.value(xfs[xf].numFmt);
            }
            cell.number = type.isEmpty() || type == QLatin1String("n");
        } else if (name == QLatin1String("v")) {
            const QString v = ws.readElementText();
            const int index = v.toInt();
            // For type "s" the value is an index: 3 takes the fourth shared string, and one past
            // the end gives an empty text.
            cell.value = type != QLatin1String("s") ? v : index >= 0 && index < int(shared.size()) ? shared[index] : QString();
        } else if (name == QLatin1String("t")) {
            cell.value = ws.readElementText();
        } else if (name == QLatin1String("f")) {
            cell.formula = ws.readElementText();
        } else if (name == QLatin1String("mergeCell")) {
            sheet.merges << a.value("ref").toString();
        } else if (name == QLatin1String("col")) {
            // One col element can cover a run of columns: min 2 and max 4 set the same width for
            // 2, 3 and 4.
            for (int i = a.value("min").toInt(); i <= a.value("max").toInt(); ++i)
                sheet.widths.insert(i, a.value("width").toDouble());
        }
    }
    sheet.ok = !ws.hasError();
    return sheet;
}

}
