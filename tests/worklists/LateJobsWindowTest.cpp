// The late jobs window: its grids fed by the monitor, their cells, columns
// and sort orders, the driver pane, the options and their settings.
#include "StopsLateFixtures.h"

#include "board/grid/JobGridModel.h"
#include "board/grid/RowChoice.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/WorkListsServices.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "platform/Registry.h"
#include "platform/SpinBoxWords.h"
#include "worklists/LateMonitor.h"
#include "worklists/Screens/LateCodeList.h"
#include "worklists/Screens/LateJobsCells.h"
#include "worklists/Screens/LateJobsColumns.h"
#include "worklists/Screens/TFLateJobs.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace corvane::test;

// Drives the real window together with its monitor thread. Jobs pushed into the job list are
// judged on the thread, which hands its lists to the window, so tests wait with Pickups before
// they read rows. Header clicks and removed jobs change the rows without such a wait. Columns are
// addressed by kind and turned into places by Column. Options go from the controls to the thread
// and, by the time the window has closed, to the registry, from which the next window reads them.
class LateJobsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixClock();
        InitJobListHandler();
        ResetDriverListHandler();
        LatePickupSite(20);
        InstallStopsAndLateJobs();
        // Set before a test opens the window, whose thread works with these delays; TearDown
        // resets them for the tests that follow.
        TLateJobThread::setDelays(0, 20);
        // Jobs name the driver by the number 7, while the driver pane shows the code D7 and this
        // message.
        AddDriver(7, QStringLiteral("D7"))->drLastMessage = QStringLiteral("Running late");
    }
    void TearDown() override
    {
        // The window goes first, while the delays and the clock it was opened under still hold.
        ResetLateJobsWindow();
        TLateJobThread::resetDelays();
        SetLocalClockForTest(QDateTime());
    }

    // The heading bar's "Late Jobs".
    static TFLateJobs *Open()
    {
        workListServices().ShowLateJobsWindow();
        return FLateJobs;
    }
    // Waits for the next hand-over that lists n late pickups.
    static bool Pickups(TFLateJobs *w, int n)
    {
        // Gives false after five seconds. Only the number of rows is compared, so if the count is
        // already right this does not prove that a new run has taken place.
        return waitFor([&] { return int(w->pickupRows().size()) == n; }, 5000);
    }
    static std::vector<int> Books(const std::vector<JobKey> &keys)
    {
        std::vector<int> out;
        for (const JobKey &k : keys)
            out.push_back(k.book);
        return out;
    }
    // Turns a kind into the place a header click needs; -1 means that the column is hidden.
    static int Column(const TFLateJobs *w, const std::vector<TZELColumn> &active, int kind)
    {
        (void)w;
        for (size_t i = 0; i < active.size(); ++i)
            if (active[i].kind == kind)
                return int(i);
        return -1;
    }
};

