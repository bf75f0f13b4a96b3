/*
 * Checks the arithmetic and wording behind driver hours as plain function calls, with no window or
 * server in play. Typed times go through the next-day question, the refusals and the plan of what
 * an add sends, while entries read from XML go on to list cells, pay, chart rows and totals. Two
 * helpers keep the tables short: one builds an entry, the other flattens a plan into a line of
 * text. The times come from the fixture's fixed date, 11 March 2026, so "11" and "12" in expected
 * texts are that day and the next.
 */
#include "drivers/DriverHoursRules.h"

#include "DriverFixtures.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

using corvane::test::At;

namespace {

// Pay, signature and fault keep their defaults, so a test that needs pay sets it on the result. An
// invalid finish makes an open shift.
driverhours::TDrHours HoursEntry(const QDateTime &start, const QDateTime &finish, int breakMinutes = 0)
{
    driverhours::TDrHours h;
    h.start = start;
    h.finish = finish;
    h.dhBreak = breakMinutes;
    return h;
}

// Elements keep the plan's order and each time carries its day, so a finish past midnight can be
// told from one on the same day. "break=" with nothing after it means a break value goes but is
// blank; without it, the element carries no break at all.
QString HoursPlanText(const driverhours::AddPlan &plan)
{
    QStringList out;
    if (plan.deleteFirst)
        out << "delete " + plan.deleteStart.toString("dd HH:mm");
    for (const driverhours::HoursElement &e : plan.elements)
        out << "add " + e.start.toString("dd HH:mm") + '-' + (e.finish.isValid() ? e.finish.toString("dd HH:mm") : "open") +
                   (e.withBreak ? " break=" + e.breakText : QString());
    return out.join(", ");
}

}

