// "Show All Drivers": the allocated rows kept per driver as pushed changes
// arrive give the rows, groups and idle drivers that sorting and grouping
// every job afresh gives.
#include "board/AllocatedJobs.h"
#include "board/DespatchBoardFixture.h"
#include "support/TestMain.h"

#include "board/Frames/AllocatedDriverRows.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/AllocatedOrder.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/grid/JobGridModel.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QLocale>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <random>

namespace {

using corvane::test::Job;
using corvane::test::Today;

// Turns each row into one text: a group row gives its caption, a job row its number. Comparing two
// such lists checks order, headings and jobs in one go, but not a job's day, which the text leaves
// out.
QStringList Shown(const std::vector<SJob> &rows)
{
    QStringList out;
    for (const SJob &r : rows)
        out << (r.group ? r.caption : QString::number(r.key.book));
    return out;
}

// Rows kept per driver through places, moves and removals, against the
// full sort by driver and ready time and its grouping, both directions.
TEST(AllocatedDriverRowsRules, KeptRowsEqualAFullSortAndGrouping)
{
    corvane::test::FixClockAt();
    std::vector<TListJob> jobs;
    // The fixed seed makes the generator give the same numbers on each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    for (int book = 1; book <= 60; ++book) {
        TListJob j = Job(book, 3 + int(random() % 6) * 2); // drivers 3, 5, ..., 13
        // Four hours by three minutes make 12 different times for 60 jobs, so ties are certain and
        // the tie-break is put to use.
        j.time = Today(6 + int(random() % 4), int(random() % 3) * 20); // many equal times
        // Books 9, 18, 27, 36, 45 and 54 go on a manifest: the odd ones on 41, the even ones on
        // 40. The sequence is 0 to 3, so two jobs of one manifest may share it.
        if (book % 9 == 0)
            j.manid = 40 + book % 2, j.manseq = int(random() % 4);
        if (book % 13 == 0)
            j.time = QDateTime(); // no ready time sorts first
        jobs.push_back(j);
    }
    // Reads the jobs in place, so a change made to them later is seen by the next full sort
    // without further ado. A key that matches no job gives null.
    const auto jobOf = [&](const JobKey &k) -> const TListJob * {
        for (const TListJob &j : jobs)
            if (j.book == k.book && j.bday == k.bday)
                return &j;
        return nullptr;
    };
    allocated::GroupContext g;
    g.allDrivers = true;
    // Driver 11 has an empty caption, which brings the heading for a driver without one into the
    // comparison.
    g.driverCaption = [](int drno) { return drno == 11 ? QString() : QStringLiteral("D%1").arg(drno); };
    // Driver 1 lies below the lowest driver with work and 20 above the highest; 4, 6 and 8 fall
    // between. Both ends and the gaps are thus compared.
    g.vacant = {{1, QStringLiteral("V1")}, {4, QStringLiteral("V4")}, {6, QStringLiteral("V6")},
                {8, QStringLiteral("V8")}, {20, QStringLiteral("V20")}};
    // The yardstick: builds the rows from the jobs as they stand at the call, sorts them in full
    // and adds the groups. Jobs with driver 0 are passed over, which is how a removed job drops
    // out here.
    const auto expected = [&](bool reverse) {
        std::vector<SJob> rows;
        for (const TListJob &j : jobs)
            if (j.drno > 0) {
                SJob r;
                r.key = JobKey{j.book, j.bday};
                rows.push_back(r);
            }
        allocated::SortRows(rows, jobOf, 3, reverse, true, LocalNow());
        // The grouping is not told the direction; it takes the rows in the order the sort left
        // them.
        return Shown(allocated::AddGroups(3, rows, jobOf, false, g));
    };