TEST_F(LateJobsWindowTest, TheMonitorsLateJobsInTheGrids)
{
    // Due for pickup at 9:25, which is ready 9:00 plus the 20 minute allowance plus the delay of
    // 5. It is the only one of the three with timesup, so only it can be a late delivery.
    PushJob(QStringLiteral("book=\"11\" bday=\"%1\" serv=\"ST\" client=\"ACME\" driver=\"7\" timesup=\"60\" "
                           "ready=\"%2\" pickupbat=\"A\" deliverbat=\"T\" bflags=\"cd\" delay=\"5\"")
                .arg(Day())
                .arg(Stamp(At(9, 0))));
    // Late since 9:46, with 16 of its 20 minutes gone; due at 9:50, it sorts after job 11.
    PushJob(QStringLiteral("book=\"12\" bday=\"%1\" serv=\"XP\" client=\"BOLT\" ready=\"%2\"").arg(Day()).arg(Stamp(At(9, 30))));
    // In time until 10:11, so it must stay out of the list until all jobs are asked for.
    PushJob(QStringLiteral("book=\"13\" bday=\"%1\" serv=\"ST\" ready=\"%2\"").arg(Day()).arg(Stamp(At(9, 55))));
    TFLateJobs *w = Open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Pickups(w, 2));
    EXPECT_EQ(Books(w->pickupRows()), (std::vector<int>{11, 12})) << "by minutes late";
    EXPECT_EQ(Books(w->deliveryRows()), (std::vector<int>{11}));
    EXPECT_EQ(w->PUCount->text(), QStringLiteral("2 jobs"));
    EXPECT_EQ(w->DELCount->text(), QStringLiteral("1 jobs"));

    struct Cell {
        int kind;
        const char *pickup;
        const char *delivery;
    };
    // At just past 10:00 the pickup due at 9:25 shows -35. The delivery is due at 10:05, from 9:00
    // plus 60 plus the delay of 5, and shows 4 because a little under five minutes is cut to whole
    // ones. "AF" comes from pickupbat A, and "DE" from a deliverbat that is filled.
    for (const Cell c : {Cell{LateCol::Minutes, "-35", "4"}, Cell{LateCol::JobNo, "11", "11"},
                         Cell{LateCol::Cust, "ACME", "ACME"}, Cell{LateCol::Drno, "7", "7"},
                         Cell{LateCol::ReqTime, "AF 09:00 DE", "AF 09:00 DE"}, Cell{LateCol::Etd, "10:05", "10:05"},
                         Cell{LateCol::Kind14, "", ""}}) {
        EXPECT_EQ(w->pickupCellText(0, c.kind), QString::fromLatin1(c.pickup)) << c.kind;
        EXPECT_EQ(w->deliveryCellText(0, c.kind), QString::fromLatin1(c.delivery)) << c.kind;
    }

    // A job the cache lets go leaves the grids at once.
    RemoveJob(12);
    // Read without a wait, since the removal itself must take the row out, not the monitor's next
    // run.
    EXPECT_EQ(Books(w->pickupRows()), (std::vector<int>{11}));
    EXPECT_EQ(w->LatePUList->model()->rowCount(), 1);

    // Every job of the pickup list when asked for; the minutes then count
    // from the ready time.
    w->AllJobsInPickup->setChecked(true);
    // One row is left at this point, so a count of two can only come from a run with the new
    // option.
    ASSERT_TRUE(Pickups(w, 2));
    // Job 13 was ready at 9:55, hence -5; against the end of its allowance at 10:15 it would show
    // a positive figure.
    EXPECT_EQ(w->pickupCellText(1, LateCol::Minutes), QStringLiteral("-5"));
}

// Scrolled down the late pickups, jobs turning late above the rows in view
// and leaving from above them leave those rows where they are drawn: a
// press lands on the job drawn under it.
TEST_F(LateJobsWindowTest, RowsInViewStayWhereTheyAreDrawnAsLateJobsComeAndGoAboveThem)
{
    const auto late = [](int book, QTime ready) {
        PushJob(QStringLiteral("book=\"%1\" bday=\"%2\" serv=\"ST\" ready=\"%3\"")
                    .arg(book)
                    .arg(Day())
                    .arg(Stamp(At(ready.hour(), ready.minute()))));
    };
    // Ready times run from 7:00 to 8:56 in steps of four minutes, so all thirty are late at 10:00
    // and the rows follow the job numbers.
    for (int i = 0; i < 30; ++i)
        late(101 + i, QTime(7, 0).addSecs(240 * i));
    TFLateJobs *w = Open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Pickups(w, 30));
    QTableView *grid = w->LatePUList;
    grid->scrollToBottom(); // laid out for its rows first
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    // More than two rows must be hidden above the view, so that the two new jobs come in out of
    // sight.
    ASSERT_GT(grid->rowAt(0), 2);
    // The row after the topmost one is used, as the topmost may be partly cut off by the edge.
    const int aimedRow = grid->rowAt(0) + 1;
    const int aimed = w->pickupRows()[size_t(aimedRow)].book;
    // This point in the viewport stays fixed through both changes; the test asks whether the same
    // job is still drawn there.
    const QPoint at = grid->visualRect(grid->model()->index(aimedRow, 0)).center();
    const struct {
        const char *what;
        std::function<void()> change;
        int count;
    } changes[] = {
        {"two later than any", [&] {
             late(201, QTime(6, 0));
             late(202, QTime(6, 10));
         }, 32},
        {"the two gone again", [&] {
             RemoveJob(201);
             RemoveJob(202);
         }, 30},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        ASSERT_TRUE(Pickups(w, c.count));
        // Lets the view finish its pending layout and scrolling before positions are read from it.
        QCoreApplication::processEvents();
        if (c.count > 30) {
            EXPECT_EQ(w->pickupRows()[1].book, 202) << "above the rows in view";
        }
        EXPECT_EQ(w->pickupRows()[size_t(grid->indexAt(at).row())].book, aimed) << "drawn where it was";
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        // The chosen row is checked apart from indexAt, because a press could choose by a stale
        // row number even where the drawing is right.
        const int row = RowChoice::of(grid)->chosenRow();
        ASSERT_GE(row, 0);
        EXPECT_EQ(w->pickupRows()[size_t(row)].book, aimed) << "the job drawn under the press";
    }
}

