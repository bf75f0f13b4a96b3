/*
 * Makes outside texts and numbers fit for a script call or an HTML attribute, replacing what does
 * not fit instead of reporting it.
 */
#include "board/map/MapScript.h"

#include <cmath>

namespace mapscript {

QString Value(const QString &text)
{
    // Characters are replaced one for one, so the length stays: "O'Brien [2]" becomes "O Brien  2
    // ". U+2028 and U+2029 are line separators.
    QString out = text;
    for (QChar &c : out) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7f || c == u'\'' || c == u'"' || c == u'\\' || c == u'[' || c == u']' ||
            c == u'<' || c == u'>' || u == 0x2028 || u == 0x2029)
            c = u' ';
    }
    return out;
}

QString HtmlAttribute(const QString &text)
{
    return text.toHtmlEscaped();
}

QString Decimal(double v, int decimals)
{
    return QString::number(std::isfinite(v) ? v : 0.0, 'f', decimals);
}

bool IsLatitude(double v)
{
    return std::isfinite(v) && std::abs(v) <= 90;
}

bool IsLongitude(double v)
{
    return std::isfinite(v) && std::abs(v) <= 180;
}

bool IsPosition(double lat, double lon)
{
    return IsLatitude(lat) && IsLongitude(lon);
}

bool IsZoom(int zoom)
{
    return zoom >= 0 && zoom <= 30;
}

double InRange(double v, double limit)
{
    // Out of range gives 0, not the limit: 190 with a limit of 180 becomes 0.
    return std::isfinite(v) && std::abs(v) <= limit ? v : 0;
}

}
