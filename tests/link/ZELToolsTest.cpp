/*
 * Checks the conversions between dates, times, durations and their stored or printed forms, mostly
 * through tables of inputs and expected results. Where a form is meant to be read back, the
 * printed text goes through the matching reader, as with ShowHours and ReadMinutes. Results depend
 * on shared settings: the default locale, PrefTimesDotIsColon, __global_usa and the server clock,
 * which the fixture sets before each test. Some tests change these halfway, so the order of the
 * checks within a test matters.
 */
#include "ZELToolsFixture.h"
#include "link/Clock.h"
#include "link/RegionalDateTime.h"
#include "support/RegionalFigures.h"
#include "support/TestValues.h"

namespace {

using corvane::test::at;

}

TEST_F(ZELToolsTest, ServerClockIsLocalClockPlusSkew)
{
    // Either clock may be slightly ahead, so the gap is taken without its sign and a minute is
    // allowed. With the skew at zero, the second check compares directly with the local clock.
    EXPECT_LE(std::abs(GetTimeNow().secsTo(kServerNow)), 60);
    SetClockSkew(0);
    EXPECT_LE(std::abs(GetNowTime().secsTo(LocalNow())), 60);
}

TEST_F(ZELToolsTest, JobDaysDatesAndHhmmConvertBothWays)
{
    // A job day is (year - 1900) * 10000 + month * 100 + day: 2021 gives 121, hence 1210107, and
    // 1999 gives only six digits, 991231. A null date becomes 0.
    EXPECT_EQ(ConvertDateTimeToLong(at(2021, 1, 7, 14, 30)), 1210107);
    EXPECT_EQ(ConvertDateTimeToYYYMMDD(at(1999, 12, 31)), 991231);
    EXPECT_EQ(ConvertDateTimeToLong(QDateTime()), 0);

    // The same number goes through both readers, which differ only in the year: one adds 1900, the
    // other takes it as it stands. So 20210107 is the year 3921 to the first and 2021 to the
    // second. Month 13, 30 February and 0 give an invalid date in both.
    const struct { int value; QDate jobDay; QDate yyyymmdd; } days[] = {
        {1210107, QDate(2021, 1, 7), QDate(121, 1, 7)},
        {991231, QDate(1999, 12, 31), QDate(99, 12, 31)},
        {1211301, QDate(), QDate()},
        {20210107, QDate(3921, 1, 7), QDate(2021, 1, 7)},
        {20210230, QDate(), QDate()},
        {0, QDate(), QDate()},
    };
    for (const auto &c : days) {
        EXPECT_EQ(ConvertYYYMMDDToZEL(c.value), c.jobDay) << c.value;
        EXPECT_EQ(ConvertYYYYMMDDToZEL(c.value), c.yyyymmdd) << c.value;
    }

    // Stored times are hours * 100 + minutes with the seconds dropped. A null moment is stored as
    // 0, yet 0 reads back as midnight, so the two can't be told apart after a round trip.
    EXPECT_EQ(ConvertTimeToZELTime(at(2021, 1, 7, 9, 30, 59)), 930);
    EXPECT_EQ(ConvertTimeToZELTime(QDateTime()), 0);
    EXPECT_EQ(ConvertZELTimeToTime(930), QTime(9, 30));
    EXPECT_EQ(ConvertZELTimeToTime(0), QTime(0, 0));
    EXPECT_FALSE(ConvertZELTimeToTime(1275).isValid());
    // Hour 24 is refused here, although PrintTimeHHMM accepts 2400 as a finish past midnight.
    EXPECT_FALSE(ConvertZELTimeToTime(2400).isValid());
}

