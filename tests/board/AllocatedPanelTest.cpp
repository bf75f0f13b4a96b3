// The allocated work panel: its order and grouping rules, its cell texts and
// colours, its keys, and allocation by drag and drop against the development
// server, which pushes the changed jobs back to both work panels.
#include "board/AllocatedJobs.h"
#include "board/DespatchBoardFixture.h"
#include "support/QtPrinters.h"
#include "support/ShownTexts.h"
#include "support/TestMain.h"
#include "support/WaitingLines.h"

#include "board/Frames/AllocatedCells.h"
#include "board/Frames/AllocatedActions.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/AllocatedOrder.h"
#include "board/Frames/JobActionHooks.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/RowAnchor.h"
#include "devserver/DevServer.h"
#include "jobs/DespatchCommands.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/TDragDrop.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/DespatchCommand.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

using corvane::test::Job;
using corvane::test::Today;

using corvane::test::waitFor;
using corvane::test::WaitingMark;
using corvane::test::WaitingText;

// For the rules that need neither a panel nor a server: order, grouping, membership and cell
// contents. Preferences, layout options and reference data are global, so they are reset both
// before and after each test.
class AllocatedRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Expected texts hold day names and numbers, which must not follow the locale of the
        // machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        ResetPreferences();
        ResetLayoutOptions();
        ResetReferenceData();
        // Today's jobs, whatever the hour the test runs at.
        corvane::test::FixClockAt();
        // With no skew the server's time and the workstation's agree, so times made from either
        // clock can be mixed.
        SetClockSkew(0);
    }
    void TearDown() override
    {
        ResetPreferences();
        ResetLayoutOptions();
        ResetReferenceData();
        QLocale::setDefault(QLocale::system());
    }

    // The job numbers of rows sorted by the order.
    QList<int> sorted(std::vector<TListJob> &jobs, int order, bool reverse, bool all = false)
    {
        // Sorts the jobs twice over, once in full and once by inserting half of them into the
        // sorted other half, and expects the same result. The full sort's book numbers are
        // returned, so a caller may also check them or ignore them.
        std::vector<SJob> rows;
        for (const TListJob &j : jobs) {
            SJob r;
            r.key = JobKey{j.book, j.bday};
            rows.push_back(r);
        }
        const auto jobOf = [&](const JobKey &k) -> const TListJob * {
            for (const TListJob &j : jobs)
                if (j.book == k.book && j.bday == k.bday)
                    return &j;
            return nullptr;
        };
        // One moment serves the three calls, because the overdue order depends on the time and
        // must not shift between them.
        const QDateTime now = LocalNow();
        // Every other job touched and put into the rest's order lands where
        // the full sort puts it.
        std::vector<SJob> kept, touched;
        // Rows at even positions count as touched, those at odd positions as kept. Of the jobs 30
        // and 10, job 30 is touched and job 10 stays.
        for (size_t i = 0; i < rows.size(); ++i)
            (i % 2 == 0 ? touched : kept).push_back(rows[i]);
        allocated::SortRows(rows, jobOf, order, reverse, all, now);
        // The kept rows are sorted before the insertion, which finds places among rows already in
        // order. The touched rows go in unsorted.
        allocated::SortRows(kept, jobOf, order, reverse, all, now);
        allocated::InsertRows(kept, touched, jobOf, order, reverse, all, now);
        QList<int> out, inserted;
        for (const SJob &r : rows)
            out << r.key.book;
        for (const SJob &r : kept)
            inserted << r.key.book;
        // Without a comparator there is no right place for a touched row, so the two ways may
        // differ and are not compared.
        if (allocated::ComparatorOf(order, all)) {
            EXPECT_EQ(inserted, out) << "order " << order << (reverse ? " reversed" : "") << (all ? " all drivers" : "");
        }
        return out;
    }
};

// Checks single orders against lists worked out by hand, then runs a larger mixed day through the
// orders, where the comparison inside the sorting helper does the checking.
TEST_F(AllocatedRulesTest, OrdersAndTheirTieBreaks)
{
    const QDateTime now = LocalNow();
    struct Case {
        const char *what;
        std::function<std::vector<TListJob>()> jobs;
        int order;
        bool reverse;
        QList<int> expected;
    };
    const std::vector<Case> cases = {
        {"ready time, equal times by job number",
         [] {
             // Job 20 is ready at 08:00 and comes first; 30 and 10 both keep 09:00, so the lower
             // number goes ahead.
             TListJob a = Job(30), b = Job(10), c = Job(20);
             c.time = Today(8, 0);
             return std::vector<TListJob>{a, b, c};
         },
         3, false, {20, 10, 30}},
        {"reversed ready time reverses the tie-break too",
         [] {
             TListJob a = Job(10), b = Job(20);
             return std::vector<TListJob>{a, b};
         },
         3, true, {20, 10}},
        {"manifest jobs after the others, in manifest order",
         [] {
             // The manifest jobs have the earliest times, 06:00 and 07:00, yet follow job 30 of
             // 11:00. Between them the sequence decides, not the time, so 20 with sequence 1
             // precedes 10 with sequence 2.
             TListJob a = Job(10), b = Job(20), c = Job(30);
             a.manid = 5, a.manseq = 2, a.time = Today(6, 0);
             b.manid = 5, b.manseq = 1, b.time = Today(7, 0);
             c.time = Today(11, 0);
             return std::vector<TListJob>{a, b, c};
         },
         3, false, {30, 20, 10}},
        {"client without case, then ready time",
         [] {
             // The two spellings of ACME count as equal, so the ready time decides between them:
             // job 30 at 08:00 before job 20 at 09:00.
             TListJob a = Job(10), b = Job(20), c = Job(30);
             a.client = QStringLiteral("zed"), b.client = QStringLiteral("ACME"), c.client = QStringLiteral("acme");
             c.time = Today(8, 0);
             return std::vector<TListJob>{a, b, c};
         },
         2, false, {30, 20, 10}},
        {"mobile status by rank, none first",
         [] {
             // Job 40 has no status. The others come out as A, P, F, which is not alphabetical: by
             // letter, F would stand before P.
             TListJob a = Job(10), b = Job(20), c = Job(30), d = Job(40);
             a.mobstat = QLatin1Char('F'), b.mobstat = QLatin1Char('A'), c.mobstat = QLatin1Char('P');
             return std::vector<TListJob>{a, b, c, d};
         },
         15, false, {40, 20, 30, 10}},
        {"overdue keeps whole days and the sign: not yet due, an hour over, a day over",
         [now] {
             // With 60 minutes allowed, a start 26 hours ago is due 25 hours ago. Were the whole
             // day dropped, that would look like one hour over and tie with job 20.
             TListJob a = Job(10), b = Job(20), c = Job(30);
             for (TListJob *j : {&a, &b, &c})
                 j->timesup = 60;
             a.time = now.addSecs(-25 * 3600 - 3600); // due 25 hours ago
             b.time = now.addSecs(-2 * 3600);          // due an hour ago
             c.time = now.addSecs(3600);               // due in two hours
             return std::vector<TListJob>{a, b, c};
         },
         0, false, {30, 20, 10}},
        {"an order without a comparator keeps the rows as added",
         [] { return std::vector<TListJob>{Job(30), Job(10)}; }, 4, false, {30, 10}},
    };
    for (const Case &c : cases) {
        std::vector<TListJob> jobs = c.jobs();
        EXPECT_EQ(sorted(jobs, c.order, c.reverse), c.expected) << c.what;
    }
    // With all drivers the driver number decides whatever the order.
    std::vector<TListJob> jobs{Job(10, 9), Job(20, 3)};
    // The two clients and ready times are equal, so by client the job number would put 10 first.
    // Driver 3 before driver 9 gives 20 first instead.
    EXPECT_EQ(sorted(jobs, 2, false, true), (QList<int>{20, 10}));

    // A day of jobs that differ, and tie, on the keys: every order gives the
    // same rows sorted in full or with touched rows put in place.
    const QStringList words = {QStringLiteral("Ryde"), QStringLiteral("epping"), QStringLiteral("Auburn"),
                               QStringLiteral("Zetland"), QStringLiteral("bondi")};
    // The fifth character is a blank, so one job in five has a blank status.
    const char *statuses = "APEF ";
    std::vector<TListJob> day;
    // The fields repeat with different periods, so jobs tie on one key and differ on another. The
    // values depend on the book number alone and not on chance.
    for (int b = 1; b <= 30; ++b) {
        TListJob j = Job(b, 1 + (b * 3) % 4);
        // The hours run from 4 before now to 4 after, plus some minutes. Book 1 gives 7 - 4 = 3
        // hours and 13 minutes ahead, book 2 gives 1 hour and 26 minutes.
        j.time = now.addSecs(((b * 7) % 9 - 4) * 3600 + (b * 13) % 60 * 60);
        j.timesup = (b % 4) * 30;
        j.client = words[b % 5];
        j.rate = words[(b + 1) % 5].left(3);
        j.fromsub = words[(b + 2) % 5];
        j.tosub = words[(b * 2) % 5];
        j.mobstat = QLatin1Char(statuses[b % 5]);
        if (b % 6 == 0)
            j.manid = 5, j.manseq = b;
        day.push_back(j);
    }
    // The returned lists are not used: the helper itself reports a touched row that lands in the
    // wrong place. Orders without a comparator are run as well, though not compared.
    for (int order = 0; order <= 20; ++order)
        for (bool reverse : {false, true})
            for (bool all : {false, true})
                sorted(day, order, reverse, all);
}

