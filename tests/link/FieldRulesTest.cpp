/*
 * Checks the rules that turn what is typed in a box into a number, or into a sentence saying why
 * it was refused. Each rule carries the box's name, its bounds and an example, and ReadFigureAs
 * applies it to the text. Phone numbers, required texts and start/finish ranges have their own
 * functions, which return an empty string when there is nothing wrong.
 */
#include "link/FieldRules.h"
#include "link/LayoutOptions.h"
#include "support/RegionalFigures.h"
#include "support/TestMain.h"

#include <QLocale>

#include <gtest/gtest.h>

// Each kind of whole number a box takes, read by the figure rules: letters,
// blanks, a fraction, a sign and digits past the field refused in words with
// the form the box takes; what fits read in the region's form.
TEST(FieldRules, WholeNumbersOfEachKindAreRefusedInWordsWithTheirForm)
{
    // The region decides what counts as a group, so the figures below need it: in Australia
    // "1,500" is fifteen hundred, while "1,5" is malformed.
    corvane::test::RegionalScope region(QLocale(QLocale::English, QLocale::Australia));
    // Three refusals are told apart. Text that is no figure is quoted back, a fraction gets its
    // own sentence, and a readable number out of range is told the bound. Twenty nines do not fit
    // in 64 bits and still get the bound, not the quoted form. Blank text is taken as zero, and
    // leading zeros are dropped, so "0800" reads 800.
    const struct {
        FigureRule rule;
        const char *typed;
        qint64 read;       // when taken
        const char *error; // empty: taken
    } cases[] = {
        {DriverNumberRule("Number"), "12ab", 0,
         "Number: \"12ab\" is not a driver number. Please enter a driver number such as 101."},
        {DriverNumberRule("Number"), "99999999999", 0, "Number cannot be more than 9,999."},
        {DriverNumberRule("Number"), "99999999999999999999", 0, "Number cannot be more than 9,999."},
        {DriverNumberRule("Number"), "-3", 0, "Number cannot be negative."},
        {DriverNumberRule("Number"), " 131 ", 131, ""},
        {DriverNumberRule("Number"), "", 0, ""},
        {PostcodeRule("Postcode"), "20x9", 0,
         "Postcode: \"20x9\" is not a postcode. Please enter a postcode such as 2000."},
        {PostcodeRule("Postcode"), "20.5", 0, "Postcode: please enter a valid whole number, such as 2000."},
        {PostcodeRule("Postcode"), "12345", 0, "Postcode cannot be more than 9,999."},
        {PostcodeRule("Postcode"), "0800", 800, ""},
        {JobNumberRule("Charge Job Number"), "abc", 0,
         "Charge Job Number: \"abc\" is not a job number. Please enter a job number such as 100234."},
        {JobNumberRule("Charge Job Number"), "2147483648", 0, "Charge Job Number cannot be more than 2,147,483,647."},
        {DayMinutesRule("Duration"), "1,500", 0, "Duration cannot be more than 1,440."},
        {DayMinutesRule("Duration"), "1,5", 0,
         "Duration: \"1,5\" is not a number of minutes. Please enter a number of minutes such as 15."},
        {DayMinutesRule("Duration"), "1,440", 1440, ""},
        {WholeNumberRule("Min Weight", 1000), "ABC", 0,
         "Min Weight: \"ABC\" is not a whole number. Please enter a whole number such as 1,500."},
        // One bound per kind of box: lateness either side of a job's time,
        // a stop's window below a whole day, a count, a weight.
        {LatenessMinutesRule("First Level Mins"), "-30", -30, ""},
        {LatenessMinutesRule("First Level Mins"), "-1,441", 0, "First Level Mins cannot be less than -1,440."},
        {LatenessMinutesRule("First Level Mins"), "1441", 0, "First Level Mins cannot be more than 1,440."},
        {DayMinutesRule("Minutes before Drivers go Gray"), "-5", 0, "Minutes before Drivers go Gray cannot be negative."},
        {WindowMinutesRule("Duration"), "1,439", 1439, ""},
        {WindowMinutesRule("Duration"), "1440", 0, "Duration cannot be more than 1,439."},
        {CountRule("Pieces"), "99,999", 99999, ""},
        {CountRule("Pieces"), "99999999", 0, "Pieces cannot be more than 99,999."},
        {CountRule("Pieces"), "-5", 0, "Pieces cannot be negative."},
        {WeightRule("Weight"), "100000", 0, "Weight cannot be more than 99,999."},
    };
    for (const auto &c : cases) {
        const FigureReading r = ReadFigureAs(QString::fromLatin1(c.typed), c.rule);
        // The message is compared in each case, and an empty one means taken. The number is
        // compared only then, so the zeros beside refused texts are placeholders.
        EXPECT_EQ(r.error, QString::fromLatin1(c.error)) << c.typed;
        if (r.ok()) {
            EXPECT_EQ(WholeOf(r), c.read) << c.typed;
        }
    }

    // A line's units keep their decimals, to the largest a line holds.
    EXPECT_EQ(ReadFigureAs(u"2.5", QuantityRule("Qty")).value, Currency::fromCents(250));
    EXPECT_EQ(ReadFigureAs(u"999,999", QuantityRule("Qty")).value, Currency::fromUnits(999999));
    EXPECT_EQ(ReadFigureAs(u"99999999", QuantityRule("Qty")).error, "Qty cannot be more than 999,999.");
    EXPECT_EQ(ReadFigureAs(u"-1", QuantityRule("Qty")).error, "Qty cannot be negative.");

    // A US site's zip codes have five digits.
    __global_usa = true;
    EXPECT_TRUE(ReadFigureAs(u"10001", PostcodeRule("Zip")).ok());
    EXPECT_EQ(ReadFigureAs(u"100011", PostcodeRule("Zip")).error, "Zip cannot be more than 99,999.");
    // The checks above are EXPECT and not ASSERT, so this line is reached even when one fails and
    // later tests do not inherit the flag.
    __global_usa = false;
}

