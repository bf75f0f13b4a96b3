// What the despatcher puts into a list himself, he sees there at once: on a
// board whose lists hold still under his resting hand, every road by which
// his own act brings a job into the list he rests on (or moves it there),
// with the hand's own keys, clicks, menus and drags, the server's push
// bringing it as on a live day. What another despatcher brings meanwhile
// still waits behind the mark until the hand goes.
#include "BoardSiteFixture.h"

#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/TFLaunch.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/RowAnchor.h"
#include "devserver/DespatchCommandServer.h"
#include "devserver/ManifestServer.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobs/DragRoute.h"
#include "jobs/TDragDrop.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/OwnJobChanges.h"
#include "link/Preferences.h"
#include "manifests/ManifestBuilderData.h"
#include "manifests/Screens/BuilderJobView.h"
#include "manifests/Screens/ManifestGridModel.h"
#include "manifests/Screens/RunSheetGrids.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "manifests/Screens/TFrunSheetBuilder.h"
#include "platform/AnswerWait.h"
#include "support/Hand.h"
#include "support/ScreenOfItsOwn.h"
#include "support/HeldAnswer.h"
#include "support/TypedKeys.h"
#include "support/WaitingLines.h"
#include "worklists/Frames/AllocatedStopsCells.h"
#include "worklists/Frames/TFrameAllAllocated.h"
#include "worklists/Frames/TFrameAllocatedStops.h"
#include "worklists/Frames/TFrameCompleted.h"
#include "worklists/Frames/TFrameDropBox.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDrag>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Named: the suites of this folder build as one unit.
namespace ownrows {

using corvane::test::waitFor;
using corvane::test::WaitingMark;
using corvane::test::WaitingText;

// A grid's rows as the test reads them, whatever its model: each listed
// row by an identity of its own and the job it stands for (0: none known),
// and where a row is drawn (-1: it waits, or is not listed).
struct GridRows {
    std::vector<std::pair<size_t, int>> listed;
    std::vector<size_t> drawn; // the rows drawn, in their order, but those kept as gone
    std::function<int(size_t id)> shownAt;
    std::function<bool()> held;
};

template <class Row, class Item>
std::optional<GridRows> ReadAs(QAbstractItemModel *m, std::function<int(const Row &)> jobOf)
{
    auto *model = dynamic_cast<ItemGridModel<Row, Item> *>(m);
    if (!model)
        return std::nullopt;
    GridRows g;
    for (const Row &r : model->rows())
        if (!r.group)
            g.listed.emplace_back(qHash(r.key), jobOf(r));
    for (int row = 0; row < model->rowCount(); ++row)
        if (const Row *r = model->rowAt(row); r && !r->group)
            g.drawn.push_back(qHash(r->key));
    g.shownAt = [model](size_t id) {
        for (int row = 0; row < model->rowCount(); ++row)
            if (const Row *r = model->rowAt(row); r && !r->group && qHash(r->key) == id)
                return row;
        return -1;
    };
    g.held = [model] { return model->rowsHeld(); };
    return g;
}

GridRows Read(QTableView *grid)
{
    QAbstractItemModel *m = grid->model();
    if (auto g = ReadAs<SJob, TListJob>(m, [](const SJob &r) { return r.key.book; }))
        return *g;
    if (auto g = ReadAs<ManifestJobRow, tmanjob>(m, [](const ManifestJobRow &r) { return r.key.book; }))
        return *g;
    if (auto g = ReadAs<StopRow, SStop>(m, [](const StopRow &r) { return r.key.job.book; }))
        return *g;
    // The run sheet's own lines: no job of their own to tell by.
    if (auto g = ReadAs<RunSheetLineRow, TrsDisplayLine>(m, [](const RunSheetLineRow &) { return 0; }))
        return *g;
    if (auto g = ReadAs<PreallocLegRow, TrsJob>(m, [](const PreallocLegRow &) { return 0; }))
        return *g;
    ADD_FAILURE() << "a grid the test cannot read";
    return {};
}

bool Listed(QTableView *grid, int book)
{
    const GridRows g = Read(grid);
    return std::any_of(g.listed.begin(), g.listed.end(), [&](const auto &r) { return r.second == book; });
}

// The rows listed whose ids are not among before's.
std::vector<std::pair<size_t, int>> Newcomers(const GridRows &now, const GridRows &before)
{
    QSet<size_t> was;
    for (const auto &r : before.listed)
        was.insert(r.first);
    std::vector<std::pair<size_t, int>> came;
    for (const auto &r : now.listed)
        if (!was.contains(r.first))
            came.push_back(r);
    return came;
}

// Where the rows of the jobs given are listed: each one's place.
QList<QPair<int, int>> PlacesOf(const GridRows &g, const QList<int> &books)
{
    QList<QPair<int, int>> places;
    for (size_t i = 0; i < g.listed.size(); ++i)
        if (books.contains(g.listed[i].second))
            places << qMakePair(int(i), g.listed[i].second);
    return places;
}

bool WhollyInView(QTableView *grid, int row)
{
    const int top = grid->rowViewportPosition(row);
    return row >= 0 && top >= 0 && top + grid->rowHeight(row) <= grid->viewport()->height();
}

bool IsFree(const TListJob &j)
{
    return j.drno == 0 && !j.time_a.isValid() && j.manid <= 0 && j.boxstat.trimmed().isEmpty();
}
bool IsConfirmed(const TListJob &j)
{
    return j.drno > 0 && j.time_a.isValid() && j.drno2 <= 0 && j.boxstat.trimmed().isEmpty()
           && j.mobstat != QLatin1Char('F');
}

class OwnRowsTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
        ASSERT_TRUE(showBoard(1600, 1000));
        QApplication::setActiveWindow(window.get());
        unallocated = window->findChild<TFrameUnallocated *>();
        allocated = window->findChild<TFrameAllocated *>();
        allAllocated = window->findChild<TFrameAllAllocated *>();
        completed = window->findChild<TFrameCompleted *>();
        dropBox = window->findChild<TFrameDropBox *>();
        drivers = window->findChild<TFrameDriverList *>();
        ASSERT_TRUE(unallocated && allocated && allAllocated && completed && dropBox && drivers);
    }
    void TearDown() override
    {
        dragroute::CarryDrags({});
        if (FManifestBuilder)
            FManifestBuilder->close();
        if (FrunSheetBuilder)
            FrunSheetBuilder->close();
        stopBoardSite();
    }

    void settle()
    {
        ASSERT_TRUE(settled());
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // A change made at the site, as another despatcher's console makes it.
    bool elsewhere(const QString &name, const TListJob &job, const QString &more = QString())
    {
        return site.despatch().applyCommand(QStringLiteral("<job command=\"%1\" book=\"%2\" bday=\"%3\" %4/>")
                                                .arg(name)
                                                .arg(job.book)
                                                .arg(job.bday)
                                                .arg(more));
    }
    static std::optional<TListJob> cached(int book)
    {
        std::optional<TListJob> out;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (j.book == book)
                out = j;
        });
        return out;
    }
    // A job of the cache that passes test, not used before in this test.
    std::optional<TListJob> anyJob(const std::function<bool(const TListJob &)> &test)
    {
        std::optional<TListJob> out;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (!out && !used.contains(j.book) && test(j))
                out = j;
        });
        if (out)
            used.insert(out->book);
        return out;
    }
    // A job drawn in the grid that passes test, not used before.
    std::optional<TListJob> shownIn(QTableView *grid, const std::function<bool(const TListJob &)> &test)
    {
        const GridRows g = Read(grid);
        for (const auto &[id, book] : g.listed)
            if (const std::optional<TListJob> j = cached(book); j && !used.contains(book) && g.shownAt(id) >= 0 && test(*j)) {
                used.insert(book);
                return j;
            }
        return std::nullopt;
    }
    // A logged on driver of the Driver List with confirmed work, not one of besides.
    int listedDriver(std::initializer_list<int> besides = {}) const
    {
        QSet<int> working;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (IsConfirmed(j))
                working.insert(j.drno);
        });
        for (const auto &d : drivers->drivers()) {
            const TdriverDetails *details = GetDriverDetails(d.drno);
            if (details && details->drloggedon != dsLoggedOff && details->drloggedon != 0 && working.contains(d.drno)
                && std::find(besides.begin(), besides.end(), d.drno) == besides.end())
                return d.drno;
        }
        return 0;
    }

    // The point of a row that no row toolbar covers, scrolled into view.
    static QPoint onRow(QTableView *grid, int row)
    {
        grid->scrollTo(grid->model()->index(row, 0));
        QCoreApplication::processEvents();
        const int top = grid->rowViewportPosition(row);
        QWidget *rows = grid->viewport();
        for (int x = 30; x < rows->width() - 10; x += 20) {
            const QPoint at(x, top + std::min(grid->rowHeight(row) / 2, 8));
            if (!rows->childAt(at))
                return at;
        }
        return QPoint(30, top + 4);
    }
    static QPoint onJob(QTableView *grid, int book)
    {
        const GridRows g = Read(grid);
        for (const auto &[id, b] : g.listed)
            if (b == book)
                return onRow(grid, g.shownAt(id));
        ADD_FAILURE() << "job " << book << " is not in the grid";
        return {};
    }
    // The window moved, where need be, so that the point of w is on the
    // screen, where the pointer can be.
    static void reach(QWidget *w, QPoint at)
    {
        const QRect screen = w->screen()->geometry().adjusted(4, 4, -4, -4);
        const QPoint global = w->mapToGlobal(at);
        QPoint shift;
        if (global.x() > screen.right())
            shift.rx() = screen.right() - global.x();
        if (global.y() > screen.bottom())
            shift.ry() = screen.bottom() - global.y();
        if (global.x() < screen.left())
            shift.rx() = screen.left() - global.x();
        if (global.y() < screen.top())
            shift.ry() = screen.top() - global.y();
        if (shift.isNull())
            return;
        QWidget *top = w->window();
        top->move(top->pos() + shift);
        QCoreApplication::processEvents();
    }
    // A point on the grid's rows where a drop lands at the end: below its
    // last row, or on the last row in view when they fill the grid; brought
    // within reach.
    static QPoint atTheEnd(QTableView *grid)
    {
        QWidget *rows = grid->viewport();
        const int count = grid->model()->rowCount();
        const int foot = count > 0 ? grid->rowViewportPosition(count - 1) + grid->rowHeight(count - 1) : 0;
        const QPoint at(40, foot + 8 < rows->height() ? rows->height() - 6 : std::min(foot, rows->height()) - 24);
        reach(rows, at);
        return at;
    }
    // The hand at rest on the grid: on its last row wholly in view, below
    // which (or above which) the rows that come may land.
    void restOn(QTableView *grid)
    {
        QWidget *rows = grid->viewport();
        const int count = grid->model()->rowCount();
        int row = grid->rowAt(rows->height() - 1);
        if (row < 0)
            row = count - 1;
        while (row > 0 && !WhollyInView(grid, row))
            --row;
        const QPoint at(24, row >= 0 ? grid->rowViewportPosition(row) + std::min(grid->rowHeight(row) / 2, 8)
                                     : rows->height() / 2);
        reach(rows, at);
        QCursor::setPos(rows->mapToGlobal(at));
        QTest::mouseMove(rows, at);
        QCoreApplication::processEvents();
    }
    // Pressed on from (a row chosen), moved, the drag is carried over the
    // target's rows, where meanwhile runs, and let go there at `at`; true
    // when the drop was taken.
    bool carry(QTableView *source, int book, QTableView *target, QPoint at, const std::function<void()> &meanwhile,
               const std::function<void()> &afterDrop = {})
    {
        QWidget *from = source->viewport();
        QWidget *to = target->viewport();
        const QPoint press = onJob(source, book);
        corvane::test::Hand hand(from);
        hand.click(from, press);
        settle();
        hand.wait(2 * QApplication::doubleClickInterval());
        bool taken = false;
        bool started = false;
        dragroute::CarryDrags([&](QDrag &drag) {
            started = true;
            const QMimeData *data = drag.mimeData();
            hand.moveOver(to);
            QCursor::setPos(to->mapToGlobal(at));
            hand.dragOver(to, at - QPoint(0, 2), data);
            if (meanwhile)
                meanwhile();
            hand.dragOver(to, at, data);
            taken = hand.drop(to, at, data);
            if (afterDrop)
                afterDrop();
            return Qt::IgnoreAction;
        });
        hand.moveOver(from);
        hand.press(from, press);
        hand.moveHeld(from, press + QPoint(14, 14));
        dragroute::CarryDrags({});
        // Let go where it dropped; the hand rests there.
        QCoreApplication::processEvents();
        hand.moveOver(to);
        hand.release(to, at);
        QCursor::setPos(to->mapToGlobal(at + QPoint(1, 0)));
        QTest::mouseMove(to, at + QPoint(1, 0));
        return taken;
    }
    // The action of a menu that popped up, clicked.
    void choose(QMenu *menu, const QString &name)
    {
        ASSERT_TRUE(waitFor([&] { return menu->isVisible(); })) << "the menu opened";
        QAction *action = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == name || a->text() == name)
                action = a;
        ASSERT_TRUE(action) << name.toStdString();
        corvane::test::Hand hand(menu);
        hand.click(menu, menu->actionGeometry(action).center());
    }
    void click(QWidget *w)
    {
        reach(w, w->rect().center());
        QCursor::setPos(w->mapToGlobal(w->rect().center()));
        QTest::mouseMove(w, w->rect().center());
        settle();
        corvane::test::Hand hand(w);
        hand.click(w, w->rect().center());
    }

    // The windows given alone on the screen, side by side from its left,
    // where the pointer finds them; the first one active.
    void alone(std::initializer_list<QWidget *> shown)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && std::find(shown.begin(), shown.end(), w) == shown.end())
                w->hide();
        int x = 0;
        for (QWidget *w : shown) {
            w->show();
            w->move(x, 0);
            x += w->frameGeometry().width();
        }
        QApplication::setActiveWindow(*shown.begin());
        settle();
    }
    // The manifest builder shown, the manifest whose name starts so chosen.
    TFManifestBuilder *manifestBuilder(const QString &manifest, QWidget *beside = nullptr)
    {
        if (!FManifestBuilder) {
            RunManifestBuilder();
            settle();
        }
        TFManifestBuilder *b = FManifestBuilder;
        if (beside)
            alone({b, beside});
        else
            alone({b});
        if (!b->currentGrid->isVisible())
            click(b->btnNew);
        for (int i = 0; i < b->ComboBox1->count(); ++i)
            if (b->ComboBox1->itemText(i).contains(manifest))
                b->ComboBox1->setCurrentIndex(i);
        settle();
        return b;
    }
    TFrunSheetBuilder *runSheetBuilder()
    {
        if (!FrunSheetBuilder) {
            RunrunSheetBuilder();
            settle();
        }
        alone({FrunSheetBuilder});
        return FrunSheetBuilder;
    }
    // The board alone on the screen, the driver's work in Allocated Work.
    void boardAlone(int driver = 0)
    {
        alone({window.get()});
        if (driver > 0)
            window->SelectDriver(driver);
        settle();
    }

    TFrameUnallocated *unallocated = nullptr;
    TFrameAllocated *allocated = nullptr;
    TFrameAllAllocated *allAllocated = nullptr;
    TFrameCompleted *completed = nullptr;
    TFrameDropBox *dropBox = nullptr;
    TFrameDriverList *drivers = nullptr;
    QSet<int> used; // the jobs the test has taken
};

}


