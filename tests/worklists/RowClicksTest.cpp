// What a hand does on each job grid, against the whole development site:
// real presses and releases through the grid's viewport, a menu taking a
// release, a drag, the keyboard going elsewhere and coming back, the last
// row the grid shows, jobs pushed in and out above the rows in view while
// the grid is scrolled down, an open row clicked low, a row scrolled away
// and back. After each, the panel's next action names the job clicked, or,
// when the despatcher chose nothing, no job at all.
#include "support/DevSiteFixture.h"

#include "board/Frames/AllocatedActions.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/JobActionHooks.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/DriverServices.h"
#include "board/grid/JobGridModel.h"
#include "devserver/DespatchCommandServer.h"
#include "devserver/ListServer.h"
#include "jobs/DespatchCommands.h"
#include "board/JobFormHooks.h"
#include "jobs/TDragDrop.h"
#include "jobs/WorkListsServices.h"
#include "link/Preferences.h"
#include "worklists/Frames/TFrameAllAllocated.h"
#include "worklists/Frames/TFrameAllocatedStops.h"
#include "worklists/Frames/TFrameCompleted.h"
#include "worklists/Frames/TFrameDropBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

// A job grid panel as the test drives it.
struct Probe {
    QWidget *panel = nullptr;
    QTableView *grid = nullptr;
    // The job a grid row shows; empty for a heading row or none.
    std::function<std::optional<JobKey>(int row)> jobAt;
    // The panel's next action; the job it named (book 0: none).
    std::function<int()> act;
    // The panel moving its selection by itself (as it does when a job leaves).
    std::function<void(int row)> ownMove;
    // The row toolbar, for the panels that have one.
    QWidget *toolbar = nullptr;
    bool drags = false;
    // The site's list whose pushes move its rows; empty when none does.
    QString list;
};

