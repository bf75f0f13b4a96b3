// The completed work panel, the completed job check and the last allocated
// jobs against the development server: the completed list comes on the
// second list connection.
#include "worklists/AllocatedListsFixture.h"
#include "support/ModalWatch.h"

#include "drivers/Screens/TFDirectDriver.h"
#include "board/grid/JobGridModel.h"
#include "jobs/DespatchCommands.h"
#include "jobs/DriverListHandlers.h"
#include "jobs/WorkListsServices.h"
#include "link/Clock.h"
#include "worklists/AllAllocatedColumns.h"
#include "worklists/AllocatedListsInstall.h"
#include "worklists/CompletedCheckRules.h"
#include "worklists/Frames/TFrameCompleted.h"
#include "worklists/LastAllocatedRules.h"
#include "worklists/Screens/TFCheckCompleted.h"
#include "worklists/Screens/TFLastAllocated.h"
#include "support/HeadingsOnHide.h"
#include "support/TestClock.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using corvane::test::TodayAt;
using corvane::test::ReceivedElements;
using corvane::test::TodayJobDay;
using corvane::test::waitFor;
using corvane::test::WorkJob;

// Each test puts jobs on a development server and looks at what the client makes of the pushes
// that follow. The panel tests build their frame with openPanel and read it through rows(). The
// window tests open theirs through workListServices() and reach them by the global pointers
// FCheckCompleted and FLastAllocated. Two plain TESTs further down use the rules alone, without
// this fixture.
class CompletedWorkTest : public ::testing::Test, protected AllocatedListsServerFixture {
protected:
    void SetUp() override
    {
        prepareListsState();
        for (int d : {7, 8})
            addListDriver(d);
        // A fatal failure in SetUp keeps the test body from running, but TearDown still runs, so
        // it has to cope with a panel that was never made.
        ASSERT_TRUE(startListsServer());
    }
    void TearDown() override
    {
        // The panel is detached and destroyed before the list state is reset, so no live panel is
        // left attached while that state goes.
        if (panel)
            panel->detach();
        panel.reset();
        ResetAllocatedListsState();
        finishListsState();
    }
    // A completed job of today: allocated 09:05, completed minutes ago.
    void done(int book, int drno, int minutesAgo, const QString &more = QString(), bool allocated = true)
    {
        // Only the completion counts back from the clock; ready and allocation are fixed times of
        // today. A larger minutesAgo is therefore an older completion: 120 for job 801 against 60
        // for 802 puts 802 first when the newest leads.
        const QDateTime completed = LocalNow().addSecs(-60LL * minutesAgo);
        // Without an allocation the whole timea attribute is left out, rather than sent empty. The
        // extra attributes are filled in last, so a percent sign in them cannot be taken for one
        // of the numbered places.
        completedJob(book, QStringLiteral("client=\"ACME\" driver=\"%1\" ready=\"%2\" %3 timec=\"%4\" %5")
                               .arg(drno)
                               .arg(Stamp(TodayAt(9, 0)))
                               .arg(allocated ? QStringLiteral("timea=\"%1\"").arg(Stamp(TodayAt(9, 5))) : QString())
                               .arg(Stamp(completed))
                               .arg(more));
    }
    void openPanel()
    {
        panel = std::make_unique<TFrameCompleted>();
        panel->resize(900, 300);
        panel->show();
        // Qt gives keyboard focus only inside the active window, and the first test sets the focus
        // on the panel's grid before it presses a key.
        QApplication::setActiveWindow(panel.get());
        panel->attach(nullptr);
    }
    QList<int> rows() const
    {
        // A change that still waits for its turn is put into the model first, so callers can
        // compare right after the cache has changed. Group headings are then left out, which keeps
        // the expected lists to job numbers.
        panel->flushNow();
        QList<int> out;
        for (const SJob &r : panel->model()->rows())
            if (!r.group)
                out << r.key.book;
        return out;
    }
    // The rows the check window's grid shows. Its list of jobs changes as a
    // push arrives, the grid only on the feed's next turn: a test that picks
    // a grid row must wait for the grid, or it picks a row about to go.
    QList<int> checkRows() const
    {
        QList<int> out;
        // Unlike rows(), nothing is flushed here, so after a push this is polled inside waitFor.
        // After a click on ShowAllJobs it is read at once.
        for (const SJob &r : FCheckCompleted->model()->rows())
            out << r.key.book;
        return out;
    }

