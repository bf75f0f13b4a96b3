// What a line to be saved holds but a despatcher seldom means: which
// questions each form's OK asks, in which order, and what a No gives back.

#include "jobs/LineDoubts.h"
#include "jobs/TService.h"
#include "link/Figures.h"
#include "support/RegionalFigures.h"
#include "support/TestMain.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using corvane::test::dialogs;
using corvane::test::RegionalScope;

// The quantities are whole units, which are minutes only for the time bases; the pay is in cents.
DoubtedLine line(char basis, qint64 minutes, qint64 driverMinutes, qint64 payCents)
{
    TService s;
    s.basis = QLatin1Char(basis);
    s.qty = Currency::fromUnits(minutes);
    s.dqty = Currency::fromUnits(driverMinutes);
    s.dpay = Currency::fromCents(payCents);
    return DoubtedLine::Of(s, QStringLiteral("line 1"));
}

// Of the bases tried, T, H and M have their quantity read as minutes, and a time is asked about
// above 24 hours: 1440 passes and 1441 does not. The pay is held against the job's charge, here
// $1,300.00, and is asked about from one cent above it.
TEST(LineDoubtsTest, ALongTimeLineOrAPayAboveTheJobsChargeIsAskedAbout)
{
    const Currency charge = Currency::fromCents(130000);
    const struct {
        const char *what;
        DoubtedLine line;
        // Compared in order: customer time, driver time, then pay.
        std::vector<LineDoubt> asked;
    } cases[] = {
        {"a day exactly", line('T', 24 * 60, 24 * 60, 130000), {}},
        {"a minute more", line('T', 24 * 60 + 1, 0, 0), {LineDoubt::CustomerTime}},
        {"the driver's", line('H', 60, 90000, 0), {LineDoubt::DriverTime}},
        {"both and the pay", line('M', 1500, 1500, 130001),
         {LineDoubt::CustomerTime, LineDoubt::DriverTime, LineDoubt::Pay}},
        {"units, not minutes", line('W', 90000, 90000, 0), {}},
        {"lower case is no time basis", line('t', 90000, 0, 0), {}},
        {"a pay above the charge alone", line('F', 1, 1, 9999999900), {LineDoubt::Pay}},
    };
    for (const auto &c : cases) {
        std::vector<LineDoubt> asked;
        // LineQuestions lists the questions without showing them, so no dialog answers are needed.
        for (const LineQuestion &q : LineQuestions({c.line}, charge))
            asked.push_back(q.doubt);
        EXPECT_EQ(asked, c.asked) << c.what;
    }

    // What the form neither shows nor saves is not asked about.
    DoubtedLine hidden = line('T', 90000, 90000, 999999);
    // With the flags on, this line would raise three questions: 90000 minutes is over 1440 for
    // both times, and $9,999.99 is over $1,300.00.
    hidden.customerTime = hidden.driverTime = hidden.pay = false;
    EXPECT_TRUE(LineQuestions({hidden}, charge).empty());
}

TEST(LineDoubtsTest, TheQuestionsNameTheLineAndAFirstNoStopsThem)
{
    // The texts below hold a dollar sign and thousands commas, which come from the locale.
    const RegionalScope scope(QLocale(QLocale::English, QLocale::Australia));
    DoubtedLine first = line('T', 90000, 0, 0), second = line('F', 1, 1, 200000);
    first.name = LineName(1, 1, 1);
    second.name = LineName(2, 3, 4);
    const std::vector<LineQuestion> asked = LineQuestions({first, second}, Currency::fromCents(130000));
    ASSERT_EQ(asked.size(), 2U);
    // 90000 minutes divided by 60 is 1500 hours.
    EXPECT_EQ(asked[0].text, "The customer time of line 1 is 1500:00 hours, more than 24 hours.\rSave it as it is?");
    EXPECT_EQ(asked[1].line, 1);
    EXPECT_EQ(asked[1].text, "The driver pay of line 2 of leg 3, $2,000.00, is more than the job's total charge of "
                             "$1,300.00.\rSave it as it is?");

    // Yes to the first, No to the second: the second comes back.
    dialogs().clear();
    // Answers are taken in the order queued, so they must be in place before AskLineDoubts shows
    // its first question.
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    dialogs().queueAnswer(platform::DialogAnswer::No);
    const std::optional<LineQuestion> refused = AskLineDoubts({first, second}, Currency::fromCents(130000));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->doubt, LineDoubt::Pay);
    EXPECT_EQ(dialogs().shownTexts().size(), 2);
    // Yes to all: nothing comes back.
    dialogs().clear();
    // No answer is queued, so this leans on the test dialogs saying Yes by default.
    EXPECT_FALSE(AskLineDoubts({first, second}, Currency::fromCents(130000)).has_value());
}

}

// What the server cannot keep is refused before any question: a line's
// price, GST or pay past its whole cents in 32 bits, credits alike, or the
// job's whole charge; the largest amount itself goes.
TEST(LineDoubtsTest, AnAmountPastWhatTheServerKeepsIsRefused)
{
    // The largest signed 32-bit number, in cents: $21,474,836.47. One cent more is the first
    // amount refused.
    const Currency largest = Currency::fromCents(2147483647), past = largest + Currency::fromCents(1);
    const auto priced = [](Currency charge, Currency gst, Currency pay) {
        TService s;
        s.charge = charge;
        s.gst = gst;
        s.dpay = pay;
        return DoubtedLine::Of(s, QStringLiteral("line 1"));
    };
    const struct {
        const char *what;
        DoubtedLine line;
        // Given apart from the line, since a line that fits can belong to a job whose whole charge
        // does not, as in the last row.
        Currency jobCharge;
        // Empty when the amounts pass. GST past the limit is reported as Charge, not under a doubt
        // of its own.
        std::optional<LineDoubt> refused;
    } cases[] = {
        {"the largest of each", priced(largest, largest, largest), largest, std::nullopt},
        {"a credit of the largest", priced(-largest, -largest, Currency()), -largest, std::nullopt},
        {"a price a cent past", priced(past, Currency(), Currency()), past, LineDoubt::Charge},
        {"a credit a cent past", priced(-past, Currency(), Currency()), -past, LineDoubt::Charge},
        {"its GST", priced(Currency(), past, Currency()), Currency(), LineDoubt::Charge},
        {"the pay", priced(Currency(), Currency(), past), Currency(), LineDoubt::Pay},
        {"the job's whole charge", priced(largest, Currency(), Currency()), past, LineDoubt::Charge},
    };
    for (const auto &c : cases) {
        const std::optional<LineQuestion> q = AmountPastLargest({c.line}, c.jobCharge);
        EXPECT_EQ(q ? std::optional(q->doubt) : std::nullopt, c.refused) << c.what;
    }
    DoubtedLine hiddenPay = priced(Currency(), Currency(), past);
    // The table refuses this same pay; the flag alone makes the difference.
    hiddenPay.pay = false;
    EXPECT_FALSE(AmountPastLargest({hiddenPay}, Currency())) << "a pay the form does not save";

    // Said in words, before the questions, and taken as a No.
    const RegionalScope scope(QLocale(QLocale::English, QLocale::Australia));
    dialogs().clear();
    // Price and pay are both past the limit, yet one message is shown: the price is met first and
    // ends the asking.
    const std::optional<LineQuestion> refused = AskLineDoubts({priced(past, Currency(), past)}, past);
    ASSERT_TRUE(refused);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("The price of line 1, $21,474,836.48, is more than the "
                                                                 "server can keep ($21,474,836.47 at most).\rPut it "
                                                                 "right before saving.")});
}
