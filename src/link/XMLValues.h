#pragma once

// The one place that fixes how values travel as XML attribute text, plus the
// case-insensitive element and attribute look-ups everyone uses on pugixml
// documents.
//
// Readers (XMLGetNode…) take an element (which may be empty) and an attribute
// name and never fail: missing or malformed text gives the type's empty value
// (empty text, NUL, 0, false, ColourNone, invalid QDateTime/QDate, midnight).
// Writers (XMLGetString…) turn a value into attribute text.
//
// Element and attribute names are matched without regard to case, as the
// server expects. Names are QAnyStringView so that QString, u"…" and plain "…"
// literals all pass without a copy.
//
// Dates and times are local-time QDateTime/QDate/QTime; the date-time value 0
// ("no date", "no time") is an invalid QDateTime/QDate. A time of day alone
// (XMLGetNodeTime, XMLGetNodeShortTime) is a QTime; its 0 is midnight,
// QTime(0, 0), never an invalid QTime. DateTimeToDays and friends
// convert to and from the real-number form (days since 30 December 1899).
//
// Real numbers and money are written with a point in every region: the
// server, its files and the console's own settings are read by workstations
// of any region. A reader takes the point only: a comma is no point, and
// "1,234" is malformed, not 1.234. What an older workstation of a comma region
// wrote into a file the console keeps ("10,5") is read through
// platform::PointForOlderComma first, where such a file is read. Only what a
// person reads or types takes the region's form.

#include "link/Currency.h"

#include <QAnyStringView>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <pugixml.hpp>

#include <optional>

// ---- Colour values: 0x00BBGGRR, red in the low byte ------------------------

// "No colour": the colour is not set and a rule carrying it does nothing.
inline constexpr int ColourNone = 0x1FFFFFFF;

// ---- Element and attribute access, names without regard to case -------------

// True when the element's name equals name (case-insensitive); false for an empty node.
bool XMLNameIs(const pugi::xml_node &node, QAnyStringView name);
// The element's name as text (empty for an empty node).
QString XMLNodeName(const pugi::xml_node &node);
// The first child element named name; an empty node when none (or node is empty).
pugi::xml_node XMLFindChild(const pugi::xml_node &node, QAnyStringView name);
// The next sibling element after node named name; an empty node when none.
pugi::xml_node XMLNextSibling(const pugi::xml_node &node, QAnyStringView name);
// From node itself onwards along its siblings, the first element named name
// (node included); an empty node when none. For walks like "the first `zel`
// among the document element and its siblings".
pugi::xml_node XMLFindSelfOrSibling(const pugi::xml_node &node, QAnyStringView name);
// The first child element (comments and text skipped); an empty node when none.
pugi::xml_node XMLFirstElement(const pugi::xml_node &node);
// The next sibling element after node; an empty node when none.
pugi::xml_node XMLNextElement(const pugi::xml_node &node);
// The child elements in document order.
QList<pugi::xml_node> XMLChildElements(const pugi::xml_node &node);
// The first attribute named name; an empty attribute when none.
pugi::xml_attribute XMLFindAttribute(const pugi::xml_node &node, QAnyStringView name);
// While one lives (on this thread), attribute names are matched exactly as
// written, as the layout file wants; element names stay case-blind. Hold it
// only around attribute reads, never across a request.
class XMLExactAttributeNames {
public:
    XMLExactAttributeNames();
    ~XMLExactAttributeNames();
    XMLExactAttributeNames(const XMLExactAttributeNames &) = delete;
    XMLExactAttributeNames &operator=(const XMLExactAttributeNames &) = delete;

private:
    bool m_outer;
};
// Whether the element has an attribute of that name.
bool XMLHasAttribute(const pugi::xml_node &node, QAnyStringView name);
// The attribute's text exactly as stored (not trimmed); empty when absent.
QString XMLGetNodeRawString(const pugi::xml_node &node, QAnyStringView name);
// Sets the attribute's text: the existing attribute of that name (any case)
// keeps its spelling, else a new attribute is appended with name as given.
// The value is stored as given (writers do the trimming). False on an empty node.
bool XMLSetAttribute(pugi::xml_node node, QAnyStringView name, const QString &value);
// The element's own character data (its first PCDATA/CDATA child) as text, not trimmed.
QString XMLGetNodeText(const pugi::xml_node &node);