TEST(DriverHoursRules, MinutesBreaksAndHourlyPayOfAnEntry)
{
    // Up to 60 minutes the cell is a bare figure, from 61 it turns to hours and minutes. A finish
    // earlier than its start on the same date counts as the next day: 22:00 to 06:30 is 2 hours to
    // midnight plus 6:30, so 8:30. An open shift gives an empty cell, not zero.
    const struct {
        QDateTime start, finish;
        const char *minutes;
    } cases[] = {
        {At(8, 0), At(9, 0), "60"},
        {At(8, 0), At(9, 1), "1:01"},
        {At(8, 0), At(8, 45), "45"},
        {At(7, 30), At(17, 5), "9:35"},
        // A shift past midnight, filed with the finish on the next day or on its start's day.
        {At(22, 0), At(6, 30, 1), "8:30"},
        {At(22, 0), At(6, 30), "8:30"},
        {At(8, 0), QDateTime(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(driverhours::HoursCell(HoursEntry(c.start, c.finish), driverhours::HColMinutes, "C"), QString::fromLatin1(c.minutes))
            << c.start.toString().toStdString() << " " << c.finish.toString().toStdString();
    // Breaks follow the same change of form between 60 and 61, and no break reads as blank rather
    // than "0".
    for (const auto &[minutes, text] : std::vector<std::pair<int, const char *>>{{0, ""}, {1, "1"}, {60, "60"}, {61, "1:01"}, {135, "2:15"}})
        EXPECT_EQ(driverhours::BreakText(minutes), QString::fromLatin1(text)) << minutes;

    // The rate is in hundredths for an hour: 3000 is 30.00, and 90 minutes of it make 45. Pay type
    // "H" counts in either case, while "C" earns nothing by the hour.
    EXPECT_EQ(driverhours::HourlyPay(90, "H", 3000), Currency::fromUnits(45));
    EXPECT_EQ(driverhours::HourlyPay(90, "h", 3000), Currency::fromUnits(45));
    EXPECT_EQ(driverhours::HourlyPay(90, "C", 3000), Currency());
    // 7 minutes at 31.00 is 217 / 60 = 3.61666..., so the last place is rounded up and not cut
    // off.
    EXPECT_EQ(driverhours::HourlyPay(7, "H", 3100), Currency::fromRaw(36167)); // 3.6167, to the ten-thousandth

    // Stamps run day, month, year, hour, minute, so the first record is 07:00 to 08:30 on 11 March
    // 2026. The second has an empty finish, and the stray element tests that other children are
    // passed over.
    pugi::xml_document doc;
    doc.load_string("<drhours status='Success'>"
                    "<record start='110320260700' finish='110320260830' rego='ABC1' break='15' signo='42' faults='Tyre'/>"
                    "<record start='110320261300' finish='' rego='ABC1'/><other/></drhours>");
    // Pay type and rate go in here because pay is worked out as the records are read. The 15
    // minute break is not taken off: 90 minutes give 45, where 75 would give 37.50.
    const driverhours::HoursBatch batch = driverhours::ReadHoursBatch(doc.document_element(), "H", 3000);
    ASSERT_TRUE(batch.success);
    // Must stop the test on failure, since both entries are indexed below.
    ASSERT_EQ(batch.entries.size(), 2u);
    EXPECT_EQ(batch.records, 2);
    const driverhours::TDrHours &first = batch.entries[0];
    EXPECT_EQ(first.pay, Currency::fromUnits(45));
    EXPECT_EQ(first.dhSig, 42);
    EXPECT_EQ(first.fault, "Tyre");
    EXPECT_EQ(driverhours::HoursCell(first, driverhours::HColBreak, "H"), "15");
    EXPECT_FALSE(driverhours::HoursCell(first, driverhours::HColPay, "H").isEmpty());
    // The pay cell goes by the pay type passed in, so an entry that holds pay of 45 still shows
    // blank under "C".
    EXPECT_TRUE(driverhours::HoursCell(first, driverhours::HColPay, "C").isEmpty());
    EXPECT_FALSE(batch.entries[1].finish.isValid());
    EXPECT_EQ(batch.entries[1].pay, Currency());
}

TEST(DriverHoursRules, WhatAnAddSends)
{
    const QDate day = At(0, 0).date();
    // An invalid QTime stands for a box left empty.
    const auto typed = [](QTime start, QTime finish, QTime breakStart, QTime breakFinish, const char *breakText = "") {
        driverhours::AddTimes t;
        t.start = start;
        t.finish = finish;
        t.breakStart = breakStart;
        t.breakFinish = breakFinish;
        t.breakText = QString::fromLatin1(breakText);
        return t;
    };
    // A shift sent as one entry is preceded by a delete at the same start, unless a break time was
    // typed. Times earlier than the start move to the next day: with a 22:00 start, a break at
    // 01:00 falls on the 12th. The two halves of a split shift carry no break value, as the gap
    // between them is the break.
    const struct {
        driverhours::AddTimes times;
        bool finishTyped;
        const char *plan;
    } cases[] = {
        // A break splits the shift into two entries and nothing is deleted first.
        {typed(QTime(7, 0), QTime(15, 0), QTime(12, 0), QTime(12, 30)), true, "add 11 07:00-11 12:00, add 11 12:30-11 15:00"},
        {typed(QTime(7, 0), QTime(), QTime(), QTime()), false, "delete 11 07:00, add 11 07:00-open break="},
        {typed(QTime(7, 0), QTime(15, 0), QTime(), QTime(), "30"), true, "delete 11 07:00, add 11 07:00-11 15:00 break=30"},
        // Past midnight: the finish and the break belong to the next day.
        {typed(QTime(22, 0), QTime(6, 0), QTime(1, 0), QTime(1, 30)), true, "add 11 22:00-12 01:00, add 12 01:30-12 06:00"},
        {typed(QTime(22, 0), QTime(6, 0), QTime(), QTime()), true, "delete 11 22:00, add 11 22:00-12 06:00 break="},
        // One break time alone: no delete, one entry with the break minutes edit.
        {typed(QTime(7, 0), QTime(15, 0), QTime(12, 0), QTime()), true, "add 11 07:00-11 15:00 break="},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HoursPlanText(driverhours::PlanAdd(day, c.times, c.finishTyped)), QString::fromLatin1(c.plan)) << c.plan;
    // The value is hour times 100 plus minute, 6 * 100 + 45, not minutes since midnight; no time
    // gives 0.
    EXPECT_EQ(driverhours::RosteredStartValue(QTime(6, 45)), 645);
    EXPECT_EQ(driverhours::RosteredStartValue(QTime()), 0);
}

// A finish before the start is asked about, not refused; a break that does
// not fit the shift is refused, saying why and where.
TEST(DriverHoursRules, WhatKeepsAnAddFromGoing)
{
    using driverhours::AddField;
    const QDate day = At(0, 0).date();
    // A row with no field and an empty reason is an add that may go. The break may equal the shift
    // but not exceed it: 150 of 150 minutes passes, and 22:00 to 02:00 is 240 minutes, so 241 is
    // refused. With finishTyped false the finish is ignored, even when it holds a time.
    const struct {
        const char *what;
        QTime start, finish, breakStart, breakFinish;
        bool finishTyped;
        qint64 breakMinutes;
        bool nextDay;
        AddField field;
        const char *reason;
    } cases[] = {
        {"a plain shift", QTime(16, 0), QTime(18, 30), {}, {}, true, 20, false, AddField::None, ""},
        {"no start", {}, QTime(18, 30), {}, {}, true, 0, false, AddField::Start, "Enter the time the driver started."},
        {"a finish before the start", QTime(18, 45), QTime(17, 15), {}, {}, true, 0, true, AddField::None, ""},
        {"the whole shift as a break", QTime(16, 0), QTime(18, 30), {}, {}, true, 150, false, AddField::None, ""},
        {"a break longer than the shift", QTime(16, 0), QTime(18, 30), {}, {}, true, 999, false, AddField::Break,
         "The break of 999 minutes is longer than the shift of 150 minutes."},
        {"past midnight, the break fits", QTime(22, 0), QTime(2, 0), {}, {}, true, 200, true, AddField::None, ""},
        {"past midnight, it does not", QTime(22, 0), QTime(2, 0), {}, {}, true, 241, true, AddField::Break,
         "The break of 241 minutes is longer than the shift of 240 minutes."},
        {"an open shift takes any break", QTime(16, 0), {}, {}, {}, false, 999, false, AddField::None, ""},
        {"a finish left blank is no finish", QTime(16, 0), QTime(9, 0), {}, {}, false, 999, false, AddField::None, ""},
        {"break times within the shift", QTime(16, 0), QTime(18, 30), QTime(17, 0), QTime(17, 20), true, 0, false,
         AddField::None, ""},
        {"a break ending before it starts", QTime(16, 0), QTime(18, 30), QTime(17, 20), QTime(17, 0), true, 0, false,
         AddField::BreakFinish, "The break must finish after it starts."},
        {"a break past the finish", QTime(16, 0), QTime(18, 30), QTime(18, 0), QTime(19, 0), true, 0, false,
         AddField::BreakFinish, "The break must finish by the end of the shift."},
        {"a break before the start", QTime(16, 0), QTime(18, 30), QTime(15, 0), QTime(15, 30), true, 0, false,
         AddField::BreakFinish, "The break must finish by the end of the shift."},
        {"a break across midnight", QTime(22, 0), QTime(6, 0), QTime(23, 45), QTime(0, 15), true, 0, true,
         AddField::None, ""},
    };
    for (const auto &c : cases) {
        // The break text stays unset, because CheckAdd takes the break as minutes already read.
        driverhours::AddTimes typed;
        typed.start = c.start;
        typed.finish = c.finish;
        typed.breakStart = c.breakStart;
        typed.breakFinish = c.breakFinish;
        // Asked separately from the refusal: 18:45 to 17:15 needs the next-day question, yet
        // CheckAdd lets it through.
        EXPECT_EQ(driverhours::FinishBeforeStart(typed, c.finishTyped), c.nextDay) << c.what;
        const driverhours::AddRefusal refused = driverhours::CheckAdd(day, typed, c.finishTyped, c.breakMinutes);
        EXPECT_EQ(refused.field, c.field) << c.what;
        EXPECT_EQ(refused.reason, QString::fromUtf8(c.reason)) << c.what;
    }
}

TEST(DriverHoursRules, TheChartsHourScale)
{
    // At 60 pixels a column one pixel is one minute, so offsets can be read as times. The hour is
    // held between 6 and 20 while the minutes are kept: 05:40 lands at 40, and 21:15 at 14 * 60 +
    // 15.
    const int w = 60;
    const struct {
        QTime t;
        int offset;
    } cases[] = {
        {QTime(5, 40), 40},            // two thirds into the "6:00" column
        {QTime(6, 0), 0},
        {QTime(9, 30), 3 * w + 30},
        {QTime(19, 59), 13 * w + 59},
        {QTime(21, 15), 14 * w + 15}, // where 20:15 would be
        {QTime(23, 59), 14 * w + 59},
    };
    for (const auto &c : cases)
        EXPECT_EQ(driverhours::ChartOffset(c.t, w), c.offset) << c.t.toString().toStdString();
    EXPECT_EQ(driverhours::ChartHeading(driverhours::CColFirstHour), "6:00");
    // The last heading is 19:00, so times from 20:00 on are drawn past the headed columns.
    EXPECT_EQ(driverhours::ChartHeading(driverhours::ChartColumnCount - 1), "19:00");
}

// A short bar (a job of a few minutes, the hour columns narrow on a laptop)
// must not have its start time written over by its end time.
TEST(DriverHoursRules, TheBarsTimesAreNeverWrittenOverEachOther)
{
    const int text = 20;
    // The start text sits 2 pixels inside the bar and the end text finishes 2 pixels before its
    // right edge: 200 - 2 - 20 = 178. If that leaves under 2 pixels between them, the end text
    // moves to 2 pixels after the bar, or after the start text if that is further right: for 100
    // to 100, 102 + 20 + 2 = 124.
    const struct {
        int x1, x2;
        int from, to;
    } cases[] = {
        {100, 200, 102, 178}, // room for both inside the bar
        {100, 146, 102, 124}, // just room: the texts two pixels apart
        {100, 145, 102, 147}, // a pixel short: the end time after the bar
        {100, 100, 102, 124}, // no length: the end time after the start time
    };
    for (const auto &c : cases) {
        const driverhours::ChartLabels at = driverhours::ChartLabelPlaces(c.x1, c.x2, text, text);
        EXPECT_EQ(at.from, c.from) << c.x1 << ".." << c.x2;
        EXPECT_EQ(at.to, c.to) << c.x1 << ".." << c.x2;
        // Holds the rule itself, whatever the exact places in the table.
        EXPECT_GE(at.to, at.from + text) << c.x1 << ".." << c.x2;
    }
}

TEST(DriverHoursRules, StopRowsSpeedsAndTotals)
{
    // A stop of 12 minutes, then one of 5.
    std::vector<driverhours::ChartPosition> positions = {
        {At(9, 0), false, 20}, {At(9, 2), true, 0}, {At(9, 8), true, 0}, {At(9, 14), true, 0},
        {At(9, 20), false, 30}, {At(9, 30), true, 0}, {At(9, 35), true, 0}, {At(9, 40), false, 41},
    };
    // A run goes from its first stationary position to its last, so the moving position at 09:20
    // does not lengthen the first stop to 18 minutes.
    auto runs = driverhours::StopRuns(positions, 10);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], std::make_pair(At(9, 2), At(9, 14)));
    EXPECT_EQ(driverhours::StopRuns(positions, 15).size(), 0u);
    // A stop exactly as long as the limit counts: 09:30 to 09:35 is 5 minutes.
    EXPECT_EQ(driverhours::StopRuns(positions, 5).size(), 2u);
    // Speeds above 0 from pickup to completion, both included, mean rounded down.
    EXPECT_EQ(driverhours::AverageSpeed(positions, At(9, 0), At(9, 20)), 25);
    // Both positions in this span are stationary, which leaves no speeds to average; the answer is
    // 0.
    EXPECT_EQ(driverhours::AverageSpeed(positions, At(9, 21), At(9, 39)), 0);

    TListJob job;
    job.book = 5;
    job.time_p = At(8, 10);
    job.time_c = At(9, 5);
    job.pay = Currency::fromUnits(20);
    job.chg = Currency::fromUnits(35);
    const driverhours::ChartItem stop = driverhours::StopChartItem(At(9, 2), At(9, 14));
    driverhours::TDrHours shift = HoursEntry(At(7, 30), At(10, 0));
    shift.pay = Currency::fromUnits(75);
    const driverhours::ChartItem hoursRow = driverhours::HoursChartItem(shift);
    // Stop and hours rows carry a job of their own and are passed in with the real one, to show
    // that they add nothing to the job count, pay or charge. The open shift at 11:00 must not move
    // the latest time, which stays at 10:00.
    const driverhours::HoursTotals t =
        driverhours::ComputeTotals({&job, &stop.job, &hoursRow.job}, {shift, HoursEntry(At(11, 0), QDateTime())});
    EXPECT_EQ(t.jobs, 1);
    EXPECT_EQ(t.pay, Currency::fromUnits(20));
    EXPECT_EQ(t.charge, Currency::fromUnits(35));
    EXPECT_EQ(t.earliest, At(7, 30));
    EXPECT_EQ(t.latest, At(10, 0));
    // 07:30 to 10:00, from the shift, which begins before the job's pickup and ends after its
    // completion.
    EXPECT_EQ(t.totalTime, 150);
    // Shift pay is kept apart from the 20 of job pay above.
    EXPECT_EQ(t.totalHourly, Currency::fromUnits(75));
    EXPECT_EQ(driverhours::MinutesText(t.totalMins), "2:30");

    // Put in out of order on purpose: the expected result follows the start times, 07:30 for the
    // hours, 08:10 for the job and 09:02 for the stop.
    std::vector<driverhours::ChartItem> chart = {stop, hoursRow, {driverhours::ChartKind::Job, job, 0}};
    driverhours::SortChart(chart);
    EXPECT_EQ(chart[0].kind, driverhours::ChartKind::Hours);
    EXPECT_EQ(chart[1].kind, driverhours::ChartKind::Job);
    EXPECT_EQ(driverhours::ChartCell(chart[2], driverhours::CColClient), " Stop");
    EXPECT_EQ(driverhours::ChartCell(chart[0], driverhours::CColClient), " Dr Hrs");
    EXPECT_EQ(driverhours::ChartCell(chart[0], driverhours::CColFrom), "");
}
