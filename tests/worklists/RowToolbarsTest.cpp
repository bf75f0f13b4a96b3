// The row toolbars of the unallocated, allocated and all allocated work
// panels: beside the open row of the job they act on, at its foot as it
// really stands; gone when that row closes or its job leaves, and then
// acting on nothing; gone while the row is scrolled away, back with it.
#include "worklists/AllocatedListsFixture.h"

#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/Frames/UnallocatedRowToolbar.h"
#include "board/grid/JobGridModel.h"
#include "worklists/Frames/TFrameAllAllocated.h"
#include "support/Hand.h"
#include "support/TestClock.h"

#include <QApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::Hand;
using corvane::test::TodayAt;
using corvane::test::TodayJobDay;
using corvane::test::waitFor;

class RowToolbarsTest : public ::testing::Test, protected AllocatedListsServerFixture {
protected:
    void SetUp() override
    {
        // The jobs are today's, read well clear of midnight: a day turning
        // while the hand works would regroup the lists under it.
        corvane::test::FixClockAt();
        prepareListsState();
        addListDriver(7);
        ASSERT_TRUE(startListsServer());
        PrefShowAddr = true;
    }
    void TearDown() override
    {
        if (panel)
            panel->detach();
        panel.reset();
        finishListsState();
    }

    // A panel of its kind, low enough for its rows to scroll.
    template <class Panel>
    Panel *open()
    {
        auto *p = new Panel;
        panel.reset(p);
        p->resize(1100, 260);
        p->show();
        QApplication::setActiveWindow(p);
        p->attach(nullptr);
        p->flushNow();
        return p;
    }
    int rowOf(int book) const
    {
        panel->flushNow();
        return panel->model()->rowOf(JobKey{book, TodayJobDay()});
    }
    void click(int book)
    {
        const int row = rowOf(book);
        ASSERT_GE(row, 0) << book;
        panel->JobList->scrollTo(panel->model()->index(row, 0));
        QTest::mouseClick(panel->JobList->viewport(), Qt::LeftButton, {},
                          panel->JobList->visualRect(panel->model()->index(row, 1)).center());
    }
    // The toolbar stands (once the turn's moves are done), at the foot of the row.
    bool standsAtTheFootOf(int book)
    {
        QCoreApplication::processEvents();
        const int row = rowOf(book);
        QWidget *bar = panel->ControlPanel;
        return row >= 0 && !bar->isHidden()
               && bar->geometry().bottom() + 1 == panel->JobList->rowViewportPosition(row) + panel->JobList->rowHeight(row) - 2;
    }
    bool hidden()
    {
        QCoreApplication::processEvents();
        return panel->ControlPanel->isHidden();
    }
    int requests(const QString &command)
    {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.command == command;
        return n;
    }
    void allocatedJobs(int from, int count)
    {
        for (int b = from; b < from + count; ++b)
            serverJob(b, QStringLiteral("client=\"ACME\" sa=\"5\" driver=\"7\" ready=\"%1\" timea=\"%2\"")
                             .arg(Stamp(TodayAt(9, b - from)))
                             .arg(Stamp(TodayAt(10, 0))));
    }

    // The three job panels with rows, each opened with count jobs of its
    // own numbered from base + 1, base + 101 and base + 201.
    struct Case {
        const char *what;
        std::function<void()> open;
    };
    std::vector<Case> panelsWithJobs(int base, int count)
    {
        return {
            {"unallocated work",
             [=, this] {
                 for (int b = base + 1; b <= base + count; ++b)
                     serverJob(b, QStringLiteral("client=\"ACME\" sa=\"5\" driver=\"7\" ready=\"%1\"")
                                      .arg(Stamp(TodayAt(9, b - base))));
                 open<TFrameUnallocated>();
             }},
            {"allocated work",
             [=, this] {
                 allocatedJobs(base + 101, count);
                 open<TFrameAllocated>()->SelectDriver(7);
             }},
            {"all allocated work",
             [=, this] {
                 allocatedJobs(base + 201, count);
                 open<TFrameAllAllocated>();
             }},
        };
    }

    std::unique_ptr<JobGridPanel> panel;
};

