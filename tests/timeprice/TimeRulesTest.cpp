/*
 * Pins down the arithmetic and wording behind timed job lines by running tables of inputs through
 * free functions and comparing exact results. Clock times become minutes, minutes or units become
 * the text a user sees and are read back from it, and money, quantities and times become their
 * wire forms. The last test covers which form a site gets. The tests share no state and can run in
 * any order; quantities go through one helper so that they compare as Currency values.
 */
#include "timeprice/SetTimeChoice.h"
#include "timeprice/TimeRules.h"

#include <gtest/gtest.h>

namespace {

// The text must be a number Currency can parse, since the result is dereferenced without a check;
// pass only literals known to be good.
Currency units(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// An end earlier than the start counts as the next day: 22:00 to 02:00 gives 240, and 08:00 to
// 00:00 gives 960. The break comes off afterwards, so 09:00 to 17:30 is 510 less 30, or 480.
TEST(TimeRulesTest, WorkedMinutesWithBreaksAndAcrossMidnight)
{
    struct Case {
        QTime from, to;
        int breakMinutes;
        int minutes;
    } cases[] = {
        {QTime(9, 0), QTime(17, 30), 30, 480},
        {QTime(9, 0), QTime(17, 30), 90, 420},
        {QTime(22, 0), QTime(2, 0), 0, 240},
        {QTime(8, 0), QTime(0, 0), 0, 960},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorkedMinutes(c.from, c.to, c.breakMinutes), c.minutes) << c.from.toString().toStdString();
    // A missing time gives no value rather than 0, so callers can tell "not entered" from "no time
    // worked".
    EXPECT_FALSE(WorkedMinutes(QTime(), QTime(9, 0), 0).has_value());
}

// The break is subtracted and the return minutes added: 08:00 to 17:00 is 540, less 30, plus 45,
// giving 555.
TEST(TimeRulesTest, ReturnsCountIntoTheLineMinutes)
{
    struct Case {
        QTime from, to;
        int breakMinutes, returnMinutes;
        int minutes;
    } cases[] = {
        {QTime(8, 0), QTime(17, 0), 30, 45, 555},
        {QTime(22, 0), QTime(2, 0), 0, 30, 270},
        {QTime(8, 0), QTime(9, 30), 30, 30, 90},
        {QTime(22, 0), QTime(0, 0), 0, 0, 120},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LineMinutes(c.from, c.to, c.breakMinutes, c.returnMinutes), c.minutes)
            << c.from.toString().toStdString();
    EXPECT_FALSE(LineMinutes(QTime(9, 0), QTime(), 0, 30).has_value());
}

TEST(TimeRulesTest, OnSiteTexts)
{
    const QDate d(2021, 1, 7);
    const QDateTime arrive(d, QTime(9, 5)), leave(d, QTime(9, 40));
    EXPECT_EQ(OnSiteText(arrive, leave), QStringLiteral("09:05 to 09:40 (35 mins)"));
    EXPECT_EQ(OnSiteText(arrive, QDateTime()), QStringLiteral("Arrive 09:05"));
    EXPECT_EQ(OnSiteText(QDateTime(), leave), QStringLiteral("Leave 09:40"));
    // With neither time known the text is still "Leave " with its trailing space; the comparison
    // is exact, so trimming it would fail here.
    EXPECT_EQ(OnSiteText(QDateTime(), QDateTime()), QStringLiteral("Leave "));
}

// Amounts are whole cents. Zero and negative amounts produce no cost text, and the description
// then stays bare, without empty brackets.
TEST(TimeRulesTest, RateCostsInDescriptions)
{
    const struct {
        int cents;
        const char *cost, *described;
    } cases[] = {{0, "", "Waiting"}, {5, "$0.05", "Waiting ($0.05)"}, {1250, "$12.50", "Waiting ($12.50)"},
                 {-300, "", "Waiting"}};
    for (const auto &c : cases) {
        EXPECT_EQ(RateCostText(c.cents), QString::fromLatin1(c.cost)) << c.cents;
        EXPECT_EQ(DescriptionWithCost(QStringLiteral("Waiting"), c.cents), QString::fromLatin1(c.described)) << c.cents;
    }
}

// Time-based quantities are held in minutes. Up to 60 they show as a plain number, and 61 becomes
// "1:01".
TEST(TimeRulesTest, QuantityTextsAndReadingThemBack)
{
    struct Case {
        const char *qty;
        bool timeBased;
        const char *text;
    } cases[] = {
        {"60", true, "60"}, {"61", true, "1:01"}, {"0", true, ""},   {"480", true, "8:00"},
        {"2.5", false, "2.5"}, {"3", false, "3"}, {"0", false, ""},
    };
    for (const Case &c : cases) {
        const QString text = QuantityText(units(c.qty), c.timeBased);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.qty;
        // Each text must read back to the quantity it came from, including the empty text shown
        // for zero, which reads as 0 rather than as a failure.
        EXPECT_EQ(ReadQuantity(text, c.timeBased), units(c.qty)) << c.qty;
    }
    // Units are numbers, not durations: 2.5 pallets are not 150 minutes.
    EXPECT_EQ(ReadQuantity(QStringLiteral("2.5"), false), units("2.5"));
    EXPECT_EQ(ReadQuantity(QStringLiteral("1:30"), true), units("90"));
    EXPECT_FALSE(ReadQuantity(QStringLiteral("two"), false).has_value());

    // What a line can mean: its time up to a week, its units up to 999,999;
    // nothing negative. Set Time's Qty boxes are refused by these words.
    const struct {
        const char *typed;
        bool timeBased;
        const char *said; // empty: taken
    } bounds[] = {
        {"168:00", true, ""},
        {"99999999", true, "Qty cannot be more than 168:00 (a week)."},
        {"-5", true, "Qty cannot be negative."},
        {"999999", false, ""},
        {"99999999", false, "Qty cannot be more than 999,999."},
        {"-5", false, "Qty cannot be negative."},
    };
    // The week's limit is inclusive: 168:00 is 10,080 minutes and is taken.
    for (const auto &b : bounds)
        EXPECT_EQ(QuantityRefusal(QString::fromLatin1(b.typed), b.timeBased), QString::fromLatin1(b.said)) << b.typed;
}

TEST(TimeRulesTest, TimedLinesAndTimeBasedQuantities)
{
    for (const char *b : {"H", "M", "T", "h"}) {
        EXPECT_TRUE(IsTimeBasedBasis(QLatin1Char(*b))) << b;
        EXPECT_TRUE(IsTimedLine(QLatin1Char(*b))) << b;
    }
    // These two lines carry times, yet their quantity isn't derived from them, so the two
    // predicates must stay separate.
    for (const char *b : {"F", "E"}) {
        EXPECT_FALSE(IsTimeBasedBasis(QLatin1Char(*b))) << b;
        EXPECT_TRUE(IsTimedLine(QLatin1Char(*b))) << b;
    }
    for (const char *b : {"P", "W", "D", "V", " "})
        EXPECT_FALSE(IsTimedLine(QLatin1Char(*b))) << b;
}

// 10:00 to 12:30 less a 15-minute break is 135 minutes of an hourly line,
// and no quantity at all of a flat or extra charge, which counts units.
TEST(TimeRulesTest, OnlyATimeBasedLineTakesItsQuantityFromItsTimes)
{
    const struct {
        char basis;
        std::optional<int> quantity;
    } cases[] = {{'T', 135}, {'M', 135}, {'t', 135}, {'H', 135}, {'F', std::nullopt}, {'E', std::nullopt},
                 {'P', std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(QuantityFromTimes(QLatin1Char(c.basis), QTime(10, 0), QTime(12, 30), 15, 0), c.quantity) << c.basis;
    // The 150 minutes between the times, less 15, plus 20 of returns, make 155.
    EXPECT_EQ(QuantityFromTimes(QLatin1Char('T'), QTime(10, 0), QTime(12, 30), 15, 20), 155) << "returns count in";
    EXPECT_FALSE(QuantityFromTimes(QLatin1Char('T'), QTime(10, 0), QTime(), 15, 0)) << "no pair, no quantity";
}

TEST(TimeRulesTest, MoneyAndWireForms)
{
    // The half cent is not rounded up: 12.345 goes out as 1234.
    EXPECT_EQ(WireCents(units("12.345")), 1234);
    EXPECT_EQ(WireQuantity(units("150")), QStringLiteral("150"));
    EXPECT_EQ(WireQuantity(units("1.5")), QStringLiteral("1.5"));
    // Hours times 100 plus minutes, so 09:05 is 905. Midnight and an invalid time both give 0 and
    // can't be told apart on the wire.
    EXPECT_EQ(WireTime(QTime(9, 5)), 905);
    EXPECT_EQ(WireTime(QTime(0, 0)), 0);
    EXPECT_EQ(WireTime(QTime()), 0);
}

// Site and company keys match whatever their case. A site's own form wins over the return flag, as
// "vkr" shows; the flag only decides between Generic and WithReturn when no such form applies. For
// "tremvol" the company matters too: "wqj" selects OGU, while "ABC" falls through to the flag.
TEST(TimeRulesTest, FormChosenBySiteKey)
{
    struct Case {
        const char *site, *company;
        bool withReturn;
        SetTimeForm form;
    } cases[] = {
        {"ORVEL", "", false, SetTimeForm::Orvel},     {"Pandro", "", false, SetTimeForm::Orvel},
        {"vkr", "", true, SetTimeForm::VKR},          {"brox", "", false, SetTimeForm::Brox},
        {"DWE", "", false, SetTimeForm::DWE},         {"sollen", "", false, SetTimeForm::Sollen},
        {"tremvol", "wqj", false, SetTimeForm::OGU},  {"tremvol", "ABC", false, SetTimeForm::Generic},
        {"tremvol", "ABC", true, SetTimeForm::WithReturn}, {"ogu", "", false, SetTimeForm::OGU},
        {"acme", "", false, SetTimeForm::Generic},    {"acme", "", true, SetTimeForm::WithReturn},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseSetTimeForm(QString::fromLatin1(c.site), QString::fromLatin1(c.company), c.withReturn), c.form)
            << c.site << " " << c.company;
}

}
