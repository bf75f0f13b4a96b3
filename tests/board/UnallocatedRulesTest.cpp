/*
 * Checks the rules of the unallocated job list: which jobs show, how they sort and group, and what
 * headings and cell texts they get. Sorting and grouping work on light rows that hold a key and
 * reach the job through a JobOfKey callback. UnallocRules carries the time taken as now, so those
 * results do not hang on the real clock. The cell texts read global preferences and a skewed clock
 * instead, which the tests set before asking for text. Two shortcuts, inserting touched rows and
 * regrouping with kept keys, are checked against the full sort and the full walk.
 */
#include "board/Frames/UnallocatedCells.h"
#include "board/Frames/UnallocatedColumns.h"
#include "board/Frames/UnallocatedOrder.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/JobGridCells.h"
#include "jobs/TListJob.h"
#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"

#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

// A click that changes the order clears reverse: kind 7 from order 3 reversed gives order 1
// forward. A click on the heading of the current order flips reverse, as kind 2 does at order 3.
// Kind 5 differs: it goes to order 7, and from 7 to order 1 without reversing.
TEST(UnallocatedRules, HeadingClickChoosesAndReverses)
{
    struct Case { int kind, order, reverse, wantOrder, wantReverse; };
    const Case cases[] = {
        {1, 1, 0, 0, 0},  {2, 1, 0, 3, 0},  {3, 1, 0, 10, 0}, {4, 1, 0, 2, 0}, {7, 3, 1, 1, 0},
        {8, 1, 0, 5, 0},  {10, 1, 0, 4, 0}, {12, 1, 0, 11, 0}, {22, 1, 0, 12, 0}, {9, 1, 0, -1, 0},
        {2, 3, 0, 3, 1},  {2, 3, 1, 3, 0},  {5, 1, 0, 7, 0},  {6, 1, 1, 8, 0},  {7, 1, 0, 1, 1},
        {5, 7, 0, 1, 0},
    };
    for (const Case &c : cases) {
        // HeadingClick changes both values in place, so each case works on copies and c.order
        // still names the start in a failure message.
        int order = c.order, reverse = c.reverse;
        HeadingClick(c.kind, order, reverse);
        EXPECT_EQ(order, c.wantOrder) << c.kind << " from " << c.order;
        EXPECT_EQ(reverse, c.wantReverse) << c.kind << " from " << c.order;
    }
}

