// A busy development day under a despatcher's resting hand: the unallocated
// work and the pricing summary hold still under the pointer while jobs are
// booked, allocated, given back, completed and cancelled above the rows in
// view and among them, and a double click opens the job it was aimed at,
// even with a change between its two clicks. Once the pointer has gone the
// rows show as the panel lists them.
#include "BoardSiteFixture.h"

#include "board/Frames/AllocatedActions.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/grid/JobGridModel.h"
#include "board/TAlignPanel.h"
#include "board/grid/RowAnchor.h"
#include "drivers/Frames/DriverButtonBoard.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "devserver/DespatchCommandServer.h"
#include "devserver/LiveDay.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobs/DragRoute.h"
#include "jobs/TDragDrop.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "support/Hand.h"
#include "support/HeldAnswer.h"
#include "support/ModalWatch.h"
#include "support/WaitingLines.h"
#include "timeprice/Screens/TFSetTime.h"
#include "worklists/Frames/TFrameAllAllocated.h"
#include "timeprice/Screens/TFpricingSummaryPelko.h"

#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QScopeGuard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

namespace {

using corvane::test::waitFor;
using corvane::test::WaitingMark;
using corvane::test::WaitingText;
using corvane::test::WaitAsTimePasses;

// The job drawn at each height of a grid's rows, a job held in place after
// it left the list included.
std::map<int, int> Drawn(const QTableView *grid)
{
    const auto *model = static_cast<const JobGridModel *>(grid->model());
    std::map<int, int> at;
    for (int y = 2; y < grid->viewport()->height(); y += 5)
        if (const QModelIndex i = grid->indexAt(QPoint(12, y)); i.isValid())
            if (const SJob *r = model->shownRowAt(i.row()); r && !r->group)
                at[y] = r->key.book;
    return at;
}

// The job under a point of the grid, as drawn.
int DrawnAt(const QTableView *grid, QPoint at)
{
    const auto *model = static_cast<const JobGridModel *>(grid->model());
    const SJob *r = model->shownRowAt(grid->indexAt(at).row());
    return r && !r->group ? r->key.book : 0;
}

// What a row draws, column by column.
QStringList RowWords(const QTableView *grid, int row)
{
    QStringList words;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        words << grid->model()->index(row, c).data().toString();
    return words;
}

// What came into the rows the panel lists while the grid held them, and
// where it would stand: above the job aimed at, or among the rows in view.
struct Came {
    int above = 0, inView = 0;
};

Came NewcomersPlaced(const QTableView *grid, int aimed)
{
    const auto *model = static_cast<const JobGridModel *>(grid->model());
    QSet<int> shown;
    for (int r = 0; r < model->rowCount(); ++r)
        if (const SJob *s = model->shownRowAt(r); s && !s->group)
            shown.insert(s->key.book);
    const std::map<int, int> drawn = Drawn(grid);
    QSet<int> inView;
    for (const auto &[y, book] : drawn)
        inView.insert(book);
    Came out;
    int firstInView = -1, lastInView = -1, aimedAt = -1;
    const std::vector<SJob> &listed = model->rows();
    for (int i = 0; i < int(listed.size()); ++i) {
        if (listed[size_t(i)].group)
            continue;
        const int book = listed[size_t(i)].key.book;
        if (inView.contains(book)) {
            if (firstInView < 0)
                firstInView = i;
            lastInView = i;
        }
        if (book == aimed)
            aimedAt = i;
    }
    for (int i = 0; i < int(listed.size()); ++i) {
        if (listed[size_t(i)].group || shown.contains(listed[size_t(i)].key.book))
            continue;
        if (i < aimedAt)
            ++out.above;
        if (i > firstInView && i < lastInView)
            ++out.inView;
    }
    return out;
}

class HeldListsTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString(); // scripts/run's day, at noon
        ASSERT_TRUE(showBoard(1600, 1000));
        QApplication::setActiveWindow(window.get());
        live = std::make_unique<devserver::LiveDay>(site.day(), site.lists(), site.despatchLists(), site.despatch(),
                                                    &site.jobs());
    }
    void TearDown() override
    {
        if (TFpricingSummaryPelko *w = PricingSummaryWindow())
            w->close();
        live.reset();
        stopBoardSite();
        SetLocalClockForTest(QDateTime());
    }

    // What the site pushed is in and the panels' turns have run.
    void settle()
    {
        ASSERT_TRUE(settled());
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // The window alone on the screen, where the pointer finds it: the board,
    // larger than the test's screen, or a window the day's load brought up
    // (the check list) would be the window under it.
    void aloneOnScreen(QWidget *w)
    {
        for (QWidget *other : QApplication::topLevelWidgets())
            if (other != w && other->isVisible() && other->isWindow() && other != window.get())
                other->close();
        window->hide();
        settle();
    }
    // The pricing summary shown and in front, its rows held under the hand
    // for as long as a test takes.
    void inFront(TFpricingSummaryPelko *form)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        QApplication::setActiveWindow(form);
        settle();
        RowAnchor::of(form->grid())->setLongestWait(10 * 60 * 1000);
    }
    // The pricing summary opened alone on the screen, in front: the window.
    void openPricingSummary(TFpricingSummaryPelko *&form)
    {
        RunPricingSummaryPelko();
        form = PricingSummaryWindow();
        ASSERT_TRUE(form);
        aloneOnScreen(form);
        ASSERT_NO_FATAL_FAILURE(inFront(form));
    }
    // A button of the open row's details, found as the hand finds it: by
    // what it reads.
    static QPushButton *detailsButton(TFpricingSummaryPelko *form, QLatin1String caption)
    {
        for (QPushButton *b : form->details()->findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
    // A double click at a point of the grid, a change of the day between
    // its clicks.
    void doubleClickAcrossAChangeOfTheDay(QWidget *hand, QPoint at)
    {
        QTest::mouseClick(hand, Qt::LeftButton, {}, at);
        live->step();
        settle();
        QTest::mouseDClick(hand, Qt::LeftButton, {}, at);
        QTest::mouseRelease(hand, Qt::LeftButton, {}, at);
        settle();
    }
    bool command(const QString &name, int book, int bday, const QString &more = QString())
    {
        return site.despatch().applyCommand(
            QStringLiteral("<job command=\"%1\" book=\"%2\" bday=\"%3\" %4/>").arg(name).arg(book).arg(bday).arg(more));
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
    // A job allocated to a driver, not in a box, not the given one.
    static std::vector<TListJob> allocatedJobs()
    {
        std::vector<TListJob> out;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (j.drno > 0 && j.time_a.isValid() && j.boxstat != QLatin1String("B") && j.mobstat != QLatin1Char('F'))
                out.push_back(j);
        });
        return out;
    }

    // One opening of the pricing summary: as fresh as the first, the rows of
    // one driver's work hold still under the hand as the day goes on.
    void holdsStillOnALiveDay(TFpricingSummaryPelko *form)
    {
        QTableView *grid = form->grid();
        EXPECT_EQ(form->detailsRow(), -1) << "no details open";
        EXPECT_FALSE(form->details()->isVisible());
        EXPECT_EQ(grid->verticalScrollBar()->value(), 0) << "at the top";
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << "at the left";
        EXPECT_FALSE(grid->currentIndex().isValid()) << "no row chosen";
        EXPECT_TRUE(form->driverFilter()->text().isEmpty());
        EXPECT_TRUE(WaitingMark(grid).isEmpty());
        // A driver with four jobs or more of the first company, which the summary opens on.
        std::map<int, int> count;
        for (const TListJob &j : allocatedJobs())
            if (j.company == 0)
                ++count[j.drno];
        int driver = 0;
        for (const auto &[drno, n] : count)
            if (!driver && n >= 4)
                driver = drno;
        ASSERT_GT(driver, 0);
        form->driverFilter()->setText(QString::number(driver));
        form->UpdatefilteredList();
        settle();
        QWidget *hand = grid->viewport();
        auto *model = static_cast<JobGridModel *>(grid->model());
        RowAnchor::of(grid)->setLongestWait(10 * 60 * 1000);
        ASSERT_GE(model->rowCount(), 4);
        ASSERT_LT(grid->rowViewportPosition(model->rowCount() - 1) + grid->rowHeight(0), hand->height())
            << "every row in view";

        const int aimedRow = model->rowCount() - 2;
        const QPoint aimed(20, grid->visualRect(model->index(aimedRow, 0)).center().y());
        const int aimedJob = DrawnAt(grid, aimed);
        ASSERT_GT(aimedJob, 0);
        QTest::mouseMove(hand, aimed);
        ASSERT_TRUE(RowAnchor::of(grid)->holding());
        const std::map<int, int> before = Drawn(grid);
        const auto still = [&](const QString &after) {
            EXPECT_EQ(Drawn(grid), before) << "after " << after.toStdString();
            EXPECT_EQ(DrawnAt(grid, aimed), aimedJob);
        };

        // The job above it is completed, the first one cancelled.
        for (const int row : {aimedRow - 1, 0}) {
            const SJob *r = model->shownRowAt(row);
            ASSERT_TRUE(r);
            ASSERT_TRUE(command(row ? QStringLiteral("complete") : QStringLiteral("cancel"), r->key.book, r->key.bday));
            settle();
            still(QStringLiteral("row %1 left").arg(row));
        }
        // A job given to him comes in under his last one; the day goes on.
        std::optional<TListJob> newcomer;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (!newcomer && j.drno == 0 && !j.time_a.isValid())
                newcomer = j;
        });
        ASSERT_TRUE(newcomer);
        ASSERT_TRUE(command(QStringLiteral("override"), newcomer->book, newcomer->bday, QStringLiteral("driver=\"%1\"").arg(driver)));
        for (int n = 0; n < 10; ++n) {
            const QString did = live->step();
            settle();
            still(did);
        }
        EXPECT_TRUE(std::any_of(model->rows().begin(), model->rows().end(),
                                [&](const SJob &r) { return r.key.book == newcomer->book; }))
            << "listed";
        EXPECT_EQ(model->rowOf({newcomer->book, newcomer->bday}), -1) << "waiting";
        EXPECT_EQ(WaitingMark(grid), WaitingText(model->rowsWaiting()));

        doubleClickAcrossAChangeOfTheDay(hand, aimed);
        const SJob *open = model->shownRowAt(form->detailsRow());
        EXPECT_EQ(open ? open->key.book : 0, aimedJob) << "the details are the job's aimed at";

        QTest::mouseMove(form->results(), QPoint(2, 2));
        settle();
        EXPECT_TRUE(WaitingMark(grid).isEmpty());
        EXPECT_GE(model->rowOf({newcomer->book, newcomer->bday}), 0) << "the newcomer shows";
        ASSERT_EQ(model->rowCount(), int(model->rows().size()));
        // The rows moved as the hold ended: the details stay with the job opened,
        // the tall row is its row, and the day going on keeps them there.
        const auto detailsFollowTheJob = [&](const QString &after) {
            const int at = form->detailsRow();
            const SJob *r = at >= 0 ? model->rowAt(at) : nullptr;
            EXPECT_EQ(r ? r->key.book : 0, aimedJob) << "after " << after.toStdString();
            EXPECT_EQ(form->detailsJob(), aimedJob) << "after " << after.toStdString();
            // What the details show is that job's, as Edit Job and Close Job act on it.
            if (const TListJob *j = r ? form->job(r->key) : nullptr) {
                EXPECT_EQ(form->detailLabel("fromadd2")->text(), j->faddr) << "after " << after.toStdString();
                EXPECT_EQ(form->detailLabel("toadd2")->text(), j->taddr) << "after " << after.toStdString();
            }
            for (int row = 0; row < model->rowCount(); ++row)
                EXPECT_EQ(grid->rowHeight(row) > grid->rowHeight(at == 0 ? 1 : 0), row == at)
                    << "row " << row << " after " << after.toStdString();
        };
        detailsFollowTheJob(QStringLiteral("the hold"));
        for (int n = 0; n < 10; ++n) {
            const QString did = live->step();
            settle();
            detailsFollowTheJob(did);
        }

        // Every driver's work at the list's top: a double click on the last row
        // in view, whose details its first click scrolls up into view, leaves
        // that job's details open, the list where they show.
        form->driverFilter()->clear();
        form->UpdatefilteredList();
        settle();
        ASSERT_EQ(grid->verticalScrollBar()->value(), 0);
        int foot = grid->rowAt(hand->height() - 1);
        if (foot < 0 || grid->rowViewportPosition(foot) + grid->rowHeight(foot) > hand->height())
            --foot;
        while (foot > 0 && !model->jobAt(foot))
            --foot;
        ASSERT_GT(foot, 4) << "more rows than the grid shows";
        const QPoint low(20, grid->visualRect(model->index(foot, 0)).center().y());
        const int lowJob = DrawnAt(grid, low);
        ASSERT_GT(lowJob, 0);
        QTest::mouseMove(hand, low);
        QTest::mouseClick(hand, Qt::LeftButton, {}, low);
        QTest::mouseDClick(hand, Qt::LeftButton, {}, low);
        QTest::mouseRelease(hand, Qt::LeftButton, {}, low);
        settle();
        const SJob *lowOpen = model->shownRowAt(form->detailsRow());
        EXPECT_EQ(lowOpen ? lowOpen->key.book : 0, lowJob) << "the details are the job's aimed at";
        EXPECT_GT(grid->verticalScrollBar()->value(), 0);
        // Scrolled right too, as the window closes.
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    }

    std::unique_ptr<devserver::LiveDay> live;
};

