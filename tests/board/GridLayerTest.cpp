#include "board/ColourBox.h"
#include "board/Frames/AllocatedColumns.h"
#include "board/Frames/AllocatedOrder.h"
#include "board/grid/DriverGridModel.h"
#include "board/grid/GridDelegate.h"
#include "board/grid/GridFeed.h"
#include "board/grid/GridView.h"
#include "board/grid/RowAnchor.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/RowChoice.h"
#include "board/grid/RowToolbarPlace.h"
#include "board/grid/SortedPlace.h"
#include "jobs/DragRoute.h"
#include "jobs/TDragDrop.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/XMLValues.h"
#include "support/TestClock.h"
#include "support/TestMain.h"
#include "support/WaitingLines.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using corvane::test::waitFor;
using corvane::test::WaitingMark;
using corvane::test::WaitingText;

// The mark of a list that rows coming above its chosen row took off its top:
// it counts the rows above the rows in view; none once it is at its top.
QString MarkOfRowsAbove(const QTableView *view)
{
    int above = 0;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        above += !view->isRowHidden(r) && view->rowViewportPosition(r) < 0 ? 1 : 0;
    return above ? WaitingText(above) : QString();
}

struct ClientCells : JobGridCells {
    QString text(const SJob &, const TListJob &j, int) const override { return j.client; }
    QString heading(int) const override { return {}; }
};

// A job grid over jobs of its own, its rows written "G1 101 102": a word
// starting with G is a group heading, a number a job.
class GridRowsFixture : public ::testing::Test {
protected:
    GridRowsFixture()
    {
        model.setJobLookup([this](const JobKey &k) -> const TListJob * {
            const auto it = jobs.find(k.book);
            return it == jobs.end() ? nullptr : &it->second;
        });
        model.setColumns({{QStringLiteral("Client"), QStringLiteral("Client"), 4, true, 40}});
    }

    std::vector<SJob> rows(const char *text)
    {
        std::vector<SJob> out;
        for (const QString &w : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (w.startsWith(QLatin1Char('G'))) {
                out.push_back(SJob::Group(w));
                continue;
            }
            SJob r;
            r.key = {w.toInt(), 1250101};
            jobs[r.key.book].book = r.key.book;
            jobs[r.key.book].client = w;
            out.push_back(r);
        }
        return out;
    }
    static QSet<JobKey> keys(std::initializer_list<int> books)
    {
        QSet<JobKey> out;
        for (int b : books)
            out.insert({b, 1250101});
        return out;
    }

    // A board grid over the fixture's rows, scrolled by rows or by pixels, shown.
    std::unique_ptr<QTableView> shownGrid(QAbstractItemView::ScrollMode mode, const QString &text, int height = 200)
    {
        std::unique_ptr<QTableView> view(MakeGridView(nullptr, &model, QColor()));
        view->setVerticalScrollMode(mode);
        view->verticalHeader()->setDefaultSectionSize(18);
        view->resize(300, height);
        model.setRows(rows(text.toLatin1().constData()), {});
        view->show();
        return view;
    }

    ClientCells cells;
    JobGridModel model{&cells};
    std::map<int, TListJob> jobs;
};

}

TEST_F(GridRowsFixture, OneUpdateForEachHandOver)
{
    const struct {
        const char *what, *after;
        std::initializer_list<int> changed;
        int first, last; // the rows of the one dataChanged; -1: none
        bool layout;
    } cases[] = {
        {"rows in place, two jobs changed", "101 102 103 104 105 106", {102, 104}, 1, 3, false},
        {"more than half changed: the whole table", "101 102 103 104 105 106", {101, 102, 103, 104}, 0, 5, false},
        {"nothing changed", "101 102 103 104 105 106", {}, -1, -1, false},
        {"a changed job without a row", "101 102 103 104 105 106", {999}, -1, -1, false},
        {"rows moved: one layout change", "102 101 103 104 105 106", {102}, -1, -1, true},
        {"a row more: one layout change", "101 102 103 104 105 106 107", {107}, -1, -1, true},
    };
    for (const auto &c : cases) {
        model.setRows(rows("101 102 103 104 105 106"), {});
        QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
        model.setRows(rows(c.after), keys(c.changed));
        EXPECT_EQ(layout.count(), c.layout ? 1 : 0) << c.what;
        ASSERT_EQ(data.count(), c.first < 0 ? 0 : 1) << c.what;
        if (c.first >= 0) {
            EXPECT_EQ(data[0][0].toModelIndex().row(), c.first) << c.what;
            EXPECT_EQ(data[0][1].toModelIndex().row(), c.last) << c.what;
        }
    }
}

TEST_F(GridRowsFixture, SelectionsFollowTheirJobAndGroupThroughAMove)
{
    model.setRows(rows("G1 101 102 G2 103 104"), {});
    const QPersistentModelIndex job(model.index(4, 0)), group(model.index(3, 0)), gone(model.index(2, 0));
    model.setRows(rows("G2 104 103 G1 101"), {});
    EXPECT_EQ(job.row(), 2);
    EXPECT_EQ(group.row(), 0);
    EXPECT_FALSE(gone.isValid()) << "job 102 has no row any more";
    EXPECT_EQ(model.rowOf({103, 1250101}), 2);
    EXPECT_EQ(model.rowOf({102, 1250101}), -1);
    EXPECT_EQ(model.index(2, 0).data().toString(), QStringLiteral("103"));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("G2"));
    EXPECT_TRUE(model.index(0, 0).data(GridModel::GroupRole).toBool());

    jobs.erase(104);
    EXPECT_FALSE(model.index(1, 0).data().isValid()) << "a job gone from its list shows nothing";

    // A caption that stands twice down the list: each heading goes with its own rows.
    model.setRows(rows("G1 101 G2 102 G1 103"), {});
    const QPersistentModelIndex second(model.index(4, 0));
    model.setRows(rows("G0 100 G1 101 G2 102 G1 103"), {});
    EXPECT_EQ(second.row(), 6);
}

// Two headings of one caption that become one (a driver's jobs coming
// together): one of what pointed at them keeps the heading, and each ends
// cleanly, also once the model has gone before it.
TEST_F(GridRowsFixture, HeadingsThatBecomeOneLeaveNothingPointingAstray)
{
    auto grid = std::make_unique<JobGridModel>(&cells);
    grid->setColumns({{QStringLiteral("Client"), QStringLiteral("Client"), 4, true, 40}});
    grid->setRows(rows("G1 101 G1 102"), {});
    QPersistentModelIndex first(grid->index(0, 0)), second(grid->index(2, 0));
    grid->setRows(rows("G1 101 102"), {});
    EXPECT_TRUE(first.isValid() != second.isValid()) << "one keeps the heading";
    EXPECT_EQ((first.isValid() ? first : second).row(), 0);
    first = QPersistentModelIndex();
    grid.reset();
    second = QPersistentModelIndex();
}

// What the despatcher chose: a click or an arrow key chooses; a row that
// moves with its job stays chosen; the grid's own moves, a job leaving and
// a reset choose nothing.
TEST_F(GridRowsFixture, OnlyTheDespatchersOwnSelectionIsChosen)
{
    QTableView *view = MakeGridView(nullptr, &model, QColor());
    std::unique_ptr<QTableView> owner(view);
    view->resize(300, 400);
    view->show();
    RowChoice *choice = RowChoice::of(view);
    ASSERT_TRUE(choice);
    const auto clickRow = [&](int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model.index(row, 0)).center());
    };
    const auto chosenBook = [&] {
        const TListJob *j = model.jobAt(choice->chosenRow());
        return j ? j->book : 0;
    };
    model.setRows(rows("G1 101 102 G2 103 104"), {});

    clickRow(2);
    EXPECT_EQ(chosenBook(), 102) << "a click";
    model.setRows(rows("G2 103 G1 102 101 104"), {});
    EXPECT_EQ(chosenBook(), 102) << "a re-sort that keeps the job under the selection";
    view->setCurrentIndex(model.index(4, 0));
    EXPECT_EQ(choice->chosenRow(), -1) << "the grid's own move";
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(chosenBook(), 102) << "an arrow key";
    clickRow(3);
    EXPECT_EQ(chosenBook(), 102) << "a click on the row already chosen";
    model.setRows(rows("G2 103 G1 101 104"), {});
    EXPECT_EQ(choice->chosenRow(), -1) << "the job left";
    view->setCurrentIndex(model.index(3, 0));
    EXPECT_EQ(choice->chosenRow(), -1) << "a step up the panel takes after it";
    choice->choose(4);
    EXPECT_EQ(chosenBook(), 104) << "a select-job broadcast";
    model.resetRows(rows("101 104"));
    EXPECT_EQ(choice->chosenRow(), -1) << "a reset";
}

