/*
 * Checks the functions that turn XML attribute text into values and back, together with the
 * conversions between date-times and day numbers. Many tests are tables of a text and its expected
 * value, read through an Element with a single attribute v, so absent, empty and malformed text
 * take the same lookup path as good text. A reader answers text it cannot take with an empty,
 * zero, midnight or invalid value instead of an error. Tests on figures repeat under several
 * default locales through RegionalLocale, which puts the earlier one back at the end of its scope.
 * Several writer tests pass their output to the matching reader, so a change of form on one side
 * shows up on the other.
 */
#include "link/JobDay.h"
#include "link/XMLValues.h"
#include "platform/OlderComma.h"
#include "support/QtPrinters.h"
#include "support/RegionalFigures.h"
#include "support/TestValues.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

using corvane::test::at;

// An element <e v="text"/>, or <e/> when text is absent. The value is set
// directly so that control characters survive the parser's normalisation.
class Element {
public:
    explicit Element(std::optional<QString> text)
    {
        m_node = m_doc.append_child("e");
        // An empty string still creates the attribute, so empty and absent remain two separate
        // cases.
        if (text)
            m_node.append_attribute("v").set_value(text->toUtf8().constData());
    }
    // The node is a handle into m_doc and can be used only while this Element lives. In
    // Element(...).node() passed straight to a reader, the temporary lasts until the end of the
    // full expression, which is long enough.
    pugi::xml_node node() const { return m_node; }

private:
    pugi::xml_document m_doc;
    pugi::xml_node m_node;
};

// Makes a locale the default for one scope. The default belongs to the whole process, so leaving
// it changed would affect later tests.
class RegionalLocale {
public:
    explicit RegionalLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~RegionalLocale() { QLocale::setDefault(m_saved); }

private:
    // Initialised before the constructor body runs, and a default-constructed QLocale is the
    // current default, so this holds the locale from before the change.
    QLocale m_saved;
};

const std::nullopt_t absent = std::nullopt;

}

TEST(XMLLookup, MatchesElementAndAttributeNamesWithoutRegardToCase)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        "<ZEL><other/>text<Verify STATUS='success' Id='7'/><verify status='x'/></ZEL><zel/>"));
    const pugi::xml_node root = doc.document_element();

    EXPECT_TRUE(XMLNameIs(root, "zel"));
    // The whole name has to match, and a longer name that starts the same does not. A null node
    // has no name to match.
    EXPECT_FALSE(XMLNameIs(root, "zelp"));
    EXPECT_FALSE(XMLNameIs(pugi::xml_node(), "zel"));

    // The search passes over the other element and the text before it, and the name may be given
    // as UTF-16 as well as plain characters.
    const pugi::xml_node verify = XMLFindChild(root, u"VERIFY");
    ASSERT_TRUE(verify);
    EXPECT_EQ(XMLGetNodeString(verify, "status"), "success");
    EXPECT_EQ(XMLGetNodeInteger(verify, QStringLiteral("ID")), 7);
    EXPECT_TRUE(XMLHasAttribute(verify, "Status"));
    // Neither a shorter nor a longer name finds status, so the comparison does not stop at a
    // common beginning.
    EXPECT_FALSE(XMLHasAttribute(verify, "stat"));
    EXPECT_FALSE(XMLHasAttribute(verify, "statusx"));

    const pugi::xml_node second = XMLNextSibling(verify, "verify");
    ASSERT_TRUE(second);
    EXPECT_EQ(XMLGetNodeString(second, "STATUS"), "x");
    EXPECT_FALSE(XMLNextSibling(second, "verify"));
    EXPECT_FALSE(XMLFindChild(root, "missing"));

    // The search begins with the node itself, so root is its own answer. From "other", which does
    // not match, it moves on past the text to Verify.
    EXPECT_EQ(XMLFindSelfOrSibling(root, "zel"), root);
    EXPECT_EQ(XMLFindSelfOrSibling(XMLFindChild(root, "other"), "Verify"), verify);
    // The text has two top-level elements, so the root has a sibling: zel, found here as ZEL.
    EXPECT_EQ(XMLNextSibling(root, "ZEL"), root.next_sibling());

    // An absent node is an empty value everywhere, never a crash.
    const pugi::xml_node none;
    EXPECT_FALSE(XMLFindChild(none, "x"));
    EXPECT_EQ(XMLGetNodeString(none, "x"), QString());
    EXPECT_FALSE(XMLSetAttribute(none, "x", "1"));
}