TEST_F(LateJobsWindowTest, HeaderClicksChooseTheOrder)
{
    // Job 21 is ready at 8:09, 22 at 8:08 and 23 at 8:07, so the order by minutes late is the
    // reverse of the order by number. Only 22 has priority, which sets the third order apart from
    // both.
    for (int b : {21, 22, 23})
        PushJob(QStringLiteral("book=\"%1\" bday=\"%2\" serv=\"ST\" ready=\"%3\" %4")
                    .arg(b)
                    .arg(Day())
                    .arg(Stamp(At(8, 30 - b)))
                    .arg(b == 22 ? QStringLiteral("pri=\"True\"") : QString()));
    TFLateJobs *w = Open();
    ASSERT_TRUE(Pickups(w, 3));
    EXPECT_EQ(Books(w->pickupRows()), (std::vector<int>{23, 22, 21}));
    const int pri = Column(w, w->activePUcolumns, LateCol::Priority);
    // The first click on a column sorts it unreversed: jobs without priority come first, ties by
    // number. A second click on the same column reverses it.
    w->LatePUListHeaderClick(pri);
    EXPECT_EQ(Books(w->pickupRows()), (std::vector<int>{21, 23, 22}));
    EXPECT_EQ(w->PUCaption->text(), QStringLiteral("Late Pickups - by Priority"));
    w->LatePUListHeaderClick(pri);
    EXPECT_EQ(Books(w->pickupRows()), (std::vector<int>{22, 23, 21}));
    EXPECT_EQ(w->PUCaption->text(), QStringLiteral("Late Pickups - by Priority Descending"));
    // The next runs keep the order.
    const int runs = w->thread()->runs();
    PushJob(QStringLiteral("book=\"24\" bday=\"%1\" serv=\"ST\" ready=\"%2\"").arg(Day()).arg(Stamp(At(8, 0))));
    ASSERT_TRUE(waitFor([&] { return w->thread()->runs() > runs && w->pickupRows().size() == 4; }, 5000));
    // By minutes late job 24, ready at 8:00, would come first. It stands second, behind the
    // priority job and in descending number, so the new run has kept the chosen order.
    EXPECT_EQ(Books(w->pickupRows()), (std::vector<int>{22, 24, 23, 21}));

    // Another column starts unreversed again, although the last one was left descending.
    w->LatePUListHeaderClick(Column(w, w->activePUcolumns, LateCol::JobNo));
    EXPECT_EQ(Books(w->pickupRows()), (std::vector<int>{21, 22, 23, 24}));
    EXPECT_EQ(w->PUCaption->text(), QStringLiteral("Late Pickups - by Job Number"));
    // There are no late deliveries here, as no job has timesup; the click must still change the
    // caption.
    w->LateDropListHeaderClick(Column(w, w->activeDropcolumns, LateCol::Kind14));
    EXPECT_EQ(w->DELCaption->text(), QStringLiteral("Late Deliveries - by Arrive Drop Time"));
}