    allocated::DriverRows kept;
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Placing the jobs in a shuffled order means a row has to find its place among those already
    // there; simply appending would not pass.
    std::shuffle(order.begin(), order.end(), random);
    for (size_t i : order)
        kept.place(JobKey{jobs[i].book, jobs[i].bday}, jobs[i]);
    // Asks the kept rows with the same captions and idle drivers that the full grouping uses, so a
    // difference can come only from how the rows were kept.
    const auto grid = [&](bool reverse) { return Shown(kept.gridRows(reverse, g.driverCaption, g.vacant)); };
    // Stops the test if the starting rows already differ, since the changes below build on them.
    ASSERT_EQ(grid(false), expected(false));
    EXPECT_EQ(grid(true), expected(true)) << "drivers and their jobs reversed, no idle drivers";

    struct Change {
        const char *what;
        std::function<void()> apply;
    };
    // Book numbers start at 1 and the list is never reordered, so book 5 is at index 4.
    const auto at = [&](int book) -> TListJob & { return jobs[size_t(book - 1)]; };
    // Places a job under a key that already has a row, so the old row must give way to the new
    // one. The job has to be changed first, because its values are read at the call.
    const auto replace = [&](int book) { kept.place(JobKey{book, at(book).bday}, at(book)); };
    // The changes build on one another. Job 10 is removed, then driver 9 loses his jobs, and then
    // job 10 comes back on driver 9 as his single job, which the removals at the end rely on. A
    // removal also sets the driver to 0 to keep the full sort in step.
    const Change changes[] = {
        {"a later ready time", [&] { at(5).time = Today(11, 0), replace(5); }},
        {"to another driver", [&] { at(6).drno = 5, replace(6); }},
        {"to a driver with no work yet", [&] { at(7).drno = 7, replace(7); }},
        {"onto a manifest", [&] { at(8).manid = 40, at(8).manseq = 1, replace(8); }},
        {"off its manifest", [&] { at(9).manid = 0, replace(9); }},
        {"gone", [&] { kept.remove(JobKey{10, at(10).bday}), at(10).drno = 0; }},
        {"every job of a driver gone", [&] {
             for (TListJob &j : jobs)
                 if (j.drno == 9)
                     kept.remove(JobKey{j.book, j.bday}), j.drno = 0;
         }},
        {"back to work", [&] { at(10).drno = 9, replace(10); }},
    };
    for (const Change &c : changes) {
        c.apply();
        EXPECT_EQ(grid(false), expected(false)) << c.what;
        EXPECT_EQ(grid(true), expected(true)) << c.what << ", reversed";
    }
    // Removing a row returns the number of the driver it was under, here 9; a key without a row
    // returns -1.
    EXPECT_EQ(kept.remove(JobKey{10, at(10).bday}), 9);
    EXPECT_EQ(kept.remove(JobKey{10, at(10).bday}), -1) << "no row left to take";
}

// One captions object serves the whole test while the driver's fields change between calls. A text
// held on to after its field changed would differ from the one made directly.
TEST(AllocatedDriverRowsRules, CaptionsFollowTheDriver)
{
    corvane::test::FixClockAt();
    allocated::DriverCaptions captions;
    TdriverDetails d;
    d.drNumber = 14;
    d.drname = QStringLiteral("Fred");
    d.drlocation = QStringLiteral("CITY");
    const QDate today = LocalToday();
    EXPECT_EQ(captions.group(d), allocated::DriverGroupCaption(d));
    d.drtosub = QStringLiteral("NEWTOWN");
    EXPECT_EQ(captions.group(d), allocated::DriverGroupCaption(d)) << "a new heading shows at once";
    d.drlocation = QStringLiteral("PORT");
    EXPECT_EQ(captions.group(d), allocated::DriverGroupCaption(d));
    d.despno = QStringLiteral("A4");
    EXPECT_EQ(captions.group(d), allocated::DriverGroupCaption(d));

    d.drClearTime = Today(8, 30);
    EXPECT_EQ(captions.vacant(d, allocated::VacantSince(d, today), today), allocated::VacantCaption(d, today));
    d.drUpdated = Today(9, 10);
    EXPECT_EQ(captions.vacant(d, allocated::VacantSince(d, today), today), allocated::VacantCaption(d, today))
        << "a report today counts over the clear";
    d.drlocation = QStringLiteral("PORT");
    EXPECT_EQ(captions.vacant(d, allocated::VacantSince(d, today), today), allocated::VacantCaption(d, today));
    // With the report moved to yesterday, the clear at 08:30 today is the latest that still
    // counts.
    d.drUpdated = QDateTime(today.addDays(-1), QTime(9, 0));
    EXPECT_EQ(allocated::VacantSince(d, today), Today(8, 30)) << "yesterday's report does not count";
}

