// The unallocated work panel fed by the development server's list channel,
// and its keys answered by the development server's despatch module.
#include "support/ListChannelFixture.h"
#include "support/TestClock.h"

#include "board/Frames/JobActionHooks.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/TFZELDespatch.h"
#include "board/grid/JobGridModel.h"
#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "jobs/DriverListHandlers.h"
#include "jobs/ListCacheChannels.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>

namespace {

using corvane::test::waitFor;

// Drives the real panel end to end. A test fills the server's list store, calls Connect and then
// MakePanel, and from there pushes changes through the store and waits until the grid shows them.
// Preferences, area names, the clock and the dialog hooks are process-wide, so they are put into a
// known state around each test.
class UnallocatedPanelTest : public ::testing::Test, protected ListChannelFixture {
protected:
    void SetUp() override
    {
        ResetPreferences();
        ResetReferenceData();
        // TearDown leaves the skew as it is, so it is zeroed here; the rebuild test moves the
        // clock by 500 minutes.
        SetClockSkew(0);
        InitJobListHandler();
        ResetDriverListHandler();
        LoadChannelInformation(); // the display orders of the areas: their numbers
        __global_Winservareas = {TServAreaName{}, TServAreaName{}, TServAreaName{}};
        // The names are indexed by area number, so they start at 1, the same numbers that Job
        // writes into sa.
        __global_servareas[1] = QStringLiteral("City");
        __global_servareas[2] = QStringLiteral("Airport");
        __global_servareas[3] = QStringLiteral("Hills");
        __global_companycount = 1;
        __global_channels[0] = true;
        // The despatcher works areas 1 and 2, not 3.
        pugi::xml_document prefs;
        // The range counts from zero while a job's sa counts from one: 0-1 stands for areas 1 and
        // 2. The advance notice is in minutes, so a job 10 minutes ahead is shown and one 600
        // minutes ahead is held back.
        prefs.load_string(R"(<zel PrefAdvancedNotice="120"><PrefDespatchChannel>
            <area name="Day" servareas="0-1." companies="0."/></PrefDespatchChannel></zel>)");
        ReadPreferences(prefs.document_element());
        jobActionHooks() = JobActionHooks{};
        // A fatal failure here skips the test body, but TearDown still runs, without a panel.
        ASSERT_TRUE(startServers());
    }
    void TearDown() override
    {
        // Null when the set-up failed or the test never made a panel. The panel is detached and
        // destroyed while the servers still run.
        if (panel)
            panel->detach();
        panel.reset();
        stopServers();
        // The hooks hold references to locals of the test body, which are gone by now; one left in
        // place would write through them if it were called.
        jobActionHooks() = JobActionHooks{};
        ResetPreferences();
        ResetReferenceData();
    }

    // An unallocated job of today for company 0. The default of 10 minutes lies well inside the
    // notice of 120, so a test names minutesAhead only to change the order or to go beyond the
    // notice.
    devserver::ListRecord Job(int book, int sa, int minutesAhead = 10) const
    {
        devserver::ListRecord r = devserver::DespatchListStore::job(book, bday);
        r.set(QStringLiteral("ready"), XMLGetStringDateTime(GetTimeNow().addSecs(60 * minutesAhead)))
            .set(QStringLiteral("sa"), sa)
            .set(QStringLiteral("company"), 0)
            .set(QStringLiteral("client"), QStringLiteral("ACME"));
        return r;
    }

    // A failed ASSERT in a helper returns from the helper only; the test itself goes on unless the
    // call is wrapped in ASSERT_NO_FATAL_FAILURE.
    void Connect() { ASSERT_TRUE(connectChannels(QStringLiteral("joblist"))); }

    // The panel, created, counting its model's updates.
    void MakePanel()
    {
        panel = std::make_unique<TFrameUnallocated>();
        panel->resize(800, 400);
        ASSERT_TRUE(panel->attach(nullptr));
        JobGridModel *m = panel->model();
        // Connected after attach, so the first fill is not counted. Row insert and remove signals
        // are not counted either; a test that relies on updates sees layout changes, data changes
        // and resets.
        QObject::connect(m, &QAbstractItemModel::layoutChanged, [this] { ++updates; });
        QObject::connect(m, &QAbstractItemModel::dataChanged, [this] { ++updates; });
        QObject::connect(m, &QAbstractItemModel::modelReset, [this] { ++updates; });
    }
    // The panel shown in the active window with the keyboard, on that job's row.
    void FocusRow(int book)
    {
        panel->show();
        // Qt gives the keyboard only to a widget of the active window, and the change can need a
        // turn of the event loop, hence the wait before the row is chosen. The job must already be
        // on the grid.
        QApplication::setActiveWindow(panel.get());
        panel->JobList->setFocus();
        ASSERT_TRUE(waitFor([&] { return panel->JobList->hasFocus(); }));
        panel->chooseRow(panel->model()->rowOf(JobKey{book, bday}));
    }

