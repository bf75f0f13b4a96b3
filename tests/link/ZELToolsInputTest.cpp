/*
 * Checks how typed text becomes times, dates, moments and money, and what the user is told when it
 * can't be read. Most tests walk a table of typed strings, pass each to a reader such as
 * ValidTime, ParseDate or ValidateDateTime, and compare the value with the one beside it. Messages
 * are caught by the dialogs() recorder, which keeps adding to its list until a test clears it.
 * Expected moments rest on the fixture's server clock, regional format and preferences, so a test
 * that changes one of these does so before it reads.
 */
#include "ZELToolsFixture.h"

#include "support/RegionalFigures.h"
#include "support/TestMain.h"
#include "support/TestValues.h"
#include "link/Clock.h"

#include <QLineEdit>

using corvane::test::dialogs;

namespace {

using corvane::test::at;

// Joins the recorded messages into one string, so an empty result means no dialog came up and a
// second dialog would show as extra text after a bar.
QString shown()
{
    return dialogs().shownTexts().join(QLatin1Char('|'));
}

}

TEST_F(ZELToolsTest, ValidTimeReadsCompactAndRegionalTimesAndRewritesThem)
{
    // Three or four digits are split as hours and minutes, so 045 is 0:45, while 2575 and 075 fail
    // on minutes of 75. Seconds are dropped from 21:30:15. A refused text must come back exactly
    // as typed.
    const struct { const char *typed; bool ok; QTime time; const char *twelve; const char *twentyFour; } cases[] = {
        {"930", true, QTime(9, 30), "9:30 am", "09:30"},
        {" 045 ", true, QTime(0, 45), "12:45 am", "00:45"},
        {"1330", true, QTime(13, 30), "1:30 pm", "13:30"},
        {"9:30 pm", true, QTime(21, 30), "9:30 pm", "21:30"},
        {"21:30:15", true, QTime(21, 30), "9:30 pm", "21:30"},
        {"9", true, QTime(9, 0), "9:00 am", "09:00"},
        {"2575", false, QTime(), "2575", "2575"},
        {"075", false, QTime(), "075", "075"},
        {"13 pm", false, QTime(), "13 pm", "13 pm"},
        {"soon", false, QTime(), "soon", "soon"},
    };
    for (const bool use24 : {false, true}) {
        Pref24hour = use24;
        for (const auto &c : cases) {
            QString text = QString::fromLatin1(c.typed);
            // Starts at 7:07 rather than invalid, so a refusal that merely left the old time in
            // place would fail the comparison with QTime().
            QTime t(7, 7);
            EXPECT_EQ(ValidTime(text, t, false), c.ok) << c.typed;
            EXPECT_EQ(t, c.time) << c.typed;
            EXPECT_EQ(text, QString::fromLatin1(use24 ? c.twentyFour : c.twelve)) << c.typed;
            // Builds the string again from the table because ValidTime has already rewritten text.
            EXPECT_EQ(ValidTimeFromString(QString::fromLatin1(c.typed)), c.time) << c.typed;
        }
    }
    EXPECT_TRUE(dialogs().shown().empty()) << "not interactive";
}

