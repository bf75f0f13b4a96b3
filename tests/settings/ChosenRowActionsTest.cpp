// Every panel with action keys or a row toolbar, against the whole
// development site: an action reaches the server for the row the
// despatcher chose; once its job (or query, or message) has left and the
// panel moved its selection by itself, the same key or button reaches
// nothing; once the despatcher chooses a row again (a click, an arrow key,
// a select-job broadcast) it acts again.
#include "support/DevSiteFixture.h"

#include "board/DriverServices.h"
#include "board/Frames/AllocatedActions.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/JobActionHooks.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/RowChoice.h"
#include "devserver/DespatchListStore.h"
#include "devserver/ListServer.h"
#include "drivers/Frames/TFrameMessageList.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TDragDrop.h"
#include "jobs/WorkListsServices.h"
#include "link/Preferences.h"
#include "settings/Frames/TFDespatcherCheckList.h"
#include "worklists/Frames/TFrameAllAllocated.h"
#include "worklists/Frames/TFrameAllocatedStops.h"
#include "worklists/Frames/TFrameCompleted.h"
#include "worklists/Frames/TFrameDropBox.h"
#include "worklists/Frames/TFrameQueries.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::waitFor;

// A panel under test: its grid, what its action is, and how many of its
// actions have reached the site.
struct Probe {
    QTableView *grid = nullptr;
    std::function<void()> act;
    std::function<int()> count;
    // The item a grid row shows, to tell when it has left (0: none).
    std::function<qint64(int row)> itemAt;
    // For a select-job broadcast: the job of a row, and the broadcast.
    std::function<std::optional<JobKey>(int row)> jobAt;
    std::function<void(const JobKey &)> selectJob;
    // What makes the item leave when the action itself does not.
    std::function<void()> leave;
};

// How the despatcher chooses a row again.
enum class Again { Click, Arrow, SelectJob };

