#pragma once

#include <QString>

// Texts put into the map pages and into the script calls queued for them.
// Every value from outside (names, addresses, channel names, icons) goes
// through one of these, so no value can end a string or inject script.
namespace mapscript {

// A value for a single-quoted string of a queued call: quotes, backslashes,
// brackets, angle brackets and control characters become blanks. Blanks,
// because the driver map's poll reply blanks backslashes anyway.
QString Value(const QString &text);

// A value for a single-quoted string in the page's own script, escaped
// (not blanked) so it arrives as given.
QString PageString(const QString &text);

// Text for an HTML attribute value in double quotes.
QString HtmlAttribute(const QString &text);

// A decimal number with a point and the given number of decimals.
QString Decimal(double v, int decimals);

}