// Adds headings to rows that are already in their final order, and checks the texts of the
// headings themselves. The grouping does not sort, so the jobs are listed here by driver and
// client.
TEST_F(AllocatedRulesTest, GroupRows)
{
    std::vector<TListJob> jobs{Job(10, 3), Job(20, 3), Job(30, 9), Job(40, 12)};
    jobs[0].client = QStringLiteral("ACME"), jobs[1].client = QStringLiteral("acme"), jobs[2].client = QStringLiteral("BOLT");
    jobs[3].client = QStringLiteral("BOLT");
    std::vector<SJob> rows;
    for (const TListJob &j : jobs) {
        SJob r;
        r.key = JobKey{j.book, j.bday};
        rows.push_back(r);
    }
    const auto jobOf = [&](const JobKey &k) -> const TListJob * {
        for (const TListJob &j : jobs)
            if (j.book == k.book)
                return &j;
        return nullptr;
    };
    // Lists headings and job numbers together, so a missing, doubled or misplaced heading shows up
    // as a different list.
    const auto captions = [&](int order, bool prealloc, const allocated::GroupContext &g) {
        QStringList out;
        for (const SJob &r : allocated::AddGroups(order, rows, jobOf, prealloc, g))
            out << (r.group ? r.caption : QString::number(r.key.book));
        return out;
    };
    allocated::GroupContext byClient;
    // ACME and acme share one heading, which takes the spelling of the group's first job.
    EXPECT_EQ(captions(2, false, byClient), (QStringList{"ACME", "10", "20", "BOLT", "30", "40"}));
    allocated::GroupContext dates;
    dates.showDates = true;
    const QString day = allocated::GetTimeDescription(Today(9, 0), false);
    EXPECT_EQ(captions(3, true, dates), (QStringList{"Preallocated " + day, "10", "20", "30", "40"}));
    EXPECT_EQ(captions(3, false, byClient), (QStringList{"10", "20", "30", "40"})) << "no date groups on the main screen";

    allocated::GroupContext all;
    all.allDrivers = true;
    // An empty caption stands for a driver who cannot be named; his jobs then come under "Unknown
    // Driver".
    all.driverCaption = [](int drno) { return drno == 12 ? QString() : QStringLiteral("D%1").arg(drno); };
    // Idle drivers are shown between two drivers with work: 5 lies between 3 and 9, and 10 between
    // 9 and 12. Drivers 2 and 14 lie outside that range and get no line.
    all.vacant = {{2, QStringLiteral("V2")}, {5, QStringLiteral("V5")}, {10, QStringLiteral("V10")}, {14, QStringLiteral("V14")}};
    // The order asked for is by client, yet the headings are drivers: showing all drivers takes
    // precedence over the order's own groups.
    EXPECT_EQ(captions(2, false, all),
              (QStringList{"D3", "10", "20", "V5", "D9", "30", "V10", "Unknown Driver", "40"}));

    // No rows give no headings either, so an empty panel stays empty.
    EXPECT_TRUE(allocated::AddGroups(2, {}, jobOf, false, byClient).empty());
    EXPECT_EQ(allocated::GetTimeDescription(QDateTime(), false), QStringLiteral("No Time"));
    EXPECT_EQ(allocated::GetTimeDescription(QDateTime(QDate(2021, 1, 7), QTime(9, 0)), true), QStringLiteral("Thu 1/7/2021"));

    // The idle line needs a clear or report of today; until one is set the caption is empty, and
    // an empty caption is how a driver without a line is told.
    TdriverDetails d;
    d.drNumber = 14;
    d.drname = QStringLiteral("Fred");
    d.drlocation = QStringLiteral("CITY");
    EXPECT_TRUE(allocated::VacantCaption(d, LocalToday()).isEmpty()) << "no clear or report today";
    d.drClearTime = Today(8, 30);
    EXPECT_EQ(allocated::VacantCaption(d, LocalToday()),
              QStringLiteral("14 - Fred         VACANT: CITY ") + ZELPrintDateTime(Today(8, 30)));
    // Once despno is set it stands at the front in place of the driver number 14.
    d.despno = QStringLiteral("A4");
    EXPECT_TRUE(allocated::VacantCaption(d, LocalToday()).startsWith(QStringLiteral("A4 - Fred        VACANT: ")));
}

// Goes through where a job lands when the panel is rebuilt, first for one chosen driver, then with
// all drivers shown. Each job differs from a plain allocated one in the single thing that should
// decide its place.
TEST_F(AllocatedRulesTest, WhereARebuildPutsAJob)
{
    allocated::Membership m;
    m.currentDriver = 7;
    // Jobs are made with a time of allocation, so taking it away is what turns job 20 into a
    // preallocated one. The lower-case box status of job 30 must count as well.
    TListJob mine = Job(10, 7), pre = Job(20, 7), boxed = Job(30, 7), other = Job(40, 8), shared = Job(50, 8);
    pre.time_a = QDateTime();
    boxed.boxstat = QStringLiteral("b");
    // Job 50 belongs to driver 8, but driver 7 has one of its further services, which puts it
    // among the multi jobs and not the allocated ones.
    shared.mdrno[2] = 7;
    using allocated::Place;
    EXPECT_EQ(allocated::PlaceOnRebuild(mine, true, m), Place::Allocated);
    EXPECT_EQ(allocated::PlaceOnRebuild(mine, false, m), Place::Advanced);
    EXPECT_EQ(allocated::PlaceOnRebuild(pre, true, m), Place::Preallocated);
    EXPECT_EQ(allocated::PlaceOnRebuild(boxed, true, m), Place::None);
    EXPECT_EQ(allocated::PlaceOnRebuild(other, true, m), Place::None);
    EXPECT_EQ(allocated::PlaceOnRebuild(shared, true, m), Place::Multi);
    // With all drivers shown, the test for shown drivers takes over from the chosen driver. Here
    // it passes driver 8 alone, so driver 7's job drops out although he is still the chosen one.
    m.allDrivers = true;
    m.driverShown = [](int drno) { return drno == 8; };
    EXPECT_EQ(allocated::PlaceOnRebuild(other, true, m), Place::Allocated);
    EXPECT_EQ(allocated::PlaceOnRebuild(mine, true, m), Place::None);
}