    // Null until openPanel makes it; the window tests never do.
    std::unique_ptr<TFrameCompleted> panel;
};

// One panel is carried through the whole test, so each step starts from the rows the step before
// it left: 802 and 801, then 804 added, then 802 gone. A step put in between changes the lists
// expected after it.
TEST_F(CompletedWorkTest, TheDriversCompletedWork)
{
    done(801, 7, 120);
    done(802, 7, 60);
    done(803, 8, 90);
    openPanel();
    EXPECT_EQ(panel->AllocHeading->text(), QStringLiteral("        Completed Work"));
    EXPECT_TRUE(panel->DriverName->text().isEmpty());
    EXPECT_EQ(panel->model()->rowCount(), 1) << "one empty row under the headings";
    // The empty row counts in rowCount but has no job behind it, so code that takes the job of a
    // row must expect null.
    EXPECT_EQ(panel->model()->jobAt(0), nullptr);

    panel->SelectDriver(7);
    // Job 803 belongs to driver 8 and stays out. Of driver 7's two, 802 was completed 60 minutes
    // ago and 801 120 minutes ago.
    EXPECT_EQ(rows(), (QList<int>{802, 801})) << "newest completion first";
    EXPECT_EQ(panel->AllocHeading->text(), QStringLiteral("        Completed Work by Completed Time Reverse Order "));
    EXPECT_EQ(panel->DriverName->text(), QStringLiteral("7   Fred Smith    "));
    // Choosing a driver starts with the completed time in reverse, so the first click on that
    // heading turns it to oldest first and the second click turns it back.
    panel->HeadingClicked(AllAllocCol::Completed);
    EXPECT_EQ(rows(), (QList<int>{801, 802}));
    panel->HeadingClicked(AllAllocCol::Completed);
    EXPECT_EQ(rows(), (QList<int>{802, 801}));

    // Completions come on the second connection: the driver's own are added.
    serverJob(804, QStringLiteral("driver=\"7\" timea=\"%1\"").arg(Stamp(TodayAt(9, 30))));
    serverJob(805, QStringLiteral("driver=\"8\" timea=\"%1\"").arg(Stamp(TodayAt(9, 30))));
    // The copies are dereferenced unchecked, which relies on serverJob having both jobs in the
    // cache when it returns.
    ASSERT_TRUE(DCComplete(*jlHandler->CopyJob(804, TodayJobDay()), QDateTime(), QDateTime()));
    ASSERT_TRUE(DCComplete(*jlHandler->CopyJob(805, TodayJobDay()), QDateTime(), QDateTime()));
    // The wait is for 805, the job completed last and the one that belongs to driver 8. Once it is
    // in the completed list, its absence from the rows shows that it was left out and not merely
    // late.
    ASSERT_TRUE(waitFor([&] { return jlHandler->GetCompletedJob(805, TodayJobDay()); }));
    EXPECT_EQ(rows(), (QList<int>{804, 802, 801}));
    // Un-completed, it leaves.
    ASSERT_TRUE(DCUncompleteJob(*jlHandler->CopyJob(802, TodayJobDay())));
    ASSERT_TRUE(waitFor([&] { return !jlHandler->GetCompletedJob(802, TodayJobDay()); }));
    EXPECT_EQ(rows(), (QList<int>{804, 801}));

    // "From" groups by service area, then sorts by the pickup suburb.
    panel->HeadingClicked(AllAllocCol::From);
    // The model is read directly here, because rows() would drop the very group row this step
    // looks for. The flush that rows() does must then be done by hand.
    panel->flushNow();
    EXPECT_TRUE(panel->model()->rowAt(0)->group);
    panel->HeadingClicked(AllAllocCol::From);
    panel->flushNow();
    EXPECT_FALSE(panel->model()->rowAt(0)->group);
    EXPECT_EQ(panel->GetSortDescription(), QStringLiteral("From Suburb"));

    // The grid's "d" opens the direct-driver window for the driver; the same driver again changes nothing.
    int directed = 0;
    {
        // The watch is set before the key is pressed, so that its callback is in place when the
        // window opens. The callback notes the driver and clicks Cancel, which keeps the window
        // from staying up, and the inner scope ends the watch before the next step. As directed
        // starts at 0, the 7 also proves that the window opened.
        ModalWatch<TFDirectDriver> watch([&](TFDirectDriver &f) {
            directed = f.currentDriver;
            f.Cancel->click();
        });
        panel->JobList->setFocus();
        QTest::keyClick(panel->JobList, Qt::Key_D);
    }
    EXPECT_EQ(directed, 7);
    panel->SelectDriver(7);
    EXPECT_EQ(rows().size(), 2);
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());

    // The driver file read again names another driver 7: the heading follows
    // as the drivers read again are told.
    TDriverListHandler file;
    for (const auto &d : dlHandler->driverList()) {
        // Each record is copied because AddDriver takes ownership of what it is given, while the
        // handler's list keeps its own. All drivers go into the new file, so the name of driver 7
        // is the only difference.
        auto record = std::make_unique<TdriverDetails>(*d);
        if (record->drNumber == 7)
            record->drname = QStringLiteral("Ben Lee");
        file.AddDriver(std::move(record));
    }
    DriversReloaded(dlHandler->TakeRecords(file));
    EXPECT_TRUE(corvane::test::waitFor([&] { return panel->DriverName->text() == QStringLiteral("7   Ben Lee    "); }))
        << panel->DriverName->text().toStdString();
}