    // The grid top to bottom: group captions and job numbers.
    QStringList Grid() const
    {
        QStringList out;
        // Captions and numbers go into one list, so a job under the wrong area, out of order or
        // missing all show up in a single comparison.
        for (const SJob &r : panel->model()->rows())
            out << (r.group ? r.caption : QString::number(r.key.book));
        return out;
    }

    // Owned here and null until MakePanel.
    std::unique_ptr<TFrameUnallocated> panel;
    int updates = 0;
    // Today's jobs, ready minutes ahead, whatever the hour the test runs at.
    const QDateTime clock = corvane::test::FixClockAt();
    // Members are initialised in the order they are declared, so the clock above is set before
    // today's date is read from it.
    const int bday = JobDayFromDate(LocalToday());
    const QString joblist = QStringLiteral("joblist");
};

// Checks the first fill and then a chain of pushes. Each step starts from the grid the step before
// it left, so the steps cannot be reordered or dropped singly.
TEST_F(UnallocatedPanelTest, PushedJobsKeepTheGridRight)
{
    devserver::ListRecord allocated = Job(1004, 1);
    // A driver alone is only a preallocation and keeps the job on the panel, as job 1001 in
    // KeysActOnTheSelectedJob shows. It is timea set beside the driver that takes the job off.
    allocated.set(QStringLiteral("driver"), 12).set(QStringLiteral("timea"), XMLGetStringDateTime(GetTimeNow()));
    store.putJobs(joblist, {Job(1001, 1), Job(1002, 2), Job(1003, 3), allocated, Job(1006, 1, 600)});
    Connect();
    MakePanel();
    EXPECT_EQ(Grid(), (QStringList{"City", "1001", "Airport", "1002"}))
        << "area 3 is not worked, 1004 is allocated, 1006 is beyond the advance notice";
    EXPECT_EQ(panel->UnallocHeading->text(), QStringLiteral("        Unallocated Work by Service Area: 2 Jobs"));
    // A job beyond the notice is kept aside instead of dropped, which is how the later step can
    // bring it in.
    EXPECT_TRUE(panel->advancedRows().contains(JobKey{1006, bday}));

    struct Step {
        const char *what;
        std::function<void()> push;
        QStringList grid;
    };
    devserver::ListRecord taken = Job(1001, 1);
    taken.set(QStringLiteral("driver"), 12).set(QStringLiteral("timea"), XMLGetStringDateTime(GetTimeNow()));
    // Within an area the earlier ready time comes first: 1005 at 5 minutes goes above 1002 at 10,
    // and 1006 does the same once it is moved from 600 to 5. A caption lives only as long as its
    // area has a job, so Airport goes when 1005 is deleted.
    const Step steps[] = {
        {"insert", [&] { store.putJob(joblist, Job(1005, 2, 5)); }, {"City", "1001", "Airport", "1005", "1002"}},
        {"change of area", [&] { store.putJob(joblist, Job(1002, 1)); }, {"City", "1001", "1002", "Airport", "1005"}},
        {"allocated", [&] { store.putJob(joblist, taken); }, {"City", "1002", "Airport", "1005"}},
        {"removed", [&] { store.deleteJob(joblist, 1005, bday); }, {"City", "1002"}},
        {"due now", [&] { store.putJob(joblist, Job(1006, 1, 5)); }, {"City", "1006", "1002"}},
        {"not worked", [&] { store.putJob(joblist, Job(1002, 3)); }, {"City", "1006"}},
    };
    for (const Step &s : steps) {
        s.push();
        // The push travels through the channel, so the grid is polled. After a timeout the message
        // prints the grid as it then stands.
        EXPECT_TRUE(waitFor([&] { return Grid() == s.grid; })) << s.what << ": " << Grid().join(' ').toStdString();
    }
    // Captions are not counted: the last grid is City and 1006, which makes one job.
    EXPECT_EQ(panel->jobCount, 1);
}

TEST_F(UnallocatedPanelTest, ABulkRefreshAndPushesOfOneTurnUpdateTheModelOnce)
{
    QList<devserver::ListRecord> many;
    // Even numbers go to area 1 and odd ones to area 2. As 2000 % 50 is 0, the ready times run
    // from 0 to 39 minutes, all inside the notice.
    for (int b = 2000; b < 2040; ++b)
        many << Job(b, 1 + b % 2, b % 50);
    store.putJobs(joblist, many);
    Connect();
    MakePanel();
    ASSERT_EQ(panel->jobCount, 40);

    updates = 0;
    // Taken before the refresh, because sent and acknowledged messages are already equal at this
    // point; without the first half of the condition the wait could end before anything was sent.
    const qint64 sent = lists.messagesSent();
    store.refresh(joblist);
    ASSERT_TRUE(waitFor([&] { return lists.messagesSent() > sent && lists.acknowledgements() == lists.messagesSent(); }));
    // Lets an update that is still queued run, so that a second repaint would be counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(updates, 1) << "the whole refresh repaints once";
    EXPECT_EQ(panel->jobCount, 40);

    // Three pushes handled in one turn of the event loop: one update after it.
    updates = 0;
    // The items are handed straight to the handler instead of going through the server, which
    // guarantees that the event loop does not turn between them.
    for (int b : {3001, 3002, 3003}) {
        pugi::xml_document item;
        item.load_string(QStringLiteral("<item><job book=\"%1\" bday=\"%2\" sa=\"1\" ready=\"%3\"/></item>")
                             .arg(b)
                             .arg(bday)
                             .arg(XMLGetStringDateTime(GetTimeNow()))
                             .toUtf8()
                             .constData());
        jlHandler->JobListHandler(lcInsert, item.document_element(), 0);
    }
    EXPECT_EQ(updates, 0) << "nothing until the turn ends";
    QCoreApplication::processEvents();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(panel->jobCount, 43);
}

// A pushed change that leaves the order alone repaints that job's row only;
// a change the panel makes itself (a new order) still repaints them all.
TEST_F(UnallocatedPanelTest, APushRepaintsOnlyTheRowsItTouched)
{
    QList<devserver::ListRecord> many;
    // One area and one ready time for all of them, so a new client name cannot move a job.
    for (int b = 2000; b < 2040; ++b)
        many << Job(b, 1, 10);
    store.putJobs(joblist, many);
    Connect();
    MakePanel();
    ASSERT_EQ(panel->jobCount, 40);
    // Holds the first and last row of each dataChanged signal, which tells a one-row repaint from
    // one of the whole grid.
    std::vector<std::pair<int, int>> changed;
    QObject::connect(panel->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &a, const QModelIndex &b) { changed.emplace_back(a.row(), b.row()); });