TEST_F(ZELToolsTest, LongDateTimeTextRoundTrips)
{
    EXPECT_EQ(ConvertDateTimeToYYYYMMDDHHMMSS(at(2021, 1, 7, 14, 30, 5)), QStringLiteral("20210107143005"));
    EXPECT_EQ(ConvertDateTimeToYYYYMMDDHHMMSS(QDateTime()), QString());

    // The text is cut at fixed positions, so with 13 digits the last one alone is the seconds:
    // 2021010714301 ends in 1 second. With 12 digits there are no seconds left and nothing is
    // read. Impossible days and hours are refused, not rolled over.
    const struct { const char *text; QDateTime expected; } cases[] = {
        {"20210107143005", at(2021, 1, 7, 14, 30, 5)},
        {"2021010714301", at(2021, 1, 7, 14, 30, 1)},
        {"202101071430", QDateTime()},
        {"20210230143000", QDateTime()},
        {"20210107250000", QDateTime()},
        {"2021x107143000", QDateTime()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetZELDateTimeFromString(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST_F(ZELToolsTest, MinutesBetweenTimesOfDayWrapAtMidnight)
{
    // An end before its start is taken to be on the next day: 23:30 to 0:15 is 45 minutes. Equal
    // times give 0, except midnight to midnight, which is a full day of 1440. Seconds don't count,
    // so 9:15:59 ends at 9:15.
    const struct { QTime from, to; int minutes; } cases[] = {
        {QTime(23, 30), QTime(0, 15), 45},
        {QTime(8, 0), QTime(0, 0), 960},
        {QTime(8, 0), QTime(8, 0), 0},
        {QTime(8, 0), QTime(9, 15, 59), 75},
        {QTime(0, 0), QTime(0, 0), 1440},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MyMinutesBetween(c.from, c.to), c.minutes) << c.from.toString().toStdString();
    // Only the times of day are compared: the dates are eight days apart and the answer is still
    // 45.
    EXPECT_EQ(MyMinutesBetween(at(2021, 1, 1, 23, 30), at(2021, 1, 9, 0, 15)), 45);
}

// The one reader of typed durations: every form a box shows or a
// despatcher types, the point read as the site writes times.
TEST_F(ZELToolsTest, TypedDurationsReadAsMinutes)
{
    // A bare 1.30 is 1 hour 30, so 90 minutes, when the point stands for a colon, and 1.3 * 60 =
    // 78 when it is a fraction. With "hrs" after it the point is a fraction either way, so 2.50
    // hrs is 150 in both columns. Empty text is a reading of 0, not a failure.
    const struct { const char *text; int dotAsColon; int dotAsFraction; } cases[] = {
        {"1.5 hrs", 90, 90}, {"45 mins", 45, 45}, {"1:30", 90, 90}, {"1.30", 90, 78},
        {"95", 95, 95},      {"", 0, 0},          {"1.15", 75, 69}, {"2.50 hrs", 150, 150},
        {"0:59", 59, 59},    {"-1:30", -90, -90}, {"1,500", 1500, 1500},
    };
    for (const auto &c : cases) {
        PrefTimesDotIsColon = true;
        EXPECT_EQ(ReadMinutes(QString::fromLatin1(c.text)), std::optional<qint64>(c.dotAsColon)) << c.text;
        PrefTimesDotIsColon = false;
        EXPECT_EQ(ReadMinutes(QString::fromLatin1(c.text)), std::optional<qint64>(c.dotAsFraction)) << c.text;
    }
    // None of its forms: no reading at all, never 0 or a guess.
    for (const char *text : {"abc", "x hrs", "1:xx", "1:30:00", "12ab", "1:75", "1:-5", ":30", "1:"})
        EXPECT_EQ(ReadMinutes(QString::fromLatin1(text)), std::nullopt) << text;
    // The job form's quantities read a point as hours and minutes, whatever the site.
    PrefTimesDotIsColon = false;
    // The explicit argument overrides the preference just switched off, so 1.30 is 90 and not 78.
    // For the same reason 1.75 is refused, as 75 can't be minutes after an hour.
    EXPECT_EQ(ReadMinutes(QStringLiteral("1.30"), DurationPoint::HoursAndMinutes), std::optional<qint64>(90));
    EXPECT_EQ(ReadMinutes(QStringLiteral("1.75"), DurationPoint::HoursAndMinutes), std::nullopt);
}

// A box that takes a duration refuses in words what is none of its forms,
// a negative, minutes past 59 after the hours, and more than its kind of
// box can mean: a day for a break, a week for a time line's quantity.
TEST_F(ZELToolsTest, TypedDurationsAreReadStrictlyOrRefusedInWords)
{
    const QString notATime = QStringLiteral(" is not a time. Please enter minutes, or hours and minutes such as 1:30.");
    // The limits themselves are allowed: 24:00 is 1440 and 168:00 is 7 * 1440 = 10080, while one
    // minute more is refused. The last row comes to 128849018879 minutes, far beyond 32 bits, and
    // must be refused as too long instead of wrapping to a small number that would pass.
    const struct {
        const char *text;
        DurationBound bound;
        int minutes; // -1: refused
        QString error;
    } cases[] = {
        {"", DurationBound::Day, 0, {}},
        {"95", DurationBound::Day, 95, {}},
        {"1:30", DurationBound::Day, 90, {}},
        {"  2:05 ", DurationBound::Day, 125, {}},
        {"1.5 hrs", DurationBound::Day, 90, {}},
        {"24:00", DurationBound::Day, 1440, {}},
        {"1,440", DurationBound::Day, 1440, {}},
        {"168:00", DurationBound::LineTime, 10080, {}},
        {"30:00", DurationBound::LineTime, 1800, {}},
        {"abc", DurationBound::Day, -1, QStringLiteral("Qty: \"abc\"") + notATime},
        {"1:30:00", DurationBound::Day, -1, QStringLiteral("Qty: \"1:30:00\"") + notATime},
        {"1:75", DurationBound::LineTime, -1,
         QStringLiteral("Qty: \"1:75\" is not a time: the minutes after the hours go up to 59. Please enter hours and "
                        "minutes such as 2:15.")},
        {"-5", DurationBound::Day, -1, QStringLiteral("Qty cannot be negative.")},
        {"-1:30", DurationBound::LineTime, -1, QStringLiteral("Qty cannot be negative.")},
        {"24:01", DurationBound::Day, -1, QStringLiteral("Qty cannot be more than 24:00 (a day).")},
        {"1441", DurationBound::Day, -1, QStringLiteral("Qty cannot be more than 24:00 (a day).")},
        {"168:01", DurationBound::LineTime, -1, QStringLiteral("Qty cannot be more than 168:00 (a week).")},
        {"99999999", DurationBound::LineTime, -1, QStringLiteral("Qty cannot be more than 168:00 (a week).")},
        {"2147483647:59", DurationBound::LineTime, -1, QStringLiteral("Qty cannot be more than 168:00 (a week).")},
    };
    PrefTimesDotIsColon = false;
    for (const auto &c : cases) {
        const MinutesReading r = ReadMinutesAs(QString::fromLatin1(c.text), QStringLiteral("Qty"), c.bound);
        if (c.minutes >= 0)
            EXPECT_EQ(r.minutes, std::optional<int>(c.minutes)) << c.text;
        else
            EXPECT_FALSE(r.ok()) << c.text;
        // Accepted rows carry an empty error, so this also checks that a good reading comes
        // without a message.
        EXPECT_EQ(r.error, c.error) << c.text;
    }
    // Without a unit the point follows the site's preference here too, so 1.75 is refused once the
    // point stands for a colon.
    PrefTimesDotIsColon = true;
    EXPECT_EQ(ReadMinutesAs(QStringLiteral("1.30"), QStringLiteral("Break Mins"), DurationBound::Day).minutes,
              std::optional<int>(90));
    EXPECT_FALSE(ReadMinutesAs(QStringLiteral("1.75"), QStringLiteral("Break Mins"), DurationBound::Day).ok());
    // The comma changes its meaning with the region: in the table above, 1,440 is a grouped 1440
    // minutes, while in Germany 1,5 is one and a half hours.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    PrefTimesDotIsColon = false;
    EXPECT_EQ(ReadMinutesAs(QStringLiteral("1,5"), QStringLiteral("Qty"), DurationBound::Day).minutes,
              std::optional<int>(90));
}

// Decimal hours as the region writes them, and as ShowHours shows them.
TEST_F(ZELToolsTest, DecimalHoursReadInEveryRegion)
{
    for (const auto &region : corvane::test::FigureLocales) {
        const corvane::test::RegionalScope scope(region.locale);
        PrefTimesDotIsColon = false;
        EXPECT_EQ(ReadMinutes(corvane::test::RegionalFigure(region.locale, "1.5", false)), std::optional<qint64>(90))
            << region.name;
        EXPECT_EQ(ReadMinutes(corvane::test::RegionalFigure(region.locale, "2.25", false) + QStringLiteral(" hrs")),
                  std::optional<qint64>(135))
            << region.name;
        // These values are exact in hours to two decimals (1.25, 1.50 and 10.00), so they can
        // survive the round trip. 61 minutes prints as 1.02, which is 61.2 minutes.
        for (const int minutes : {75, 90, 600})
            EXPECT_EQ(ReadMinutes(ShowHours(minutes)), std::optional<qint64>(minutes)) << region.name;
    }
}

// A time printed beside the region's day name is on the region's clock,
// in the region's words ("PICKED UP: 14:00  Mo." in Germany, not "02:00 pm
// Mo."), and its full form reads back as the moment it was.
TEST_F(ZELToolsTest, ADateTimePrintsInTheRegionsOwnForm)
{
    // Two days before the server's Wednesday, so the short form prints the day's name in place of
    // a date.
    const QDateTime monday = at(2026, 3, 9, 14, 0);
    // Germany gets the 24-hour clock although Pref24hour is off, and the case of am and pm follows
    // the region: "pm" in Australia, "PM" in the United States. The Persian day name is taken from
    // Qt, while the figures are expected as plain 14:00.
    const struct {
        QLocale locale;
        QString printed;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("14:00  Mo.")},
        {QLocale(QLocale::Persian, QLocale::Iran),
         QStringLiteral("14:00  ") + QLocale(QLocale::Persian, QLocale::Iran).dayName(1, QLocale::ShortFormat)},
        {QLocale(QLocale::English, QLocale::Australia), QStringLiteral("02:00 pm  Mon")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("02:00 PM  Mon")},
        {QLocale::c(), QStringLiteral("02:00 pm  Mon")},
    };
    for (const auto &c : cases) {
        const corvane::test::RegionalScope scope(c.locale);
        const std::string where = c.locale.name().toStdString();
        EXPECT_EQ(ZELPrintDateTime(monday), c.printed) << where;
        // Only the full form holds a date in figures, which is needed to get the same day back; a
        // short "Mon" would not say which Monday.
        const std::optional<RegionalDateTime> back = ReadRegionalDateTime(ZELPrintDateTime(monday, true), 2026);
        // Must stop the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(back) << where;
        EXPECT_EQ(QDateTime(back->date, back->time), monday) << where;
    }
}

TEST_F(ZELToolsTest, RegionalDateTimesWithNumbersTooLargeAreNotRead)
{
    // These hold numbers above 2147483647, the largest 32-bit int; the last is exactly one more.
    // They must be refused by both readers, not cut down to something that passes for a real hour
    // or day.
    for (const char *text : {"1301202610601213:00", "10:1301202610601213", "1/1/1301202610601213",
                             "99999999/99999999/99999999 99999999:99999999:99999999", "2147483648 pm"}) {
        EXPECT_FALSE(ReadRegionalDateTime(QString::fromLatin1(text), 2021)) << text;
        EXPECT_FALSE(ReadRegionalTime(QString::fromLatin1(text))) << text;
    }
}

TEST_F(ZELToolsTest, MinutesPrintAsHoursAndMinutes)
{
    // ShowHoursAndMinutes keeps plain minutes up to and including 60 and turns to hours at 61,
    // which gives 1:01. ShowHours already changes at 60, and 61 / 60 rounds to 1.02. Zero prints
    // as nothing in both.
    const struct { int minutes; const char *hoursAndMinutes; const char *hours; } cases[] = {
        {0, "", ""}, {59, "59", "59 mins"}, {60, "60", "1.00 hrs"}, {61, "1:01", "1.02 hrs"}, {90, "1:30", "1.50 hrs"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ShowHoursAndMinutes(c.minutes), QString::fromLatin1(c.hoursAndMinutes)) << c.minutes;
        EXPECT_EQ(ShowHours(c.minutes), QString::fromLatin1(c.hours)) << c.minutes;
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ShowHours(90), QStringLiteral("1,50 hrs"));
    EXPECT_EQ(ReadMinutes(ShowHours(90)), std::optional<qint64>(90));
}

TEST_F(ZELToolsTest, HhmmPrintsOnTwelveHourClock)
{
    // 0 and negatives print as nothing, so midnight appears only when it is kept as 2400. Hours
    // from 24 on lose one day: 3659 is 36 - 24 = 12, hence 12:59 pm.
    const struct { int hhmm; const char *text; } cases[] = {
        {0, ""}, {-5, ""}, {30, "12:30 am"}, {930, "9:30 am"}, {1200, "12:00 pm"}, {1330, "1:30 pm"}, {2359, "11:59 pm"},
        // A window's finish kept past midnight: the time of day it means.
        {2400, "12:00 am"}, {2430, "12:30 am"}, {2500, "1:00 am"}, {3659, "12:59 pm"}, {4759, "11:59 pm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrintTimeHHMM(c.hhmm), QString::fromLatin1(c.text)) << c.hhmm;

    // A window's minutes: a finish before the start is on the next day.
    const struct { int start, finish, minutes; } windows[] = {
        {930, 1015, 45}, {2330, 30, 60}, {2330, 0, 30}, {1015, 930, 1395}, {0, 30, 30}, {930, 930, 0}, {0, 2359, 1439},
        {2330, 2430, 60}, {2300, 2500, 120}, {2359, 4759, 1440},
    };
    // A finish below its start gains a day: 1015 to 930 is 570 - 615 + 1440 = 1395. A finish kept
    // past 2400 already holds that day and gains no second one, so 2330 to 2430 is 1470 - 1410 =
    // 60.
    for (const auto &w : windows)
        EXPECT_EQ(WindowMinutes(w.start, w.finish), w.minutes) << w.start << "-" << w.finish;
    // The start prints on the 24-hour clock although Pref24hour is off. In the last case a start
    // of 0 prints as nothing and leaves the leading space, but its minutes still count from
    // midnight.
    EXPECT_EQ(FormatStopTime(930, 1015), QStringLiteral("09:30 (45mins)"));
    EXPECT_EQ(FormatStopTime(2330, 30), QStringLiteral("23:30 (60mins)"));
    EXPECT_EQ(FormatStopTime(0, 30), QStringLiteral(" (30mins)"));
}

TEST_F(ZELToolsTest, JobDayFormsFollowTheUsOption)
{
    // The display form drops the year for 1260307, which falls in the server clock's year, and the
    // other forms keep it. Both 1201231 and the eight-digit 20201231 mean 31 December 2020. Days
    // and months aren't padded, so the SQL form is 2026-3-7.
    const struct { int value; const char *display, *xml, *exported, *sql; } dayFirst[] = {
        {1260307, "7/3", "7/3/2026", "7-3-2026", "2026-3-7"},
        {1201231, "31/12/2020", "31/12/2020", "31-12-2020", "2020-12-31"},
        {20201231, "31/12/2020", "31/12/2020", "31-12-2020", "2020-12-31"},
        {991231, "31/12/1999", "31/12/1999", "31-12-1999", "1999-12-31"},
    };
    for (const auto &c : dayFirst) {
        EXPECT_EQ(DisplayZELDate(c.value), QString::fromLatin1(c.display)) << c.value;
        EXPECT_EQ(DisplayZELXMLDate(c.value), QString::fromLatin1(c.xml)) << c.value;
        EXPECT_EQ(ExportZELDate(c.value), QString::fromLatin1(c.exported)) << c.value;
        EXPECT_EQ(ExportSQLDateFromZEL(c.value), QString::fromLatin1(c.sql)) << c.value;
    }
    // The option swaps day and month in the display, XML and export forms, while the SQL form
    // stays year first.
    __global_usa = true;
    EXPECT_EQ(DisplayZELDate(1260307), QStringLiteral("3/7"));
    EXPECT_EQ(DisplayZELXMLDate(1201231), QStringLiteral("12/31/2020"));
    EXPECT_EQ(ExportZELDate(1201231), QStringLiteral("12-31-2020"));
    EXPECT_EQ(ExportSQLDateFromZEL(1201231), QStringLiteral("2020-12-31"));
}

TEST_F(ZELToolsTest, DatesAndTimesPrintWithEmptyOrZeroForNotSet)
{
    const QDateTime d = at(2021, 1, 7, 9, 5);
    EXPECT_EQ(ZELDisplayDate(d), QStringLiteral("7/01/2021"));
    // A null date still prints a date here, day zero of the Delphi and OLE calendar, whereas
    // ZELPrintDate gives empty text.
    EXPECT_EQ(ZELDisplayDate(QDateTime()), QStringLiteral("30/12/1899"));
    EXPECT_EQ(ZELPrintDate(d), QStringLiteral("7/01/2021"));
    EXPECT_EQ(ZELPrintDate(QDateTime()), QString());
    EXPECT_EQ(ZELPrintTime(d), QStringLiteral("09:05"));
    EXPECT_EQ(ZELPrintTime(QDateTime()), QString());
    EXPECT_EQ(ExportSQLDateFromTime(d), QStringLiteral("2021-01-07"));
    // The date is put in front because this moment isn't on the server's day; the next one is, so
    // only its time is printed.
    EXPECT_EQ(PrintShortTime(d), QStringLiteral("7/1 09:05"));
    EXPECT_EQ(PrintShortTime(at(2026, 3, 11, 17, 45)), QStringLiteral("17:45"));
    EXPECT_EQ(PrintShortTime(QDateTime()), QString());

    __global_usa = true;
    EXPECT_EQ(ZELDisplayDate(d), QStringLiteral("1/7/2021"));
    EXPECT_EQ(PrintShortTime(d), QStringLiteral("1/7 09:05"));

    // The lists' time: each list says whether it is today's, and in which date order.
    EXPECT_EQ(PrintListTime(d, true, false), QStringLiteral("09:05"));
    // Day first although __global_usa is on by now: the last argument alone sets the order.
    // Likewise the second argument, not the date, decides whether the day is left out, as the line
    // above does for a moment in 2021.
    EXPECT_EQ(PrintListTime(d, false, false), QStringLiteral("7/01 09:05"));
    EXPECT_EQ(PrintListTime(at(2025, 11, 23, 17, 45), false, true), QStringLiteral("11/23 17:45"));
    EXPECT_EQ(PrintListTime(QDateTime(), true, false), QString());
}

TEST_F(ZELToolsTest, DateTimePrintsShorterTheNearerToToday)
{
    // Today prints the time alone, and 9 March, two days back, adds the day's name. So does 20
    // April, although it is weeks ahead. 4 March, exactly seven days back, turns to day and month,
    // and January 2025, more than a year back, adds the year. The full flag gives the whole date
    // even for today.
    const struct { QDateTime d; bool full; const char *dayFirst; const char *monthFirst; } cases[] = {
        {at(2026, 3, 11, 9, 5), false, "09:05 am", "09:05 am"},
        {at(2026, 3, 11, 0, 30), false, "12:30 am", "12:30 am"},
        {at(2026, 3, 9, 14, 0), false, "02:00 pm  Mon", "02:00 pm  Mon"},
        {at(2026, 4, 20, 14, 0), false, "02:00 pm  Mon", "02:00 pm  Mon"},
        {at(2026, 3, 4, 14, 0), false, "02:00 pm  4/3", "02:00 pm  3/4"},
        {at(2025, 8, 24, 12, 0), false, "12:00 pm  24/8", "12:00 pm  8/24"},
        {at(2025, 1, 7, 12, 0), false, "12:00 pm  7/1/25", "12:00 pm  1/7/25"},
        {at(2026, 3, 11, 9, 5), true, "09:05 am  11/3/26", "09:05 am  3/11/26"},
        {QDateTime(), true, "", ""},
    };
    for (const auto &c : cases) {
        // Set afresh on each pass, because the pass before leaves it on.
        __global_usa = false;
        EXPECT_EQ(ZELPrintDateTime(c.d, c.full), QString::fromLatin1(c.dayFirst)) << c.dayFirst;
        __global_usa = true;
        EXPECT_EQ(ZELPrintDateTime(c.d, c.full), QString::fromLatin1(c.monthFirst)) << c.monthFirst;
    }
}