// The unallocated work at its top and scrolled down, the pointer resting on
// a row in view: the live day runs, jobs allocated elsewhere are given back
// (coming in above the row aimed at and among the rows in view), and jobs
// drawn above it and beside it are allocated and cancelled. Every row in
// view stays where it is drawn, the count of what waits on the heading row;
// a double click opens the job aimed at; once the pointer has gone the rows
// are the panel's.
TEST_F(HeldListsTest, UnallocatedWorkHoldsStillUnderTheHandOnALiveDay)
{
    auto *panel = window->findChild<TFrameUnallocated *>();
    ASSERT_TRUE(panel);
    auto *details = window->findChild<TframeJobDetails *>();
    ASSERT_TRUE(details);
    QTableView *grid = panel->JobList;
    QWidget *hand = grid->viewport();
    JobGridModel *model = panel->model();
    // Never let go by the clock here: the hold's bound is its own test's.
    RowAnchor::of(grid)->setLongestWait(10 * 60 * 1000);
    std::vector<TListJob> toGiveBack = allocatedJobs();
    ASSERT_GE(toGiveBack.size(), 30u);

    for (const bool scrolled : {false, true}) {
        SCOPED_TRACE(scrolled ? "scrolled down the list" : "at the list's top");
        QTest::mouseMove(panel->UnallocHeading, QPoint(4, 4));
        settle();
        if (scrolled) {
            ASSERT_GT(grid->verticalScrollBar()->maximum(), 4) << "more work than the grid shows";
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
        }
        QCoreApplication::processEvents();
        // A job row in the middle of the view, clear of the row toolbar.
        QPoint aimed(40, hand->height() / 2);
        while (aimed.y() < hand->height() && (DrawnAt(grid, aimed) == 0 || hand->childAt(aimed)))
            aimed.ry() += 4;
        const int aimedJob = DrawnAt(grid, aimed);
        ASSERT_GT(aimedJob, 0);
        QTest::mouseMove(hand, aimed);
        ASSERT_TRUE(RowAnchor::of(grid)->holding());
        const std::map<int, int> before = Drawn(grid);
        const auto still = [&](const QString &after) {
            EXPECT_EQ(Drawn(grid), before) << "after " << after.toStdString();
            EXPECT_EQ(DrawnAt(grid, aimed), aimedJob);
            if (const int waiting = model->rowsWaiting()) {
                EXPECT_EQ(WaitingMark(grid), WaitingText(waiting));
            }
        };

        int gone = 0;
        Came came;
        // Two jobs drawn above the one aimed at and one below it go.
        QList<int> above, below;
        for (const auto &[y, book] : before) {
            QList<int> &side = y < aimed.y() ? above : below;
            if (book != aimedJob && !side.contains(book))
                side << book;
        }
        ASSERT_GE(above.size(), 2);
        ASSERT_GE(below.size(), 1);
        const QList<int> leaving{above.last(), above.first(), below.first()};
        for (int i = 0; i < int(leaving.size()); ++i) {
            const std::optional<TListJob> j = cached(leaving[i]);
            ASSERT_TRUE(j);
            ASSERT_TRUE(command(i % 2 ? QStringLiteral("cancel") : QStringLiteral("override"), j->book, j->bday,
                                QStringLiteral("driver=\"%1\"").arg(toGiveBack.front().drno)));
            settle();
            still(QStringLiteral("job %1 left").arg(j->book));
            ++gone;
        }
        // A double click on a job that left, greyed in its place, opens
        // nothing: neither that job nor the one chosen before it.
        QPoint onGone(40, -1);
        for (const auto &[y, book] : before)
            if (book == leaving.front() && onGone.y() < 0 && !hand->childAt(QPoint(40, y)))
                onGone.setY(y);
        ASSERT_GE(onGone.y(), 0);
        const int shownBefore = details->currentBook;
        const int chosenBefore = panel->chosenRow();
        const int chosenHeight = chosenBefore >= 0 ? grid->rowHeight(chosenBefore) : 0;
        QTest::mouseClick(hand, Qt::LeftButton, {}, onGone);
        QTest::mouseDClick(hand, Qt::LeftButton, {}, onGone);
        QTest::mouseRelease(hand, Qt::LeftButton, {}, onGone);
        settle();
        EXPECT_EQ(details->currentBook, shownBefore);
        EXPECT_EQ(panel->chosenRow(), chosenBefore);
        if (chosenBefore >= 0) {
            EXPECT_EQ(grid->rowHeight(chosenBefore), chosenHeight) << "the job chosen before neither opened nor closed";
        }
        // Allocated jobs given back until some came above the job aimed at
        // and among the rows in view, with the live day's own changes between.
        for (int n = 0; n < 40 && !toGiveBack.empty() && (came.above < 2 || came.inView < 1); ++n) {
            const TListJob back = toGiveBack.back();
            toGiveBack.pop_back();
            command(QStringLiteral("deallocate"), back.book, back.bday);
            const QString did = live->step();
            settle();
            still(QStringLiteral("job %1 given back, %2").arg(back.book).arg(did));
            came = NewcomersPlaced(grid, aimedJob);
        }
        EXPECT_GE(came.above, 2) << "jobs came in above the job aimed at";
        EXPECT_GE(came.inView, 1) << "jobs came in among the rows in view";
        EXPECT_FALSE(WaitingMark(grid).isEmpty());
        EXPECT_EQ(gone, 3);

        doubleClickAcrossAChangeOfTheDay(hand, aimed);
        const std::optional<TListJob> chosen = panel->chosenJob();
        EXPECT_EQ(chosen ? chosen->book : 0, aimedJob) << "the job aimed at is the one chosen";
        EXPECT_TRUE(waitFor([&] { return details->currentBook == aimedJob; })) << "and Job Details shows it";

        // The hand goes: the rows are the panel's.
        QTest::mouseMove(panel->UnallocHeading, QPoint(4, 4));
        settle();
        EXPECT_TRUE(WaitingMark(grid).isEmpty());
        ASSERT_EQ(model->rowCount(), int(model->rows().size()));
        for (int r = 0; r < model->rowCount(); ++r)
            ASSERT_EQ(model->shownRowAt(r)->key, model->rows()[size_t(r)].key) << r;
    }
}