// The pushes go straight into the list handler and not through the server, so the test decides
// what arrives between two turns of the event loop.
TEST_F(CompletedWorkTest, ARefreshOfTheCompletedListIsOneUpdate)
{
    openPanel();
    panel->SelectDriver(7);
    int layouts = 0;
    // Counting ends with the test: the panel outlives its locals.
    QObject counting;
    // Qt drops a connection when its context object is destroyed. Since counting is declared after
    // layouts it is destroyed first, and no signal can reach the lambda once the counter has gone.
    QObject::connect(panel->model(), &QAbstractItemModel::layoutChanged, &counting, [&] { ++layouts; });
    // The action is passed in func. The start and finish pushes carry the same kind of element as
    // the inserts, with book 0.
    const auto push = [](int func, int book) {
        pugi::xml_document d;
        d.load_string(QStringLiteral("<item type=\"Insert\" list=\"complete\"><job book=\"%1\" bday=\"%2\" driver=\"7\" "
                                     "timea=\"%3\" timec=\"%3\"/></item>")
                          .arg(book)
                          .arg(TodayJobDay())
                          .arg(XMLGetStringDateTime(TodayAt(9, 30)))
                          .toUtf8()
                          .constData());
        jlHandler->CompletedJobListHandler(func, d.document_element(), 0);
    };
    push(lcStart, 0);
    for (int book = 1000; book < 1200; ++book) {
        push(lcInsert, book);
        // Each insert gets a turn of the event loop. Without it an update could only be queued,
        // and a count of zero before the finish would prove nothing.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(layouts, 0) << "nothing is drawn while the refresh runs";
    push(lcFinish, 0);
    QCoreApplication::processEvents();
    // The second turn lets through whatever the first one queued, so a count of one also means
    // that no further update followed.
    QCoreApplication::processEvents();
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(rows().size(), 200);
}

// These checks need no server, panel or list: the rules take plain jobs, a lookup function and
// numbers.
TEST(CompletedCheckRules, ChangesColumnsAndOrders)
{
    corvane::test::FixClockAt();
    using completedcheck::Step;
    struct Case {
        const char *what;
        int action;
        bool allocated, costed, hasRow, showAll;
        Step step;
    };
    // The insert and modify cases follow one rule: a job belongs in the list when it is allocated
    // and is either unchecked or all jobs are shown. Belonging without a row gives Add and with a
    // row gives Refill. Not belonging gives Delete where there is a row and Nothing where there is
    // none.
    const Case cases[] = {
        {"new unchecked job", lcInsert, true, false, false, false, Step::Add},
        {"new job never allocated", lcInsert, false, false, false, false, Step::Nothing},
        {"new checked job", lcInsert, true, true, false, false, Step::Nothing},
        {"new checked job, all shown", lcInsert, true, true, false, true, Step::Add},
        {"checked while listed", lcModify, true, true, true, false, Step::Delete},
        {"checked while listed, all shown", lcModify, true, true, true, true, Step::Refill},
        {"changed, still unchecked", lcModify, true, false, true, false, Step::Refill},
        {"allocation cleared", lcModify, false, false, true, false, Step::Delete},
        {"removed", lcDelete, true, false, true, false, Step::Delete},
        {"cleared", lcClear, true, false, false, false, Step::Clear},
    };
    for (const Case &c : cases) {
        TListJob j = WorkJob(1);
        if (!c.allocated)
            j.time_a = QDateTime();
        // Both texts hold R, so the o alone makes the difference between a checked and an
        // unchecked job.
        j.bflags = c.costed ? QStringLiteral("Ro") : QStringLiteral("R");
        EXPECT_EQ(completedcheck::OnChange(c.action, &j, c.hasRow, c.showAll), c.step) << c.what;
    }

    TListJob j = WorkJob(2);
    j.rate = QStringLiteral("STD");
    j.bflags = QStringLiteral("FRo");
    // The column shows more than the rate field: a trailing f is added to STD.
    EXPECT_EQ(completedcheck::ColumnText(j, completedcheck::Rate), QStringLiteral("STD f"));
    EXPECT_EQ(completedcheck::ColumnText(j, completedcheck::Costed), QStringLiteral("*"));
    EXPECT_EQ(completedcheck::ColumnText(j, completedcheck::Qty), QString());
    // The second argument is the order in force, which a column without an order of its own hands
    // back: 0 stays 0 and 5 stays 5. Costed replaces it with 13, the order sorted below with the
    // unchecked jobs first.
    EXPECT_EQ(completedcheck::OrderOfColumn(completedcheck::Qty, 0), 0) << "Qty keeps the order";
    EXPECT_EQ(completedcheck::OrderOfColumn(completedcheck::Qty, 5), 5);
    EXPECT_EQ(completedcheck::OrderOfColumn(completedcheck::Costed, 5), 13);

    std::vector<TListJob> jobs{WorkJob(30), WorkJob(10), WorkJob(20)};
    jobs[0].time_c = TodayAt(9, 0), jobs[1].time_c = TodayAt(11, 0), jobs[2].time_c = TodayAt(9, 0);
    jobs[1].bflags = QStringLiteral("o");
    jobs[2].client = QStringLiteral("acme"), jobs[0].client = QStringLiteral("ZED"), jobs[1].client = QStringLiteral("Acme");
    const auto sorted = [&](int order) {
        // The keys are built afresh for each call, so each order starts from 30, 10, 20 and not
        // from the result of the sort before.
        std::vector<JobKey> keys{{30, jobs[0].bday}, {10, jobs[1].bday}, {20, jobs[2].bday}};
        completedcheck::Sort(keys, [&](const JobKey &k) -> const TListJob * {
            for (const TListJob &x : jobs)
                if (x.book == k.book)
                    return &x;
            return nullptr;
        }, order);
        QList<int> out;
        for (const JobKey &k : keys)
            out << k.book;
        return out;
    };
    EXPECT_EQ(sorted(0), (QList<int>{20, 30, 10})) << "completion time, ties by job number";
    EXPECT_EQ(sorted(1), (QList<int>{10, 20, 30}));
    // Without case, acme (20) and Acme (10) are equal and fall back to the job number, which gives
    // 10, 20 and then ZED (30). A comparison by case would put 20 last.
    EXPECT_EQ(sorted(2), (QList<int>{10, 20, 30})) << "client without case, then job number";
    EXPECT_EQ(sorted(13), (QList<int>{20, 30, 10})) << "unchecked first";
}

// Jobs 901 and 903 start unchecked and 902 checked. Each part below works on the rows left by the
// one before, so the row numbers passed to click depend on that order.
TEST_F(CompletedWorkTest, CheckingCompletedJobs)
{
    done(901, 7, 50);
    done(902, 7, 40, QStringLiteral("bflags=\"o\""));
    done(903, 8, 30);
    int modified = 0;
    // The hook notes the job and returns true only when both flags are set, so its answer also
    // tests how the check window calls it.
    allocatedHooks().RunModifyJob = [&](const TListJob &job, bool fromCompleted, bool fromDocket) {
        modified = job.book;
        return fromCompleted && fromDocket;
    };
    InstallAllocatedLists();
    workListServices().RunCheckCompletedWork();
    ASSERT_TRUE(FCheckCompleted);
    EXPECT_EQ(FCheckCompleted->windowTitle(), QStringLiteral("Completed Job Check"));
    EXPECT_EQ(checkRows(), (QList<int>{901, 903}));
    FCheckCompleted->ShowAllJobs->click();
    // 902 was completed 40 minutes ago, between 901 at 50 and 903 at 30, so it comes in as row 1,
    // where the star is read next.
    EXPECT_EQ(checkRows(), (QList<int>{901, 902, 903}));
    EXPECT_EQ(FCheckCompleted->model()->data(FCheckCompleted->model()->index(1, completedcheck::Costed), Qt::DisplayRole).toString(),
              QStringLiteral("*"));
    FCheckCompleted->ShowAllJobs->click();

    // A row the list made current by itself is acted on by nothing.
    QTableView *list = FCheckCompleted->CompletedJobList;
    list->setCurrentIndex(FCheckCompleted->model()->index(0, 0));
    EXPECT_FALSE(FCheckCompleted->Modify->isEnabled());
    FCheckCompleted->Modify->click();
    EXPECT_EQ(modified, 0);
    const auto click = [&](int row) {
        // Choosing a row takes a real mouse click, as setting the current index above did not
        // enable Modify. Mouse events of a Qt item view go to its viewport, and visualRect is in
        // viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(FCheckCompleted->model()->index(row, 1)).center());
    };

    // Modified, then checked on Yes: the mask as the server receives it; the
    // server's push takes the row away.
    click(0);
    EXPECT_TRUE(FCheckCompleted->Modify->isEnabled()) << "a click on the row already current chooses it";
    server.clearReceived();
    // The answer is queued before the click, because the question is asked while the click is
    // still being handled.
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    FCheckCompleted->Modify->click();
    EXPECT_EQ(modified, 901);
    EXPECT_EQ(ReceivedElements(server, true),
              QStringList{"job command=mask book=901 bday=" + XMLGetStringZELDate(TodayJobDay())
                          + " driver=7 optr=kate mask=set mode=jobcosted"});
    ASSERT_TRUE(waitFor([&] { return jlHandler->GetCompletedJob(901, TodayJobDay())->isCosted; }));
    // The cache is waited for first and the grid second, as the grid follows the cache a turn
    // later. The next click(0) would otherwise still land on 901.
    ASSERT_TRUE(waitFor([&] { return checkRows() == QList<int>{903}; }));

    // No sends nothing; a refusal is told.
    server.clearReceived();
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::No);
    click(0);
    FCheckCompleted->Modify->click();
    EXPECT_TRUE(server.received().isEmpty());
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("mask"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<job command=\"mask\" STATUS=\"FAILED\" ERROR=\"Locked\"/>"));
    });
    // Called directly, this skips the modify step and its question and goes straight to the
    // command. The row chosen by the last click, 903, is still the one it acts on.
    FCheckCompleted->MarkAsCostedClick();
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Failed to mark job 903 as checked [Locked]")));
    EXPECT_EQ(checkRows(), QList<int>{903});

    // A new completion without an allocation is not added by the listener.
    done(904, 7, 20, QString(), false);
    // 905 is completed after 904, so when 905 has reached the grid, 904 has had its chance and was
    // passed over.
    done(905, 7, 10);
    ASSERT_TRUE(waitFor([&] { return checkRows() == (QList<int>{903, 905}); }));

    // Invoiced work can be seen but not changed; a remote job is refused.
    PrefNoModifyRemoteJobs = true;
    done(906, 7, 5, QStringLiteral("remoteid=\"R9\""));
    ASSERT_TRUE(waitFor([&] { return checkRows().size() == 3; }));
    // Row 2 is 906: the rows run by completion time, and it was completed 5 minutes ago, after 903
    // and 905.
    click(2);
    FCheckCompleted->Modify->click();
    EXPECT_TRUE(corvane::test::dialogs().wasShown(
        QStringLiteral("Job booked by remote system. You can not modify this job.\rContact original booking company.")));
    FCheckCompleted->close();
    EXPECT_TRUE(waitFor([] { return !FCheckCompleted; }));
}