TEST_F(RowToolbarsTest, TheToolbarStandsByTheOpenRowOfItsJobOnly)
{
    struct Case {
        const char *what;
        int base; // the case's jobs are base + 1 to base + 15
        std::function<void()> open;
        // The button that acts on the toolbar's job, and the command it sends.
        std::function<QAbstractButton *()> button;
        QString command;
        // What sends the job away without the toolbar.
        std::function<void(int book)> sendAway;
    };
    const auto buttonNamed = [this](const QString &hint) -> QAbstractButton * {
        for (QToolButton *b : panel->ControlPanel->findChildren<QToolButton *>())
            if (b->toolTip() == hint)
                return b;
        return nullptr;
    };
    const auto complete = [this](int book) { ASSERT_TRUE(DCComplete(*jlHandler->CopyJob(book, TodayJobDay()), {}, {})); };
    const Case cases[] = {
        {"unallocated work", 100,
         [&] {
             for (int b = 101; b <= 115; ++b)
                 serverJob(b, QStringLiteral("client=\"ACME\" sa=\"5\" driver=\"7\" ready=\"%1\"").arg(Stamp(TodayAt(9, b - 100))));
             open<TFrameUnallocated>();
         },
         [this] { return static_cast<TFrameUnallocated *>(panel.get())->rowToolbar()->SpeedButton1; },
         QStringLiteral("confirm"),
         [](int book) { ASSERT_TRUE(DCConfirm(*jlHandler->CopyJob(book, TodayJobDay()), false)); }},
        {"allocated work", 200,
         [&] {
             allocatedJobs(201, 15);
             open<TFrameAllocated>()->SelectDriver(7);
         },
         [&] { return buttonNamed(QStringLiteral("Complete (F3)")); }, QStringLiteral("complete"), complete},
        {"all allocated work", 300,
         [&] {
             allocatedJobs(301, 15);
             open<TFrameAllAllocated>();
         },
         [&] { return buttonNamed(QStringLiteral("Complete (F3)")); }, QStringLiteral("complete"), complete},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        QTableView *grid = panel->JobList;
        const int normal = grid->verticalHeader()->defaultSectionSize();

        // A click opens the row, with the toolbar inside its foot.
        click(c.base + 2);
        EXPECT_EQ(grid->rowHeight(rowOf(c.base + 2)), 95);
        EXPECT_TRUE(standsAtTheFootOf(c.base + 2));
        // The row closes under it (the heading box, the focus leaving): it goes.
        grid->setRowHeight(rowOf(c.base + 2), normal);
        EXPECT_TRUE(hidden()) << "never left standing over the rows below";
        // Clicked again, the row opens with it.
        click(c.base + 2);
        EXPECT_TRUE(standsAtTheFootOf(c.base + 2));
        // The row at another height: the toolbar at its real foot.
        grid->setRowHeight(rowOf(c.base + 2), 70);
        EXPECT_TRUE(standsAtTheFootOf(c.base + 2));
        grid->setRowHeight(rowOf(c.base + 2), 95);
        // Scrolled out of view, it goes; scrolled back, it stands by its row again.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        EXPECT_TRUE(hidden());
        grid->verticalScrollBar()->setValue(0);
        EXPECT_TRUE(waitFor([&] { return standsAtTheFootOf(c.base + 2); }));
        EXPECT_EQ(grid->rowHeight(rowOf(c.base + 2)), 95) << "still open";

        // Its job leaves: the toolbar goes, and its button acts on nothing.
        click(c.base + 3);
        EXPECT_TRUE(standsAtTheFootOf(c.base + 3));
        QAbstractButton *button = c.button();
        ASSERT_TRUE(button);
        c.sendAway(c.base + 3);
        ASSERT_TRUE(waitFor([&] { return rowOf(c.base + 3) < 0; }));
        EXPECT_TRUE(hidden());
        for (int r = 0; r < panel->model()->rowCount(); ++r)
            if (r != grid->currentIndex().row()) {
                EXPECT_EQ(grid->rowHeight(r), normal) << "no row left open where the job was: " << r;
            }
        server.clearReceived();
        button->click();
        EXPECT_EQ(requests(c.command), 0) << "nothing is chosen";
        // The despatcher's next job: the button acts on it.
        click(c.base + 4);
        EXPECT_TRUE(standsAtTheFootOf(c.base + 4));
        button->click();
        EXPECT_TRUE(waitFor([&] { return requests(c.command) == 1; }));

        panel->detach();
        panel.reset();
    }
}


