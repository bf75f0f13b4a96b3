/*
 * Looks up elements and attributes in a pugixml tree and converts their text to and from Qt
 * values, Currency and real-number days. A typical reader finds the attribute with
 * XMLFindAttribute, trims it in XMLGetNodeString and hands the text to the matching XMLTextTo
 * function; absent or malformed text gives a default value, not an error. The writers go the other
 * way, and the date writers give an invalid date the fields of 30 December 1899. The shared
 * mutable state is one per-thread switch, which makes attribute look-ups case-sensitive while an
 * XMLExactAttributeNames object lives.
 */
#include "link/XMLValues.h"

#include <QLocale>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace {

// An element or attribute name, held as UTF-8 once per look-up so that each
// candidate is compared in place. ASCII letters match regardless of case;
// other characters must match exactly (the server's names are ASCII).
class NameKey {
public:
    explicit NameKey(QAnyStringView name)
    {
        // The view may hold UTF-16, UTF-8 or Latin-1. Only UTF-8 can be copied as it stands; a
        // Latin-1 character above 0x7F takes two bytes in UTF-8, so that form is converted as
        // well.
        name.visit([this](auto view) {
            using View = decltype(view);
            if constexpr (std::is_same_v<View, QStringView>) {
                const QByteArray utf8 = view.toUtf8();
                m_bytes.append(utf8.constData(), utf8.size());
            } else if constexpr (std::is_same_v<View, QUtf8StringView>) {
                m_bytes.append(reinterpret_cast<const char *>(view.data()), view.size());
            } else {
                const QByteArray utf8 = QString(view).toUtf8();
                m_bytes.append(utf8.constData(), utf8.size());
            }
        });
    }

    bool matches(const pugi::char_t *candidate) const
    {
        if (!candidate)
            return false;
        // The terminator is tested before anything past it is read, so a candidate shorter than
        // the key ends the loop. The check after the loop refuses longer ones: the key "Job" does
        // not match "JobDay".
        for (char want : m_bytes) {
            const char got = *candidate++;
            if (got == '\0' || foldAscii(got) != foldAscii(want))
                return false;
        }
        return *candidate == '\0';
    }

private:
    // Folding by hand keeps the result independent of the C locale and leaves the bytes of
    // multi-byte UTF-8 characters alone.
    static char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

    // Names of up to 48 bytes stay inside the object, so the usual look-up needs no heap
    // allocation for the key.
    QVarLengthArray<char, 48> m_bytes;
};

constexpr int kMsecsPerDay = 24 * 60 * 60 * 1000;