// The chosen job leaves: no row is current and none chosen, but the
// keyboard keeps its place. Down chooses the job that stood below it, Up
// the one above, never a group heading; at an end of the list the arrow
// chooses the job on the other side; neighbours that leave later give the
// place to the next ones. Any row made current again ends the place.
TEST_F(GridRowsFixture, TheArrowsGoOnFromTheChosenJobThatLeft)
{
    QTableView *view = MakeGridView(nullptr, &model, QColor());
    std::unique_ptr<QTableView> owner(view);
    view->resize(300, 400);
    view->show();
    view->setFocus();
    RowChoice *choice = RowChoice::of(view);
    // What a panel sees of each move: whether the row was chosen as it came.
    std::vector<bool> moves;
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [&](const QModelIndex &current) { moves.push_back(current.row() == choice->chosenRow()); });
    struct Case {
        const char *what, *before;
        int chosen;
        std::vector<const char *> after; // the pushes that follow, one by one
        Qt::Key key;
        int then; // the job chosen by the key
    } cases[] = {
        {"down, in a group", "G1 101 102 103 G2 104", 102, {"G1 101 103 G2 104"}, Qt::Key_Down, 103},
        {"up, in a group", "G1 101 102 103 G2 104", 102, {"G1 101 103 G2 104"}, Qt::Key_Up, 101},
        {"down past the next group's heading", "G1 101 102 G2 103", 102, {"G1 101 G2 103"}, Qt::Key_Down, 103},
        {"up past its own group's heading", "G1 101 G2 102 103", 102, {"G1 101 G2 103"}, Qt::Key_Up, 101},
        {"down from the last row", "101 102 103", 103, {"101 102"}, Qt::Key_Down, 102},
        {"up from the first job", "G1 101 102", 101, {"G1 102"}, Qt::Key_Up, 102},
        {"down, the list sorted anew", "101 102 103 104", 102, {"104 103 101"}, Qt::Key_Down, 103},
        {"down, the job below gone too", "101 102 103 104", 102, {"101 103 104", "101 104"}, Qt::Key_Down, 104},
        {"up, the job above gone too", "101 102 103 104", 103, {"101 102 104", "G1 101 104"}, Qt::Key_Up, 101},
        {"down, its group gone with it", "G1 101 G2 102 G3 103", 102, {"G1 101 G3 103"}, Qt::Key_Down, 103},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        model.setRows(rows(c.before), {});
        const int row = model.rowOf({c.chosen, 1250101});
        choice->choose(row);
        ASSERT_EQ(choice->chosenRow(), row);
        for (const char *after : c.after)
            model.setRows(rows(after), {});
        EXPECT_FALSE(view->currentIndex().isValid());
        EXPECT_EQ(choice->chosenRow(), -1);
        moves.clear();
        QTest::keyClick(view, c.key);
        const TListJob *now = model.jobAt(choice->chosenRow());
        EXPECT_EQ(now ? now->book : 0, c.then);
        EXPECT_EQ(view->currentIndex().row(), choice->chosenRow());
        EXPECT_EQ(moves, std::vector<bool>{true}) << "the panel sees one move, to a row chosen";
    }

    // A row made current by the grid's owner takes the place over: the
    // arrows go on from it as ever.
    model.setRows(rows("101 102 103 104"), {});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model.index(1, 0)).center());
    ASSERT_EQ(model.jobAt(choice->chosenRow())->book, 102);
    model.setRows(rows("101 103 104"), {});
    view->setCurrentIndex(model.index(2, 0));
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(model.jobAt(choice->chosenRow())->book, 103);
}

// The keys that move the choice never stop on a group heading: with nothing
// chosen in a grouped list, Down chooses its first job; from a job, the
// arrows, Home and End go past a heading to the job beyond; with no job that
// way the choice stays. The panel sees one move, to a job chosen.
TEST_F(GridRowsFixture, TheKeysChooseJobsNeverHeadings)
{
    QTableView *view = MakeGridView(nullptr, &model, QColor());
    std::unique_ptr<QTableView> owner(view);
    view->resize(300, 400);
    view->show();
    view->setFocus();
    RowChoice *choice = RowChoice::of(view);
    std::vector<bool> moves;
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [&](const QModelIndex &current) { moves.push_back(current.row() == choice->chosenRow()); });
    struct Case {
        const char *what, *rows;
        int chosen; // 0: nothing chosen, nothing current
        Qt::Key key;
        int then;
        size_t movesSeen;
    } cases[] = {
        {"down, nothing chosen", "G1 101 102 G2 103", 0, Qt::Key_Down, 101, 1},
        {"up, nothing chosen", "G1 101 102 G2 103", 0, Qt::Key_Up, 101, 1},
        {"down, nothing chosen, ungrouped", "101 102", 0, Qt::Key_Down, 101, 1},
        {"down past the next heading", "G1 101 G2 102", 101, Qt::Key_Down, 102, 1},
        {"up past the heading above", "G1 101 G2 102", 102, Qt::Key_Up, 101, 1},
        {"up from the first job", "G1 101 G2 102", 101, Qt::Key_Up, 101, 0},
        {"down past two headings", "G1 101 G2 G3 102", 101, Qt::Key_Down, 102, 1},
        {"down from the last job, a heading below", "G1 101 G2", 101, Qt::Key_Down, 101, 0},
        {"home", "G1 101 102 G2 103", 103, Qt::Key_Home, 101, 1},
        {"end, a heading last", "G1 101 102 G2", 101, Qt::Key_End, 102, 1},
        {"down within a group", "G1 101 102", 101, Qt::Key_Down, 102, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        model.setRows(rows(c.rows), {});
        view->selectionModel()->clearCurrentIndex();
        if (c.chosen)
            choice->choose(model.rowOf({c.chosen, 1250101}));
        moves.clear();
        QTest::keyClick(view, c.key);
        const TListJob *now = model.jobAt(choice->chosenRow());
        EXPECT_EQ(now ? now->book : 0, c.then);
        EXPECT_EQ(view->currentIndex().row(), choice->chosenRow());
        EXPECT_EQ(moves, std::vector<bool>(c.movesSeen, true));
    }
}

// A press on the row the grid moved to by itself moves nothing, so the
// choice itself stands for the click (Job Details shows the job); a press
// on the row already chosen, or one that moves, is no such click.
TEST_F(GridRowsFixture, APressOnTheRowTheGridMovedToIsItsClick)
{
    QTableView *view = MakeGridView(nullptr, &model, QColor());
    std::unique_ptr<QTableView> owner(view);
    view->resize(300, 400);
    view->show();
    model.setRows(rows("101 102 103"), {});
    RowChoice *choice = RowChoice::of(view);
    QSignalSpy clicks(choice, &RowChoice::currentChosen);
    const auto clickRow = [&](int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model.index(row, 0)).center());
        QCoreApplication::processEvents();
    };
    view->setCurrentIndex(model.index(1, 0));
    ASSERT_EQ(choice->chosenRow(), -1);
    clickRow(1);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
    EXPECT_EQ(choice->chosenRow(), 1);
    clickRow(1);
    clickRow(2);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(choice->chosenRow(), 2);
}

// A press chooses the row under it for the move it makes itself, and for
// nothing after, however it ends: a row the grid later moves to by itself
// (here Qt's step up when the current row is removed) is not the pressed
// one, even when that press never got its release.
TEST(GridLayer, APressCountsOnlyForTheMoveItMakes)
{
    struct Case {
        const char *what;
        std::function<void(QWidget *viewport, QPoint at)> press;
    };
    const Case cases[] = {
        {"a click", [](QWidget *v, QPoint at) { QTest::mouseClick(v, Qt::LeftButton, {}, at); }},
        {"a right press whose release a menu took",
         [](QWidget *v, QPoint at) { QTest::mousePress(v, Qt::RightButton, {}, at); }},
        {"a press that became a drag and ended elsewhere",
         [](QWidget *v, QPoint at) {
             QTest::mousePress(v, Qt::LeftButton, {}, at);
             QTest::mouseMove(v, at + QPoint(QApplication::startDragDistance() + 5, 0));
         }},
    };
    for (const Case &c : cases) {
        QStandardItemModel jobs(6, 1);
        for (int r = 0; r < 6; ++r)
            jobs.setItem(r, new QStandardItem(QStringLiteral("job%1").arg(r)));
        QTableView view;
        view.setModel(&jobs);
        RowChoice *choice = RowChoice::watch(&view);
        view.resize(300, 300);
        view.show();
        QApplication::setActiveWindow(&view);
        view.setFocus();
        c.press(view.viewport(), view.visualRect(jobs.index(2, 0)).center());
        EXPECT_EQ(choice->chosenRow(), 2) << c.what;
        QCoreApplication::processEvents(); // the press is over
        QTest::keyClick(&view, Qt::Key_Escape);
        QTest::keyClick(&view, Qt::Key_Down);
        ASSERT_EQ(choice->chosenRow(), 3) << c.what;
        jobs.removeRow(3);
        EXPECT_EQ(view.currentIndex().row(), 2) << c.what;
        EXPECT_EQ(choice->chosenRow(), -1) << c.what << ": the grid's own move onto the job once pressed";
        if (view.viewport()->isVisible() && QGuiApplication::mouseButtons() != Qt::NoButton)
            QTest::mouseRelease(view.viewport(), QGuiApplication::mouseButtons() & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton);
    }
}

// A held button does not carry the current row of a board grid over its
// rows: the row pressed stays the one chosen.
TEST_F(GridRowsFixture, AHeldButtonLeavesTheRowItPressed)
{
    QTableView *view = MakeGridView(nullptr, &model, QColor());
    std::unique_ptr<QTableView> owner(view);
    view->resize(300, 400);
    view->show();
    model.setRows(rows("101 102 103 104 105"), {});
    const auto at = [&](int row) { return view->visualRect(model.index(row, 0)).center(); };
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(1));
    QTest::mouseMove(view->viewport(), at(2));
    QTest::mouseMove(view->viewport(), at(4));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at(4));
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(RowChoice::of(view)->chosenRow(), 1);
}

// A press on the heading under a row that closes as the press makes the
// heading current (the row above it losing its detail lines) selects the
// heading, not the row that slid under the pointer; the same for a job
// row that does not open.
TEST_F(GridRowsFixture, APressSelectsTheRowDrawnUnderItWhenTheRowAboveCloses)
{
    QTableView *view = MakeGridView(nullptr, &model, QColor());
    std::unique_ptr<QTableView> owner(view);
    view->verticalHeader()->setDefaultSectionSize(18);
    view->resize(300, 400);
    view->show();
    model.setRows(rows("G1 101 102 G2 103 104 105 106"), {});
    // As the panels do: the row made current opens (here only the jobs of
    // G1, as the allocated panel opens only confirmed jobs), the one open
    // before closes.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [view](const QModelIndex &now, const QModelIndex &before) {
                         if (before.isValid())
                             view->setRowHeight(before.row(), 18);
                         if (now.isValid() && now.row() < 3 && !now.data(GridModel::GroupRole).toBool())
                             view->setRowHeight(now.row(), 95);
                     });
    for (const int pressed : {3, 4}) {
        SCOPED_TRACE(pressed == 3 ? "the heading under the open row" : "a job that does not open, under it");
        RowChoice::of(view)->choose(2);
        ASSERT_EQ(view->rowHeight(2), 95);
        const QPoint at(20, view->rowViewportPosition(pressed) + 9);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        ASSERT_NE(view->rowAt(at.y()), pressed) << "another row slid under the pointer";
        EXPECT_EQ(view->currentIndex().row(), pressed);
        EXPECT_EQ(RowChoice::of(view)->chosenRow(), pressed);
        const QModelIndexList selected = view->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1) << "one row drawn chosen";
        EXPECT_EQ(selected.first().row(), pressed);
    }
}