// The toolbar comes up under the pointer as a click opens its row (the row
// open above closing slides this one up): the next press of a quick hand
// is the row's, never the button's, until the double-click time is over.
TEST_F(RowToolbarsTest, AButtonAClickBroughtUnderThePointerTakesNoPressAtOnce)
{
    for (const Case &c : panelsWithJobs(100, 15)) {
        SCOPED_TRACE(c.what);
        c.open();
        QTableView *grid = panel->JobList;
        QWidget *rows = grid->viewport();
        QWidget *bar = panel->ControlPanel;
        const int normal = grid->verticalHeader()->defaultSectionSize();
        // Presses on the buttons are counted and go no further.
        int pressed = 0;
        for (QAbstractButton *b : bar->findChildren<QAbstractButton *>())
            QObject::connect(b, &QAbstractButton::pressed, b, [b, &pressed] {
                ++pressed;
                b->setDown(false);
            });
        std::vector<JobKey> jobs;
        for (int r = 0; r < panel->model()->rowCount(); ++r)
            if (const SJob *j = panel->model()->rowAt(r); j && !j->group)
                jobs.push_back(j->key);
        ASSERT_GE(jobs.size(), 3u);
        const auto rowOfKey = [&](const JobKey &k) { return panel->model()->rowOf(k); };
        const auto topOf = [&](const JobKey &k) {
            return QPoint(40, grid->rowViewportPosition(rowOfKey(k)) + normal / 2);
        };
        const auto chosenKey = [&] {
            const SJob *r = panel->chosenJobRow();
            return r ? r->key : JobKey{};
        };
        Hand hand(grid);

        // One row open, its toolbar gone (the keyboard went elsewhere, the
        // row left open); a click on the row brings the toolbar back under
        // the hand, whose next quick click is still on the row.
        hand.click(rows, topOf(jobs[1]));
        ASSERT_TRUE(standsAtTheFootOf(jobs[1].book));
        QAbstractButton *button = nullptr;
        for (QAbstractButton *b : bar->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->isEnabled() && !button)
                button = b;
        ASSERT_TRUE(button);
        const QPoint onButton = button->mapTo(rows, button->rect().center());
        hand.wait(1000);
        panel->ShowToolbar(false, false);
        ASSERT_TRUE(hidden());
        hand.click(rows, topOf(jobs[1]));
        ASSERT_TRUE(standsAtTheFootOf(jobs[1].book));
        hand.click(rows, onButton);
        EXPECT_EQ(pressed, 0) << "the click before brought the button there";
        EXPECT_EQ(chosenKey(), jobs[1]);
        EXPECT_TRUE(standsAtTheFootOf(jobs[1].book));
        // Once the double-click time is over the button takes its press.
        hand.wait(1000);
        hand.click(rows, onButton);
        EXPECT_EQ(pressed, 1) << "a button that stood there takes its press";

        // A double click on a closed row below an open one: the first click
        // closes that one and opens this, which slides up with its toolbar
        // under the pointer; the second is a double click on the row.
        hand.wait(1000);
        hand.click(rows, topOf(jobs[0]));
        ASSERT_TRUE(standsAtTheFootOf(jobs[0].book));
        hand.wait(1000);
        const QPoint onSecond(onButton.x(), topOf(jobs[2]).y());
        hand.click(rows, onSecond);
        ASSERT_EQ(chosenKey(), jobs[2]);
        ASSERT_TRUE(standsAtTheFootOf(jobs[2].book));
        ASSERT_TRUE(bar->geometry().contains(onSecond)) << "the fixture brings a button under the pointer";
        hand.click(rows, onSecond);
        EXPECT_EQ(pressed, 1) << "no button pressed by the double click";
        EXPECT_EQ(chosenKey(), jobs[2]) << "the double click is the row's";

        panel->detach();
        panel.reset();
    }
}