TEST(UnallocatedRules, SortDescriptions)
{
    // For order 7 postcode swaps Suburb for Postcode, but only when not reversed. Orders 6 and 9
    // share one text, so a text cannot be mapped back to its order.
    struct Case { int order; bool reverse, postcode; const char *text; };
    const Case cases[] = {
        {0, false, false, "Overdue Time"}, {1, true, false, "Service Area Reverse Order"},
        {7, false, true, "Serv Area/From Postcode"}, {7, true, true, "Serv Area/From Suburb Reverse Order"},
        {7, false, false, "Serv Area/From Suburb"}, {6, false, false, "Job Number"}, {9, true, false, "Job Number Reverse Order"},
        {12, false, false, "Own Number"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetSortDescription(c.order, c.reverse, c.postcode), QString::fromLatin1(c.text));
    EXPECT_EQ(UnallocHeading(3, false, false, 4), QStringLiteral("        Unallocated Work by Ready Time: 4 Jobs"));
}

TEST(UnallocatedRules, TrackBarCaptionsAndSizes)
{
    EXPECT_EQ(TrackBarCaption(0), QStringLiteral("Advanced for next 1 hr"));
    EXPECT_EQ(TrackBarCaption(8), QStringLiteral("Advanced for next 24 hrs"));
    EXPECT_EQ(TrackBarCaption(15), QStringLiteral("Advanced for next 1 month"));
    EXPECT_EQ(TrackBarCaption(16), QStringLiteral("Show All Advanced Jobs"));
    EXPECT_EQ(TrackBarCaption(17), QString());
    // The height is not a plain double of the font size: 9 gives 18 but 20 gives 39.
    EXPECT_EQ(RowHeightForFontSize(9), 18);
    EXPECT_EQ(SuggestBoxWidth(9), 32);
    EXPECT_EQ(RowHeightForFontSize(20), 39);
}

namespace {

// The bday is the same for each job, so book alone tells them apart, and row keys built by hand
// must repeat it. Leaving out timeb gives an invalid time.
TListJob Job(int book, const QDateTime &time, const QString &bat = QString(), const QDateTime &timeb = {})
{
    TListJob j;
    j.book = book;
    j.bday = 1250101;
    j.time = time;
    j.time_b = timeb;
    j.pickupbat = bat;
    return j;
}

}

TEST(UnallocatedRules, VisibilityAndTimeBuckets)
{
    UnallocRules r;
    r.now = QDateTime(QDate(2025, 1, 1), QTime(10, 0));
    r.advancedNotice = 60;
    UnallocVisibility off;
    EXPECT_TRUE(IsVisibleJob(Job(1, r.now.addSecs(30 * 60)), off, r));
    EXPECT_FALSE(IsVisibleJob(Job(1, r.now.addSecs(90 * 60)), off, r));
    // With the filter on, the 60 minutes notice no longer limits the list. The 8 agrees with track
    // bar position 8, the next 24 hours, so 23 hours ahead shows and 25 does not.
    UnallocVisibility next{true, 2, 8, false, {}};
    EXPECT_TRUE(IsVisibleJob(Job(1, r.now.addSecs(23 * 3600)), next, r));
    EXPECT_FALSE(IsVisibleJob(Job(1, r.now.addSecs(25 * 3600)), next, r));
    // This adds a lower bound: a job ready ten minutes ago is hidden though it is well inside the
    // 24 hours.
    next.onlyAdvanced = true;
    EXPECT_FALSE(IsVisibleJob(Job(1, r.now.addSecs(-600)), next, r));
    // With the date set to tomorrow, a job ready now is hidden although within the notice, and one
    // ready a day later shows although far outside it.
    UnallocVisibility date{true, 5, 0, false, r.now.date().addDays(1)};
    EXPECT_FALSE(IsVisibleJob(Job(1, r.now), date, r));
    EXPECT_TRUE(IsVisibleJob(Job(1, r.now.addDays(1)), date, r));

    EXPECT_EQ(GetTimeDescription({}, r.now.addSecs(40 * 60), r), QStringLiteral("Less than an hour"));
    EXPECT_EQ(GetTimeDescription({}, r.now.addSecs(29 * 60), r), QStringLiteral("Less than 30 minutes"));
    // Set only now, so the two headings above are read without it. The T job 40 minutes ahead then
    // counts as 70, past the hour, and moves to the next heading; the calls after it pass no
    // qualifier.
    r.advancedSortMins = 30;
    EXPECT_EQ(GetTimeDescription(QStringLiteral("T"), r.now.addSecs(40 * 60), r), QStringLiteral("Less than 2 hours"));
    EXPECT_EQ(GetTimeDescription({}, r.now.addDays(10), r), QStringLiteral("In A Week"));
    EXPECT_EQ(GetTimeDescription({}, r.now.addDays(14), r), QStringLiteral("More than 2 weeks away"));
    EXPECT_EQ(GetTimeDescription({}, QDateTime(), r), QStringLiteral("No Required Time"));
}

TEST(UnallocatedRules, AdvancedSortMinutesMoveReadyTimesAndLengthenTheTimeHeadings)
{
    UnallocRules r;
    r.now = QDateTime(QDate(2025, 1, 1), QTime(10, 0));
    r.advancedNotice = 60;
    r.advancedSortMins = 30;
    const UnallocVisibility off;
    struct Case {
        const char *bat;
        qint64 sortEarlierMins;
        bool visible80Ahead;
        const char *heading40Ahead;
    };
    // The sort and the visibility test move a ready time ("T") alone; the
    // headings take any qualifier starting with "T" or "B".
    const Case cases[] = {
        {"T", 30, true, "Less than 2 hours"},
        {"TX", 0, false, "Less than 2 hours"},
        {"B", 0, false, "Less than 2 hours"},
        {"", 0, false, "Less than an hour"},
    };
    // At 80 minutes ahead a job is outside the notice of 60. Moved 30 minutes earlier it stands at
    // 50 and is visible, which happens to the T job alone.
    const QDateTime at = r.now.addSecs(80 * 60);
    // Both times are equal because a B job can sort by time_b; a gap between them would look like
    // a shift made by the sort minutes.
    const TListJob plain = Job(1, at, {}, at);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bat);
        const QString bat = QString::fromLatin1(c.bat);
        const TListJob job = Job(2, at, bat, at);
        // The sort times are in milliseconds, and the difference is positive when the qualifier
        // moves the job earlier.
        EXPECT_EQ(MakeUnallocItem(&plain, 1, r).sortTime - MakeUnallocItem(&job, 1, r).sortTime,
                  c.sortEarlierMins * 60000);
        EXPECT_EQ(IsVisibleJob(job, off, r), c.visible80Ahead);
        EXPECT_EQ(GetTimeDescription(bat, r.now.addSecs(40 * 60), r), QString::fromLatin1(c.heading40Ahead));
    }
}