namespace {

// Books from to to, written as the fixture's rows.
QString Books(int from, int to)
{
    QStringList out;
    for (int b = from; b <= to; ++b)
        out << QString::number(b);
    return out.join(QLatin1Char(' '));
}

}

// Scrolled down a long list, rows coming, going and moving above the rows
// in view leave those where they are drawn, and a press at the place of one
// chooses it; a change among the rows in view moves only the rows after it;
// a list sorted anew as a whole stays at the same row number, and so does a
// list at its top, where what comes first shows.
TEST_F(GridRowsFixture, RowsInViewStayWhereTheyAreDrawnWhateverComesAndGoesAboveThem)
{
    const QString base = Books(101, 160);
    const struct {
        const char *what;
        QString after;
        std::vector<int> still; // jobs drawn where they were
        int press;              // a job pressed where it was drawn
        bool sameScroll = false;
    } cases[] = {
        {"two jobs come above", "98 99 " + base, {121, 125, 130}, 125},
        {"a job and its heading come above", "G0 90 " + base, {121, 125, 130}, 130},
        {"jobs go above", Books(101, 104) + " " + Books(108, 160), {121, 125, 130}, 121},
        {"a job moves from above to below", Books(101, 104) + " " + Books(106, 150) + " 105 " + Books(151, 160),
         {121, 125, 130}, 125},
        {"a job moves from below to above", "101 155 " + Books(102, 154) + " " + Books(156, 160), {121, 125, 130}, 130},
        {"the first job in view goes", Books(101, 120) + " " + Books(122, 160), {122, 125, 130}, 122},
        {"a job comes in view", Books(101, 124) + " 999 " + Books(125, 160), {121, 124}, 122},
        {"the whole list sorted anew", [] {
             QStringList l = Books(101, 160).split(QLatin1Char(' '));
             std::reverse(l.begin(), l.end());
             return l.join(QLatin1Char(' '));
         }(), {}, 0, true},
    };
    for (const auto mode : {QAbstractItemView::ScrollPerItem, QAbstractItemView::ScrollPerPixel}) {
        SCOPED_TRACE(mode == QAbstractItemView::ScrollPerItem ? "scrolled by rows" : "scrolled by pixels");
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            const std::unique_ptr<QTableView> owner = shownGrid(mode, base);
            QTableView *view = owner.get();
            view->horizontalHeader()->hide();
            view->resize(300, 180 + 2 * view->frameWidth() + view->horizontalScrollBar()->sizeHint().height());
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
            view->scrollTo(model.index(model.rowOf({121, 1250101}), 0), QAbstractItemView::PositionAtTop);
            QCoreApplication::processEvents();
            ASSERT_EQ(view->rowAt(0), 20);
            std::map<int, int> drawnAt;
            for (int b = 101; b <= 160; ++b)
                drawnAt[b] = view->visualRect(model.index(model.rowOf({b, 1250101}), 0)).top();
            const int scroll = view->verticalScrollBar()->value();

            model.setRows(rows(c.after.toLatin1().constData()), {});
            QCoreApplication::processEvents();
            for (int b : c.still)
                EXPECT_EQ(view->visualRect(model.index(model.rowOf({b, 1250101}), 0)).top(), drawnAt[b]) << b;
            if (c.sameScroll) {
                EXPECT_EQ(view->verticalScrollBar()->value(), scroll);
                continue;
            }
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, drawnAt[c.press] + 9));
            const TListJob *chosen = model.jobAt(RowChoice::of(view)->chosenRow());
            EXPECT_EQ(chosen ? chosen->book : 0, c.press) << "the job drawn under the press";
        }
    }

    // At the top of the list a job coming first shows there.
    QTableView *view = MakeGridView(nullptr, &model, QColor());
    std::unique_ptr<QTableView> owner(view);
    view->resize(300, 200);
    model.setRows(rows(base.toLatin1().constData()), {});
    view->show();
    model.setRows(rows(("99 " + base).toLatin1().constData()), {});
    QCoreApplication::processEvents();
    EXPECT_EQ(view->rowAt(0), 0);
    EXPECT_EQ(model.jobAt(view->rowAt(0))->book, 99);
}

namespace {

// A grid set up as the board's over a plain list of rows "q0", "q1", ...,
// which inserts and removes its rows one by one (as the queries panel's).
struct PlainListGrid {
    PlainListGrid(int rows, QSize size) : list(rows, 1)
    {
        for (int r = 0; r < rows; ++r)
            list.setItem(r, new QStandardItem(QStringLiteral("q%1").arg(r)));
        SetGridModel(&view, &list);
        RowChoice::watch(&view);
        view.verticalHeader()->setDefaultSectionSize(18);
        view.resize(size);
        view.show();
    }
    QStandardItemModel list;
    QTableView view;
};

}