TEST_F(AllocatedRulesTest, CellTexts)
{
    // Hubs are counted from 0, so box number 1 is South and 2 is already past the end, where the
    // job's own suburb is shown.
    __global_hubs = QStringList{QStringLiteral("North"), QStringLiteral("South")};
    const QDateTime now = GetTimeNow();
    struct Case {
        const char *what;
        std::function<void(TListJob &)> set;
        int kind;
        QString expected;
    };
    // The minutes left are the allowed time less the time gone. 3000 minutes are 50 hours, capped
    // at 23 hours or 1380 minutes; less 59.5 gone, 1320.5 shows as 1320. 1530 minutes are 25:30,
    // counted as 23:30 or 1410, which leaves 1350. Overdue by 60.5 minutes shows as -60. The odd
    // half minutes keep the results away from the edge of a minute.
    const std::vector<Case> cases = {
        {"job number", [](TListJob &) {}, 2, "10"},
        {"own number with the preference", [](TListJob &j) { j.userno = QStringLiteral("X1"); PrefShowOwnNo = true; }, 2, "X1"},
        {"boxed at a hub: To", [](TListJob &j) { j.boxstat = QStringLiteral("p"); j.boxno = 1; j.tosub = QStringLiteral("T"); }, 5, "DROP BOX - South"},
        {"boxed at a hub: Split", [](TListJob &j) { j.boxstat = QStringLiteral("P"); j.boxno = 0; }, 12, "*HUB*"},
        {"box number beyond the hubs", [](TListJob &j) { j.boxstat = QStringLiteral("P"); j.boxno = 2; j.tosub = QStringLiteral("TOWN"); }, 5, "TOWN"},
        {"second driver right-aligned", [](TListJob &j) { j.drno2 = 4; j.despno2 = QStringLiteral("44"); }, 12, "   44"},
        {"return service with notes mark", [](TListJob &j) { j.rate = QStringLiteral("VAN"); j.bflags = QStringLiteral("RN"); }, 6, "VAN ret+"},
        {"ready time with prefix and DE", [](TListJob &j) { j.pickupbat = QStringLiteral("B"); j.deliverbat = QStringLiteral("T"); }, 9, "B4 09:00 DE"},
        {"allocated time", [](TListJob &) {}, 10, "09:05"},
        {"pickup time empty when not picked up", [](TListJob &) {}, 11, ""},
        {"dead weight in kilograms", [](TListJob &j) { j.dwgt = 2500; }, 16, "2"},
        {"volume", [](TListJob &j) { j.vol = 1.5; }, 25, "1.50"},
        {"no text for kinds without one", [](TListJob &) {}, 40, ""},
        {"minutes left: hours capped at 23", [now](TListJob &j) { j.time = now.addSecs(-3570); j.timesup = 3000; }, 1, "1320"},
        {"minutes left: 1530 counts as 23:30", [now](TListJob &j) { j.time = now.addSecs(-3570); j.timesup = 1530; }, 1, "1350"},
        {"overdue minutes", [now](TListJob &j) { j.time = now.addSecs(-2 * 3600 - 30); j.timesup = 60; }, 1, "-60"},
        {"overdue minutes cleared", [now](TListJob &j) { j.time = now.addSecs(-2 * 3600 - 30); j.timesup = 60; PrefClearNegativeETDTime = true; }, 1, ""},
        {"mobile status picked up, arrival at drop later",
         [](TListJob &j) {
             // Each preference gets its own letter, so the result tells which one was used. The
             // arrival at the second stop at 09:30 is later than the pickup at 09:10, so the
             // letter for arriving at the drop wins over the one for picked up.
             PrefMobileADrp = QStringLiteral("D"), PrefMobileAPup = QStringLiteral("U"), PrefMobilePup = QStringLiteral("P");
             PrefMobileDPup = QStringLiteral("L"), PrefMobileDDrp = QStringLiteral("M");
             j.mobstat = QLatin1Char('P');
             TListJobStop a, b;
             a.time_p = Today(9, 10);
             b.time_ad = Today(9, 30);
             j.stops = {a, b};
         },
         7, "D"},
        {"mobile status finished falls back to drop", [](TListJob &j) { PrefMobileDrp = QStringLiteral("X"); j.mobstat = QLatin1Char('F'); }, 7, "X"},
    };
    for (const Case &c : cases) {
        // The cases set global preferences, so these are put back before each one. The reset has
        // to come before the case's own settings, or it would undo them.
        ResetPreferences();
        TListJob j = Job(10);
        c.set(j);
        EXPECT_EQ(AllocatedCells::JobGetText(j, c.kind), c.expected) << c.what;
    }
}

// Checks background and text colour for one highlight at a time, starting from a job that has
// none. Cream and black are what a cell falls back to when no rule applies.
TEST_F(AllocatedRulesTest, CellColours)
{
    AllocatedCells cells;
    const QDateTime now = GetTimeNow();
    struct Case {
        const char *what;
        std::function<void(TListJob &)> set;
        int kind;
        QColor background, foreground;
    };
    const QColor cream = ColourOf(cells.look.bgColour), black(0, 0, 0);
    // Preference colours hold red in the lowest byte: 0x0000FF is expected as red (255, 0, 0) and
    // 0xFF0000 as blue (0, 0, 255). In the late cases the job was ready two hours ago with 30
    // minutes allowed, so it is 90 minutes over. With no late colour set, the lateness shows in
    // the text colour instead of the background.
    const std::vector<Case> cases = {
        {"plain row", [](TListJob &) {}, 2, cream, black},
        {"preallocated job in the preallocated colour", [](TListJob &j) { j.time_a = QDateTime(); }, 2, cream, ColourOf(cells.look.preallocColour)},
        {"priority", [](TListJob &j) { j.pri = true; PrefPriorityColour = 0x0000FF; }, 3, QColor(255, 0, 0), black},
        {"priority only on the job number column", [](TListJob &j) { j.pri = true; PrefPriorityColour = 0x0000FF; PrefOnlyHighlightReadyTime = true; }, 3, cream, black},
        {"late delivery", [now](TListJob &j) { j.time = now.addSecs(-7200); j.timesup = 30; j.time_p = now; PrefLateDeliveryColour = 0x00FF00; }, 4, QColor(0, 255, 0), black},
        {"overdue text in the allocated colour", [now](TListJob &j) { j.time = now.addSecs(-7200); j.timesup = 30; j.time_p = now; PrefAllocatedColour = 0xFF0000; PrefLateDeliveryColour = ColourNone; }, 4, cream, QColor(0, 0, 255)},
        {"ETD highlight", [](TListJob &j) { j.bflags = QStringLiteral("E"); j.deliverbat = QStringLiteral("B"); PrefHighlightETDTime = true; }, 1, QColor(0, 0, 255), QColor(255, 255, 0)},
        {"no mobile status", [](TListJob &) { PrefHighlightJobsWithNoMobileStatus = true; }, 7, QColor(255, 255, 0), black},
        {"ready-to-go", [](TListJob &j) { j.tolvanCode = QStringLiteral("rtg"); }, 2, QColor(130, 236, 162), black},
    };
    for (const Case &c : cases) {
        ResetPreferences();
        TListJob j = Job(10);
        // Ready in an hour and picked up now, the job starts out neither late nor waiting for its
        // pickup, so a highlight comes from what the case sets.
        j.time = now.addSecs(3600);
        j.time_p = now;
        c.set(j);
        // An empty row is passed, so the colours follow from the job and the column alone.
        const CellStyle s = cells.style(SJob{}, j, c.kind);
        EXPECT_EQ(s.background, c.background) << c.what;
        EXPECT_EQ(s.foreground, c.foreground) << c.what;
    }
    TListJob coloured = Job(10);
    coloured.colour = ListJobColour::Red;
    EXPECT_TRUE(cells.style(SJob{}, coloured, 3).bold);
}

