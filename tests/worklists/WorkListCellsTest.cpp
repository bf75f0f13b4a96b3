// What the cells of the all allocated and completed grids show: texts by
// column kind, the count-down to the due time, the ready time, the column
// tables, headings and colours.
#include "worklists/AllocatedListsFixture.h"

#include "board/grid/JobCellPaint.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"
#include "worklists/AllAllocatedCells.h"
#include "worklists/AllAllocatedColumns.h"

#include <gtest/gtest.h>

namespace {

using corvane::test::TodayAt;
using corvane::test::WorkJob;
namespace K = AllAllocCol;

// Tests write the preferences, hubs and zone colours as plain globals, so the board state is reset
// before a test and cleared after it; otherwise a setting made by one test would show up in the
// next.
class WorkListCellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected times and dates are literal texts, so the locale is pinned and does not
        // come from the machine that runs the tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        corvane::test::ResetBoardState();
    }
    void TearDown() override
    {
        corvane::test::ClearBoardState();
        QLocale::setDefault(QLocale::system());
    }
};

TEST_F(WorkListCellsTest, ColumnTexts)
{
    // The list holds one hub, at index 0. A box job with boxno 0 therefore finds a name, while
    // boxno 3 lies past the end and falls back to the plain suburb. It is set once, ahead of the
    // loop, and has to outlast the ResetPreferences call made for each case.
    __global_hubs = QStringList{QStringLiteral("North Hub")};
    __global_first_jobno = 2000;
    struct Case {
        const char *what;
        // Runs after the preferences are reset and before the job is made, so it holds the
        // complete set of options that differ from the defaults for this case.
        std::function<void()> site;
        std::function<void(TListJob &)> job;
        int kind;
        QString expected;
        // Matters for kind 19, which both grids use: the completed grid shows the completion time
        // there and the all allocated grid the from company.
        bool completed = false;
    };
    const auto none = [] {};
    // Unless a case changes it, the job has driver 7, is ready at 09:00 and was allocated at
    // 09:05. The two advanced-work cases differ by seven minutes of booking time: 08:50 turns the
    // client to lower case, 08:57 does not. Dead weight is cut, not rounded, so 2600 shows as 2.
    // The instructions text starts at index 29, which is why 29 filler characters vanish and "GATE
    // 4" is left.
    const std::vector<Case> cases = {
        {"driver: the despatch number", none, [](TListJob &j) { j.despno = QStringLiteral("D7"); }, K::Driver, "D7"},
        {"driver: else the number", none, [](TListJob &) {}, K::Driver, "7"},
        {"job number", none, [](TListJob &j) { j.userno = QStringLiteral("X1"); }, K::JobNo, "2500"},
        {"own number when the site shows it", [] { PrefShowOwnNo = true; },
         [](TListJob &j) { j.userno = QStringLiteral("X1"); }, K::JobNo, "X1"},
        {"a blank own number shows the job number", [] { PrefShowOwnNo = true; },
         [](TListJob &j) { j.userno = QStringLiteral("  "); }, K::JobNo, "2500"},
        {"advanced work in lower case", [] { PrefLowerCaseAdvanced = true; },
         [](TListJob &j) { j.client = QStringLiteral("ACME"), j.time_b = TodayAt(8, 50); }, K::Client, "acme"},
        {"booked for now stays as it is", [] { PrefLowerCaseAdvanced = true; },
         [](TListJob &j) { j.client = QStringLiteral("ACME"), j.time_b = TodayAt(8, 57); }, K::Client, "ACME"},
        {"customer name", [] { PrefCustomerName = true; },
         [](TListJob &j) { j.client = QStringLiteral("AC"), j.CustName = QStringLiteral("Acme Ltd"); }, K::Client,
         "Acme Ltd"},
        {"to: the hub of a box job on its way in", none,
         [](TListJob &j) { j.boxstat = QStringLiteral("p"), j.boxno = 0, j.tosub = QStringLiteral("GLEBE"); }, K::To,
         "DROP BOX - North Hub"},
        {"to: a hub beyond the list", none,
         [](TListJob &j) { j.boxstat = QStringLiteral("P"), j.boxno = 3, j.tosub = QStringLiteral("GLEBE"); }, K::To,
         "GLEBE"},
        {"to: the final suburb of three stops", [] { PrefShowFinalSuburb = true; },
         [](TListJob &j) {
             // The order of the pushes is the order of the stops, so C is the final suburb. The
             // job's own to suburb adds nothing here, which leaves the arrow at the start of the
             // expected text.
             for (const char *s : {"A", "B", "C"})
                 j.stops.push_back(TListJobStop(0, QString::fromLatin1(s), QString(), QString(), 0, 0, QDateTime(), 0, 0, 0));
         },
         K::To, " -> C"},
        {"service with return and notes marks", none,
         [](TListJob &j) { j.rate = QStringLiteral("STD"), j.bflags = QStringLiteral("RN"); }, K::Service, "STD ret+"},
        {"split: the hub", none, [](TListJob &j) { j.boxstat = QStringLiteral("P"), j.boxno = 0; }, K::Split, "*HUB*"},
        {"split: the second driver", none, [](TListJob &j) { j.drno2 = 8, j.despno2 = QStringLiteral("88"); }, K::Split,
         "   88"},
        {"dead weight in kilograms", none, [](TListJob &j) { j.dwgt = 2600; }, K::DeadWeight, "2"},
        {"no pieces", none, [](TListJob &) {}, K::Pieces, ""},
        {"volume", none, [](TListJob &j) { j.vol = 1.5; }, K::Volume, "1.50"},
        {"priority", none, [](TListJob &j) { j.pri = true; }, K::Priority, "Y"},
        {"from instructions from the 30th character", none,
         [](TListJob &j) { j.finstr = QString(29, QLatin1Char('x')) + QStringLiteral("GATE 4"); }, K::FromInstructions,
         "GATE 4"},
        {"mobile status finished", [] { PrefMobileFinished = QStringLiteral("Done"); },
         [](TListJob &j) { j.mobstat = QLatin1Char('F'); }, K::MobileStatus, "Done"},
        {"finished without its own text: the drop's", [] { PrefMobileDrp = QStringLiteral("Dropped"); },
         [](TListJob &j) { j.mobstat = QLatin1Char('F'); }, K::MobileStatus, "Dropped"},
        {"allocated time", none, [](TListJob &) {}, K::Allocated, "09:05"},
        {"pickup not yet", none, [](TListJob &) {}, K::Pickup, ""},
        {"completed grid: kind 19 is the completion", none, [](TListJob &j) { j.time_c = TodayAt(11, 20); }, K::Completed,
         "11:20", true},
        {"all allocated grid: kind 19 is the from company", none, [](TListJob &j) { j.fname = QStringLiteral("Acme"); },
         K::FromCompany, "Acme"},
    };
    for (const Case &c : cases) {
        // Must come before site(): a preference such as PrefShowOwnNo set by one case would
        // otherwise still be on for the cases after it.
        ResetPreferences();
        c.site();
        TListJob j = WorkJob(2500);
        c.job(j);
        EXPECT_EQ(AllAllocatedCells::JobGetText(j, c.kind, c.completed), c.expected) << c.what;
    }
}