// A fixed-position field, 1-based, read as a signed decimal number (leading
// blanks allowed): a field that is not a number, or lies beyond the end of
// the text, counts as 0.
int field(QStringView text, int position, int length = 2)
{
    QStringView part = text.mid(position - 1, length);
    while (!part.isEmpty() && part.front() == QLatin1Char(' '))
        part = part.mid(1);
    bool negative = false;
    if (!part.isEmpty() && (part.front() == QLatin1Char('-') || part.front() == QLatin1Char('+'))) {
        negative = part.front() == QLatin1Char('-');
        part = part.mid(1);
    }
    if (part.isEmpty())
        return 0;
    // Callers ask for two or four characters, so the sum cannot overflow. " 7" gives 7 and "-5"
    // gives -5, while "1x" gives 0 as a whole, not 1.
    int value = 0;
    for (QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    return negative ? -value : value;
}

// All or nothing: a time out of range, such as hour 24, makes the whole value invalid even when
// the date is good. Compare timeFromFields, which falls back to midnight.
QDateTime dateTimeFromFields(int year, int month, int day, int hour, int minute, int second)
{
    if (day == 0 || !QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return QDateTime();
    return CombineDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

QDate dateFromFields(int year, int month, int day)
{
    if (day == 0 || !QDate::isValid(year, month, day))
        return QDate();
    return QDate(year, month, day);
}

// Fields out of range become midnight, so a caller cannot tell a malformed time from a real
// 00:00:00.
QTime timeFromFields(int hour, int minute, int second)
{
    return QTime::isValid(hour, minute, second) ? QTime(hour, minute, second) : QTime(0, 0);
}

// The calendar fields of a date-time; the value 0 (invalid) is day zero, midnight.
struct Fields {
    int year, month, day, hour, minute, second;
};

// The result can be printed without further checks: an invalid date is replaced by DayZero() and
// an invalid time by midnight, each independently of the other.
Fields fieldsOf(const QDate &date, const QTime &time)
{
    const QDate d = date.isValid() ? date : DayZero();
    const QTime t = time.isValid() ? time : QTime(0, 0);
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

Fields fieldsOf(const QDateTime &value)
{
    return value.isValid() ? fieldsOf(value.date(), value.time()) : fieldsOf(QDate(), QTime());
}

// One colour name with the colour it stands for and the font colour that goes with it;
// XMLTextToColour returns both from the same row.
struct ColourName {
    const char *name;
    int colour;
    int fontColour;
};

// Colours are 0x00BBGGRR. Cyan is blue plus green; the table the server's
// files were written against had it as 0xFF00FF, which is magenta.
constexpr ColourName kColourNames[] = {
    {"Red", 0x0000FF, 0x000000},
    {"Blue", 0xFF0000, 0xFFFFFF},
    {"Brown", 0x008080, 0xFFFFFF},
    {"Cyan", 0xFFFF00, 0x000000},
    {"Green", 0x008000, 0x000000},
    {"Magenta", 0x800080, 0xFFFFFF},
    {"Pink", 0xF79FF4, 0x000000},
    {"Yellow", 0x00FFFF, 0x000000},
    {"Black", 0x000000, 0xFFFFFF},
};

}

// ---- Element and attribute access ----------------------------------------------

bool XMLNameIs(const pugi::xml_node &node, QAnyStringView name)
{
    return node.type() == pugi::node_element && NameKey(name).matches(node.name());
}

QString XMLNodeName(const pugi::xml_node &node)
{
    return XMLToQString(node.name());
}

// Searches direct children only, in document order, and returns a null node when none matches. The
// key is built once, before the loop, because building it may convert the text.
pugi::xml_node XMLFindChild(const pugi::xml_node &node, QAnyStringView name)
{
    const NameKey key(name);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && key.matches(child.name()))
            return child;
    }
    return {};
}

// Starts after the given node, so feeding each result back in walks all siblings of that name
// without returning the same one twice.
pugi::xml_node XMLNextSibling(const pugi::xml_node &node, QAnyStringView name)
{
    return node ? XMLFindSelfOrSibling(node.next_sibling(), name) : pugi::xml_node();
}

// Tests the given node first. A caller holding a first child can use it directly, where
// XMLNextSibling would skip that child.
pugi::xml_node XMLFindSelfOrSibling(const pugi::xml_node &node, QAnyStringView name)
{
    const NameKey key(name);
    for (pugi::xml_node n = node; n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && key.matches(n.name()))
            return n;
    }
    return {};
}

pugi::xml_node XMLFirstElement(const pugi::xml_node &node)
{
    pugi::xml_node n = node.first_child();
    while (n && n.type() != pugi::node_element)
        n = n.next_sibling();
    return n;
}

pugi::xml_node XMLNextElement(const pugi::xml_node &node)
{
    pugi::xml_node n = node.next_sibling();
    while (n && n.type() != pugi::node_element)
        n = n.next_sibling();
    return n;
}

// The list holds pugixml handles, not copies of the elements, so the document must outlive it.
// Text and comment nodes are left out.
QList<pugi::xml_node> XMLChildElements(const pugi::xml_node &node)
{
    QList<pugi::xml_node> out;
    for (pugi::xml_node c = XMLFirstElement(node); c; c = XMLNextElement(c))
        out.append(c);
    return out;
}

