/*
 * Checks the job form's rules as plain functions and small objects over jobs held in memory, with
 * no form or site started. Most tests build a job with jobOf, whose addresses and service codes
 * carry their stop's index, then edit it and read the result back through addresses and codesOf,
 * which show what moved where. Service lines sit on the stop where a leg ends, so leg i, counted
 * from 0, has its lines on stop i + 1 and the pickup at index 0 has none. Many tests are tables
 * walked by one loop, which streams the case's input into the failure message.
 */
#include "jobedit/BookingDayRules.h"
#include "jobedit/ChangeNote.h"
#include "jobedit/JobFormRules.h"
#include "jobedit/LegRules.h"
#include "jobedit/RepriceControl.h"
#include "jobedit/ServiceLineRules.h"
#include "jobs/TCustomer.h"
#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"
#include "link/ZELTools.h"
#include "support/RegionalFigures.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace {

using corvane::test::money;

// The defaults give a line of 10.00 with 1.00 GST, the figures the totals test adds up. GST is a
// tenth of the charge whatever the quantity, so a line of charge 60 and quantity 90 has 6.00 GST.
TService line(const char *code, QChar basis = QLatin1Char('F'), const char *charge = "10", const char *qty = "1")
{
    TService s;
    s.Code = QString::fromLatin1(code);
    s.basis = basis;
    s.charge = s.scharge = money(charge);
    s.gst = money(charge).times(0.1);
    s.dpay = money("5");
    s.qty = money(qty);
    return s;
}

// A job of n stops; stop i (from 1) carries one line "Si" and address "Ai".
TZELJob jobOf(int n)
{
    TZELJob job;
    for (int i = 0; i < n; ++i) {
        TStop s;
        s.SAddress = QStringLiteral("A%1").arg(i);
        s.SSuburb = QStringLiteral("SUB%1").arg(i);
        // Never 0, because 0 is what a stop not yet saved carries: the tests tell an added or
        // reset stop from an existing one by it.
        s.stopid = 100 + i;
        // No leg ends at the pickup, so it gets no line; rules that look for a missing service
        // must pass over it.
        if (i > 0)
            s.SServices.push_back(line(QStringLiteral("S%1").arg(i).toLatin1().constData()));
        job.Stops.push_back(s);
    }
    return job;
}

// Keeps order and repeats, so a comparison also catches a line that was copied twice or put in the
// wrong place.
QStringList codesOf(const TStop &s)
{
    QStringList out;
    for (const TService &l : s.SServices)
        out << l.Code;
    return out;
}

QStringList addresses(const TZELJob &job)
{
    QStringList out;
    for (const TStop &s : job.Stops)
        out << s.SAddress;
    return out;
}

}

TEST(ServiceLineDisplay, QuantityShownByBasis)
{
    // The basis picks the unit and the rounding: 12.345 on 'D' is rounded to 12.35, while 90.9 on
    // 'T' is cut to 90. The usa flag changes the unit's name only, so 2.5 on 'W' is 2.50 in both.
    // An empty text comes with a field that cannot be edited.
    struct Case {
        char basis;
        const char *qty;
        bool usa;
        const char *text;
        bool editable;
    } cases[] = {
        {'$', "3", false, "", false},     {'E', "1", false, "", false},
        {'D', "12.345", false, "12.35 km", true}, {'K', "2", true, "2.00 ml", true},
        {'G', "5", false, "5.00 gm", true},       {'G', "5", true, "5.00 oz", true},
        {'T', "90.9", false, "90 min", true},     {'H', "30", false, "30 min", true},
        {'P', "3", false, "3.00 pcs", true},      {'W', "2.5", false, "2.50 kg", true},
        {'W', "2.5", true, "2.50 lb", true},      {'F', "1", false, "1.00", true},
    };
    for (const Case &c : cases) {
        const QuantityDisplay d = ServiceQuantityDisplay(QLatin1Char(c.basis), money(c.qty), c.usa);
        EXPECT_EQ(d.text, QString::fromLatin1(c.text)) << c.basis << " " << c.qty;
        EXPECT_EQ(d.editable, c.editable) << c.basis;
    }
}