TEST_F(WorkListCellsTest, MinutesToTheDueTime)
{
    // The moment is handed to TimesUpText, so the minutes expected below are counted from noon and
    // not from the running clock.
    const QDateTime now = TodayAt(12, 0);
    struct Case {
        const char *what;
        std::function<void()> site;
        // Both are minutes. The due time is the start time plus timesup plus delay, where the
        // start is the ready time or, with PrefETDFromAllocation, the allocation.
        int timesup, delay;
        QDateTime ready, allocated;
        QString expected;
    };
    // Ready at 11:00 with 90 minutes is due at 12:30, so 30 are left at noon; a delay of 15 makes
    // it 45. Ready at 11:29:20 with 30 minutes was due 40 seconds ago, which shows as "0" and not
    // "-1". In the last case, counting from the 11:00 allocation gives 1500 + 60 - 60 = 1500,
    // whereas counting from the 01:00 ready time would give 900.
    const std::vector<Case> cases = {
        {"no allowance", [] {}, 0, 0, TodayAt(11, 0), TodayAt(11, 5), ""},
        {"due in half an hour", [] {}, 90, 0, TodayAt(11, 0), TodayAt(11, 5), "30"},
        {"the delay adds on", [] {}, 90, 15, TodayAt(11, 0), TodayAt(11, 5), "45"},
        {"past due", [] {}, 30, 0, TodayAt(11, 0), TodayAt(11, 5), "-30"},
        {"under a minute past due", [] {}, 30, 0, TodayAt(11, 29).addSecs(20), TodayAt(11, 30), "0"},
        {"past due cleared", [] { PrefClearNegativeETDTime = true; }, 30, 0, TodayAt(11, 0), TodayAt(11, 5), ""},
        {"from the allocation", [] { PrefETDFromAllocation = true; }, 90, 0, TodayAt(10, 0), TodayAt(11, 0), "30"},
        {"from the allocation, not allocated", [] { PrefETDFromAllocation = true; }, 90, 0, TodayAt(10, 0), QDateTime(), ""},
        // An allowance of two days counts down two days: the span is not cut at 23 hours.
        {"an allowance beyond a day", [] {}, 3000, 0, TodayAt(11, 0), TodayAt(11, 5), QString::number(3000 - 60)},
        {"beyond a day from the allocation", [] { PrefETDFromAllocation = true; }, 1500, 60, TodayAt(1, 0), TodayAt(11, 0),
         QString::number(1500 + 60 - 60)},
    };
    for (const Case &c : cases) {
        ResetPreferences();
        c.site();
        TListJob j = WorkJob(1);
        j.timesup = c.timesup;
        j.delay = c.delay;
        j.time = c.ready;
        j.time_a = c.allocated;
        EXPECT_EQ(AllAllocatedCells::TimesUpText(j, now), c.expected) << c.what;
    }
    // The panel's ETD text in place of the minutes.
    ResetPreferences();
    // The ETD text replaces the minutes for a job with the E flag while this option is on. Both
    // preferences are set by hand here because the reset above has just cleared what the last case
    // chose.
    PrefHighlightETDTime = true;
    PrefETDFromAllocation = true;
    TListJob e = WorkJob(2);
    e.bflags = QStringLiteral("E");
    e.timesup = 1500;
    e.delay = 30;
    e.time_a = TodayAt(8, 0);
    // 1500 + 30 = 1530 minutes, or 25 and a half hours after 08:00, so the time falls on the next
    // day. The text has the time of day alone and does not tell that the day has changed.
    EXPECT_EQ(AllAllocatedCells::TimesUpText(e, now), TodayAt(8, 0).addSecs(1530 * 60).toString(QStringLiteral("hh:mm")));
    PrefETDFromAllocation = false;
    EXPECT_EQ(AllAllocatedCells::GetETDTime(e), QStringLiteral("09:00")) << "without a rule: the ready time";
}