namespace {
// One switch per thread, so a scope opened on one thread does not change look-ups on another. Only
// XMLFindAttribute reads it; element names are matched regardless of case either way.
thread_local bool t_exactAttributeNames = false;
}

// Remembers the state it found, so that scopes can be nested: leaving an inner one puts back true,
// and leaving the outermost puts back false.
XMLExactAttributeNames::XMLExactAttributeNames() : m_outer(t_exactAttributeNames)
{
    t_exactAttributeNames = true;
}

XMLExactAttributeNames::~XMLExactAttributeNames()
{
    t_exactAttributeNames = m_outer;
}

pugi::xml_attribute XMLFindAttribute(const pugi::xml_node &node, QAnyStringView name)
{
    if (!node)
        return {};
    // pugixml's own look-up compares the names byte for byte, with no key to build and no folding,
    // but "jobday" then no longer finds "JobDay".
    if (t_exactAttributeNames) {
        const QByteArray exact = XMLFromQString(name);
        return node.attribute(exact.constData());
    }
    const NameKey key(name);
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (key.matches(a.name()))
            return a;
    }
    return {};
}

bool XMLHasAttribute(const pugi::xml_node &node, QAnyStringView name)
{
    return bool(XMLFindAttribute(node, name));
}

QString XMLGetNodeRawString(const pugi::xml_node &node, QAnyStringView name)
{
    // The value comes back untrimmed, and a null string means the attribute is absent.
    // XMLGetNodeString is the trimmed counterpart.
    const pugi::xml_attribute a = XMLFindAttribute(node, name);
    return a ? XMLToQString(a.value()) : QString();
}

bool XMLSetAttribute(pugi::xml_node node, QAnyStringView name, const QString &value)
{
    // Only elements and the XML declaration can carry attributes; a null node fails here too.
    if (node.type() != pugi::node_element && node.type() != pugi::node_declaration)
        return false;
    // The look-up follows the current matching mode. Regardless of case, setting "id" overwrites
    // an existing "ID", which keeps its spelling; under XMLExactAttributeNames a second attribute
    // is appended instead.
    pugi::xml_attribute a = XMLFindAttribute(node, name);
    if (!a)
        a = node.append_attribute(XMLFromQString(name).constData());
    return a && a.set_value(value.toUtf8().constData());
}

QString XMLGetNodeText(const pugi::xml_node &node)
{
    return XMLToQString(node.text().get());
}

QString XMLToQString(const pugi::char_t *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QByteArray XMLFromQString(QAnyStringView text)
{
    return text.toString().toUtf8();
}

QString XMLTrim(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Everything up to U+0020 goes, control characters included, but a no-break space (U+00A0)
    // stays. Text made only of blanks lets begin reach end and comes out empty.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.sliced(begin, end - begin).toString();
}

// ---- Text conversions --------------------------------------------------------------

QChar XMLTextToChar(QStringView text)
{
    const QString t = XMLTrim(text);
    return t.isEmpty() ? QChar() : t.front();
}

int XMLTextToInteger(QStringView text)
{
    const QString t = XMLTrim(text);
    for (QChar c : t) {
        // Decimal only: no hexadecimal or other prefixes.
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('+'))
            return 0;
    }
    // The filter above lets signs through anywhere, so "1-2" gets this far and is refused by
    // toInt. A number too large for int gives 0 as well.
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    return ok ? value : 0;
}

