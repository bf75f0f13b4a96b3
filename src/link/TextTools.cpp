/*
 * Turns raw values into display text and takes separated text apart. The functions call none of
 * each other and keep no state between calls; the phone and rate-unit ones also read the global US
 * option, so their results can change with it. Input that does not fit gives an empty or unchanged
 * text, or false, rather than an error.
 */
#include "link/TextTools.h"

#include "link/LayoutOptions.h"

namespace {

bool isLowerAscii(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }
bool isUpperAscii(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

// Two or three groups of fixed width and the rest, joined as they come, so a
// short number keeps its trailing blanks.
QString groups(const QString &digits, int first, int second)
{
    // left() and mid() stop at the end of the text, so "12" with widths 2 and 4 becomes "12" and
    // two blanks.
    QString out = digits.left(first) + QLatin1Char(' ');
    if (second > 0)
        out += digits.mid(first, second) + QLatin1Char(' ');
    return out + digits.mid(first + second, 99);
}

}

QString FormatPhone(const QString &number, bool mobile)
{
    QString digits = number;
    digits.remove(QLatin1Char(' '));
    digits.remove(QLatin1Char('-'));
    if (digits.isEmpty())
        return QString();
    // Tested before mobile, which therefore has no effect under the US option.
    if (__global_usa)
        return groups(digits, 3, 3);
    if (mobile)
        return groups(digits, 4, 3);
    if (digits.startsWith(QLatin1Char('0')))
        return groups(digits, 2, 4);
    // A second width of 0 leaves out the middle group and its blank.
    return groups(digits, 4, 0);
}

QString ZELGetPrettyString(const QString &text)
{
    QString out = text;
    bool wordStart = true;
    for (QChar &c : out) {
        // Lowered first, so that a capital at a word's start is then raised again. Only a blank
        // starts a new word: "o'NEIL-smith" becomes "O'neil-smith".
        if (isUpperAscii(c))
            c = QChar(c.unicode() + ('a' - 'A'));
        if (wordStart && isLowerAscii(c))
            c = QChar(c.unicode() - ('a' - 'A'));
        wordStart = c == QLatin1Char(' ');
    }
    return out;
}

QString GetAddressFieldNo(const QString &text, int n)
{
    if (n < 0)
        return QString();
    const QStringList lines = text.split(QLatin1Char('\n'));
    return n < lines.size() ? lines[n].left(30) : QString();
}

bool GetField(const QString &text, int n, QString &field)
{
    field.clear();
    // Field n needs n commas before it: "a," has an empty field 1 and still gives true, while
    // field 2 gives false.
    if (n < 0 || text.count(QLatin1Char(',')) < n)
        return false;
    field = text.section(QLatin1Char(','), n, n);
    return true;
}

QStringList GetCommaSeparatedList(const QString &text)
{
    QStringList items;
    QString current;
    for (QChar c : text) {
        if (c == QLatin1Char(' '))
            continue;
        if (c == QLatin1Char(',')) {
            items << current.toUpper();
            current.clear();
        } else {
            current += c;
        }
    }
    // The last item has no comma after it, so it is added here; "a, b c," gives "A", "BC" and an
    // empty item.
    items << current.toUpper();
    return items;
}

QString ZELGetRateBasis(const QString &basis)
{
    if (basis.isEmpty())
        return QString();
    // Case matters: a lower-case letter falls to the default and gives an empty unit.
    switch (basis.at(0).unicode()) {
    case '$': return QStringLiteral("val");
    case 'D':
    case 'K': return __global_usa ? QStringLiteral("mi") : QStringLiteral("km");
    case 'G': return QStringLiteral("gms");
    case 'H':
    case 'M':
    case 'T': return QStringLiteral("min");
    case 'P': return QStringLiteral("pcs");
    case 'V': return QStringLiteral("vol");
    case 'W': return __global_usa ? QStringLiteral("lbs") : QStringLiteral("kgs");
    default: return QString();
    }
}

QString GetChecklistKind(const QString &kind)
{
    static const struct { const char *kind; const char *name; } names[] = {
        {"arrive", "Arrive Stop"}, {"arrivepu", "Arrive Stop"}, {"arrivedrp", "Arrive Stop"},
        {"leave", "Leave Stop"},   {"leavepu", "Leave Stop"},   {"leavedrp", "Leave Stop"},
        {"accept", "Accept Job"},  {"complete", "Complete Job"},
    };
    for (const auto &n : names)
        if (kind.compare(QLatin1String(n.kind), Qt::CaseInsensitive) == 0)
            return QLatin1String(n.name);
    return kind;
}

int GetCalendarGroupNumber(int index)
{
    // The mask keeps the shift within 0 to 31: 33 gives 2, and -1 counts as 31, the sign bit.
    return int(1u << (unsigned(index) & 31u));
}