// A busy day: the despatcher opens the bottom job of the unallocated work,
// with a double click or with a click that opens its row, and rests the
// pointer on it while what waits shows again and again, jobs given back
// coming in above it: each time the job stays under the pointer where it
// was drawn, in one step, Job Details showing it. Once the pointer has gone,
// jobs coming above it move it no more, and the mark counts the rows above.
TEST_F(HeldListsTest, TheChosenJobStaysWhereTheDespatcherSawIt)
{
    auto *panel = window->findChild<TFrameUnallocated *>();
    ASSERT_TRUE(panel);
    auto *details = window->findChild<TframeJobDetails *>();
    ASSERT_TRUE(details);
    QTableView *grid = panel->JobList;
    QWidget *hand = grid->viewport();
    JobGridModel *model = panel->model();
    RowAnchor *anchor = RowAnchor::of(grid);
    std::vector<TListJob> toGiveBack = allocatedJobs();
    const auto giveBack = [&] {
        ASSERT_FALSE(toGiveBack.empty());
        command(QStringLiteral("deallocate"), toGiveBack.back().book, toGiveBack.back().bday);
        toGiveBack.pop_back();
    };

    for (const bool doubleClick : {true, false}) {
        SCOPED_TRACE(doubleClick ? "a double click" : "a click");
        QTest::mouseMove(panel->UnallocHeading, QPoint(4, 4));
        settle();
        grid->verticalScrollBar()->setValue(0);
        anchor->setLongestWait(10 * 60 * 1000);
        int foot = grid->rowAt(hand->height() - 1);
        if (foot < 0)
            foot = model->rowCount() - 1;
        while (foot > 0 && (grid->rowViewportPosition(foot) + grid->rowHeight(foot) > hand->height() || !model->jobAt(foot)))
            --foot;
        QPoint at(40, grid->rowViewportPosition(foot) + grid->rowHeight(foot) / 2);
        const int job = DrawnAt(grid, at);
        ASSERT_GT(job, 0);
        QTest::mouseMove(hand, at);
        QTest::mouseClick(hand, Qt::LeftButton, {}, at);
        if (doubleClick) {
            QTest::mouseDClick(hand, Qt::LeftButton, {}, at);
            QTest::mouseRelease(hand, Qt::LeftButton, {}, at);
        }
        // What the click did itself (its row opened and shown whole) is over.
        QTest::qWait(QApplication::doubleClickInterval() + 200);
        settle();
        ASSERT_EQ(panel->chosenJob() ? panel->chosenJob()->book : 0, job);
        ASSERT_TRUE(waitFor([&] { return details->currentBook == job; }));
        // The pointer rests on the job's row, clear of its toolbar.
        const QRect row = grid->visualRect(model->index(panel->chosenRow(), 0));
        at = QPoint(40, row.top() + 2);
        while (at.y() < row.bottom() && hand->childAt(at))
            at.ry() += 2;
        ASSERT_FALSE(hand->childAt(at));
        QTest::mouseMove(hand, at);
        const int top = row.top();
        // A click's open row at the foot scrolls the list as the despatcher's own.
        const bool fromTop = grid->verticalScrollBar()->value() == 0;

        // What came waits under the resting hand until the hold reaches its
        // bound; each time, the job stays where it was drawn.
        QSignalSpy bounds(anchor, &RowAnchor::holdEnded);
        int shown = 0, moved = 0;
        for (int n = 0; n < 80 && (shown < 3 || moved < 2); ++n) {
            const int rowWas = panel->chosenRow();
            giveBack();
            const QString did = live->step();
            settle();
            const auto stays = [&](const char *when) {
                ASSERT_EQ(panel->chosenJob() ? panel->chosenJob()->book : 0, job) << when << ", " << did.toStdString();
                EXPECT_EQ(DrawnAt(grid, at), job) << "under the pointer " << when << ", after " << did.toStdString();
                EXPECT_EQ(grid->rowViewportPosition(panel->chosenRow()), top) << when << ", after " << did.toStdString();
            };
            ASSERT_NO_FATAL_FAILURE(stays("while it waits"));
            if (model->rowsWaiting() > 0) {
                const int boundsBefore = int(bounds.count());
                anchor->setLongestWait(20);
                ASSERT_TRUE(WaitAsTimePasses([&] { return bounds.count() > boundsBefore && model->rowsWaiting() == 0; }, 20))
                    << "still waiting: " << WaitingMark(grid).toStdString();
                anchor->setLongestWait(10 * 60 * 1000);
                settle();
                ++shown;
                ASSERT_NO_FATAL_FAILURE(stays("as it showed"));
            }
            moved += panel->chosenRow() != rowWas ? 1 : 0;
        }
        EXPECT_GE(shown, 3) << "what waited showed, again and again";
        EXPECT_GE(moved, 2) << "jobs came in above it, or went";
        EXPECT_EQ(details->currentBook, job);

        // The hand gone, the job it chose keeps its place; a list that was at
        // its top counts the rows that came above it until it is there again.
        const auto rowsAboveMark = [&] {
            int above = 0;
            for (int r = 0; r < model->rowCount(); ++r)
                above += !grid->isRowHidden(r) && grid->rowViewportPosition(r) < 0 ? 1 : 0;
            return fromTop && above > 0 ? WaitingText(above) : QString();
        };
        QTest::mouseMove(panel->UnallocHeading, QPoint(4, 4));
        settle();
        EXPECT_GT(grid->verticalScrollBar()->value(), 0);
        EXPECT_EQ(WaitingMark(grid), rowsAboveMark());
        for (int n = 0; n < 5; ++n) {
            giveBack();
            settle();
            EXPECT_EQ(grid->rowViewportPosition(panel->chosenRow()), top) << "the pointer gone";
            EXPECT_EQ(WaitingMark(grid), rowsAboveMark()) << "the pointer gone";
        }

        // Back on it, the despatcher sees the job he chose leave the list:
        // it stands greyed in its open row, and nothing below it slides up
        // under the pointer, until the hand moves on.
        anchor->setLongestWait(10 * 60 * 1000);
        QTest::mouseMove(hand, at);
        ASSERT_TRUE(anchor->holding());
        const int open = panel->chosenRow();
        const int height = grid->rowHeight(open);
        const std::map<int, int> drawn = Drawn(grid);
        ASSERT_TRUE(command(QStringLiteral("cancel"), job, panel->chosenJob()->bday));
        settle();
        EXPECT_EQ(Drawn(grid), drawn) << "the job cancelled";
        EXPECT_EQ(grid->rowHeight(open), height) << "its row keeps its space";
        QTest::mouseMove(panel->UnallocHeading, QPoint(4, 4));
        settle();
        EXPECT_EQ(model->rowCount(), int(model->rows().size())) << "the pointer gone, it goes";
        EXPECT_EQ(WaitingMark(grid), rowsAboveMark());
    }
}

// A job opened by a click halfway down the unallocated work, the list at
// its top; jobs given back come in above it and a job above it is cancelled,
// with the pointer gone from the rows, or resting on another row and going
// after. The chosen row, open with its toolbar, stays where it was drawn;
// what came above it stands above the rows in view, counted by the mark
// until the list is at its top again.
TEST_F(HeldListsTest, TheChosenRowKeepsItsPlaceAsJobsComeAndGoAboveIt)
{
    auto *panel = window->findChild<TFrameUnallocated *>();
    ASSERT_TRUE(panel);
    QTableView *grid = panel->JobList;
    QWidget *rows = grid->viewport();
    JobGridModel *model = panel->model();
    RowAnchor *anchor = RowAnchor::of(grid);
    anchor->setLongestWait(10 * 60 * 1000);
    std::vector<TListJob> toGiveBack = allocatedJobs();

    for (const bool resting : {false, true}) {
        SCOPED_TRACE(resting ? "the pointer resting on another row" : "the pointer away from the rows");
        QTest::mouseMove(panel->UnallocHeading, QPoint(4, 4));
        settle();
        grid->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        ASSERT_TRUE(WaitingMark(grid).isEmpty());
        // A job halfway down whose row opens whole without the grid scrolling.
        int row = grid->rowAt(rows->height() / 2);
        while (row > 0 && (!model->jobAt(row) || grid->rowViewportPosition(row) + panel->JobExpandedHeight + 20 > rows->height()))
            --row;
        ASSERT_GT(row, 0);
        const int job = model->jobAt(row)->book;
        corvane::test::Hand hand(rows);
        hand.click(rows, QPoint(rows->width() - 30, grid->rowViewportPosition(row) + grid->rowHeight(row) / 2));
        settle();
        ASSERT_EQ(panel->chosenJob() ? panel->chosenJob()->book : 0, job);
        ASSERT_EQ(grid->rowHeight(row), panel->JobExpandedHeight) << "the row opened";
        ASSERT_TRUE(panel->ControlPanel && panel->ControlPanel->isVisible());
        const int top = grid->rowViewportPosition(row);
        const QPoint toolbarAt = panel->ControlPanel->mapTo(grid, QPoint(0, 0));

        // The hand away from the rows, or resting on a job row below the open one.
        QTest::mouseMove(panel->UnallocHeading, QPoint(4, 4));
        if (resting) {
            QPoint at(40, top + panel->JobExpandedHeight + 2);
            while (at.y() < rows->height() && (DrawnAt(grid, at) == 0 || rows->childAt(at)))
                at.ry() += 4;
            QTest::mouseMove(rows, at);
        }
        settle();
        ASSERT_EQ(anchor->holding(), resting);
        const auto stays = [&](const std::string &after) {
            ASSERT_EQ(panel->chosenJob() ? panel->chosenJob()->book : 0, job) << after;
            EXPECT_EQ(grid->rowViewportPosition(panel->chosenRow()), top) << after;
            EXPECT_EQ(grid->rowHeight(panel->chosenRow()), panel->JobExpandedHeight) << after;
            EXPECT_TRUE(panel->ControlPanel->isVisible()) << after;
            EXPECT_EQ(panel->ControlPanel->mapTo(grid, QPoint(0, 0)), toolbarAt) << after;
        };

        // Jobs given back until three came in above it.
        const int rowBefore = panel->chosenRow();
        for (;;) {
            int listedAbove = 0;
            for (const SJob &r : model->rows()) {
                if (r.key.book == job)
                    break;
                ++listedAbove;
            }
            if (listedAbove >= rowBefore + 3)
                break;
            ASSERT_FALSE(toGiveBack.empty());
            const TListJob back = toGiveBack.back();
            toGiveBack.pop_back();
            command(QStringLiteral("deallocate"), back.book, back.bday);
            settle();
            stays("job " + std::to_string(back.book) + " given back");
        }
        // A job above it cancelled (its group heading going too, when it
        // was the group's only job).
        QList<int> above;
        for (const SJob &r : model->rows()) {
            if (r.key.book == job)
                break;
            if (!r.group)
                above << r.key.book;
        }
        ASSERT_FALSE(above.isEmpty());
        for (const int book : {above.first()}) {
            const std::optional<TListJob> j = cached(book);
            ASSERT_TRUE(j);
            ASSERT_TRUE(command(QStringLiteral("cancel"), j->book, j->bday));
            settle();
            stays("job " + std::to_string(book) + " cancelled");
        }
        if (resting) {
            EXPECT_FALSE(WaitingMark(grid).isEmpty()) << "what came waits while the hand rests";
            QTest::mouseMove(panel->UnallocHeading, QPoint(4, 4));
            settle();
            stays("the hand gone");
        }

        // What came above stands above the rows in view, and the mark counts it.
        int rowsAbove = 0;
        for (int r = 0; r < model->rowCount(); ++r)
            rowsAbove += !grid->isRowHidden(r) && grid->rowViewportPosition(r) < 0 ? 1 : 0;
        EXPECT_EQ(rowsAbove, panel->chosenRow() - rowBefore);
        EXPECT_GT(rowsAbove, 0);
        EXPECT_EQ(WaitingMark(grid), WaitingText(rowsAbove));
        grid->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(WaitingMark(grid).isEmpty()) << "at its top the list shows what came";
    }
}