TEST(ServiceLineDisplay, QuantityTyped)
{
    // The same text means different things by basis: "1.30" on 'T' is 1 * 60 + 30 = 90 minutes,
    // but on 'W' it is the figure 1.3. A unit after the figure is accepted, so text the form
    // itself displayed can be read back, and an empty field counts as 0.
    struct Case {
        const char *text;
        char basis;
        const char *qty;
        // Filled only where hours and minutes were turned into minutes; it is empty when the typed
        // text already gives the quantity.
        const char *rewritten;
    } cases[] = {
        {"1:30", 'T', "90", "90"}, {"1.30", 'T', "90", "90"}, {"90", 'T', "90", ""},
        {"2.5 kg", 'W', "2.5", ""}, {"", 'W', "0", ""},       {"1.30", 'W', "1.3", ""},
        {"1,500", 'P', "1500", ""}, {"40.00 kg", 'W', "40", ""}, {"12 pcs", 'P', "12", ""},
    };
    for (const Case &c : cases) {
        const QuantityEntry e = ParseServiceQuantity(QString::fromLatin1(c.text), QLatin1Char(c.basis));
        EXPECT_TRUE(e.ok()) << c.text;
        EXPECT_EQ(e.qty, money(c.qty)) << c.text;
        EXPECT_EQ(e.rewritten, QString::fromLatin1(c.rewritten)) << c.text;
    }
    // Where the point groups digits, three digits after it are grouped
    // minutes; one or two are still hours and minutes.
    {
        // Lives only to the end of this block, so the refusals further down are not read with the
        // German separators.
        const corvane::test::RegionalScope german(QLocale(QLocale::German, QLocale::Germany));
        // Digits after the point are minutes as written, not a fraction: "1.5" is 60 + 5 = 65, not
        // 90. On 'W' no time is read at all, so "1.500" is simply 1500.
        const struct {
            const char *text;
            char basis;
            const char *qty;
        } grouped[] = {
            {"1.500", 'T', "1500"}, {"10.000", 'H', "10000"}, {"9.000", 'M', "9000"},
            {"1.30", 'T', "90"},    {"1.5", 'T', "65"},       {"1:30", 'T', "90"},
            {"1.500", 'W', "1500"},
        };
        for (const auto &c : grouped) {
            const QuantityEntry e = ParseServiceQuantity(QString::fromLatin1(c.text), QLatin1Char(c.basis));
            EXPECT_TRUE(e.ok()) << c.text;
            EXPECT_EQ(e.qty, money(c.qty)) << c.text;
        }
    }
    // What is not a quantity is refused in words, never read as 1 or 0.
    const struct {
        // The upper limit for times is a week, 168 * 60 = 10080 minutes, so the 10000 accepted
        // above lies just under it. Minutes above 59 are refused only after an hours part; a bare
        // 90 is fine. "1.75" on 'H' is refused as a clock time, not taken as one and three quarter
        // hours.
        const char *text;
        char basis;
        const char *error;
    } refused[] = {
        {"2:xx", 'M', "Quantity: \"2:xx\" is not a time. Please enter minutes, or hours and minutes such as 1:30."},
        {"-1:30", 'T', "Quantity cannot be negative."},
        {"1:75", 'T', "Quantity: \"1:75\" is not a time: the minutes after the hours go up to 59. Please enter hours "
                      "and minutes such as 2:15."},
        {"1.75", 'H', "Quantity: \"1.75\" is not a time: the minutes after the hours go up to 59. Please enter hours "
                      "and minutes such as 2:15."},
        {"99999999", 'T', "Quantity cannot be more than 168:00 (a week)."},
        {"abc", 'W', "Quantity: \"abc\" is not a figure. Please enter a figure such as 1,234.50."},
        {"-2", 'F', "Quantity cannot be negative."},
        {"99999999 pcs", 'P', "Quantity cannot be more than 999,999."},
    };
    for (const auto &c : refused)
        EXPECT_EQ(ParseServiceQuantity(QString::fromLatin1(c.text), QLatin1Char(c.basis)).error, QString::fromLatin1(c.error))
            << c.text;
}

TEST(GstArithmetic, AmountsTypedWithoutGst)
{
    // GST is added on top and rounded to the cent while the charge stays as typed. 9.09 at 10% is
    // 0.909, so 0.91; 12.34 at 15% is 1.851, so 1.85. The last two cases fix the small end: 0.001
    // becomes 0, and exactly half a cent, 0.005, goes up to 0.01.
    struct Ex {
        const char *ex, *gst;
        double rate;
    } exs[] = {{"9.09", "0.91", 10}, {"100", "10", 10}, {"12.34", "1.85", 15}, {"0.01", "0", 10}, {"0.05", "0.01", 10}};
    for (const Ex &c : exs) {
        const GstSplit r = ChargeFromAmountEx(money(c.ex), c.rate);
        EXPECT_EQ(r.charge, money(c.ex));
        EXPECT_EQ(r.gst, money(c.gst)) << c.ex;
    }
}