    devserver::ListRecord renamed = Job(2020, 1, 10);
    renamed.set(QStringLiteral("client"), QStringLiteral("BETA"));
    const int row = panel->model()->rowOf(JobKey{2020, bday});
    store.putJob(joblist, renamed);
    ASSERT_TRUE(waitFor([&] { return !changed.empty(); }));
    ASSERT_EQ(panel->model()->rowOf(JobKey{2020, bday}), row) << "still in its place";
    // One signal spanning one row; a repaint of the whole grid or a second signal would fail the
    // comparison.
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{row, row}}));

    changed.clear();
    panel->Refresh();
    ASSERT_EQ(changed.size(), 1u);
    // One caption and 40 jobs make 41 rows, so the full range is 0 to 40.
    EXPECT_EQ(changed[0], std::make_pair(0, panel->model()->rowCount() - 1));
}

TEST_F(UnallocatedPanelTest, KeysActOnTheSelectedJob)
{
    QStringList sent; // command and driver of each despatch request
    // This stub takes the place of the module's answer. It reports success but changes no job, so
    // 1001 is still preallocated to driver 12 when each case begins.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), [&](const devserver::Request &r) {
        sent << r.command() + QLatin1Char(' ') + r.attribute(QStringLiteral("driver"));
        return devserver::Reply::zel(QStringLiteral("<job STATUS=\"SUCCESS\"/>"));
    });
    store.addDriver(devserver::ListRecord().set(QStringLiteral("dr_number"), 12));
    store.addDriver(
        devserver::ListRecord().set(QStringLiteral("dr_number"), 40).set(QStringLiteral("dr_despno"), QStringLiteral("AB3")));
    store.addDriver(devserver::ListRecord().set(QStringLiteral("dr_number"), 13));
    devserver::ListRecord preallocated = Job(1001, 1);
    preallocated.set(QStringLiteral("driver"), 12);
    store.putJobs(joblist, {preallocated});
    Connect();
    // Driver 13 is on the list but is not made visible here; typing 13 therefore sends nothing,
    // just like the unknown 99.
    for (int d : {12, 40})
        GetDriverDetails(d)->visible = true;
    MakePanel();
    ASSERT_NO_FATAL_FAILURE(FocusRow(1001));

    struct Case {
        const char *keys; // '\r' Enter, '\b' Backspace, '2' after '^' is F2, '^5' F5, '~p' Ctrl+P
        QStringList sent;
        QString typed;
    };
    // A leading dot starts driver entry, so the letters after it are typed and not taken as
    // commands: .ab3 finds driver 40 by its despatch number, and .vdnoq stays as text although v,
    // d, n and o are command keys. The requests for deallocate and switcharea carry no driver,
    // which leaves the trailing space.
    const Case cases[] = {
        {"12\r", {"preallocate 12"}, ""},
        {".ab3\r", {"preallocate 40"}, ""},
        {"r12", {}, "R12"},
        {"\b", {}, ""},
        {"99\r", {}, ""},
        {"13\r", {}, ""},
        {"^2", {"confirm 12"}, ""},
        {"o", {"override 12"}, ""},
        {"^5", {"deallocate "}, ""},
        {"~p", {"switcharea "}, ""},
        {".vdnoq", {}, "VDNOQ"},
    };
    for (const Case &c : cases) {
        sent.clear();
        // Text or entry mode left by the case before would turn the next command key into typing;
        // the case r12 ends with R12 still in the box.
        panel->LMDPanelFill2->clear();
        panel->driverEnterMode = false;
        for (const char *k = c.keys; *k; ++k) {
            QChar key = QLatin1Char(*k);
            int fkey = 0;
            Qt::KeyboardModifiers mods;
            if (*k == '^') {
                // The marker and the character after it are one key press, so k moves on here.
                // Anything but a 2 after the marker counts as F5.
                fkey = *++k == '2' ? Qt::Key_F2 : Qt::Key_F5;
                key = QChar();
            } else if (*k == '~') {
                ++k;
                // Ctrl+P arrives as control character 16, P being the sixteenth letter.
                key = QChar(16);
                mods = Qt::ControlModifier;
            }
            panel->Keypress(key, fkey, mods);
        }
        // No wait is needed: the request has been sent and answered by the time Keypress returns.
        EXPECT_EQ(sent, c.sent) << c.keys;
        EXPECT_EQ(panel->LMDPanelFill2->text(), c.typed) << c.keys;
    }
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList()) << "no command failed";
}