// pugixml keeps UTF-8.
QString XMLToQString(const pugi::char_t *text);
QByteArray XMLFromQString(QAnyStringView text);

// Removes leading and trailing blanks and control characters (every
// character up to U+0020): what "trimmed" means for attribute text.
QString XMLTrim(QStringView text);

// ---- Readers -------------------------------------------------------------------

QString XMLGetNodeString(const pugi::xml_node &node, QAnyStringView name);
// First character of the trimmed text; QChar() (NUL) when empty or absent.
QChar XMLGetNodeChar(const pugi::xml_node &node, QAnyStringView name);
// Decimal 32-bit integer; 0 when absent, empty, malformed or out of range.
int XMLGetNodeInteger(const pugi::xml_node &node, QAnyStringView name);
// Decimal number with a point; 0 when absent or malformed.
double XMLGetNodeDouble(const pugi::xml_node &node, QAnyStringView name);
// Decimal amount, optionally after one "$"; 0 when absent, empty or malformed.
Currency XMLGetNodeCurrency(const pugi::xml_node &node, QAnyStringView name);
// An amount the server sends in cents (XMLGetNodeCurrency's reading), as money.
Currency XMLGetNodeCents(const pugi::xml_node &node, QAnyStringView name);
// "True", "Yes", "Y", "T" (any case) are true; everything else, "1" included, false.
bool XMLGetNodeBoolean(const pugi::xml_node &node, QAnyStringView name);
// A colour name (Red, Blue, Brown, Cyan, Green, Magenta, Pink, Yellow, Black;
// any case) gives its colour and sets fontColour; otherwise ColourNone with
// fontColour 0.
int XMLGetNodeColour(const pugi::xml_node &node, QAnyStringView name, int &fontColour);
// ddmmyyyyhhnn or ddmmyyyyhhnnss (also ddmmyyyy).
QDateTime XMLGetNodeDateTime(const pugi::xml_node &node, QAnyStringView name);
// yyyymmddhhnnss or yyyymmddhhnn (also yyyymmdd).
QDateTime XMLGetZELNodeDateTime(const pugi::xml_node &node, QAnyStringView name);
// Exactly 19 characters "yyyy-mm-dd hh:nn:ss".
QDateTime XMLGetNodeSQLDateTime(const pugi::xml_node &node, QAnyStringView name);
// ddmmyyyy.
QDate XMLGetNodeDate(const pugi::xml_node &node, QAnyStringView name);
// By length: yymmdd (yy > 50 is 19yy), the job day YYYMMDD, or yyyymmdd.
QDate XMLGetZELNodeDate(const pugi::xml_node &node, QAnyStringView name);
// hhnnss, shorter texts padded with leading zeros; midnight when absent or malformed.
QTime XMLGetNodeTime(const pugi::xml_node &node, QAnyStringView name);
// Integer hhmm (930 is 09:30); midnight when absent or malformed.
QTime XMLGetNodeShortTime(const pugi::xml_node &node, QAnyStringView name);

// The same conversions on text already in hand (the readers are
// XMLGetNodeString followed by these). The text is trimmed first.
QChar XMLTextToChar(QStringView text);
int XMLTextToInteger(QStringView text);
double XMLTextToDouble(QStringView text);
Currency XMLTextToCurrency(QStringView text);
bool XMLTextToBoolean(QStringView text);
int XMLTextToColour(QStringView text, int &fontColour);
QDateTime XMLTextToDateTime(QStringView text);
QDateTime XMLTextToZELDateTime(QStringView text);
QDateTime XMLTextToSQLDateTime(QStringView text);
QDate XMLTextToDate(QStringView text);
QDate XMLTextToZELDate(QStringView text);
QTime XMLTextToTime(QStringView text);

