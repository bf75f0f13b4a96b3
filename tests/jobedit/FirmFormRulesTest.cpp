/*
 * Checks the firm forms' arithmetic and wording as plain functions, with no form or server
 * involved. Clock times become worked minutes, amounts gain GST or give a margin, and quantities
 * become text according to their basis. Tables of inputs and expected results carry most of the
 * cases. The job-time rule takes six texts at once and hands back the texts to show, whether the
 * totals moved and which entry was refused.
 */
#include "jobedit/FirmFormRules.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace {

using corvane::test::money;

// An empty text gives an invalid QDateTime, which is how the table below expresses a set that
// lacks a time.
QDateTime at(const char *hhnn)
{
    return ComposeJobTime(QDate(2024, 5, 6), QString::fromLatin1(hhnn), 0);
}

TEST(WorkedMinutes, TwoSetsWithBreaks)
{
    // Each set gives its span less its own break, and the two are added: 08:00 to 12:00 less 30 is
    // 210, 13:00 to 15:00 is 120, together 330. A set can go below zero, as 60 - 90 = -30 shows,
    // and one without both times adds nothing, not even its break of 20.
    struct Case {
        const char *s1, *f1, *s2, *f2;
        int break1, break2;
        int minutes;
    } cases[] = {
        {"08:00", "10:00", "13:00", "13:45", 0, 0, 165},  // no breaks kept
        {"08:00", "12:00", "13:00", "15:00", 30, 0, 330}, // a break lowers its own set
        {"08:00", "09:00", "", "", 90, 20, -30},          // a set without both times gives nothing
        {"10:00", "08:00", "", "", 0, 0, 120},            // either order
        {"", "", "", "", 0, 0, 0},
        {"08:00", "", "13:00", "14:00", 0, 15, 45},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(WorkedMinutes({at(c.s1), at(c.f1), c.break1}, {at(c.s2), at(c.f2), c.break2}), c.minutes);
    }
}

TEST(JobTimes, ComposedAndSent)
{
    // An hour of one digit is accepted. The third argument becomes the seconds, which the sent
    // text then drops.
    const QDateTime t = ComposeJobTime(QDate(2024, 5, 6), QStringLiteral("7:05"), 30);
    EXPECT_EQ(t, QDateTime(QDate(2024, 5, 6), QTime(7, 5, 30)));
    EXPECT_EQ(BroxTimeText(t), "060520240705");
    EXPECT_EQ(BroxTimeText(QDateTime()), "301218990000");
    for (const char *bad : {"", "25:00", "ab"})
        EXPECT_FALSE(ComposeJobTime(QDate(2024, 5, 6), QString::fromLatin1(bad), 0).isValid()) << bad;
}

TEST(FirmGst, AmountsWithTheSitesGst)
{
    // The second argument is a percentage put on top of the amount: 10.00 at 15 gives 11.50.
    EXPECT_EQ(WithGst(money("10.00"), 10), money("11.00"));
    EXPECT_EQ(WithGst(money("10.00"), 15), money("11.50"));
    EXPECT_EQ(WithGst(money("10.00"), 0), money("10.00"));
}

TEST(FirmMargin, ChargeAgainstPay)
{
    // The margin is the share of the charge left after the pay: (3.00 - 1.00) / 3.00 is 66.67%,
    // and a pay above the charge makes it negative. A zero on either side gives an empty text,
    // which for the charge also avoids a division by zero.
    struct Case {
        const char *charge, *pay, *text;
    } cases[] = {
        {"200.00", "150.00", "25.00%"}, {"200.00", "0", ""}, {"0", "150.00", ""},
        {"100.00", "150.00", "-50.00%"}, {"3.00", "1.00", "66.67%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MarginText(money(c.charge), money(c.pay)), QString::fromLatin1(c.text)) << c.charge << c.pay;
}

}

TEST(FirmQuantity, ByBasis)
{
    // T and H quantities are held in minutes: 90 shows as 90 min or as 1:30 depending on the flag,
    // and 5 as 0:05. A count of 0 pieces shows nothing, while $ and F give two decimals and no
    // unit.
    struct Case {
        char basis;
        const char *qty;
        bool hoursAndMinutes;
        const char *shown;
    } cases[] = {
        {'T', "90", false, "90 min"}, {'T', "90", true, "1:30"},  {'H', "5", true, "0:05"},
        {'W', "2.5", true, "2.50 kg"}, {'D', "12", true, "12.00 km"}, {'P', "3", true, "3 pcs"},
        {'P', "0", true, ""},          {'$', "1", true, "1.00"},     {'F', "1", true, "1.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FirmQuantityText(QLatin1Char(c.basis), money(c.qty), c.hoursAndMinutes), c.shown)
            << c.basis << " " << c.qty;
}

// The OGU form's job times as the despatcher leaves them.
TEST(OGUJobTimes, NormalisedAndTotalled)
{
    // The texts run driver travel, return and total, then the customer's three. 60 stays as it is
    // while 61 becomes 1:01. With 30 and 15 for the driver and 40 for the customer, the driver's
    // total is 45, the empty customer return takes the 15, and the customer's total is 40 + 15 =
    // 55.
    struct Case {
        OGUJobTimes typed;
        OGUJobTimes shown;
        bool changed;
    } cases[] = {
        {{"60", "", "", "", "", ""}, {"60", "", "60", "60", "", "60"}, true},
        {{"61", "", "", "", "", ""}, {"1:01", "", "1:01", "1:01", "", "1:01"}, true},
        {{"1.5 hrs", "", "", "", "", ""}, {"1:30", "", "1:30", "1:30", "", "1:30"}, true},
        // A customer time already there is not overwritten by the driver's.
        {{"30", "15", "", "40", "", ""}, {"30", "15", "45", "40", "15", "55"}, true},
        // Nothing new: no change of totals.
        {{"30", "", "30", "30", "", "30"}, {"30", "", "30", "30", "", "30"}, false},
        // Not a time: refused in words, nothing worked out.
        {{"abc", "", "", "", "", ""}, {"abc", "", "", "", "", ""}, false},
    };
    for (const Case &c : cases) {
        const OGUTimesOutcome out = FillOGUJobTimes(c.typed);
        const OGUJobTimes &s = out.shown;
        EXPECT_EQ(QStringList({s.drTravel, s.drReturn, s.drTotal, s.cTravel, s.cReturn, s.cTotal}),
                  QStringList({c.shown.drTravel, c.shown.drReturn, c.shown.drTotal, c.shown.cTravel, c.shown.cReturn,
                               c.shown.cTotal}))
            << c.typed.drTravel.toStdString();
        EXPECT_EQ(out.totalsChanged, c.changed) << c.typed.drTravel.toStdString();
    }
    const OGUTimesOutcome refused = FillOGUJobTimes({"abc", "", "", "", "", ""});
    // The refused entry is named by a pointer to member, so a caller can match it to its own box
    // without reading the message.
    EXPECT_EQ(refused.refused, &OGUJobTimes::drTravel);
    EXPECT_EQ(refused.error,
              QStringLiteral("Driver Job Time: \"abc\" is not a time. Please enter minutes, or hours and minutes such as 1:30."));
}