TEST_F(UnallocatedPanelTest, KeysReachTheirDialogs)
{
    QStringList sent;
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), [&](const devserver::Request &r) {
        sent << r.command();
        return devserver::Reply::zel(QStringLiteral("<job STATUS=\"SUCCESS\"/>"));
    });
    devserver::ListRecord timed = Job(1101, 1);
    // The T flag and a driver on the job, together with PrefConfirmTimesOnAlloc below, make F2 and
    // o ask for the times first; in KeysActOnTheSelectedJob, without flag and preference, they
    // send their command at once.
    timed.set(QStringLiteral("bflags"), QStringLiteral("T")).set(QStringLiteral("driver"), 12);
    store.putJobs(joblist, {timed});
    Connect();
    MakePanel();
    ASSERT_NO_FATAL_FAILURE(FocusRow(1101));
    PrefConfirmTimesOnAlloc = true;

    QStringList reached;
    jobActionHooks().ChangeVehicle = [&](QPoint, const TListJob &j) { reached << QStringLiteral("vehicle %1").arg(j.book); };
    jobActionHooks().ChangeDespatchNote = [&](QPoint, const TListJob &j) { reached << QStringLiteral("note %1").arg(j.book); };
    // Returning false stands for a cancelled dialog, which must stop the confirm or override
    // before a request goes out.
    jobActionHooks().SetJobTime = [&](const TListJob &j, QDateTime &, QDateTime &, bool) {
        reached << QStringLiteral("times %1").arg(j.book);
        return false;
    };
    struct Case {
        QChar key;
        int fkey;
        QString reached;
    };
    const Case cases[] = {
        {QLatin1Char('v'), 0, "vehicle 1101"},
        {QLatin1Char('n'), 0, "note 1101"},
        {QLatin1Char('d'), 0, "note 1101"},
        {QChar(), Qt::Key_F2, "times 1101"},
        {QLatin1Char('o'), 0, "times 1101"},
    };
    for (const Case &c : cases) {
        reached.clear();
        sent.clear();
        QChar key = c.key;
        int fkey = c.fkey;
        EXPECT_TRUE(panel->Keypress(key, fkey, Qt::NoModifier)) << c.reached.toStdString();
        EXPECT_EQ(reached, QStringList{c.reached});
        EXPECT_TRUE(sent.isEmpty()) << c.reached.toStdString() << ": a cancelled dialog sends nothing";
    }
}