// The plain decimal numbers most values are: an optional "-", digits, and
// optionally point followed by digits, nothing else (no blanks, signs, exponents,
// group separators). Read without the locale's general parser; nullopt for any
// other text, which XMLTextToDouble then reads the general way. What it
// returns is what XMLTextToDouble gives for the same text.
std::optional<double> XMLPlainDecimal(QByteArrayView text, QChar point);
std::optional<double> XMLPlainDecimal(QStringView text, QChar point);

// ---- Writers -------------------------------------------------------------------

// Decimal, "-" for negatives.
QString XMLGetString(int value);
// Shortest general form, up to 15 significant digits, a point in every region.
QString XMLGetString(double value);
// "True" or "False".
QString XMLGetString(bool value);
// The text trimmed (XMLTrim).
QString XMLGetString(const QString &value);
QString XMLGetString(const char *value);
QString XMLGetString(QChar value);
// A char would silently become the int overload.
QString XMLGetString(char) = delete;
// Identical to XMLGetString(double).
QString XMLGetStringDouble(double value);

// Date writers take the date-time apart into calendar date and time of day
// (milliseconds dropped). An invalid QDateTime/QDate is the value 0, which is
// 30 December 1899 00:00 and is written as such ("30121899…"), as the server
// has always received it.

// ddmmyyyyhhnnss with withSeconds, else ddmmyyyyhhnn.
QString XMLGetStringDateTime(const QDateTime &value, bool withSeconds = false);
// yyyymmddhhnn.
QString XMLGetStringDateTimeYYYYMMDD(const QDateTime &value);
// yyyymmdd.
QString XMLGetStringZELDate(const QDateTime &value);
QString XMLGetStringZELDate(const QDate &value);
// ddmmyyyy.
QString XMLGetStringZELDateDDMMYYYY(const QDateTime &value);
QString XMLGetStringZELDateDDMMYYYY(const QDate &value);
// The job day as decimal text (1210107 for 7 January 2021).
QString XMLGetStringZELDateYYYMMDD(const QDateTime &value);
QString XMLGetStringZELDateYYYMMDD(const QDate &value);
// The job day integer as ddmmyyyy: day = v mod 100, month = v div 100 mod 100,
// year = v div 10000 + 1900 (plain arithmetic, no calendar check).
QString XMLGetStringZELDate(int jobDay);
// hhnnss of the time of day.
QString XMLGetStringTime(const QDateTime &value);
QString XMLGetStringTime(const QTime &value);
// Whole cents, the amount x 100 rounded toward minus infinity (1234 for 12.345).
QString XMLGetStringCurrency(const Currency &value);

// The job day's three wire forms: ddmmyyyy is
// XMLGetStringZELDate(int) above; these are the other two. Reading them back:
// ddmmyyyy with JobDayFromDate(XMLGetNodeDate(…)), the decimal integer with
// XMLGetNodeInteger, yyyymmdd with JobDayFromDate(XMLGetZELNodeDate(…)).
// A year-first number handed over as an integer: JobDayFromYearFirst (JobDay.h).
QString XMLGetStringJobDay(int jobDay);
// yyyymmdd by the same arithmetic as XMLGetStringZELDate(int).
QString XMLGetStringJobDayYYYYMMDD(int jobDay);

// ---- The real-number day form ------------------------------------------------

// 30 December 1899, day 0 of the real-number form.
QDate DayZero();
// Days since 30 December 1899 00:00 with the time of day as the fraction, from
// the wall-clock date and time; an invalid value gives 0.
double DateTimeToDays(const QDateTime &value);
// The local date-time of a day number, rounded to the millisecond; 0 gives an
// invalid QDateTime. Negative numbers: the whole part
// is the day, the fraction's magnitude the time (-1.25 is 29 Dec 1899 06:00).
QDateTime DateTimeFromDays(double days);
double DateToDays(const QDate &value);
QDate DateFromDays(double days);
// The time of day as a fraction of a day (0 for midnight or an invalid time).
double TimeToDays(const QTime &value);
// The fraction part of days as a time of day.
QTime TimeFromDays(double days);
// Joins a calendar date and a time of day; an invalid date gives an invalid
// QDateTime, an invalid time counts as midnight.
QDateTime CombineDateTime(const QDate &date, const QTime &time);
