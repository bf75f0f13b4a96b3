/*
 * Checks the board that shows how long each started driver has worked, first its rules and then
 * its window. BuildRows turns drivers, start times, vehicle flags and a visibility test into
 * sorted rows; CellText and HoursBar then work out what a row shows at a given time. The window
 * tests fill the shared dlHandler and driverCounterStart, open TFDriverHours and read its rows
 * back through drivers() and the model. The clock is fixed before those starts are set, so the
 * hours shown can be compared exactly.
 */
#include "drivers/HoursBoardRules.h"
#include "drivers/Screens/HoursBoardModel.h"
#include "drivers/Screens/TFDriverHours.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/Records.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"
#include "support/TestClock.h"
#include "support/TestValues.h"

#include <QComboBox>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

using corvane::test::at;

namespace {

// Filter flags match this list by index, so a full set has three. The last entry is the blank
// type, which stands for drivers whose type is empty or not in the list.
QList<TVehicle> hoursVehicles()
{
    return {{QStringLiteral("CAR"), QStringLiteral("Car")}, {QStringLiteral("VAN"), QStringLiteral("Van")}, {QString(), QString()}};
}

// The number value despnono is derived from despno, so a test that changes despno afterwards has
// to work it out again. The caller owns the driver.
std::unique_ptr<TdriverDetails> hoursDriver(int number, const char *name, const char *despno = "", const char *drclass = "CAR")
{
    auto d = std::make_unique<TdriverDetails>();
    d->drNumber = number;
    d->drno = QString::number(number);
    d->drname = QString::fromUtf8(name);
    d->despno = QString::fromLatin1(despno);
    d->despnono = DisplayNumberValue(d->despno);
    d->drclass = QString::fromLatin1(drclass);
    return d;
}

// Keeps the row order, so comparing the result checks both which drivers are listed and how they
// are sorted.
QList<int> hoursNumbers(const std::vector<TDriverHours> &rows)
{
    QList<int> out;
    for (const TDriverHours &r : rows)
        out << r.drno;
    return out;
}

}