TEST(XMLLookup, ElementWalksSkipTextAndComments)
{
    pugi::xml_document doc;
    // The parser drops comments by default, so parse_comments is needed for there to be any to
    // skip.
    ASSERT_TRUE(doc.load_string("<r>text<!--c--><a/>more<b/><!--d--></r>", pugi::parse_default | pugi::parse_comments));
    const pugi::xml_node root = doc.document_element();
    const pugi::xml_node a = XMLFirstElement(root);
    EXPECT_TRUE(XMLNameIs(a, "a"));
    EXPECT_TRUE(XMLNameIs(XMLNextElement(a), "b"));
    // After b there is just a comment, so the walk ends with a null node.
    EXPECT_FALSE(XMLNextElement(XMLNextElement(a)));
    EXPECT_FALSE(XMLFirstElement(a));
    const QList<pugi::xml_node> children = XMLChildElements(root);
    // The root has six children: two texts, two comments and two elements. Only a and b are
    // counted.
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children[1], XMLNextElement(a));
    EXPECT_TRUE(XMLChildElements(pugi::xml_node()).isEmpty());
}

TEST(XMLLookup, SetAttributeKeepsTheExistingSpellingAndAppendsOtherwise)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<job Book='1'/>"));
    pugi::xml_node job = doc.document_element();

    // "book" finds the existing Book and changes its value. "bday" matches nothing, so it is
    // appended under the spelling given.
    EXPECT_TRUE(XMLSetAttribute(job, "book", "42"));
    EXPECT_TRUE(XMLSetAttribute(job, "bday", QString::fromUtf8("Zoë")));
    EXPECT_STREQ(job.attribute("Book").value(), "42");
    // The library's own lookup is sensitive to case, so finding nothing here shows that no second
    // attribute was added beside Book.
    EXPECT_FALSE(job.attribute("book"));
    EXPECT_EQ(XMLGetNodeString(job, "BDAY"), QString::fromUtf8("Zoë"));
    EXPECT_EQ(XMLGetNodeRawString(job, "bday"), QString::fromUtf8("Zoë"));
}

TEST(XMLReaders, StringAndCharAreTrimmedOfBlanksAndControlCharacters)
{
    // Spaces and control characters are trimmed from both ends, but a no-break space (0xA0) is
    // kept and counts as the first character. The char reader takes the first character left after
    // trimming, or a null one if none is left.
    const struct {
        std::optional<QString> text;
        QString string;
        QChar ch;
    } cases[] = {
        {QStringLiteral("  abc  "), QStringLiteral("abc"), QLatin1Char('a')},
        {QStringLiteral("\t\r\n x y\x01\x1f"), QStringLiteral("x y"), QLatin1Char('x')},
        {QString(QChar(0xA0)) + QStringLiteral("z"), QString(QChar(0xA0)) + QStringLiteral("z"), QChar(0xA0)},
        {QStringLiteral("   "), QString(), QChar()},
        {QString(), QString(), QChar()},
        {absent, QString(), QChar()},
    };
    for (const auto &c : cases) {
        const Element e(c.text);
        EXPECT_EQ(XMLGetNodeString(e.node(), "v"), c.string) << c.text.value_or("<absent>").toStdString();
        EXPECT_EQ(XMLGetNodeChar(e.node(), "v"), c.ch) << c.text.value_or("<absent>").toStdString();
    }
    // The raw reader skips the trimming, for values where the blanks matter.
    EXPECT_EQ(XMLGetNodeRawString(Element(QStringLiteral(" a ")).node(), "v"), " a ");
}