class RowClicksTest : public ::testing::Test, protected DevSiteFixtureUpTo<HookFiller::WorkLists> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startSite()) << siteError.toStdString();
        PrefShowAddr = true;
        PrefConfirmDeallocate = false;
        PrefNoDragDrop = false;
        PrefHubsSelected.fill(true);
        for (auto &areas : PrefChannelsSelected)
            areas.fill(true);
        // Nothing here opens a window that waits; the query form says whose it was.
        workListServices().RunQueryJob = [this](int, int, TZELJob *job, query::TQuery *) {
            queried = job ? job->book : 0;
            return true;
        };
        jobActionHooks().RecommendJob = nullptr;
        ASSERT_TRUE(settled());
    }
    void TearDown() override
    {
        close();
        stopSite();
    }

    // The panel in a window beside a box that can take the keyboard.
    template <class Panel>
    Panel *open(int height = 230)
    {
        close();
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        auto *p = new Panel(host.get());
        layout->addWidget(p, 1);
        elsewhere = new QLineEdit(host.get());
        layout->addWidget(elsewhere);
        host->resize(1100, height);
        host->show();
        QApplication::setActiveWindow(host.get());
        p->attach(nullptr);
        return p;
    }
    void close()
    {
        if (!host)
            return;
        for (TPanelBase *p : host->findChildren<TPanelBase *>(QString(), Qt::FindDirectChildrenOnly))
            p->detach();
        host.reset();
        elsewhere = nullptr;
    }

    // The books a job command of the site received since mark named.
    std::vector<int> namedSince(qsizetype mark, const QString &command)
    {
        static const QRegularExpression book(QStringLiteral("book=\"(\\d+)\""));
        std::vector<int> out;
        const QList<devserver::Received> &all = site.server().received();
        for (qsizetype i = mark; i < all.size(); ++i)
            if (all[i].element == QLatin1String("job") && all[i].command == command)
                out.push_back(book.match(all[i].xmlText).captured(1).toInt());
        return out;
    }
    // A function key as the main window offers it to a panel, its grid focused.
    std::function<int()> functionKey(TPanelBase *p, QTableView *grid, int fkey, const QString &command)
    {
        return [this, p, grid, fkey, command] {
            focusGrid(grid);
            const qsizetype mark = site.server().received().size();
            QChar none;
            int key = fkey;
            p->Keypress(none, key, Qt::NoModifier);
            EXPECT_TRUE(settled());
            const std::vector<int> books = namedSince(mark, command);
            EXPECT_LE(books.size(), 1u);
            return books.empty() ? 0 : books.front();
        };
    }
    static Probe jobGrid(JobGridPanel *p)
    {
        Probe probe;
        probe.panel = p;
        probe.grid = p->JobList;
        probe.toolbar = p->ControlPanel;
        const JobGridModel *m = p->model();
        probe.jobAt = [m](int row) -> std::optional<JobKey> {
            const TListJob *j = m->jobAt(row);
            return j ? std::optional<JobKey>(JobKey{j->book, j->bday}) : std::nullopt;
        };
        probe.ownMove = [p](int row) { p->setCurrentRow(row); };
        probe.list = QString::fromLatin1(devserver::DespatchCommandServer::ActiveList);
        return probe;
    }
    void focusGrid(QTableView *grid)
    {
        if (grid->hasFocus())
            return;
        QApplication::setActiveWindow(grid->window());
        grid->setFocus();
        waitFor([&] { return grid->hasFocus(); });
    }

    // A driver with the most jobs that pass the test.
    static int busiestDriver(bool completed, const std::function<bool(const TListJob &)> &test)
    {
        std::map<int, int> count = jobsByDriver(completed, test);
        int best = 0;
        for (const auto &[drno, jobs] : count)
            if (best == 0 || jobs > count[best])
                best = drno;
        return best;
    }

    // Where a row is drawn: a point of its first line (or lower, by dy) in
    // the grid's viewport.
    static QPoint pointOf(QTableView *grid, int row, int dy = 8)
    {
        const int column = std::max(0, grid->columnAt(60));
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        return QPoint(cell.center().x(), cell.top() + dy);
    }
    static void click(QTableView *grid, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(grid->viewport(), button, {}, at);
    }
    // A job row with another under it, brought to the grid's top.
    static int jobRowPair(const Probe &probe)
    {
        const int rows = probe.grid->model()->rowCount();
        for (int r = 0; r + 1 < rows; ++r)
            if (probe.jobAt(r) && probe.jobAt(r + 1)) {
                probe.grid->scrollTo(probe.grid->model()->index(r, 0), QAbstractItemView::PositionAtTop);
                return r;
            }
        return -1;
    }
    // What a drag from the point carries (the drag ends at once offscreen).
    std::optional<JobKey> dragFrom(const Probe &probe, QPoint at)
    {
        QWidget *viewport = probe.grid->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseMove(viewport, at + QPoint(QApplication::startDragDistance() + 8, 0));
        std::optional<JobKey> carried;
        const QList<QDrag *> drags = probe.panel->findChildren<QDrag *>();
        if (!drags.isEmpty())
            if (const TDragDrop *d = TDragDrop::From(drags.last()->mimeData()); d && d->lj)
                carried = JobKey{d->lj->book, d->lj->bday};
        for (QDrag *d : drags)
            delete d;
        // The drag took the release: it comes to another widget.
        QTest::mouseRelease(elsewhere, Qt::LeftButton);
        QCoreApplication::processEvents();
        return carried;
    }
    // Copies of a job pushed on the probe's list under new numbers: rows
    // that sort beside the job's own; their items, to take them out again.
    std::vector<devserver::ListItem> pushCopies(const Probe &probe, const JobKey &of, int count)
    {
        std::vector<devserver::ListItem> copies;
        const devserver::ListItem *kept = site.lists().findItem(probe.list, of.book, of.bday);
        if (!kept)
            return copies;
        // Taken before the pushes, which move the kept items.
        const devserver::ListItem item = *kept;
        static const QRegularExpression book(QStringLiteral("\\bbook=\"\\d+\""));
        for (int i = 0; i < count; ++i) {
            devserver::ListItem copy = item;
            copy.id = ++lastCopy;
            copy.content.replace(book, QStringLiteral("book=\"%1\"").arg(copy.id));
            site.lists().push(probe.list, copy);
            copies.push_back(copy);
            pushed.push_back(copy);
        }
        return copies;
    }
    void pushGone(const Probe &probe, std::vector<devserver::ListItem> items)
    {
        for (devserver::ListItem &item : items) {
            std::erase_if(pushed, [&](const devserver::ListItem &i) { return i.id == item.id; });
            item.type = QStringLiteral("Delete");
            site.lists().push(probe.list, item);
        }
    }
    // The grid row of a job; -1 when it has none.
    static int rowOf(const Probe &probe, int book)
    {
        for (int r = 0; r < probe.grid->model()->rowCount(); ++r)
            if (const std::optional<JobKey> k = probe.jobAt(r); k && k->book == book)
                return r;
        return -1;
    }
    bool toolbarInside(const Probe &probe)
    {
        QCoreApplication::processEvents();
        const QRect bar = probe.toolbar->geometry();
        return probe.toolbar->isVisible() && probe.grid->viewport()->rect().contains(bar.topLeft())
               && bar.bottom() <= probe.grid->viewport()->height();
    }

    int queried = 0;
    int lastCopy = 990000; // the numbers of pushed copies
    std::vector<devserver::ListItem> pushed; // the copies still listed
    // The job the despatcher chose last, and the jobs tried so far.
    std::optional<JobKey> chosen;
    QSet<int> tried;
    std::unique_ptr<QWidget> host;
    QLineEdit *elsewhere = nullptr;
};