// A list that inserts and removes its rows one by one (the queries panel's)
// keeps its rows in view where they are drawn too.
TEST(GridLayer, RowsInsertedAndRemovedAboveTheViewLeaveItsRowsInPlace)
{
    PlainListGrid grid(60, QSize(300, 200));
    QStandardItemModel &list = grid.list;
    QTableView &view = grid.view;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.scrollTo(list.index(30, 0), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    const auto textAt = [&](QPoint p) { return view.indexAt(p).data().toString(); };
    const QPoint at(20, 3 * 18 + 9);
    const QString drawn = textAt(at);
    ASSERT_EQ(drawn, QStringLiteral("q33"));
    const struct {
        const char *what;
        std::function<void()> change;
    } changes[] = {
        {"three rows inserted above", [&] { list.insertRows(5, 3); }},
        {"two rows removed above", [&] { list.removeRows(0, 2); }},
        {"one row taken from above to the end", [&] { list.appendRow(list.takeRow(10)); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        QCoreApplication::processEvents();
        EXPECT_EQ(textAt(at), drawn);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(view.model()->index(RowChoice::of(&view)->chosenRow(), 0).data().toString(), drawn);
    }
}

// At its top, a list under the pointer, or under a press, keeps the rows in
// view where they are drawn: lines that come above them or among them wait,
// a mark counting them, and a press lands on the row drawn under it. Once
// the pointer has left (or the press ended off the list) they show at the top.
TEST_F(GridRowsFixture, AListAtItsTopHoldsItsRowsWhileThePointerIsOverIt)
{
    const struct {
        const char *what;
        bool pointer; // held by the pointer over the rows, else by a press
        QString before, after;
        std::vector<int> still; // jobs drawn where they were
        int waiting;
    } cases[] = {
        {"two lines come above a long list", true, Books(101, 160), "98 99 " + Books(101, 160), {101, 102, 107}, 2},
        {"a line comes above a short list", true, "101 102 103", "100 101 102 103", {101, 102, 103}, 1},
        {"a line comes with a press under way", false, "101 102 103", "100 101 102 103", {101, 102, 103}, 1},
        {"lines sorted in above and among the rows", true, "101 103 105", "100 101 103 104 105", {101, 103, 105}, 2},
    };
    for (const auto mode : {QAbstractItemView::ScrollPerItem, QAbstractItemView::ScrollPerPixel}) {
        SCOPED_TRACE(mode == QAbstractItemView::ScrollPerItem ? "scrolled by rows" : "scrolled by pixels");
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            const std::unique_ptr<QTableView> owner = shownGrid(mode, c.before);
            QTableView *view = owner.get();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
            const auto drawnAt = [&](int book) {
                return view->visualRect(model.index(model.rowOf({book, 1250101}), 0)).top();
            };
            std::map<int, int> was;
            for (int b : c.still)
                was[b] = drawnAt(b);
            QWidget *hand = view->viewport();
            const QPoint onFirst(20, was.begin()->second + 9);
            if (c.pointer)
                QTest::mouseMove(hand, onFirst);
            else
                QTest::mousePress(hand, Qt::LeftButton, {}, onFirst);
            // What the server pushes comes a turn after the hand's own event.
            QCoreApplication::processEvents();
            ASSERT_TRUE(RowAnchor::of(view)->holding());

            model.setRows(rows(c.after.toLatin1().constData()), {});
            QCoreApplication::processEvents();
            for (int b : c.still)
                EXPECT_EQ(drawnAt(b), was[b]) << b;
            EXPECT_EQ(WaitingMark(view), WaitingText(c.waiting));
            if (c.pointer) {
                const int pressed = c.still.back();
                QTest::mouseClick(hand, Qt::LeftButton, {}, QPoint(20, was[pressed] + 9));
                const TListJob *chosen = model.jobAt(RowChoice::of(view)->chosenRow());
                EXPECT_EQ(chosen ? chosen->book : 0, pressed) << "the job drawn under the press";
                EXPECT_EQ(WaitingMark(view), WaitingText(c.waiting)) << "a click ends no hold";
                QTest::mouseMove(view, QPoint(-40, -40));
            } else {
                QTest::mouseRelease(hand, Qt::LeftButton, {}, onFirst);
            }
            QCoreApplication::processEvents();
            EXPECT_FALSE(RowAnchor::of(view)->holding());
            // The job chosen stays where it was drawn where the list can
            // scroll, what came above it counted; at its top again the list
            // shows what came first.
            if (c.pointer && view->verticalScrollBar()->maximum() > 0) {
                EXPECT_EQ(drawnAt(c.still.back()), was[c.still.back()]) << "the job chosen";
            }
            EXPECT_EQ(WaitingMark(view), MarkOfRowsAbove(view));
            view->verticalScrollBar()->setValue(0);
            QCoreApplication::processEvents();
            EXPECT_TRUE(WaitingMark(view).isEmpty());
            ASSERT_EQ(view->rowAt(0), 0);
            EXPECT_EQ(model.jobAt(0)->book, QString(c.after).section(QLatin1Char(' '), 0, 0).toInt())
                << "what came first shows at the top";
        }
    }
}

// However the hand goes on, the lines waiting above a list held under it
// show within a few seconds, or at once where nothing holds them any more:
// the hand typing, resting on the list, moving a pixel at a time over it
// (which must not hold them on and on), a dialog coming up over the list,
// the pointer gone where the list never saw it leave, the list's rows
// replaced whole (the rows it hid must not stay hidden as other lines).
// Either way the rows in view change only by the newcomer coming in at the
// top.
TEST_F(GridRowsFixture, WaitingLinesShowWithinAFewSecondsWhateverTheHandDoes)
{
    std::unique_ptr<QDialog> dialog;
    std::unique_ptr<QObject> eatsLeave;
    const auto inTheView = [](QTableView *view, QPoint at) { QCursor::setPos(view->viewport()->mapToGlobal(at)); };
    // The hold's bound passes on the machine's steady clock, which the test
    // holds still and moves on as the hand's time passes: however slowly the
    // machine runs, nothing waits less or longer than the bound.
    const struct {
        const char *what;
        std::function<void(QTableView *)> hand;
        bool held; // the pointer still holds the list after
    } cases[] = {
        {"a key typed", [](QTableView *view) { QTest::keyClick(view, Qt::Key_1); }, false},
        {"the hand at rest on the list",
         [](QTableView *view) {
             corvane::test::MoveSteadyClockOn(RowAnchor::LongestWaitMs);
             ASSERT_TRUE(waitFor([&] { return WaitingMark(view).isEmpty(); }));
         },
         true},
        {"the hand moving a pixel at a time",
         [&](QTableView *view) {
             // Each step of the hand a pixel aside and 100 ms on.
             QTimer mover;
             int x = 20;
             QObject::connect(&mover, &QTimer::timeout, [&] {
                 inTheView(view, QPoint(20 + (++x % 2), 9));
                 corvane::test::MoveSteadyClockOn(100);
             });
             mover.start(5);
             ASSERT_TRUE(waitFor([&] { return WaitingMark(view).isEmpty(); }));
             EXPECT_TRUE(RowAnchor::of(view)->holding()) << "still moving over the rows";
         },
         true},
        {"a dialog up over the list",
         [&](QTableView *view) {
             dialog = std::make_unique<QDialog>(view);
             dialog->setWindowModality(Qt::ApplicationModal);
             dialog->show();
             QCoreApplication::processEvents();
         },
         false},
        {"the pointer gone unseen",
         [&](QTableView *view) {
             struct EatsLeave : QObject {
                 bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::Leave; }
             };
             eatsLeave = std::make_unique<EatsLeave>();
             view->viewport()->installEventFilter(eatsLeave.get());
             QCursor::setPos(view->mapToGlobal(QPoint(-400, -400)));
             ASSERT_TRUE(waitFor([&] { return WaitingMark(view).isEmpty(); }));
         },
         false},
        {"the rows replaced whole",
         [&](QTableView *) { model.setColumns({{QStringLiteral("Client"), QStringLiteral("Client"), 4, true, 50}}); },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<QTableView> owner = shownGrid(QAbstractItemView::ScrollPerItem, "101 102 103");
        QTableView *view = owner.get();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        view->setFocus();
        QTest::mouseMove(view, QPoint(-40, -40));
        QTest::mouseMove(view->viewport(), QPoint(20, 9));
        ASSERT_TRUE(RowAnchor::of(view)->holding());
        model.setRows(rows("100 101 102 103"), {});
        QCoreApplication::processEvents();
        ASSERT_EQ(WaitingMark(view), WaitingText(1));
        EXPECT_EQ(model.jobAt(view->rowAt(0))->book, 101) << "the rows in view stay";
        c.hand(view);
        QCoreApplication::processEvents();
        EXPECT_EQ(RowAnchor::of(view)->holding(), c.held);
        EXPECT_TRUE(WaitingMark(view).isEmpty());
        EXPECT_EQ(view->verticalHeader()->hiddenSectionCount(), 0);
        EXPECT_EQ(model.jobAt(view->rowAt(0))->book, 100) << "what came first shows at the top";
        dialog.reset();
        eatsLeave.reset();
    }
}

// The count of the lines that wait stands on the heading row, never over a
// row's cells; a grid without a heading row, with nowhere to count them,
// holds none.
TEST_F(GridRowsFixture, TheCountOfWaitingLinesCoversNoCell)
{
    for (const bool heading : {true, false}) {
        SCOPED_TRACE(heading ? "a heading row" : "no heading row");
        const std::unique_ptr<QTableView> owner = shownGrid(QAbstractItemView::ScrollPerItem, "101 102 103");
        QTableView *view = owner.get();
        view->horizontalHeader()->setVisible(heading);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        QTest::mouseMove(view, QPoint(-40, -40));
        QTest::mouseMove(view->viewport(), QPoint(20, 9));
        ASSERT_TRUE(RowAnchor::of(view)->holding());
        model.setRows(rows("100 101 102 103"), {});
        QCoreApplication::processEvents();
        if (!heading) {
            EXPECT_TRUE(WaitingMark(view).isEmpty());
            EXPECT_EQ(model.jobAt(view->rowAt(0))->book, 100) << "what came first shows at the top";
            continue;
        }
        ASSERT_EQ(WaitingMark(view), WaitingText(1));
        const auto *mark = view->findChild<QLabel *>(QStringLiteral("WaitingLines"));
        EXPECT_TRUE(view->horizontalHeader()->geometry().contains(mark->geometry()));
        EXPECT_FALSE(mark->geometry().intersects(view->viewport()->geometry()));
    }
}

// Under a resting pointer every row in view stays where it is drawn, at the
// list's top or scrolled down it: a line that comes above the rows in view
// or among them waits, counted; a line that goes stays, greyed, and a press
// on it chooses nothing; a line that moves stays where it was. Once the
// pointer has left, the rows show as listed.
TEST_F(GridRowsFixture, RowsUnderThePointerHoldStillWhateverComesGoesOrMoves)
{
    const QString base = Books(101, 160);
    const auto without = [](QString list, std::initializer_list<int> books) {
        QStringList l = list.split(QLatin1Char(' '));
        for (int b : books)
            l.removeAll(QString::number(b));
        return l.join(QLatin1Char(' '));
    };
    const auto insertedAfter = [](QString list, int after, const QString &books) {
        return list.replace(QString::number(after) + QLatin1Char(' '), QString::number(after) + QLatin1Char(' ') + books
                                                                          + QLatin1Char(' '));
    };
    const struct {
        const char *what;
        int firstInView; // the job at the top of the view
        int aimed;       // the job under the pointer
        QString after;
        int waiting;            // the count on the heading row
        std::vector<int> gone;  // greyed in place, choosing nothing
    } cases[] = {
        {"two lines come among the rows in view", 101, 108, insertedAfter(base, 104, "901 902"), 2, {}},
        {"a line comes above the view", 121, 125, "900 " + base, 1, {}},
        {"lines go above the pointer and above the view", 121, 125, without(base, {101, 122}), 0, {122}},
        {"the line under the pointer goes", 101, 106, without(base, {106}), 0, {106}},
        {"a line moves from below the view to above the pointer", 101, 110,
         insertedAfter(without(base, {150}), 103, "150"), 0, {}},
        {"lines come, go and move at once", 121, 127, "900 " + insertedAfter(without(base, {124, 140}), 122, "903 140"),
         2, {124}},
    };
    for (const auto mode : {QAbstractItemView::ScrollPerItem, QAbstractItemView::ScrollPerPixel}) {
        SCOPED_TRACE(mode == QAbstractItemView::ScrollPerItem ? "scrolled by rows" : "scrolled by pixels");
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            const std::unique_ptr<QTableView> owner = shownGrid(mode, base);
            QTableView *view = owner.get();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
            view->scrollTo(model.index(model.rowOf({c.firstInView, 1250101}), 0), QAbstractItemView::PositionAtTop);
            QCoreApplication::processEvents();
            // The job drawn at each place of the rows in view.
            const auto drawn = [&] {
                std::map<int, int> at;
                for (int y = 1; y < view->viewport()->height(); y += 6)
                    if (const QModelIndex i = view->indexAt(QPoint(20, y)); i.isValid())
                        at[y] = i.data().toInt();
                return at;
            };
            const std::map<int, int> before = drawn();
            const QPoint aimed(20, view->visualRect(model.index(model.rowOf({c.aimed, 1250101}), 0)).center().y());
            QWidget *hand = view->viewport();
            QTest::mouseMove(view, QPoint(-40, -40));
            QTest::mouseMove(hand, aimed);
            ASSERT_TRUE(RowAnchor::of(view)->holding());

            model.setRows(rows(c.after.toLatin1().constData()), {});
            QCoreApplication::processEvents();
            EXPECT_EQ(drawn(), before) << "every row in view where it was drawn";
            EXPECT_EQ(WaitingMark(view), c.waiting ? WaitingText(c.waiting) : QString());
            for (int book : c.gone) {
                const QModelIndexList at = model.match(model.index(0, 0), Qt::DisplayRole, QString::number(book), 1,
                                                       Qt::MatchExactly);
                ASSERT_EQ(at.size(), 1) << book << " stays in its place";
                EXPECT_EQ(at.front().flags(), Qt::NoItemFlags) << book;
                EXPECT_EQ(model.rowOf({book, 1250101}), -1) << book << " is no longer the panel's";
            }
            // A click on the row aimed at chooses the job drawn there, or
            // nothing when that job went.
            QTest::mouseClick(hand, Qt::LeftButton, {}, aimed);
            const TListJob *chosen = model.jobAt(RowChoice::of(view)->chosenRow());
            const bool aimedGone = std::find(c.gone.begin(), c.gone.end(), c.aimed) != c.gone.end();
            EXPECT_EQ(chosen ? chosen->book : 0, aimedGone ? 0 : c.aimed);

            QTest::mouseMove(view, QPoint(-40, -40));
            QCoreApplication::processEvents();
            // Nothing waits; what came above the job chosen at the list's
            // top is counted.
            EXPECT_EQ(WaitingMark(view), c.firstInView == 101 ? MarkOfRowsAbove(view) : QString());
            ASSERT_EQ(size_t(model.rowCount()), model.rows().size()) << "the rows as listed";
            for (int r = 0; r < model.rowCount(); ++r)
                ASSERT_EQ(model.index(r, 0).data().toInt(), model.rows()[size_t(r)].key.book) << r;
        }
    }
}

namespace {

// The fixture's rows written out, books put in after one of them.
QString InsertedAfter(QString list, int after, const QString &books)
{
    return list.replace(QString::number(after) + QLatin1Char(' '),
                        QString::number(after) + QLatin1Char(' ') + books + QLatin1Char(' '));
}

}

// What waited shows in one step, the rows the despatcher aims at where he
// saw them: the row under a pointer still resting there (the hold's bound
// ended the wait, or a press did) keeps its place, the list leaving its top
// for it, and the chosen row is never taken out of view by rows that came
// around it. Away from the pointer a list at its top stays there as far as
// the chosen row lets it, and a list scrolled down keeps the chosen row
// where it is. A list at its top that left it counts what came above.
TEST_F(GridRowsFixture, TheRowsAimedAtKeepTheirPlaceAsWhatWaitedShows)
{
    const QString base = Books(101, 160);
    enum class End { Bound, Press, Leave, NothingHeld };
    constexpr int Foot = -1; // the last job wholly in view
    const struct {
        const char *what;
        int firstInView; // 0: the list at its top
        int aimed;       // under the resting pointer; 0: the pointer away
        int chosen;
        QString after;
        End end;
        bool aimedStays, chosenStays; // else the chosen row only wholly in view
    } cases[] = {
        {"at the top, the hold's bound, the pointer on the chosen bottom row", 0, Foot, Foot,
         "97 98 99 " + InsertedAfter(base, 103, "801 802"), End::Bound, true, true},
        {"at the top, the hold's bound, rows coming on both sides of the row aimed at", 0, 104, 104,
         "97 98 " + InsertedAfter(InsertedAfter(base, 103, "801"), 104, "802"), End::Bound, true, true},
        {"at the top, a press on the chosen row", 0, 104, 104, "97 98 " + InsertedAfter(base, 106, "801"), End::Press,
         true, true},
        {"at the top, the hold's bound, rows coming between the pointer and the chosen bottom row", 0, 102, Foot,
         InsertedAfter(base, 103, "801 802 803"), End::Bound, false, false},
        {"at the top, the pointer gone, rows coming above the chosen bottom row", 0, 103, Foot, "97 98 99 " + base,
         End::Leave, false, false},
        {"scrolled down, the pointer gone", 121, 123, 127, "900 " + InsertedAfter(base, 122, "801 802"), End::Leave,
         false, true},
        {"scrolled down, nothing held", 121, 0, 127, "900 " + InsertedAfter(base, 124, "801"), End::NothingHeld, false,
         true},
    };
    for (const auto mode : {QAbstractItemView::ScrollPerItem, QAbstractItemView::ScrollPerPixel}) {
        SCOPED_TRACE(mode == QAbstractItemView::ScrollPerItem ? "scrolled by rows" : "scrolled by pixels");
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            const std::unique_ptr<QTableView> owner = shownGrid(mode, base);
            QTableView *view = owner.get();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
            RowAnchor *anchor = RowAnchor::of(view);
            anchor->setLongestWait(10 * 60 * 1000);
            if (c.firstInView) {
                view->scrollTo(model.index(model.rowOf({c.firstInView, 1250101}), 0), QAbstractItemView::PositionAtTop);
                QCoreApplication::processEvents();
            }
            QWidget *hand = view->viewport();
            const auto topOf = [&](int book) { return view->rowViewportPosition(model.rowOf({book, 1250101})); };
            int foot = view->rowAt(hand->height() - 1);
            if (view->rowViewportPosition(foot) + view->rowHeight(foot) > hand->height())
                --foot;
            const int chosen = c.chosen == Foot ? model.jobAt(foot)->book : c.chosen;
            const int aimed = c.aimed == Foot ? model.jobAt(foot)->book : c.aimed;
            QTest::mouseMove(view, QPoint(-40, -40));
            QTest::mouseClick(hand, Qt::LeftButton, {}, QPoint(20, topOf(chosen) + 9));
            ASSERT_EQ(model.jobAt(RowChoice::of(view)->chosenRow())->book, chosen);
            const int chosenTop = topOf(chosen);
            const int aimedTop = aimed ? topOf(aimed) : 0;
            const QPoint at(20, aimedTop + 9);
            if (aimed) {
                QTest::mouseMove(hand, at);
                ASSERT_TRUE(anchor->holding());
            }

            model.setRows(rows(c.after.toLatin1().constData()), {});
            QCoreApplication::processEvents();
            if (c.end != End::NothingHeld) {
                ASSERT_FALSE(WaitingMark(view).isEmpty());
                ASSERT_EQ(topOf(chosen), chosenTop) << "held";
            }
            switch (c.end) {
            case End::Bound:
                anchor->setLongestWait(1);
                corvane::test::MoveSteadyClockOn(1);
                ASSERT_TRUE(waitFor([&] { return !model.rowsHeld(); }));
                break;
            case End::Press: {
                // The panel lists its rows again as the press is handled.
                const QMetaObject::Connection relist = QObject::connect(
                    view, &QAbstractItemView::pressed, view, [&] { model.setRows(rows(c.after.toLatin1().constData()), {}); });
                QTest::mouseClick(hand, Qt::LeftButton, {}, at);
                QObject::disconnect(relist);
                break;
            }
            case End::Leave: QTest::mouseMove(view, QPoint(-40, -40)); break;
            case End::NothingHeld: break;
            }
            QCoreApplication::processEvents();
            // Nothing waits; a list that left its top for the rows aimed at
            // (under the pointer or chosen) counts what came above them.
            EXPECT_EQ(WaitingMark(view), c.firstInView ? QString() : MarkOfRowsAbove(view));
            ASSERT_EQ(size_t(model.rowCount()), model.rows().size()) << "every row as listed";
            if (c.aimedStays) {
                EXPECT_EQ(topOf(aimed), aimedTop) << "the row under the pointer";
            }
            if (c.chosenStays) {
                EXPECT_EQ(topOf(chosen), chosenTop) << "the chosen row";
            }
            EXPECT_GE(topOf(chosen), 0) << "the chosen row wholly in view";
            EXPECT_LE(topOf(chosen) + view->rowHeight(model.rowOf({chosen, 1250101})), hand->height())
                << "the chosen row wholly in view";
        }
    }

    // A list that hides what waits above its rows (the queries') shows it
    // the same way.
    PlainListGrid grid(60, QSize(300, 200));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid.view));
    RowAnchor::of(&grid.view)->setLongestWait(10 * 60 * 1000);
    const QPoint at(20, 4 * 18 + 9);
    QTest::mouseMove(grid.view.viewport(), at);
    const QString aimed = grid.view.indexAt(at).data().toString();
    grid.list.insertRows(0, 3);
    QCoreApplication::processEvents();
    ASSERT_EQ(WaitingMark(&grid.view), WaitingText(3));
    RowAnchor::of(&grid.view)->setLongestWait(1);
    corvane::test::MoveSteadyClockOn(1);
    ASSERT_TRUE(waitFor([&] { return grid.view.verticalHeader()->hiddenSectionCount() == 0; }));
    EXPECT_EQ(grid.view.indexAt(at).data().toString(), aimed);
    EXPECT_EQ(WaitingMark(&grid.view), WaitingText(3)) << "the rows now above";
    // On to the grid's scroll bar, the hand is still on the grid; gone from
    // it, the list shows its top again, nothing chosen there to keep.
    QScrollBar *bar = grid.view.verticalScrollBar();
    QTest::mouseMove(bar, bar->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.view.indexAt(at).data().toString(), aimed);
    EXPECT_EQ(WaitingMark(&grid.view), WaitingText(3));
    QTest::mouseMove(&grid.view, QPoint(-40, -40));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.view.rowAt(0), 0);
    EXPECT_TRUE(WaitingMark(&grid.view).isEmpty());
}