TEST(UnallocatedRules, ReadyTimeOrderAndServiceAreaOutsideRangeIsStrict)
{
    UnallocRules r;
    r.now = QDateTime(QDate(2025, 1, 1), QTime(8, 0));
    const QDate d = r.now.date();
    std::map<int, TListJob> jobs;
    // Ready at 11:00 but qualified B, this job sorts by its time_b of 09:00 and so leads the two
    // at 10:00.
    jobs[1] = Job(1, QDateTime(d, QTime(11, 0)), QStringLiteral("B"), QDateTime(d, QTime(9, 0)));
    jobs[2] = Job(2, QDateTime(d, QTime(10, 0)));
    jobs[3] = Job(3, QDateTime(d, QTime(10, 0)));
    // A book missing from the map throws. The pointers handed out stay good while jobs are added,
    // because map entries do not move.
    const JobOfKey of = [&](const JobKey &k) -> const TListJob * { return &jobs.at(k.book); };
    std::vector<SJob> rows;
    // Rows start in descending book order, so jobs 2 and 3, tied at 10:00, come out as 2 then 3
    // only if the sort breaks the tie by book. Area 60 would put job 2 after job 3 if the area
    // decided.
    for (int b : {3, 2, 1}) {
        SJob s;
        s.key = {b, 1250101};
        s.sa = b == 2 ? 60 : 1;
        rows.push_back(s);
    }
    SortUnallocated(rows, of, 3, false, r);
    EXPECT_EQ(rows[0].key.book, 1);
    EXPECT_EQ(rows[1].key.book, 2);
    // Reversing turns ties round too, so job 3 leads and not job 2.
    SortUnallocated(rows, of, 3, true, r);
    EXPECT_EQ(rows[0].key.book, 3);
    // An area outside 1..50 no longer compares equal to everything.
    const UnallocItem a = MakeUnallocItem(&jobs[2], 60, r), b = MakeUnallocItem(&jobs[3], 1, r);
    // Both directions are checked because a sort needs a comparison whose sign changes when its
    // sides are swapped.
    EXPECT_GT(CompareServiceArea(a, b, r), 0);
    EXPECT_LT(CompareServiceArea(b, a, r), 0);
}