TEST(GstArithmetic, TotalsOverLegsAndFuel)
{
    TZELJob job = jobOf(3); // two legs of 10.00 + 1.00 GST
    // The levy and its GST are held apart from the charge, and only on the second leg, so a total
    // that mixes them up shows at once.
    job.Stops[2].SServices[0].levy = money("0.50");
    job.Stops[2].SServices[0].levygst = money("0.05");
    const JobTotals t = SumJobTotals(job, 2);
    // With fuel, the total is 20.00 + 0.50 = 20.50 before GST and 20.50 + 2.00 + 0.05 = 22.55
    // after it. The fuel figure is 0.50 + 0.05 = 0.55, and the other figures equal one leg's
    // charge with no levy in them.
    const TotalsText withFuel = TotalsFor(t, true);
    EXPECT_EQ(withFuel.totalEx, money("20.50"));
    EXPECT_EQ(withFuel.totalInc, money("22.55"));
    EXPECT_EQ(withFuel.otherEx, money("10"));
    EXPECT_EQ(withFuel.otherInc, money("11"));
    EXPECT_EQ(withFuel.fuelInc, money("0.55"));
    // Without fuel both the levy and the levy's GST drop out, leaving 20.00 and 22.00.
    const TotalsText plain = TotalsFor(t, false);
    EXPECT_EQ(plain.totalEx, money("20"));
    EXPECT_EQ(plain.totalInc, money("22"));
}