TEST(XMLReaders, IntegerIsDecimalAndZeroOtherwise)
{
    // The whole trimmed text has to be a decimal number within 32 bits. 2147483648 is one past the
    // largest and gives 0 instead of wrapping round, and "12abc" gives 0, not 12. A caller
    // therefore cannot tell bad text from a real zero.
    const struct {
        std::optional<QString> text;
        int value;
    } cases[] = {
        {QStringLiteral("42"), 42},
        {QStringLiteral(" -7 "), -7},
        {QStringLiteral("+5"), 5},
        {QStringLiteral("2147483647"), 2147483647},
        {QStringLiteral("-2147483648"), -2147483647 - 1},
        {QStringLiteral("2147483648"), 0},
        {QStringLiteral("12abc"), 0},
        {QStringLiteral("1.5"), 0},
        {QStringLiteral("$1F"), 0},
        {QStringLiteral("0x10"), 0},
        {QStringLiteral("abc"), 0},
        {QString(), 0},
        {absent, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XMLGetNodeInteger(Element(c.text).node(), "v"), c.value) << c.text.value_or("<absent>").toStdString();
}

// What the server sends is read with a point in every region: a comma is
// no point there, and a grouped "1,234" is no figure (not 1.234). What the
// console keeps as text (its settings, the files it saves on the server)
// is read through PointForOlderComma first: there an older comma-region
// workstation wrote "10,5", ten and a half.
TEST(XMLReaders, RealsReadAPointInEveryRegionAndAnOlderCommaOnlyWhereTheConsoleKeptIt)
{
    // The first figure is what a direct read gives, the second what comes out after
    // PointForOlderComma. "10,5" is 0 directly and 10.5 after it. A single comma is taken as the
    // point, so "1,234" becomes 1.234, while a text with several separators stays 0 both ways.
    const struct {
        std::optional<QString> text;
        double answered, kept;
    } cases[] = {
        {QStringLiteral("12.5"), 12.5, 12.5},     {QStringLiteral("-0.25"), -0.25, -0.25},
        {QStringLiteral("1E3"), 1000, 1000},      {QStringLiteral("10,5"), 0, 10.5},
        {QStringLiteral("-0,25"), 0, -0.25},      {QStringLiteral("2,5E-3"), 0, 0.0025},
        {QStringLiteral(" 120,5 "), 0, 120.5},    {QStringLiteral("1,234"), 0, 1.234},
        {QStringLiteral("1,234.5"), 0, 0},        {QStringLiteral("1.234,5"), 0, 0},
        {QStringLiteral("1,234,5"), 0, 0},        {QStringLiteral("1.2.3"), 0, 0},
        {QStringLiteral("inf"), 0, 0},            {QStringLiteral("abc"), 0, 0},
        {QString(), 0, 0},                        {absent, 0, 0},
    };
    // Runs the whole table under each region, because the results must not depend on the default
    // locale.
    for (const auto &region : corvane::test::FigureLocales) {
        const RegionalLocale regional(region.locale);
        for (const auto &c : cases) {
            const std::string what = region.name + std::string(" ") + c.text.value_or("<absent>").toStdString();
            const Element e(c.text);
            EXPECT_DOUBLE_EQ(XMLGetNodeDouble(e.node(), "v"), c.answered) << what;
            EXPECT_DOUBLE_EQ(XMLTextToDouble(platform::PointForOlderComma(XMLGetNodeString(e.node(), "v"))), c.kept)
                << what;
        }
    }
}

// The short way for plain decimals must give what the general parser gives,
// and leave every other text to it.
TEST(XMLReaders, PlainDecimalsReadAsTheGeneralParserReadsThem)
{
    // Holds texts at the edges of the short way: lone signs and points, exponents, repeated
    // separators, many leading zeros and long runs of digits. 9007199254740993 is 2 to the power
    // 53 plus 1, which a double cannot hold exactly, so careless rounding would show there.
    const char *texts[] = {
        "", " ", "12", "-5", "+7", " 12", "12 ", "007", "-0", "0.12", "-37.8230", "144.9640", "1.5", "1,5", ".5",
        "5.", "-", "-.5", "1e3", "1E-2", "1.5e3", "1,234.5", "1.234,5", "1,250", "12.50", "1..5", "1.2.3",
        "0.1000000000000000055511151231257827", "123456789012345678901234567890", "1" "0000000000000000000000000000"
        "00000000000000000000000000000000000000000000", "1e400", "-1e400", "nan", "inf", "0x10", "Ã©",
        "1Â " "5", "Ù¡Ù¢", "12	", "--1", "1-", "0.3", "2.675", "-0.0", "999999999999999",
        "123456789.012345", "1234567890123456", "9007199254740993", "0.000000000000000000001",
        "0.00000000000000000000001", "1.0000000000000002", "00000000000000000001.5",
    };
    QLocale general = QLocale::c();
    // Without the reject option the general parser would take "1,234.5" as 1234.5, which the
    // readers must not do.
    general.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    for (const auto &region : corvane::test::FigureLocales) {
        const RegionalLocale regional(region.locale);
        for (const char *text : texts) {
            const QString t = QString::fromUtf8(text).trimmed();
            const std::string where = std::string(region.name) + " \"" + text + "\"";
            const std::optional<double> plain = XMLPlainDecimal(QByteArrayView(text), QLatin1Char('.'));
            // The byte and the UTF-16 overloads must agree on the value and also on which texts
            // they decline.
            EXPECT_EQ(plain, XMLPlainDecimal(QStringView(QString::fromUtf8(text)), QLatin1Char('.'))) << where;
            bool ok = false;
            const double expected = general.toDouble(t, &ok);
            // No value means that the text is left to the general parser, which is no failure. A
            // value that is given must be exactly equal, without any tolerance.
            if (plain) {
                EXPECT_TRUE(ok) << where;
                EXPECT_EQ(*plain, expected) << where;
            }
            // Whichever way was taken, the reader gives the general result, or 0 if the text is no
            // number or not a finite one, as with "nan" and "1e400".
            EXPECT_EQ(XMLGetNodeDouble(Element(QString::fromUtf8(text)).node(), "v"),
                      ok && std::isfinite(expected) ? expected : 0)
                << where;
        }
    }
    // The values the server sends most take the short way.
    for (const char *text : {"-37.8230", "144.9640", "14", "0.12", "-0"})
        EXPECT_TRUE(XMLPlainDecimal(QByteArrayView(text), QLatin1Char('.'))) << text;
}

TEST(XMLReaders, CurrencyTakesOneLeadingDollarAndAPoint)
{
    const RegionalLocale english(QLocale(QLocale::English, QLocale::Australia));
    // The raw value counts ten-thousandths, so 12.50 is 125000. The text 0.00005 is half of one
    // such unit and rounds up to 1. One dollar sign may lead, with a blank after it, but a second
    // one makes the text 0.
    const struct {
        std::optional<QString> text;
        std::int64_t raw;
    } cases[] = {
        {QStringLiteral("$12.50"), 125000},
        {QStringLiteral("12.50"), 125000},
        {QStringLiteral("$ 3"), 30000},
        {QStringLiteral("-4.1"), -41000},
        {QStringLiteral("0.00005"), 1},
        {QStringLiteral("$"), 0},
        {QStringLiteral("$$5"), 0},
        {QStringLiteral("1,234.50"), 0},
        {QStringLiteral("12.5.0"), 0},
        {QStringLiteral("abc"), 0},
        {QString(), 0},
        {absent, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XMLGetNodeCurrency(Element(c.text).node(), "v").raw(), c.raw) << c.text.value_or("<absent>").toStdString();

    // The point in every region; a comma is no point.
    for (const auto &region : corvane::test::FigureLocales) {
        // The default locale is changed for each region, yet "$12,50" must stay 0 and become
        // neither 12.50 nor 1250, even where the comma is the local point.
        const RegionalLocale regional(region.locale);
        EXPECT_EQ(XMLGetNodeCurrency(Element(QStringLiteral("12.50")).node(), "v").raw(), 125000) << region.name;
        EXPECT_EQ(XMLGetNodeCurrency(Element(QStringLiteral("$12,50")).node(), "v").raw(), 0) << region.name;
        EXPECT_EQ(XMLGetNodeCurrency(Element(QStringLiteral("1,234")).node(), "v").raw(), 0) << region.name;
        EXPECT_EQ(XMLGetNodeCurrency(Element(QStringLiteral("1.234,50")).node(), "v").raw(), 0) << region.name;
    }
}

TEST(XMLReaders, BooleanIsTrueOnlyForTheFourWords)
{
    // The words are true, yes, y and t, in any case and with blanks around them.
    for (const char *yes : {"true", "YES", "y", "t", "True", " Yes "})
        EXPECT_TRUE(XMLGetNodeBoolean(Element(QString::fromLatin1(yes)).node(), "v")) << yes;
    // The number 1 is not true here, and neither is part of a word such as "tr" or a longer one
    // such as "yess".
    for (const char *no : {"1", "False", "", "no", "tr", "yess", "-1"})
        EXPECT_FALSE(XMLGetNodeBoolean(Element(QString::fromLatin1(no)).node(), "v")) << no;
    EXPECT_FALSE(XMLGetNodeBoolean(Element(absent).node(), "v"));
}

TEST(XMLReaders, ColourNamesGiveColourAndFontColour)
{
    // Red sits in the low byte and blue in the high one, so RED is 0x0000FF and Blue is 0xFF0000.
    // The font colour that goes with a name is black or white, and an unknown name gives
    // ColourNone with font 0.
    const struct {
        std::optional<QString> text;
        int colour;
        int font;
    } cases[] = {
        {QStringLiteral("pink"), 0xF79FF4, 0x000000},
        {QStringLiteral("RED"), 0x0000FF, 0x000000},
        {QStringLiteral("Blue"), 0xFF0000, 0xFFFFFF},
        {QStringLiteral("brown"), 0x008080, 0xFFFFFF},
        {QStringLiteral("Cyan"), 0xFFFF00, 0x000000},
        {QStringLiteral("green"), 0x008000, 0x000000},
        {QStringLiteral("Magenta"), 0x800080, 0xFFFFFF},
        {QStringLiteral("yellow"), 0x00FFFF, 0x000000},
        {QStringLiteral("Black"), 0x000000, 0xFFFFFF},
        {QStringLiteral("Orange"), ColourNone, 0},
        {QString(), ColourNone, 0},
        {absent, ColourNone, 0},
    };
    for (const auto &c : cases) {
        // Starts from a value no row expects, so a reader that leaves the font colour untouched
        // for an unknown name is caught.
        int font = 12345;
        EXPECT_EQ(XMLGetNodeColour(Element(c.text).node(), "v", font), c.colour) << c.text.value_or("<absent>").toStdString();
        EXPECT_EQ(font, c.font) << c.text.value_or("<absent>").toStdString();
    }
    // This is 0x1FFFFFFF, above the largest 24-bit colour, so it cannot be confused with a real
    // one, black (0) included.
    EXPECT_EQ(ColourNone, 536870911);
}

TEST(XMLReaders, DayFirstDateTimeAndDate)
{
    // The form is day, month, four-digit year, then optional time. A single digit of seconds is
    // read as it stands, so "0701202114305" ends in 5 seconds. An impossible time such as 14:60
    // spoils the date-time, but the date reader still gives the day.
    const struct {
        const char *text;
        QDateTime dateTime;
        QDate date;
    } cases[] = {
        {"07012021", at(2021, 1, 7), QDate(2021, 1, 7)},
        {"070120211430", at(2021, 1, 7, 14, 30), QDate(2021, 1, 7)},
        {"07012021143059", at(2021, 1, 7, 14, 30, 59), QDate(2021, 1, 7)},
        {"0701202114305", at(2021, 1, 7, 14, 30, 5), QDate(2021, 1, 7)},
        {"29022020", at(2020, 2, 29), QDate(2020, 2, 29)},
        {"00012021", {}, {}},
        {"31022021", {}, {}},
        {"07132021", {}, {}},
        {"070120211460", {}, QDate(2021, 1, 7)},
        {"070120212400", {}, QDate(2021, 1, 7)},
        {"07-01-2021", {}, {}},
        {"abcdefgh", {}, {}},
        {"0", {}, {}},
        {"", {}, {}},
    };
    for (const auto &c : cases) {
        const Element e(QString::fromLatin1(c.text));
        EXPECT_EQ(XMLGetNodeDateTime(e.node(), "v"), c.dateTime) << c.text;
        EXPECT_EQ(XMLGetNodeDate(e.node(), "v"), c.date) << c.text;
    }
    EXPECT_FALSE(XMLGetNodeDateTime(Element(absent).node(), "v").isValid());
    EXPECT_FALSE(XMLGetNodeDate(Element(absent).node(), "v").isValid());
}

TEST(XMLReaders, YearFirstDateTimeAndSQLDateTime)
{
    // Year first, with the time optional and its seconds too. A day of 00, a month of 13 or an
    // hour of 25 makes the whole value invalid.
    const struct {
        const char *text;
        QDateTime value;
    } zel[] = {
        {"20210107143059", at(2021, 1, 7, 14, 30, 59)},
        {"202101071430", at(2021, 1, 7, 14, 30)},
        {"20210107", at(2021, 1, 7)},
        {"20210100", {}},
        {"20211307", {}},
        {"202101072500", {}},
        {"", {}},
    };
    for (const auto &c : zel)
        EXPECT_EQ(XMLGetZELNodeDateTime(Element(QString::fromLatin1(c.text)).node(), "v"), c.value) << c.text;

    // This form has to be complete to the second and end there: without seconds or with a fraction
    // it is invalid. The separators are free to vary, so slashes, a T and points are accepted.
    const struct {
        const char *text;
        QDateTime value;
    } sql[] = {
        {"2021-01-07 14:30:00", at(2021, 1, 7, 14, 30)},
        {"2021/01/07T14.30.59", at(2021, 1, 7, 14, 30, 59)},
        {"2021-01-07 14:30", {}},
        {"2021-01-07 14:30:00.000", {}},
        {"2021-02-30 14:30:00", {}},
        {"", {}},
    };
    for (const auto &c : sql)
        EXPECT_EQ(XMLGetNodeSQLDateTime(Element(QString::fromLatin1(c.text)).node(), "v"), c.value) << c.text;
}

TEST(XMLReaders, ZELDateFormIsChosenByLength)
{
    // Six digits carry a two-digit year: 50 is read as 2050 and 51 as 1951. Seven digits start
    // with the years since 1900, so 121 is 2021 and 100 is 2000. Eight digits hold the full year.
    // Five digits or one digit give no date.
    const struct {
        const char *text;
        QDate value;
    } cases[] = {
        {"210107", QDate(2021, 1, 7)},
        {"500107", QDate(2050, 1, 7)},
        {"510107", QDate(1951, 1, 7)},
        {"991231", QDate(1999, 12, 31)},
        {"1210107", QDate(2021, 1, 7)},
        {"1000101", QDate(2000, 1, 1)},
        {"20210107", QDate(2021, 1, 7)},
        {"2021-01-07", {}},
        {"12x0107", {}},
        {"1211307", {}},
        {"21010", {}},
        {"7", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XMLGetZELNodeDate(Element(QString::fromLatin1(c.text)).node(), "v"), c.value) << c.text;
}

TEST(XMLReaders, TimesOfDayAreMidnightWhenMissingOrImpossible)
{
    // The text is filled from the left to the reader's own length, so the two differ on the same
    // digits: "1530" is 00:15:30 as a time but 15:30 as a short time. More than four digits are
    // too long for the short form, while the long one uses the first six of "1430599". Midnight is
    // also the answer to bad text, so the two cannot be told apart.
    const struct {
        std::optional<QString> text;
        QTime time;
        QTime shortTime;
    } cases[] = {
        {QStringLiteral("93000"), QTime(9, 30), QTime(0, 0)},
        {QStringLiteral("1530"), QTime(0, 15, 30), QTime(15, 30)},
        {QStringLiteral("930"), QTime(0, 9, 30), QTime(9, 30)},
        {QStringLiteral("235959"), QTime(23, 59, 59), QTime(0, 0)},
        {QStringLiteral("1430599"), QTime(14, 30, 59), QTime(0, 0)},
        {QStringLiteral("250000"), QTime(0, 0), QTime(0, 0)},
        {QStringLiteral("1275"), QTime(0, 0), QTime(0, 0)},
        {QStringLiteral("1259"), QTime(0, 12, 59), QTime(12, 59)},
        {QStringLiteral("2400"), QTime(0, 24, 0), QTime(0, 0)},
        {QStringLiteral("-930"), QTime(0, 0), QTime(0, 0)},
        {QStringLiteral("ab"), QTime(0, 0), QTime(0, 0)},
        {QString(), QTime(0, 0), QTime(0, 0)},
        {absent, QTime(0, 0), QTime(0, 0)},
    };
    for (const auto &c : cases) {
        const Element e(c.text);
        EXPECT_EQ(XMLGetNodeTime(e.node(), "v"), c.time) << c.text.value_or("<absent>").toStdString();
        EXPECT_EQ(XMLGetNodeShortTime(e.node(), "v"), c.shortTime) << c.text.value_or("<absent>").toStdString();
    }
}

TEST(XMLWriters, ScalarsAndText)
{
    EXPECT_EQ(XMLGetString(true), "True");
    EXPECT_EQ(XMLGetString(false), "False");
    EXPECT_EQ(XMLGetString(0), "0");
    EXPECT_EQ(XMLGetString(-42), "-42");
    EXPECT_EQ(XMLGetString(QStringLiteral(" \tname\r\n")), "name");
    EXPECT_EQ(XMLGetString("  x "), "x");
    // A single character is trimmed like a string, so a blank is written as empty text.
    EXPECT_EQ(XMLGetString(QChar(' ')), "");

    // Amounts are written in whole cents. Raw 123450 is 12.345, or 1234.5 cents, and gives 1234;
    // raw -50 is half a cent below zero and gives -1. Both halves go down.
    EXPECT_EQ(XMLGetStringCurrency(Currency::fromRaw(123450)), "1234");
    EXPECT_EQ(XMLGetStringCurrency(Currency::fromRaw(-50)), "-1");
    EXPECT_EQ(XMLGetStringCurrency(Currency::fromRaw(-10000)), "-100");
    EXPECT_EQ(XMLGetStringCurrency(Currency()), "0");
}

TEST(XMLWriters, RealsUseTheShortestGeneralForm)
{
    // At most 15 significant digits are written, which turns 0.1 + 0.2 into 0.3. A number with 15
    // digits before the point is still plain, while 1e15 needs 16 and takes an exponent. On the
    // small side 0.0001 is plain and 0.00001 becomes 1E-5. Negative zero loses its sign.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {12.5, "12.5"},
        {-3, "-3"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
    };
    // One form in every region, whatever the C library's own numeric
    // setting is (the console's process takes the workstation's).
    const char *const saved = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the text setlocale returns may be overwritten by the later calls in
    // the loop.
    const std::string cNumeric = saved ? saved : "C";
    for (const auto &region : corvane::test::FigureLocales) {
        const RegionalLocale regional(region.locale);
        std::setlocale(LC_NUMERIC, region.name);
        for (const auto &c : cases) {
            EXPECT_EQ(XMLGetString(c.value), c.text) << region.name << " " << c.text;
            EXPECT_EQ(XMLGetStringDouble(c.value), c.text) << region.name << " " << c.text;
        }
        // Fifteen digits do not bring back every bit of -1/7, so the comparison allows a small
        // difference.
        EXPECT_NEAR(XMLTextToDouble(XMLGetString(-1.0 / 7)), -1.0 / 7, 1e-15) << region.name;
    }
    // The numeric setting belongs to the whole process. The checks above do not end the test when
    // they fail, so this line is still reached.
    std::setlocale(LC_NUMERIC, cNumeric.c_str());
}

TEST(XMLWriters, DatesAndTimes)
{
    // The 999 milliseconds show that fractions are cut off: the seconds are written as 03, not
    // rounded to 04.
    const QDateTime t = QDateTime(QDate(2021, 1, 7), QTime(9, 5, 3, 999));
    EXPECT_EQ(XMLGetStringDateTime(t, true), "07012021090503");
    EXPECT_EQ(XMLGetStringDateTime(t, false), "070120210905");
    // Without the second argument the seconds are left out.
    EXPECT_EQ(XMLGetStringDateTime(t), "070120210905");
    EXPECT_EQ(XMLGetStringDateTimeYYYYMMDD(t), "202101070905");
    EXPECT_EQ(XMLGetStringZELDate(t), "20210107");
    EXPECT_EQ(XMLGetStringZELDate(t.date()), "20210107");
    EXPECT_EQ(XMLGetStringZELDateDDMMYYYY(t), "07012021");
    // The year is written as years since 1900 without filling, so 2021 gives 121 and seven digits
    // in all, while 1999 gives 99 and six.
    EXPECT_EQ(XMLGetStringZELDateYYYMMDD(t), "1210107");
    EXPECT_EQ(XMLGetStringZELDateYYYMMDD(QDate(1999, 12, 31)), "991231");
    EXPECT_EQ(XMLGetStringTime(t), "090503");
    EXPECT_EQ(XMLGetStringTime(QTime(23, 59, 59)), "235959");

    // The value 0 is day zero at midnight, as the server has always been sent it.
    EXPECT_EQ(XMLGetStringDateTime(QDateTime(), true), "30121899000000");
    EXPECT_EQ(XMLGetStringZELDate(QDate()), "18991230");
    EXPECT_EQ(XMLGetStringTime(QTime()), "000000");
}

TEST(XMLWriters, JobDayForms)
{
    // A job day is (year - 1900) * 10000 + month * 100 + day, so 7 January 2021 is 121 * 10000 +
    // 107 = 1210107. Zero stands for no day and is still written in each form, with its parts all
    // zero and the year as 1900.
    const struct {
        int jobDay;
        const char *ddmmyyyy;
        const char *decimal;
        const char *yyyymmdd;
    } cases[] = {
        {1210107, "07012021", "1210107", "20210107"},
        {991231, "31121999", "991231", "19991231"},
        {1000101, "01012000", "1000101", "20000101"},
        {0, "00001900", "0", "19000000"},
    };
    for (const auto &c : cases) {
        // The overload matters: given a job day this function writes the day first, while given a
        // date or date-time it writes the year first.
        EXPECT_EQ(XMLGetStringZELDate(c.jobDay), c.ddmmyyyy);
        EXPECT_EQ(XMLGetStringJobDay(c.jobDay), c.decimal);
        EXPECT_EQ(XMLGetStringJobDayYYYYMMDD(c.jobDay), c.yyyymmdd);
        // Day zero has no calendar date, so there is nothing to read back.
        if (c.jobDay == 0)
            continue;
        // And back through each form's reader.
        EXPECT_EQ(JobDayFromDate(XMLTextToDate(QString::fromLatin1(c.ddmmyyyy))), c.jobDay);
        EXPECT_EQ(XMLTextToInteger(QString::fromLatin1(c.decimal)), c.jobDay);
        EXPECT_EQ(JobDayFromDate(XMLTextToZELDate(QString::fromLatin1(c.yyyymmdd))), c.jobDay);
        EXPECT_EQ(JobDayFromDate(XMLTextToZELDate(QString::fromLatin1(c.decimal))), c.jobDay);
    }
    // An eight-digit date is reduced by 19000000, which gives 1210107. A number that is a job day
    // already passes through unchanged.
    EXPECT_EQ(JobDayFromYearFirst(20210107), 1210107);
    EXPECT_EQ(JobDayFromYearFirst(1210107), 1210107);
    // The time of day is dropped, so 23:59 still belongs to the 7th. An invalid date-time gives 0.
    EXPECT_EQ(JobDayFromDateTime(at(2021, 1, 7, 23, 59)), 1210107);
    EXPECT_EQ(JobDayFromDateTime(QDateTime()), 0);
}

TEST(XMLWriters, WrittenDateTimesReadBack)
{
    // The samples cover a time with seconds, a year before 2000 and a leap day at midnight.
    for (const QDateTime &t : {at(2021, 1, 7, 14, 30, 59), at(1999, 12, 31, 23, 59, 1), at(2000, 2, 29)}) {
        EXPECT_EQ(XMLTextToDateTime(XMLGetStringDateTime(t, true)), t);
        // This form stops at the minute, so 14:30:59 comes back as 14:30:00 and the seconds are
        // taken off the expected value.
        EXPECT_EQ(XMLTextToZELDateTime(XMLGetStringDateTimeYYYYMMDD(t)), t.addSecs(-t.time().second()));
        EXPECT_EQ(XMLTextToZELDate(XMLGetStringZELDate(t)), t.date());
        // Goes through both short lengths: 1210107 is read by its years since 1900, and 991231 as
        // a two-digit year.
        EXPECT_EQ(XMLTextToZELDate(XMLGetStringZELDateYYYMMDD(t)), t.date());
        EXPECT_EQ(XMLTextToDate(XMLGetStringZELDateDDMMYYYY(t)), t.date());
        EXPECT_EQ(XMLTextToTime(XMLGetStringTime(t)), t.time());
    }
}

TEST(DayNumbers, ConvertBothWays)
{
    // The whole part counts days from 30 December 1899 and the fraction is the time of day, so 2.5
    // is noon on 1 January 1900. Below zero the fraction still runs forward from midnight: -1.25
    // is one day back, 29 December, and then a quarter of a day on, 06:00.
    const struct {
        double days;
        QDateTime value;
    } cases[] = {
        {1, at(1899, 12, 31)},
        {2.5, at(1900, 1, 1, 12)},
        {44203.6041666667, at(2021, 1, 7, 14, 30)},
        {36525.999988425926, at(1999, 12, 31, 23, 59, 59)},
        {-1.25, at(1899, 12, 29, 6)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateTimeFromDays(c.days), c.value) << c.days;
        // The tolerance of 1e-9 days is less than a tenth of a millisecond.
        EXPECT_NEAR(DateTimeToDays(c.value), c.days, 1e-9) << c.days;
    }
    // Zero is kept for "no value" in both directions, so midnight on 30 December 1899 itself
    // cannot be expressed as a day number.
    EXPECT_FALSE(DateTimeFromDays(0).isValid());
    EXPECT_EQ(DateTimeToDays(QDateTime()), 0);
    EXPECT_FALSE(DateTimeFromDays(std::nan("")).isValid());

    EXPECT_EQ(DateToDays(QDate(2021, 1, 7)), 44203);
    // The date takes the whole part without rounding, so .75 does not reach the next day.
    // TimeFromDays uses just the fraction, and 0.75 of 24 hours is 18:00.
    EXPECT_EQ(DateFromDays(44203.75), QDate(2021, 1, 7));
    EXPECT_DOUBLE_EQ(TimeToDays(QTime(6, 0)), 0.25);
    EXPECT_EQ(TimeToDays(QTime()), 0);
    EXPECT_EQ(TimeFromDays(44203.75), QTime(18, 0));
    // Rounding to the millisecond carries into the next day.
    EXPECT_EQ(DateTimeFromDays(44203.9999999999), at(2021, 1, 8));
}

TEST(DayNumbers, TimeInADaylightSavingGapIsKept)
{
    // A null result means that the variable was not set, which must be told from an empty one to
    // restore it properly.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Australia/Sydney");
    // The C library keeps its own copy of the zone and rereads the variable when told to.
    tzset();
    // 02:30 on 3 October 2021 does not exist in Sydney: the clocks jump to 03:00.
    const QDateTime t = XMLTextToDateTime(u"031020210230");
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    // The zone is put back before the assertions, since a failing ASSERT returns at once and would
    // leave later tests in Sydney time.
    tzset();
    ASSERT_TRUE(t.isValid());
    EXPECT_EQ(t.date(), QDate(2021, 10, 3));
    // The time that does not exist is moved to the far side of the gap on the same day, not lost
    // as an invalid value.
    EXPECT_GE(t.time(), QTime(3, 0));
}