// Checks the extra lines a column shows when its row is open, below the line already there. A line
// has a left text and a right text; an empty list means the column has nothing to add.
TEST_F(AllocatedRulesTest, ExpandedRowLinesUnderTheTopLine)
{
    using Line = AllocatedCells::ExpandedLine;
    struct Case {
        const char *what;
        std::function<void(TListJob &)> set;
        int kind;
        std::vector<Line> expected;
    };
    // The manifest sequence is kept from 0 and shown from 1, so 4 reads "Seq# 5" and 0 reads "Seq#
    // 1". Lines close up: without a remote number the sequence moves to the first line.
    const std::vector<Case> cases = {
        {"plain job number", [](TListJob &) {}, 2, {}},
        {"remote job and manifest sequence", [](TListJob &j) { j.remotebook = 4411; j.manid = 3; j.manseq = 4; }, 2,
         {{"RJ# 4411", ""}, {"Seq# 5", ""}}},
        {"manifest sequence alone takes the first line", [](TListJob &j) { j.manid = 3; j.manseq = 0; }, 2, {{"Seq# 1", ""}}},
        {"line information, trimmed", [](TListJob &j) { j.lineinfo = QStringLiteral("  fragile  "); }, 3, {{"fragile", ""}}},
        {"blank line information", [](TListJob &j) { j.lineinfo = QStringLiteral("   "); }, 3, {}},
        {"from block: name, address, instruction pieces",
         [](TListJob &j) {
             // The instruction is cut into pieces of 30 characters. The first is the letters, the
             // second is blank and dropped, and the third is trimmed to "rear dock".
             j.fname = QStringLiteral("ACME");
             j.faddr = QStringLiteral(" 1 High St ");
             j.finstr = QString(30, QLatin1Char('a')) + QString(30, QLatin1Char(' ')) + QStringLiteral("  rear dock");
         },
         4, {{"ACME", ""}, {"1 High St", ""}, {QString(30, QLatin1Char('a')), ""}, {"rear dock", ""}}},
        {"to block without an address", [](TListJob &j) { j.tname = QStringLiteral("Bob"); }, 5, {{"Bob", ""}}},
        {"to block of a multi-stop job shows the final stop",
         [](TListJob &j) {
             // With the preference on and several stops, the last stop replaces the job's own name
             // and address. That stop has no address here, so a single line is left.
             PrefShowFinalSuburb = true;
             j.tname = QStringLiteral("Bob");
             j.taddr = QStringLiteral("2 Low St");
             j.stops.resize(3);
             j.stops.back().name = QStringLiteral("Last Stop");
         },
         5, {{"Last Stop", ""}}},
        {"further services up to the first empty one",
         [](TListJob &j) {
             // The gap at 3 ends the list, so X4 behind it is not shown.
             j.extra[1] = QStringLiteral("X1");
             j.extra[2] = QStringLiteral("X2");
             j.extra[4] = QStringLiteral("X4");
         },
         6, {{"X1", ""}, {"X2", ""}}},
        {"further services with their drivers",
         [](TListJob &j) {
             // The right-hand text is the driver in four digits. Service 2 has its own driver 42;
             // service 1 has none and takes the job's driver 7.
             PrefAllowMultiDriver = true;
             j.extra[1] = QStringLiteral("X1");
             j.extra[2] = QStringLiteral("X2");
             j.mdrno[2] = 42;
         },
         6, {{"X1", "0007"}, {"X2", "0042"}}},
        {"vehicle has no lines", [](TListJob &j) { j.vehicle = QStringLiteral("VAN"); }, 8, {}},
    };
    for (const Case &c : cases) {
        ResetPreferences();
        TListJob j = Job(10);
        c.set(j);
        const std::vector<Line> got = AllocatedCells::ExpandedLines(j, c.kind);
        QStringList shown;
        // The lines are joined into readable text for the failure message, as the comparison below
        // reports no more than true or false.
        for (const Line &l : got)
            shown << l.text + QLatin1Char('|') + l.right;
        EXPECT_TRUE(got == c.expected) << c.what << ": " << shown.join(QStringLiteral(", ")).toStdString();
    }
}

// ---- the panel against the development server ---------------------------------------------------

class AllocatedPanelTest : public ::testing::Test, protected DespatchJobsServer {
protected:
    // The driver whose work the panel shows; drops and typed commands are expected to go to him
    // unless a case says otherwise.
    static constexpr int kDriver = 7;

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        ResetDespatchCommands();
        ResetListCacheHooks();
        corvane::test::ResetBoardState();
        allocatedHooks() = AllocatedHooks{};
        jobActionHooks() = JobActionHooks{};
        // Commands are sent in a user's name, so one is set before the server and the panel start.
        __global_zelusername = QStringLiteral("kate");
        // The despatcher works service area 5 of company 0.
        corvane::test::SelectServiceAreas();
        addDriver(kDriver, QStringLiteral("7"));
        addDriver(8, QStringLiteral("8"));

        ASSERT_TRUE(startDespatchServer());

        panel = std::make_unique<TFrameAllocated>();
        panel->resize(900, 400);
        panel->show();
        // The keyboard focus can go only to a widget in the active window, and the key tests
        // depend on the grid having it.
        QApplication::setActiveWindow(panel.get());
        panel->attach(nullptr);
        // The driver is chosen once the panel is attached, and the tests then add the jobs, so
        // these reach the panel as pushed changes.
        panel->SelectDriver(kDriver);
    }
    void TearDown() override
    {
        // The panel is detached and destroyed while the server and the lists are still there; only
        // then are they taken down, and the hooks last of all.
        panel->detach();
        panel.reset();
        stopDespatchServer();
        corvane::test::ClearBoardState();
        ResetDespatchCommands();
        allocatedHooks() = AllocatedHooks{};
        jobActionHooks() = JobActionHooks{};
        QLocale::setDefault(QLocale::system());
    }

    static void addDriver(int number, const QString &despno)
    {
        TdriverDetails *d = corvane::test::AddVisibleDriver(
            QStringLiteral("<record dr_number=\"%1\" dr_despno=\"%2\" dr_fname=\"Fred\" dr_sname=\"Smith\"/>")
                .arg(number)
                .arg(despno));
        d->despno = despno;
    }
    // A job of today on the server, pushed to the cache.
    void serverJob(int book, const QString &extra = QString())
    {
        // The extra attributes go in last, so a percent sign in them is not taken for a
        // placeholder of the other values. A later attribute string may add the driver, box or
        // flags.
        despatch.addJob(QStringLiteral("book=\"%1\" bday=\"%2\" client=\"ACME\" sa=\"5\" froms=\"NEWTOWN\" %3")
                            .arg(book)
                            .arg(JobDayFromDate(LocalToday()))
                            .arg(extra));
        // Waits until the push has reached the cache. The panel itself still needs a flush before
        // it lists the job. A failure here ends this helper but not the test that called it.
        ASSERT_TRUE(waitFor([&] { return cached(book).has_value(); }));
    }
    std::optional<TListJob> cached(int book) const
    {
        // Gives a copy, so a job taken earlier does not follow later pushes; ask again to see
        // them. It looks at today's jobs and is empty if the job is not held.
        return jlHandler->CopyJob(book, JobDayFromDate(LocalToday()));
    }
    // The despatcher's click on the job's row.
    void clickJob(int book)
    {
        // Flushes first, so that the job has its row and the row its place. The job must be in the
        // cache. A real mouse click is used so that the grid's own handling runs, which choosing
        // the row by code might not do.
        panel->flushNow();
        const QRect cell = panel->JobList->visualRect(panel->model()->index(panel->model()->rowOf(JobKey{book, cached(book)->bday}), 1));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(panel->JobList->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // "command driver=N" of every despatch request element, in order.
    QStringList sent() const
    {
        // Reads the requests the server has taken in since they were last cleared, so a test
        // clears them first if earlier commands would be in the way. A command for driver 7 reads
        // like "confirm 7"; without a driver the trailing blank is cut.
        QStringList out;
        for (const auto &r : server.received()) {
            pugi::xml_document doc;
            doc.load_string(r.xmlText.toUtf8().constData());
            for (pugi::xml_node e : doc.document_element().children())
                out << QStringLiteral("%1 %2").arg(QString::fromUtf8(e.attribute("command").value()),
                                                 QString::fromUtf8(e.attribute("driver").value()))
                           .trimmed();
        }
        return out;
    }
    // A job counts as shown if the model lists it, even where the grid hides its row for the
    // moment.
    bool shown(const JobGridModel *m, int book) const
    {
        return m->rowOf(JobKey{book, JobDayFromDate(LocalToday())}) >= 0;
    }
    bool press(QChar key, int fkey = 0)
    {
        // Keys are refused while the grid lacks the focus, so it is given before each one. The
        // result says whether the panel took the key.
        panel->JobList->setFocus();
        return panel->Keypress(key, fkey, Qt::NoModifier);
    }

    std::unique_ptr<TFrameAllocated> panel;
};

// Follows one job from the unallocated panel to the driver and back. Both panels hang on the same
// cache, so each step has to show in both: what one gains the other loses.
TEST_F(AllocatedPanelTest, DroppingAnUnallocatedJobAllocatesItEndToEnd)
{
    TFrameUnallocated unalloc;
    unalloc.attach(nullptr);
    serverJob(101);
    unalloc.flushNow();
    ASSERT_TRUE(shown(unalloc.model(), 101));
    EXPECT_FALSE(shown(panel->model(), 101));

    // Drops the job as coming from the unallocated list and not from a box. The commands are
    // already at the server when this returns, but the job changes only with the push that
    // follows.
    panel->DropJob(*cached(101), false);
    EXPECT_FALSE(__global_indragdrop);
    EXPECT_EQ(sent(), (QStringList{"preallocate 7", "confirm 7"}));
    // The time of allocation arrives with the push, which is the sign that the confirm has taken
    // effect. Both panels are flushed after it, as each puts off its own update.
    ASSERT_TRUE(waitFor([&] { return cached(101)->time_a.isValid(); }));
    panel->flushNow();
    unalloc.flushNow();
    EXPECT_TRUE(shown(panel->model(), 101));
    EXPECT_FALSE(shown(unalloc.model(), 101));
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());

    // Dragged back out: the drag carries the driver, which the unallocated
    // panel's drop deallocates.
    panel->chooseRow(panel->model()->rowOf(JobKey{101, cached(101)->bday}));
    // The drag is made from the current row, so that row has to be chosen first.
    std::unique_ptr<TDragDrop> drag = panel->dragObject();
    ASSERT_TRUE(drag && drag->lj);
    EXPECT_EQ(drag->lj->drno, kDriver);
    // Stands for the drop on the unallocated panel by sending the same command for the dragged
    // job.
    DCDeallocate(*drag->lj);
    EXPECT_EQ(sent().last(), QStringLiteral("deallocate 7"));
    ASSERT_TRUE(waitFor([&] { return cached(101)->drno == 0; }));
    panel->flushNow();
    unalloc.flushNow();
    EXPECT_FALSE(shown(panel->model(), 101));
    EXPECT_TRUE(shown(unalloc.model(), 101)) << cached(101)->time_a.isValid() << " " << unalloc.shownRows().size() << " " << unalloc.advancedRows().size();
    // This panel is local to the test and must be detached before it goes out of scope.
    unalloc.detach();
}