TEST_F(UnallocatedPanelTest, TheSelectedJobOpensAsADetailRowThatFollowsIt)
{
    PrefShowAddr = true;
    devserver::ListRecord busy = Job(1002, 1, 20);
    // The second suggestion is left out on purpose, to see whether the third keeps its own place.
    busy.set(QStringLiteral("sd1"), 12).set(QStringLiteral("sd3"), 40).set(QStringLiteral("serv1"), QStringLiteral("EXP"));
    store.putJobs(joblist, {Job(1001, 1), busy, Job(1003, 2)});
    Connect();
    MakePanel();
    for (TZELColumn &c : panel->columns)
        c.enabled = true;
    panel->FixActiveColumns();
    // Only what is on screen gets painted, so the panel is made wider than all its columns
    // together for the grab below.
    panel->resize(std::max(1800, panel->JobList->horizontalHeader()->length() + 300), 400); // every column on screen
    panel->show();
    // The row is looked up on each call, because a push can move the job.
    const auto height = [&](int book) { return panel->JobList->rowHeight(panel->model()->rowOf(JobKey{book, bday})); };
    const auto click = [&](int book) {
        const QRect cell = panel->JobList->visualRect(panel->model()->index(panel->model()->rowOf(JobKey{book, bday}), 1));
        QTest::mouseClick(panel->JobList->viewport(), Qt::LeftButton, {}, cell.center());
    };

    click(1001);
    // 95 is the height of the opened detail row and 18 that of an ordinary one. Only one row is
    // open at a time: opening 1002 closes 1001.
    EXPECT_EQ(height(1001), 95);
    click(1002);
    EXPECT_EQ(height(1001), 18);
    EXPECT_EQ(height(1002), 95);
    panel->grab(); // every column kind drawn in both row forms
    EXPECT_FALSE(panel->cells().dr1.isEmpty());
    EXPECT_TRUE(panel->cells().dr2.isEmpty()) << "no second suggestion";
    EXPECT_FALSE(panel->cells().dr3.isEmpty());
    // The distance is 69 pixels, so the missing second suggestion still takes up its room and the
    // third does not move up.
    EXPECT_EQ(panel->cells().dr3.left() - panel->cells().dr1.left(), 2 * 32 + 5) << "boxes 32 wide at detail size 9";

    // Re-sorted by a push, the detail row stays with its job.
    store.putJob(joblist, Job(1004, 1, 1));
    // Ready in 1 minute, 1004 sorts above 1001 at 10 and 1002 at 20, so the opened job moves down
    // one row. A height tied to the row number would now belong to 1001.
    ASSERT_TRUE(waitFor([&] { return panel->jobCount == 4; }));
    EXPECT_EQ(height(1002), 95);
    for (int b : {1001, 1003, 1004})
        EXPECT_EQ(height(b), 18) << b;
    EXPECT_EQ(panel->GetCurrentJob()->key.book, 1002);
}

}