TEST_F(ZELToolsTest, ValidTimeInABoxKeepsTheOldTimeWhenEmptyAndComplainsWhenUnreadable)
{
    QLineEdit edit;
    QTime t(7, 7);
    // A blank box counts as valid and leaves 7:07 alone. ValidTimeFromString has no earlier time
    // to fall back on, so the same blank gives an invalid time there.
    edit.setText(QStringLiteral("  "));
    EXPECT_TRUE(ValidTime(&edit, t, true));
    EXPECT_EQ(t, QTime(7, 7));
    EXPECT_FALSE(ValidTimeFromString(QStringLiteral("  ")).isValid());

    edit.setText(QStringLiteral("930"));
    EXPECT_TRUE(ValidTime(&edit, t, true));
    EXPECT_EQ(t, QTime(9, 30));
    EXPECT_EQ(edit.text(), QStringLiteral("9:30 am"));

    // The time is 9:30 from the step before, so an invalid result shows that a refusal clears it.
    // The text stays in the box, selected, ready to be typed over.
    edit.setText(QStringLiteral("2575"));
    EXPECT_FALSE(ValidTime(&edit, t, true));
    EXPECT_FALSE(t.isValid());
    EXPECT_EQ(edit.text(), QStringLiteral("2575"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("2575"));
    // The recorder isn't cleared in this test, so this match also proves that the blank box and
    // 930 raised no message.
    EXPECT_EQ(shown(), UnknownTimeText());
    EXPECT_EQ(dialogs().shown().front().kind, platform::DialogKind::Error);
}

// An unreadable time is told with a time the box takes, as the boxes write
// one on the region's clock, never a pattern such as "h:mm AP".
TEST_F(ZELToolsTest, AnUnreadableTimeIsToldWithAnExampleTheBoxTakes)
{
    // The example goes to the 24-hour clock either because Pref24hour asks for it, as in the third
    // row, or because the region does, as in Germany with the preference off.
    const struct {
        QLocale locale;
        bool twentyFour;
        const char *text;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::Australia), false, "Unknown time format. Try 9:30 am"},
        {QLocale(QLocale::English, QLocale::UnitedStates), false, "Unknown time format. Try 9:30 am"},
        {QLocale(QLocale::English, QLocale::Australia), true, "Unknown time format. Try 09:30"},
        {QLocale(QLocale::German, QLocale::Germany), false, "Unknown time format. Try 09:30"},
        {QLocale(QLocale::C), false, "Unknown time format. Try 09:30"},
        {QLocale(QLocale::Finnish, QLocale::Finland), false, "Unknown time format. Try 09:30"},
    };
    for (const auto &c : cases) {
        const corvane::test::RegionalScope region(c.locale);
        Pref24hour = c.twentyFour;
        EXPECT_EQ(UnknownTimeText(), QString::fromLatin1(c.text)) << c.locale.name().toStdString();
        // Cuts out what follows "Try " and feeds it back to ValidTime, so the message can't
        // recommend a form that the reader would refuse.
        QString typed = UnknownTimeText().section(QStringLiteral("Try "), 1);
        QTime t;
        EXPECT_TRUE(ValidTime(typed, t, false)) << c.locale.name().toStdString();
        EXPECT_EQ(t, QTime(9, 30)) << c.locale.name().toStdString();
    }
}

TEST_F(ZELToolsTest, ParseDateReadsDayFirstFieldsAndNumbers)
{
    // Missing months and years are expected from the local date, not from the skewed server clock.
    const QDate today = LocalToday();
    // Digits alone are split from the right into year, month and day, so 70121 is 07 01 21.
    // Two-digit years fall in either century: 21 gives 2021 and 45 gives 1945. A three-digit year
    // counts from 1900, so 121 is 2021. The capitals in the message differ by the field that can't
    // be read (day, month or year), and the comparison is exact.
    const struct { const char *typed; QDate date; const char *message; } cases[] = {
        {"7", QDate(today.year(), today.month(), 7), ""},
        {"0701", QDate(today.year(), 1, 7), ""},
        {"070121", QDate(2021, 1, 7), ""},
        {"70121", QDate(2021, 1, 7), ""},
        {"070145", QDate(1945, 1, 7), ""},
        {"07012021", QDate(2021, 1, 7), ""},
        {"7/1/2021", QDate(2021, 1, 7), ""},
        {"7/1/21", QDate(2021, 1, 7), ""},
        {"7/1/45", QDate(1945, 1, 7), ""},
        {"7/1/121", QDate(2021, 1, 7), ""},
        {"7-1", QDate(today.year(), 1, 7), ""},
        {"7.1.2021", QDate(2021, 1, 7), ""},
        {"", QDate(), ""},
        {"0", QDate(), ""},
        {"soon", QDate(), ""},
        {"7/13", QDate(), "Unknown date format"},
        {"3202", QDate(), "Unknown date format"},
        {"x/1", QDate(), "Unknown date format"},
        {"7/x", QDate(), "Unknown Date format"},
        {"7/1/x", QDate(), "Unknown Date Format"},
        {"7/1/", QDate(), "Unknown Date Format"},
    };
    for (const auto &c : cases) {
        // Cleared for each row so that a message can't be credited to a later string.
        dialogs().clear();
        EXPECT_EQ(ParseDate(QString::fromLatin1(c.typed)), c.date) << c.typed;
        EXPECT_EQ(shown(), QString::fromLatin1(c.message)) << c.typed;
    }
}