// Checks which commands a drop sends, depending on where the job comes from and whom it is already
// meant for.
TEST_F(AllocatedPanelTest, DropsSendTheCommandsOfTheirKind)
{
    struct Case {
        const char *what;
        QString attrs;
        bool fromBox;
        QStringList expected;
        QString error;
    };
    // Each job is dropped on driver 7's panel. One already preallocated to driver 8 is confirmed
    // for 8, not moved to 7. A box job goes in one command, but if driver 8 already has it nothing
    // is sent and a message says why.
    const std::vector<Case> cases = {
        {"already preallocated: only the confirm, for its own driver", "driver=\"8\"", false, {"confirm 8"}, {}},
        {"box job", "box=\"B\"", true, {"boxallocate 7"}, {}},
        {"box job preallocated to another driver", "driver2=\"8\" despno2=\"8\"", true, {},
         "Job is preallocated to driver 8, \rif you want to allocate it to this driver deallocate it first"},
    };
    int book = 200;
    for (const Case &c : cases) {
        // Requests and dialogs are cleared for each case, so the lists compared hold what this
        // drop caused. Each case also gets a new book number, starting at 201.
        server.clearReceived();
        corvane::test::dialogs().clear();
        serverJob(++book, c.attrs);
        panel->DropJob(*cached(book), c.fromBox);
        EXPECT_EQ(sent(), c.expected) << c.what;
        EXPECT_EQ(corvane::test::dialogs().shownTexts(), c.error.isEmpty() ? QStringList() : QStringList{c.error}) << c.what;
        // The drag flag is global and has to be down again even where the drop was refused, or no
        // further drag could start.
        EXPECT_FALSE(__global_indragdrop) << c.what;
    }
}

// Job 301 has a time of allocation and 302 has none, so 302 is only preallocated and must stay
// put.
TEST_F(AllocatedPanelTest, OnlyConfirmedJobsOfThePanelsDriverAreDraggedOut)
{
    serverJob(301, "driver=\"7\" timea=\"" + XMLGetStringDateTime(Today(9, 0)) + "\"");
    serverJob(302, "driver=\"7\"");
    // Preallocated jobs have to be listed for job 302 to have a row that can be tried.
    panel->PreAllocatedJobs->setChecked(true);
    panel->flushNow();
    QStringList drags;
    for (int r = 0; r < panel->model()->rowCount(); ++r) {
        panel->chooseRow(r);
        const SJob *row = panel->GetCurrentJob();
        // The drag object is made only to see whether there is one and is let go at once.
        drags << QStringLiteral("%1:%2").arg(row ? row->key.book : 0).arg(panel->dragObject() ? "drag" : "none");
    }
    EXPECT_EQ(drags, (QStringList{"301:drag", "302:none"}));
    std::unique_ptr<TDragDrop> d = panel->dragObject();
    panel->chooseRow(0);
    d = panel->dragObject();
    ASSERT_TRUE(d);
    // None of the source flags is set for a drag out of this panel; the receiver can go by the
    // driver in the job.
    EXPECT_FALSE(d->fromUnalloc || d->fromBox || d->fromAlloc);
    EXPECT_EQ(d->lj->drno, kDriver);
    // While a drag is under way the panel starts no second one. The flag is global, so it is put
    // down again by hand.
    __global_indragdrop = true;
    EXPECT_FALSE(panel->dragObject());
    __global_indragdrop = false;
}

// Types whole key sequences and checks three things: whether the last key was taken, what the
// entry then shows, and what was sent. Commands act on the chosen row, so the job is chosen first.
TEST_F(AllocatedPanelTest, Keys)
{
    serverJob(401, "driver=\"7\" timea=\"" + XMLGetStringDateTime(Today(9, 0)) + "\"");
    panel->flushNow();
    panel->chooseRow(0);
    struct Case {
        const char *what;
        QString keys; // "<F5>" etc. for function keys
        bool taken;
        QString entry;
        QStringList commands;
    };
    // A number no job has empties the entry and sends nothing. After the second dot the key itself
    // counts as not taken, although it did empty the entry. F5 comes last, since it takes the
    // panel's one job away from the driver.
    const std::vector<Case> cases = {
        {"digits and r go into the entry in upper case", "12r", true, "12R", {}},
        {"backspace removes the last", "12\b", true, "1", {}},
        {"enter mode takes letters", ".abc", true, "ABC", {}},
        {"a second dot empties and ends enter mode", ".ab.", false, "", {}},
        {"enter with an unknown number only empties", "99\r", true, "", {}},
        {"other characters are not taken", "#", false, "", {}},
        {"pickup", "/", true, "", {"pickup 7"}},
        {"F5 deallocates", "<F5>", true, "", {"deallocate 7"}},
    };
    for (const Case &c : cases) {
        // Entry and enter mode outlast a key, so each case starts with both cleared.
        panel->LMDPanelFill1->clear();
        panel->driverEnterMode = false;
        server.clearReceived();
        bool taken = false;
        for (qsizetype i = 0; i < c.keys.size(); ++i) {
            if (c.keys.mid(i, 4) == QLatin1String("<F5>")) {
                taken = press(QChar(), Qt::Key_F5);
                // Together with the loop's own step this passes the four characters of "<F5>".
                i += 3;
            } else {
                taken = press(c.keys[i]);
            }
        }
        EXPECT_EQ(taken, c.taken) << c.what;
        EXPECT_EQ(panel->LMDPanelFill1->text(), c.entry) << c.what;
        QStringList cmds = sent();
        for (QString &s : cmds)
            s = s.trimmed();
        EXPECT_EQ(cmds, c.commands) << c.what;
        waitFor([&] { return panel->model()->rowCount() > 0 || true; }, 50);
    }
    // Calls the panel directly, because the helper used above would hand the focus back to the
    // grid.
    panel->JobList->clearFocus();
    QChar k(u'1');
    int f = 0;
    EXPECT_FALSE(panel->Keypress(k, f, Qt::NoModifier)) << "no key without the grid's focus";
}