TEST_F(LateJobsWindowTest, TheDriverOfAJobAndHisJobs)
{
    const QString allocated = QStringLiteral("timea=\"%1\"").arg(Stamp(At(9, 0)));
    PushJob(QStringLiteral("book=\"31\" bday=\"%1\" serv=\"ST\" driver=\"7\" ready=\"%2\" %3").arg(Day()).arg(Stamp(At(8, 0)), allocated));
    PushJob(QStringLiteral("book=\"32\" bday=\"%1\" serv=\"ST\" driver=\"7\" ready=\"%2\" %3").arg(Day()).arg(Stamp(At(7, 0)), allocated));
    PushJob(QStringLiteral("book=\"30\" bday=\"%1\" serv=\"ST\" driver=\"7\" ready=\"%2\" %3").arg(Day()).arg(Stamp(At(8, 0)), allocated));
    // Has the driver but no allocation time, so it is a late pickup and yet missing from the
    // driver's jobs below.
    PushJob(QStringLiteral("book=\"33\" bday=\"%1\" serv=\"ST\" driver=\"7\" ready=\"%2\"").arg(Day()).arg(Stamp(At(6, 0))));
    TFLateJobs *w = Open();
    ASSERT_TRUE(Pickups(w, 4));
    const auto row = [&](int book) {
        const std::vector<JobKey> &rows = w->pickupRows();
        // For a job that is not listed this gives the number of rows, which is one past the last
        // valid row.
        return int(std::find_if(rows.begin(), rows.end(), [&](const JobKey &k) { return k.book == book; }) - rows.begin());
    };
    w->LatePUListClick(row(31));
    EXPECT_EQ(w->DrNo->text(), QStringLiteral("D7"));
    EXPECT_EQ(w->DrLastMsg->text(), QStringLiteral("Running late"));
    // Job 32 is ready at 7:00; 30 and 31 tie at 8:00 and go by number, although 31 was pushed
    // first.
    EXPECT_EQ(Books(w->driverJobRows()), (std::vector<int>{32, 30, 31})) << "allocated ones, by ready time and number";
    w->DriverJobsHeaderClick(2); // Cust: order 3
    EXPECT_EQ(DJSortOrder, LateOrder::CustomerCode);
    // A row past the end must empty the pane, not leave the previous driver and his jobs standing.
    w->LatePUListClick(99);
    EXPECT_TRUE(w->DrNo->text().isEmpty());
    EXPECT_TRUE(w->driverJobRows().empty());
}