TEST(UnallocatedRules, GroupRowsByOrder)
{
    UnallocRules r;
    r.now = QDateTime(QDate(2025, 1, 1), QTime(8, 0));
    std::map<int, TListJob> jobs;
    const struct { int book, drno; const char *client, *rate; } data[] = {
        {1, 0, "ACME", "STD"}, {2, 0, "acme", "EXP"}, {3, 7, "BETA", "EXP"}, {4, 0, "ACME", "STD"},
    };
    std::vector<SJob> rows;
    for (const auto &d : data) {
        TListJob &j = jobs[d.book] = Job(d.book, r.now.addSecs(600));
        j.drno = d.drno;
        j.client = QLatin1String(d.client);
        j.rate = QLatin1String(d.rate);
        SJob s;
        s.key = {d.book, j.bday};
        rows.push_back(s);
    }
    const JobOfKey of = [&](const JobKey &k) -> const TListJob * { return &jobs.at(k.book); };
    // Writes a grid as one line, captions in brackets and jobs as their book, so that a whole
    // layout is compared at once.
    const auto text = [](const std::vector<SJob> &grid) {
        QStringList out;
        for (const SJob &s : grid)
            out << (s.group ? QLatin1Char('[') + s.caption + QLatin1Char(']') : QString::number(s.key.book));
        return out.join(QLatin1Char(' '));
    };
    const auto grid = [&](int order) { return text(AddUnallocGroups(order, rows, of, r)); };
    const struct { int order; const char *grid; } cases[] = {
        {2, "[ACME] 1 2 [BETA] 3 [ACME] 4"}, // case-blind keys; a key seen again starts a new group
        {4, "[No Driver Assigned] 1 2 [7] 3 [No Driver Assigned] 4"},
        {5, "[STD] 1 [EXP] 2 3 [STD] 4"},
        {3, "[Less than 30 minutes] 1 2 3 4"},
        {6, "1 2 3 4"}, {9, "1 2 3 4"}, {10, "1 2 3 4"}, {11, "1 2 3 4"}, {12, "1 2 3 4"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(grid(c.order), QString::fromLatin1(c.grid)) << c.order;
        // A walk that keeps the keys works out the touched job's anew and
        // gives the grid a full walk gives.
        UnallocGroupKeys known;
        // With no touched set this first walk works out the keys and leaves them in known, which
        // the second walk builds on. A fresh known for each order keeps keys of one order out of
        // another.
        AddUnallocGroups(c.order, rows, of, r, known, nullptr);
        // The edit reaches each field a heading here comes from. Under order 5 job 3 goes from EXP
        // to STD, and the groups become STD 1, EXP 2, STD 3 4. The saved copy must go back, or the
        // next order's expected grid would not hold.
        const TListJob was = jobs[3];
        jobs[3].drno = 0, jobs[3].client = QStringLiteral("acme"), jobs[3].rate = QStringLiteral("STD");
        jobs[3].time = r.now.addSecs(3 * 3600);
        const QSet<JobKey> touched = {rows[2].key};
        // The expected side is a full walk over the same edited job, so a stale key for job 3
        // would show as a difference.
        EXPECT_EQ(text(AddUnallocGroups(c.order, rows, of, r, known, &touched)), grid(c.order)) << c.order;
        jobs[3] = was;
    }
}

TEST(UnallocatedRules, AColumnTableEndsAtItsFirstKindMinusOne)
{
    const TZELColumnDef defs[] = {
        {"Ready Time", "Ready", 2, true, 40}, {"Closing Time", "Closing", 31, false, 40},
        {"Job Number", "Job No", 3, true, 40}, {"", "", -1, false, 0}, {"Client", "Client", 4, true, 40},
    };
    const std::vector<TZELColumn> table = MakeColumnTable(defs, int(std::size(defs)));
    // Three, since the hidden Closing Time column still belongs to the table; ActiveColumns is
    // what drops it, leaving kinds 2 and 3.
    ASSERT_EQ(table.size(), 3u) << "nothing after the end is read";
    const std::vector<TZELColumn> active = ActiveColumns(table);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0].kind, 2);
    EXPECT_EQ(active[1].kind, 3);
    EXPECT_TRUE(MakeColumnTable(defs + 3, 2).empty()) << "a table that starts with the end has no columns";
    EXPECT_TRUE(ActiveColumns({}).empty());
}