// Replaces the dialogs with hooks that note their name and answer as if cancelled. That shows both
// that an entry or key leads to the right dialog for the right job, and that cancelling sends no
// command.
TEST_F(AllocatedPanelTest, MenuActionsAndKeysReachTheirDialogs)
{
    PrefEnableFutile = true;
    // The flag P marks a job that needs a POD, so "Complete (F3)" asks for it first instead of
    // completing the job at once.
    serverJob(451, "driver=\"7\" bflags=\"P\" timea=\"" + XMLGetStringDateTime(Today(9, 0)) + "\"");
    panel->flushNow();
    // A click on the row makes it the menu's job.
    clickJob(451);
    ASSERT_TRUE(panel->chosenJob() && panel->chosenJob()->book == 451);

    QStringList reached; // hook and job (or driver)
    // Notes hook and job as one text, such as "pod 451".
    const auto mark = [&](const char *hook, const TListJob &j) {
        reached << QStringLiteral("%1 %2").arg(QLatin1String(hook)).arg(j.book);
    };
    jobActionHooks().ChangeVehicle = [&](QPoint, const TListJob &j) { mark("vehicle", j); };
    jobActionHooks().ChangeDespatchNote = [&](QPoint, const TListJob &j) { mark("note", j); };
    AllocatedHooks &h = allocatedHooks();
    h.SetPODInfo = [&](const TListJob &j, int, QDateTime &, QString &) { mark("pod", j); return false; };
    h.SetFutile = [&](int, int, const TListJob &j, int &, QString &) { mark("futile", j); return false; };
    h.RunModifyJob = [&](const TListJob &j, bool, bool) { mark("modify", j); return false; };
    jobActionHooks().GetSplitJobDriver = [&](QPoint, const TListJob &j, int &, bool &, const QString &, int) { mark("split", j); return 0; };
    // Clearing and holding concern the driver and not a job, so these two note the driver number.
    h.SetDriverClearSuburb = [&](int drno, int, int) { reached << QStringLiteral("clear %1").arg(drno); };
    h.SetDriverHoldSuburb = [&](int drno, int, int) { reached << QStringLiteral("hold %1").arg(drno); };

    struct Case {
        QString action; // a menu entry, or a key
        QString reached;
    };
    const std::vector<Case> cases = {
        {"Complete (F3)", "pod 451"},
        {"Add Job POD", "pod 451"},
        {"Change Vehicle (V)", "vehicle 451"},
        {"Split Job (F11)", "split 451"},
        {"Mark this job as futile", "futile 451"},
        {"Change Job Fee's", "modify 451"},
        {"V", "vehicle 451"},
        {"N", "note 451"},
        {"C", "clear 7"},
        {"H", "hold 7"},
    };
    for (const Case &c : cases) {
        reached.clear();
        server.clearReceived();
        // A one-letter action is typed as a key; anything longer is looked for among the menu's
        // entries by its exact text.
        if (c.action.size() == 1) {
            EXPECT_TRUE(press(c.action[0])) << c.action.toStdString();
        } else {
            QAction *a = nullptr;
            for (QAction *m : panel->JobMenu->actions())
                if (m->text() == c.action)
                    a = m;
            // A renamed or missing entry stops the test here, before the null pointer is used.
            ASSERT_TRUE(a) << c.action.toStdString();
            a->trigger();
        }
        EXPECT_EQ(reached, QStringList{c.reached}) << c.action.toStdString();
        EXPECT_TRUE(sent().isEmpty()) << c.action.toStdString() << ": a cancelled dialog sends nothing";
    }
}

// The futile note goes once the job is marked futile, after its dialog has
// closed: a refusal says it failed, a missing answer that it may have been
// saved, named whole, and the very same note again is asked about, No ready.
TEST_F(AllocatedPanelTest, TheFutileNoteSaysWhatCameOfIt)
{
    PrefEnableFutile = true;
    serverJob(461, "driver=\"7\" timea=\"" + XMLGetStringDateTime(Today(9, 0)) + "\"");
    const TListJob job = *cached(461);
    // Answers the dialog at once with number 12 and a reason; true means it was not cancelled.
    allocatedHooks().SetFutile = [](int, int, const TListJob &, int &futileno, QString &reason) {
        futileno = 12;
        reason = QStringLiteral("No one home");
        return true;
    };
    const auto futile = [&] { allocated::MarkFutile(job, 0, 0); };
    // The number and the reason run together into the note's text, which the messages below quote
    // in full.
    const QString note = QStringLiteral("the futile note \"Futile: 12 No one home\" for job 461");
    // The case without an answer has to come last: it leaves the note in doubt, and the repeat
    // after the loop depends on that.
    const struct {
        const char *what;
        devserver::Reply reply;
        QString said;
    } cases[] = {
        {"saved", devserver::Reply::zel(QStringLiteral("<notes STATUS=\"SUCCESS\"/>")), QString()},
        {"refused", devserver::Reply::zel(QStringLiteral("<notes STATUS=\"FAILED\"/>")), QStringLiteral("Failed to create note")},
        {"no answer", devserver::Reply::hangUp(),
         "No answer came in time, so " + note + " may have been saved.\rIt is not sent again unless you say so."},
    };
    // Counts the requests to the notes module, leaving out the futile command that goes to the
    // server as well.
    const auto notesSent = [&] {
        int n = 0;
        for (const auto &r : server.received())
            n += r.module == QLatin1String("notes");
        return n;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.registerHandler(QStringLiteral("notes"), QStringLiteral("notes"), [&](const devserver::Request &) { return c.reply; });
        corvane::test::dialogs().clear();
        server.clearReceived();
        futile();
        // The command for the job goes before the note, and goes out whatever the server will say
        // to the note.
        EXPECT_EQ(sent().value(0), QStringLiteral("futile 7")) << "marked futile first";
        EXPECT_EQ(notesSent(), 1);
        EXPECT_EQ(corvane::test::dialogs().shownTexts(), c.said.isEmpty() ? QStringList() : QStringList{c.said});
    }
    corvane::test::dialogs().clear();
    server.clearReceived();
    // The same note once more. The question comes up with No as its default, no answer is queued
    // for it, and no note is sent.
    futile();
    ASSERT_EQ(corvane::test::dialogs().shown().size(), 1u);
    EXPECT_TRUE(corvane::test::dialogs().shown().front().text.startsWith("No answer came when " + note + " was sent"));
    EXPECT_EQ(corvane::test::dialogs().shown().front().defaultButton, platform::DialogAnswer::No);
    EXPECT_EQ(notesSent(), 0);
}