// Where the rows around a row aimed at are gone, the grid no longer keeps
// to it: the chosen job moving far off by itself is not followed (the rows
// in view stay), nor is it when the whole list is sorted anew under it, and
// a reload or new columns leave nothing chosen to keep, the list scrolled
// where it was.
TEST_F(GridRowsFixture, ARowAimedAtIsNotFollowedOnceItsPlaceIsGone)
{
    const QString base = Books(101, 160);
    QString reversed = [&] {
        QStringList l = base.split(QLatin1Char(' '));
        std::reverse(l.begin(), l.end());
        return l.join(QLatin1Char(' '));
    }();
    const struct {
        const char *what;
        std::function<void()> change;
        bool rowsInViewStay, stillChosen;
    } cases[] = {
        {"the chosen job moves far down by itself",
         [&] { model.setRows(rows(InsertedAfter(QString(base).remove(QStringLiteral("125 ")), 155, "125").toLatin1().constData()), {}); },
         true, true},
        {"the whole list sorted anew", [&] { model.setRows(rows(reversed.toLatin1().constData()), {}); }, false, true},
        {"the list reloaded", [&] { model.resetRows(rows(("900 " + base).toLatin1().constData())); }, false, false},
        {"new columns", [&] { model.setColumns({{QStringLiteral("Client"), QStringLiteral("Client"), 4, true, 50}}); },
         true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<QTableView> owner = shownGrid(QAbstractItemView::ScrollPerItem, base);
        QTableView *view = owner.get();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        view->scrollTo(model.index(model.rowOf({121, 1250101}), 0), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        const int top121 = view->rowViewportPosition(model.rowOf({121, 1250101}));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(20, view->rowViewportPosition(model.rowOf({125, 1250101})) + 9));
        QTest::mouseMove(view, QPoint(-40, -40));
        ASSERT_GE(RowChoice::of(view)->chosenRow(), 0);
        const int scroll = view->verticalScrollBar()->value();

        c.change();
        QCoreApplication::processEvents();
        EXPECT_EQ(view->verticalScrollBar()->value(), scroll);
        if (c.rowsInViewStay) {
            EXPECT_EQ(view->rowViewportPosition(model.rowOf({121, 1250101})), top121);
        }
        const TListJob *chosen = model.jobAt(RowChoice::of(view)->chosenRow());
        EXPECT_EQ(chosen ? chosen->book : 0, c.stillChosen ? 125 : 0);
    }
}

// A list whose model shows every change at once (as the queries' does)
// hides what waits above the rows in view: every line hidden shows once the
// hold ends, also one that came to the place of a line that waited there and
// went meanwhile.
TEST_F(GridRowsFixture, LinesHiddenWhileTheyWaitNeverOutliveTheHold)
{
    struct ShowsAtOnce : JobGridModel {
        using JobGridModel::JobGridModel;
        bool canHoldRows() const override { return false; }
    } plain(&cells);
    plain.setJobLookup([this](const JobKey &k) -> const TListJob * {
        const auto it = jobs.find(k.book);
        return it == jobs.end() ? nullptr : &it->second;
    });
    plain.setColumns({{QStringLiteral("Client"), QStringLiteral("Client"), 4, true, 40}});
    const std::unique_ptr<QTableView> view(MakeGridView(nullptr, &plain, QColor()));
    view->verticalHeader()->setDefaultSectionSize(18);
    view->resize(300, 200);
    plain.setRows(rows("101 102 103"), {});
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QTest::mouseMove(view->viewport(), QPoint(20, 9));
    ASSERT_TRUE(RowAnchor::of(view.get())->holding());
    plain.setRows(rows("900 101 102 103"), {});
    QCoreApplication::processEvents();
    ASSERT_EQ(WaitingMark(view.get()), WaitingText(1));
    plain.setRows(rows("901 101 102 103"), {});
    QCoreApplication::processEvents();

    QTest::mouseMove(view.get(), QPoint(-40, -40));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->verticalHeader()->hiddenSectionCount(), 0);
    EXPECT_EQ(plain.jobAt(view->rowAt(0))->book, 901) << "what came first shows at the top";
}