TEST(HoursBoardRules, DisplayNameCutsTheNameAndPrefersADespatchNumber)
{
    // The long name is cut to its first 20 characters. An empty or zero despatch number gives way
    // to the driver's own number, 301, but B7 is used although it is not a plain number.
    const struct {
        const char *name, *despno;
        const char *shown;
    } cases[] = {
        {"Alexandra Wilhelmina Smythe", "12", "Alexandra Wilhelmina (12)"},
        {"Bo", "B7", "Bo (B7)"}, // a despatch number that begins with a letter
        {"Cy", "", "Cy (301)"},
        {"Di", "0", "Di (301)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hoursboard::DisplayName(*hoursDriver(301, c.name, c.despno)), QString::fromUtf8(c.shown)) << c.name;
}

TEST(HoursBoardRules, RowsAreStartedVisibleDriversThroughTheVehicleFilter)
{
    std::vector<std::unique_ptr<TdriverDetails>> held;
    held.push_back(hoursDriver(1, "Started car", "5"));
    held.push_back(hoursDriver(2, "Not started", "6"));
    held.push_back(hoursDriver(3, "No vehicle", "7", ""));
    held.push_back(hoursDriver(4, "Unknown type", "8", "SEMI"));
    held.push_back(hoursDriver(5, "Hidden", "9"));
    held.push_back(hoursDriver(10000, "Out of range", "10"));
    held.push_back(hoursDriver(6, "Van", "11", "VAN"));
    held[1]->drDocCount = 9; // jobs do not make a start
    // BuildRows works on plain pointers, so held has to outlive the list.
    std::vector<const TdriverDetails *> list;
    for (const auto &d : held)
        list.push_back(d.get());
    // Driver 2 gets a null start, which means not started. The others start at 6:00 plus their
    // number in minutes.
    const auto startOf = [](int drno) { return drno == 2 ? QDateTime() : at(2021, 1, 7, 6, drno); };
    const auto visible = [](int drno) { return drno != 5; };

    const std::vector<bool> all(3, true);
    // With every flag on, drivers 3 and 4 pass through the blank entry, while 2, 5 and 10000 are
    // still left out. The order follows the despatch numbers 5, 7, 8 and 11.
    EXPECT_EQ(hoursNumbers(hoursboard::BuildRows(list, startOf, hoursVehicles(), all, visible, hoursboard::SortOrder::DriverNumber)),
              QList<int>({1, 3, 4, 6}));
    // Once a choice is stored the blank entry is off: drivers without a type
    // or with one outside the list go too.
    const std::vector<bool> carsOnly = {true, false, false};
    EXPECT_EQ(hoursNumbers(hoursboard::BuildRows(list, startOf, hoursVehicles(), carsOnly, visible, hoursboard::SortOrder::DriverNumber)),
              QList<int>({1}));
    // The filter is off only when the flags cover the whole list and all are on; two flags for
    // three entries count as filtered.
    EXPECT_FALSE(hoursboard::FilterOn(all, 3));
    EXPECT_TRUE(hoursboard::FilterOn({true, true}, 3));
}

TEST(HoursBoardRules, SortOrders)
{
    // Names, starts and numbers each give a different order, and the letters differ in case, so a
    // sort by the wrong field or one that minds case would show.
    std::vector<TDriverHours> rows = {
        {1, at(2021, 1, 7, 8, 0), "carl (B2)", "B2", 0},
        {2, at(2021, 1, 7, 6, 0), "Anne (20)", "20", 20},
        {3, at(2021, 1, 7, 7, 0), "bea (3)", "3", 3},
        {4, at(2021, 1, 7, 5, 0), "Dan (a1)", "a1", 0},
    };
    const struct {
        hoursboard::SortOrder order;
        // By number, a1 and B2 come first as text and then 3 and 20 by value. By name, case is
        // ignored. By hours, the earliest start comes first because it has worked longest.
        QList<int> expected;
    } cases[] = {
        {hoursboard::SortOrder::DriverNumber, {4, 1, 3, 2}},
        {hoursboard::SortOrder::DriverName, {2, 3, 1, 4}},
        {hoursboard::SortOrder::HoursWorked, {4, 2, 3, 1}},
    };
    for (const auto &c : cases) {
        std::vector<TDriverHours> sorted = rows;
        hoursboard::SortRows(sorted, c.order);
        EXPECT_EQ(hoursNumbers(sorted), c.expected);
    }
}

// Sorted by driver number, the board reads down in the order of the numbers
// it shows: numbers by value, then the numbers that begin with a letter by
// their text, whatever their case.
TEST(HoursBoardRules, ByDriverNumberTheRowsReadInTheOrderOfTheirNumbers)
{
    // The driver numbers run in a different order from the despatch numbers, so sorting by drno
    // would fail here.
    const struct {
        int drno;
        const char *despno;
    } drivers[] = {
        {800, "B0"}, {1201, "B1"}, {1310, "B10"}, {612, "B12"}, {114, "B14"}, {150, "150"},
        {7, "7"}, {21, "021"}, {9, "b2"}, {30, ""}, {44, "B2"},
    };
    std::vector<std::unique_ptr<TdriverDetails>> held;
    std::vector<const TdriverDetails *> list;
    for (const auto &d : drivers) {
        held.push_back(hoursDriver(d.drno, "Driver", d.despno));
        // Padded to four digits, so driver 30, who has no despatch number, is shown as 0030 and
        // sorts by the value 30.
        held.back()->drno = QStringLiteral("%1").arg(d.drno, 4, 10, QLatin1Char('0'));
        if (held.back()->despno.isEmpty()) // as the driver file leaves a blank one
            held.back()->despno = held.back()->drno;
        // Worked out again because despno may just have been filled in; the value hoursDriver set
        // came from the blank text.
        held.back()->despnono = DisplayNumberValue(held.back()->despno);
        list.push_back(held.back().get());
    }
    const std::vector<bool> all(3, true);
    // All drivers start at the same time, and a null visibility test hides nobody, so only the
    // numbers decide the order.
    const auto rows = hoursboard::BuildRows(list, [](int) { return at(2021, 1, 7, 6, 0); }, hoursVehicles(), all,
                                            nullptr, hoursboard::SortOrder::DriverNumber);
    QStringList shown;
    for (const TDriverHours &r : rows)
        shown << r.name;
    // Numbers with a letter come first and compare as text, so B10 and B14 stand before b2. The
    // rest compare by value: 7, 21, 30, 150.
    EXPECT_EQ(shown, (QStringList{"Driver (B0)", "Driver (B1)", "Driver (B10)", "Driver (B12)", "Driver (B14)",
                                  "Driver (b2)", "Driver (B2)", "Driver (7)", "Driver (021)", "Driver (0030)",
                                  "Driver (150)"}));
}

TEST(HoursBoardRules, CellsShowWorkPayBreaksAndHoursOrTheBreak)
{
    auto d = hoursDriver(7, "Ann", "7");
    const QDateTime now = at(2021, 1, 7, 9, 5, 40);
    const TDriverHours row{7, at(2021, 1, 7, 7, 0, 30), "Ann (7)", "7", 7};
    // A count, pay or break of zero leaves its cell blank.
    EXPECT_EQ(hoursboard::CellText(row, *d, hoursboard::ColJobs, now), "");
    EXPECT_EQ(hoursboard::CellText(row, *d, hoursboard::ColPay, now), "");
    EXPECT_EQ(hoursboard::CellText(row, *d, hoursboard::ColBreaks, now), "");
    // From 7:00:30 to 9:05:40 is 2 hours, 5 minutes and 10 seconds; the seconds are not shown.
    EXPECT_EQ(hoursboard::CellText(row, *d, hoursboard::ColHours, now), "07:00 ...   2:05");
    // A start the workstation's clock has not reached (its clock is behind) shows no time worked.
    const TDriverHours ahead{7, at(2021, 1, 7, 10, 0), "Ann (7)", "7", 7};
    EXPECT_EQ(hoursboard::CellText(ahead, *d, hoursboard::ColHours, now), "10:00 ...   0:00");
    d->drDocCount = 3;
    d->drPay = corvane::test::money("45.5");
    d->drBreak = 20;
    EXPECT_EQ(hoursboard::CellText(row, *d, hoursboard::ColJobs, now), "3");
    EXPECT_EQ(hoursboard::CellText(row, *d, hoursboard::ColPay, now), PrintDollar(corvane::test::money("45.5")));
    EXPECT_EQ(hoursboard::CellText(row, *d, hoursboard::ColBreaks, now), "20 Mins");
    // A break start switches the hours cell from time worked to the length of the break: 8:53 to
    // 9:05:40 gives 12 whole minutes.
    d->drBreakStart = at(2021, 1, 7, 8, 53);
    EXPECT_EQ(hoursboard::CellText(row, *d, hoursboard::ColHours, now), "07:00 ...  ON BREAK 12 mins");
    // A row without a start has no hours to show, even though the driver is on a break.
    EXPECT_EQ(hoursboard::CellText(TDriverHours{}, *d, hoursboard::ColHours, now), "");
}

// A driver who started before midnight is still on the board after it: his
// start carries its date, as the job lists date a time of another day.
TEST(HoursBoardRules, AStartOfAnotherDayShowsItsDate)
{
    auto d = hoursDriver(7, "Ann", "7");
    struct Case {
        const char *what;
        QDateTime start, now, breakStart;
        bool usa;
        const char *hours;
    };
    // The last case has the same day of the month in both dates, so the whole date must be
    // compared. Its 30 days and 30 minutes read 720:30, as hours do not wrap at 24.
    const Case cases[] = {
        {"started today", at(2026, 12, 16, 0, 5), at(2026, 12, 16, 0, 20), {}, false, "00:05 ...   0:15"},
        {"started yesterday", at(2026, 12, 15, 23, 10), at(2026, 12, 16, 0, 20), {}, false, "15/12 23:10 ...   1:10"},
        {"month first", at(2026, 12, 15, 23, 10), at(2026, 12, 16, 0, 20), {}, true, "12/15 23:10 ...   1:10"},
        {"on a break since before midnight", at(2026, 12, 15, 21, 0), at(2026, 12, 16, 0, 20),
         at(2026, 12, 15, 23, 50), false, "15/12 21:00 ...  ON BREAK 30 mins"},
        {"the same day of the month before", at(2026, 11, 16, 8, 0), at(2026, 12, 16, 8, 30), {}, false,
         "16/11 08:00 ...   720:30"},
    };
    for (const Case &c : cases) {
        __global_usa = c.usa;
        // Set for every case, so an empty value clears the break left by the case before.
        d->drBreakStart = c.breakStart;
        const TDriverHours row{7, c.start, "Ann (7)", "7", 7};
        EXPECT_EQ(hoursboard::CellText(row, *d, hoursboard::ColHours, c.now), c.hours) << c.what;
    }
}

TEST(HoursBoardRules, BarLengthAndColourAgainstTheShift)
{
    // Green runs up to and including the warning length, red after it.
    const QColor green(0xD7, 0xFE, 0xCB), red(0xFF, 0x80, 0x80);
    const struct {
        // Minutes are measured against max and warn in hours, and width is the cell's. The share
        // is cut to a whole per cent before it is applied: 421 of 600 minutes is 70 per cent, and
        // 70 per cent of 381 is 266, the same as for 420. At 660 minutes the share is 110 per
        // cent, so the bar is 419 long.
        int minutes, max, warn, width;
        int length;
        QColor fill;
    } cases[] = {
        {0, 10, 7, 381, 0, QColor()},
        {1, 10, 7, 381, 0, green},   // 0 per cent of the shift yet
        {300, 10, 7, 381, 190, green},
        {420, 10, 7, 381, 266, green}, // exactly the warning length
        {421, 10, 7, 381, 266, red},
        {660, 10, 7, 381, 419, red},   // past the shift: longer than the cell
    };
    for (const auto &c : cases) {
        const hoursboard::Bar bar = hoursboard::HoursBar(c.minutes, c.max, c.warn, c.width);
        EXPECT_EQ(bar.length, c.length) << c.minutes;
        // With no time worked the bar has no length, so its colour is not checked.
        if (c.minutes > 0) {
            EXPECT_EQ(bar.fill, c.fill) << c.minutes;
        }
    }
}

TEST(HoursBoardRules, StoredVehicleChoicesAtShowing)
{
    std::vector<bool> flags(3, false);
    // Nothing is stored for any type, so every flag is turned on, the blank one included.
    hoursboard::ApplyStoredVehicles(hoursVehicles(), [](const QString &) { return std::optional<bool>(); }, flags);
    EXPECT_EQ(flags, std::vector<bool>({true, true, true}));

    std::vector<bool> fresh(3, false);
    // One stored choice is enough to stop that: VAN takes its stored value and the others keep the
    // false they came in with.
    hoursboard::ApplyStoredVehicles(
        hoursVehicles(), [](const QString &code) { return code == "VAN" ? std::optional<bool>(true) : std::nullopt; }, fresh);
    EXPECT_EQ(fresh, std::vector<bool>({false, true, false}));
}

// Puts four drivers into the shared handler, three of them started, with despatch numbers in a
// different order from the driver numbers. Starts are counted back from the fixed clock, so Adam's
// 500 minutes always read 8:20.
class HoursBoardWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The drivers' day, whatever the hour the test runs at.
        corvane::test::FixClockAt();
        __global_vehicles = hoursVehicles();
        ResetDriverListHandler();
        const QDateTime now = LocalNow();
        // A negative figure leaves the driver without a start, which keeps him off the board.
        auto add = [&](int number, const char *name, const char *despno, const char *drclass, int startedMinutesAgo) {
            dlHandler->AddDriver(hoursDriver(number, name, despno, drclass));
            if (startedMinutesAgo >= 0)
                driverCounterStart[size_t(number)] = now.addSecs(-60 * startedMinutesAgo);
        };
        add(21, "Zoe", "3", "CAR", 300);
        add(22, "Adam", "1", "VAN", 500);
        add(23, "Mia", "2", "CAR", 100);
        add(24, "Not Started", "4", "CAR", -1);
    }
};