namespace {

// Digits, one point, digits: at most this many characters go the short way.
constexpr qsizetype kPlainDecimalMax = 40;

// The two overloads let one template read both UTF-8 bytes and UTF-16 units. Going through
// unsigned char keeps a byte above 0x7F from being sign-extended.
char16_t unitAt(QByteArrayView v, qsizetype i)
{
    return char16_t(static_cast<unsigned char>(v[i]));
}

char16_t unitAt(QStringView v, qsizetype i)
{
    return v[i].unicode();
}

// Accepts an optional minus, digits, and optionally a point followed by more digits. No plus,
// blank or exponent is taken, so nullopt means "not in this form" rather than "not a number". A
// null point admits whole numbers only.
template <class View>
std::optional<double> plainDecimal(View text, QChar point)
{
    const qsizetype n = text.size();
    if (n == 0 || n > kPlainDecimalMax)
        return std::nullopt;
    char buf[kPlainDecimalMax];
    qsizetype i = 0;
    if (unitAt(text, 0) == u'-') {
        buf[0] = '-';
        i = 1;
    }
    qsizetype before = 0, after = 0;
    bool seenPoint = false;
    std::uint64_t digits = 0;
    for (; i < n; ++i) {
        const char16_t c = unitAt(text, i);
        if (c >= u'0' && c <= u'9') {
            buf[i] = char(c);
            ++(seenPoint ? after : before);
            // With 20 or more digits this may wrap round, which does no harm: the sum is used only
            // when there are at most 15 digits.
            digits = digits * 10 + std::uint64_t(c - u'0');
        } else if (!seenPoint && !point.isNull() && c == point.unicode()) {
            buf[i] = '.';
            seenPoint = true;
        } else {
            return std::nullopt;
        }
    }
    // Digits are required before the point, and after it when there is one: "-", ".5" and "5." are
    // all refused here.
    if (before == 0 || (seenPoint && after == 0))
        return std::nullopt;
    // Up to 15 digits the digits and the power of ten are both exact doubles,
    // and one division rounds correctly: the same value the full reader
    // gives, without it.
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (before + after <= 15 && after <= 22) {
        // "12.50" arrives as digits 1250 with two after the point: 1250 / 100 = 12.5. The sign was
        // kept only in buf, so it is applied now.
        const double value = double(digits) / powersOfTen[after];
        return buf[0] == '-' ? -value : value;
    }
    double value = 0;
    // Longer numbers are read from buf, where the caller's point has already become '.', the only
    // one from_chars knows. It works on a range, so buf needs no terminator.
    const auto [end, ec] = std::from_chars(buf, buf + n, value);
    if (ec != std::errc() || end != buf + n || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}

std::optional<double> XMLPlainDecimal(QByteArrayView text, QChar point)
{
    return plainDecimal(text, point);
}

std::optional<double> XMLPlainDecimal(QStringView text, QChar point)
{
    return plainDecimal(text, point);
}

double XMLTextToDouble(QStringView text)
{
    // The short way sees the text untrimmed; surrounding blanks, a plus sign or an exponent simply
    // send it on to the general reader below.
    if (const auto plain = XMLPlainDecimal(text, QLatin1Char('.')))
        return *plain;
    const QString t = XMLTrim(text);
    if (t.isEmpty())
        return 0;
    // The general forms ("1E3", "-2.5E-7"); a comma is no point, nor a
    // grouping the server writes.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(t, &ok);
    // QLocale also reads "inf" and "nan"; the finite test turns those into 0.
    return ok && std::isfinite(value) ? value : 0;
}

Currency XMLTextToCurrency(QStringView text)
{
    QString t = XMLTrim(text);
    // One leading "$" is dropped, with any blanks after it: "$ 12.50" and "$-5" are read, but
    // "-$5" is malformed because the sign comes first.
    if (t.startsWith(QLatin1Char('$')))
        t = XMLTrim(QStringView(t).mid(1, 99));
    // Sign, digits and at most one decimal point: anything else (a second
    // "$", thousands separators, a comma) is malformed.
    const QChar point = QLatin1Char('.');
    bool seenPoint = false;
    bool seenDigit = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
        } else if (c == point && !seenPoint) {
            seenPoint = true;
        } else if (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
        } else {
            return Currency();
        }
    }
    // A lone sign or point passes the loop, so at least one digit is required before parsing.
    if (!seenDigit)
        return Currency();
    return Currency::parse(t, point).value_or(Currency());
}