// The grid's focus brings the row toolbar back to the chosen row, opened
// again; F11 splits the chosen row even without the toolbar, and nothing
// when the panel moved the current row by itself.
TEST_F(AllocatedPanelTest, FocusShowsTheToolbarAndF11SplitsTheChosenRow)
{
    // With the address lines on, choosing a row opens it to the expanded height, which the checks
    // on row height need.
    PrefShowAddr = true;
    serverJob(461, "driver=\"7\" timea=\"" + XMLGetStringDateTime(Today(9, 0)) + "\"");
    serverJob(462, "driver=\"7\" timea=\"" + XMLGetStringDateTime(Today(9, 30)) + "\"");
    panel->flushNow();
    // Row numbers are looked up after the flush and used throughout; no further jobs come in, so
    // they stay right.
    const int row461 = panel->model()->rowOf(JobKey{461, cached(461)->bday});
    const int row462 = panel->model()->rowOf(JobKey{462, cached(462)->bday});
    ASSERT_GE(row461, 0);
    ASSERT_GE(row462, 0);
    panel->chooseRow(row461);
    panel->JobList->clearFocus();
    ASSERT_FALSE(panel->ControlPanel->isVisible());
    EXPECT_EQ(panel->JobList->rowHeight(row461), TFrameAllocated::RowHeight) << "the focus leaving closed it";

    // The toolbar comes back a little after the focus event and not within it, hence the waiting.
    panel->JobList->setFocus();
    ASSERT_TRUE(waitFor([&] { return panel->JobList->hasFocus(); }));
    EXPECT_TRUE(waitFor([&] { return panel->ControlPanel->isVisible(); })) << "once the focus event is handled";
    EXPECT_EQ(panel->JobList->rowHeight(row461), TFrameAllocated::ExpandedHeight);
    // The toolbar works on this job, so it must be the row chosen before the focus went.
    ASSERT_TRUE(panel->lastJob);
    EXPECT_EQ(panel->lastJob->book, 461);

    QStringList split;
    jobActionHooks().GetSplitJobDriver = [&](QPoint, const TListJob &j, int &, bool &, const QString &, int) {
        split << QString::number(j.book);
        return 0;
    };
    // Goes straight to the panel; the grid already has the focus from above. The split dialog
    // answers 0, so no driver is picked and the hook's list alone tells that F11 got through.
    const auto f11 = [&] {
        QChar none;
        int key = Qt::Key_F11;
        return panel->Keypress(none, key, Qt::NoModifier);
    };
    // The panel moves the current row while the toolbar is away: nothing is split.
    panel->ShowToolbar(false, false);
    // Moves the current row without choosing it, unlike the call further down. F11 must tell the
    // two apart, or it would split a job nobody picked.
    panel->setCurrentRow(row462);
    EXPECT_FALSE(f11());
    EXPECT_TRUE(split.isEmpty());
    panel->chooseRow(row462);
    EXPECT_TRUE(f11());
    EXPECT_EQ(split, QStringList{QStringLiteral("462")});
}

