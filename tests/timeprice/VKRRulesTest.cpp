/*
 * Checks the time-pricing arithmetic directly on a job held in memory, with no form or server.
 * Most tests start from the same two-line job, set the times, quantities or rates that matter, run
 * one rule and read the result back from the line or from the XML it wrote. Amounts are given as
 * text and compared as Currency, so rounding to the cent is checked exactly. The GST rate is a
 * global preference, so the tests that set it reset the preferences before and after.
 */
#include "jobs/TZELJob.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "timeprice/VKRRules.h"

#include <gtest/gtest.h>

namespace {

using namespace vkr;

Currency money(const char *text)
{
    // The parsed result is used unchecked, so the text must be a valid amount.
    return *Currency::parse(QString::fromLatin1(text));
}

QDateTime at(int h, int m)
{
    return QDateTime(QDate(2021, 3, 3), QTime(h, m));
}

TZELJob JobWithLines()
{
    TZELJob job;
    job.Stops.resize(2);
    job.Stops[1].stopid = 5007;
    TService hourly;
    hourly.Code = QStringLiteral("HR");
    hourly.basis = QLatin1Char('T');
    hourly.cstart = hourly.dstart = QTime(8, 0);
    // 08:00 to 15:10 is 430 minutes; less the 30 minute break that leaves the 400 the return cases
    // build on.
    hourly.cfinish = hourly.dfinish = QTime(15, 10);
    hourly.cbreak = hourly.dbreak = 30;
    TService minutes = hourly;
    minutes.basis = QLatin1Char('M');
    // Neither this return nor the quantity below follows from the times, so a rule that
    // recalculated this line would show.
    minutes.creturn = 5;
    minutes.qty = Currency::fromUnits(10);
    job.Stops[1].SServices = {hourly, minutes};
    return job;
}

TEST(VKRRules, ReturnModesAndTheLinesThatTakeThem)
{
    struct Case {
        ReturnMode mode;
        QDateTime leave, firstArrive;
        int minutes;
        const char *qty;
    } cases[] = {
        {ReturnMode::DepotToDepot, at(7, 30), at(8, 0), 65, "465"},
        {ReturnMode::ReturnDepot, at(7, 30), at(8, 0), 35, "435"},
        {ReturnMode::NoReturn, at(7, 30), at(8, 0), 0, "400"},
        {ReturnMode::None, at(7, 30), at(8, 0), 0, "400"},
        // Without a first-stop arrival only the way back counts.
        {ReturnMode::DepotToDepot, at(7, 30), QDateTime(), 35, "435"},
    };
    // From 07:30 to 08:00 is 30 minutes out and from 15:10 to 15:45 is 35 back: depot to depot
    // gives 65, the return alone 35.
    for (const Case &c : cases) {
        const int r = ReturnMinutes(c.mode, c.leave, c.firstArrive, at(15, 10), at(15, 45));
        EXPECT_EQ(r, c.minutes) << int(c.mode);
        for (bool driver : {false, true}) {
            // A new job for each side, so the customer's pass leaves nothing behind for the
            // driver's.
            TZELJob job = JobWithLines();
            ApplyReturn(job, nullptr, r, driver);
            const TService &t = job.Stops[1].SServices[0];
            EXPECT_EQ(driver ? t.dreturn : t.creturn, c.minutes);
            EXPECT_EQ(driver ? t.dqty : t.qty, money(c.qty)) << int(c.mode) << driver;
            // An 'M' line keeps its return and quantity.
            EXPECT_EQ(job.Stops[1].SServices[1].creturn, 5);
            EXPECT_EQ(job.Stops[1].SServices[1].qty, Currency::fromUnits(10));
        }
    }
    // The times are 90 seconds apart with the later one first: the half minute is dropped and the
    // result is not negative.
    EXPECT_EQ(WholeMinutesBetween(at(9, 0), QDateTime(QDate(2021, 3, 3), QTime(8, 58, 30))), 1);
}

TEST(VKRRules, HourlyRatesReplaceTheServersFigures)
{
    ResetPreferences();
    PrefGSTValue = 10;
    TZELJob job = JobWithLines();
    TService &line = job.Stops[1].SServices[0];
    // Quantities are in minutes: 465 at $60 an hour is $465, and at $30 an hour $232.50.
    line.qty = line.dqty = Currency::fromUnits(465);
    line.charge = money("1");
    line.dpay = money("2");
    line.overrideChargeRate = money("60");
    line.overridePayRate = money("30");
    ApplyHourlyRates(job);
    EXPECT_EQ(line.charge, money("465"));
    EXPECT_EQ(line.gst, money("46.5"));
    // Pay follows the rate only on a line priced by hand.
    EXPECT_EQ(line.dpay, money("2"));
    line.f10 = true;
    ApplyHourlyRates(job);
    EXPECT_EQ(line.dpay, money("232.5"));
    // Worked out once, to the cent the box shows and the server gets: 465
    // minutes at $9.50 are $73.625, which is $73.63, and its GST $7.36.
    line.overrideChargeRate = money("9.5");
    ApplyHourlyRates(job);
    EXPECT_EQ(line.charge, money("73.63"));
    EXPECT_EQ(line.gst, money("7.36"));
    // One minute at $0.30 an hour is exactly half a cent and rounds up; at $0.29 it falls just
    // short and gives nothing.
    EXPECT_EQ(HourlyAmount(Currency::fromUnits(1), money("0.3")), money("0.01"));
    EXPECT_EQ(HourlyAmount(Currency::fromUnits(1), money("0.29")), money("0"));
    EXPECT_EQ(HourlyAmount(Currency::fromUnits(59), money("0.01")), money("0.01"));
    ResetPreferences();
}

TEST(VKRRules, FuelLevyAndItsLine)
{
    ResetPreferences();
    PrefGSTValue = 10;
    EXPECT_EQ(FuelLevy(money("200"), money("12.5")), money("25"));
    EXPECT_EQ(Gst(money("25")), money("2.5"));
    EXPECT_EQ(FuelLevy(money("200"), money("10")), money("20"));
    // To the cent: 12.5 % of $0.36 is 4.5 cents.
    EXPECT_EQ(FuelLevy(money("0.36"), money("12.5")), money("0.05"));
    const QList<bool> shown{true, true, true, true, true, true};
    // Lines count from 1: the first empty shown line is taken, unless a levy line exists, in small
    // letters too. Zero means no line is free, whether all are filled or the empty ones are
    // hidden.
    EXPECT_EQ(FuelLevyLine({"HR", "WT", "", "", "", ""}, shown), 3);
    EXPECT_EQ(FuelLevyLine({"HR", "fl", "", "", "", ""}, shown), 2);
    EXPECT_EQ(FuelLevyLine({"HR", "A", "B", "C", "D", "E"}, shown), 0);
    EXPECT_EQ(FuelLevyLine({"HR", "", "", "", "", ""}, {true, false, false, false, false, false}), 0);
    ResetPreferences();
}

TEST(VKRRules, StoredHourlyRatesOnTheWire)
{
    TZELJob job = JobWithLines();
    job.Stops[1].SServices[0].overrideChargeRate = money("9.5");
    job.Stops[1].SServices[1].overridePayRate = money("30");
    pugi::xml_document doc;
    pugi::xml_node zel = doc.append_child("zel");
    WriteHourlyRates(zel, job);
    QStringList out;
    // Attributes are joined in document order, so their order is checked as well as their values.
    for (pugi::xml_node e = zel.first_child(); e; e = e.next_sibling()) {
        QStringList attrs;
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
            attrs << QStringLiteral("%1=%2").arg(QString::fromLatin1(a.name()), QString::fromUtf8(a.value()));
        out << attrs.join(u' ');
    }
    // Rates go out in cents, 9.5 as 950, with seq counting the stop's lines from 0. A rate that
    // was not set writes no element.
    EXPECT_EQ(out, QStringList({"command=add stopid=5007 kind=long seq=0 key=hourlyCharge value=950",
                                "command=add stopid=5007 kind=long seq=1 key=hourlyPay value=3000"}));
}

}