// The chosen row moved by a key, or by another panel's choice, brings its
// toolbar under a pointer that has not moved: a press there at once was
// aimed at what stood there before, and takes no button; nor does a press on
// a button whose toolbar turned to another job under the pointer, the same
// button still under it. Once the double-click time is over the button acts
// on its own job.
TEST_F(RowToolbarsTest, AToolbarThatCameUnderARestingPointerTakesNoPressAtOnce)
{
    // Wide, so that however slowly the machine runs the quick press is within it.
    const int window = 60 * 1000;
    const int interval = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(window);
    const auto restore = qScopeGuard([interval] { QApplication::setDoubleClickInterval(interval); });
    struct Way {
        const char *what;
        // The way the choice moves from the first job to the second.
        std::function<void(JobGridPanel &, const JobKey &)> choose;
        // The pointer rests where the button stands for the second job, and
        // for the first: the button came there as its toolbar turned, not moved.
        bool turned;
    };
    const Way ways[] = {
        {"a key", [](JobGridPanel &p, const JobKey &) { QTest::keyClick(p.JobList, Qt::Key_Down); }, false},
        {"another panel's choice",
         [](JobGridPanel &p, const JobKey &k) {
             p.SelectJob(k.book, k.bday);
             // Unallocated Work opens the row chosen elsewhere as the focus key brings the keyboard.
             if (auto *unallocated = dynamic_cast<TFrameUnallocated *>(&p))
                 unallocated->FocusMe();
         },
         false},
        {"its toolbar turned to another job",
         [](JobGridPanel &p, const JobKey &) { QTest::keyClick(p.JobList, Qt::Key_Up); }, true},
    };
    int base = 400;
    for (const Way &way : ways) {
        for (const Case &c : panelsWithJobs(base += 100, 5)) {
            SCOPED_TRACE(std::string(c.what) + ", " + way.what);
            c.open();
            QTableView *grid = panel->JobList;
            QWidget *rows = grid->viewport();
            QWidget *bar = panel->ControlPanel;
            const int normal = grid->verticalHeader()->defaultSectionSize();
            // The button under the pointer, and what it sends.
            auto *unallocated = dynamic_cast<TFrameUnallocated *>(panel.get());
            QAbstractButton *button = nullptr;
            if (unallocated)
                button = unallocated->rowToolbar()->SpeedButton1;
            else
                for (QToolButton *b : bar->findChildren<QToolButton *>())
                    if (b->toolTip() == QStringLiteral("Complete (F3)"))
                        button = b;
            ASSERT_TRUE(button);
            const QString command = unallocated ? QStringLiteral("confirm") : QStringLiteral("complete");
            int pressed = 0;
            for (QAbstractButton *b : bar->findChildren<QAbstractButton *>())
                QObject::connect(b, &QAbstractButton::pressed, b, [&pressed] { ++pressed; });
            const auto sent = [&] {
                QStringList out;
                for (const QString &e : corvane::test::ReceivedElements(server))
                    if (e.startsWith(QStringLiteral("job command=") + command + QLatin1Char(' ')))
                        out << e.section(QLatin1Char(' '), 2, 2);
                return out;
            };
            const auto chosen = [&] {
                const SJob *r = panel->chosenJobRow();
                return r ? r->key.book : 0;
            };
            std::vector<JobKey> jobs;
            for (int r = 0; r < panel->model()->rowCount(); ++r)
                if (const SJob *j = panel->model()->rowAt(r); j && !j->group)
                    jobs.push_back(j->key);
            ASSERT_GE(jobs.size(), 3u);
            const JobKey from = way.turned ? jobs[1] : jobs[0];
            const JobKey to = way.turned ? jobs[0] : jobs[1];
            const auto onButton = [&] {
                QCoreApplication::processEvents();
                return QRect(button->mapTo(rows, QPoint()), button->size());
            };
            const auto topOf = [&](const JobKey &k) {
                return QPoint(40, grid->rowViewportPosition(panel->model()->rowOf(k)) + normal / 2);
            };
            Hand hand(grid);

            // Where the button stands for each job, with the other's row closed.
            hand.click(rows, topOf(to));
            ASSERT_TRUE(standsAtTheFootOf(to.book));
            const QRect forTo = onButton();
            hand.wait(window + 1);
            hand.click(rows, topOf(from));
            ASSERT_TRUE(standsAtTheFootOf(from.book));
            const QRect forFrom = onButton();
            const QPoint at = way.turned ? (forTo & forFrom).center() : forTo.center();
            if (way.turned)
                ASSERT_FALSE((forTo & forFrom).isEmpty()) << "the toolbar is taller than a closed row";
            else
                ASSERT_FALSE(bar->geometry().contains(at)) << "no toolbar under the pointer before";

            // The pointer rests; long after its last press the choice moves.
            QTest::mouseMove(rows, at);
            hand.wait(window + 1);
            server.clearReceived();
            way.choose(*panel, to);
            ASSERT_TRUE(standsAtTheFootOf(to.book));
            ASSERT_TRUE(onButton().contains(at)) << "the button under the pointer";
            ASSERT_EQ(chosen(), to.book);
            hand.click(rows, at);
            EXPECT_EQ(pressed, 0) << "the press was aimed at what stood there before";
            EXPECT_EQ(chosen(), to.book) << "nor did it choose a row";
            EXPECT_TRUE(standsAtTheFootOf(to.book));

            hand.wait(window + 1);
            hand.click(rows, at);
            EXPECT_EQ(pressed, 1);
            EXPECT_TRUE(waitFor([&] { return !sent().isEmpty(); })) << "nothing sent";
            EXPECT_EQ(sent(), QStringList{QStringLiteral("book=%1").arg(to.book)}) << "for its own job";

            panel->detach();
            panel.reset();
        }
    }
}