class ChosenRowActionsTest : public ::testing::Test, protected DevSiteFixtureUpTo<HookFiller::Settings> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startSite()) << siteError.toStdString();
        // The lists the main window subscribes once the drivers have loaded.
        DListComms = first.get();
        if (TListCommsHandler *messages = driverServices().DriverMessageHandler())
            DListComms->RegisterList(QStringLiteral("drmsg"), messages, true);
        if (TListCommsHandler *queries = workListServices().QueriesHandler())
            DListComms->RegisterList(QStringLiteral("query"), queries, true);
        PrefManagedDriverMessages = true;
        PrefNoSplitHub = true;
        PrefRestrictDeletes = false;
        PrefDisableQueryDelete = false;
        PrefHubsSelected.fill(true);
        for (auto &areas : PrefChannelsSelected)
            areas.fill(true);
        ASSERT_TRUE(settled());
    }
    void TearDown() override
    {
        if (panel) {
            if (auto *p = qobject_cast<TPanelBase *>(panel.get()))
                p->detach();
            panel.reset();
        }
        CloseDespatchCheckList();
        DListComms = nullptr;
        stopSite();
    }

    // The panel shown in the active window, its grid with the keyboard.
    template <class Panel>
    Panel *open()
    {
        auto *p = new Panel;
        panel.reset(p);
        p->resize(1400, 700);
        p->show();
        QApplication::setActiveWindow(p);
        p->attach(nullptr);
        return p;
    }
    void focus(QTableView *grid)
    {
        QApplication::setActiveWindow(grid->window());
        grid->setFocus();
        ASSERT_TRUE(waitFor([&] { return grid->hasFocus(); }));
    }
    void click(QTableView *grid, int row)
    {
        grid->scrollTo(grid->model()->index(row, 0));
        const QRect cell = grid->visualRect(grid->model()->index(row, std::max(0, grid->columnAt(1))));
        ASSERT_TRUE(cell.isValid()) << row;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The requests of that element and command the site received.
    int received(const QString &element, const QString &command = QString())
    {
        int n = 0;
        for (const devserver::Received &r : site.server().received())
            if (r.element == element && (command.isEmpty() || r.command == command))
                ++n;
        return n;
    }
    // A key as the main window offers it to the panel, with the grid focused.
    static bool key(TPanelBase *p, QChar c, int fkey = 0)
    {
        return p->Keypress(c, fkey, Qt::NoModifier);
    }

    // The job grids: rows of jobs that meet the test.
    static std::vector<int> jobRows(const JobGridModel *m, const std::function<bool(const TListJob &)> &test)
    {
        std::vector<int> out;
        for (int r = 0; r < m->rowCount(); ++r)
            if (const TListJob *j = m->jobAt(r); j && test(*j))
                out.push_back(r);
        return out;
    }
    // The job a row of a job grid shows, as a probe's item.
    static std::function<qint64(int row)> jobItems(const JobGridModel *m)
    {
        return [m](int row) -> qint64 {
            const TListJob *j = m->jobAt(row);
            return j ? qint64(j->book) * 100000000 + j->bday : 0;
        };
    }
    static Probe jobGrid(JobGridPanel *p)
    {
        Probe probe;
        probe.grid = p->JobList;
        const JobGridModel *m = p->model();
        probe.itemAt = jobItems(m);
        probe.jobAt = [m](int row) -> std::optional<JobKey> {
            const TListJob *j = m->jobAt(row);
            return j ? std::optional<JobKey>(JobKey{j->book, j->bday}) : std::nullopt;
        };
        probe.selectJob = [p](const JobKey &k) { p->SelectJob(k.book, k.bday); };
        return probe;
    }
    // The first row that passes the test; -1 for none.
    static int firstRow(int rows, const std::function<bool(int)> &test)
    {
        for (int r = 0; r < rows; ++r)
            if (test(r))
                return r;
        return -1;
    }
    // Readies jobs of the panel's rows for its action (prepare sends the
    // command that does it) until two rows are ready; the first ready row.
    int readyTwo(JobGridPanel *p, const std::function<bool(int)> &ready,
                 const std::function<bool(const TListJob &)> &prepare)
    {
        const JobGridModel *m = p->model();
        int count = 0;
        for (int r = 0; r < m->rowCount(); ++r)
            count += ready(r);
        for (int r = 0; r < m->rowCount() && count < 2; ++r)
            if (const TListJob *j = m->jobAt(r); j && !ready(r) && prepare(*j))
                ++count;
        EXPECT_TRUE(settled());
        p->flushNow();
        return firstRow(m->rowCount(), ready);
    }
    // A job the panels complete without a question.
    static bool completesQuietly(const TListJob &j)
    {
        return j.time_a.isValid() && !allocated::NeedsPOD(j) && !allocated::NeedsTimes(j)
               && j.bday <= allocated::TodayJobDay();
    }

    // Chooses row, acts, lets its item leave, acts again (nothing), chooses
    // again and acts (once more). actionable tells a row the action takes;
    // a click or a select-job chooses the current row when it is one, else
    // the first one; arrow keys step off the current row and back, or, with
    // no row current, Down chooses the item that stood below the one gone.
    void run(const char *what, Probe probe, int row, Again again, const std::function<bool(int)> &actionable)
    {
        SCOPED_TRACE(what);
        ASSERT_GE(row, 0) << "the day has no row for it";
        focus(probe.grid);
        click(probe.grid, row);
        const qint64 item = probe.itemAt(row);
        ASSERT_NE(item, 0);
        qint64 below = 0;
        for (int r = row + 1; r < probe.grid->model()->rowCount() && !below; ++r)
            below = actionable(r) ? probe.itemAt(r) : 0;
        const int before = probe.count();
        probe.act();
        ASSERT_TRUE(waitFor([&] { return probe.count() == before + 1; })) << "the chosen row's action";
        if (probe.leave)
            probe.leave();
        // It leaves; the grid shows another row where it was, or none.
        const auto gone = [&] {
            QCoreApplication::processEvents();
            for (int r = 0; r < probe.grid->model()->rowCount(); ++r)
                if (probe.itemAt(r) == item)
                    return false;
            return true;
        };
        ASSERT_TRUE(waitFor(gone)) << "the item left the panel";
        ASSERT_TRUE(settled());
        focus(probe.grid);
        probe.act();
        ASSERT_TRUE(settled());
        EXPECT_EQ(probe.count(), before + 1) << "no second action on a row nobody chose";

        // The despatcher chooses a row again.
        int target = probe.grid->currentIndex().row();
        const bool fromPlace = again == Again::Arrow && target < 0;
        if (fromPlace) {
            QTest::keyClick(probe.grid, Qt::Key_Down);
            ASSERT_TRUE(settled());
            target = probe.grid->currentIndex().row();
            ASSERT_NE(below, 0);
            ASSERT_EQ(probe.itemAt(target), below) << "Down chooses what stood below the item gone";
        } else if (again == Again::Arrow) {
            ASSERT_TRUE(target >= 0 && actionable(target)) << "the panel's own move lands on a row the action takes";
        }
        if (target < 0 || !actionable(target))
            target = firstRow(probe.grid->model()->rowCount(), actionable);
        ASSERT_TRUE(target >= 0 && actionable(target));
        const qint64 again_item = probe.itemAt(target);
        switch (again) {
        case Again::Click: click(probe.grid, target); break;
        case Again::Arrow:
            if (!fromPlace) {
                QTest::keyClick(probe.grid, Qt::Key_Down);
                QTest::keyClick(probe.grid, Qt::Key_Up);
            }
            break;
        case Again::SelectJob: {
            const std::optional<JobKey> k = probe.jobAt(target);
            ASSERT_TRUE(k);
            probe.selectJob(*k);
            break;
        }
        }
        ASSERT_EQ(probe.itemAt(probe.grid->currentIndex().row()), again_item);
        focus(probe.grid);
        probe.act();
        EXPECT_TRUE(waitFor([&] { return probe.count() == before + 2; })) << "the row chosen again is acted on";
    }

    std::unique_ptr<QWidget> panel;
};