bool XMLTextToBoolean(QStringView text)
{
    const QString t = XMLTrim(text);
    // Only these four words count as true, in any case. Everything else, "1" and empty text
    // included, is false.
    for (const char *yes : {"True", "Yes", "Y", "T"}) {
        if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int XMLTextToColour(QStringView text, int &fontColour)
{
    // Set before the search so that the caller's variable is defined even when the name is unknown
    // and ColourNone is returned.
    fontColour = 0;
    const QString t = XMLTrim(text);
    for (const ColourName &entry : kColourNames) {
        if (t.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            fontColour = entry.fontColour;
            return entry.colour;
        }
    }
    return ColourNone;
}

QDateTime XMLTextToDateTime(QStringView text)
{
    const QString t = XMLTrim(text);
    if (t.isEmpty())
        return QDateTime();
    // The form is DDMMYYYYHHMM with optional seconds. The year is read as two pairs: in
    // "250320241430" they are 20 and 24, giving 20 * 100 + 24 = 2024, then 14:30:00.
    const int second = t.size() >= 13 ? field(t, 13) : 0;
    return dateTimeFromFields(field(t, 5) * 100 + field(t, 7), field(t, 3), field(t, 1),
                              field(t, 9), field(t, 11), second);
}

QDateTime XMLTextToZELDateTime(QStringView text)
{
    const QString t = XMLTrim(text);
    if (t.isEmpty())
        return QDateTime();
    // Year first: YYYYMMDDHHMMSS. Fields missing at the end count as 0, so "20240325" is midnight
    // of that day and "202403251430" is 14:30:00.
    return dateTimeFromFields(field(t, 1, 4), field(t, 5), field(t, 7),
                              field(t, 9), field(t, 11), field(t, 13));
}

QDateTime XMLTextToSQLDateTime(QStringView text)
{
    const QString t = XMLTrim(text);
    // The length must be exactly that of "2024-03-25 14:30:00". The separators are skipped by
    // position and not checked.
    if (t.size() != 19)
        return QDateTime();
    return dateTimeFromFields(field(t, 1, 4), field(t, 6), field(t, 9),
                              field(t, 12), field(t, 15), field(t, 18));
}

QDate XMLTextToDate(QStringView text)
{
    const QString t = XMLTrim(text);
    if (t.size() < 2)
        return QDate();
    // Day first, DDMMYYYY: "25032024" is 25 March 2024. Text cut short leaves a field at 0 and so
    // gives an invalid date.
    return dateFromFields(field(t, 5, 4), field(t, 3), field(t, 1));
}

QDate XMLTextToZELDate(QStringView text)
{
    const QString t = XMLTrim(text);
    // The length alone selects the form: YYMMDD, the job day with its year counted from 1900, or
    // YYYYMMDD.
    switch (t.size()) {
    case 6: {
        // Two-digit years turn at 50: 51 becomes 1951 and 50 becomes 2050.
        const int yy = field(t, 1);
        return dateFromFields(yy > 50 ? 1900 + yy : 2000 + yy, field(t, 3), field(t, 5));
    }
    case 7: {
        // The job day as one number: a text that is not a number is day 0.
        const int v = XMLTextToInteger(t);
        // For 1240325 the year is 124 + 1900 = 2024, the month 12403 % 100 = 3 and the day 25.
        return v > 0 ? dateFromFields(v / 10000 + 1900, v / 100 % 100, v % 100) : QDate();
    }
    case 8:
        return dateFromFields(field(t, 1, 4), field(t, 5), field(t, 7));
    default:
        return QDate();
    }
}

QTime XMLTextToTime(QStringView text)
{
    QString t = XMLTrim(text);
    // Restores leading zeros lost when the time was written as a number: "93005" becomes "093005",
    // 09:30:05. Empty text becomes midnight, and "930" is 00:09:30; hours and minutes alone are
    // for XMLGetNodeShortTime.
    if (t.size() < 6)
        t.prepend(QString(6 - t.size(), QLatin1Char('0')));
    return timeFromFields(field(t, 1), field(t, 3), field(t, 5));
}

// ---- Readers -------------------------------------------------------------------------

QString XMLGetNodeString(const pugi::xml_node &node, QAnyStringView name)
{
    // The typed readers below build on this function, so for them an absent attribute and a blank
    // one give the same default.
    const pugi::xml_attribute a = XMLFindAttribute(node, name);
    if (!a)
        return QString();
    // Every character up to U+0020 is a single byte in UTF-8: trim before
    // converting, so the common untrimmed value costs one conversion.
    QByteArrayView bytes(a.value());
    while (!bytes.isEmpty() && static_cast<unsigned char>(bytes.front()) <= 0x20)
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && static_cast<unsigned char>(bytes.back()) <= 0x20)
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

QChar XMLGetNodeChar(const pugi::xml_node &node, QAnyStringView name)
{
    return XMLTextToChar(XMLGetNodeString(node, name));
}

int XMLGetNodeInteger(const pugi::xml_node &node, QAnyStringView name)
{
    return XMLTextToInteger(XMLGetNodeString(node, name));
}

double XMLGetNodeDouble(const pugi::xml_node &node, QAnyStringView name)
{
    return XMLTextToDouble(XMLGetNodeString(node, name));
}

Currency XMLGetNodeCurrency(const pugi::xml_node &node, QAnyStringView name)
{
    return XMLTextToCurrency(XMLGetNodeString(node, name));
}

Currency XMLGetNodeCents(const pugi::xml_node &node, QAnyStringView name)
{
    // The attribute holds cents: "1250" becomes 12.50.
    return XMLGetNodeCurrency(node, name).dividedBy(100);
}

bool XMLGetNodeBoolean(const pugi::xml_node &node, QAnyStringView name)
{
    return XMLTextToBoolean(XMLGetNodeString(node, name));
}

int XMLGetNodeColour(const pugi::xml_node &node, QAnyStringView name, int &fontColour)
{
    return XMLTextToColour(XMLGetNodeString(node, name), fontColour);
}

QDateTime XMLGetNodeDateTime(const pugi::xml_node &node, QAnyStringView name)
{
    return XMLTextToDateTime(XMLGetNodeString(node, name));
}

QDateTime XMLGetZELNodeDateTime(const pugi::xml_node &node, QAnyStringView name)
{
    return XMLTextToZELDateTime(XMLGetNodeString(node, name));
}

QDateTime XMLGetNodeSQLDateTime(const pugi::xml_node &node, QAnyStringView name)
{
    return XMLTextToSQLDateTime(XMLGetNodeString(node, name));
}

QDate XMLGetNodeDate(const pugi::xml_node &node, QAnyStringView name)
{
    return XMLTextToDate(XMLGetNodeString(node, name));
}

QDate XMLGetZELNodeDate(const pugi::xml_node &node, QAnyStringView name)
{
    return XMLTextToZELDate(XMLGetNodeString(node, name));
}

QTime XMLGetNodeTime(const pugi::xml_node &node, QAnyStringView name)
{
    return XMLTextToTime(XMLGetNodeString(node, name));
}

QTime XMLGetNodeShortTime(const pugi::xml_node &node, QAnyStringView name)
{
    // Hours and minutes as one number: 930 is 09:30 and 5 is 00:05. An absent attribute reads as
    // 0, midnight, and so does an impossible time such as 2460.
    const int v = XMLGetNodeInteger(node, name);
    return timeFromFields(v / 100, v % 100, 0);
}

// ---- Writers -------------------------------------------------------------------------

QString XMLGetString(int value)
{
    return QString::number(value);
}

QString XMLGetString(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Negative zero compares equal to 0 too, so "-0" is not written.
    if (value == 0)
        return QStringLiteral("0");
    // The general form: plain up to 15 significant digits, else "1.5E20",
    // with a point in every region (std::to_chars never asks the C locale).
    char buffer[64];
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 is written "0.3". The buffer has ample
    // room for that many digits with sign, point and exponent.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    QString text = QString::fromLatin1(buffer, written.ptr - buffer).toUpper();
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(QLatin1Char('-'));
        exponent.remove(0, (negative || exponent.startsWith(QLatin1Char('+'))) ? 1 : 0);
        // to_chars pads the exponent to two digits, so 0.00001 arrives as "1E-05" and leaves as
        // "1E-5". The last digit is kept whatever it is.
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = text.left(e + 1) + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    return text;
}

QString XMLGetString(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString XMLGetString(const QString &value)
{
    return XMLTrim(value);
}

// Without this overload a string literal would select the bool one, since pointer to bool is a
// standard conversion and ranks above the conversion to QString.
QString XMLGetString(const char *value)
{
    return XMLTrim(QString::fromUtf8(value));
}

QString XMLGetString(QChar value)
{
    return XMLTrim(QStringView(&value, 1));
}

QString XMLGetStringDouble(double value)
{
    return XMLGetString(value);
}

QString XMLGetStringDateTime(const QDateTime &value, bool withSeconds)
{
    const Fields f = fieldsOf(value);
    // Day first, the form XMLTextToDateTime reads: 25 March 2024 14:30 is "250320241430". An
    // invalid value without seconds is "301218990000".
    return withSeconds
        ? QString::asprintf("%.2d%.2d%04d%.2d%.2d%.2d", f.day, f.month, f.year, f.hour, f.minute, f.second)
        : QString::asprintf("%.2d%.2d%04d%.2d%.2d", f.day, f.month, f.year, f.hour, f.minute);
}

QString XMLGetStringDateTimeYYYYMMDD(const QDateTime &value)
{
    const Fields f = fieldsOf(value);
    // Year first and without seconds; XMLTextToZELDateTime reads it back with the seconds at 0.
    return QString::asprintf("%04d%.2d%.2d%.2d%.2d", f.year, f.month, f.day, f.hour, f.minute);
}

QString XMLGetStringZELDate(const QDateTime &value)
{
    return XMLGetStringZELDate(value.isValid() ? value.date() : QDate());
}

QString XMLGetStringZELDate(const QDate &value)
{
    const Fields f = fieldsOf(value, QTime());
    return QString::asprintf("%.4d%.2d%.2d", f.year, f.month, f.day);
}

QString XMLGetStringZELDateDDMMYYYY(const QDateTime &value)
{
    return XMLGetStringZELDateDDMMYYYY(value.isValid() ? value.date() : QDate());
}

QString XMLGetStringZELDateDDMMYYYY(const QDate &value)
{
    const Fields f = fieldsOf(value, QTime());
    return QString::asprintf("%.2d%.2d%.4d", f.day, f.month, f.year);
}

QString XMLGetStringZELDateYYYMMDD(const QDateTime &value)
{
    return XMLGetStringZELDateYYYMMDD(value.isValid() ? value.date() : QDate());
}

QString XMLGetStringZELDateYYYMMDD(const QDate &value)
{
    const Fields f = fieldsOf(value, QTime());
    // The year is counted from 1900 and not padded: 25 March 2024 is "1240325", but 31 December
    // 1999 is "991231", six characters, which XMLTextToZELDate takes through its two-digit-year
    // form.
    return QString::asprintf("%d%.2d%.2d", f.year - 1900, f.month, f.day);
}

QString XMLGetStringZELDate(int jobDay)
{
    // Splits the job day number and writes the day first: 1240325 gives "25032024". The date
    // overloads of the same name write the year first, so the argument's type decides the order.
    return QString::asprintf("%.2d%.2d%.4d", jobDay % 100, jobDay / 100 % 100, jobDay / 10000 + 1900);
}

QString XMLGetStringTime(const QDateTime &value)
{
    return XMLGetStringTime(value.isValid() ? value.time() : QTime());
}

QString XMLGetStringTime(const QTime &value)
{
    const Fields f = fieldsOf(QDate(), value);
    // HHMMSS, with milliseconds dropped and an invalid time written "000000". The empty date
    // passed to fieldsOf only fills fields not used here.
    return QString::asprintf("%.2d%.2d%.2d", f.hour, f.minute, f.second);
}

QString XMLGetStringCurrency(const Currency &value)
{
    // Written in cents without a decimal point, the unit XMLGetNodeCents reads: 12.50 is "1250".
    return QString::number(value.floorCents());
}

QString XMLGetStringJobDay(int jobDay)
{
    return QString::number(jobDay);
}

QString XMLGetStringJobDayYYYYMMDD(int jobDay)
{
    return QString::asprintf("%.4d%.2d%.2d", jobDay / 10000 + 1900, jobDay / 100 % 100, jobDay % 100);
}

// ---- The real-number day form ----------------------------------------------------------

QDate DayZero()
{
    return QDate(1899, 12, 30);
}

double DateToDays(const QDate &value)
{
    // An invalid date and day zero itself both give 0, and DateFromDays reads 0 as invalid, so 30
    // December 1899 does not survive the round trip.
    return value.isValid() ? double(DayZero().daysTo(value)) : 0;
}

double TimeToDays(const QTime &value)
{
    // The fraction of the day that has passed: 06:00 is 21600000 / 86400000 = 0.25. The cast comes
    // before the division, which would otherwise be a whole-number one.
    return value.isValid() ? double(value.msecsSinceStartOfDay()) / kMsecsPerDay : 0;
}

double DateTimeToDays(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    const double day = DateToDays(value.date());
    const double time = TimeToDays(value.time());
    // Before day zero the whole part counts back and the time still runs forward.
    return day < 0 ? day - time : day + time;
}

namespace {

// Whole day and milliseconds into it, rounded to the millisecond.
bool splitDays(double days, qint64 &wholeDays, int &msecs)
{
    // The bound is tested before the cast to qint64 below, which is undefined for NaN, infinity
    // and values out of range.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return false;
    double whole = std::trunc(days);
    double ms = std::round(std::fabs(days - whole) * kMsecsPerDay);
    // Rounding can fill the whole day: 1.9999999999 gives 86400000 ms, which is carried into day 2
    // at 0 ms. QTime has no value for 24:00.
    if (ms >= kMsecsPerDay) {
        ms -= kMsecsPerDay;
        whole += 1;
    }
    wholeDays = qint64(whole);
    msecs = int(ms);
    return true;
}

}

QDate DateFromDays(double days)
{
    qint64 whole = 0;
    int ms = 0;
    // Only exactly 0 stands for "no date"; 0.5 still gives 30 December 1899.
    if (days == 0 || !splitDays(days, whole, ms))
        return QDate();
    return DayZero().addDays(whole);
}

QTime TimeFromDays(double days)
{
    qint64 whole = 0;
    int ms = 0;
    // Here 0 is a real value, midnight, and the whole days are ignored: 36.75 gives 18:00.
    if (!splitDays(days, whole, ms))
        return QTime(0, 0);
    return QTime::fromMSecsSinceStartOfDay(ms);
}

QDateTime DateTimeFromDays(double days)
{
    qint64 whole = 0;
    int ms = 0;
    if (days == 0 || !splitDays(days, whole, ms))
        return QDateTime();
    return CombineDateTime(DayZero().addDays(whole), QTime::fromMSecsSinceStartOfDay(ms));
}

QDateTime CombineDateTime(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return QDateTime();
    const QTime t = time.isValid() ? time : QTime(0, 0);
    QDateTime result(date, t, Qt::LocalTime);
    // A wall-clock time skipped by a daylight-saving change still names a
    // moment: take the first one after the gap rather than losing the value.
    for (int shift = 1; !result.isValid() && shift <= 4; ++shift) {
        // Half-hour steps, at most two hours. If 02:15 falls in a gap from 02:00 to 03:00, 02:45
        // is tried next and then 03:15 is taken.
        const QTime later = t.addSecs(shift * 30 * 60);
        // addSecs wraps at midnight, so 23:45 would become 00:15 of the same date, earlier than
        // asked; stop and leave the result invalid.
        if (later < t)
            break;
        result = QDateTime(date, later, Qt::LocalTime);
    }
    return result;
}
