#include "board/map/MapScript.h"

namespace mapscript {

QString Value(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7f || c == u'\'' || c == u'"' || c == u'\\' || c == u'[' || c == u']' ||
            c == u'<' || c == u'>' || u == 0x2028 || u == 0x2029)
            c = u' ';
    }
    return out;
}

QString PageString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7f || c == u'\'' || c == u'"' || c == u'\\' || c == u'<' || c == u'>' ||
            c == u'&' || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString HtmlAttribute(const QString &text)
{
    return text.toHtmlEscaped();
}

QString Decimal(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

}
