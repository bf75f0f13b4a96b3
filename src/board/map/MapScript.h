#pragma once

#include <QString>

// Texts and numbers put into the map pages and into the script calls queued
// for them. Every text from outside (names, addresses, channel names, icons,
// fence descriptions) goes through Value, so no text can end its string,
// break its call or inject script; every number from outside is checked
// before it is drawn.
namespace mapscript {

// A text inside a single-quoted string of a queued call or of the page's own
// script: quotes, backslashes, brackets, angle brackets (so no "</script>"),
// line breaks and other control characters become blanks. Blanks, not
// escapes: the driver map's poll reply blanks every backslash of its calls.
QString Value(const QString &text);

// Text for an HTML attribute value in double quotes.
QString HtmlAttribute(const QString &text);

// A decimal number with a point and the given number of decimals; a number
// that is not finite is written as 0, so a call never carries "nan" or "inf".
QString Decimal(double v, int decimals);

// Positions and zoom levels a map can show: finite, within ±90 and ±180.
bool IsLatitude(double v);
bool IsLongitude(double v);
bool IsPosition(double lat, double lon);
bool IsZoom(int zoom);
// v when it is finite and within ±limit, else 0 (as a value that does not read).
double InRange(double v, double limit);

}