// Each list the despatcher's own act puts jobs into, or moves them in, by
// each way he acts on it, his pointer resting on that list's rows: a job
// another despatcher brings first waits there, under the mark; then his own
// act brings his job, which the server's push brings as it would on a live
// day, and his job shows at once, where he can see it, while the other's
// still waits; once the hand goes, the other's shows.
namespace ownrows {

// Each list the despatcher's own act puts jobs into, or moves them in, by
// each way he acts on it, his pointer resting on that list's rows: a job
// another despatcher brings first waits there, under the mark; then his own
// act brings his job, which the server's push brings as it would on a live
// day, and his job shows at once, where he can see it, while the other's
// still waits; once the hand goes, the other's shows.
TEST_F(OwnRowsTest, WhatTheDespatcherPutsInAListShowsThereAtOnceWhileOthersWorkWaits)
{
    // A screen the whole board fits on, where the pointer reaches every list.
    if (!corvane::test::OnScreenOfSize(QSize(1920, 1200)))
        return;
    // What rest does once the hand is on the list: another despatcher's
    // job brought into it, waiting there.
    using Rest = std::function<void()>;
    struct Road {
        const char *what;
        // The window shown and what the road starts from: the grid the hand rests on.
        std::function<QTableView *()> scene;
        // Another despatcher's job brought into that list; none where only
        // the window itself changes the list.
        std::function<std::optional<TListJob>()> others;
        // The hand's act, calling rest once the hand is on the list (before
        // the act's request reaches the server): the jobs it puts there or
        // moves there; none named: his are the rows that came.
        std::function<QList<int>(QTableView *grid, const Rest &rest)> act;
        enum { Comes, Moves } does = Comes;
        // The other's job comes into the list only with what his act brings
        // (a list read again after the act): it waits from then on.
        bool othersComeWithIt = false;
    };

    TFManifestBuilder *builder = nullptr;
    const auto manifestId = [&] {
        const BuilderManifest *m = builder ? builder->currentManifest() : nullptr;
        return m ? m->man.manid : 0;
    };
    // Another despatcher puts an available job on the chosen manifest, or
    // takes a job off a manifest not chosen.
    const auto othersOntoTheManifest = [&]() -> std::optional<TListJob> {
        std::optional<TListJob> j = shownIn(builder->AvailableJobs, IsFree);
        if (j)
            EXPECT_TRUE(elsewhere(QStringLiteral("manifestmanifest"), *j,
                                  QStringLiteral("manifestid=\"%1\" manifestseq=\"99\"").arg(manifestId())));
        return j;
    };
    const auto othersOffAnyManifest = [&]() -> std::optional<TListJob> {
        std::optional<TListJob> j = anyJob([&](const TListJob &j) {
            return j.manid > 0 && !j.time_a.isValid() && j.drno == 0;
        });
        if (j)
            EXPECT_TRUE(elsewhere(QStringLiteral("manifestunmanifest"), *j));
        return j;
    };
    const auto othersOffAManifest = [&]() -> std::optional<TListJob> {
        std::optional<TListJob> j = anyJob([&](const TListJob &j) {
            return j.manid > 0 && j.manid != manifestId() && !j.time_a.isValid() && j.drno == 0;
        });
        if (j)
            EXPECT_TRUE(elsewhere(QStringLiteral("manifestunmanifest"), *j));
        return j;
    };
    // A job of the manifest chosen, drawn in its grid.
    const auto aManifestJob = [&] {
        return shownIn(builder->currentGrid, [](const TListJob &) { return true; });
    };
    // The first of the requests of that command held until the hand rests
    // on the list; the others go as they come.
    const auto restWhile = [&](const QString &command, const Rest &rest) {
        auto once = std::make_shared<bool>(false);
        return std::make_unique<HeldAnswer>(site.server(), QStringLiteral("despatch"), QStringLiteral("job"), command,
                                            [once, rest] {
                                                if (!std::exchange(*once, true))
                                                    rest();
                                            });
    };
    const auto chooseRow = [&](QTableView *grid, int book) {
        const QPoint at = onJob(grid, book);
        reach(grid->viewport(), at);
        QCursor::setPos(grid->viewport()->mapToGlobal(at));
        corvane::test::Hand(grid).click(grid->viewport(), at);
        settle();
    };
    // Allocated work and drivers of the board.
    int driver = 0;
    const auto othersAllocated = [&](int to) {
        return [&, to]() -> std::optional<TListJob> {
            std::optional<TListJob> j = anyJob(IsFree);
            if (j)
                EXPECT_TRUE(elsewhere(QStringLiteral("override"), *j,
                                      QStringLiteral("driver=\"%1\"").arg(to > 0 ? to : driver)));
            return j;
        };
    };
    const auto notPickedUp = [](const TListJob &j) { return IsConfirmed(j) && !j.time_p.isValid(); };

    const Road roads[] = {
        // ---- the manifest builder's current manifest
        {"the current manifest, Enter on an available job",
         [&] {
             builder = manifestBuilder(QStringLiteral("Northern suburbs run"));
             return static_cast<QTableView *>(builder->currentGrid);
         },
         othersOntoTheManifest,
         [&](QTableView *, const Rest &rest) {
             const std::optional<TListJob> j = shownIn(builder->AvailableJobs, IsFree);
             if (!j)
                 return QList<int>{};
             chooseRow(builder->AvailableJobs, j->book);
             rest();
             corvane::test::TypeKeys(builder->windowHandle(), QStringLiteral("<Enter>"));
             return QList<int>{j->book};
         }},
        {"the current manifest, an available job dropped on it",
         [&] {
             builder = manifestBuilder(QStringLiteral("Northern suburbs run"));
             return static_cast<QTableView *>(builder->currentGrid);
         },
         othersOntoTheManifest,
         [&](QTableView *grid, const Rest &rest) {
             const std::optional<TListJob> j = shownIn(builder->AvailableJobs, IsFree);
             if (!j)
                 return QList<int>{};
             EXPECT_TRUE(carry(builder->AvailableJobs, j->book, grid, atTheEnd(grid), rest));
             return QList<int>{j->book};
         }},
        {"the current manifest, its last job dropped on its first row",
         [&] {
             builder = manifestBuilder(QStringLiteral("Northern suburbs run"));
             return static_cast<QTableView *>(builder->currentGrid);
         },
         othersOntoTheManifest,
         [&](QTableView *grid, const Rest &rest) {
             const GridRows g = Read(grid);
             const int last = g.listed.empty() ? 0 : g.listed.back().second;
             used.insert(last);
             const QPoint first = onRow(grid, 0);
             reach(grid->viewport(), first);
             EXPECT_TRUE(carry(grid, last, grid, first, rest));
             return QList<int>{last};
         },
         Road::Moves},
        {"the current manifest, Options, Sort By Time, Yes",
         [&] {
             builder = manifestBuilder(QStringLiteral("Northern suburbs run"));
             // Each job's window earlier than the one before it.
             const GridRows g = Read(builder->currentGrid);
             int start = 1600;
             for (const auto &[id, book] : g.listed) {
                 const std::optional<TListJob> j = cached(book);
                 EXPECT_TRUE(j && elsewhere(QStringLiteral("manifestdeliverywindow"), *j,
                                            QStringLiteral("dws=\"%1\" dwf=\"%2\"").arg(start).arg(start + 100)));
                 start -= 100;
             }
             settle();
             return static_cast<QTableView *>(builder->currentGrid);
         },
         othersOntoTheManifest,
         [&](QTableView *grid, const Rest &rest) {
             QList<int> his;
             for (const auto &[id, book] : Read(grid).listed)
                 his << book;
             dialogs().queueAnswer(platform::DialogAnswer::Yes);
             const auto held = restWhile(QStringLiteral("manifestforcesequence"), rest);
             click(builder->btnOptions);
             choose(builder->optionsMenu, QStringLiteral("sort"));
             EXPECT_TRUE(waitFor([&] { return held->held() > 0; }));
             return his;
         },
         Road::Moves},
        // ---- the manifest builder's available jobs
        {"the available jobs, Enter on a manifest job",
         [&] {
             builder = manifestBuilder(QStringLiteral("Northern suburbs run"));
             return static_cast<QTableView *>(builder->AvailableJobs);
         },
         othersOffAManifest,
         [&](QTableView *, const Rest &rest) {
             const std::optional<TListJob> j = aManifestJob();
             if (!j)
                 return QList<int>{};
             chooseRow(builder->currentGrid, j->book);
             rest();
             corvane::test::TypeKeys(builder->windowHandle(), QStringLiteral("<Enter>"));
             return QList<int>{j->book};
         }},
        {"the available jobs, a manifest job dropped on them",
         [&] {
             builder = manifestBuilder(QStringLiteral("Northern suburbs run"));
             return static_cast<QTableView *>(builder->AvailableJobs);
         },
         othersOffAManifest,
         [&](QTableView *grid, const Rest &rest) {
             const std::optional<TListJob> j = aManifestJob();
             if (!j)
                 return QList<int>{};
             EXPECT_TRUE(carry(builder->currentGrid, j->book, grid, atTheEnd(grid), rest));
             return QList<int>{j->book};
         }},
        {"the available jobs, Options, Remove All Jobs, OK",
         [&] {
             builder = manifestBuilder(QStringLiteral("City deliveries"));
             return static_cast<QTableView *>(builder->AvailableJobs);
         },
         othersOffAManifest,
         [&](QTableView *, const Rest &rest) {
             QList<int> his;
             for (const auto &[id, book] : Read(builder->currentGrid).listed)
                 his << book;
             dialogs().queueAnswer(platform::DialogAnswer::Ok);
             const auto held = restWhile(QStringLiteral("manifestunmanifest"), rest);
             click(builder->btnOptions);
             choose(builder->optionsMenu, QStringLiteral("removeall"));
             EXPECT_TRUE(waitFor([&] { return held->held() > 0; }));
             return his;
         }},
        // ---- the manifest builder's allocated manifests: read again after a drop
        {"an allocated manifest's jobs, an available job dropped on them",
         [&] {
             builder = manifestBuilder(QStringLiteral("Northern suburbs run"));
             click(builder->btnAllocated);
             click(builder->btnLoad);
             settle();
             EXPECT_GT(builder->activeManifests->model()->rowCount(), 0);
             corvane::test::Hand(builder->activeManifests).click(builder->activeManifests->viewport(),
                                                                  onRow(builder->activeManifests, 0));
             settle();
             return builder->allocatedJobs;
         },
         [&]() -> std::optional<TListJob> {
             const int manid = builder->aManifests.empty() || builder->selectedManifest < 0
                                   ? 0
                                   : builder->aManifests[size_t(builder->selectedManifest)].manid;
             std::optional<TListJob> j = shownIn(builder->AvailableJobs, IsFree);
             if (j)
                 EXPECT_TRUE(elsewhere(QStringLiteral("manifestmanifest"), *j,
                                       QStringLiteral("manifestid=\"%1\" manifestseq=\"99\"").arg(manid)));
             return j;
         },
         [&](QTableView *grid, const Rest &rest) {
             const std::optional<TListJob> j = shownIn(builder->AvailableJobs, IsFree);
             if (!j)
                 return QList<int>{};
             EXPECT_TRUE(carry(builder->AvailableJobs, j->book, grid, atTheEnd(grid), rest));
             return QList<int>{j->book};
         },
         Road::Comes, true},
        // ---- the run sheet builder
        {"the run sheet builder's available jobs, a manifest job dropped from the manifest builder",
         [&] {
             runSheetBuilder();
             builder = manifestBuilder(QStringLiteral("Northern suburbs run"), FrunSheetBuilder);
             // The manifest builder, which stays on top, clear of the run
             // sheet builder; the drag starts from its rows all the same.
             builder->move(-builder->frameGeometry().width() - 100, 0);
             FrunSheetBuilder->move(0, 0);
             QApplication::setActiveWindow(FrunSheetBuilder);
             settle();
             return static_cast<QTableView *>(FrunSheetBuilder->AvailableJobs);
         },
         othersOffAnyManifest,
         [&](QTableView *grid, const Rest &rest) {
             const std::optional<TListJob> j = aManifestJob();
             if (!j)
                 return QList<int>{};
             EXPECT_TRUE(carry(builder->currentGrid, j->book, grid, atTheEnd(grid), rest));
             return QList<int>{j->book};
         }},
        {"the run sheet, an available job dropped on it",
         [&] {
             TFrunSheetBuilder *sheets = runSheetBuilder();
             // A stop there already.
             if (sheets->rsGrid->model()->rowCount() == 0)
                 if (const std::optional<TListJob> j = shownIn(sheets->AvailableJobs, IsFree))
                     EXPECT_TRUE(carry(sheets->AvailableJobs, j->book, sheets->rsGrid, atTheEnd(sheets->rsGrid), {}));
             return static_cast<QTableView *>(sheets->rsGrid);
         },
         nullptr,
         [&](QTableView *grid, const Rest &rest) {
             const std::optional<TListJob> j = shownIn(FrunSheetBuilder->AvailableJobs, IsFree);
             if (j)
                 EXPECT_TRUE(carry(FrunSheetBuilder->AvailableJobs, j->book, grid, atTheEnd(grid), rest));
             return QList<int>{};
         }},
        {"the run sheet's pre-allocated jobs, an available job dropped on them",
         [&] {
             TFrunSheetBuilder *sheets = runSheetBuilder();
             if (sheets->preAllocGrid->model()->rowCount() == 0)
                 if (const std::optional<TListJob> j = shownIn(sheets->AvailableJobs, IsFree))
                     EXPECT_TRUE(carry(sheets->AvailableJobs, j->book, sheets->preAllocGrid,
                                       atTheEnd(sheets->preAllocGrid), {}));
             return static_cast<QTableView *>(sheets->preAllocGrid);
         },
         nullptr,
         [&](QTableView *grid, const Rest &rest) {
             const std::optional<TListJob> j = shownIn(FrunSheetBuilder->AvailableJobs, IsFree);
             if (j)
                 EXPECT_TRUE(carry(FrunSheetBuilder->AvailableJobs, j->book, grid, atTheEnd(grid), rest));
             return QList<int>{};
         }},
        // ---- the board: allocated work, by keys, a drop and a row's button
        {"All Allocated Work, a driver's number, Enter and F2 on a job of Unallocated Work",
         [&] {
             boardAlone();
             driver = listedDriver();
             return allAllocated->JobList;
         },
         othersAllocated(0),
         [&](QTableView *, const Rest &rest) {
             const std::optional<TListJob> j = shownIn(unallocated->JobList, IsFree);
             const TdriverDetails *d = GetDriverDetails(driver);
             if (!j || !d)
                 return QList<int>{};
             chooseRow(unallocated->JobList, j->book);
             rest();
             corvane::test::TypeKeys(window->windowHandle(), d->GetDriverDisplayNumber() + QStringLiteral("<Enter>"));
             EXPECT_TRUE(waitFor([&] { return cached(j->book) && cached(j->book)->drno == driver; })) << "preallocated";
             corvane::test::TypeKeys(window->windowHandle(), QStringLiteral("<F2>"));
             return QList<int>{j->book};
         }},
        {"Allocated Work, an unallocated job dropped on it",
         [&] {
             driver = listedDriver();
             boardAlone(driver);
             return allocated->JobList;
         },
         othersAllocated(0),
         [&](QTableView *grid, const Rest &rest) {
             const std::optional<TListJob> j = shownIn(unallocated->JobList, IsFree);
             if (!j)
                 return QList<int>{};
             QPoint at = atTheEnd(grid);
             EXPECT_TRUE(carry(unallocated->JobList, j->book, grid, at, rest));
             return QList<int>{j->book};
         }},
        {"Unallocated Work, F5 on a job of All Allocated Work",
         [&] {
             boardAlone();
             return unallocated->JobList;
         },
         [&]() -> std::optional<TListJob> {
             std::optional<TListJob> j = anyJob(notPickedUp);
             if (j)
                 EXPECT_TRUE(elsewhere(QStringLiteral("deallocate"), *j));
             return j;
         },
         [&](QTableView *, const Rest &rest) {
             const std::optional<TListJob> j = shownIn(allAllocated->JobList, notPickedUp);
             if (!j)
                 return QList<int>{};
             chooseRow(allAllocated->JobList, j->book);
             rest();
             corvane::test::TypeKeys(window->windowHandle(), QStringLiteral("<F5>"));
             return QList<int>{j->book};
         }},
        {"Completed Work, F3 on a job of All Allocated Work",
         [&] {
             // The panel lists the completed work of the driver selected.
             driver = listedDriver();
             boardAlone(driver);
             return completed->JobList;
         },
         [&]() -> std::optional<TListJob> {
             std::optional<TListJob> j = anyJob([&](const TListJob &j) { return notPickedUp(j) && j.drno == driver; });
             if (j)
                 EXPECT_TRUE(elsewhere(QStringLiteral("complete"), *j));
             return j;
         },
         [&](QTableView *, const Rest &rest) {
             const std::optional<TListJob> j = shownIn(allAllocated->JobList, [&](const TListJob &j) {
                 return notPickedUp(j) && j.drno == driver && !j.bflags.contains(QLatin1Char('P')) && !j.bflags.contains(QLatin1Char('r'))
                        && !j.bflags.contains(QLatin1Char('T'));
             });
             if (!j)
                 return QList<int>{};
             chooseRow(allAllocated->JobList, j->book);
             rest();
             corvane::test::TypeKeys(window->windowHandle(), QStringLiteral("<F3>"));
             return QList<int>{j->book};
         }},
        // ---- Book Job: the job booked comes into Unallocated Work
        {"Unallocated Work, a job booked in Book Job",
         [&] {
             boardAlone();
             return unallocated->JobList;
         },
         [&]() -> std::optional<TListJob> {
             std::optional<TListJob> j = anyJob(notPickedUp);
             if (j)
                 EXPECT_TRUE(elsewhere(QStringLiteral("deallocate"), *j));
             return j;
         },
         [&](QTableView *grid, const Rest &rest) {
             jobEditPickers().ZELCustomerSearch = [](QWidget *, QString &code, QString &name, int) {
                 code = QStringLiteral("ACME");
                 name = QStringLiteral("Acme Pty Ltd");
                 return true;
             };
             auto form = std::make_unique<TFJobMod>();
             form->SetupBook(std::nullopt, false);
             form->show();
             // Beside the list, clear of the rows the hand rests on.
             form->move(grid->window()->frameGeometry().right() - form->frameGeometry().width(), 0);
             EXPECT_TRUE(waitFor([&] { return !form->CustomerCode->text().isEmpty(); }));
             form->visibleStops[0]->edit[0]->setText(QStringLiteral("Acme Warehouse"));
             form->visibleStops[0]->edit[1]->setText(QStringLiteral("10 Pitt St"));
             form->visibleStops[1]->edit[0]->setText(QStringLiteral("Beta House"));
             form->visibleStops[1]->edit[1]->setText(QStringLiteral("3 Church St"));
             form->myJob.Stops[1].SSuburb = QStringLiteral("MARLFORD");
             form->myJob.Stops[1].SCode = 2;
             form->serviceFields[0].code->setText(QStringLiteral("STD"));
             form->CodeExit(0);
             form->RepriceTimer->stop();
             form->RepriceTimerTimer();
             // The hand goes to the list while the booking is on its way.
             HeldAnswer held(site.server(), QStringLiteral("booking"), QStringLiteral("booking"),
                             QStringLiteral("ADD"), rest);
             QTest::mouseClick(form->Button3, Qt::LeftButton);
             EXPECT_TRUE(waitFor([&] { return held.held() > 0 && form->myJob.book > 0; })) << "booked";
             const int booked = form->myJob.book;
             form.reset();
             return booked > 0 ? QList<int>{booked} : QList<int>{};
         }},
        // ---- the drop box: a drop and the hub chosen from its menu
        {"the Drop Box, an allocated job dropped on it and a hub chosen",
         [&] {
             boardAlone();
             // A job in a box already, as the day has them.
             if (dropBox->jobRows().isEmpty())
                 if (const std::optional<TListJob> j = anyJob(notPickedUp))
                     EXPECT_TRUE(elsewhere(QStringLiteral("forcetobox"), *j,
                                           QStringLiteral("driver=\"%1\" boxno=\"0\"").arg(j->drno)));
             settle();
             return dropBox->JobList;
         },
         [&]() -> std::optional<TListJob> {
             std::optional<TListJob> j = anyJob(notPickedUp);
             if (j)
                 EXPECT_TRUE(elsewhere(QStringLiteral("forcetobox"), *j,
                                       QStringLiteral("driver=\"%1\" boxno=\"0\"").arg(j->drno)));
             return j;
         },
         [&](QTableView *grid, const Rest &rest) {
             const std::optional<TListJob> j = shownIn(allAllocated->JobList, notPickedUp);
             if (!j)
                 return QList<int>{};
             EXPECT_TRUE(carry(allAllocated->JobList, j->book, grid, atTheEnd(grid), rest, [&] {
                 if (__global_hubs.size() > 1)
                     choose(dropBox->HubMenu, __global_hubs[0]);
             }));
             return QList<int>{j->book};
         }},
        // ---- the driver stop sequence: a list of cards holds nothing; his
        // stops show as they come all the same
        {"the Driver Stop Sequence, an unallocated job dropped on the driver's stops",
         [&]() -> QTableView * {
             driver = listedDriver();
             window->SelectDriver(driver);
             TFLaunch *w = OpenLaunchWindow(wtAllocatedStops);
             auto *stops = w ? w->findChild<TFrameAllocatedStops *>() : nullptr;
             if (!stops)
                 return nullptr;
             alone({window.get()});
             w->show();
             w->move(window->x() + 10, window->y() + 10);
             QApplication::setActiveWindow(w);
             settle();
             return stops->despList;
         },
         nullptr,
         [&](QTableView *grid, const Rest &rest) {
             const std::optional<TListJob> j = shownIn(unallocated->JobList, IsFree);
             if (!j)
                 return QList<int>{};
             EXPECT_TRUE(carry(unallocated->JobList, j->book, grid, atTheEnd(grid), rest));
             return QList<int>{j->book};
         }},
    };

    for (const Road &road : roads) {
        SCOPED_TRACE(road.what);
        dialogs().clear();
        // A while after the road before: what the despatcher did there has
        // settled.
        corvane::test::MoveSteadyClockOn(OwnJobChanges::SettleMs);
        QTableView *grid = road.scene();
        ASSERT_TRUE(grid && grid->isVisible());
        settle();
        RowAnchor *anchor = RowAnchor::of(grid);
        ASSERT_TRUE(anchor);
        anchor->setLongestWait(10 * 60 * 1000);
        // A list that holds its rows: some to aim at, a heading row to count
        // what waits on (a list of cards has none, and holds nothing).
        const bool holds = !grid->horizontalHeader()->isHidden();
        const GridRows before = Read(grid);
        ASSERT_FALSE(before.listed.empty()) << "rows the hand can rest on";

        std::optional<TListJob> other;
        const auto rest = [&] {
            if (!dragroute::Underway())
                restOn(grid);
            ASSERT_TRUE(anchor->holding()) << "the hand rests on the list";
            if (!road.others)
                return;
            other = road.others();
            ASSERT_TRUE(other);
            if (road.othersComeWithIt)
                return;
            ASSERT_TRUE(waitFor([&] { return Listed(grid, other->book); })) << "the other's job came";
            settle();
            EXPECT_EQ(WaitingMark(grid), WaitingText(1)) << "the other's job waits";
        };
        const QList<int> his = road.act(grid, rest);
        ASSERT_TRUE(waitFor([&] {
            const GridRows g = Read(grid);
            if (his.isEmpty())
                return !Newcomers(g, before).empty();
            return std::all_of(his.begin(), his.end(), [&](int book) { return Listed(grid, book); });
        })) << "his act's rows came";
        if (road.does == Road::Moves) {
            ASSERT_TRUE(waitFor([&] { return PlacesOf(Read(grid), his) != PlacesOf(before, his); }))
                << "his act moved them";
        }
        settle();
        if (holds) {
            EXPECT_TRUE(anchor->holding()) << "the hand still rests on the list";
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing asked";

        // What is drawn is what is listed, in its order, but for the other's.
        const GridRows now = Read(grid);
        std::vector<size_t> listedButOthers;
        for (const auto &[id, book] : now.listed)
            if (!other || book != other->book)
                listedButOthers.push_back(id);
        EXPECT_EQ(now.drawn, listedButOthers) << "his rows show as listed, and nothing else has moved";
        // Where he can see it: one of the rows his act brought.
        if (road.does == Road::Comes) {
            bool seen = false;
            for (const auto &[id, book] : Newcomers(now, before))
                if ((his.isEmpty() ? !other || book != other->book : his.contains(book)) && WhollyInView(grid, now.shownAt(id)))
                    seen = true;
            EXPECT_TRUE(seen) << "a row his act brought is in view";
        }
        if (other && holds) {
            EXPECT_EQ(WaitingMark(grid), WaitingText(1)) << "the other's job still waits";
        } else {
            EXPECT_EQ(WaitingMark(grid), QString());
        }
        // The hand goes: what waited shows.
        QWidget *top = grid->window();
        QCursor::setPos(top->mapToGlobal(QPoint(2, 2)));
        QTest::mouseMove(top, QPoint(2, 2));
        ASSERT_TRUE(waitFor([&] { return !Read(grid).held(); }));
        EXPECT_EQ(WaitingMark(grid), QString());
        const GridRows after = Read(grid);
        EXPECT_EQ(after.drawn.size(), after.listed.size()) << "every row listed shows";
    }
}

}