TEST_F(WorkListCellsTest, ReadyTime)
{
    // A fixed date is needed because the expected texts contain day and month.
    const QDateTime now(QDate(2025, 3, 14), QTime(12, 0));
    struct Case {
        const char *what;
        QDateTime ready;
        const char *pickupbat, *deliverbat;
        bool usa, force;
        QString expected;
    };
    // A job ready on the day of now shows the time alone, and other days put the date in front.
    // The February case has the same day number as now, so comparing day numbers without the month
    // would wrongly drop its date. For the pickup marks, A gives "AF", B gives "B4" and T gives
    // "AT"; a delivery mark adds "DE" at the end, but a blank one adds nothing.
    const Case cases[] = {
        {"today", QDateTime(QDate(2025, 3, 14), QTime(9, 5)), "", "", false, false, "09:05"},
        {"the same day of another month has its date", QDateTime(QDate(2025, 2, 14), QTime(9, 5)), "", "", false, false,
         "14/02 09:05"},
        {"tomorrow", QDateTime(QDate(2025, 3, 15), QTime(9, 5)), "", "", false, false, "15/03 09:05"},
        {"US order", QDateTime(QDate(2025, 3, 15), QTime(9, 5)), "", "", true, false, "3/15 09:05"},
        {"forced full date", QDateTime(QDate(2025, 3, 14), QTime(9, 5)), "", "", false, true, "14/03 09:05"},
        {"after, with delivery mark", QDateTime(QDate(2025, 3, 14), QTime(9, 5)), "A", "T", false, false, "AF 09:05 DE"},
        {"before, blank delivery mark", QDateTime(QDate(2025, 3, 14), QTime(9, 5)), "B", " ", false, false, "B4 09:05"},
        {"at", QDateTime(QDate(2025, 3, 14), QTime(9, 5)), "T", "", false, false, "AT 09:05"},
        {"no ready time", QDateTime(), "", "", false, false, ""},
    };
    for (const Case &c : cases) {
        // Set for each case, so the month-first order of the US case does not carry over into the
        // cases after it.
        __global_usa = c.usa;
        TListJob j = WorkJob(1);
        j.time = c.ready;
        j.pickupbat = QString::fromLatin1(c.pickupbat);
        j.deliverbat = QString::fromLatin1(c.deliverbat);
        EXPECT_EQ(AllAllocatedCells::ReadyText(j, now, c.force), c.expected) << c.what;
    }
    __global_usa = false;
    // The completed grid never forces the full date.
    PrefForceFullDateTime = true;
    // JobGetText is given no moment to compare with, unlike ReadyText above. With the full date
    // forced, the all allocated grid puts the date before 09:00 even for a job of today, while the
    // completed grid keeps the bare time.
    TListJob j = WorkJob(1);
    EXPECT_EQ(AllAllocatedCells::JobGetText(j, K::Ready, true), QStringLiteral("09:00"));
    EXPECT_EQ(AllAllocatedCells::JobGetText(j, K::Ready, false), j.time.toString(QStringLiteral("d/MM hh:mm")));
}