// The pointer resting on a job near the top of the unallocated work, the
// list at its top: a job drawn above it is cancelled and jobs given back
// come in, and the hold reaches its bound again and again. What came shows
// each time; the job cancelled stays greyed in its place, so nothing slides
// up under the pointer, until the hand goes.
TEST_F(HeldListsTest, AJobLeavingAboveARestingPointerStaysUntilTheHandGoes)
{
    auto *panel = window->findChild<TFrameUnallocated *>();
    ASSERT_TRUE(panel);
    QTableView *grid = panel->JobList;
    QWidget *rows = grid->viewport();
    JobGridModel *model = panel->model();
    RowAnchor *anchor = RowAnchor::of(grid);
    anchor->setLongestWait(10 * 60 * 1000);
    std::vector<TListJob> toGiveBack = allocatedJobs();
    ASSERT_GE(toGiveBack.size(), 4u);
    grid->verticalScrollBar()->setValue(0);
    settle();

    // A job a few rows down, clear of any toolbar, with jobs drawn above it.
    QPoint at(40, 4);
    std::map<int, int> before = Drawn(grid);
    QList<int> above;
    for (const auto &[y, book] : before) {
        if (y < rows->height() / 3 || above.size() < 2) {
            if (!above.contains(book))
                above << book;
            continue;
        }
        if (!rows->childAt(QPoint(40, y)) && !above.contains(book)) {
            at.setY(y);
            break;
        }
    }
    const int aimedJob = DrawnAt(grid, at);
    ASSERT_GT(aimedJob, 0);
    above.removeAll(aimedJob);
    ASSERT_FALSE(above.isEmpty());
    QTest::mouseMove(rows, at);
    settle();
    ASSERT_TRUE(anchor->holding());
    before = Drawn(grid);

    const std::optional<TListJob> leaving = cached(above.first());
    ASSERT_TRUE(leaving);
    ASSERT_TRUE(command(QStringLiteral("cancel"), leaving->book, leaving->bday));
    settle();
    EXPECT_EQ(Drawn(grid), before) << "the job cancelled stands greyed in its place";
    const auto greyedStill = [&] {
        bool shown = false;
        for (int r = 0; r < model->rowCount(); ++r)
            if (const SJob *s = model->shownRowAt(r); s && !s->group && s->key.book == leaving->book)
                shown = true;
        return shown && model->rowOf({leaving->book, leaving->bday}) < 0;
    };

    // The hold's bound, passed twice with nothing else, then with jobs come.
    QSignalSpy bounds(anchor, &RowAnchor::holdEnded);
    anchor->setLongestWait(30);
    ASSERT_TRUE(WaitAsTimePasses([&] { return bounds.count() >= 2; }, 30));
    anchor->setLongestWait(10 * 60 * 1000);
    settle();
    EXPECT_EQ(Drawn(grid), before) << "the bound passed, the hand resting";
    EXPECT_TRUE(greyedStill());
    for (int n = 0; n < 3; ++n) {
        command(QStringLiteral("deallocate"), toGiveBack.back().book, toGiveBack.back().bday);
        toGiveBack.pop_back();
    }
    settle();
    const int boundsBefore = bounds.count();
    anchor->setLongestWait(30);
    ASSERT_TRUE(WaitAsTimePasses([&] { return bounds.count() > boundsBefore && model->rowsWaiting() == 0; }, 30));
    anchor->setLongestWait(10 * 60 * 1000);
    settle();
    EXPECT_EQ(DrawnAt(grid, at), aimedJob) << "what came shows, the job under the pointer where it was";
    EXPECT_TRUE(greyedStill());
    EXPECT_TRUE(anchor->holding());

    QTest::mouseMove(panel->UnallocHeading, QPoint(4, 4));
    settle();
    EXPECT_FALSE(greyedStill()) << "the hand gone, it goes";
    EXPECT_EQ(model->rowCount(), int(model->rows().size()));
}

// A job opened by a click, then a driver dragged from the Driver List and
// dropped on the lower half of its open row while jobs given back come in
// above it: the press that starts the drag takes the keyboard from the
// grid, yet nothing opens, closes or slides under the drag, and the drop
// preallocates the job drawn there, the one opened.
TEST_F(HeldListsTest, ADriverDroppedOnTheOpenedJobGoesToThatJob)
{
    auto *panel = window->findChild<TFrameUnallocated *>();
    ASSERT_TRUE(panel);
    auto *board = window->findChild<DriverButtonBoard *>();
    auto *drivers = window->findChild<TFrameDriverList *>();
    ASSERT_TRUE(board && drivers);
    QTableView *grid = panel->JobList;
    QWidget *rows = grid->viewport();
    JobGridModel *model = panel->model();
    RowAnchor::of(grid)->setLongestWait(10 * 60 * 1000);
    std::vector<TListJob> toGiveBack = allocatedJobs();
    ASSERT_GE(toGiveBack.size(), 4u);

    // A job with no driver in the upper rows, where its row opens whole
    // without the grid scrolling.
    grid->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    int row = 2;
    while (row < model->rowCount() && !(model->jobAt(row) && model->jobAt(row)->drno == 0))
        ++row;
    ASSERT_LT(row, model->rowCount());
    const JobKey job{model->jobAt(row)->book, model->jobAt(row)->bday};
    ASSERT_LT(grid->rowViewportPosition(row) + panel->JobExpandedHeight, rows->height());
    corvane::test::Hand hand(rows);
    const QPoint onRow(rows->width() - 30, grid->rowViewportPosition(row) + grid->rowHeight(row) / 2);
    hand.click(rows, onRow);
    settle();
    ASSERT_EQ(panel->chosenJob() ? panel->chosenJob()->book : 0, job.book);
    ASSERT_EQ(grid->rowHeight(row), panel->JobExpandedHeight) << "the row opened";

    // The lower half of the open row, clear of its toolbar.
    QPoint aimed(rows->width() - 30, grid->rowViewportPosition(row) + panel->JobExpandedHeight * 3 / 4);
    while (rows->childAt(aimed) && aimed.x() > 40)
        aimed.rx() -= 10;
    ASSERT_FALSE(rows->childAt(aimed));
    ASSERT_EQ(DrawnAt(grid, aimed), job.book);

    // A driver's button pressed and moved: the drag starts, carrying him.
    const int driver = drivers->drivers().front().drno;
    const QRect button = board->buttonRect(0);
    ASSERT_TRUE(button.isValid());
    const auto preallocatedTo = [&] {
        QSet<int> books;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (j.drno == driver && !j.time_a.isValid())
                books.insert(j.book);
        });
        return books;
    };
    const QSet<int> before = preallocatedTo();
    hand.moveOver(board);
    hand.press(board, button.center());
    // However the test ends, no button stays down for the tests after it.
    const auto up = qScopeGuard([&] {
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            hand.release(rows, aimed);
    });
    hand.moveHeld(board, button.center() + QPoint(12, 12));
    ASSERT_FALSE(grid->hasFocus()) << "the press took the keyboard from the grid";
    EXPECT_EQ(grid->rowHeight(row), panel->JobExpandedHeight) << "the open row stays open as the drag starts";
    // The drag ends at once offscreen; the window system would carry what it
    // carries, made as the Driver List makes it, over the window.
    const std::unique_ptr<TDragDrop> carried = drivers->DriverDragObject(0, {});
    ASSERT_TRUE(carried && carried->drv);
    ASSERT_EQ(carried->drv->drNumber, driver);
    settle();

    // Over the rows, the drag passes the open row while jobs come in above it.
    const std::map<int, int> drawn = Drawn(grid);
    hand.dragOver(rows, QPoint(aimed.x(), 4), carried.get());
    for (int n = 0; n < 3; ++n) {
        command(QStringLiteral("deallocate"), toGiveBack.back().book, toGiveBack.back().bday);
        toGiveBack.pop_back();
        hand.dragOver(rows, aimed - QPoint(0, 3 - n), carried.get());
        settle();
        EXPECT_EQ(Drawn(grid), drawn) << "nothing slid under the drag";
        EXPECT_EQ(grid->rowHeight(row), panel->JobExpandedHeight) << "the open row stays open";
    }
    EXPECT_GT(model->rowsWaiting(), 0) << "what came waits";
    // A job drawn above the open one is cancelled: its row stays under the
    // drag, drawing that job greyed, and nothing below it slides up.
    int gone = -1;
    for (int r = 0; r < row && gone < 0; ++r)
        if (model->jobAt(r) && grid->rowViewportPosition(r) >= 0)
            gone = r;
    ASSERT_GE(gone, 0);
    const JobKey leaving = model->rowAt(gone)->key;
    const QStringList leavingWords = RowWords(grid, gone);
    ASSERT_TRUE(command(QStringLiteral("cancel"), leaving.book, leaving.bday));
    hand.dragOver(rows, aimed, carried.get());
    settle();
    EXPECT_EQ(Drawn(grid), drawn) << "nothing slid under the drag as a job above it left";
    EXPECT_EQ(model->rowOf(leaving), -1) << "the job left";
    EXPECT_EQ(RowWords(grid, gone), leavingWords) << "its row draws it still";
    EXPECT_EQ(grid->rowHeight(row), panel->JobExpandedHeight) << "the open row stays open";
    ASSERT_EQ(DrawnAt(grid, aimed), job.book);
    EXPECT_TRUE(hand.drop(rows, aimed, carried.get()));
    hand.release(rows, aimed);
    settle();
    ASSERT_TRUE(waitFor([&] { return preallocatedTo() != before; }));
    EXPECT_EQ(preallocatedTo() - before, QSet<int>{job.book}) << "the job opened, and no other, is preallocated";
}