TEST_F(ZELToolsTest, ParseDateNumbersGoMonthFirstInUsMode)
{
    __global_usa = true;
    const QDate today = LocalToday();
    // The option turns round only runs of digits: 0107 is 7 January here but would be 1 July day
    // first. With slashes, 7/1/2021 is still read as 7 January, and a lone 7 gives no date.
    const struct { const char *typed; QDate date; } cases[] = {
        {"0107", QDate(today.year(), 1, 7)},
        {"010721", QDate(2021, 1, 7)},
        {"01072021", QDate(2021, 1, 7)},
        {"7/1/2021", QDate(2021, 1, 7)},
        {"7", QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseDate(QString::fromLatin1(c.typed)), c.date) << c.typed;
}

TEST_F(ZELToolsTest, ParseTimeReadsHhmmDotsAndRegionalTimes)
{
    // A point separates hours and minutes here even though the fixture leaves PrefTimesDotIsColon
    // off. 0000 gives an invalid time rather than midnight, and does so without a message.
    const struct { const char *typed; QTime time; const char *message; } cases[] = {
        {"1030", QTime(10, 30), ""},
        {"10.30", QTime(10, 30), ""},
        {"10:30 pm", QTime(22, 30), ""},
        {"0000", QTime(), ""},
        {"abcde", QTime(), ""},
        {"2575", QTime(), "Unknown time format"},
        {"25.00", QTime(), "Unknown time format"},
        {"x.30", QTime(), "Unknown time format"},
        {"10.x", QTime(), "Unknown Time format"},
        {" ", QTime(), "Date is required"},
    };
    for (const auto &c : cases) {
        dialogs().clear();
        EXPECT_EQ(ParseTime(QString::fromLatin1(c.typed)), c.time) << c.typed;
        EXPECT_EQ(shown(), QString::fromLatin1(c.message)) << c.typed;
    }
}

TEST_F(ZELToolsTest, FreeTextMovesFromNowByMinutesAndHours)
{
    const struct { const char *typed; int minutes; } cases[] = {
        {"5 MINUTES", 5}, {"+5 mins", 5}, {"-5 MINS", -5}, {"20 min", 20}, {"2 HRS", 120}, {"1 hour", 60}, {"-3 hr", -180},
    };
    for (const auto &c : cases) {
        // The clock is read on both sides of the call, so the result must lie between the two
        // readings plus the offset. This holds even if the clock moves on in between.
        const QDateTime before = GetTimeNow();
        const QDateTime got = ValidateDateTime(QString::fromLatin1(c.typed), false);
        const QDateTime after = GetTimeNow();
        EXPECT_GE(got, before.addSecs(c.minutes * 60)) << c.typed;
        EXPECT_LE(got, after.addSecs(c.minutes * 60)) << c.typed;
    }
    // A move of a full day back or of 25 hours on is refused, not carried into another day.
    EXPECT_FALSE(ValidateDateTime(QStringLiteral("-1440 MINS"), false).isValid());
    EXPECT_FALSE(ValidateDateTime(QStringLiteral("25 HRS"), false).isValid());

    const QDateTime before = GetTimeNow();
    // The second argument decides what blank text means: the present moment when true, an invalid
    // one when false.
    const QDateTime now = ValidateDateTime(QStringLiteral("  "), true);
    EXPECT_GE(now, before);
    EXPECT_LE(now, GetTimeNow());
    EXPECT_FALSE(ValidateDateTime(QStringLiteral("  "), false).isValid());
}

// The server clock reads Wednesday 11 March 2026 14:00.
TEST_F(ZELToolsTest, FreeTextReadsDatesTimesAndWords)
{
    // Four digits are a time and six or eight a date, in either order. A weekday counts from
    // Wednesday the 11th: MONDAY is the 16th, "wed" is today even though 9 am has passed, and LAST
    // WED is the 4th. Order matters with NEXT and a weekday: "9AM NEXT MONDAY" is read, "NEXT
    // MONDAY 9AM" is not. A weekday without a time is refused.
    const struct { const char *typed; QDateTime expected; } cases[] = {
        {"TOMORROW", at(2026, 3, 12)},
        {"yesterday", at(2026, 3, 10)},
        {"today 1030", at(2026, 3, 11, 10, 30)},
        {"1030", at(2026, 3, 11, 10, 30)},
        {"10:30", at(2026, 3, 11, 10, 30)},
        {"10AM", at(2026, 3, 11, 10)},
        {"10 pm", at(2026, 3, 11, 22)},
        {"noon", at(2026, 3, 11, 12)},
        {"lunch time", at(2026, 3, 11, 12)},
        {"MORNING", at(2026, 3, 11, 8)},
        {"now", at(2026, 3, 11, 14)},
        {"130721", at(2021, 7, 13)},
        {"130721 1030", at(2021, 7, 13, 10, 30)},
        {"1030 130721", at(2021, 7, 13, 10, 30)},
        {"07012021 1030", at(2021, 1, 7, 10, 30)},
        {"9AM TOMORROW", at(2026, 3, 12, 9)},
        {"09:30 am  7/1/21", at(2021, 1, 7, 9, 30)},
        {"02:00 pm  4/3", at(2026, 3, 4, 14)},
        {"MONDAY 9AM", at(2026, 3, 16, 9)},
        {"9AM NEXT MONDAY", at(2026, 3, 16, 9)},
        {"9am wed", at(2026, 3, 11, 9)},
        {"9AM LAST WED", at(2026, 3, 4, 9)},
        {"9AM LAST MONDAY", at(2026, 3, 9, 9)},
        {"NEXT WEEK 9AM", at(2026, 3, 18, 9)},
        {"9AM FORTNIGHT", at(2026, 3, 25, 9)},
        {"LAST MONTH 9AM", at(2026, 2, 11, 9)},
        {"next year noon", at(2027, 3, 11, 12)},
        {"02:00 pm  Mon", at(2026, 3, 16, 14)},
        {"NEXT MONDAY 9AM", QDateTime()},
        {"MONDAY", QDateTime()},
        {"AFTERNOON", QDateTime()},
        {"whenever", QDateTime()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValidateDateTime(QString::fromLatin1(c.typed), false), c.expected) << c.typed;
    // Covers the whole table, so the rows that give no moment must also be refused silently.
    EXPECT_TRUE(dialogs().shown().empty()) << shown().toStdString();
}

TEST_F(ZELToolsTest, FreeTextMonthsKeepTheDayCutToTheMonth)
{
    // Moves the server clock to 31 March, a day that neither neighbouring month has. One month
    // back is then cut to 28 February and one month on to 30 April, instead of spilling into the
    // month after.
    SetClockSkew(LocalNow().msecsTo(at(2026, 3, 31, 14)));
    EXPECT_EQ(ValidateDateTime(QStringLiteral("LAST MONTH 9AM"), false), at(2026, 2, 28, 9));
    EXPECT_EQ(ValidateDateTime(QStringLiteral("MONTH 9AM"), false), at(2026, 4, 30, 9));
}

TEST_F(ZELToolsTest, FreeTextUnreadableLeadingDigitsComplain)
{
    // Digits that look like a time or a date but hold an impossible hour or day bring up a
    // message, unlike a word such as "whenever", which is refused without one.
    const struct { const char *typed; const char *message; } cases[] = {
        {"2575", "Unknown time format"},
        {"320121 1030", "Unknown date format"},
    };
    for (const auto &c : cases) {
        dialogs().clear();
        EXPECT_FALSE(ValidateDateTime(QString::fromLatin1(c.typed), false).isValid()) << c.typed;
        EXPECT_EQ(shown(), QString::fromLatin1(c.message)) << c.typed;
    }
}

TEST_F(ZELToolsTest, FreeTextDatesGoMonthFirstInUsMode)
{
    __global_usa = true;
    Pref24hour = true;
    // Here the option also turns round a date with slashes, so 1/7/21 after a time is 7 January,
    // unlike in ParseDate. Text with "am" is still read while Pref24hour is on.
    const struct { const char *typed; QDateTime expected; } cases[] = {
        {"071321", at(2021, 7, 13)},
        {"071321 1030", at(2021, 7, 13, 10, 30)},
        {"TOMORROW 1030", at(2026, 3, 12, 10, 30)},
        {"09:30 am  1/7/21", at(2021, 1, 7, 9, 30)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValidateDateTime(QString::fromLatin1(c.typed), false), c.expected) << c.typed;
}

TEST_F(ZELToolsTest, MoneyPrintsInTheRegionalCurrencyFormat)
{
    // Raw amounts count ten-thousandths, so 12345000 is 1,234.50. Printing rounds to cents:
    // 1,234,567.005 goes up to .01, and -40, which is -0.004, prints as a plain zero without
    // brackets or a minus sign.
    const struct { std::int64_t raw; const char *au; const char *de; } cases[] = {
        {12345000, "$1,234.50", "1.234,50\u00a0€"},
        {-50000, "($5.00)", "-5,00\u00a0€"},
        {0, "$0.00", "0,00\u00a0€"},
        {-40, "$0.00", "0,00\u00a0€"},
        {12345670050, "$1,234,567.01", "1.234.567,01\u00a0€"},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        EXPECT_EQ(PrintDollar(Currency::fromRaw(c.raw)), QString::fromLatin1(c.au)) << c.raw;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The euro sign doesn't exist in Latin-1, so the German text has to be decoded as UTF-8.
        EXPECT_EQ(PrintDollar(Currency::fromRaw(c.raw)), QString::fromUtf8(c.de)) << c.raw;
    }
}

TEST_F(ZELToolsTest, MoneyReadsPlainAmountsAndDollarTextsBack)
{
    // Brackets and a leading minus both mean a negative amount. Text that isn't an amount reads as
    // zero, so a caller can't tell "abc" from "$0.00" by the result.
    const struct { const char *typed; std::int64_t cents; } cases[] = {
        {"$1,234.50", 123450},  {"1,234.50", 123450},  {"$1,234,567.00", 123456700}, {"1234.5", 123450},
        {" -12.5 ", -1250},     {"($5.00)", -500}, {"-$5.00", -500},            {"$", 0},
        {"abc", 0},             {"$abc", 0},      {"", 0},                      {"1.2.3", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetDollar(QString::fromLatin1(c.typed)), Currency::fromCents(c.cents)) << c.typed;

    // What PrintDollar writes must read back to the same cents, including the bracketed negatives.
    for (const std::int64_t cents : {0LL, 1LL, -1LL, 123456789LL, -99LL})
        EXPECT_EQ(GetDollar(PrintDollar(Currency::fromCents(cents))), Currency::fromCents(cents)) << cents;

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GetDollar(QStringLiteral("1234,50")), Currency::fromCents(123450));
    // The point is taken as a decimal mark here although German writes a comma, while in the next
    // text, which has both, the point only groups thousands.
    EXPECT_EQ(GetDollar(QStringLiteral("1234.50")), Currency::fromCents(123450));
    EXPECT_EQ(GetDollar(QStringLiteral("1.234,50\u00a0€")), Currency::fromCents(123450));
}