TEST_F(HoursBoardWindowTest, OpensOnceListsStartersAndRecountsEveryMinute)
{
    ShowDriverHoursGraph();
    TFDriverHours *board = FDriverHours;
    ASSERT_TRUE(board);
    // The second call has to find the window already open and keep it, not make another.
    ShowDriverHoursGraph();
    EXPECT_EQ(FDriverHours.data(), board);
    EXPECT_TRUE(board->timer->isActive());
    EXPECT_EQ(board->timer->interval(), 60000);
    // Ordered by despatch numbers 1, 2 and 3; driver 24 has not started and is missing.
    EXPECT_EQ(hoursNumbers(board->drivers()), QList<int>({22, 23, 21}));
    EXPECT_EQ(board->model->index(0, hoursboard::ColDriver).data().toString(), "Adam (1)");
    EXPECT_TRUE(board->model->index(0, hoursboard::ColHours).data().toString().endsWith("8:20"));

    // Index 2 sorts by hours worked: 500, 300, then 100 minutes.
    board->SortOrder->setCurrentIndex(2);
    EXPECT_EQ(hoursNumbers(board->drivers()), QList<int>({22, 21, 23}));

    // The minute's recount picks up a driver who has started since.
    driverCounterStart[24] = LocalNow();
    // Fires the timer's signal directly, so the test need not wait a minute. Driver 24 has just
    // started and so comes last.
    QMetaObject::invokeMethod(board->timer, "timeout");
    EXPECT_EQ(hoursNumbers(board->drivers()), QList<int>({22, 21, 23, 24}));
    EXPECT_TRUE(board->timer->isActive());

    board->close();
    ShowDriverHoursGraph();
    EXPECT_EQ(FDriverHours.data(), board); // kept, and shown as it was
    EXPECT_EQ(board->SortOrder->currentIndex(), 2);
}