TEST_F(LateJobsWindowTest, ColumnsChosenFromTheMenu)
{
    TFLateJobs *w = Open();
    EXPECT_EQ(Column(w, w->activePUcolumns, LateCol::Etd), -1) << "the ETD column starts hidden";
    QMenu *menu = w->AvailableColumnsPopup();
    ASSERT_EQ(menu->actions().size(), 16);
    EXPECT_FALSE(menu->actions()[2]->isChecked());
    // Checking the action is enough to show the column; no separate refresh is called.
    menu->actions()[2]->setChecked(true);
    EXPECT_EQ(Column(w, w->activePUcolumns, LateCol::Etd), 2) << "third from the left";
    EXPECT_EQ(w->LatePUList->model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ETD"));
    for (int i = 0; i < int(w->PUcolumns.size()); ++i)
        w->PUColumnClick(i, false);
    EXPECT_EQ(w->LatePUList->model()->columnCount(), 0);
    // Hidden columns keep their entries in the menu, otherwise a grid with no columns left could
    // not get them back.
    EXPECT_EQ(w->AvailableColumnsPopup()->actions().size(), 16);
    // The delivery grid's kinds 13 and 14 are its own.
    EXPECT_EQ(w->Dropcolumns[14].name, QStringLiteral("PTime"));
    EXPECT_EQ(w->Dropcolumns[15].name, QStringLiteral("ADTime"));
}

TEST_F(LateJobsWindowTest, OpenedOnceAndSettingsKept)
{
    // Set before the first window opens, to show that a missing setting does not overwrite the
    // value with a default.
    __global_timesupadvancedmins = 5;
    TFLateJobs *w = Open();
    EXPECT_EQ(__global_timesupadvancedmins, 5) << "no stored minutes: the value stays";
    EXPECT_EQ(Open(), w) << "opening again brings the same window up";

    w->SpinEdit1->setValue(60);
    w->SpinEdit2->setValue(15);
    // The global follows the spin box at once, without waiting for the window to close, and so do
    // the thread's options.
    EXPECT_EQ(__global_timesupadvancedmins, 15);
    EXPECT_EQ(w->thread()->options().percentage, 60);
    w->ShowArrived->setChecked(true);
    w->FilterServiceCodes->setChecked(true);
    // The blank second row is deliberate: it has to be stored and come back as a row.
    w->ServCodes->setCodes({QStringLiteral("ABC"), QString()});
    w->LateReadyMins->setValue(45);
    w->PUColumnClick(4, false); // "Own No"
    w->LatePUList->setColumnWidth(0, 77);
    w->close();
    // The pointer turns null once the window is destroyed, so the settings are read from the
    // registry only after that.
    ASSERT_TRUE(waitFor([] { return FLateJobs.isNull(); }));
    EXPECT_EQ(__global_timesupadvancedmins, 15) << "kept after the window closed";

    platform::Registry reg = DespatchUserKey(__global_regsetting + QStringLiteral("\\latejobs"));
    EXPECT_EQ(reg.readInteger(QStringLiteral("ratecount")), 2);
    EXPECT_EQ(reg.readString(QStringLiteral("rate0")), QStringLiteral("ABC"));
    // The fallback of -1 tells a stored 0 from a value that was not written at all; true plays the
    // same part for the column below.
    EXPECT_EQ(reg.readInteger(QStringLiteral("custcount"), -1), 0) << "a single blank row holds no codes";
    // The column was hidden by its place, 4, but its setting carries a 3, so a setting's number
    // must not be taken as an index into PUcolumns.
    EXPECT_FALSE(reg.readBool(QStringLiteral("puenabled3"), true));

    // Cleared so that the 15 found after opening can only have come from the registry.
    __global_timesupadvancedmins = 0;
    w = Open();
    EXPECT_EQ(w->SpinEdit1->value(), 60);
    EXPECT_EQ(w->SpinEdit2->value(), 15);
    EXPECT_EQ(__global_timesupadvancedmins, 15);
    EXPECT_TRUE(w->ShowArrived->isChecked());
    EXPECT_EQ(w->LateReadyMins->value(), 45);
    EXPECT_EQ(w->ServCodes->codes(), (QStringList{"ABC", ""}));
    EXPECT_EQ(Column(w, w->activePUcolumns, LateCol::OwnNo), -1);
    EXPECT_EQ(w->LatePUList->columnWidth(0), 77);
    // No control has been touched since opening, so the thread must have been given the stored
    // options by the window itself.
    EXPECT_TRUE(w->thread()->options().showArrived);
    EXPECT_EQ(w->thread()->options().serviceCodes, (QStringList{"ABC", ""}));
}

// The options' figures typed past what they take are refused in words,
// not cut to a figure nobody typed.
TEST_F(LateJobsWindowTest, OptionsSayWhatTheyCannotTake)
{
    platform::InstallSpinBoxWords();
    TFLateJobs *w = Open();
    ASSERT_TRUE(w);
    const struct {
        // A pointer to member, because the table names a box and the window supplies it in the
        // loop.
        QSpinBox *TFLateJobs::*box;
        const char *typed;
        // Digits are taken one by one while the figure stays in range. Of "500" in 0 to 100 the
        // box accepts 5 and 50 and refuses the last 0, so 50 stays; "150" leaves 15, and "3000" in
        // 0 to 2880 leaves 300.
        int value;
        // The messages expected, in order; an empty list means that the whole figure was taken
        // without a word.
        QStringList said;
    } cases[] = {
        {&TFLateJobs::SpinEdit2, "500", 50, {platform::SpinBoxRangeText(QStringLiteral("500"), 0, 100)}},
        {&TFLateJobs::SpinEdit2, "100", 100, {}},
        {&TFLateJobs::SpinEdit1, "150", 15, {platform::SpinBoxRangeText(QStringLiteral("150"), 1, 100)}},
        {&TFLateJobs::LateReadyMins, "3000", 300, {platform::SpinBoxRangeText(QStringLiteral("3000"), 0, 2880)}},
        {&TFLateJobs::LateReadyMins, "2880", 2880, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The recorded texts are emptied for each case, so that an earlier refusal is not counted
        // again.
        dialogs().clear();
        QSpinBox *box = w->*c.box;
        // The old figure is selected so that the first digit typed replaces it instead of being
        // added to it.
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->value(), c.value);
        EXPECT_EQ(dialogs().shownTexts(), c.said);
    }
    // Pairs with the install at the top, so later tests run without these messages.
    platform::RemoveSpinBoxWords();
}

TEST_F(LateJobsWindowTest, ASitesDefaultShowsAColumn)
{
    // Put in before the window opens, as the columns are chosen from the defaults at that point.
    __global_defaults.insert(QStringLiteral("pucolenabled15"), QStringLiteral("true"));
    TFLateJobs *w = Open();
    EXPECT_EQ(Column(w, w->activePUcolumns, LateCol::Etd), 2);
}

TEST_F(LateJobsWindowTest, CellTexts)
{
    const QDateTime now = At(10, 0);
    struct Short {
        const char *what;
        QDateTime t;
        bool usa;
        const char *text;
    };
    // Today means the whole date: the 11th of another month or year still gets its date shown. The
    // month has two digits when the day comes first, as in "9/03", while the US form puts it first
    // without a zero, as in "3/9".
    for (const Short &c : {Short{"no time", QDateTime(), false, ""}, Short{"today", At(7, 5), false, "07:05"},
                           Short{"same day of another month", At(7, 5).addMonths(-1), false, "11/02 07:05"},
                           Short{"same day of another year", At(7, 5).addYears(-1), true, "3/11 07:05"},
                           Short{"another day", At(7, 5, -2), false, "9/03 07:05"},
                           Short{"another day, US", At(7, 5, -2), true, "3/9 07:05"}})
        EXPECT_EQ(LateShortTime(c.t, now, c.usa), QString::fromLatin1(c.text)) << c.what;
    EXPECT_EQ(LateMinutes(At(10, 25), now), QStringLiteral("25"));
    // 9:49:30 lies ten and a half minutes back and gives -10: part minutes are cut toward zero,
    // not rounded down to -11.
    EXPECT_EQ(LateMinutes(At(9, 50).addSecs(-30), now), QStringLiteral("-10"));
    EXPECT_EQ(LateMinutes(QDateTime(), now), QString());
    // Within a minute either way is no minute, never "-0".
    for (const auto &[secs, text] : {std::pair{-1, "0"}, {-59, "0"}, {0, "0"}, {59, "0"}, {-60, "-1"}, {60, "1"}})
        EXPECT_EQ(LateMinutes(now.addSecs(secs), now), QString::fromLatin1(text)) << secs;

    struct Req {
        const char *pickup, *delivery, *text;
    };
    // The letter of pickupbat gives the prefix: A gives AF, B gives B4, T gives AT, and X gives
    // none. A deliverbat of one space counts as blank, so the second case has no DE.
    for (const Req r : {Req{"A", "", "AF 09:00"}, Req{"B", " ", "B4 09:00"}, Req{"T", "A", "AT 09:00 DE"},
                        Req{"X", "", "09:00"}}) {
        TListJob j;
        j.time = At(9, 0);
        j.pickupbat = QString::fromLatin1(r.pickup);
        j.deliverbat = QString::fromLatin1(r.delivery);
        EXPECT_EQ(LateRequiredTime(j, now, false), QString::fromLatin1(r.text)) << r.pickup;
    }
    {
        TListJob j;
        j.time = At(9, 0).addMonths(-1);
        j.pickupbat = QStringLiteral("A");
        // The date goes between the prefix and the time, and again a matching day of the month
        // does not pass for today.
        EXPECT_EQ(LateRequiredTime(j, now, false), QStringLiteral("AF 11/02 09:00")) << "same day of another month";
    }

    // "Show jobs in colour": a later rule wins.
    PrefPriorityColour = 0x0000FF;
    PrefHighlightColour = 0x00FF00;
    PrefUnallocatedMins1 = 30;
    PrefUnallocatedColour1 = 0xFF0000;
    PrefUnallocatedMins2 = 90;
    PrefUnallocatedColour2 = 0x00FFFF;
    TListJob j;
    // Sixty minutes past the ready time is beyond the first limit of 30 but short of the second of
    // 90, so the first colour applies.
    j.time = At(9, 0);
    j.pri = true;
    CellStyle s = LateJobColours(j, now);
    EXPECT_EQ(s.background, QColor(255, 0, 0));
    EXPECT_EQ(s.foreground, QColor(0, 0, 255)) << "30 minutes past the ready time";
    // The job still has its priority, so the green background shows the highlight winning over it.
    j.highlight = true;
    // Now 120 minutes past, the job meets both limits and the second colour replaces the first.
    j.time = At(8, 0);
    s = LateJobColours(j, now);
    EXPECT_EQ(s.background, QColor(0, 255, 0));
    EXPECT_EQ(s.foreground, QColor(255, 255, 0)) << "90 minutes past it";
    // A new job clears the priority and highlight set above.
    j = TListJob();
    j.advanced = true;
    // Forty-five minutes ahead of its time: the advanced job is coloured already, while the same
    // job without the flag has no colour of its own, which an invalid QColor stands for.
    j.time = At(10, 45);
    EXPECT_EQ(LateJobColours(j, now).foreground, QColor(0, 0, 255)) << "an advanced job within 90 minutes of its time";
    j.advanced = false;
    EXPECT_FALSE(LateJobColours(j, now).foreground.isValid());
}

TEST_F(LateJobsWindowTest, TheCodeLists)
{
    LateCodeList list(true);
    // A list without codes still has one blank row, so there is a cell to type in.
    EXPECT_EQ(list.codes(), QStringList{""});
    list.setCodes({QStringLiteral("AB"), QString(), QStringLiteral("CD")});
    // A blank row that is already there is used again; a new one is added only when there is none,
    // as in the next step.
    list.addRow();
    EXPECT_EQ(list.currentRow(), 1) << "the first blank row";
    list.setCodes({QStringLiteral("AB")});
    list.addRow();
    EXPECT_EQ(list.codes(), (QStringList{"AB", ""}));
    EXPECT_EQ(list.currentRow(), 1);
    list.setCodes({QStringLiteral(" ab "), QStringLiteral("cd"), QStringLiteral("ef")});
    list.setCurrentCell(1, 0);
    // Removing row 1 moves the current row up to 0 and leaves the remaining texts as typed, spaces
    // included.
    list.deleteRow();
    EXPECT_EQ(list.codes(), (QStringList{" ab ", "ef"}));
    EXPECT_EQ(list.currentRow(), 0);
    // Trimming and capitals come only with this call; until then codes gives back what was
    // entered.
    list.normalise();
    EXPECT_EQ(list.codes(), (QStringList{"AB", "EF"}));
    list.setCodes({QStringLiteral("ONLY")});
    list.deleteRow();
    EXPECT_EQ(list.codes(), QStringList{""}) << "the last row is only blanked";

    // Service codes are three letters or digits.
    list.setCurrentCell(0, 0);
    list.editItem(list.item(0, 0));
    // The cell's editor exists only while the cell is being edited, so it is looked up after
    // editItem.
    auto *edit = list.findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    // The dash is refused and typing goes on after it; a, 9 and b fill the three places, so c is
    // refused too. The letters stay small, as the editor does not change case.
    QTest::keyClicks(edit, QStringLiteral("a-9bc"));
    EXPECT_EQ(edit->text(), QStringLiteral("a9b"));
}

}