// A job opened in the unallocated work, and a driver's button pressed and
// dragged towards it: while the pointer is still on its way, over the Driver
// List, the job is allocated elsewhere. Its row stays in place greyed, the
// rows below it do not close up, and the drop on it sends nothing (no
// preallocation for the job that would have slid there) and says why. The
// hold ends with the drag.
TEST_F(HeldListsTest, AJobThatLeftWhileADriverWasOnItsWayTakesNothing)
{
    auto *panel = window->findChild<TFrameUnallocated *>();
    auto *board = window->findChild<DriverButtonBoard *>();
    auto *drivers = window->findChild<TFrameDriverList *>();
    ASSERT_TRUE(panel && board && drivers);
    QTableView *grid = panel->JobList;
    QWidget *rows = grid->viewport();
    JobGridModel *model = panel->model();
    RowAnchor::of(grid)->setLongestWait(10 * 60 * 1000);
    const int driver = drivers->drivers().front().drno;
    int elsewhere = 0;
    for (const TListJob &j : allocatedJobs())
        if (!elsewhere && j.drno != driver)
            elsewhere = j.drno;
    ASSERT_GT(elsewhere, 0);

    // A job with no driver in the upper rows, a job under it, opened by a click.
    grid->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    int row = 2;
    while (row + 1 < model->rowCount() && !(model->jobAt(row) && model->jobAt(row)->drno == 0 && model->jobAt(row + 1)))
        ++row;
    ASSERT_LT(row + 1, model->rowCount());
    const TListJob aimedJob = *model->jobAt(row);
    ASSERT_TRUE(PrefShowOwnNo && !QString(aimedJob.userno).isEmpty()) << "the board shows the customers' own numbers";
    const JobKey job{aimedJob.book, aimedJob.bday};
    const int under = model->jobAt(row + 1)->book;
    corvane::test::Hand hand(rows);
    hand.click(rows, QPoint(rows->width() - 30, grid->rowViewportPosition(row) + grid->rowHeight(row) / 2));
    settle();
    ASSERT_EQ(panel->chosenJob() ? panel->chosenJob()->book : 0, job.book);
    QPoint aimed(rows->width() - 30, grid->rowViewportPosition(row) + grid->rowHeight(row) / 2);
    while (rows->childAt(aimed) && aimed.x() > 40)
        aimed.rx() -= 10;
    ASSERT_FALSE(rows->childAt(aimed));
    ASSERT_EQ(DrawnAt(grid, aimed), job.book);
    const std::map<int, int> drawn = Drawn(grid);
    const qsizetype sent = site.server().received().size();

    // The drag, carried as the window system carries it, over the Driver
    // List first and then onto the job's row.
    bool carried = false;
    dragroute::CarryDrags([&](QDrag &drag) {
        carried = true;
        const QMimeData *data = drag.mimeData();
        const TDragDrop *d = TDragDrop::From(data);
        EXPECT_TRUE(d && d->drv && d->drv->drNumber == driver) << "the driver pressed is carried";
        hand.dragOver(board, board->buttonRect(0).center() + QPoint(20, 20), data);
        EXPECT_FALSE(rows->rect().contains(rows->mapFromGlobal(QCursor::pos()))) << "the pointer is on its way";
        EXPECT_TRUE(command(QStringLiteral("override"), job.book, job.bday, QStringLiteral("driver=\"%1\"").arg(elsewhere)));
        EXPECT_TRUE(waitFor([&] { return model->rowOf(job) < 0; })) << "the job left the list";
        settle();
        EXPECT_EQ(Drawn(grid), drawn) << "nothing closed up";
        EXPECT_TRUE(model->goneAt(grid->indexAt(aimed).row())) << "its row stays, greyed";
        hand.dragOver(rows, QPoint(aimed.x(), 4), data);
        hand.dragOver(rows, aimed, data);
        EXPECT_EQ(DrawnAt(grid, aimed), job.book) << "the job aimed at is drawn under the drop";
        EXPECT_FALSE(hand.drop(rows, aimed, data)) << "refused";
        return Qt::IgnoreAction;
    });
    hand.moveOver(board);
    hand.press(board, board->buttonRect(0).center());
    hand.moveHeld(board, board->buttonRect(0).center() + QPoint(12, 12));
    hand.release(board, board->buttonRect(0).center() + QPoint(12, 12));
    dragroute::CarryDrags({});
    ASSERT_TRUE(carried) << "the press and move started the drag";
    settle();
    for (const devserver::Received &r : site.server().received().mid(sent))
        EXPECT_FALSE(r.element == QLatin1String("job") && r.command == QLatin1String("preallocate"))
            << "sent " << r.xmlText.toStdString();
    const std::optional<TListJob> slid = cached(under);
    EXPECT_TRUE(slid && slid->drno != driver) << "job " << under << ", which would have slid there, kept its driver";
    EXPECT_EQ(dragroute::RefusalSaid(), QStringLiteral("Job %1 has left the list").arg(QString(aimedJob.userno)))
        << "said at the drop, naming the job as the board shows it";

    // The drag over, the pointer away from the rows: they are the panel's.
    EXPECT_TRUE(waitFor([&] { return model->shownRowOf(job) < 0; })) << "the hold ended with the drag";
    ASSERT_EQ(model->rowCount(), int(model->rows().size()));
    for (int r = 0; r < model->rowCount(); ++r)
        ASSERT_EQ(model->shownRowAt(r)->key, model->rows()[size_t(r)].key) << r;
}

// A job completed with F3 under a resting hand, in Allocated Work and in All
// Allocated Work: its row stays in place until the hand goes, drawing that
// job greyed, never an empty line.
TEST_F(HeldListsTest, ARowHeldAfterItsJobLeftDrawsThatJobGreyed)
{
    auto *allocatedPanel = window->findChild<TFrameAllocated *>();
    auto *allPanel = window->findChild<TFrameAllAllocated *>();
    ASSERT_TRUE(allocatedPanel && allPanel);
    const auto completable = [](const TListJob &j) {
        return j.drno > 0 && j.time_a.isValid() && !allocated::NeedsPOD(j) && !allocated::NeedsTimes(j)
               && j.bday <= allocated::TodayJobDay();
    };
    for (JobGridPanel *panel : {static_cast<JobGridPanel *>(allocatedPanel), static_cast<JobGridPanel *>(allPanel)}) {
        SCOPED_TRACE(panel == allocatedPanel ? "Allocated Work" : "All Allocated Work");
        QTableView *grid = panel->JobList;
        QWidget *rows = grid->viewport();
        JobGridModel *model = panel->model();
        RowAnchor::of(grid)->setLongestWait(10 * 60 * 1000);
        if (panel == allocatedPanel) {
            // The work of a driver with a job to complete.
            int driver = 0;
            for (const TListJob &j : allocatedJobs())
                if (!driver && completable(j))
                    driver = j.drno;
            ASSERT_GT(driver, 0);
            window->SelectDriver(driver);
            panel->flushNow();
            settle();
        }
        grid->verticalScrollBar()->setValue(0);
        settle();
        // A job to complete in view, below the grid's first row.
        int row = 1;
        while (row < model->rowCount() && !(model->jobAt(row) && completable(*model->jobAt(row))))
            ++row;
        ASSERT_LT(row, model->rowCount());
        ASSERT_LT(grid->rowViewportPosition(row) + grid->rowHeight(row), rows->height());
        const JobKey job = model->rowAt(row)->key;
        const QPoint onRow(rows->width() - 30, grid->rowViewportPosition(row) + 6);
        QTest::mouseMove(rows, onRow);
        QTest::mouseClick(rows, Qt::LeftButton, {}, onRow);
        settle();
        ASSERT_EQ(panel->chosenJob() ? panel->chosenJob()->book : 0, job.book);
        const int at = model->rowOf(job);
        const QStringList words = RowWords(grid, at);

        QTest::mouseMove(rows, onRow);
        ASSERT_TRUE(RowAnchor::of(grid)->holding());
        QTest::keyClick(window->windowHandle(), Qt::Key_F3);
        ASSERT_TRUE(waitFor([&] { return model->rowOf(job) < 0; })) << "the job completed";
        settle();
        const SJob *held = model->shownRowAt(at);
        ASSERT_TRUE(held && held->key == job) << "held in place under the hand";
        // What it drew: every cell that had words has them still, and but for
        // a figure or two of its state (its status, the minutes left) the same.
        const QStringList drawn = RowWords(grid, at);
        ASSERT_EQ(drawn.size(), words.size());
        int same = 0;
        for (qsizetype i = 0; i < words.size(); ++i) {
            EXPECT_TRUE(words[i].isEmpty() || !drawn[i].isEmpty())
                << "column " << i << " blank: " << drawn.join(QLatin1Char('|')).toStdString();
            same += drawn[i] == words[i] ? 1 : 0;
        }
        EXPECT_GE(same, int(words.size()) - 2) << "was " << words.join(QLatin1Char('|')).toStdString() << ", drawn "
                                                << drawn.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(model->index(at, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0xA0, 0xA0, 0xA0)) << "greyed";

        QTest::mouseMove(window.get(), QPoint(2, 2));
        QTest::mouseMove(panel, QPoint(2, 2));
        settle();
        EXPECT_TRUE(waitFor([&] { return model->shownRowAt(at) == nullptr || !(model->shownRowAt(at)->key == job); }))
            << "the hand gone, it goes";
    }
}

// A driver dragged from the Driver List and dropped where the drop can send
// nothing: on a job preallocated to another driver in the unallocated work,
// on an allocated job, his own or another's, in Allocated Work and in All
// Allocated Work. Nothing is sent, and the despatcher is told why at the
// drop in one wording, the job named as the board shows it.
TEST_F(HeldListsTest, ADriverDroppedWhereNothingCanHappenIsToldWhy)
{
    auto *drivers = window->findChild<TFrameDriverList *>();
    auto *unallocatedPanel = window->findChild<TFrameUnallocated *>();
    auto *allocatedPanel = window->findChild<TFrameAllocated *>();
    auto *allPanel = window->findChild<TFrameAllAllocated *>();
    ASSERT_TRUE(drivers && unallocatedPanel && allocatedPanel && allPanel);
    ASSERT_TRUE(PrefShowOwnNo) << "the board shows the customers' own numbers";
    const auto shownDriver = [](const TListJob &j) {
        return j.despno.trimmed().isEmpty() ? QString::number(j.drno) : j.despno.trimmed();
    };
    const auto inAllAllocated = [&](const TListJob &j) { return allPanel->model()->rowOf({j.book, j.bday}) >= 0; };

    // A driver of the list with allocated work of his own in All Allocated Work.
    std::unique_ptr<TDragDrop> carried;
    std::optional<TListJob> own;
    for (int i = 0; i < int(drivers->drivers().size()) && !own; ++i)
        for (const TListJob &j : allocatedJobs())
            if (!own && j.drno == drivers->drivers()[size_t(i)].drno && inAllAllocated(j)) {
                own = j;
                carried = drivers->DriverDragObject(i, {});
            }
    ASSERT_TRUE(own && carried && carried->drv);
    const int dropped = carried->drv->drNumber;

    // A job of the unallocated work preallocated to another driver.
    std::optional<TListJob> free;
    std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
        if (!free && j.drno == 0 && !j.time_a.isValid())
            free = j;
    });
    ASSERT_TRUE(free);
    int other = 0;
    for (const TListJob &j : allocatedJobs())
        if (!other && j.drno != dropped)
            other = j.drno;
    ASSERT_GT(other, 0);
    ASSERT_TRUE(command(QStringLiteral("preallocate"), free->book, free->bday, QStringLiteral("driver=\"%1\"").arg(other)));
    settle();
    // An allocated job of another driver, his work shown in Allocated Work,
    // and one of a third in All Allocated Work.
    std::optional<TListJob> taken, anyones;
    for (const TListJob &j : allocatedJobs()) {
        if (!taken && j.drno != dropped)
            taken = j;
        else if (taken && !anyones && j.drno != dropped && j.drno != taken->drno && inAllAllocated(j))
            anyones = j;
    }
    ASSERT_TRUE(taken && anyones);

    struct Case {
        const char *where;
        JobGridPanel *panel;
        int shownDriver; // whose work Allocated Work shows; 0 for no change
        JobKey job;
        QString why;
    };
    const auto allocated = [&](const TListJob &j) {
        return QStringLiteral("Job %1 is allocated to driver %2").arg(QString(j.userno), shownDriver(j));
    };
    const Case cases[] = {
        {"the unallocated work", unallocatedPanel, 0, {free->book, free->bday},
         QStringLiteral("Job %1 is preallocated to driver %2").arg(QString(free->userno)).arg(other)},
        {"Allocated Work, another's job", allocatedPanel, taken->drno, {taken->book, taken->bday}, allocated(*taken)},
        {"Allocated Work, his own job", allocatedPanel, dropped, {own->book, own->bday}, allocated(*own)},
        {"All Allocated Work, another's job", allPanel, 0, {anyones->book, anyones->bday}, allocated(*anyones)},
        {"All Allocated Work, his own job", allPanel, 0, {own->book, own->bday}, allocated(*own)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        if (c.shownDriver) {
            window->SelectDriver(c.shownDriver);
            c.panel->flushNow();
            settle();
        }
        QTableView *grid = c.panel->JobList;
        QWidget *rows = grid->viewport();
        const int row = c.panel->model()->rowOf(c.job);
        ASSERT_GE(row, 0);
        grid->scrollTo(c.panel->model()->index(row, 0));
        settle();
        const QPoint onJob(rows->width() - 30, grid->rowViewportPosition(row) + 6);
        ASSERT_EQ(DrawnAt(grid, onJob), c.job.book);
        const qsizetype sent = site.server().received().size();
        corvane::test::Hand hand(rows);
        hand.dragOver(rows, onJob - QPoint(0, 2), carried.get());
        EXPECT_FALSE(hand.drop(rows, onJob, carried.get())) << "refused";
        settle();
        for (const devserver::Received &r : site.server().received().mid(sent))
            EXPECT_NE(r.element, QStringLiteral("job")) << "sent " << r.xmlText.toStdString();
        EXPECT_EQ(dragroute::RefusalSaid(), c.why) << "said at the drop";
    }
}