// ---- the panel ----------------------------------------------------------------------------------

// Two despatchers' panels with all drivers shown: one kept up by the pushed
// changes, and one made afresh from the cache after each change.
class AllocatedAllDriversTest : public ::testing::Test {
protected:
    // Fills the cache before the panel opens, so the kept panel starts from a full build and lives
    // on pushed changes from there. Drivers 3, 5, 7 and 9 get the work; the other numbers from 2
    // to 12 stay idle.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        ResetListCacheHooks();
        corvane::test::ResetBoardState();
        allocatedHooks() = AllocatedHooks{};
        for (int drno = 2; drno <= 12; ++drno)
            addDriver(drno);
        // Idle drivers between those with work, one of them on a break all day.
        GetDriverDetails(4)->drClearTime = Today(7, 15);
        GetDriverDetails(6)->drUpdated = Today(8, 40);
        // Yesterday's clear gives driver 10 nothing to report for today, unlike drivers 4 and 6.
        GetDriverDetails(10)->drClearTime = QDateTime(LocalToday().addDays(-1), QTime(7, 0));
        // The driver follows from the book number: 1 goes to driver 5, 2 to 7, 3 to 9 and 4 to 3,
        // six jobs each. Ready times run from 07:00 to 11:00.
        for (int book = 1; book <= 24; ++book)
            push(lcInsert, book, 3 + (book % 4) * 2, QStringLiteral("ready=\"%1\"").arg(stamp(Today(7 + book % 5, 0))));
        push(lcInsert, 30, 0, QString()); // waiting for a driver
        kept = openPanel();
    }
    void TearDown() override
    {
        // The panel is detached and destroyed before the board state it shows is cleared.
        kept->detach();
        kept.reset();
        corvane::test::ClearBoardState();
        allocatedHooks() = AllocatedHooks{};
        QLocale::setDefault(QLocale::system());
    }

    static void addDriver(int drno)
    {
        TdriverDetails *d = corvane::test::AddVisibleDriver(
            QStringLiteral("<record dr_number=\"%1\" dr_fname=\"Fred\" dr_sname=\"Smith\"/>").arg(drno));
        d->despno = QString::number(drno * 10);
        d->drlocation = QStringLiteral("CITY");
    }
    static QString stamp(const QDateTime &t) { return XMLGetStringDateTime(t); }
    // The list channel's push of a job (a job it holds already takes the new values);
    // an allocated job carries its time of allocation.
    static void push(int func, int book, int drno, const QString &more)
    {
        // Writes the job as XML and hands it straight to the list handler, with no server between.
        // With driver 0 the driver and allocation attributes are left out, as for a waiting job.
        pugi::xml_document d;
        QString job = QStringLiteral("<item><job book=\"%1\" bday=\"%2\"").arg(book).arg(JobDayFromDate(LocalToday()));
        if (drno)
            job += QStringLiteral(" driver=\"%1\" timea=\"%2\"").arg(drno).arg(stamp(Today(9, 5)));
        d.load_string((job + QLatin1Char(' ') + more + QStringLiteral("/></item>")).toUtf8().constData());
        jlHandler->JobListHandler(func, d.document_element(), 0);
    }
    // Opens a panel on the cache as it is now. The direction is set before the sort that applies
    // it. Whoever takes the panel detaches it before letting it go.
    std::unique_ptr<TFrameAllocated> openPanel()
    {
        auto p = std::make_unique<TFrameAllocated>();
        p->resize(900, 400);
        p->attach(nullptr);
        p->ShowAllDrivers->setChecked(true);
        p->reverseSort = reverse;
        p->SortMe();
        return p;
    }
    static QStringList rows(const TFrameAllocated &p)
    {
        return Shown(p.model()->rows());
    }

    bool reverse = false;
    std::unique_ptr<TFrameAllocated> kept;
};