TEST_F(RowClicksTest, TheNextActionNamesTheJobClickedOrNone)
{
    struct Panel {
        const char *what;
        std::function<Probe()> open;
    };
    const Panel panels[] = {
        {"unallocated work",
         [&] {
             auto *p = open<TFrameUnallocated>();
             p->flushNow();
             Probe probe = jobGrid(p);
             probe.act = functionKey(p, p->JobList, Qt::Key_F5, QStringLiteral("deallocate"));
             probe.drags = true;
             return probe;
         }},
        {"allocated work",
         [&] {
             auto *p = open<TFrameAllocated>();
             p->SelectDriver(busiestDriver(false, [](const TListJob &j) { return j.time_a.isValid(); }));
             p->flushNow();
             Probe probe = jobGrid(p);
             probe.act = functionKey(p, p->JobList, Qt::Key_F5, QStringLiteral("deallocate"));
             probe.drags = true;
             return probe;
         }},
        {"all allocated work",
         [&] {
             auto *p = open<TFrameAllAllocated>();
             p->flushNow();
             Probe probe = jobGrid(p);
             probe.act = functionKey(p, p->JobList, Qt::Key_F5, QStringLiteral("deallocate"));
             probe.drags = true;
             return probe;
         }},
        {"completed work",
         [&] {
             auto *p = open<TFrameCompleted>();
             p->SelectDriver(busiestDriver(true, [](const TListJob &) { return true; }));
             p->flushNow();
             Probe probe = jobGrid(p);
             probe.toolbar = nullptr;
             probe.list = QString::fromLatin1(devserver::DespatchCommandServer::CompletedList);
             probe.act = [this, p] {
                 focusGrid(p->JobList);
                 queried = 0;
                 QTest::keyClick(p->JobList, Qt::Key_Q);
                 return queried;
             };
             return probe;
         }},
        {"drop box",
         [&] {
             auto *p = open<TFrameDropBox>();
             p->flushNow();
             Probe probe = jobGrid(p);
             probe.act = functionKey(p, p->JobList, Qt::Key_F5, QStringLiteral("boxunpreallocate"));
             return probe;
         }},
        {"allocated stops",
         [&] {
             auto *p = open<TFrameAllocatedStops>(300);
             p->SelectDriver(busiestDriver(false, [](const TListJob &j) {
                 return j.time_a.isValid() && j.boxstat.compare(QLatin1String("B"), Qt::CaseInsensitive) != 0;
             }));
             Probe probe;
             probe.panel = p;
             probe.grid = p->despList;
             probe.jobAt = [p](int row) -> std::optional<JobKey> {
                 const std::vector<SStop> &list = p->allocatedList;
                 if (row < 0 || row >= int(list.size()) || list[size_t(row)].stop.stopid <= 0)
                     return std::nullopt;
                 return JobKey{list[size_t(row)].job.book, list[size_t(row)].job.bday};
             };
             // Its action is the card's drag, of the card the despatcher chose.
             probe.act = [p] {
                 const std::unique_ptr<TDragDrop> d = p->despListStartDrag();
                 p->despListEndDrag();
                 return d && d->lj ? d->lj->book : 0;
             };
             probe.ownMove = [p](int row) { p->despList->setCurrentIndex(p->despList->model()->index(row, 0)); };
             probe.drags = true;
             return probe;
         }},
    };

    // A sequence of the hand: the job the next action must name (none: empty).
    struct Sequence {
        const char *what;
        std::function<std::optional<JobKey>(Probe &)> run;
    };
    const Sequence sequences[] = {
        {"a click on a row",
         [&](Probe &p) {
             const int row = jobRowPair(p);
             click(p.grid, pointOf(p.grid, row));
             return p.jobAt(row);
         }},
        {"the keyboard elsewhere and back: a click on the row drawn below the one open",
         [&](Probe &p) {
             const int open = jobRowPair(p);
             click(p.grid, pointOf(p.grid, open));
             QTest::mouseClick(elsewhere, Qt::LeftButton);
             EXPECT_TRUE(waitFor([&] { return elsewhere->hasFocus(); }));
             QCoreApplication::processEvents();
             // Where the next row is drawn now, as the hand sees it.
             const int below = open + 1;
             click(p.grid, pointOf(p.grid, below));
             return p.jobAt(below);
         }},
        {"a right press whose release a menu took, Down, then the panel's own move back onto it",
         [&](Probe &p) {
             const int row = jobRowPair(p);
             focusGrid(p.grid);
             QTimer::singleShot(50, [] {
                 if (QWidget *menu = QApplication::activePopupWidget())
                     menu->close();
             });
             QTest::mousePress(p.grid->viewport(), Qt::RightButton, {}, pointOf(p.grid, row));
             waitFor([] { return !QApplication::activePopupWidget(); });
             QCoreApplication::processEvents();
             QTest::mouseRelease(elsewhere, Qt::RightButton);
             focusGrid(p.grid);
             QTest::keyClick(p.grid, Qt::Key_Escape);
             QTest::keyClick(p.grid, Qt::Key_Down);
             p.ownMove(row);
             return std::optional<JobKey>();
         }},
        {"a drag that ended elsewhere, Down, then the panel's own move back onto it",
         [&](Probe &p) {
             const int row = jobRowPair(p);
             click(p.grid, pointOf(p.grid, row));
             const std::optional<JobKey> carried = dragFrom(p, pointOf(p.grid, row));
             if (p.drags || carried) {
                 EXPECT_EQ(carried, p.jobAt(row)) << "the drag carries the row pressed";
             }
             focusGrid(p.grid);
             QTest::keyClick(p.grid, Qt::Key_Down);
             p.ownMove(row);
             return std::optional<JobKey>();
         }},
        {"the last row the grid shows, cut by its foot",
         [&](Probe &p) {
             p.grid->verticalScrollBar()->setValue(0);
             const int room = p.grid->viewport()->height();
             // The lowest row with a few pixels in view (the last row when all fit).
             int row = p.grid->rowAt(room - 4);
             if (row < 0)
                 row = p.grid->model()->rowCount() - 1;
             while (row > 0 && !p.jobAt(row))
                 --row;
             EXPECT_TRUE(row >= 0 && p.jobAt(row)) << "a job row at the grid's foot";
             const std::optional<JobKey> job = p.jobAt(row);
             const int top = p.grid->rowViewportPosition(row);
             click(p.grid, QPoint(pointOf(p.grid, row).x(), top + std::clamp((room - top) / 2, 1, 8)));
             if (p.toolbar) {
                 EXPECT_TRUE(waitFor([&] { return toolbarInside(p); })) << "its toolbar, inside the grid";
             }
             const int now = p.grid->currentIndex().row();
             EXPECT_EQ(p.jobAt(now), job) << "still the row clicked";
             const std::optional<JobKey> carried = dragFrom(p, pointOf(p.grid, now));
             if (p.drags || carried) {
                 EXPECT_EQ(carried, job) << "a drag from it carries its job";
             }
             return job;
         }},
        {"scrolled to the end, jobs pushed in above the rows in view and out again: a press where a job was drawn, "
         "then on the last row in view",
         [&](Probe &p) -> std::optional<JobKey> {
             QTableView *g = p.grid;
             if (p.list.isEmpty()) {
                 // No job push moves its rows: a click as any.
                 const int row = jobRowPair(p);
                 click(g, pointOf(g, row));
                 return p.jobAt(row);
             }
             // Copies of a job sort beside it: a dozen of the list's last
             // job make any list longer than its grid, and two of its first
             // come far above the rows in view once it is scrolled to its end.
             const int rows = g->model()->rowCount();
             int first = 0, end = rows - 1;
             while (first < rows && !p.jobAt(first))
                 ++first;
             while (end > 0 && !p.jobAt(end))
                 --end;
             const JobKey firstJob = *p.jobAt(first);
             const std::vector<devserver::ListItem> filler = pushCopies(p, *p.jobAt(end), 12);
             EXPECT_TRUE(waitFor([&] { return rowOf(p, filler.back().id) >= 0; })) << "the copies listed";
             // Laid out for its new rows first.
             g->scrollToBottom();
             QCoreApplication::processEvents();
             EXPECT_LT(first + 4, g->rowAt(0)) << "scrolled well past the first job";
             int aimed = g->rowAt(0) + 1;
             while (aimed < g->model()->rowCount() && !p.jobAt(aimed))
                 ++aimed;
             const std::optional<JobKey> aimedJob = p.jobAt(aimed);
             const QPoint at = pointOf(g, aimed);
             const std::vector<devserver::ListItem> more = pushCopies(p, firstJob, 2);
             EXPECT_TRUE(waitFor([&] { return rowOf(p, more.back().id) >= 0; }));
             QCoreApplication::processEvents();
             EXPECT_LT(rowOf(p, more.back().id), g->rowAt(0)) << "come above the rows in view";
             EXPECT_EQ(p.jobAt(g->indexAt(at).row()), aimedJob) << "drawn where it was";
             click(g, at);
             EXPECT_EQ(p.jobAt(g->currentIndex().row()), aimedJob) << "the job drawn under the press";
             QTest::qWait(QApplication::doubleClickInterval() + 150);
             // The last job row in view, its foot cut or not.
             const int room = g->viewport()->height();
             int last = g->rowAt(room - 4);
             if (last < 0)
                 last = g->model()->rowCount() - 1;
             while (last > 0 && !p.jobAt(last))
                 --last;
             const std::optional<JobKey> lastJob = p.jobAt(last);
             const int lastTop = g->rowViewportPosition(last);
             const QPoint lastAt(pointOf(g, last).x(), lastTop + std::clamp((room - lastTop) / 2, 1, 8));
             pushGone(p, more);
             EXPECT_TRUE(waitFor([&] { return rowOf(p, more.front().id) < 0 && rowOf(p, more.back().id) < 0; }))
                 << "gone from above the rows in view";
             QCoreApplication::processEvents();
             EXPECT_EQ(p.jobAt(g->indexAt(lastAt).row()), lastJob) << "the last row drawn where it was";
             click(g, lastAt);
             EXPECT_EQ(p.jobAt(g->currentIndex().row()), lastJob) << "the job drawn under the press";
             // The copies go once the panel's next action has named the job.
             return lastJob;
         }},
        {"an open row clicked low, under its first lines",
         [&](Probe &p) {
             const int row = jobRowPair(p);
             click(p.grid, pointOf(p.grid, row));
             QTest::qWait(QApplication::doubleClickInterval() + 50);
             click(p.grid, pointOf(p.grid, row, std::clamp(p.grid->rowHeight(row) - 30, 8, 50)));
             if (p.toolbar) {
                 EXPECT_TRUE(waitFor([&] { return toolbarInside(p); }));
             }
             return p.jobAt(row);
         }},
        {"a row scrolled out of view and back",
         [&](Probe &p) {
             const int row = jobRowPair(p);
             click(p.grid, pointOf(p.grid, row));
             if (p.toolbar) {
                 EXPECT_TRUE(waitFor([&] { return toolbarInside(p); }));
             }
             QScrollBar *bar = p.grid->verticalScrollBar();
             const int was = bar->value();
             bar->setValue(bar->maximum());
             QCoreApplication::processEvents();
             bar->setValue(was);
             if (p.toolbar) {
                 EXPECT_TRUE(waitFor([&] { return toolbarInside(p); })) << "back with its row";
             }
             EXPECT_GT(p.grid->rowHeight(row), p.grid->verticalHeader()->defaultSectionSize() - 1);
             return p.jobAt(row);
         }},
    };

    for (const Panel &panel : panels) {
        SCOPED_TRACE(panel.what);
        for (const Sequence &s : sequences) {
            SCOPED_TRACE(s.what);
            Probe probe = panel.open();
            QCoreApplication::processEvents();
            ASSERT_GE(jobRowPair(probe), 0) << "rows to click";
            const std::optional<JobKey> expected = s.run(probe);
            QCoreApplication::processEvents();
            const int named = probe.act();
            EXPECT_EQ(named, expected ? expected->book : 0);
            pushGone(probe, std::exchange(pushed, {}));
            if (HasFatalFailure())
                return;
        }
    }
    close();
}