// Pushes put into the rows a panel already has give the grid that a panel
// built afresh from the cache gives; a push of jobs the panel does not show
// (allocated work, an area not worked, a job held back) leaves its model alone.
TEST_F(UnallocatedPanelTest, PushedChangesGiveTheGridOfAFullRebuild)
{
    QList<devserver::ListRecord> day;
    // Ready times run from 5 to 21 minutes. Two jobs with the same time are 17 numbers apart, one
    // even and one odd, so they fall in different areas and the order within an area is never a
    // tie.
    for (int b = 4000; b < 4030; ++b)
        day << Job(b, 1 + b % 2, 5 + b % 17);
    store.putJobs(joblist, day);
    Connect();
    MakePanel();
    ASSERT_EQ(panel->jobCount, 30);
    // The reference for every step: a second panel fills itself from the same cache, and its rows
    // are listed the way Grid lists them. Its model is not connected to updates, so building it
    // does not disturb that count.
    const auto rebuilt = [&] {
        TFrameUnallocated fresh;
        fresh.resize(800, 400);
        EXPECT_TRUE(fresh.attach(nullptr));
        QStringList out;
        for (const SJob &r : fresh.model()->rows())
            out << (r.group ? r.caption : QString::number(r.key.book));
        fresh.detach();
        return out;
    };
    const auto allocatedJob = [&](int book, int sa) {
        devserver::ListRecord r = Job(book, sa);
        r.set(QStringLiteral("driver"), 12).set(QStringLiteral("timea"), XMLGetStringDateTime(GetTimeNow()));
        return r;
    };
    struct Step {
        const char *what;
        std::function<void()> push;
        bool shown; // the panel's rows take part
    };
    // Each step works on what the earlier ones left. Odd jobs start in area 2, so the push of 4003
    // changes its area as well as its time, while 4004 starts in area 1 and moves to 2. No step
    // touches 4002, which holds the keyboard.
    const Step steps[] = {
        {"new job", [&] { store.putJob(joblist, Job(4100, 1, 7)); }, true},
        {"ready time moved", [&] { store.putJob(joblist, Job(4003, 1, 1)); }, true},
        {"moved to the other area", [&] { store.putJob(joblist, Job(4004, 2, 9)); }, true},
        {"removed", [&] { store.deleteJob(joblist, 4010, bday); }, true},
        {"allocated", [&] { store.putJob(joblist, allocatedJob(4011, 2)); }, true},
        {"other work allocated", [&] { store.putJob(joblist, allocatedJob(4200, 1)); }, false},
        {"area not worked", [&] { store.putJob(joblist, Job(4201, 3)); }, false},
        {"held back", [&] { store.putJob(joblist, Job(4202, 1, 600)); }, false},
        {"last of an area allocated", [&] {
             // The odd numbers are the jobs that began in area 2, and 4004 was moved there
             // earlier. With all of them allocated the area is empty and its caption goes, until
             // 4300 brings it back.
             for (int b = 4001; b < 4030; b += 2)
                 store.putJob(joblist, allocatedJob(b, 2));
             store.putJob(joblist, allocatedJob(4004, 2));
         }, true},
        {"an area again", [&] { store.putJob(joblist, Job(4300, 2, 3)); }, true},
    };
    // With the keyboard on a row, a push the panel takes part in shows the
    // row's job again and recommends drivers for it; other work does neither.
    TFZELDespatch board;
    FocusRow(4002);
    int recommended = 0;
    jobActionHooks().RecommendJob = [&](const TListJob &) { ++recommended; };
    for (const Step &s : steps) {
        updates = 0;
        recommended = 0;
        const qint64 sent = lists.messagesSent();
        s.push();
        ASSERT_TRUE(waitFor([&] { return lists.messagesSent() > sent && lists.acknowledgements() == lists.messagesSent(); }))
            << s.what;
        QCoreApplication::processEvents();
        EXPECT_EQ(Grid(), rebuilt()) << s.what;
        if (!s.shown) {
            EXPECT_EQ(updates, 0) << s.what << ": a push of other work";
            EXPECT_EQ(recommended, 0) << s.what << ": a push of other work";
        } else if (panel->JobList->hasFocus() && panel->GetCurrentJob()) {
            // More than one is allowed, since a step may push many jobs and so cause several
            // updates.
            EXPECT_GT(recommended, 0) << s.what;
        }
    }

    // The minute's check brings forward the job whose time now nears and
    // puts it in place; the rest stay as a full sort has them.
    ASSERT_FALSE(panel->shownRows().contains(JobKey{4202, bday}));
    // The skew is in milliseconds. It moves the clock on by 500 minutes, which leaves job 4202 100
    // minutes away and inside the notice of 120.
    SetClockSkew(qint64(500) * 60 * 1000);
    panel->RefreshAdvancedWork();
    EXPECT_TRUE(panel->shownRows().contains(JobKey{4202, bday}));
    EXPECT_EQ(Grid(), rebuilt()) << "the clock moved";
    SetClockSkew(0);
    // At 600 minutes away the job is held back again, so the check has to work in both directions.
    panel->RefreshAdvancedWork();
    EXPECT_FALSE(panel->shownRows().contains(JobKey{4202, bday}));
    EXPECT_EQ(Grid(), rebuilt()) << "the clock went back";
}