// The pricing summary of one driver's work, every row in view, the pointer
// on its last but one: the job above goes as it is completed, another job
// given to him comes in under the last row, and the live day runs. The rows
// stay; a double click opens the details of the job aimed at. The window is
// closed with its details open, scrolled down, and opened again: it opens
// as a fresh one and holds still as the first opening did.
TEST_F(HeldListsTest, ThePricingSummaryHoldsStillUnderTheHandOnALiveDay)
{
    RunPricingSummaryPelko();
    TFpricingSummaryPelko *form = PricingSummaryWindow();
    ASSERT_TRUE(form);
    aloneOnScreen(form);
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened again" : "opened");
        if (reopened) {
            form->close();
            settle();
            RunPricingSummaryPelko();
            ASSERT_EQ(PricingSummaryWindow(), form) << "one window for the run";
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        QApplication::setActiveWindow(form);
        settle();
        ASSERT_NO_FATAL_FAILURE(holdsStillOnALiveDay(form));
    }
}

// The pricing summary's details are the job's they show, in a window opened,
// closed and opened again: a job's details opened by a click stay with it,
// under its row, as a job above it leaves with the grid scrolled right, and
// Edit Job opens that job's times. When the job itself leaves, the hand
// resting on Edit Job, the details stay where they stood and say it has
// left: a click there, and a quick second one where Close Job stands, take
// nothing, send nothing and open no other job's details. The hand moved on,
// they close.
TEST_F(HeldListsTest, ThePricingSummarysDetailsActOnTheJobTheyShowHoweverOftenItOpens)
{
    RunPricingSummaryPelko();
    TFpricingSummaryPelko *form = PricingSummaryWindow();
    ASSERT_TRUE(form);
    aloneOnScreen(form);
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened again" : "opened");
        if (reopened) {
            form->close();
            settle();
            RunPricingSummaryPelko();
        }
        ASSERT_NO_FATAL_FAILURE(inFront(form));
        QTableView *grid = form->grid();
        QWidget *rows = grid->viewport();
        auto *model = static_cast<JobGridModel *>(grid->model());
        ASSERT_EQ(form->detailsRow(), -1) << "a fresh window";
        ASSERT_GE(model->rowCount(), 6);
        QPushButton *editJob = detailsButton(form, QLatin1String("Edit Job ...")),
                    *closeJob = detailsButton(form, QLatin1String("Close Job"));
        ASSERT_TRUE(editJob && closeJob);

        // The third row's job opened by a click.
        const JobKey job = model->rowAt(2)->key;
        const QPoint onRow(20, grid->visualRect(model->index(2, 0)).center().y());
        corvane::test::Hand hand(rows);
        QTest::mouseMove(rows, onRow);
        hand.click(rows, onRow);
        settle();
        ASSERT_EQ(form->detailsJob(), job.book);
        const auto detailsUnderTheJob = [&](const std::string &after) {
            const int at = model->rowOf(job);
            EXPECT_EQ(form->detailsRow(), at) << after;
            EXPECT_EQ(form->detailsJob(), job.book) << after;
            EXPECT_EQ(form->details()->y(), grid->rowViewportPosition(at) + TFpricingSummaryPelko::RowHeight) << after;
            if (const TListJob *j = form->job(job)) {
                EXPECT_EQ(form->detailLabel("cRef1")->text(), j->cref1) << after;
            }
        };
        detailsUnderTheJob("opened");

        // Scrolled right by the bar, the hand on it; a job above leaves and
        // the rows move up.
        QScrollBar *across = grid->horizontalScrollBar();
        QTest::mouseMove(across, across->rect().center());
        across->setValue(across->maximum());
        settle();
        ASSERT_FALSE(RowAnchor::of(grid)->holding());
        const JobKey above = model->rowAt(0)->key;
        ASSERT_TRUE(command(QStringLiteral("cancel"), above.book, above.bday));
        settle();
        ASSERT_EQ(model->rowOf(job), 1) << "the rows moved up";
        detailsUnderTheJob("a job above left");
        int timesOf = 0;
        {
            ModalWatch<TFSetTime> times([&](TFSetTime &f) {
                timesOf = f.myJob.book;
                f.reject();
            });
            editJob->click();
            settle();
        }
        EXPECT_EQ(timesOf, job.book) << "Edit Job opened that job's times";
        detailsUnderTheJob("Edit Job");

        // The job itself leaves, the hand resting on Edit Job.
        const QPoint onEdit = editJob->mapTo(rows, editJob->rect().center());
        const QPoint onClose = closeJob->mapTo(rows, closeJob->rect().center());
        QTest::mouseMove(rows, onEdit);
        settle();
        const QRect stood = form->details()->geometry();
        ASSERT_TRUE(command(QStringLiteral("cancel"), job.book, job.bday));
        settle();
        EXPECT_TRUE(form->detailsLeft());
        EXPECT_TRUE(form->details()->isVisible()) << "the details stay";
        EXPECT_EQ(form->details()->geometry(), stood) << "where they stood";
        EXPECT_EQ(form->detailLabel("leftWords")->text(), QStringLiteral("Job %1 has left the list.").arg(job.book));
        EXPECT_EQ(form->detailsJob(), 0) << "their buttons act on no job";
        // Its row, held in place under the hand, draws it still.
        ASSERT_TRUE(RowAnchor::of(grid)->holding());
        ASSERT_EQ(form->detailsRow(), model->shownRowOf(job));
        EXPECT_TRUE(RowWords(grid, form->detailsRow()).contains(QString::number(job.book)))
            << RowWords(grid, form->detailsRow()).join(QLatin1Char('|')).toStdString();
        const qsizetype sent = site.server().received().size();
        bool opened = false;
        {
            ModalWatch<QDialog> anything([&](QDialog &d) {
                opened = true;
                d.reject();
            });
            hand.wait(1000);
            hand.click(rows, onEdit);
            hand.click(rows, onClose);
            settle();
        }
        EXPECT_FALSE(opened) << "no times, no question";
        for (const devserver::Received &r : site.server().received().mid(sent))
            EXPECT_NE(r.element, QStringLiteral("job")) << "sent " << r.xmlText.toStdString();
        EXPECT_EQ(form->detailsJob(), 0) << "no other job's details opened";
        QTest::mouseMove(rows, QPoint(rows->width() / 2, rows->height() - 4));
        EXPECT_TRUE(waitFor([&] { return !form->details()->isVisible(); })) << "the hand moved on";
        EXPECT_FALSE(form->detailsLeft());

        // Left as a despatcher leaves it: another job's details open, the
        // grid scrolled right and down.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        settle();
        hand.wait(1000);
        hand.click(rows, QPoint(20, rows->height() / 3));
        across->setValue(across->maximum());
        settle();
        ASSERT_GT(form->detailsJob(), 0);
    }
}

// The pricing summary, a job's details open and a value typed into its
// Items cell, not yet entered, the pointer resting on its row: the job
// leaves. Its row stays in place greyed directly above the details, which
// say it has left, the typing gone with it and nothing sent; no other row
// takes the open row's colour. The hand moved on, the details close and the
// rows close up.
TEST_F(HeldListsTest, ThePricingSummaryHoldsTheRowWhoseCellIsBeingTypedInto)
{
    TFpricingSummaryPelko *form = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPricingSummary(form));
    QTableView *grid = form->grid();
    QWidget *rows = grid->viewport();
    auto *model = static_cast<JobGridModel *>(grid->model());
    const int items = model->columnOfKind(pricingsummary::Items);
    ASSERT_GE(items, 0);
    ASSERT_GE(model->rowCount(), 4);
    grid->scrollTo(model->index(0, items));
    settle();

    // The third row's Items cell clicked: the job's details open.
    const JobKey job = model->rowAt(2)->key;
    const QPoint onItems = grid->visualRect(model->index(2, items)).center();
    corvane::test::Hand hand(rows);
    QTest::mouseMove(rows, onItems);
    hand.click(rows, onItems);
    settle();
    ASSERT_EQ(form->detailsJob(), job.book);
    // Clicked again, the cell is the one typed into.
    const QPoint onOpenItems = grid->visualRect(model->index(2, items)).topLeft() + QPoint(6, 6);
    hand.wait(1000);
    hand.click(rows, onOpenItems);
    settle();
    ASSERT_EQ(form->detailsJob(), job.book);
    ASSERT_EQ(grid->currentIndex(), model->index(2, items));
    // A value typed into the cell, the pointer resting on the row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
    settle();
    ASSERT_TRUE(grid->indexWidget(grid->currentIndex())) << "the cell takes the typing";
    const int at = form->detailsRow();
    const qsizetype sent = site.server().received().size();

    ASSERT_TRUE(command(QStringLiteral("cancel"), job.book, job.bday));
    ASSERT_TRUE(waitFor([&] { return form->detailsLeft(); })) << "the job left";
    settle();
    EXPECT_EQ(form->detailLabel("leftWords")->text(), QStringLiteral("Job %1 has left the list.").arg(job.book));
    EXPECT_FALSE(grid->indexWidget(model->index(at, items))) << "the typing went with the job";
    ASSERT_TRUE(RowAnchor::of(grid)->holding()) << "the pointer rests on the row";
    EXPECT_EQ(form->detailsRow(), at);
    const SJob *held = model->shownRowAt(at);
    EXPECT_TRUE(held && held->key == job && model->goneAt(at)) << "its row stays, greyed";
    EXPECT_EQ(DrawnAt(grid, QPoint(20, form->details()->y() - 4)), job.book) << "directly above the details";
    for (const QModelIndex &chosen : grid->selectionModel()->selectedIndexes())
        EXPECT_EQ(chosen.row(), at) << "only the open row wears its colour";
    for (const devserver::Received &r : site.server().received().mid(sent))
        EXPECT_NE(r.element, QStringLiteral("instantprice")) << "sent " << r.xmlText.toStdString();

    QTest::mouseMove(form->results(), QPoint(2, 2));
    EXPECT_TRUE(waitFor([&] { return !form->details()->isVisible() && model->shownRowOf(job) < 0; }))
        << "the hand moved on";
    ASSERT_EQ(model->rowCount(), int(model->rows().size()));
}

}