// Every entry of the "»" menu of a row toolbar, chosen as a hand chooses
// it, acts on the chosen job only, while a push for that job arrives with
// its dialog open (or its request waiting): the toolbar moves and is laid
// out again under the menu, which must not take the console down.
TEST_F(RowClicksTest, EveryEntryOfTheMoreMenuActsOnTheChosenJob)
{
    PrefEnableFutile = true;
    PrefDisableMods = false;
    // The books the entries' dialogs and requests named.
    std::vector<int> named;
    // A push for the job while its dialog is open, taken in by the panel.
    const auto pushWhileOpen = [&](const TListJob &job) {
        named.push_back(job.book);
        static int n = 0;
        const QString note = QStringLiteral("pushed %1").arg(++n);
        site.despatch().changeJob(job.book, job.bday, [&](pugi::xml_node j) {
            j.remove_attribute("despnote");
            j.append_attribute("despnote") = note.toUtf8().constData();
        });
        EXPECT_TRUE(waitFor([&] {
            const std::optional<TListJob> now = jlHandler->CopyJob(job.book, job.bday);
            return !now || now->despnote == note;
        })) << "the push for job " << job.book << " never came";
        // The panel takes it in on its next turn.
        EXPECT_TRUE(corvane::test::turnsPass());
    };
    jobActionHooks().ChangeVehicle = [&](QPoint, const TListJob &j) { pushWhileOpen(j); };
    const auto split = [&](QPoint, const TListJob &j, int &, bool &, const QString &, int) {
        pushWhileOpen(j);
        return 0;
    };
    jobActionHooks().GetSplitJobDriver = split;
    jobActionHooks().GetSplitJobDriverAdvanced = split;
    const auto pod = [&](const TListJob &j, int, QDateTime &, QString &) {
        pushWhileOpen(j);
        return false;
    };
    allocatedHooks().SetPODInfo = pod;
    allocatedHooks().SetReferenceInfo = pod;
    jobActionHooks().SetJobTime = [&](const TListJob &j, QDateTime &, QDateTime &, bool) {
        pushWhileOpen(j);
        return false;
    };
    allocatedHooks().SetFutile = [&](int, int, const TListJob &j, int &, QString &) {
        pushWhileOpen(j);
        return false;
    };
    allocatedHooks().RunModifyJob = [&](const TListJob &j, bool, bool) {
        pushWhileOpen(j);
        return false;
    };
    jobFormHooks().RunModifyListJob = allocatedHooks().RunModifyJob;
    driverServices().SendAnSMS = [&](int, const QString &, const QString &, const QString &, int book, int bday) {
        if (const std::optional<TListJob> j = jlHandler->CopyJob(book, bday))
            pushWhileOpen(*j);
        return false;
    };
    dialogs().whileOpen = [&](const platform::DialogRecord &) {
        if (const std::optional<TListJob> j = chosen ? jlHandler->CopyJob(chosen->book, chosen->bday) : std::nullopt)
            pushWhileOpen(*j);
    };

    struct Panel {
        const char *what;
        std::function<JobGridPanel *()> open;
        // A job row the toolbar's entries may act on.
        std::function<bool(const TListJob &)> fits;
    };
    const int drno = busiestDriver(false, [](const TListJob &j) { return j.time_a.isValid(); });
    // Unallocated jobs preallocated, so that the allocation entries act.
    int ready = 0;
    jlHandler->ForEachActiveJob([&](const TListJob &j) {
        if (ready < 12 && !j.time_a.isValid() && j.drno == 0 && !j.bflags.contains(QLatin1Char('T'))
            && DCPreallocate(drno, j))
            ++ready;
    });
    ASSERT_TRUE(settled());
    const Panel panels[] = {
        {"unallocated work",
         [&] {
             auto *p = open<TFrameUnallocated>(260);
             p->UseOldIcons->setChecked(true); // the wider buttons
             return p;
         },
         [](const TListJob &j) { return j.drno > 0; }},
        {"allocated work",
         [&] {
             auto *p = open<TFrameAllocated>(260);
             p->SelectDriver(drno);
             return p;
         },
         [](const TListJob &j) { return j.time_a.isValid() && !j.time_p.isValid(); }},
        {"all allocated work", [&] { return open<TFrameAllAllocated>(260); },
         [](const TListJob &j) { return j.time_a.isValid() && !j.time_p.isValid(); }},
    };
    for (const Panel &panel : panels) {
        SCOPED_TRACE(panel.what);
        JobGridPanel *p = panel.open();
        p->JobList->setFixedWidth(250); // most of the toolbar past the grid's edge
        p->flushNow();
        QCoreApplication::processEvents();
        // Each entry once, on a job of its own; what the menu offered the first time.
        QStringList entries, offered;
        for (int pass = 0; pass < 20; ++pass) {
            // A job not acted on yet, else one that stayed.
            int row = -1;
            for (bool fresh : {true, false})
                for (int r = 0; r < p->model()->rowCount() && row < 0; ++r)
                    if (const TListJob *j = p->model()->jobAt(r); j && panel.fits(*j) && (!fresh || !tried.contains(j->book)))
                        row = r;
            ASSERT_GE(row, 0) << "a job for the entry after " << entries.join(", ").toStdString();
            chosen = JobKey{p->model()->jobAt(row)->book, p->model()->jobAt(row)->bday};
            tried.insert(chosen->book);
            p->JobList->scrollTo(p->model()->index(row, 0), QAbstractItemView::PositionAtTop);
            click(p->JobList, pointOf(p->JobList, row));
            QToolButton *more = nullptr;
            ASSERT_TRUE(waitFor([&] {
                more = p->ControlPanel->findChild<QToolButton *>(QStringLiteral("moreButtons"));
                return p->ControlPanel->isVisible() && more && more->isVisible();
            })) << "the toolbar with its \u00BB";
            if (pass == 0)
                for (QToolButton *b : p->ControlPanel->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
                    if (b != more && !b->isHidden() && b->isEnabled() && b->geometry().right() >= more->x())
                        offered << b->text();
            // The entry not tried yet, chosen in the menu with the mouse.
            QString entry;
            bool picked = false;
            QTimer hand;
            QObject::connect(&hand, &QTimer::timeout, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (picked || !menu || menu->parent() != more)
                    return;
                picked = true;
                QAction *pick = nullptr;
                for (QAction *a : menu->actions())
                    if (!pick && a->isEnabled() && a->isVisible() && !entries.contains(a->text()))
                        pick = a;
                if (!pick) {
                    menu->close();
                    return;
                }
                entry = pick->text();
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(pick).center());
                // A submenu (the service areas): its first entry.
                QTimer::singleShot(100, [menu] {
                    auto *sub = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                    if (sub && sub != menu && !sub->actions().isEmpty())
                        QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(sub->actions().first()).center());
                });
            });
            hand.start(10);
            // Any menu the entry itself opens (the stops of a job) is closed again.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (QWidget *w = QApplication::activePopupWidget(); w && !entry.isEmpty())
                    w->close();
            });
            named.clear();
            const qsizetype mark = site.server().received().size();
            // A menu an earlier entry left open would take the press.
            while (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            for (int tries = 0; tries < 3 && !picked; ++tries) {
                QTest::mousePress(more, Qt::LeftButton, {}, more->rect().center());
                QTest::mouseRelease(more, Qt::LeftButton, {}, more->rect().center());
            }
            ASSERT_TRUE(picked) << "the menu dropped from \u00BB";
            if (entry.isEmpty())
                break; // every entry tried
            closer.start(300);
            entries << entry;
            SCOPED_TRACE(entry.toStdString());
            // The entry's work: a dialog (with its push) or a request naming the job.
            EXPECT_TRUE(waitFor([&] {
                for (const devserver::Received &r : site.server().received().mid(mark))
                    if (r.xmlText.contains(QStringLiteral("book=\"%1\"").arg(chosen->book))
                        || r.xmlText.contains(QStringLiteral("Job %1").arg(chosen->book)))
                        return true;
                return !named.empty();
            })) << "neither a dialog nor a request naming job " << chosen->book;
            ASSERT_TRUE(settled());
            // Whatever else the entry sent has come.
            ASSERT_TRUE(quiet()) << "a request of the entry got no answer";
            closer.stop();
            for (const devserver::Received &r : site.server().received().mid(mark)) {
                // A job command names its job; a message to the driver names it in its text.
                static const QRegularExpression book(QStringLiteral("book=\"(\\d+)\""));
                static const QRegularExpression message(QStringLiteral("message=\"[^\"]*Job (\\d+)"));
                const QRegularExpressionMatch m = (r.element == QLatin1String("sendmessage") ? message : book).match(r.xmlText);
                if (m.hasMatch() && r.element != QLatin1String("load") && r.command != QLatin1String("status"))
                    named.push_back(m.captured(1).toInt());
            }
            EXPECT_FALSE(named.empty()) << "the entry acted";
            // "Allocate multiple" confirms every job preallocated to the
            // chosen job's driver; every other entry acts on that job alone.
            if (entry == QLatin1String("Multiple")) {
                EXPECT_NE(std::find(named.begin(), named.end(), chosen->book), named.end());
                continue;
            }
            for (int b : named)
                EXPECT_EQ(b, chosen->book) << "the chosen job, and no other";
        }
        EXPECT_GE(offered.size(), 5) << "most of the toolbar in the menu";
        for (const QString &entry : offered)
            EXPECT_TRUE(entries.contains(entry)) << entry.toStdString() << " of " << entries.join(", ").toStdString();
    }
    dialogs().whileOpen = nullptr;
}

}