TEST_F(HoursBoardWindowTest, VehicleChoicesFilterAndAreKeptPerUser)
{
    auto board = std::make_unique<TFDriverHours>();
    // FormShow is called by hand, since the test does not open the board through
    // ShowDriverHoursGraph.
    board->FormShow();
    board->RebuildVehicleMenu();
    ASSERT_EQ(board->VehicleMenu->actions().size(), 2); // no entry for the blank type
    EXPECT_TRUE(board->VehicleMenu->actions()[0]->isChecked());

    // The argument is the type's index in the vehicle list. Adam, the one van driver, drops out
    // and the two car drivers stay.
    board->ToggleVehicle(1); // VAN off
    EXPECT_EQ(hoursNumbers(board->drivers()), QList<int>({23, 21}));
    // The default passed is true, so false can only come from a stored choice.
    EXPECT_FALSE(DespatchUserKey().subKey("driverHours").readBool("VAN", true));
    EXPECT_TRUE(board->timer->isActive());

    // A new board reads the choice: only VAN was stored, so CAR keeps its
    // unselected start and nothing shows until it is chosen.
    auto again = std::make_unique<TFDriverHours>();
    again->FormShow();
    EXPECT_TRUE(again->drivers().empty());
    again->ToggleVehicle(0);
    EXPECT_EQ(hoursNumbers(again->drivers()), QList<int>({23, 21}));

    // Hours and Warn Hours only repaint.
    const QString before = again->model->index(0, hoursboard::ColHours).data().toString();
    // The longest shift scales the bar and does not touch the time worked, so neither the rows nor
    // the text may change.
    again->MaxHours->setValue(12);
    EXPECT_EQ(hoursNumbers(again->drivers()), QList<int>({23, 21}));
    EXPECT_EQ(again->model->index(0, hoursboard::ColHours).data().toString(), before);
}