TEST(JobFormRules, CreditStatusRefusals)
{
    struct Case {
        // Only the leading digit decides, so text after it, as in "3x" or "4 No credit", does not
        // hide a refusal. An empty status, or a digit with no refusal such as 8, gives an empty
        // text, which lets the customer through.
        const char *crstat;
        const char *text;
    } cases[] = {
        {"", ""},
        {"1", ""},
        {"2", "Customer is on \"Refer Accounts\""},
        {"3x", "This account has been marked as No Business"},
        {"4 No credit", "This account has been flagged as No Credit"},
        {"5", "This account has been closed"},
        {"6", "Credit is still pending for this account"},
        {"7", "Refer to the account manager"},
        {"8", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CreditRefusal(QString::fromLatin1(c.crstat)), QString::fromLatin1(c.text)) << c.crstat;
}

TEST(JobFormRules, JobDaysAndHeader)
{
    // Two forms of day number are read. In the seven-digit one the first three digits count years
    // from 1900, so 1210107 is 1900 + 121, January 7; the eight-digit one writes the year in full.
    // Zero and a day that does not exist, here February 30, give an invalid date rather than a
    // nearby one.
    EXPECT_EQ(JobDayToDate(1210107), QDate(2021, 1, 7));
    EXPECT_EQ(JobDayToDate(20210107), QDate(2021, 1, 7));
    EXPECT_FALSE(JobDayToDate(0).isValid());
    EXPECT_FALSE(JobDayToDate(1210230).isValid());

    TZELJob job;
    // The first flag marks a new job and wins over the number; the second asks for the customer's
    // own number in front. While ownno is empty the booking number stands in for it, hence "1234
    // (1234)".
    job.book = 1234;
    EXPECT_EQ(JobNumberCaption(job, true, true), "NEW JOB");
    EXPECT_EQ(JobNumberCaption(job, false, false), "1234");
    EXPECT_EQ(JobNumberCaption(job, false, true), "1234 (1234)");
    job.ownno = QStringLiteral("PO-9");
    EXPECT_EQ(JobNumberCaption(job, false, true), "PO-9 (1234)");
}

// The midnight question writes its two days alike, whichever has one digit.
TEST(JobFormRules, TheMidnightQuestionWritesBothDaysInOneForm)
{
    const QDate lastDay(2026, 12, 31), newYear(2027, 1, 1);
    for (const bool usa : {false, true}) {
        // The question takes its date order from this global, not from an argument. January 1
        // reads alike in both orders, so it is the December date that shows which one was used.
        __global_usa = usa;
        EXPECT_EQ(BookForTodayQuestion(lastDay, newYear),
                  usa ? QStringLiteral("This job was opened for 12/31/2026 and that day is over.\rBook it for today, 01/01/2027?")
                      : QStringLiteral("This job was opened for 31/12/2026 and that day is over.\rBook it for today, 01/01/2027?"));
    }
    // Put back because the flag is shared by the whole process: the next check expects the day
    // first, and later tests would otherwise run with the order the loop ended on.
    __global_usa = false;
    EXPECT_EQ(BookForTodayQuestion(QDate(2027, 1, 9), QDate(2027, 1, 10)),
              QStringLiteral("This job was opened for 09/01/2027 and that day is over.\rBook it for today, 10/01/2027?"));
}

TEST(JobFormRules, NewBookingReset)
{
    TZELJob job = jobOf(3);
    job.book = 1002;
    // The fields set from here on belong to the old job's run and must not reach the new booking;
    // the customer code is set to show what does carry over.
    job.driver = 12;
    job.timeA = job.timeC = QDateTime(QDate(2021, 1, 7), QTime(9, 0));
    job.pieces = 4;
    job.optrA = QStringLiteral("bob");
    job.dimensions.resize(1);
    job.clno = QStringLiteral("ACME");
    const QDateTime now(QDate(2022, 3, 4), QTime(10, 11));
    // The despatcher's name is longer than the field takes: it is cut to its first 20 characters.
    ResetForNewBooking(job, now, QStringLiteral("a-very-long-despatcher-name"));
    EXPECT_EQ(job.book, NewJobPlaceholder);
    EXPECT_EQ(job.bday, now.date());
    // The new booking is timed and required from now, while timeA and timeC, which the old job had
    // reached, are left invalid.
    EXPECT_EQ(job.timeB, now);
    EXPECT_EQ(job.timeR, now);
    EXPECT_FALSE(job.timeA.isValid());
    EXPECT_FALSE(job.timeC.isValid());
    EXPECT_EQ(job.driver, 0);
    EXPECT_EQ(job.pieces, 0);
    EXPECT_TRUE(job.dimensions.empty());
    EXPECT_EQ(job.optrB, "a-very-long-despatch");
    EXPECT_TRUE(job.optrA.isEmpty());
    EXPECT_EQ(job.clno, "ACME");
    // The stops keep their addresses' places and service lines but lose their ids, so they no
    // longer point at the stops of the job they were copied from.
    for (const TStop &s : job.Stops)
        EXPECT_EQ(s.stopid, 0);
    EXPECT_EQ(job.Stops[1].SServices.size(), 1u);
}

TEST(JobFormRules, FirmFormBySiteKey)
{
    // The site key chooses the form. One key counts only together with a matching company code,
    // and that company code without the site gives None.
    struct Case {
        const char *site, *company;
        FirmForm form;
    } cases[] = {
        {"BROX", "", FirmForm::Brox},       {"tremvol", "wqj", FirmForm::OGU}, {"tremvol", "ABC", FirmForm::None},
        {"Ogu", "", FirmForm::OGU},         {"dwe", "", FirmForm::DWE},       {"glimstrow", "", FirmForm::Glimstrow},
        {"", "WQJ", FirmForm::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FirmFormFor(QString::fromLatin1(c.site), QString::fromLatin1(c.company)), c.form) << c.site;
}

TEST(JobFormRules, MissingServiceNamesTheStop)
{
    TZELJob job = jobOf(3);
    // The result is an index into Stops, or -1 when each stop after the pickup has a service. The
    // pickup has no line here and is not reported.
    EXPECT_EQ(FirstStopWithoutService(job), -1);
    job.Stops[2].SServices.clear();
    EXPECT_EQ(FirstStopWithoutService(job), 2);
    job.Stops[2].SServices.resize(1); // the empty line a new job starts with names no rate
    EXPECT_EQ(FirstStopWithoutService(job), 2);
}

TEST(LegRules, AddingIsRefusedAtTheLimitOrWithoutAService)
{
    // 45 stops is the most a job may hold: 44 still leaves room for one, 45 does not. The second
    // argument waives the service check alone, never the limit.
    EXPECT_EQ(legs::CanAddStop(jobOf(44)), legs::AddRefusal::None);
    EXPECT_EQ(legs::CanAddStop(jobOf(45)), legs::AddRefusal::TooManyStops);
    EXPECT_EQ(legs::CanAddStop(jobOf(45), false), legs::AddRefusal::TooManyStops);
    TZELJob blank = jobOf(2);
    // A code of spaces counts as no service, the same as a stop with no lines at all.
    blank.Stops[1].SServices[0].Code = QStringLiteral("  ");
    EXPECT_EQ(legs::CanAddStop(blank), legs::AddRefusal::NoService);
    EXPECT_EQ(legs::CanAddStop(blank, false), legs::AddRefusal::None);
    blank.Stops[1].SServices.clear();
    EXPECT_EQ(legs::CanAddStop(blank), legs::AddRefusal::NoService);
}

TEST(LegRules, AddingStops)
{
    {   // between the two stops of the only leg
        TZELJob job = jobOf(2);
        // Two lines with amounts show how they are shared out: the new stop takes both codes with
        // charge and GST cleared, while the old right stop keeps just its first line, with its
        // charge of 60 but its quantity cleared.
        job.Stops[1].SServices = {line("HR", QLatin1Char('T'), "60", "90"), line("WP")};
        legs::AddStopBeforeRight(job, 0);
        ASSERT_EQ(job.Stops.size(), 3u);
        EXPECT_EQ(addresses(job), QStringList({"A0", "", "A1"}));
        EXPECT_EQ(job.Stops[1].stopid, 0);
        EXPECT_EQ(codesOf(job.Stops[1]), QStringList({"HR", "WP"}));
        EXPECT_EQ(job.Stops[1].SServices[0].charge, Currency());
        EXPECT_EQ(job.Stops[1].SServices[0].gst, Currency());
        EXPECT_EQ(codesOf(job.Stops[2]), QStringList({"HR"}));
        EXPECT_EQ(job.Stops[2].SServices[0].qty, Currency());
        EXPECT_EQ(job.Stops[2].SServices[0].charge, money("60"));
    }
    {   // before the pickup: the old pickup takes the lines of the new first leg
        TZELJob job = jobOf(2);
        legs::AddStopBeforeLeft(job, 0);
        EXPECT_EQ(addresses(job), QStringList({"", "A0", "A1"}));
        // The added stop is now the pickup, so it must have no lines; the former pickup ends a leg
        // for the first time and needs some.
        EXPECT_TRUE(job.Stops[0].SServices.empty());
        EXPECT_EQ(codesOf(job.Stops[1]), QStringList({"S1"}));
        EXPECT_EQ(codesOf(job.Stops[2]), QStringList({"S1"}));
    }
    {   // after: the first line only, amounts cleared; or none with the preference
        TZELJob job = jobOf(3);
        job.Stops[2].SServices.push_back(line("X"));
        // Leg 1 ends at stop 2, so the new stop goes in at index 3. The extra "X" line is there to
        // show that it is not copied along.
        legs::AddStopAfter(job, 1, nullptr, false);
        EXPECT_EQ(addresses(job), QStringList({"A0", "A1", "A2", ""}));
        EXPECT_EQ(codesOf(job.Stops[3]), QStringList({"S2"}));
        EXPECT_EQ(job.Stops[3].SServices[0].charge, Currency());
        // Leg 0 ends at stop 1, so this one lands in the middle and pushes A2 back.
        legs::AddStopAfter(job, 0, nullptr, true);
        EXPECT_EQ(addresses(job), QStringList({"A0", "A1", "", "A2", ""}));
        EXPECT_TRUE(job.Stops[2].SServices.empty());
    }
    {   // the return leg goes back to the pickup's address, the added-drop rate on its line
        TZELJob job = jobOf(2);
        job.Stops[0].SCode = 7;
        TCustomer customer;
        TRate s1;
        s1.code = QStringLiteral("S1");
        // S1 names AD as its added-drop rate, so the return leg's line is AD instead of a second
        // S1. The AD rate must be in the customer's list as well, to supply the line's details.
        s1.addrop = QStringLiteral("AD");
        TRate ad;
        ad.code = QStringLiteral("AD");
        ad.desc = QStringLiteral("Added drop");
        ad.rateno = 3;
        customer.rates = {s1, ad};
        legs::AddReturnLeg(job, 0, &customer, false);
        ASSERT_EQ(job.Stops.size(), 3u);
        EXPECT_EQ(job.Stops[2].SAddress, "A0");
        EXPECT_EQ(job.Stops[2].SSuburb, "SUB0");
        EXPECT_EQ(job.Stops[2].SCode, 7);
        EXPECT_EQ(codesOf(job.Stops[2]), QStringList({"AD"}));
        // The address is copied from the pickup but the id is not: the return stop is a new one.
        EXPECT_EQ(job.Stops[2].stopid, 0);
    }
}

TEST(LegRules, DeletingStopsKeepsTheEarlierLegsLines)
{
    // Legs count from 0. Deleting the left stop of leg 1 removes A1 and joins A0 to A2; the joined
    // leg keeps S1 and S2 goes. Deleting its right stop removes A2, and the leg from A1 to A3
    // keeps S3. In all four cases it is S2 that is lost.
    struct Case {
        bool left;
        int leg;
        QStringList addresses;
        QStringList lines; // first line code of each stop after the pickup
    } cases[] = {
        {true, 0, {"A1", "A2", "A3"}, {"S1", "S3"}},  // first stop of the job
        {true, 1, {"A0", "A2", "A3"}, {"S1", "S3"}},  // merged leg keeps leg 0's
        {false, 0, {"A0", "A2", "A3"}, {"S1", "S3"}}, // right stop of the first leg
        {false, 1, {"A0", "A1", "A3"}, {"S1", "S3"}}, // later leg keeps its own
    };
    for (const Case &c : cases) {
        TZELJob job = jobOf(4);
        if (c.left)
            legs::DeleteLeftStop(job, c.leg);
        else
            legs::DeleteRightStop(job, c.leg);
        EXPECT_EQ(addresses(job), c.addresses) << c.left << c.leg;
        QStringList firsts;
        // A stop without lines adds an empty string rather than being skipped, so the codes stay
        // lined up with their stops.
        for (std::size_t i = 1; i < job.Stops.size(); ++i)
            firsts << (job.Stops[i].SServices.empty() ? QString() : job.Stops[i].SServices.front().Code);
        EXPECT_EQ(firsts, c.lines) << c.left << c.leg;
    }
}

TEST(LegRules, MovingAStopKeepsTheLinesWithTheLegs)
{
    TZELJob job = jobOf(3);
    // The mark belongs to the stop and must travel with A1 to its new place, whereas the service
    // lines stay with the leg's position.
    job.Stops[1].isPickup = true;
    legs::SwapLegStops(job, 1);
    EXPECT_EQ(addresses(job), QStringList({"A0", "A2", "A1"}));
    EXPECT_EQ(codesOf(job.Stops[1]), QStringList({"S1"}));
    EXPECT_EQ(codesOf(job.Stops[2]), QStringList({"S2"}));
    EXPECT_TRUE(job.Stops[2].isPickup);
}

TEST(LegRules, AddressLinesOfABox)
{
    // Empty lines are dropped from the end only. One in the middle or at the front stays as a line
    // break, so each later line keeps its row in the box; spaces are not trimmed.
    EXPECT_EQ(legs::JoinAddressLines({"Name", "1 St", "", " ", "Rear"}), "Name\n1 St\n\n \nRear");
    EXPECT_EQ(legs::JoinAddressLines({"Name", "1 St", "", "", ""}), "Name\n1 St");
    EXPECT_EQ(legs::JoinAddressLines({"", "", "", "", ""}), "");
    EXPECT_EQ(legs::JoinAddressLines({"", "Line 2 ", "", "", ""}), "\nLine 2 ");
}

TEST(LegRules, PickupMarkerFollowsTheReadyTime)
{
    TZELJob job = jobOf(2);
    job.Stops[0].SAddress = QStringLiteral("Depot\r*** P/U 09:30 07 Jan 21 ***\rGate 2");
    const QDateTime t(QDate(2021, 2, 3), QTime(14, 5));
    // Returns the index of the stop holding the marker. Only the marker's own line is rewritten;
    // the text before and after it must survive.
    EXPECT_EQ(legs::SetPickupMarker(job, t, false), 0);
    EXPECT_EQ(job.Stops[0].SAddress, "Depot\r*** P/U 14:05 03 Feb 21 ***\rGate 2");
    EXPECT_EQ(legs::SetPickupMarker(job, t, true), 0);
    EXPECT_EQ(job.Stops[0].SAddress, "Depot\r*** P/U 14:05 Feb 03 21 ***\rGate 2");
    // With no valid time the marker is overwritten by 27 spaces, its own length, so the line stays
    // in the address. This comes last for this job because it wipes out the marker the earlier
    // calls find.
    EXPECT_EQ(legs::SetPickupMarker(job, QDateTime(), false), 0);
    EXPECT_EQ(job.Stops[0].SAddress, "Depot\r" + QString(27, QLatin1Char(' ')) + "\rGate 2");

    TZELJob plain = jobOf(2);
    plain.Stops[1].SAddress = QStringLiteral("*** P/U 09:30 07 Jan 21 ***");
    EXPECT_EQ(legs::SetPickupMarker(plain, t, false), 1);
    EXPECT_EQ(plain.Stops[0].SAddress, "A0");
    // Without a marker the result is -1 and none is added to the address.
    TZELJob none = jobOf(2);
    EXPECT_EQ(legs::SetPickupMarker(none, t, false), -1);
    EXPECT_EQ(addresses(none), QStringList({"A0", "A1"}));
}

TEST(ChangeNote, NothingChangedIsTheFirstLineOnly)
{
    // Named jobs rather than temporaries, since ChangeNoteText can alter the jobs it is given.
    TZELJob a = jobOf(3), b = jobOf(3);
    EXPECT_EQ(ChangeNoteText(a, b), "Job modified from desmarin\r");
}

TEST(ChangeNote, LinesInOrder)
{
    TZELJob before = jobOf(3);
    before.Stops[1].weight = 1000;
    // The copy below has the same trailing line break, so the note must not report an address
    // change for this stop.
    before.Stops[1].SAddress = QStringLiteral("Old\n");
    TZELJob after = before;
    after.ref1 = QStringLiteral("NEW");
    after.ReturnJob = true;
    after.Stops[1].weight = 1250;
    after.Stops[1].SSuburb = QStringLiteral("LANGWOOD");
    after.Stops[1].SServices.push_back(line("WT", QLatin1Char('W'), "2", "2.5"));
    after.Stops[2].SServices[0].qty = money("3");
    // Stops are counted from 1 with the pickup included, legs from 1 without it, so Stops[1] is
    // both "stop 2" and "leg 1" in the text.
    EXPECT_EQ(ChangeNoteText(before, after),
              "Job modified from desmarin\r"
              "Reference 1 changed\r"
              "Changed job to be a return\r"
              "Weight changed from 1000 to 1250\r"
              "Changed suburb of stop 2\rFrom SUB1 to LANGWOOD\r"
              "Added service WT on leg 1 Qty 2.50\r"
              "Changed quantity on leg 2 rate S2 from 1.00 to 3.00\r");
    // The note trims the trailing line break in the caller's job itself, not in a copy.
    EXPECT_EQ(before.Stops[1].SAddress, "Old");

    TZELJob shorter = jobOf(4);
    shorter.Stops.pop_back();
    // The line break inside an address is written as a comma, because the note's own lines are
    // what \r separates.
    shorter.Stops[1].SAddress = QStringLiteral("Elsewhere\n2 Pitt St");
    // A different code at the same place is told as one change of service, not as a deletion and
    // an addition.
    shorter.Stops[2].SServices[0].Code = QStringLiteral("EXP");
    shorter.Stops[1].SServices.clear();
    TZELJob longer = jobOf(4);
    EXPECT_EQ(ChangeNoteText(longer, shorter),
              "Job modified from desmarin\r"
              "Deleted 1 leg\r"
              "Changed address of stop 2\rFrom \"A1\" to \"Elsewhere, 2 Pitt St\"\r"
              "1 extra charges deleted from leg 1\r"
              "Changed service on leg 2 from S2 to EXP\r");
}

TEST(ChangeNote, TheGlimstrowNoteLeavesOutTimesLoadsAndDeletedCharges)
{
    TZELJob before = jobOf(3);
    before.Stops[1].weight = 5;
    before.Stops[1].pieces = 1;
    TZELJob after = before;
    after.timeR = QDateTime(QDate(2021, 1, 7), QTime(10, 30));
    after.ref2 = QStringLiteral("NEW");
    after.Stops[1].weight = 7;
    after.Stops[1].pieces = 2;
    after.Stops[1].SServices.clear();
    after.Stops[2].SServices[0].qty = money("3");
    const QString kept = "Job modified from desmarin\r"
                         "Reference 2 changed\r"
                         "Changed quantity on leg 2 rate S2 from 1.00 to 3.00\r";
    // Each call gets fresh copies, so whatever the first note does to its jobs cannot affect the
    // second.
    TZELJob b1 = before, a1 = after;
    EXPECT_EQ(ChangeNoteText(b1, a1, ChangeNoteForm::Glimstrow), kept);
    // The job form's note has all four.
    TZELJob b2 = before, a2 = after;
    // Leaving out the form argument gives the job form's own note.
    const QString full = ChangeNoteText(b2, a2);
    // The required time names its date, whatever day the note is written.
    EXPECT_TRUE(full.contains(QStringLiteral("Required time changed to ") + ZELPrintDateTime(after.timeR, true) + "\r"));
    EXPECT_TRUE(ZELPrintDateTime(after.timeR, true).contains(QStringLiteral("7/1/21")));
    for (const char *line : {"Weight changed from 5 to 7\r", "Pieces changed from 1 to 2\r",
                             "1 extra charges deleted from leg 1\r"})
        EXPECT_TRUE(full.contains(QLatin1String(line))) << line;
}

TEST(RepriceTiming, OkPressedDuringAPriceIsCarriedOutOnce)
{
    RepriceControl r;
    EXPECT_FALSE(r.deferOk()); // nothing under way: OK goes ahead
    r.start();
    // True means a price is under way and the OK has been kept for later; the caller must then not
    // save yet.
    EXPECT_TRUE(r.deferOk());
    EXPECT_EQ(r.tick(false), RepriceControl::Tick::Price);
    // finish hands back a kept OK by returning true, and forgets it in doing so. That is why the
    // next round, with no OK pressed, returns false.
    EXPECT_TRUE(r.finish());   // the price is in: OK now
    EXPECT_FALSE(r.running());
    // The save failed and the despatcher changes something: no second OK.
    r.start();
    EXPECT_EQ(r.tick(false), RepriceControl::Tick::Price);
    EXPECT_FALSE(r.finish());
    // With the override on nothing is priced, and a deferred OK still goes ahead.
    r.start();
    EXPECT_TRUE(r.deferOk());
    EXPECT_EQ(r.tick(true), RepriceControl::Tick::Skip);
    EXPECT_TRUE(r.finish());
}

TEST(RepriceTiming, AChangeAwaitsItsPriceUntilOneCoversIt)
{
    RepriceControl r;
    EXPECT_FALSE(r.awaitsPrice());
    r.start();
    // The number of changes is taken when the price is asked for, so the answer can be matched to
    // what it covered.
    const int asked = r.changes();
    r.changed(); // made while that price is on its way
    // Covers changes only up to the number asked with, so the one made in between still waits.
    r.priced(asked);
    r.finish();
    EXPECT_TRUE(r.awaitsPrice()) << "the later change has no price yet";
    r.start();
    r.priced(r.changes());
    r.finish();
    EXPECT_FALSE(r.awaitsPrice());
    // Starting counts as a change of its own: everything was priced a moment ago, yet a round that
    // ends without a price leaves the job waiting again.
    r.start();
    r.finish(); // no price came
    EXPECT_TRUE(r.awaitsPrice());
}

TEST(RateChange, ClearsTheNextChargeAndMovesAddedDrops)
{
    TCustomer customer;
    // The arguments are the rate's code, the rate it uses for added drops, the charge that follows
    // it and its base; the number is 9 for all, to be looked for on the line afterwards.
    auto rate = [](const char *code, const char *addrop, const char *next, const char *base = "F") {
        TRate r;
        r.code = QString::fromLatin1(code);
        r.desc = r.code + QStringLiteral(" rate");
        r.addrop = QString::fromLatin1(addrop);
        r.nextchg = QString::fromLatin1(next);
        r.base = QString::fromLatin1(base);
        r.rateno = 9;
        return r;
    };
    customer.rates = {rate("STD", "AD", "FL"), rate("EXP", "AD2", ""), rate("FL", "", ""), rate("HR", "", "", "T")};
    TZELJob job = jobOf(3);
    // Two FL lines follow STD, whose next charge is FL. Changing STD to EXP removes only one of
    // them, so a second FL is left alone.
    job.Stops[1].SServices = {line("STD"), line("FL"), line("FL")};
    // Lower case on purpose: it still matches STD's added drop AD, so it is replaced by EXP's AD2
    // and its charge cleared for pricing.
    job.Stops[2].SServices = {line("ad")};

    EXPECT_TRUE(ApplyRateToLine(job, 1, 0, customer, customer.rates[1], true));
    EXPECT_EQ(codesOf(job.Stops[1]), QStringList({"EXP", "FL"}));
    EXPECT_EQ(job.Stops[1].SServices[0].desc, "EXP rate");
    EXPECT_EQ(job.Stops[1].SServices[0].rateno, 9);
    EXPECT_EQ(codesOf(job.Stops[2]), QStringList({"AD2"}));
    EXPECT_EQ(job.Stops[2].SServices[0].charge, Currency());

    // A price typed for a rate stays with it; another rate is priced afresh.
    job.Stops[1].SServices[0].f10 = true;
    // Applying the rate the line already has returns false, and the mark on the typed price stays.
    EXPECT_FALSE(ApplyRateToLine(job, 1, 0, customer, customer.rates[1], true));
    EXPECT_TRUE(job.Stops[1].SServices[0].f10);
    EXPECT_TRUE(ApplyRateToLine(job, 1, 0, customer, customer.rates[2], true));
    EXPECT_FALSE(job.Stops[1].SServices[0].f10);
    // The stop has two lines at this point, so writing to index 4 extends the list to five. The
    // line's basis comes from the rate's base.
    EXPECT_TRUE(ApplyRateToLine(job, 1, 4, customer, customer.rates[3], true));
    ASSERT_EQ(job.Stops[1].SServices.size(), 5u);
    EXPECT_EQ(job.Stops[1].SServices[4].basis, QLatin1Char('T'));

    // Without carrying them, the later legs keep their added drops.
    TZELJob kept = jobOf(3);
    kept.Stops[1].SServices = {line("STD")};
    kept.Stops[2].SServices = {line("ad")};
    // The last argument turns off the carrying over; the line itself still changes, so the result
    // is still true.
    EXPECT_TRUE(ApplyRateToLine(kept, 1, 0, customer, customer.rates[1], true, false));
    EXPECT_EQ(codesOf(kept.Stops[2]), QStringList({"ad"}));
}