TEST_F(WorkListCellsTest, ColumnTablesAndHeadings)
{
    // The end entry, of kind -1 at index 35, is counted by std::size but is not turned into a
    // column. Adding a column therefore changes the 36, the index and the 35 together.
    const std::vector<TZELColumn> all = MakeColumnTable(AllAllocatedColumnTable, int(std::size(AllAllocatedColumnTable)));
    EXPECT_EQ(std::size(AllAllocatedColumnTable), 36u) << "35 entries and the end";
    EXPECT_EQ(AllAllocatedColumnTable[35].kind, -1);
    ASSERT_EQ(all.size(), 35u);
    QStringList shown, emptyHeadings;
    for (const TZELColumn &c : all) {
        if (c.enabled)
            shown << c.name;
        if (AllAllocatedCells::HeadingLabel(c.kind).isEmpty())
            emptyHeadings << c.name;
    }
    // Compared as a list, so this fixes the order of the columns as well as which of them are
    // switched on by default.
    EXPECT_EQ(shown, (QStringList{"Driver", "Job Number", "Client", "From Suburb", "To Suburb", "Service Code",
                                  "Mobile Data Status", "Vehicle", "Ready Time", "Allocated Time", "Pickup Time",
                                  "Split Driver Number"}));
    EXPECT_EQ(emptyHeadings, QStringList{"Contact Status"});
    EXPECT_EQ(AllAllocatedCells::HeadingLabel(K::Driver), QStringLiteral("Driver"));
    // Two kinds share the heading "Driver", so a heading text does not identify a column; the kind
    // does.
    EXPECT_EQ(AllAllocatedCells::HeadingLabel(K::DriverName), QStringLiteral("Driver"));
    EXPECT_EQ(AllAllocatedCells::HeadingLabel(K::Pieces), QStringLiteral("PCS"));
    EXPECT_EQ(AllAllocatedCells::HeadingLabel(K::FromCompany), QStringLiteral("From Company"));
    EXPECT_EQ(AllAllocatedCells::HeadingLabel(K::Completed, true), QStringLiteral("Del"));

    const std::vector<TZELColumn> done = MakeColumnTable(CompletedColumnTable, int(std::size(CompletedColumnTable)));
    // An assertion that stops the test, because back() on an empty vector below would be
    // undefined.
    ASSERT_EQ(done.size(), 13u);
    EXPECT_EQ(done.back().kind, K::Completed);
    // The table's own heading is in capitals, while HeadingLabel gives "Del" for the same kind;
    // the two texts come from different places and are checked apart.
    EXPECT_EQ(done.back().heading, QStringLiteral("DEL"));
    EXPECT_EQ(ActiveColumns(done).size(), 9u);
}