// From its first move until it is let go, a drag begun anywhere holds the
// rows of every grid it may be dropped on, the pointer nowhere near them: a
// job that leaves stays greyed in its place, one that comes waits, and the
// hold's bound passing as the drag is carried moves nothing. A grid that
// takes no drops shows what changed at once. The hold ends with the drag.
TEST_F(GridRowsFixture, ADragUnderWayHoldsTheRowsOfEveryGridItMayLandOn)
{
    for (const bool takesDrops : {true, false}) {
        SCOPED_TRACE(takesDrops ? "a grid that takes drops" : "a grid that takes none");
        const std::unique_ptr<QTableView> owner = shownGrid(QAbstractItemView::ScrollPerItem, Books(101, 106));
        QTableView *view = owner.get();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        view->viewport()->setAcceptDrops(takesDrops);
        QTest::mouseMove(view, QPoint(-40, -40));
        RowAnchor *anchor = RowAnchor::of(view);
        ASSERT_FALSE(anchor->holding());
        QSignalSpy boundLookedAt(view->findChild<QTimer *>(QStringLiteral("LongestWait")), &QTimer::timeout);
        const auto shown = [&] {
            QStringList books;
            for (int r = 0; r < model.rowCount(); ++r)
                books << QString::number(model.shownRowAt(r)->key.book) + (model.goneAt(r) ? "~" : "");
            return books.join(QLatin1Char(' '));
        };
        const QString listed = "100 " + Books(101, 102) + " " + Books(104, 106);

        bool carried = false;
        dragroute::CarryDrags([&](QDrag &) {
            carried = true;
            EXPECT_TRUE(dragroute::Underway());
            EXPECT_EQ(anchor->holding(), takesDrops);
            // 103 leaves and 100 comes while the drag is on its way.
            model.setRows(rows(listed.toLatin1().constData()), {});
            QCoreApplication::processEvents();
            if (!takesDrops) {
                EXPECT_EQ(shown(), listed);
                return Qt::IgnoreAction;
            }
            EXPECT_EQ(shown(), "101 102 103~ 104 105 106");
            EXPECT_EQ(model.index(2, 0).flags(), Qt::NoItemFlags) << "the row that left takes no drop";
            EXPECT_EQ(WaitingMark(view), WaitingText(1));
            corvane::test::MoveSteadyClockOn(RowAnchor::LongestWaitMs);
            boundLookedAt.clear();
            EXPECT_TRUE(waitFor([&] { return boundLookedAt.count() > 0; })) << "the hold's bound passed";
            QCoreApplication::processEvents();
            EXPECT_EQ(shown(), "101 102 103~ 104 105 106") << "still held, the drag still on its way";
            return Qt::IgnoreAction;
        });
        QWidget source;
        dragroute::Start(&source, new TDragDrop);
        dragroute::CarryDrags({});
        ASSERT_TRUE(carried);
        EXPECT_FALSE(dragroute::Underway());
        EXPECT_TRUE(waitFor([&] { return shown() == listed; })) << "the drag over, the rows are as listed: "
                                                                  << shown().toStdString();
        EXPECT_FALSE(anchor->holding());
        EXPECT_TRUE(WaitingMark(view).isEmpty());
    }
}

// What the despatcher's own press changes (a row he opens adds its lines)
// shows at once under his hand, and so does what waited with it.
TEST_F(GridRowsFixture, WhatAPressOpensShowsAtOnce)
{
    const std::unique_ptr<QTableView> owner = shownGrid(QAbstractItemView::ScrollPerItem, "101 102 103 104");
    QTableView *view = owner.get();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QWidget *hand = view->viewport();
    const QPoint onSecond(20, view->visualRect(model.index(1, 0)).center().y());
    QTest::mouseMove(hand, onSecond);
    model.setRows(rows("100 101 102 103 104"), {});
    QCoreApplication::processEvents();
    ASSERT_EQ(WaitingMark(view), WaitingText(1));
    // A press on 102 opens its two lines under it.
    QObject::connect(view, &QAbstractItemView::pressed, view,
                     [&] { model.setRows(rows("100 101 102 801 802 103 104"), {}); });
    QTest::mouseClick(hand, Qt::LeftButton, {}, onSecond);
    EXPECT_TRUE(WaitingMark(view).isEmpty());
    EXPECT_GE(model.rowOf({801, 1250101}), 0);
    EXPECT_GE(model.rowOf({802, 1250101}), 0);
    EXPECT_EQ(view->verticalHeader()->hiddenSectionCount(), 0);
}