// A job opened by a click leaves while the hand rests on its open row: it
// stands greyed in its open row until the hand goes. Then it goes with its
// open row: the job that takes its place is drawn as any other row, not open
// and not chosen, so a driver dragged there later is dropped on a job seen
// as it is.
TEST_F(HeldListsTest, AnOpenedJobThatLeftTakesItsOpenRowWithIt)
{
    auto *panel = window->findChild<TFrameUnallocated *>();
    ASSERT_TRUE(panel);
    QTableView *grid = panel->JobList;
    QWidget *rows = grid->viewport();
    JobGridModel *model = panel->model();
    RowAnchor::of(grid)->setLongestWait(10 * 60 * 1000);
    int elsewhere = 0;
    for (const TListJob &j : allocatedJobs())
        if (!elsewhere)
            elsewhere = j.drno;
    ASSERT_GT(elsewhere, 0);
    grid->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    int row = 2;
    while (row + 1 < model->rowCount() && !(model->jobAt(row) && model->jobAt(row)->drno == 0 && model->jobAt(row + 1)))
        ++row;
    ASSERT_LT(row + 1, model->rowCount());
    const TListJob aimedJob = *model->jobAt(row);
    const JobKey job{aimedJob.book, aimedJob.bday};
    corvane::test::Hand hand(rows);
    hand.click(rows, QPoint(rows->width() - 30, grid->rowViewportPosition(row) + grid->rowHeight(row) / 2));
    settle();
    ASSERT_EQ(panel->chosenJob() ? panel->chosenJob()->book : 0, job.book);
    ASSERT_EQ(grid->rowHeight(row), panel->JobExpandedHeight) << "the row opened";
    QTest::mouseMove(rows, QPoint(rows->width() - 30, grid->rowViewportPosition(row) + 4));
    settle();

    ASSERT_TRUE(command(QStringLiteral("override"), job.book, job.bday, QStringLiteral("driver=\"%1\"").arg(elsewhere)));
    ASSERT_TRUE(waitFor([&] { return model->rowOf(job) < 0; })) << "the job left the list";
    settle();
    EXPECT_TRUE(model->goneAt(row)) << "greyed in its place under the hand";
    EXPECT_EQ(grid->rowHeight(row), panel->JobExpandedHeight) << "its open row keeps its space";

    QTest::mouseMove(panel->UnallocHeading, QPoint(4, 4));
    ASSERT_TRUE(waitFor([&] { return model->shownRowOf(job) < 0; })) << "the hand gone, it goes";
    settle();
    for (int r = 0; r < model->rowCount(); ++r) {
        const SJob *s = model->shownRowAt(r);
        EXPECT_NE(grid->rowHeight(r), panel->JobExpandedHeight)
            << "row " << r << " (job " << (s ? s->key.book : 0) << ") drawn open after the opened job left";
    }
    const std::optional<TListJob> chosen = panel->chosenJob();
    EXPECT_FALSE(chosen && chosen->book != job.book) << "job " << (chosen ? chosen->book : 0) << " took the choice";
}

namespace {

// The reads of job's booking the server received.
int StatusReads(const devserver::DevServer &server, int book)
{
    int n = 0;
    for (const devserver::Received &r : server.received())
        n += r.module == QLatin1String("booking") && r.xmlText.contains(QLatin1String("command=\"STATUS\""))
             && r.xmlText.contains(QStringLiteral("book=\"%1\"").arg(book));
    return n;
}

}

// One click on a job of the pricing summary opens its details, with the
// booking's price, and shows it in the main window's job details: the job's
// booking is read once for both. A click on Edit Job then reads it once more,
// for the form that opens.
TEST_F(HeldListsTest, OneClickInThePricingSummaryReadsTheJobOnce)
{
    TFpricingSummaryPelko *form = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPricingSummary(form));
    QTableView *grid = form->grid();
    QWidget *rows = grid->viewport();
    auto *model = static_cast<JobGridModel *>(grid->model());
    ASSERT_GE(model->rowCount(), 3);
    QPushButton *editJob = detailsButton(form, QLatin1String("Edit Job ..."));
    ASSERT_TRUE(editJob);
    const JobKey job = model->rowAt(2)->key;
    const QPoint onRow(20, grid->visualRect(model->index(2, 0)).center().y());
    site.server().clearReceived();
    corvane::test::Hand hand(rows);
    hand.click(rows, onRow);
    ASSERT_EQ(form->detailsJob(), job.book);
    // Both answers in: the price shown, and the job details filled.
    ASSERT_TRUE(waitFor([&] { return !form->detailLabel("total")->text().isEmpty(); }))
        << "the booking's price came";
    settle();
    EXPECT_EQ(StatusReads(site.server(), job.book), 1);

    site.server().clearReceived();
    int readsAsOpened = -1;
    {
        ModalWatch<TFSetTime> times([&](TFSetTime &f) {
            readsAsOpened = StatusReads(site.server(), job.book);
            f.reject();
        });
        hand.wait(1000);
        hand.click(rows, editJob->mapTo(rows, editJob->rect().center()));
        settle();
    }
    EXPECT_EQ(readsAsOpened, 1) << "Edit Job's form opened on one read of the job";
}

// Unallocated Work by Service Area at its top, no job chosen, the pointer
// resting on a job near the foot of the rows while jobs given back come in
// above it, longer than the hold's bound again and again: what came shows
// each time, the job under the pointer where it was drawn, the list leaving
// its top for it and the mark counting the rows then above. The hand goes on
// to Job Details: the list shows its top again, its first heading first, and
// jobs that come after leave it there.
TEST_F(HeldListsTest, AListTheRestingHandTookOffItsTopShowsItsTopOnceTheHandGoes)
{
    auto *panel = window->findChild<TFrameUnallocated *>();
    ASSERT_TRUE(panel);
    auto *details = window->findChild<TframeJobDetails *>();
    ASSERT_TRUE(details);
    QTableView *grid = panel->JobList;
    QWidget *rows = grid->viewport();
    JobGridModel *model = panel->model();
    RowAnchor *anchor = RowAnchor::of(grid);
    ASSERT_EQ(panel->sortorder, 1) << "by Service Area";
    ASSERT_TRUE(model->rows().front().group) << "under service area headings";
    ASSERT_EQ(grid->verticalScrollBar()->value(), 0);
    ASSERT_LT(panel->chosenRow(), 0);
    std::vector<TListJob> toGiveBack = allocatedJobs();
    const auto giveBack = [&] {
        ASSERT_FALSE(toGiveBack.empty());
        command(QStringLiteral("deallocate"), toGiveBack.back().book, toGiveBack.back().bday);
        toGiveBack.pop_back();
    };
    const auto rowsAbove = [&] {
        int above = 0;
        for (int r = 0; r < model->rowCount(); ++r)
            above += !grid->isRowHidden(r) && grid->rowViewportPosition(r) < 0 ? 1 : 0;
        return above;
    };
    const auto atItsTop = [&] { return grid->rowAt(0) == 0 && grid->rowViewportPosition(0) == 0; };

    // The pointer rests on a job near the foot of the rows, clear of any toolbar.
    QPoint at(40, rows->height() - 30);
    while (at.y() > 0 && (DrawnAt(grid, at) == 0 || rows->childAt(at)))
        at.ry() -= 4;
    const int aimedJob = DrawnAt(grid, at);
    ASSERT_GT(aimedJob, 0);
    QTest::mouseMove(rows, at);
    settle();
    ASSERT_TRUE(anchor->holding());

    // Jobs come, and the hold reaches its bound, until the list has left its
    // top a few rows for the job under the pointer.
    QSignalSpy bounds(anchor, &RowAnchor::holdEnded);
    for (int n = 0; n < 60 && rowsAbove() < 3; ++n) {
        giveBack();
        live->step();
        settle();
        if (model->rowsWaiting() == 0)
            continue;
        const qsizetype before = bounds.count();
        anchor->setLongestWait(20);
        ASSERT_TRUE(WaitAsTimePasses([&] { return bounds.count() > before && model->rowsWaiting() == 0; }, 20))
            << "still waiting: " << WaitingMark(grid).toStdString();
        anchor->setLongestWait(10 * 60 * 1000);
        settle();
        ASSERT_EQ(DrawnAt(grid, at), aimedJob) << "what came shows, the job under the pointer where it was";
    }
    ASSERT_GE(rowsAbove(), 3) << "jobs came above the job aimed at";
    EXPECT_EQ(WaitingMark(grid), WaitingText(rowsAbove())) << "the rows above, counted while the hand rests";

    QTest::mouseMove(details, details->rect().center());
    settle();
    EXPECT_TRUE(atItsTop()) << "the list starts " << rowsAbove() << " rows down";
    EXPECT_TRUE(WaitingMark(grid).isEmpty());
    for (int n = 0; n < 5; ++n) {
        giveBack();
        settle();
    }
    EXPECT_TRUE(atItsTop()) << "jobs that came after: the list starts " << rowsAbove() << " rows down";
    EXPECT_TRUE(WaitingMark(grid).isEmpty());
}