// The open row of the chosen job closes as the grid loses the keyboard to a
// window opened from it: the screen then shows each job once, where the
// grid now draws it, also when the grid was scrolled to its foot and the
// closing brings it down to end there again.
TEST_F(AllocatedPanelTest, TheOpenRowThatClosesIsDrawnOnce)
{
    PrefShowAddr = true;
    QTableView *grid = panel->JobList;
    QWidget *rows = grid->viewport();
    // Takes what is really on the screen in the area of the rows, including anything left over
    // from an earlier drawing.
    const auto onScreen = [&] {
        const QPoint origin = rows->mapTo(panel.get(), QPoint(0, 0));
        return panel->windowHandle()->screen()->grabWindow(panel->winId(), origin.x(), origin.y(), rows->width(),
                                                           rows->height()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Lets the grid draw its rows anew into an image. If the screen differs from this, something
    // stale was left on it. Both images are put in the same format so that they can be compared.
    const auto drawnAfresh = [&] { return rows->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Six rows more than fit, so that the grid can scroll.
    const int jobs = rows->height() / TFrameAllocated::RowHeight + 6;
    for (int n = 0; n < jobs; ++n)
        serverJob(600 + n, "driver=\"7\" timea=\"" + XMLGetStringDateTime(Today(9, 0)) + "\"");
    panel->flushNow();
    ASSERT_EQ(panel->model()->rowCount(), jobs);
    QApplication::setActiveWindow(panel.get());
    // At the foot, closing a row shortens the content and forces the grid to move its rows down,
    // which is the case being checked.
    grid->scrollToBottom();
    QCoreApplication::processEvents();
    // A job near the top of the grid at its foot, which the opening leaves
    // short of its foot.
    const int open = grid->rowAt(0) + 1;
    QTest::mouseClick(rows, Qt::LeftButton, {}, grid->visualRect(panel->model()->index(open, 1)).center());
    ASSERT_TRUE(waitFor([&] {
        return panel->ControlPanel->isVisible() && grid->rowHeight(open) == TFrameAllocated::ExpandedHeight;
    }));
    // Screen and fresh drawing agree while the row is open, so a later difference comes from the
    // closing.
    ASSERT_TRUE(waitFor([&] { return onScreen() == drawnAfresh(); }));

    // A second window takes the keyboard, as a dialog opened from the panel would.
    QLineEdit elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus();
    ASSERT_TRUE(waitFor([&] { return grid->rowHeight(open) == TFrameAllocated::RowHeight; }));
    EXPECT_TRUE(waitFor([&] { return onScreen() == drawnAfresh(); }));
}

// The hand over the driver's work as a job of his comes in above the rows
// in view: the job waits while the pointer is there, counted on the
// heading row and never over a cell, and no longer: it shows at once when
// the pointer has gone, also where the grid never saw it go, and after a few
// seconds with the pointer resting on the rows. The panel never counts more
// jobs than it shows for long.
TEST_F(AllocatedPanelTest, AJobHeldUnderThePointerWaitsOnlyWhileThePointerIsThereAndBriefly)
{
    QTableView *grid = panel->JobList;
    QWidget *rows = grid->viewport();
    // Ready at the given time and allocated five minutes later, for driver 7.
    const auto ready = [](int h, int m) {
        return QStringLiteral("driver=\"7\" ready=\"%1\" timea=\"%2\"")
            .arg(XMLGetStringDateTime(Today(h, m)), XMLGetStringDateTime(Today(h, m + 5)));
    };
    for (int n = 0; n < 4; ++n)
        serverJob(900 + n, ready(10, n));
    panel->flushNow();
    // Leaves out hidden rows, which is how a waiting job differs from a shown one: the model lists
    // both.
    const auto rowsShown = [&] {
        int shown = 0;
        for (int r = 0; r < panel->model()->rowCount(); ++r)
            shown += grid->isRowHidden(r) ? 0 : 1;
        return shown;
    };
    // The job at the upper edge of the view; 0 if there is no job at that place.
    const auto topJob = [&] {
        const TListJob *j = panel->model()->jobAt(grid->rowAt(0));
        return j ? j->book : 0;
    };
    // Swallows the event that tells the grid the pointer has left, so that the grid must find out
    // by other means.
    struct EatsLeave : QObject {
        bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::Leave; }
    };
    EatsLeave eatsLeave;
    const struct {
        const char *what;
        std::function<void()> then;
    } cases[] = {
        {"the pointer gone to the heading", [&] { QTest::mouseMove(panel->AllocHeading, QPoint(5, 5)); }},
        {"the pointer gone where the grid never saw it leave",
         [&] {
             rows->installEventFilter(&eatsLeave);
             QCursor::setPos(panel->mapToGlobal(QPoint(-500, -500)));
         }},
        {"the pointer resting on the rows",
         [&] {
             // Sets the longest wait to 50 and moves the steady clock on by the same 50, so the
             // wait is over without the test sitting it out.
             RowAnchor::of(grid)->setLongestWait(50);
             corvane::test::MoveSteadyClockOn(50);
         }},
    };
    // The hour goes down with each case, so the new jobs are ready at 08:00, 07:00 and 06:00. Each
    // is earlier than the jobs already there and belongs at the top, above the rows in view.
    int book = 950, hour = 9;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setActiveWindow(panel.get());
        // From elsewhere first: a move to where the pointer already is (the
        // last case's resting place, in a repeated run) is no move at all.
        QTest::mouseMove(panel->AllocHeading, QPoint(5, 5));
        QTest::mouseMove(rows, QPoint(30, grid->rowViewportPosition(0) + 5));
        // The pointer on the first row is what makes the grid hold newcomers back; without it the
        // case would prove nothing.
        ASSERT_TRUE(RowAnchor::of(grid)->holding());
        const int before = rowsShown();
        const int first = topJob();
        serverJob(++book, ready(--hour, 0));
        panel->flushNow();
        QCoreApplication::processEvents();
        // The mark counts one job waiting, while the visible rows stay as they were.
        ASSERT_EQ(WaitingMark(grid), WaitingText(1));
        EXPECT_EQ(topJob(), first) << "the rows in view stay";
        EXPECT_EQ(rowsShown(), before);
        EXPECT_EQ(int(panel->model()->rows().size()), before + 1) << "listed, waiting";
        const auto *mark = grid->findChild<QLabel *>(QStringLiteral("WaitingLines"));
        EXPECT_FALSE(mark->geometry().intersects(rows->geometry())) << "over no cell";
        c.then();
        // The mark must go and the row appear together: a count left behind, or a row still
        // hidden, keeps this from passing.
        EXPECT_TRUE(waitFor([&] { return WaitingMark(grid).isEmpty() && rowsShown() == before + 1; }));
        EXPECT_EQ(topJob(), book) << "the newcomer at the top";
        // Taken off after each case, so that the next one sees the pointer leave again. Where it
        // was not put on this does nothing.
        rows->removeEventFilter(&eatsLeave);
    }
}

// The whole-list buttons along the panel's foot never widen it: a button
// that shows once a driver's work is in the panel (Print Connotes) leaves
// the panel's least width as it was, and a narrowed panel offers the
// buttons its edge would cut under a "»".
TEST_F(AllocatedPanelTest, TheFootsButtonsNeverWidenThePanel)
{
    panel->TotalsPanel->show();
    panel->printConnotesButton->hide();
    // Showing or hiding a button only posts a request for a new layout. Sending the posted events
    // carries it out, so the width measured next is up to date.
    QCoreApplication::sendPostedEvents();
    const int least = panel->minimumSizeHint().width();
    panel->printConnotesButton->show();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(panel->minimumSizeHint().width(), least) << "a button shown widened the panel";

    // Too narrow for the whole row of buttons, so some have to move into the menu.
    panel->resize(320, 400);
    QCoreApplication::sendPostedEvents();
    const auto *more = panel->TotalsPanel->findChild<QToolButton *>(QStringLiteral("moreButtons"));
    ASSERT_TRUE(more && more->isVisible());
    // A button whose shown part equals its full rectangle is not cut by an edge.
    EXPECT_EQ(corvane::test::ShownRect(more), more->rect()) << "\u00BB is cut";
    // Announces the menu's opening without opening it, so that its entries are there to be read.
    emit more->menu()->aboutToShow();
    QStringList offered;
    for (const QAction *a : more->menu()->actions())
        offered << a->text();
    // A button passes if it is hidden, offered in the menu, or wholly visible. What must not
    // happen is one that is cut and not in the menu either.
    for (const QToolButton *b : panel->CommandBar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (b == more || b->isHidden() || offered.contains(b->text()))
            continue;
        EXPECT_EQ(corvane::test::ShownRect(b), b->rect()) << b->text().toStdString() << " is cut";
    }
    // One entry is checked by name, so an empty menu cannot pass.
    EXPECT_TRUE(offered.contains(QStringLiteral("Export to Excel"))) << offered.join('|').toStdString();
}

// Completes a job of today, then tries one dated two days ahead: refused by the key and by the
// direct call, and allowed once the server's clock has reached that day.
TEST_F(AllocatedPanelTest, F3CompletesOnceAndRefusesFutureJobs)
{
    serverJob(501, "driver=\"7\" timea=\"" + XMLGetStringDateTime(Today(9, 0)) + "\"");
    panel->flushNow();
    panel->chooseRow(0);
    EXPECT_TRUE(press(QChar(), Qt::Key_F3));
    EXPECT_EQ(sent(), (QStringList{"complete 7"}));
    panel->flushNow();

    // A job of a later day.
    const int later = JobDayFromDate(LocalToday().addDays(2));
    // Added directly, as the helper for server jobs gives them today's day.
    despatch.addJob(QStringLiteral("book=\"502\" bday=\"%1\" sa=\"5\" driver=\"7\" timea=\"%2\"")
                        .arg(later)
                        .arg(XMLGetStringDateTime(Today(9, 0))));
    ASSERT_TRUE(waitFor([&] { return jlHandler->CopyJob(502, later).has_value(); }));
    panel->flushNow();
    panel->chooseRow(panel->model()->rowOf(JobKey{502, later}));
    server.clearReceived();
    // The key and the direct call each refuse with a message of their own, and neither sends a
    // command.
    EXPECT_FALSE(press(QChar(), Qt::Key_F3));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Permanent Job for a future date can not be completed")));
    panel->CompleteJob();
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Job for a future date can not be completed")));
    EXPECT_TRUE(sent().isEmpty());

    // The server's day counts, not the workstation's: on the server it is that day.
    SetClockSkew(2LL * 24 * 3600 * 1000);
    // The skew of two days makes the job's day the server's today. It is global, so the result is
    // kept and the skew set back before anything is checked.
    const bool completed = press(QChar(), Qt::Key_F3);
    SetClockSkew(0);
    EXPECT_TRUE(completed);
    EXPECT_EQ(sent(), (QStringList{"complete 7"}));
}

TEST_F(AllocatedPanelTest, CompleteAllReportsTheJobsTheServerRefused)
{
    // Three jobs, of which 602 needs a POD. The request should therefore carry 601 and 603, which
    // makes 603 the second and the one refused.
    PrefBulkCompleteAllocated = true;
    serverJob(601, "driver=\"7\" timea=\"" + XMLGetStringDateTime(Today(9, 0)) + "\"");
    serverJob(602, "driver=\"7\" timea=\"" + XMLGetStringDateTime(Today(9, 30)) + "\" bflags=\"P\"");
    panel->flushNow();
    // The server refuses the second element of any request.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("complete"), [](const devserver::Request &r) {
        // Builds one answer per job in the request, each with its book number, so that the panel
        // can tell which one failed.
        QString replies;
        bool first = true;
        for (pugi::xml_node e : r.root().children("job")) {
            const QString book = QString::fromUtf8(e.attribute("book").value());
            replies += first ? QStringLiteral("<job command=\"complete\" book=\"%1\" STATUS=\"SUCCESS\"/>").arg(book)
                             : QStringLiteral("<job command=\"complete\" book=\"%1\" STATUS=\"FAILED\" ERROR=\"Locked\"/>").arg(book);
            first = false;
        }
        return devserver::Reply::zel(replies);
    });
    serverJob(603, "driver=\"7\" timea=\"" + XMLGetStringDateTime(Today(10, 0)) + "\"");
    panel->flushNow();

    // The warning asks OK or Cancel; Cancel sends nothing.
    server.clearReceived();
    // The answer is queued before the call, because the dialog takes it while the call is running.
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Cancel);
    panel->CompleteAll();
    EXPECT_TRUE(sent().isEmpty());
    const platform::DialogRecord &asked = corvane::test::dialogs().shown().back();
    EXPECT_EQ(asked.text, QStringLiteral("Are you sure you would like to complete all jobs for this driver?"));
    EXPECT_EQ(asked.icon, platform::DialogIcon::Warning);
    EXPECT_EQ(asked.buttons, platform::DialogButtons::OkCancel);
    EXPECT_EQ(asked.defaultButton, platform::DialogAnswer::Cancel);

    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Ok);
    panel->CompleteAll();
    // The last two commands are the ones of this run; two and not three shows that job 602 was
    // passed over.
    EXPECT_EQ(sent().last(2), (QStringList{"complete 7", "complete 7"})) << "the job needing a POD is left out";
    // Names the refused job with the server's reason. Job 601 went through and is not listed.
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Failed to complete jobs:\r603 Locked")));
}

}