TEST(LastAllocatedRules, ReachAndOrder)
{
    const QDateTime now(QDate(2025, 3, 14), QTime(18, 0));
    EXPECT_EQ(lastalloc::CutOff(now, 60), QDateTime(QDate(2025, 3, 14), QTime(17, 0)));
    EXPECT_EQ(lastalloc::CutOff(now, 999), QDateTime(QDate(2025, 3, 14), QTime(1, 21))) << "16 hours 39 minutes back";
    // 1499 minutes are 24 hours 59 minutes. The hours are held at 23 and the 59 minutes kept, so
    // the reach is 23:59, and from 18:00 that is 18:01 the day before.
    EXPECT_EQ(lastalloc::CutOff(now, 1439 + 60), QDateTime(QDate(2025, 3, 13), QTime(18, 1)))
        << "the hours stop at 23";

    std::vector<TListJob> active(4), completed(1);
    const auto job = [](TListJob &j, int book, const QDateTime &a, const QDateTime &b) {
        j.book = book, j.bday = 1250314, j.time_a = a, j.time_b = b;
    };
    job(active[0], 1, QDateTime(QDate(2025, 3, 14), QTime(17, 30)), QDateTime(QDate(2025, 3, 14), QTime(8, 0)));
    job(active[1], 2, QDateTime(QDate(2025, 3, 13), QTime(17, 30)), QDateTime());  // yesterday
    job(active[2], 3, QDateTime(QDate(2025, 3, 14), QTime(16, 59)), QDateTime());  // before the cut-off
    job(active[3], 4, QDateTime(QDate(2025, 3, 14), QTime(17, 30)), QDateTime(QDate(2025, 3, 14), QTime(9, 0)));
    job(completed[0], 5, QDateTime(QDate(2025, 3, 14), QTime(17, 45)), QDateTime());
    // Wraps a vector as a function that visits each job, the form in which Search takes its two
    // lists. The vector is held by reference and must outlive the wrapper.
    const auto each = [](const std::vector<TListJob> &v) {
        return [&v](const std::function<void(const TListJob &)> &fn) {
            for (const TListJob &j : v)
                fn(j);
        };
    };
    QList<int> found;
    for (const JobKey &k : lastalloc::Search(each(active), each(completed), now, 60))
        found << k.book;
    // The cut-off is 17:00. Job 5, allocated at 17:45, leads. Jobs 4 and 1 share 17:30, and the
    // booking at 9:00 goes before the one at 8:00. Job 3 misses the cut-off by a minute, and job 2
    // was allocated the day before.
    EXPECT_EQ(found, (QList<int>{5, 4, 1})) << "newest first, equal allocations by the newest booking";
}