// An advance booking prints in lower case: the whole minutes between its
// booking and ready times, either way round and across midnight, not the
// minutes of the clock.
TEST(UnallocatedRules, LowerCaseMarksAdvanceBookingsByWholeMinutes)
{
    PrefLowerCaseAdvanced = true;
    const QDateTime ready(QDate(2025, 3, 4), QTime(10, 0));
    const QDateTime afterMidnight(QDate(2025, 3, 4), QTime(0, 2));
    struct Case { const char *what; int book; QDateTime ready, booked; bool lower; };
    // Five whole minutes is the limit: 5 minutes 59 seconds counts as 5 and stays in capitals,
    // while 6 turns to lower case. Four minutes before 00:02 is 23:58 the day before and must
    // still count as 4. The permanent job has no gap at all, so its lower case comes from its
    // book, 999.
    const Case cases[] = {
        {"booked five minutes before", 5000, ready, ready.addSecs(-5 * 60), false},
        {"booked five minutes and a bit before", 5000, ready, ready.addSecs(-5 * 60 - 59), false},
        {"booked six minutes before", 5000, ready, ready.addSecs(-6 * 60), true},
        {"booked after its ready time", 5000, ready, ready.addSecs(20 * 60), true},
        {"booked a day ahead", 5000, ready, ready.addDays(-1), true},
        {"booked four minutes before, across midnight", 5000, afterMidnight, afterMidnight.addSecs(-4 * 60), false},
        {"a permanent job", 999, ready, ready, true},
    };
    for (const Case &c : cases) {
        TListJob j;
        j.book = c.book;
        j.bday = 1250304;
        j.time = c.ready;
        j.time_b = c.booked;
        j.client = QStringLiteral("ACME");
        EXPECT_EQ(UnallocatedCells::JobGetText(j, 1, 0, UnallocCol::Client, false),
                  c.lower ? QStringLiteral("acme") : QStringLiteral("ACME")) << c.what;
    }
    // The preference is global and would reach later tests. With it off, even book 999 prints in
    // capitals.
    PrefLowerCaseAdvanced = false;
    TListJob j;
    j.book = 999;
    j.client = QStringLiteral("ACME");
    EXPECT_EQ(UnallocatedCells::JobGetText(j, 1, 0, UnallocCol::Client, false), QStringLiteral("ACME"));
}

TEST(UnallocatedRules, InsertingTouchedRowsGivesTheFullSortsOrder)
{
    UnallocRules r;
    r.now = QDateTime(QDate(2025, 1, 1), QTime(8, 0));
    const QDate d = r.now.date();
    // Five words over forty jobs give each word eight jobs, so ties are common, and the mixed
    // capitals bring case into the text orders.
    const QStringList words = {QStringLiteral("Ryde"), QStringLiteral("epping"), QStringLiteral("Auburn"),
                               QStringLiteral("Zetland"), QStringLiteral("bondi")};
    std::map<int, TListJob> jobs;
    std::vector<SJob> all;
    for (int b = 1; b <= 40; ++b) {
        // Values come from fixed remainders, not random numbers, so a failure repeats exactly.
        TListJob j = Job(b, QDateTime(d, QTime(6 + (b * 7) % 9, (b * 13) % 60)), b % 5 == 0 ? QStringLiteral("T") : QString());
        j.client = words[b % 5].toUpper();
        j.drno = (b * 3) % 4;
        j.rate = words[(b + 1) % 5].left(3);
        j.fromsub = words[(b + 2) % 5];
        j.tosub = words[(b * 2) % 5];
        j.despnote = words[(b + 3) % 5];
        // The numbers repeat after 23 books: 1 and 24 both get 17, so a further rule must part
        // them.
        j.userno = QString::number((b * 17) % 23);
        jobs[b] = j;
        SJob s;
        s.key = {b, 1250101};
        s.sa = 1 + b % 3;
        all.push_back(s);
    }
    const JobOfKey of = [&](const JobKey &k) -> const TListJob * { return &jobs.at(k.book); };
    const auto books = [](const std::vector<SJob> &rows) {
        std::vector<int> out;
        for (const SJob &s : rows)
            out.push_back(s.key.book);
        return out;
    };
    for (int order : {0, 1, 2, 3, 4, 5, 7, 8, 10, 11, 12})
        for (bool reverse : {false, true}) {
            std::vector<SJob> full = all;
            SortUnallocated(full, of, order, reverse, r);
            // Books 3, 10, 17, 24, 31 and 38 act as the touched rows, handed over in book order
            // and not sorted; the other 34 are kept.
            std::vector<SJob> kept, touched;
            for (const SJob &s : all)
                (s.key.book % 7 == 3 ? touched : kept).push_back(s);
            // The kept rows must already stand in the same order and direction, because the
            // insertion places the touched rows among them. Afterwards kept holds all 40.
            SortUnallocated(kept, of, order, reverse, r);
            InsertUnallocated(kept, touched, of, order, reverse, r);
            const std::vector<int> got = books(kept), want = books(full);
            // The despatch-note order ties jobs with equal notes, which may
            // then come either way; every other order is total.
            if (order != 11) {
                EXPECT_EQ(got, want) << "order " << order << (reverse ? " reversed" : "");
                continue;
            }
            // With ties free, two weaker facts are checked: no job is lost or doubled, and no
            // neighbours stand the wrong way round.
            EXPECT_TRUE(std::is_permutation(got.begin(), got.end(), want.begin(), want.end()));
            // The comparator is not told of the direction, so the sign test is turned round for a
            // reversed list. Zero passes both ways, for equal notes.
            const UnallocComparator cmp = UnallocComparatorOf(order);
            const auto item = [&](const SJob &s) { return MakeUnallocItem(of(s.key), s.sa, r); };
            for (size_t i = 1; i < kept.size(); ++i) {
                const int c = cmp(item(kept[i - 1]), item(kept[i]), r);
                EXPECT_TRUE(reverse ? c >= 0 : c <= 0) << (reverse ? "reversed" : "") << " at " << i;
            }
        }
}