TEST(FieldRules, PhonesTextsAndRanges)
{
    const QString name = QStringLiteral("SMS Phone Number");
    // Spaces, hyphens, dots and brackets may separate the digits, a plus may lead, and blanks
    // around the number are ignored.
    for (const char *phone : {"0412 345 678", "+61 412 345 678", "(02) 9876-5432", "02.9876.5432", " 0412345678 "})
        EXPECT_EQ(PhoneProblem(name, QString::fromLatin1(phone)), QString()) << phone;
    // Letters are refused even after a full number, as in "ext 2". So is a plus between digits,
    // and so are counts of five and of sixteen digits.
    for (const char *phone : {"abc", "0412 abc", "12345", "0412+345678", "1234567890123456", "04123456789 ext 2"})
        EXPECT_EQ(PhoneProblem(name, QString::fromLatin1(phone)),
                  QStringLiteral("SMS Phone Number: \"%1\" is not a phone number. Please enter a phone number such as "
                                 "0412 345 678.")
                      .arg(QString::fromLatin1(phone).trimmed()))
            << phone;
    // Blanks alone count as nothing entered, so the message asks for the box to be filled in and
    // does not quote an invalid number.
    EXPECT_EQ(PhoneProblem(name, QStringLiteral("  ")), "SMS Phone Number must be filled in.");

    EXPECT_EQ(FilledInProblem("Stop Name", " \t"), "Stop Name must be filled in.");
    EXPECT_EQ(FilledInProblem("Stop Name", "Depot"), QString());

    const QDate start(2024, 2, 3);
    // The finish is named first because it is the value complained about, and both dates are shown
    // so that either can be corrected.
    EXPECT_EQ(RangeProblem("Start Date", start, "Finish Date", QDate(2024, 2, 1)),
              "Finish Date (1/02/2024) is before Start Date (3/02/2024).");
    // A range that starts and ends on the same day is allowed; only a finish before the start is
    // refused.
    EXPECT_EQ(RangeProblem("Start Date", start, "Finish Date", start), QString());
    // With times given, the comparison goes below the day: both fall on 3 February, and 8:30 is
    // before 9:00.
    EXPECT_EQ(RangeProblem("Start", QDateTime(start, QTime(9, 0)), "Finish", QDateTime(start, QTime(8, 30))),
              "Finish (3/02/2024 8:30 am) is before Start (3/02/2024 9:00 am).");
}