TEST_F(ChosenRowActionsTest, ActionsReachOnlyTheRowTheDespatcherChose)
{
    // Nothing here may open a window that waits.
    allocatedHooks().SetPODInfo = nullptr;
    allocatedHooks().SetReferenceInfo = nullptr;
    jobActionHooks().SetJobTime = nullptr;
    int queryForms = 0;
    workListServices().RunQueryJob = [&](int, int, TZELJob *, query::TQuery *) {
        ++queryForms;
        return true;
    };
    // A driver with at least n jobs that pass the test, of the active or the completed list.
    const auto driverWith = [](int n, bool completed, const std::function<bool(const TListJob &)> &test) {
        for (const auto &[drno, jobs] : jobsByDriver(completed, test))
            if (jobs >= n)
                return drno;
        return 0;
    };

    struct Case {
        const char *what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"unallocated work: F2 confirms the preallocated job, it leaves",
         [&] {
             auto *p = open<TFrameUnallocated>();
             p->flushNow();
             // Two preallocated jobs, the second to be chosen again.
             const JobGridModel *m = p->model();
             const auto preallocated = [m](int r) {
                 const TListJob *j = m->jobAt(r);
                 return j && j->drno > 0 && !j->bflags.contains(QLatin1Char('T'));
             };
             const int drno = driverWith(1, false, [](const TListJob &a) { return a.time_a.isValid(); });
             const int row = readyTwo(p, preallocated, [drno](const TListJob &j) {
                 return j.drno == 0 && !j.bflags.contains(QLatin1Char('T')) && DCPreallocate(drno, j);
             });
             Probe probe = jobGrid(p);
             probe.act = [p] { key(p, QChar(), Qt::Key_F2); };
             probe.count = [this] { return received(QStringLiteral("job"), QStringLiteral("confirm")); };
             run("unallocated", probe, row, Again::SelectJob, preallocated);
         }},
        {"allocated work: F3 completes the job, it leaves and nothing is selected", [&] {
             const int drno = driverWith(2, false, completesQuietly);
             ASSERT_GT(drno, 0);
             auto *p = open<TFrameAllocated>();
             p->SelectDriver(drno);
             p->flushNow();
             const JobGridModel *m = p->model();
             const auto quiet = [m](int r) { return m->jobAt(r) && completesQuietly(*m->jobAt(r)); };
             const std::vector<int> rows = jobRows(m, completesQuietly);
             Probe probe = jobGrid(p);
             probe.act = [p] { key(p, QChar(), Qt::Key_F3); };
             probe.count = [this] { return received(QStringLiteral("job"), QStringLiteral("complete")); };
             run("allocated", probe, rows.empty() ? -1 : rows.back(), Again::Click, quiet);
         }},
        {"all allocated work: F3 completes the job, it leaves and Down chooses the job below", [&] {
             auto *p = open<TFrameAllAllocated>();
             p->flushNow();
             const JobGridModel *m = p->model();
             const auto quiet = [m](int r) { return m->jobAt(r) && completesQuietly(*m->jobAt(r)); };
             // One with a job below it to go on to.
             int row = -1;
             for (int r : jobRows(m, completesQuietly))
                 if (r + 1 < m->rowCount() && quiet(r + 1) && row < 0)
                     row = r;
             Probe probe = jobGrid(p);
             probe.act = [p] { key(p, QChar(), Qt::Key_F3); };
             probe.count = [this] { return received(QStringLiteral("job"), QStringLiteral("complete")); };
             run("all allocated", probe, row, Again::Arrow, quiet);
         }},
        {"completed work: q opens the query form; the job leaves the list", [&] {
             const int drno = driverWith(2, true, [](const TListJob &) { return true; });
             ASSERT_GT(drno, 0);
             auto *p = open<TFrameCompleted>();
             p->SelectDriver(drno);
             p->flushNow();
             const JobGridModel *m = p->model();
             Probe probe = jobGrid(p);
             probe.act = [p] { QTest::keyClick(p->JobList, Qt::Key_Q); };
             probe.count = [&] { return queryForms; };
             // The site takes the job off its completed list.
             const int row = jobRows(m, [](const TListJob &) { return true; }).front();
             const JobKey gone = *probe.jobAt(row);
             probe.leave = [this, gone] { site.despatchLists().deleteJob(QStringLiteral("complete"), gone.book, gone.bday); };
             run("completed", probe, row, Again::SelectJob, [m](int r) { return m->jobAt(r) != nullptr; });
         }},
        {"allocated stops: a card is dragged; its job completes and its cards leave", [&] {
             const int drno = driverWith(2, false, completesQuietly);
             ASSERT_GT(drno, 0);
             auto *p = open<TFrameAllocatedStops>();
             p->SelectDriver(drno);
             p->flushNow();
             const auto entry = [p](int r) -> const SStop * {
                 return r >= 0 && r < int(p->allocatedList.size()) ? &p->allocatedList[size_t(r)] : nullptr;
             };
             const auto draggable = [entry, p](int r) {
                 const SStop *e = entry(r);
                 const std::optional<TListJob> j = e ? jlHandler->CopyJob(e->job.book, e->job.bday) : std::nullopt;
                 return e && e->stop.stopid > 0 && j && j->time_a.isValid() && j->drno == p->currentDriver;
             };
             int drags = 0;
             Probe probe;
             probe.grid = p->despList;
             probe.itemAt = [entry](int r) -> qint64 {
                 const SStop *e = entry(r);
                 return e ? qint64(e->job.book) * 1000 + e->stop.stopid : 0;
             };
             probe.act = [p, &drags] {
                 if (p->despListStartDrag())
                     ++drags;
                 p->despListEndDrag();
             };
             probe.count = [&drags] { return drags; };
             const int row = firstRow(int(p->allocatedList.size()), draggable);
             ASSERT_GE(row, 0);
             const TListJob job = *jlHandler->CopyJob(entry(row)->job.book, entry(row)->job.bday);
             probe.leave = [job] { DCComplete(job, QDateTime(), QDateTime()); };
             run("stops", probe, row, Again::Click, draggable);
         }},
        {"drop box: F2 allocates the box job to its driver, it leaves the box", [&] {
             auto *p = open<TFrameDropBox>();
             p->flushNow();
             const JobGridModel *m = p->model();
             const auto allocatable = [m](int r) {
                 const TListJob *j = m->jobAt(r);
                 return j && j->drno > 0 && j->drno2 > 0;
             };
             // Two box jobs preallocated to a driver, the second to be chosen again.
             const int drno = driverWith(1, false, [](const TListJob &a) { return a.time_a.isValid(); });
             const int row = readyTwo(p, allocatable, [drno](const TListJob &j) {
                 return j.boxstat == QLatin1String("B") && DCPreAllocateBoxJob(drno, j);
             });
             Probe probe = jobGrid(p);
             probe.act = [p] { key(p, QChar(), Qt::Key_F2); };
             probe.count = [this] { return received(QStringLiteral("job"), QStringLiteral("boxallocate")); };
             run("drop box", probe, row, Again::SelectJob, allocatable);
         }},
        {"despatcher check list: Confirm clears the job's flag, it leaves the list", [&] {
             ShowDespatchCheckList();
             ASSERT_TRUE(FDespatcherCheckList);
             TFDespatcherCheckList *w = FDespatcherCheckList;
             w->RadioButton2->setChecked(true); // by time: no driver headings
             const JobGridModel *m = w->model;
             Probe probe;
             probe.grid = w->JobList;
             probe.itemAt = jobItems(m);
             probe.act = [w] { w->btnConfirm->click(); };
             probe.count = [this] { return received(QStringLiteral("job"), QStringLiteral("mask")); };
             const auto listed = [m](int r) { return m->jobAt(r) != nullptr; };
             ASSERT_GE(m->rowCount(), 2);
             run("check list", probe, 1, Again::Click, listed);
         }},
        {"queries: Delete deletes the query, the selection keeps its place", [&] {
             auto *p = open<TFrameQueries>();
             ASSERT_TRUE(waitFor([&] { return p->mymessages.size() >= 3; }));
             Probe probe;
             probe.grid = p->MessageList;
             probe.itemAt = [p](int r) -> qint64 { return r >= 0 && r < int(p->mymessages.size()) ? p->mymessages[size_t(r)] : 0; };
             probe.act = [p] { QTest::keyClick(p->MessageList, Qt::Key_Delete); };
             probe.count = [this] { return received(QStringLiteral("query"), QStringLiteral("handlequery")); };
             run("queries", probe, 1, Again::Arrow, [p](int r) { return p->record(r) != nullptr; });
         }},
        {"driver messages: Delete acknowledges the message, the next takes its row", [&] {
             auto *p = open<TFrameMessageList>();
             // The list again, now that a panel takes its messages.
             DListComms->RegisterList(QStringLiteral("drmsg"), driverServices().DriverMessageHandler(), true);
             ASSERT_TRUE(waitFor([&] { return p->myDriverMessages.size() >= 3; }));
             p->UpdateGrid(int(p->myDriverMessages.size()) + 1);
             Probe probe;
             probe.grid = p->Grid;
             probe.itemAt = [p](int r) -> qint64 {
                 if (r < 0 || r >= int(p->myDriverMessages.size()))
                     return 0;
                 const TDriverQuery &q = p->myDriverMessages[size_t(r)];
                 return (qint64(q.id) << 32) + q.subid + 1;
             };
             probe.act = [p] {
                 QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
                 QCoreApplication::sendEvent(p->Grid, &press);
                 QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
                 QCoreApplication::sendEvent(p->Grid, &release);
             };
             probe.count = [this] { return received(QStringLiteral("drmsg")); };
             run("driver messages", probe, 0, Again::Click, [p](int r) { return r >= 0 && r < int(p->myDriverMessages.size()); });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
        if (panel) {
            if (auto *p = qobject_cast<TPanelBase *>(panel.get()))
                p->detach();
            panel.reset();
        }
        CloseDespatchCheckList();
        if (HasFatalFailure())
            return;
    }
}

}