TEST_F(CompletedWorkTest, LastAllocatedJobs)
{
    // With the clock held at noon, a reach of 60 minutes starts at 11:00 and one of 180 at 9:00.
    // Job 952, allocated at 10:00, is found only by the second.
    SetLocalClockForTest(TodayAt(12, 0));
    serverJob(951, QStringLiteral("driver=\"7\" timea=\"%1\"").arg(Stamp(TodayAt(11, 30))));
    serverJob(952, QStringLiteral("driver=\"7\" timea=\"%1\"").arg(Stamp(TodayAt(10, 0))));
    completedJob(953, QStringLiteral("driver=\"8\" timea=\"%1\" timec=\"%2\"").arg(Stamp(TodayAt(11, 40)), Stamp(TodayAt(11, 50))));
    InstallAllocatedLists();
    workListServices().ShowLastAllocated();
    ASSERT_TRUE(FLastAllocated);
    TFLastAllocated *w = FLastAllocated;
    EXPECT_EQ(w->SpinEdit1->value(), 60);
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 1000);
    EXPECT_EQ(w->model()->rowCount(), 1) << "an empty row until the search";
    // The timer's signal is sent by name, so the search runs now and the test does not wait for
    // the interval.
    QMetaObject::invokeMethod(w->Timer1, "timeout");
    const auto books = [w] {
        QList<int> out;
        for (const JobKey &k : w->jobs())
            out << k.book;
        return out;
    };
    EXPECT_EQ(books(), (QList<int>{953, 951}));
    // Row 1 is 951, the second newest allocation.
    EXPECT_EQ(w->model()->data(w->model()->index(1, lastalloc::Driver), Qt::DisplayRole).toString(), QStringLiteral("7"));

    // Typing three digits waits two seconds after the last of them.
    w->SpinEdit1->setValue(1);
    w->SpinEdit1->setValue(18);
    w->SpinEdit1->setValue(180);
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 2000);
    EXPECT_EQ(books(), (QList<int>{953, 951})) << "not searched yet";
    QMetaObject::invokeMethod(w->Timer1, "timeout");
    EXPECT_EQ(books(), (QList<int>{953, 951, 952}));
    EXPECT_FALSE(w->Timer1->isActive());

    // A job the cache lets go leaves its row empty, and a click on it does nothing.
    jlHandler->JobListHandler(lcClear, pugi::xml_node(), 0);
    EXPECT_EQ(w->model()->jobAt(1), nullptr);
    EXPECT_EQ(w->model()->data(w->model()->index(1, lastalloc::JobNo), Qt::DisplayRole).toString(), QString());
    w->JobList->setCurrentIndex(w->model()->index(1, 0));
    w->JobListClick();
    w->close();
    EXPECT_TRUE(waitFor([] { return !FLastAllocated; }));
    // The clock is set outside the fixture's members, so the test hands it an empty time when it
    // is done.
    SetLocalClockForTest(QDateTime());
}