// Plays a list of changes into the kept panel and compares it after each with a panel opened that
// moment. The steps depend on their order: job 31 is given to idle driver 8 and later deleted, and
// job 2 goes to driver 11 before he is hidden.
TEST_F(AllocatedAllDriversTest, PushedChangesGiveTheRowsOfAFullRebuild)
{
    const QString ready = QStringLiteral("ready=\"%1\"").arg(stamp(Today(8, 0)));
    struct Change {
        const char *what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"allocate a waiting job", [&] { push(lcInsert, 30, 9, ready); }},
        {"allocate to an idle driver", [&] { push(lcInsert, 31, 8, ready); }},
        {"reallocate to another driver", [&] { push(lcInsert, 2, 11, QStringLiteral("ready=\"%1\"").arg(stamp(Today(9, 0)))); }},
        {"pick up", [&] {
             // Book 3 gives driver 9, the one he has from the setup, and the ready time of 10:00
             // is unchanged too, so the pickup is what differs.
             push(lcInsert, 3, 3 + (3 % 4) * 2,
                  QStringLiteral("ready=\"%1\" timep=\"%2\" mstat=\"P\"").arg(stamp(Today(10, 0)), stamp(Today(10, 5))));
         }},
        {"onto a manifest", [&] { push(lcInsert, 4, 3, QStringLiteral("manid=\"7\" manseq=\"1\" %1").arg(ready)); }},
        {"complete", [&] { push(lcDelete, 5, 0, QString()); }},
        {"box", [&] { push(lcInsert, 6, 5, QStringLiteral("box=\"B\" %1").arg(ready)); }},
        {"deallocate", [&] { push(lcInsert, 7, 0, ready); }},
        {"remove a driver's last job", [&] { push(lcDelete, 31, 0, QString()); }},
        {"a driver's heading changes with a push", [&] {
             // The driver records are changed directly and nothing announces it. The push of job
             // 8, which is driver 3's, is what has to bring both the new heading and driver 6's
             // new idle line.
             GetDriverDetails(3)->drlocation = QStringLiteral("PORT");
             GetDriverDetails(6)->drUpdated = Today(9, 30);
             push(lcInsert, 8, 3, ready);
         }},
        {"driver gone", [&] {
             GetDriverDetails(11)->visible = false;
             kept->DrivAvailableRefresh(dlHandler->CountVisible());
         }},
        {"a job of a driver not shown", [&] { push(lcInsert, 32, 11, ready); }},
        {"driver back, with the job he got meanwhile", [&] {
             GetDriverDetails(11)->visible = true;
             kept->DrivAvailableRefresh(dlHandler->CountVisible());
         }},
        {"a job waiting for a driver", [&] { push(lcInsert, 33, 0, ready); }},
    };
    // The second round plays the same changes over what the first one left: job 30 is already with
    // driver 9 and job 5 already gone, so pushes that change little are covered too.
    for (bool rev : {false, true}) {
        SCOPED_TRACE(rev ? "reversed" : "ascending");
        reverse = rev;
        kept->reverseSort = rev;
        kept->SortMe();
        for (const Change &c : changes) {
            c.apply();
            // Brings the kept panel up to date at once, so the comparison need not wait for it.
            kept->flushNow();
            const auto fresh = openPanel();
            EXPECT_EQ(rows(*kept), rows(*fresh)) << c.what;
            EXPECT_EQ(kept->jobCount, fresh->jobCount) << c.what;
            fresh->detach();
        }
    }
    // Two panels could agree and both be wrong, so a few jobs are checked by name. The list is
    // searched for whole entries: "5" does not match 15.
    const QStringList shown = rows(*kept);
    EXPECT_TRUE(shown.contains(QStringLiteral("30"))) << "allocated while waiting";
    EXPECT_FALSE(shown.contains(QStringLiteral("5"))) << "completed";
    EXPECT_FALSE(shown.contains(QStringLiteral("6"))) << "boxed";
    EXPECT_TRUE(shown.contains(QStringLiteral("32"))) << "the driver's job once he is back";
}

}
