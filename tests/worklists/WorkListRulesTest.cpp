// The rules of the all allocated and completed work panels: which jobs they
// hold and show, their sort orders, groups and headings, the row toolbar and
// what its buttons send.
#include "link/Clock.h"
#include "support/TestClock.h"
#include "worklists/AllocatedListsFixture.h"

#include "board/Frames/AllocatedActions.h"
#include "jobs/TListJob.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "worklists/AllAllocatedColumns.h"
#include "worklists/AllAllocatedRules.h"
#include "worklists/WorkListOrder.h"

#include <gtest/gtest.h>

namespace {

using corvane::test::TodayAt;
using corvane::test::WorkJob;
using worklist::Family;

TEST(WorkListRules, VisibilityFilters)
{
    corvane::test::FixClockAt();
    // Read after the clock is fixed, so that it agrees with the day on which WorkJob puts its
    // jobs.
    const QDate today = LocalToday();
    using allalloc::CheckState;
    // Three stages built from two fields: open work has no finished status, finished work has
    // mobile status F, and checked work is finished with isCosted set as well.
    enum Job { Open, Finished, Checked };
    struct Case {
        const char *what;
        // Single checking is a variant of double checking: the single cases below set both flags.
        bool doubleCheck, singleCheck;
        CheckState state;
        bool hideFinished, onlyFinished;
        Job job;
        bool shown;
    };
    // Without checking, the hide and only-finished boxes decide and the state is ignored. With
    // double checking the state picks one stage: open work, finished but unchecked, or checked.
    // With single checking the same three states mean open work, everything, and finished work.
    // FirstCheck thus hides an open job under double checking but shows it under single checking.
    const Case cases[] = {
        {"no checking: everything", false, false, CheckState::Active, false, false, Finished, true},
        {"hide finished", false, false, CheckState::Active, true, false, Finished, false},
        {"hide finished keeps open work", false, false, CheckState::Active, true, false, Open, true},
        {"only finished", false, false, CheckState::Active, false, true, Open, false},
        {"only finished shows finished", false, false, CheckState::Active, false, true, Finished, true},
        {"the buttons count only with checking", false, false, CheckState::SecondCheck, false, false, Open, true},
        {"double: active shows open work", true, false, CheckState::Active, false, false, Open, true},
        {"double: active hides finished", true, false, CheckState::Active, false, false, Finished, false},
        {"double: first check hides open work", true, false, CheckState::FirstCheck, false, false, Open, false},
        {"double: first check shows unchecked finished", true, false, CheckState::FirstCheck, false, false, Finished, true},
        {"double: first check hides checked", true, false, CheckState::FirstCheck, false, false, Checked, false},
        {"double: second check hides unchecked", true, false, CheckState::SecondCheck, false, false, Finished, false},
        {"double: second check shows checked", true, false, CheckState::SecondCheck, false, false, Checked, true},
        {"double: the finished boxes do not count", true, false, CheckState::Active, true, false, Open, true},
        {"single: active hides finished", true, true, CheckState::Active, false, false, Finished, false},
        {"single: first shows everything", true, true, CheckState::FirstCheck, false, false, Open, true},
        {"single: second only finished", true, true, CheckState::SecondCheck, false, false, Open, false},
        {"single: second shows finished", true, true, CheckState::SecondCheck, false, false, Finished, true},
    };
    for (const Case &c : cases) {
        TListJob j = WorkJob(10);
        // A null character stands for no status at all, which counts as not finished.
        j.mobstat = c.job == Open ? QChar() : QLatin1Char('F');
        j.isCosted = c.job == Checked;
        allalloc::Filters f;
        f.doubleCheck = c.doubleCheck;
        f.singleCheck = c.singleCheck;
        f.state = c.state;
        f.hideFinished = c.hideFinished;
        f.onlyFinished = c.onlyFinished;
        // The filter carries its own idea of today, so the rule does not need to read a clock.
        f.today = today;
        EXPECT_EQ(allalloc::IsVisibleJob(j, f), c.shown) << c.what;
    }

    // The date rule: a later day shows exactly its work, today (or before) all
    // but later work; days are the server's.
    struct Day {
        // Both are offsets in days from today, so 1 is tomorrow and -3 is three days ago.
        int picked, ready;
        bool shown;
    };
    // With tomorrow picked, work of today and of the day after is left out. With today picked,
    // work three days old still shows, but tomorrow's does not. With yesterday picked, today's
    // work shows too: for a day that is not in the future the limit is today, not the picked day.
    for (const Day d : {Day{1, 1, true}, Day{1, 0, false}, Day{1, 2, false}, Day{0, 0, true}, Day{0, -3, true},
                        Day{0, 1, false}, Day{-1, -1, true}, Day{-1, 0, true}})
        EXPECT_EQ(allalloc::DateRuleShows(today.addDays(d.ready), today.addDays(d.picked), today), d.shown)
            << d.picked << " " << d.ready;
    // An invalid date is tested on its own because it has no offset from today and so does not fit
    // the table above.
    EXPECT_TRUE(allalloc::DateRuleShows(QDate(), today, today)) << "a job without a ready time is not future work";
    // The same rule reached through IsVisibleJob, with byDate switched on. The other filter fields
    // keep their defaults, so the date decides both results.
    allalloc::Filters byDate;
    byDate.byDate = true;
    byDate.today = today;
    byDate.picked = today.addDays(2);
    TListJob later = WorkJob(11);
    // The third argument moves the day: two days on is the picked day, so the job shows. Moved
    // back to today, the same job disappears, although it would show if today were picked.
    later.time = TodayAt(8, 0, 2);
    EXPECT_TRUE(allalloc::IsVisibleJob(later, byDate));
    later.time = TodayAt(8, 0);
    EXPECT_FALSE(allalloc::IsVisibleJob(later, byDate));
}

TEST(WorkListRules, WhichJobsAreAllocatedWork)
{
    corvane::test::FixClockAt();
    // Stands in for the lookup of worked drivers. Driver 7, the one WorkJob gives by default, is
    // worked, and driver 9 in the cases is not.
    const auto worked = [](int drno) { return drno == 7; };
    struct Case {
        const char *what;
        std::function<void(TListJob &)> change;
        // 0 means that no driver is current.
        int currentDriver;
        bool belongs;
    };
    // A job needs an allocation time, a driver, and a driver who is worked or current. The box
    // cases part two states: "b", already in a box, takes the job out, while "P", still on its way
    // there, leaves it in. The lower-case letter shows that the box state is recognised in that
    // form too. The last two cases differ in the current driver alone, which is enough to let in
    // driver 9.
    const std::vector<Case> cases = {
        {"allocated to a worked driver", [](TListJob &) {}, 0, true},
        {"not allocated yet", [](TListJob &j) { j.time_a = QDateTime(); }, 0, false},
        {"no driver", [](TListJob &j) { j.drno = 0; }, 0, false},
        {"in a box", [](TListJob &j) { j.boxstat = QStringLiteral("b"); }, 0, false},
        {"on its way into a box", [](TListJob &j) { j.boxstat = QStringLiteral("P"); }, 0, true},
        {"a driver not worked", [](TListJob &j) { j.drno = 9; }, 0, false},
        {"that driver while he is the current one", [](TListJob &j) { j.drno = 9; }, 9, true},
    };
    for (const Case &c : cases) {
        TListJob j = WorkJob(20);
        c.change(j);
        EXPECT_EQ(allalloc::BelongsToAllocatedWork(j, c.currentDriver, worked), c.belongs) << c.what;
    }
}

TEST(WorkListRules, ToolbarAndItsButtons)
{
    corvane::test::FixClockAt();
    using allalloc::CompleteStep;
    using allalloc::DeallocateStep;
    // The same three stages as in the filter test, but open work has status A here instead of
    // none; both count as not finished.
    enum Job { Open, Finished, Checked };
    struct Case {
        const char *what;
        bool doubleCheck, singleCheck;
        Job job;
        // When this is false the hint below is not compared, so the hint text in such a case has
        // no effect.
        bool completeEnabled;
        const char *completeHint;
        const char *deallocateHint;
        CompleteStep complete;
        DeallocateStep deallocate;
    };
    // Under either kind of checking the complete button first marks open work as finished. With
    // double checking, a finished job cannot be completed until it is checked, and deallocating
    // goes back one stage at a time: the check comes off first, then the finish, then the driver.
    // With single checking, a finished job can be completed at once and isCosted is ignored, so
    // the step back from it is the un-finish.
    const Case cases[] = {
        {"no checking", false, false, Finished, true, "Complete (F3)", "Deallocate Job (F5)", CompleteStep::Complete,
         DeallocateStep::Deallocate},
        {"double, open: the first check finishes it", true, false, Open, true, "Finish Job", "Deallocate Job (F5)",
         CompleteStep::MarkFinished, DeallocateStep::Deallocate},
        {"double, finished: waits for its check", true, false, Finished, false, "Complete (F3)", "Un-Finish Job",
         CompleteStep::Complete, DeallocateStep::UnFinish},
        {"double, checked: completes, or the check comes off", true, false, Checked, true, "Complete (F3)",
         "Un-Clost Job", CompleteStep::Complete, DeallocateStep::ClearCosted},
        {"single, finished", true, true, Finished, true, "Complete (F3)", "Un-Finish Job", CompleteStep::Complete,
         DeallocateStep::UnFinish},
        {"single, checked: no check to clear", true, true, Checked, true, "Complete (F3)", "Un-Finish Job",
         CompleteStep::Complete, DeallocateStep::UnFinish},
        {"single, open", true, true, Open, true, "Finish Job", "Deallocate Job (F5)", CompleteStep::MarkFinished,
         DeallocateStep::Deallocate},
    };
    for (const Case &c : cases) {
        TListJob j = WorkJob(30);
        j.mobstat = c.job == Open ? QLatin1Char('A') : QLatin1Char('F');
        j.isCosted = c.job == Checked;
        // The last argument concerns the split button of a job that already has a second driver,
        // so it stays false here and is tried on its own below.
        const allalloc::ButtonStates b = allalloc::SetButtons(j, c.doubleCheck, c.singleCheck, false);
        EXPECT_EQ(b.completeEnabled, c.completeEnabled) << c.what;
        if (c.completeEnabled) {
            EXPECT_EQ(b.completeHint, QLatin1String(c.completeHint)) << c.what;
        }
        EXPECT_EQ(b.deallocateHint, QLatin1String(c.deallocateHint)) << c.what;
        // The step is worked out apart from the button states and takes no single-check flag. It
        // gives Complete even for the finished job whose button is disabled, so the disabled
        // button is what holds that job back.
        EXPECT_EQ(allalloc::CompleteButtonStep(j, c.doubleCheck), c.complete) << c.what;
        EXPECT_EQ(allalloc::DeallocateButtonStep(j, c.doubleCheck, c.singleCheck), c.deallocate) << c.what;
    }
    // A job with a second driver can be split only when the last argument allows it. A job without
    // one can be split either way, as far as the false case below shows.
    TListJob shared = WorkJob(31);
    shared.drno2 = 8;
    EXPECT_FALSE(allalloc::SetButtons(shared, false, false, false).splitEnabled);
    EXPECT_TRUE(allalloc::SetButtons(shared, false, false, true).splitEnabled);
    EXPECT_TRUE(allalloc::SetButtons(WorkJob(32), false, false, false).splitEnabled);
}

TEST(WorkListRules, MessagesToTheDriver)
{
    corvane::test::FixClockAt();
    // Stops are numbered from 0, so this job has pickup 0, one stop between at 1 and drop 2. Stop
    // 3 is past the end and gives an empty message.
    TListJob three = WorkJob(4711);
    for (const char *sub : {"NEWTOWN", "GLEBE", "MASCOT"})
        three.stops.push_back(TListJobStop(0, QString::fromLatin1(sub), QString(), QString(), 2000, 0, QDateTime(), 0, 0, 0));
    // This job has no stop list, just its from and to suburbs. Stop 1 is therefore its drop, while
    // stop 1 of the three-stop job is a stop on the way.
    TListJob two = WorkJob(4712);
    two.fromsub = QStringLiteral("NEWTOWN");
    two.tosub = QStringLiteral("ULTIMO");
    const QString q = QStringLiteral("Please go to");
    // Pickup and drop messages name the first and last suburbs of the whole trip; the message for
    // a stop between names its number and its own suburb.
    EXPECT_EQ(allocated::DriverMessage(three, 0, q), QStringLiteral("Please go to Pickup Job 4711 NEWTOWN to MASCOT"));
    EXPECT_EQ(allocated::DriverMessage(three, 1, q), QStringLiteral("Please go to Job 4711 stop 1 GLEBE"));
    EXPECT_EQ(allocated::DriverMessage(three, 2, q), QStringLiteral("Please go to Drop Job 4711 NEWTOWN to MASCOT"));
    EXPECT_EQ(allocated::DriverMessage(three, 3, q), QString());
    EXPECT_EQ(allocated::DriverMessage(two, 1, q), QStringLiteral("Please go to Drop Job 4712 NEWTOWN to ULTIMO"))
        << "a two-stop job after pickup: the drop";
    EXPECT_EQ(allocated::DirectDriverStop(two), 0);
    // The pickup time is what moves the driver's next stop from 0, the pickup, to 1, the drop.
    two.time_p = TodayAt(9, 30);
    EXPECT_EQ(allocated::DirectDriverStop(two), 1);
}

// ---- orders, groups and headings --------------------------------------------------------------------

class WorkListOrderTest : public ::testing::Test {
protected:
    // The clock is fixed first because TodayAt and the day captions depend on the current day. The
    // login globals are reset both here and in TearDown, since the group test writes service area
    // names into them.
    void SetUp() override
    {
        corvane::test::FixClockAt();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        ResetPreferences();
        ResetLoginGlobals();
    }
    void TearDown() override
    {
        ResetLoginGlobals();
        QLocale::setDefault(QLocale::system());
    }
    // Rows carry nothing but the key, in the order of the jobs given. The sort and the groups get
    // the rest of a job through the lookup from Of.
    static std::vector<SJob> Rows(const std::vector<TListJob> &jobs)
    {
        std::vector<SJob> rows;
        for (const TListJob &j : jobs) {
            SJob r;
            r.key = JobKey{j.book, j.bday};
            rows.push_back(r);
        }
        return rows;
    }
    // The lookup holds a reference to the vector and returns pointers into it, so the vector must
    // outlive it and must not grow while it is in use. It compares the book alone, which is enough
    // as long as no two jobs of a test share a number. A key it does not find gives nullptr, the
    // sign of a job that has left the cache.
    static worklist::JobOfKey Of(const std::vector<TListJob> &jobs)
    {
        return [&jobs](const JobKey &k) -> const TListJob * {
            for (const TListJob &j : jobs)
                if (j.book == k.book)
                    return &j;
            return nullptr;
        };
    }
    // Sorts rows that start in the order of the jobs and returns their book numbers, so the
    // expected lists can be written as plain numbers.
    static QList<int> Sorted(const std::vector<TListJob> &jobs, int order, bool reverse, Family family,
                             const QDateTime &now = TodayAt(12, 0))
    {
        std::vector<SJob> rows = Rows(jobs);
        worklist::SortRows(rows, Of(jobs), order, reverse, family, now);
        QList<int> out;
        for (const SJob &r : rows)
            out << r.key.book;
        return out;
    }
};

TEST_F(WorkListOrderTest, SortOrdersAndTheirTieBreaks)
{
    // Truck and equipment codes are read from a job's assets by category, so a case that sorts on
    // them has to add an asset first.
    const auto assets = [](TListJob &j, const char *category, const char *code) {
        TAsset a;
        a.acat = QString::fromLatin1(category);
        a.code = QString::fromLatin1(code);
        j.assets.push_back(a);
    };
    struct Case {
        const char *what;
        // A function, so the jobs are built when the case runs and the changes to single fields
        // stay next to the case they belong to.
        std::function<std::vector<TListJob>()> jobs;
        int order;
        bool reverse;
        Family family;
        QList<int> expected;
    };
    const std::vector<Case> cases = {
        {"ready time, then job number",
         [] {
             // Job 20 is first because it is ready at 08:00. Jobs 30 and 10 tie at 09:00, and the
             // lower number goes first although 30 joined first.
             TListJob a = WorkJob(30), b = WorkJob(10), c = WorkJob(20);
             c.time = TodayAt(8, 0);
             return std::vector<TListJob>{a, b, c};
         },
         3, false, Family::AllAllocated, {20, 10, 30}},
        {"reversed, tie-breaks included",
         [] { return std::vector<TListJob>{WorkJob(10), WorkJob(20)}; }, 3, true, Family::AllAllocated, {20, 10}},
        {"manifest jobs are not set apart here",
         [] {
             // Job 10 belongs to a manifest and joins second, yet its 07:00 ready time alone puts
             // it first.
             TListJob a = WorkJob(10), b = WorkJob(20);
             a.manid = 5, a.time = TodayAt(7, 0);
             return std::vector<TListJob>{b, a};
         },
         3, false, Family::AllAllocated, {10, 20}},
        {"driver (the first order), then ready time",
         [] {
             // Driver 3 comes before driver 9. Within driver 3, job 30 is ready at 08:00 and
             // precedes job 20, so the ready time outranks the job number as a tie-break.
             TListJob a = WorkJob(10, 9), b = WorkJob(20, 3), c = WorkJob(30, 3);
             c.time = TodayAt(8, 0);
             return std::vector<TListJob>{a, b, c};
         },
         16, false, Family::AllAllocated, {30, 20, 10}},
        {"client without regard to case",
         [] {
             // "ACME" and "acme" count as equal, so the ready time decides between them and job 30
             // goes first. A comparison by letter case would have put job 20 ahead.
             TListJob a = WorkJob(10), b = WorkJob(20), c = WorkJob(30);
             a.client = QStringLiteral("zed"), b.client = QStringLiteral("ACME"), c.client = QStringLiteral("acme");
             c.time = TodayAt(8, 0);
             return std::vector<TListJob>{a, b, c};
         },
         2, false, Family::AllAllocated, {30, 20, 10}},
        {"service area",
         [] {
             TListJob a = WorkJob(10), b = WorkJob(20);
             a.sa = 5, b.sa = 2;
             return std::vector<TListJob>{a, b};
         },
         1, false, Family::AllAllocated, {20, 10}},
        {"mobile status by rank, none first",
         [] {
             // The rank is none, A, E, P, F. It is not alphabetical, where F would come before P,
             // so a plain comparison of the letters fails this case.
             TListJob a = WorkJob(10), b = WorkJob(20), c = WorkJob(30), d = WorkJob(40), e = WorkJob(50);
             a.mobstat = QLatin1Char('F'), b.mobstat = QLatin1Char('A'), c.mobstat = QLatin1Char('P');
             d.mobstat = QLatin1Char('E');
             return std::vector<TListJob>{a, b, c, d, e};
         },
         15, false, Family::AllAllocated, {50, 20, 40, 30, 10}},
        {"overdue keeps days and the sign",
         [] {
             // The key is the number of minutes past due, smallest first. Job 30 is due at 14:00,
             // which gives -120 and the first place; job 20 was due at 11:00 and has 60. Job 10
             // was due on the day before and has the largest key; judged by time of day alone it
             // would land in the wrong place.
             TListJob a = WorkJob(10), b = WorkJob(20), c = WorkJob(30);
             for (TListJob *j : {&a, &b, &c})
                 j->timesup = 60;
             a.time = TodayAt(12, 0, -1).addSecs(-3600); // due 25 hours before noon
             b.time = TodayAt(10, 0);                     // an hour overdue
             c.time = TodayAt(13, 0);                     // due in two hours
             return std::vector<TListJob>{a, b, c};
         },
         0, false, Family::AllAllocated, {30, 20, 10}},
        {"truck code, then driver",
         [assets] {
             // "T1" and "t1" are the same truck, so the driver decides and driver 3 goes before
             // driver 9. Job 30 has the lowest driver number but still comes last, because the
             // truck code is compared first.
             TListJob a = WorkJob(10, 9), b = WorkJob(20, 3), c = WorkJob(30, 1);
             assets(a, "TRUCK", "T1"), assets(b, "TRUCK", "t1"), assets(c, "TRUCK", "T2");
             return std::vector<TListJob>{a, b, c};
         },
         17, false, Family::AllAllocated, {20, 10, 30}},
        {"equipment",
         [assets] {
             TListJob a = WorkJob(10), b = WorkJob(20);
             assets(a, "MISC", "ZZ"), assets(b, "MISC", "AA");
             return std::vector<TListJob>{a, b};
         },
         19, false, Family::AllAllocated, {20, 10}},
        {"no order keeps the rows as they joined",
         [] { return std::vector<TListJob>{WorkJob(30), WorkJob(10), WorkJob(20)}; }, -1, true, Family::AllAllocated,
         {30, 10, 20}},
        {"completed: order 19 is the completion, newest first reversed",
         [] {
             // Forward, jobs 10 and 30 tie at 10:00 and the earlier ready time puts 30 first, with
             // 20 last at 11:00. Reversing turns the tie-break round as well, giving 20, 10, 30.
             TListJob a = WorkJob(10), b = WorkJob(20), c = WorkJob(30);
             a.time_c = TodayAt(10, 0), b.time_c = TodayAt(11, 0), c.time_c = TodayAt(10, 0);
             c.time = TodayAt(8, 0);
             return std::vector<TListJob>{a, b, c};
         },
         19, true, Family::Completed, {20, 10, 30}},
        {"completed has no driver order",
         [] { return std::vector<TListJob>{WorkJob(10, 9), WorkJob(20, 3)}; }, 16, false, Family::Completed, {10, 20}},
    };
    for (const Case &c : cases) {
        // Kept in a local variable because the lookup made inside Sorted refers to this vector.
        const std::vector<TListJob> jobs = c.jobs();
        EXPECT_EQ(Sorted(jobs, c.order, c.reverse, c.family), c.expected) << c.what;
    }
    // Without an ETD the overdue key is the minutes of the day of now.
    EXPECT_EQ(worklist::OverdueMinutes(QDateTime(), TodayAt(10, 30)), 630);
    // The count is now minus ETD, so it is positive once the job is overdue. From 10:00 to 09:00
    // the next day is 1380 minutes; the difference runs across midnight and is not taken from the
    // times of day.
    EXPECT_EQ(worklist::OverdueMinutes(TodayAt(10, 0), TodayAt(9, 0, 1)), 23 * 60);
}

TEST_F(WorkListOrderTest, InsertingTouchedRowsGivesTheFullSortsOrder)
{
    // A day of jobs that differ, and tie, on every key the orders read.
    const QStringList words = {QStringLiteral("Ryde"), QStringLiteral("epping"), QStringLiteral("Auburn"),
                               QStringLiteral("Zetland"), QStringLiteral("bondi")};
    // The last status is a space, so every fifth job has a blank status as a further value to
    // rank.
    const char *statuses = "APEF ";
    std::vector<TListJob> jobs;
    // The remainders spread the values while making them repeat: clients come round every five
    // jobs and drivers every four. Many rows therefore tie on the main key, and their places
    // depend on the tie-breaks, which is where inserting and sorting could drift apart.
    for (int b = 1; b <= 40; ++b) {
        TListJob j = WorkJob(b, (b * 3) % 4);
        j.time = TodayAt(6 + (b * 7) % 9, (b * 13) % 60);
        // Odd numbers were allocated on the day before, so the allocation order has to look at the
        // date as well as the time.
        j.time_a = TodayAt(7 + b % 3, 0, -(b % 2));
        j.time_c = TodayAt(9 + (b * 5) % 4, 30);
        j.time_p = TodayAt(8, (b * 11) % 60);
        j.timesup = (b % 4) * 30;
        j.client = words[b % 5];
        j.rate = words[(b + 1) % 5].left(3);
        j.fromsub = words[(b + 2) % 5];
        j.tosub = words[(b * 2) % 5];
        j.sa = b % 3;
        j.mobstat = QLatin1Char(statuses[b % 5]);
        TAsset a;
        a.acat = QStringLiteral("TRUCK");
        a.code = words[(b + 4) % 5];
        j.assets.push_back(a);
        jobs.push_back(j);
    }
    // One job has left the cache: it stays last either way.
    std::vector<SJob> all = Rows(jobs);
    // No job has number 999, so the lookup returns nullptr for this row. As 999 % 7 is 5, the row
    // ends up among the kept ones, and the inserted rows have to go in ahead of it.
    SJob gone;
    gone.key = JobKey{999, corvane::test::TodayJobDay()};
    all.push_back(gone);
    const QDateTime now = TodayAt(12, 0);
    const auto books = [](const std::vector<SJob> &rows) {
        QList<int> out;
        for (const SJob &r : rows)
            out << r.key.book;
        return out;
    };
    for (Family family : {Family::AllAllocated, Family::Completed})
        for (int order = 0; order <= 20; ++order) {
            // An order the family does not have gives no comparer and is passed over, such as the
            // driver order 16 in the completed family. Running up to 20 lets the loop find the
            // orders by itself instead of listing them.
            if (!worklist::ComparerOf(order, family))
                continue;
            for (bool reverse : {false, true}) {
                std::vector<SJob> full = all;
                worklist::SortRows(full, Of(jobs), order, reverse, family, now);
                std::vector<SJob> kept, touched;
                // Books 3, 10, 17, 24, 31 and 38 are taken out as touched, and the other rows
                // stay. The six are spread over the day, so they have to go in at different
                // places.
                for (const SJob &r : all)
                    (r.key.book % 7 == 3 ? touched : kept).push_back(r);
                // The kept rows must already be in the order, direction and family that InsertRows
                // is then given, since it places the touched rows among them. The touched rows are
                // handed over unsorted.
                worklist::SortRows(kept, Of(jobs), order, reverse, family, now);
                worklist::InsertRows(kept, touched, Of(jobs), order, reverse, family, now);
                EXPECT_EQ(books(kept), books(full)) << "order " << order << (reverse ? " reversed" : "")
                                                    << (family == Family::Completed ? " completed" : "");
            }
        }
}

TEST_F(WorkListOrderTest, HeadingClicksChooseTheOrder)
{
    using namespace AllAllocCol;
    // The heading clicked, followed by the order, direction and description expected after that
    // click.
    struct Step {
        int kind;
        int order;
        int reverse;
        const char *description;
    };
    struct Case {
        const char *what;
        Family family;
        // The state before the first click. Each step then starts from what the one before it
        // left, so the steps of a case cannot be rearranged.
        int order, reverse;
        std::vector<Step> steps;
    };
    // From and To first give the service area and then their own suburb; another click on From
    // returns to the area and never reverses. Most other headings start forward and reverse when
    // clicked again. Job No gives order -1 and flips the direction at once, so the first click
    // from 0 already gives 1. The completed family has no driver order, so its Driver heading acts
    // in that same way: from a reversed start it ends at -1 with direction 0.
    const std::vector<Case> cases = {
        {"From twice: service area then pickup suburb, a third click service area again", Family::AllAllocated, 16, 0,
         {{From, 1, 0, "Service Area"}, {From, 9, 0, "From Suburb"}, {From, 1, 0, "Service Area"}}},
        {"To twice: the delivery suburb", Family::AllAllocated, 16, 0,
         {{To, 1, 0, "Service Area"}, {To, 10, 0, "To Suburb"}}},
        {"the same heading reverses", Family::AllAllocated, 16, 0,
         {{Client, 2, 0, "Client Code"}, {Client, 2, 1, "Client Code Reverse Order"}, {Driver, 16, 0, "Driver"},
          {Driver, 16, 1, "Driver Reverse Order"}}},
        {"Job No: unsorted, the direction flips each time", Family::AllAllocated, 16, 0,
         {{JobNo, -1, 1, "Job Number Reverse Order"}, {JobNo, -1, 0, "Job Number"}}},
        {"equipment reversed has its own name", Family::AllAllocated, 16, 0,
         {{Equip, 19, 0, "Equip"}, {Equip, 19, 1, "Equipment Reverse Order"}}},
        {"the other headings", Family::AllAllocated, 16, 0,
         {{TimesUp, 0, 0, "Overdue Time"}, {Ready, 3, 0, "Ready Time"}, {Service, 5, 0, "Service Code"},
          {Allocated, 6, 0, "Allocated Time"}, {Pickup, 8, 0, "Pickup Time"}, {Etd, 14, 0, "ETD Time"},
          {MobileStatus, 15, 0, "Mobile Status"}, {Truck, 17, 0, "Truck"}, {Trailer, 18, 0, "Trailer"}}},
        {"completed: Del orders by completion, again reversed", Family::Completed, 19, 1,
         {{AllAllocCol::Completed, 19, 0, "Completed Time"}, {AllAllocCol::Completed, 19, 1, "Completed Time Reverse Order"}}},
        {"completed: no driver heading", Family::Completed, 19, 1, {{Driver, -1, 0, "Job Number"}}},
    };
    for (const Case &c : cases) {
        int order = c.order, reverse = c.reverse;
        for (const Step &s : c.steps) {
            // Changes order and reverse in place, which is how one click leads on to the next.
            worklist::HeadingClick(s.kind, c.family, order, reverse);
            EXPECT_EQ(order, s.order) << c.what << " kind " << s.kind;
            EXPECT_EQ(reverse, s.reverse) << c.what << " kind " << s.kind;
            EXPECT_EQ(worklist::GetSortDescription(order, reverse == 1, c.family), QLatin1String(s.description)) << c.what;
        }
    }
    // Order 7 has no heading; the bold heading follows the order.
    for (int kind = 0; kind < AllAllocCol::Count; ++kind)
        EXPECT_NE(worklist::HeadingClickOrder(kind, Family::AllAllocated), 7);
    // This is the way back from an order to the heading shown in bold. Order 1 can be reached from
    // both From and To, but only From is marked for it. Orders 7 and -1 give -1, no bold heading.
    const std::pair<int, int> bold[] = {{0, TimesUp}, {1, From},   {2, Client},  {3, Ready},   {5, Service},
                                        {6, Allocated}, {8, Pickup}, {9, From},    {10, To},     {14, Etd},
                                        {15, MobileStatus}, {16, Driver}, {17, Truck}, {18, Trailer}, {19, Equip},
                                        {7, -1},      {-1, -1}};
    for (const auto &[order, kind] : bold)
        EXPECT_EQ(worklist::BoldKindOfOrder(order, Family::AllAllocated), kind) << order;
    // Order 19 means equipment in one family and completion in the other, so an order number means
    // nothing without its family.
    EXPECT_EQ(worklist::BoldKindOfOrder(19, Family::Completed), AllAllocCol::Completed);

    // The spaces at both ends are part of the text and are compared too.
    EXPECT_EQ(worklist::AllAllocatedHeading(16, false), QStringLiteral("        All Allocated Work by Driver "));
    // With the last argument false the heading leaves out the order, even though an order and a
    // direction are passed.
    EXPECT_EQ(worklist::CompletedHeading(19, true, false), QStringLiteral("        Completed Work"));
    EXPECT_EQ(worklist::CompletedHeading(19, true, true),
              QStringLiteral("        Completed Work by Completed Time Reverse Order "));
}

TEST_F(WorkListOrderTest, GroupHeadings)
{
    __global_servareas[2] = QStringLiteral("City");
    __global_servareas[5] = QStringLiteral("North");
    // AddGroups does not sort, so the jobs are listed here with equal clients and equal areas
    // already next to each other.
    std::vector<TListJob> jobs{WorkJob(10), WorkJob(20), WorkJob(30), WorkJob(40)};
    jobs[0].client = QStringLiteral("ACME"), jobs[1].client = QStringLiteral("acme"), jobs[2].client = QStringLiteral("BOLT");
    jobs[3].client = QStringLiteral("Bolt");
    jobs[0].sa = jobs[1].sa = 2, jobs[2].sa = jobs[3].sa = 5;
    // Just one job was allocated on the day before, and it stands between jobs of today, so it
    // parts the allocation groups.
    jobs[2].time_a = TodayAt(9, 0, -1);
    jobs[3].time_c = TodayAt(16, 0);
    // Flattens the result to one list: a group row gives its caption and a job row its number, so
    // the place of each heading is checked along with its text.
    const auto captions = [&](int order, Family family) {
        QStringList out;
        for (const SJob &r : worklist::AddGroups(order, family, Rows(jobs), Of(jobs), false))
            out << (r.group ? r.caption : QString::number(r.key.book));
        return out;
    };
    // Built with the function under test because the captions contain the current day. The exact
    // format is checked at the end against a fixed date.
    const QString today = worklist::GetTimeDescription(TodayAt(9, 5), false);
    const QString yesterday = worklist::GetTimeDescription(TodayAt(9, 0, -1), false);
    EXPECT_EQ(captions(2, Family::AllAllocated), (QStringList{"ACME", "10", "20", "BOLT", "30", "40"}))
        << "case does not part a group";
    EXPECT_EQ(captions(1, Family::AllAllocated), (QStringList{"City", "10", "20", "North", "30", "40"}));
    // A heading starts wherever the day differs from the row before, so today's caption appears
    // twice around the one job of yesterday. Rows that are not sorted by the same order would be
    // split up like this.
    EXPECT_EQ(captions(6, Family::AllAllocated), (QStringList{today, "10", "20", yesterday, "30", today, "40"}));
    // Order 7 groups by completion day although no heading click leads to it. Jobs not yet
    // completed share one "No Time" group.
    EXPECT_EQ(captions(7, Family::AllAllocated),
              (QStringList{"No Time", "10", "20", "30", worklist::GetTimeDescription(TodayAt(16, 0), false), "40"}));
    EXPECT_EQ(captions(8, Family::AllAllocated), (QStringList{"No Time", "10", "20", "30", "40"}));
    // These orders add no headings, so the rows come back as they went in.
    for (int order : {0, 3, 9, 14, 16})
        EXPECT_EQ(captions(order, Family::AllAllocated), (QStringList{"10", "20", "30", "40"})) << order;
    EXPECT_EQ(captions(1, Family::Completed), captions(1, Family::AllAllocated));
    // The completed family does not group by the day orders 6, 7 and 8, although the all allocated
    // family does; its service area groups are the same in both.
    for (int order : {3, 6, 7, 8, 19})
        EXPECT_EQ(captions(order, Family::Completed), (QStringList{"10", "20", "30", "40"})) << order;
    // The flag puts the month first: 4 March is 3/4 with it and 4/3 without. Day and month have no
    // leading zeros, and the time of day is left out, so jobs of one day share a caption.
    EXPECT_EQ(worklist::GetTimeDescription(QDateTime(QDate(2025, 3, 4), QTime(9, 0)), true), QStringLiteral("Tue 3/4/2025"));
    EXPECT_EQ(worklist::GetTimeDescription(QDateTime(QDate(2025, 3, 4), QTime(9, 0)), false), QStringLiteral("Tue 4/3/2025"));
}

}