// Deleted while shown (as the console's shutdown deletes them with the main
// window): each window's grid headings can still be read as it hides.
TEST_F(CompletedWorkTest, WindowsDeletedWhileShownKeepTheirHeadingsToTheEnd)
{
    done(901, 7, 50);
    InstallAllocatedLists();
    // Each entry pairs the call that opens a window with the cast that finds its grid. The cast is
    // unchecked, so a grid function may only be given the window opened by its own entry.
    const struct {
        const char *name;
        QWidget *(*open)();
        QAbstractItemView *(*grid)(QWidget *);
    } windows[] = {
        {"Completed Job Check",
         [] {
             workListServices().RunCheckCompletedWork();
             return static_cast<QWidget *>(FCheckCompleted.data());
         },
         [](QWidget *w) { return static_cast<QAbstractItemView *>(static_cast<TFCheckCompleted *>(w)->CompletedJobList); }},
        {"Last Allocated",
         [] {
             workListServices().ShowLastAllocated();
             return static_cast<QWidget *>(FLastAllocated.data());
         },
         [](QWidget *w) { return static_cast<QAbstractItemView *>(static_cast<TFLastAllocated *>(w)->JobList); }},
    };
    for (const auto &window : windows) {
        QWidget *w = window.open();
        ASSERT_TRUE(w) << window.name;
        QAbstractItemView *grid = window.grid(w);
        const QString heading = grid->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_FALSE(heading.isEmpty()) << window.name;
        corvane::test::HeadingsOnHide watch;
        // The watch is set while the window is still whole, since the heading it must see is read
        // during the delete. The expected list has one entry, so the hide has to be seen exactly
        // once.
        watch.watch(w, grid);
        QCoreApplication::processEvents();
        delete w;
        EXPECT_EQ(watch.seen, QStringList{heading}) << window.name;
    }
    // Nothing in the test clears these pointers; they become null through the deletion itself.
    EXPECT_FALSE(FCheckCompleted);
    EXPECT_FALSE(FLastAllocated);
}

}