// The keyboard went elsewhere, closing the open row and its toolbar; a
// double click below the last row gives the grid the keyboard back, yet
// lands on no row: nothing opens, no toolbar comes, and the job chosen
// before stays chosen for the keys, and highlighted as chosen.
TEST_F(RowToolbarsTest, ADoubleClickBelowTheLastRowActsOnNothing)
{
    for (const Case &c : panelsWithJobs(400, 3)) {
        SCOPED_TRACE(c.what);
        c.open();
        QTableView *grid = panel->JobList;
        QWidget *rows = grid->viewport();
        const int normal = grid->verticalHeader()->defaultSectionSize();
        const auto open = [&] {
            for (int r = 0; r < panel->model()->rowCount(); ++r)
                if (grid->rowHeight(r) > normal)
                    return true;
            return false;
        };
        int chosen = 0;
        for (int r = 0; r < panel->model()->rowCount() && !chosen; ++r)
            if (const SJob *j = panel->model()->rowAt(r); j && !j->group)
                chosen = j->key.book;
        ASSERT_NE(chosen, 0);
        Hand hand(grid);
        hand.click(rows, QPoint(40, grid->rowViewportPosition(rowOf(chosen)) + normal / 2));
        ASSERT_TRUE(standsAtTheFootOf(chosen));
        grid->clearFocus();
        ASSERT_TRUE(hidden());
        ASSERT_FALSE(open());

        const int last = panel->model()->rowCount() - 1;
        const QPoint below(40, grid->rowViewportPosition(last) + grid->rowHeight(last) + 20);
        ASSERT_LT(below.y(), rows->height()) << "room below the last row";
        hand.wait(1000);
        hand.doubleClick(rows, below);
        // What the presses and the keyboard's return set going has run.
        ASSERT_TRUE(corvane::test::turnsPass());
        EXPECT_TRUE(grid->hasFocus()) << "the grid has the keyboard again";
        EXPECT_TRUE(hidden()) << "no toolbar";
        EXPECT_FALSE(open()) << "no row opened";
        const SJob *still = panel->chosenJobRow();
        EXPECT_EQ(still ? still->key.book : 0, chosen);
        EXPECT_TRUE(grid->selectionModel()->isRowSelected(rowOf(chosen), QModelIndex())) << "and shown chosen";

        panel->detach();
        panel.reset();
    }
}

}