// After midnight a job left from yesterday shows its Times Up time with its
// date, as the Ready column does; today's times stay bare. Today is the
// server's: a clock check that puts the server past midnight dates them too.
TEST(UnallocatedRules, TimesUpDatesATimeOfAnotherDay)
{
    const QDateTime afterMidnight(QDate(2026, 12, 16), QTime(0, 5));
    struct Case {
        const char *what;
        QDateTime local;
        qint64 skewMs;
        QDateTime ready;
        // Minutes added to the ready time when dueTime is set: 23:59 plus 60 shows as 00:59, which
        // falls today and so has no date. Without dueTime the ready time itself is shown.
        int timesup;
        bool dueTime, forceFull, usa;
        const char *timesUp;
    };
    const QDateTime yesterday(QDate(2026, 12, 15), QTime(23, 59));
    const QDateTime today(QDate(2026, 12, 16), QTime(0, 2));
    // The last two cases turn on the skew. Local 23:58 plus ten minutes is 00:08 on the 16th, so
    // 23:59 on the 15th gets its date. Local 00:05 less ten minutes is 23:55 on the 15th, so the
    // same time is today's and stays bare.
    const Case cases[] = {
        {"yesterday's ready time", afterMidnight, 0, yesterday, 60, false, false, false, "15/12 23:59"},
        {"today's ready time", afterMidnight, 0, today, 60, false, false, false, "00:02"},
        {"due today, ready yesterday", afterMidnight, 0, yesterday, 60, true, false, false, "00:59"},
        {"due yesterday", afterMidnight, 0, yesterday.addSecs(-3600), 30, true, false, false, "15/12 23:29"},
        {"always dated", afterMidnight, 0, today, 60, false, true, false, "16/12 00:02"},
        {"month first", afterMidnight, 0, yesterday, 60, false, false, true, "12/15 23:59"},
        {"the server past midnight before the workstation", yesterday.addSecs(-60), 10 * 60 * 1000, yesterday, 60,
         false, false, false, "15/12 23:59"},
        {"the workstation past midnight before the server", afterMidnight, -10 * 60 * 1000, yesterday, 60, false,
         false, false, "23:59"},
    };
    for (const Case &c : cases) {
        SetLocalClockForTest(c.local);
        SetClockSkew(c.skewMs);
        // Set again in each round, because the second half of the loop turns it off.
        PrefShowETDTime = true;
        PrefShowUnallocETD = c.dueTime;
        PrefForceFullDateTime = c.forceFull;
        __global_usa = c.usa;
        TListJob j;
        j.book = 5000;
        j.time = c.ready;
        j.timesup = c.timesup;
        EXPECT_EQ(UnallocatedCells::JobGetText(j, 1, 0, UnallocCol::TimesUp, false), c.timesUp) << c.what;
        // The highlighted estimated time is the same text.
        PrefShowETDTime = false;
        PrefHighlightETDTime = true;
        j.bflags = QStringLiteral("E");
        EXPECT_EQ(UnallocatedCells::JobGetText(j, 1, 0, UnallocCol::TimesUp, false), c.timesUp) << c.what;
        PrefHighlightETDTime = false;
    }
    // The last case leaves the clock ten minutes behind, which would carry into later tests.
    SetClockSkew(0);
}