namespace {

TEST(AllocatedListsServer, SeedsWorkToCheckAndHandsOnOtherMasks)
{
    devserver::DevServer server;
    devserver::ListServer lists;
    devserver::DespatchCommandServer despatch(lists);
    QList<devserver::ListItem> items;
    for (int book = 1; book <= 4; ++book)
        items.push_back({QStringLiteral("Insert"), book, 1261214,
                         QStringLiteral("<job book=\"%1\" bday=\"1261214\" bflags=\"No\"/>").arg(book)});
    lists.setListItems(QStringLiteral("complete"), items);
    devserver::AllocatedListsServer lists2(lists, despatch);
    // With 3, one job in three is opened, beginning with the first: jobs 1 and 4 of the four,
    // hence 2.
    EXPECT_EQ(lists2.uncheckCompleted(3), 2);
    QStringList flags;
    // The closing quote belongs to the text searched for. Without it the flags No would match as
    // well, and each job would count as open.
    for (const devserver::ListItem &i : lists.listItems(QStringLiteral("complete")))
        flags << (i.content.contains(QLatin1String("bflags=\"N\"")) ? QStringLiteral("open") : QStringLiteral("checked"));
    EXPECT_EQ(flags, (QStringList{"open", "checked", "checked", "open"}));

    // A mask of another mode goes to the handler that was there before.
    int before = 0;
    // This handler has to be registered before install, which is how the new one comes to know
    // whom to hand other modes to.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("mask"),
                           [&](const devserver::Request &) {
                               ++before;
                               return devserver::Reply::zel(QString());
                           });
    lists2.install(server);
    const devserver::Handler h = server.handler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("mask"));
    ASSERT_TRUE(h);
    devserver::Request r;
    r.xml = std::make_shared<pugi::xml_document>();
    r.xml->load_string("<zel><job command=\"mask\" mode=\"despatchchecklist\" book=\"1\"/></zel>");
    r.element = QStringLiteral("job");
    // The handler is called directly, without a connection, so the request needs only its document
    // and the name of its element.
    h(r);
    EXPECT_EQ(before, 1);
    r.xml->load_string("<zel><job command=\"mask\" mode=\"jobcosted\" mask=\"set\" book=\"9\" bday=\"1261214\"/></zel>");
    const devserver::Reply reply = h(r);
    // The count stays at 1 because jobcosted is answered by the new handler itself. The list ends
    // at job 4, so book 9 gives the not found text.
    EXPECT_EQ(before, 1);
    EXPECT_TRUE(reply.body.contains("Job 9 not found"));
}

}