// A list at its top that a press, or the dialog a double click opened, left
// below its top goes back there once they are over, and a press on the row
// the grid's foot cuts scrolls nothing (the view would bring it into view a
// moment later); what the despatcher scrolled himself meanwhile (the wheel),
// or a row he chose shown, stays.
TEST_F(GridRowsFixture, AListAPressLeftBelowItsTopGoesBackThere)
{
    const struct {
        const char *what;
        bool doubleClick, onTheCutRow;
        std::function<void(QTableView *)> meanwhile;
        bool backAtTop;
    } cases[] = {
        {"a click whose handling scrolled it", false, false,
         [](QTableView *view) { view->verticalScrollBar()->setValue(3); }, true},
        {"a double click's dialog", true, false,
         [](QTableView *view) {
             view->verticalScrollBar()->setValue(3);
             QDialog dialog(view);
             QTimer::singleShot(0, &dialog, &QDialog::reject);
             dialog.exec();
         },
         true},
        {"a double click's dialog open a while on the row the foot cuts", true, true,
         [](QTableView *view) {
             QDialog dialog(view);
             QTimer::singleShot(QApplication::doubleClickInterval() + 200, &dialog, &QDialog::reject);
             dialog.exec();
         },
         true},
        {"the wheel turned meanwhile", false, false,
         [](QTableView *view) {
             const QPoint at(20, 9);
             QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(view->viewport(), &wheel);
             ASSERT_GT(view->verticalScrollBar()->value(), 0);
         },
         false},
        {"a row chosen shown", false, false,
         [](QTableView *view) {
             RowChoice::of(view)->choose(50);
             static_cast<GridTableView *>(view)->bringRowIntoView(50);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<QTableView> owner = shownGrid(QAbstractItemView::ScrollPerItem, Books(101, 160));
        QTableView *view = owner.get();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        bool done = false;
        const auto once = [&] {
            if (!std::exchange(done, true))
                c.meanwhile(view);
        };
        QObject::connect(view, c.doubleClick ? &QAbstractItemView::doubleClicked : &QAbstractItemView::pressed,
                         view, once);
        const int foot = view->viewport()->height();
        const int row = c.onTheCutRow ? view->rowAt(foot - 1) : 2;
        ASSERT_TRUE(!c.onTheCutRow || view->rowViewportPosition(row) + view->rowHeight(row) > foot);
        const QPoint at(20, view->rowViewportPosition(row) + 3);
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        if (c.doubleClick) {
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        }
        ASSERT_TRUE(done);
        QTest::qWait(QApplication::doubleClickInterval() + 200);
        EXPECT_EQ(view->verticalScrollBar()->value() == 0, c.backAtTop);
    }
}

// A double click acts on the row its first press chose, even when a row
// came or went between its two presses and the second one landed on
// another row.
TEST(GridLayer, ADoubleClickActsOnTheRowOfItsFirstPress)
{
    const struct {
        const char *what;
        std::function<void(QStandardItemModel &)> between;
        QString acted; // empty: nothing
    } cases[] = {
        {"nothing moved", [](QStandardItemModel &) {}, QStringLiteral("q2")},
        {"a row came above", [](QStandardItemModel &m) { m.insertRow(0, new QStandardItem(QStringLiteral("new"))); },
         QStringLiteral("q2")},
        {"a row above went", [](QStandardItemModel &m) { m.removeRow(0); }, QStringLiteral("q2")},
        {"the row pressed went", [](QStandardItemModel &m) { m.removeRow(2); }, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PlainListGrid grid(6, QSize(300, 300));
        QStandardItemModel &list = grid.list;
        QTableView &view = grid.view;
        QStringList acted;
        QObject::connect(&view, &QAbstractItemView::doubleClicked, &view,
                         [&](const QModelIndex &i) { acted << i.data().toString(); });
        const QPoint at = view.visualRect(list.index(2, 0)).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        c.between(list);
        QCoreApplication::processEvents();
        QMouseEvent second(QEvent::MouseButtonDblClick, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &second);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(acted, c.acted.isEmpty() ? QStringList() : QStringList{c.acted});
        if (!c.acted.isEmpty()) {
            EXPECT_EQ(view.model()->index(RowChoice::of(&view)->chosenRow(), 0).data().toString(), c.acted)
                << "still the row chosen";
        }
    }
}

TEST(GridLayer, TheRowToolbarStandsByItsRowsRealPlace)
{
    QStandardItemModel rows(40, 2);
    QTableView view;
    view.setModel(&rows);
    view.verticalHeader()->hide();
    view.horizontalHeader()->hide();
    view.verticalHeader()->setDefaultSectionSize(18);
    view.verticalHeader()->setMinimumSectionSize(1);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(300, 200 + 2 * view.frameWidth());
    view.show();
    const QSize bar(120, 22);
    const int room = view.viewport()->height();
    ASSERT_EQ(room, 200);
    struct Case {
        const char *what;
        int row, height, scroll;
        bool inside;
        std::optional<QPoint> at;
    };
    const Case cases[] = {
        {"inside the foot of an expanded row", 2, 95, 0, true, QPoint(3, 2 * 18 + 95 - 2 - 22)},
        {"at the foot of its real height, whatever that is", 2, 60, 0, true, QPoint(3, 2 * 18 + 60 - 2 - 22)},
        {"a collapsed row has none", 2, 18, 0, true, std::nullopt},
        {"an expanded row reaching below the grid has none", 7, 95, 0, true, std::nullopt},
        {"most of it in view is enough", 6, 95, 0, true, QPoint(3, 6 * 18 + 95 - 2 - 22)},
        {"a row taller than the grid: at the grid's foot", 2, 250, 0, true, QPoint(3, 200 - 2 - 22)},
        {"a row taller than the grid that starts below the toolbar's place", 10, 250, 0, true, std::nullopt},
        {"scrolled out of view above", 1, 95, 150, true, std::nullopt},
        {"scrolled back into view", 9, 95, 150, true, QPoint(3, 9 * 18 - 150 + 95 - 2 - 22)},
        {"rows that do not expand: under the row", 2, 18, 0, false, QPoint(0, 3 * 18)},
        {"over the row when there is no room under it", 10, 18, 0, false, QPoint(0, 10 * 18 + 2 - 22)},
        {"scrolled out below", 30, 18, 0, false, std::nullopt},
        {"no row", -1, 18, 0, false, std::nullopt},
    };
    for (const Case &c : cases) {
        for (int r = 0; r < rows.rowCount(); ++r)
            view.setRowHeight(r, 18);
        if (c.row >= 0)
            view.setRowHeight(c.row, c.height);
        view.verticalScrollBar()->setValue(c.scroll);
        EXPECT_EQ(RowToolbarPlace(view, c.row, bar, {c.inside, 3}), c.at) << c.what;
    }
}

// A toolbar cut by the grid's edge offers what the edge cuts from a "»"
// button standing at that edge, and only while it is cut. Its entries work
// as the buttons' own clicks, whatever those do to the toolbar meanwhile.
TEST(GridLayer, ARowToolbarCutByTheGridOffersTheRestFromItsEdge)
{
    QWidget bar;
    auto *layout = new QHBoxLayout(&bar);
    layout->setContentsMargins(1, 1, 1, 1);
    std::vector<QToolButton *> buttons;
    QStringList clicked;
    for (const char *text : {"Complete (F3)", "Deallocate Job (F5)", "Hidden", "Split Job (F11)", "Mark this job as futile"}) {
        auto *b = new QToolButton(&bar);
        b->setText(QString::fromLatin1(text));
        QObject::connect(b, &QToolButton::clicked, [&clicked, b] { clicked << b->text(); });
        layout->addWidget(b);
        buttons.push_back(b);
    }
    buttons[2]->hide();
    buttons[3]->setEnabled(false);
    bar.resize(bar.sizeHint());
    bar.show();
    const auto more = [&] { return bar.findChild<QToolButton *>(QStringLiteral("moreButtons")); };

    ShowToolbarOverflow(bar, bar.width());
    EXPECT_TRUE(!more() || more()->isHidden()) << "a toolbar that fits";

    const int room = buttons[1]->geometry().right() + 4;
    ShowToolbarOverflow(bar, room);
    ASSERT_TRUE(more() && more()->isVisible());
    EXPECT_EQ(more()->geometry().right(), room - 1) << "at the edge of the room";
    EXPECT_EQ(more()->x(), buttons[1]->x()) << "over the whole of the button it cuts, not half of it";

    // What the despatcher does: the menu drops from "»" and an entry is clicked in it.
    QStringList offered;
    const auto choose = [&](const QString &entry) {
        offered.clear();
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            QAction *pick = nullptr;
            for (QAction *a : menu->actions()) {
                offered << a->text() + (a->isEnabled() ? "" : " (off)");
                if (a->text() == entry)
                    pick = a;
            }
            ASSERT_TRUE(pick) << entry.toStdString();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(pick).center());
        });
        more()->showMenu();
    };
    // The toolbar is laid out again as the menu closes (the grid takes the
    // keyboard back), and the button's own work moves, re-lays and hides it,
    // as a push arriving while its dialog is open does.
    QObject::connect(more()->menu(), &QMenu::aboutToHide, [&] { ShowToolbarOverflow(bar, room); });
    QObject::connect(buttons[4], &QToolButton::clicked, [&] {
        ShowToolbarOverflow(bar, room - 10);
        bar.hide();
        QCoreApplication::processEvents();
        bar.show();
        ShowToolbarOverflow(bar, room);
    });
    choose(QStringLiteral("Mark this job as futile"));
    EXPECT_EQ(offered.first(), buttons[1]->text()) << "the button under it";
    EXPECT_EQ(offered.mid(1), (QStringList{"Split Job (F11) (off)", "Mark this job as futile"})) << "not the hidden one";
    EXPECT_TRUE(waitFor([&] { return clicked == QStringList{"Mark this job as futile"}; }));
    choose(buttons[1]->text());
    EXPECT_TRUE(waitFor([&] { return clicked.size() == 2 && clicked.last() == buttons[1]->text(); }))
        << "the menu still works after its entry re-laid the toolbar";

    ShowToolbarOverflow(bar, bar.width() + 10);
    EXPECT_TRUE(more()->isHidden()) << "room again";
}

namespace {

// Cells that ask for the delegate's other looks, a switch each.
struct LookCells : JobGridCells {
    bool frame = false, plain = false, whole = false, gridFont = false;
    int indent = 0;
    QString text(const SJob &, const TListJob &j, int) const override { return j.client; }
    QString heading(int) const override { return QStringLiteral("Client"); }
    QColor selectedBackground() const override { return frame ? QColor(Qt::green) : QColor(); }
    bool frameSelection() const override { return frame; }
    bool plainGroups() const override { return plain; }
    bool wholeCells() const override { return whole; }
    bool headingsInGridFont() const override { return gridFont; }
    int textIndent(int) const override { return indent; }
    void paintExpanded(QPainter &p, const ExpandedCell &e, const SJob &, const TListJob &, int) const override
    {
        p.fillRect(e.cell, Qt::magenta);
    }
};

// Colours as a screen shows them, eight bits a channel.
QColor PixelAt(const QImage &img, int x, int y)
{
    return QColor(img.pixel(x, y));
}
QColor ScreenColour(const QColor &c)
{
    return QColor(c.rgb());
}

// The leftmost column with dark ink between two lines of an image; -1 for none.
int FirstInk(const QImage &img, int top, int bottom)
{
    for (int x = 0; x < img.width(); ++x)
        for (int y = top; y <= bottom; ++y)
            if (qGray(img.pixel(x, y)) < 100)
                return x;
    return -1;
}

}