TEST_F(WorkListCellsTest, RowColours)
{
    // Colour numbers carry red in the lowest byte: 0x0000FF comes out as red here, and 0x000080
    // further down as QColor(128, 0, 0).
    PrefPriorityColour = 0x0000FF;
    PrefHighlightColour = 0x00FF00;
    PrefHighlightJobsWithNoMobileStatus = true;
    PrefHighlightETDTime = true;
    AllAllocatedCells cells;
    cells.look.bgColour = 0xF0FBFF;
    const SJob row;
    // The same job collects one mark after another, and none is taken back, so each check shows
    // which colour wins over those set before: priority over the plain background, then the
    // highlight over the priority.
    TListJob j = WorkJob(1);
    EXPECT_EQ(cells.style(row, j, K::Client).background, ColourOf(0xF0FBFF));
    j.pri = true;
    EXPECT_EQ(cells.style(row, j, K::Client).background, QColor(Qt::red));
    j.highlight = true;
    EXPECT_EQ(cells.style(row, j, K::Client).background, QColor(Qt::green)) << "the highlight comes after the priority";
    // An empty mobile status turns its own cell yellow even on a highlighted row. Once a status is
    // set below, the cell goes back to the row's green.
    EXPECT_EQ(cells.style(row, j, K::MobileStatus).background, QColor(Qt::yellow));
    j.mobstat = QLatin1Char('A');
    EXPECT_EQ(cells.style(row, j, K::MobileStatus).background, QColor(Qt::green));
    j.bflags = QStringLiteral("E");
    j.deliverbat = QStringLiteral("B");
    // The job still has its priority and highlight, so blue with yellow text also shows that the
    // ETD cell's colours win over the row's.
    const CellStyle etd = cells.style(row, j, K::TimesUp);
    EXPECT_EQ(etd.background, QColor(Qt::blue));
    EXPECT_EQ(etd.foreground, QColor(Qt::yellow));

    // Zone colours of the suburbs only in the all allocated grid, with its option.
    __global_colourareas[3] = true;
    // The table is indexed by suburb number, so it needs its full size before entry 44 is written.
    __global_zonecolours.assign(ZoneMapSuburbs, TSuburbZoneColour{});
    // The second value is the text colour and the third the background, as the checks on the From
    // cell show.
    __global_zonecolours[44] = TSuburbZoneColour{1, 0x000080, 0x00FFFF};
    // A fresh job without priority or highlight, so no row colour can hide the zone colour. Its
    // area 3 is the one switched on above, and its pickup suburb 44 picks the entry.
    TListJob z = WorkJob(2);
    z.sa = 3;
    z.frs = 44;
    EXPECT_NE(cells.style(row, z, K::From).background, QColor(Qt::yellow));
    cells.look.showZoneColours = true;
    EXPECT_EQ(cells.style(row, z, K::From).background, QColor(Qt::yellow));
    EXPECT_EQ(cells.style(row, z, K::From).foreground, QColor(128, 0, 0));
    EXPECT_NE(cells.style(row, z, K::To).background, QColor(Qt::yellow));
    // showZoneColours stays on, so this shows that the completed grid leaves zone colours out
    // whatever that option says.
    cells.look.completed = true;
    EXPECT_NE(cells.style(row, z, K::From).background, QColor(Qt::yellow));
}

}