// A job's row toolbar in Unallocated Work, All Allocated Work by Driver and
// a driver's Allocated Work, the pointer resting on one of its buttons: the
// job is sorted elsewhere by itself (moved to another service area or
// driver), or leaves the list (cancelled, or completed by another
// despatcher), while jobs come in, and the hold reaches its bound. The
// toolbar stays under the pointer with its job, and a click there
// deallocates that job and no other; a toolbar whose job left stays where
// it stood, greyed over its greyed row (whose open row stays open, taller
// than the panel or not), a click there taking nothing, until the hand goes
// from it. With the button held down as it happens, its release does the
// same; the second click of a double click, its job gone with the toolbar
// and the rows below come up under the pointer, takes nothing.
TEST_F(HeldListsTest, ARowToolbarUnderTheHandStaysWithItsJob)
{
    // The board alone in front, where the pointer finds it.
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other != window.get() && other->isVisible() && other->isWindow())
            other->close();
    settle();
    std::vector<TListJob> toGiveBack = allocatedJobs();
    ASSERT_GE(toGiveBack.size(), 12u);
    enum class Moves { ToAnotherArea, ToAnotherDriver, Leaves, Completed };
    struct Case {
        const char *what;
        JobGridPanel *panel;
        Moves moves;
        enum { Click, Held, DoubleClick } hand; // Held: the button held down as it happens
        int room;  // the height of the panel's row of the board, for a row opened with its toolbar; 0: as laid out
        const char *button = "Dealloc"; // the button the hand rests on, by its caption or hint
    };
    auto *unallocated = window->findChild<TFrameUnallocated *>();
    auto *allocated = window->findChild<TFrameAllocated *>();
    auto *all = window->findChild<TFrameAllAllocated *>();
    ASSERT_TRUE(unallocated && allocated && all);
    const Case cases[] = {
        {"Unallocated Work, the job moved to another service area", unallocated, Moves::ToAnotherArea, Case::Click, 0},
        {"All Allocated Work, the job moved to another driver", all, Moves::ToAnotherDriver, Case::Click, 500},
        {"All Allocated Work, the job moved to another driver with the button held", all, Moves::ToAnotherDriver,
         Case::Held, 500},
        {"All Allocated Work, the job moved to another driver, a double click", all, Moves::ToAnotherDriver,
         Case::DoubleClick, 500},
        {"All Allocated Work, the job cancelled", all, Moves::Leaves, Case::Click, 500},
        {"Allocated Work, the job cancelled", allocated, Moves::Leaves, Case::Click, 360},
        {"All Allocated Work, the job completed, the hand on Direct", all, Moves::Completed, Case::Click, 500, "Direct"},
        {"All Allocated Work as laid out, its open row taller than the panel, the job completed, the hand on Direct",
         all, Moves::Completed, Case::Click, 0, "Direct"},
    };
    // The rows of the board as laid out, each panel's row given the room a case asks for.
    std::map<QWidget *, int> laidOut;
    for (const Case &c : cases)
        laidOut[c.panel->parentWidget()] = c.panel->parentWidget()->height();
    const auto allocatedTo = [] {
        QSet<int> books;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (j.drno > 0)
                books.insert(j.book);
        });
        return books;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        JobGridPanel *panel = c.panel;
        QTableView *grid = panel->JobList;
        QWidget *rows = grid->viewport();
        JobGridModel *model = panel->model();
        RowAnchor *anchor = RowAnchor::of(grid);
        anchor->setLongestWait(10 * 60 * 1000);
        for (const auto &[boardRow, height] : laidOut)
            if (auto *holder = qobject_cast<TAlignPanel *>(boardRow->parentWidget()))
                holder->setExtent(boardRow, boardRow == panel->parentWidget() && c.room ? c.room : height);
        if (panel == allocated) {
            // The driver with the most jobs not yet picked up.
            std::map<int, int> notPickedUp;
            for (const TListJob &j : allocatedJobs())
                notPickedUp[j.drno] += j.time_p.isValid() ? 0 : 1;
            const auto most = std::max_element(notPickedUp.begin(), notPickedUp.end(),
                                               [](const auto &a, const auto &b) { return a.second < b.second; });
            ASSERT_NE(most, notPickedUp.end());
            window->SelectDriver(most->first);
            panel->flushNow();
        }
        QTest::mouseMove(window.get(), QPoint(2, 2));
        settle();
        grid->verticalScrollBar()->setValue(0);
        settle();
        // A job a few rows down (preallocated, in the unallocated work) whose
        // row opens whole, not picked up (its deallocation asks first).
        const auto opensWhole = [&](int r) {
            if (!c.room)
                return grid->rowViewportPosition(r) >= 0 && grid->rowViewportPosition(r) + grid->rowHeight(r) <= rows->height();
            return grid->rowViewportPosition(r) >= 40 && grid->rowViewportPosition(r) + 130 < rows->height();
        };
        int row = 1;
        while (row < model->rowCount()
               && !(model->jobAt(row) && model->jobAt(row)->drno > 0 && !model->jobAt(row)->time_p.isValid()
                    && opensWhole(row)))
            ++row;
        if (panel == unallocated && row >= model->rowCount()) {
            row = 1;
            while (!(model->jobAt(row) && opensWhole(row)))
                ++row;
            ASSERT_TRUE(command(QStringLiteral("preallocate"), model->jobAt(row)->book, model->jobAt(row)->bday,
                                QStringLiteral("driver=\"%1\"").arg(toGiveBack.front().drno)));
            ASSERT_TRUE(waitFor([&] { return model->jobAt(row) && model->jobAt(row)->drno > 0; }));
        }
        ASSERT_LT(row, model->rowCount());
        const TListJob job = *model->jobAt(row);
        corvane::test::Hand hand(rows);
        hand.click(rows, QPoint(rows->width() - 30, grid->rowViewportPosition(row) + 9));
        settle();
        ASSERT_EQ(panel->chosenJob() ? panel->chosenJob()->book : 0, job.book);
        ASSERT_TRUE(panel->ControlPanel->isVisible());
        // The button the hand rests on, by its caption or its hint.
        QToolButton *button = nullptr;
        const QLatin1String named(c.button);
        for (QToolButton *b : panel->ControlPanel->findChildren<QToolButton *>())
            if (b->isVisible() && (b->text().startsWith(named) || b->toolTip().startsWith(named)))
                button = b;
        ASSERT_TRUE(button && button->isEnabled());
        const QPoint on = button->mapTo(rows, button->rect().center());
        // A panel at the foot of the board, below the test's screen: the
        // board goes up as far as it must for the pointer to reach it.
        const int lift = rows->mapToGlobal(on).y() - (window->screen()->geometry().bottom() - 20);
        const QPoint boardAt = window->pos();
        const auto putBack = qScopeGuard([&] { window->move(boardAt); });
        if (lift > 0) {
            window->move(boardAt - QPoint(0, lift));
            settle();
        }
        ASSERT_LT(rows->mapToGlobal(on).y(), window->screen()->geometry().height()) << "where the pointer can be";
        QTest::mouseMove(rows, on);
        settle();
        ASSERT_TRUE(anchor->holding());
        if (c.hand == Case::Held)
            hand.press(rows, on);

        // The job sorted elsewhere by itself, or gone, jobs coming in, and the hold's bound.
        int driver = 0;
        for (const TListJob &j : allocatedJobs())
            if (j.drno != job.drno)
                driver = j.drno;
        switch (c.moves) {
        case Moves::ToAnotherArea: {
            int area = 0;
            for (int a = 1; a < int(__global_servareas.size()); ++a)
                if (!__global_servareas[size_t(a)].trimmed().isEmpty() && a != job.sa)
                    area = a;
            ASSERT_TRUE(command(QStringLiteral("switcharea"), job.book, job.bday,
                                QStringLiteral("movearea=\"%1\"").arg(area)));
            break;
        }
        case Moves::ToAnotherDriver:
            ASSERT_TRUE(command(QStringLiteral("override"), job.book, job.bday,
                                QStringLiteral("driver=\"%1\"").arg(driver)));
            break;
        case Moves::Leaves: ASSERT_TRUE(command(QStringLiteral("cancel"), job.book, job.bday)); break;
        case Moves::Completed: ASSERT_TRUE(command(QStringLiteral("complete"), job.book, job.bday)); break;
        }
        // The jobs come each in a push of its own after it, as on a live day.
        settle();
        for (int n = 0; n < 3; ++n) {
            command(QStringLiteral("deallocate"), toGiveBack.back().book, toGiveBack.back().bday);
            toGiveBack.pop_back();
            settle();
        }
        QSignalSpy bounds(anchor, &RowAnchor::holdEnded);
        anchor->setLongestWait(20);
        ASSERT_TRUE(WaitAsTimePasses([&] { return bounds.count() > 0 && model->rowsWaiting() == 0; }, 20));
        anchor->setLongestWait(10 * 60 * 1000);
        settle();

        const QSet<int> before = allocatedTo();
        if (c.moves == Moves::Leaves || c.moves == Moves::Completed) {
            EXPECT_TRUE(button->isVisible()) << "the toolbar stays under the hand";
            EXPECT_EQ(button->mapTo(rows, button->rect().center()), on) << "where the hand is";
            EXPECT_FALSE(button->isEnabled()) << "its job gone, it takes no click";
            EXPECT_EQ(DrawnAt(grid, on), job.book) << "its row greyed under the pointer";
            hand.click(rows, on);
            settle();
            EXPECT_FALSE(panel->chosenJob()) << "the click chose job " << panel->chosenJob()->book;
            EXPECT_EQ(allocatedTo(), before) << "nothing deallocated";
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing opened";
            // The hand moves on over the rows: the toolbar goes with it.
            QTest::mouseMove(rows, QPoint(4, 4));
            settle();
            EXPECT_FALSE(panel->ControlPanel->isVisible()) << "the hand gone from it, the toolbar goes";
            QTest::mouseMove(window.get(), QPoint(2, 2));
            continue;
        }
        EXPECT_TRUE(button->isVisible()) << "the toolbar is up";
        EXPECT_EQ(button->mapTo(rows, button->rect().center()), on) << "where the hand is";
        EXPECT_EQ(panel->chosenJob() ? panel->chosenJob()->book : 0, job.book) << "for the job it was";
        switch (c.hand) {
        case Case::Click: hand.click(rows, on); break;
        case Case::Held: hand.release(rows, on); break;
        case Case::DoubleClick: hand.doubleClick(rows, on); break;
        }
        ASSERT_TRUE(waitFor([&] { return allocatedTo() != before; })) << "nothing deallocated";
        settle();
        EXPECT_EQ(before - allocatedTo(), QSet<int>{job.book}) << "the job aimed at, and no other, deallocated";
        const std::optional<TListJob> chosen = panel->chosenJob();
        EXPECT_FALSE(chosen && chosen->book != job.book) << "job " << chosen->book << " chosen";
        QTest::mouseMove(window.get(), QPoint(2, 2));
    }
}

// Edit Job clicked while the row's booking read is still on its way (the
// server holding its answer): the form opens on that read's answer, the job
// read once for the row, the main window's details and the form. (Cancelled,
// the form has the main window show the job afresh: another read, after.)
TEST_F(HeldListsTest, EditJobClickedWhileTheRowsReadWaitsOpensOnThatRead)
{
    TFpricingSummaryPelko *form = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPricingSummary(form));
    QTableView *grid = form->grid();
    QWidget *rows = grid->viewport();
    auto *model = static_cast<JobGridModel *>(grid->model());
    ASSERT_GE(model->rowCount(), 3);
    QPushButton *editJob = detailsButton(form, QLatin1String("Edit Job ..."));
    ASSERT_TRUE(editJob);
    const JobKey job = model->rowAt(2)->key;
    const QPoint onRow(20, grid->visualRect(model->index(2, 0)).center().y());
    site.server().clearReceived();
    corvane::test::Hand hand(rows);
    int readsAsOpened = -1;
    int openedOn = 0;
    ModalWatch<TFSetTime> times([&](TFSetTime &f) {
        readsAsOpened = StatusReads(site.server(), job.book);
        openedOn = f.myJob.book;
        f.reject();
    });
    {
        HeldAnswer held(site.server(), QStringLiteral("booking"), QStringLiteral("version"), QString(), [&] {
            QTimer::singleShot(0, rows, [&] {
                hand.wait(1000);
                hand.click(rows, editJob->mapTo(rows, editJob->rect().center()));
            });
        });
        hand.click(rows, onRow);
        ASSERT_EQ(form->detailsJob(), job.book);
        ASSERT_TRUE(waitFor([&] { return openedOn != 0; })) << "Edit Job's form opened";
        EXPECT_EQ(held.held(), 1);
    }
    EXPECT_EQ(openedOn, job.book);
    EXPECT_EQ(readsAsOpened, 1) << "Edit Job's form opened on the row's read";
    settle();
}