TEST(GridLayer, TheDelegateDrawsTheLooksTheCellsAskFor)
{
    LookCells cells;
    std::map<int, TListJob> jobs;
    jobs[101].client = QStringLiteral("W");
    jobs[102].client = QStringLiteral("W");
    JobGridModel model(&cells);
    model.setJobLookup([&](const JobKey &k) -> const TListJob * {
        const auto it = jobs.find(k.book);
        return it == jobs.end() ? nullptr : &it->second;
    });
    model.setColumns({{QStringLiteral("Client"), QStringLiteral("Client"), 4, true, 100}});
    std::vector<SJob> rows{SJob::Group(QStringLiteral("G")), SJob(), SJob()};
    rows[1].key = {101, 1250101};
    rows[2].key = {102, 1250101};
    model.setRows(rows, {});
    const std::unique_ptr<QTableView> view(MakeGridView(nullptr, &model, Qt::white));
    view->verticalHeader()->setDefaultSectionSize(18);
    view->setColumnWidth(0, 100);
    view->resize(140, 120);
    view->show();
    view->selectRow(1);
    const auto shot = [&] { return view->viewport()->grab().toImage(); };
    const int group = 0, chosen = 18, other = 36; // the rows' tops
    const QColor dark = ScreenColour(view->palette().color(QPalette::Dark));

    QImage img = shot();
    EXPECT_EQ(PixelAt(img, 90, chosen + 9), ScreenColour(view->palette().color(QPalette::Highlight)));
    EXPECT_NE(PixelAt(img, 90, chosen), dark);
    EXPECT_EQ(PixelAt(img, 90, group + 14), QColor(Qt::black)) << "a rule under the group's caption";
    const int inkAt = FirstInk(img, other, other + 17);
    ASSERT_GE(inkAt, GridDelegate::TextMargin);

    cells.frame = cells.plain = true;
    cells.indent = 30;
    img = shot();
    EXPECT_EQ(PixelAt(img, 90, chosen + 9), QColor(Qt::green));
    EXPECT_EQ(PixelAt(img, 90, chosen), dark) << "framed at the top";
    EXPECT_EQ(PixelAt(img, 90, chosen + 17), dark) << "and the bottom";
    EXPECT_EQ(PixelAt(img, 0, chosen + 9), dark) << "and the left of the first column";
    EXPECT_EQ(PixelAt(img, 90, group + 14), QColor(Qt::white)) << "a plain group has no rule";
    EXPECT_EQ(FirstInk(img, other, other + 17), inkAt + 30) << "the text moves over by the indent";

    cells.whole = true;
    img = shot();
    EXPECT_EQ(PixelAt(img, 50, chosen + 9), QColor(Qt::magenta));
    EXPECT_EQ(PixelAt(img, 50, other + 9), QColor(Qt::magenta)) << "every item cell drawn whole";
    EXPECT_NE(PixelAt(img, 50, group + 9), QColor(Qt::magenta)) << "a group row as ever";

    EXPECT_TRUE(model.headerData(0, Qt::Horizontal, Qt::FontRole).isValid());
    cells.gridFont = true;
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::FontRole).isValid()) << "the grid's own font";

    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable);
    model.setFixedRows(1);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable) << "a fixed row is never chosen";
    EXPECT_TRUE(model.flags(model.index(1, 0)) & Qt::ItemIsSelectable);
}

// Cells that answer headings and say when they go.
struct LastingCells : JobGridCells {
    explicit LastingCells(bool &gone) : m_gone(gone) {}
    ~LastingCells() override { m_gone = true; }
    QString text(const SJob &, const TListJob &, int) const override { return {}; }
    QString heading(int kind) const override { return QStringLiteral("H%1").arg(kind); }
    bool &m_gone;
};

TEST(GridLayer, AModelThatOwnsItsCellsReadsThemUntilItGoes)
{
    bool gone = false;
    auto holder = std::make_unique<QWidget>();
    auto *model = new JobGridModel(std::make_unique<LastingCells>(gone), JobListKind::Active, holder.get());
    model->setColumns({TZELColumn{QStringLiteral("a"), QString(), 3, true, 40}});
    auto *view = new QTableView(holder.get());
    view->setModel(model);
    holder->show();
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("H3"));
    EXPECT_FALSE(gone);
    // The holder closes while shown: its grid's header asks the headings as
    // it goes, and the cells are there to answer until the model goes.
    holder.reset();
    EXPECT_TRUE(gone);
}

TEST(GridLayer, KeptCellTextsFollowTheirTextAndWidth)
{
    ClientCells cells;
    std::map<int, TListJob> jobs;
    jobs[101].client = QStringLiteral("W");
    JobGridModel model(&cells);
    model.setJobLookup([&](const JobKey &k) -> const TListJob * {
        const auto it = jobs.find(k.book);
        return it == jobs.end() ? nullptr : &it->second;
    });
    model.setColumns({{QStringLiteral("Client"), QStringLiteral("Client"), 4, true, 100}});
    std::vector<SJob> rows(1);
    rows[0].key = {101, 1250101};
    model.setRows(rows, {});
    const std::unique_ptr<QTableView> view(MakeGridView(nullptr, &model, Qt::white));
    view->verticalHeader()->setDefaultSectionSize(18);
    view->setColumnWidth(0, 100);
    view->resize(240, 60);
    view->show();
    // The right end of the ink in the row; -1 for none.
    const auto lastInk = [&] {
        const QImage img = view->viewport()->grab().toImage();
        for (int x = img.width() - 1; x >= 0; --x)
            for (int y = 0; y < 18; ++y)
                if (PixelAt(img, x, y) != QColor(Qt::white))
                    return x;
        return -1;
    };
    const int one = lastInk();
    ASSERT_GT(one, 0);
    EXPECT_EQ(lastInk(), one) << "drawn the same from the kept text";

    jobs[101].client = QString(40, QLatin1Char('W'));
    model.itemsChanged({JobKey{101, 1250101}});
    const int wide = lastInk();
    EXPECT_GT(wide, one) << "a changed text is drawn anew";
    EXPECT_LT(wide, 100) << "cut to its column";

    view->setColumnWidth(0, 50);
    const int narrow = lastInk();
    EXPECT_LT(narrow, 50) << "cut again to the narrower column";
    EXPECT_GT(narrow, one);
}

TEST(GridLayer, ChangesReachTheFlushOncePerTurn)
{
    int flushes = 0;
    GridFeed feed([&] { ++flushes; });
    feed.changed();
    feed.changed();
    EXPECT_EQ(flushes, 0) << "not before the event loop turns";
    QCoreApplication::processEvents();
    EXPECT_EQ(flushes, 1);

    feed.beginRefresh();
    feed.changed();
    QCoreApplication::processEvents();
    EXPECT_EQ(flushes, 1) << "none while a refresh arrives";
    feed.endRefresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(flushes, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(flushes, 2) << "nothing new, no flush";

    // The driver cache's adapter hands over the drivers that changed.
    ResetDriverListHandler();
    auto driver = std::make_unique<TdriverDetails>();
    driver->drNumber = 7;
    TdriverDetails *d = dlHandler->AddDriver(std::move(driver));
    QSet<int> seen;
    int driverFlushes = 0;
    DriverListFeed drivers([&](const QSet<int> &changed) {
        seen = changed;
        ++driverFlushes;
    });
    drivers.subscribe();
    dlHandler->NotifyDriverChanged(d);
    dlHandler->NotifyDriverChanged(d);
    QCoreApplication::processEvents();
    EXPECT_EQ(driverFlushes, 1);
    EXPECT_EQ(seen, QSet<int>{7});
}

TEST(GridLayer, AllocatedHeadingClicksChooseAndReverse)
{
    using namespace AllocCol;
    const struct {
        int kind, order, reverse, wantOrder, wantReverse;
    } cases[] = {
        {TimesUp, 3, 0, 0, 0},  {Client, 3, 1, 2, 0},   {From, 3, 0, 1, 0},        {From, 1, 0, 9, 0},
        {To, 1, 1, 10, 1},      {Service, 3, 0, 5, 0},  {MobileStatus, 3, 0, 15, 0}, {Ready, 3, 0, 3, 1},
        {Allocated, 3, 0, 6, 0}, {Pickup, 3, 0, 8, 0}, {Etd, 3, 0, 14, 0},         {OwnNumber, 3, 0, 16, 0},
        {JobNo, 3, 0, -1, 1}, // no order of its own: the rows stay as they are
    };
    for (const auto &c : cases) {
        int order = c.order, reverse = c.reverse;
        allocated::HeadingClick(c.kind, order, reverse);
        EXPECT_EQ(order, c.wantOrder) << c.kind << " from " << c.order;
        EXPECT_EQ(reverse, c.wantReverse) << c.kind << " from " << c.order;
        if (c.wantOrder >= 0 && c.kind != To) {
            EXPECT_EQ(allocated::BoldKindOfOrder(order), c.kind) << "the clicked heading is bold: " << c.kind;
        }
    }
}

TEST(GridLayer, ColourBoxesNameStandardColoursAndKeepOneCustom)
{
    QComboBox *box = MakeColourBox(nullptr, false);
    const int standard = box->count();
    SetColourBoxValue(box, 0x800000);
    EXPECT_EQ(box->currentText(), QStringLiteral("Navy"));
    SetColourBoxValue(box, 0x123456);
    SetColourBoxValue(box, 0x654321);
    EXPECT_EQ(box->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(ColourBoxValue(box), 0x654321);
    EXPECT_EQ(box->count(), standard + 1) << "one custom entry";
    SetColourBoxValue(box, ColourNone);
    EXPECT_EQ(box->currentText(), QStringLiteral("None"));
    EXPECT_EQ(ColourBoxValue(box), ColourNone);
    delete box;
}

// A pushed change puts its one item where a stable sort of the whole list
// would: forward, back, among items it ties with, or new at the end.
TEST(PlaceSorted, GivesTheOrderOfAStableSortOfTheWholeList)
{
    using Item = std::pair<int, char>; // sort key, identity
    const auto byKey = [](const Item &a, const Item &b) { return a.first < b.first; };
    const std::vector<Item> sorted{{1, 'a'}, {2, 'b'}, {2, 'c'}, {2, 'd'}, {4, 'e'}, {6, 'f'}};
    struct Case {
        size_t at;
        int key; // the item's new key; at == size: a new item
    };
    const Case cases[] = {{0, 2}, {0, 3}, {0, 9}, {5, 0}, {5, 2}, {4, 2}, {2, 1}, {2, 5}, {1, 2}, {3, 2},
                          {6, 2}, {6, 0}, {6, 7}};
    for (const Case &c : cases) {
        std::vector<Item> placed = sorted;
        if (c.at == placed.size())
            placed.push_back({c.key, 'n'});
        else
            placed[c.at].first = c.key;
        std::vector<Item> expected = placed;
        std::stable_sort(expected.begin(), expected.end(), byKey);
        const size_t to = PlaceSorted(placed, c.at, byKey);
        EXPECT_EQ(placed, expected) << "item " << c.at << " to key " << c.key;
        EXPECT_EQ(placed[to], (c.at == sorted.size() ? Item{c.key, 'n'} : Item{c.key, sorted[c.at].second}));
    }
}
