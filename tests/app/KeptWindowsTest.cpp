// Every window of the heading bar's Tools and Show Window menus that is kept
// after closing, to be shown again (the pricing summary, the manifest and
// run sheet builders, the driver hours board): closed with a row of each of
// its grids chosen and the hand resting on the rows, it opens again as a
// fresh one, no row chosen and nothing held under a hand that has gone;
// minimised, the same menu entry brings it back.
#include "BoardSiteFixture.h"

#include "board/Frames/TFrameHMenu.h"
#include "board/grid/RowAnchor.h"
#include "board/grid/RowChoice.h"
#include "support/ShownWindows.h"
#include "support/TestMain.h"
#include "support/WaitingLines.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using corvane::test::IsWindow;
using corvane::test::ShownWindows;
using corvane::test::WaitingMark;

class KeptWindowsTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
        ASSERT_TRUE(showBoard(1600, 1000));
    }
    void TearDown() override { stopBoardSite(); }

    void settle()
    {
        ASSERT_TRUE(settled());
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Triggers the action; a modal window it brings up is closed at once.
    void trigger(QAction *a)
    {
        QTimer modal;
        modal.setInterval(20);
        QObject::connect(&modal, &QTimer::timeout, [] {
            if (QWidget *w = corvane::test::ModalUp())
                w->close();
        });
        modal.start();
        a->trigger();
        modal.stop();
        settle();
    }

    // The grids of a window that hold their rows under the hand.
    static QList<QTableView *> gridsOf(const QWidget *w)
    {
        QList<QTableView *> out;
        for (QTableView *g : w->findChildren<QTableView *>())
            if (g->isVisible() && RowAnchor::of(g) && g->model() && g->model()->rowCount() > 0)
                out << g;
        return out;
    }

    static void collect(QMenu *menu, QList<QAction *> &out)
    {
        for (QAction *a : menu->actions()) {
            if (a->menu())
                collect(a->menu(), out);
            else if (!a->isSeparator() && a->isVisible() && a->isEnabled())
                out << a;
        }
    }
};

}

TEST_F(KeptWindowsTest, EveryWindowKeptBetweenOpeningsOpensAgainAsAFreshOne)
{
    auto *heading = qobject_cast<TFrameHMenu *>(frameHMenu.data());
    ASSERT_TRUE(heading);
    QList<QAction *> actions;
    collect(heading->ToolsPopupMenu, actions);
    collect(heading->RunWindowsMenu, actions);
    // Each window alone on the screen, where the pointer finds it: the
    // board, larger than the test's screen, or a window the day's load
    // brought up would be the window under it.
    for (QWidget *w : ShownWindows())
        w->close();
    window->hide();
    settle();
    QStringList kept;
    for (QAction *a : actions) {
        const QString what = a->text().remove(QLatin1Char('&'));
        SCOPED_TRACE(what.toStdString());
        const QSet<QWidget *> before = ShownWindows();
        trigger(a);
        for (QWidget *opened : ShownWindows() - before) {
            const QPointer<QWidget> w(opened);
            const QString title = w->windowTitle();
            SCOPED_TRACE(title.toStdString());
            const QList<QTableView *> grids = gridsOf(w);
            QList<QPointer<QTableView>> chosen;
            for (QTableView *g : grids) {
                chosen << g;
                if (RowChoice *choice = RowChoice::of(g))
                    choice->choose(0);
                else
                    g->setCurrentIndex(g->model()->index(0, 0));
            }
            bool rested = false;
            if (!grids.isEmpty()) {
                QTableView *under = grids.front();
                QTest::mouseMove(under->viewport(), under->viewport()->rect().center());
                settle();
                rested = RowAnchor::of(under)->holding();
            }
            w->close();
            settle();
            if (!w || grids.isEmpty())
                continue; // made afresh at each opening
            ASSERT_FALSE(w->isVisible());
            EXPECT_TRUE(rested) << "the hand rested on its rows as it closed";
            kept << title;
            trigger(a);
            ASSERT_TRUE(w && w->isVisible()) << "shown again by the same menu entry";
            // The pointer where it was, still over the rows, but not a hand
            // resting there: it has not moved over them since. Each grid
            // that had a row chosen as it closed is there again with its
            // rows, none of them chosen, current or marked.
            settle();
            for (int i = 0; i < chosen.size(); ++i) {
                SCOPED_TRACE(i);
                const QPointer<QTableView> g = chosen.at(i);
                ASSERT_TRUE(g && g->isVisible()) << "the grid is gone";
                ASSERT_TRUE(corvane::test::waitFor([&] { return g && g->model()->rowCount() > 0; })) << "no rows";
                if (const RowChoice *choice = RowChoice::of(g)) {
                    EXPECT_EQ(choice->chosenRow(), -1) << "no row chosen";
                }
                EXPECT_EQ(g->currentIndex().row(), -1) << "no row current";
                EXPECT_FALSE(g->selectionModel()->hasSelection()) << "no row marked";
                EXPECT_FALSE(RowAnchor::of(g)->holding()) << "nothing held";
                EXPECT_TRUE(WaitingMark(g).isEmpty());
            }
            // Minimised to the task bar and asked for again: it comes back.
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
            settle();
            trigger(a);
            ASSERT_TRUE(w);
            EXPECT_FALSE(w->isMinimized()) << "left on the task bar";
            w->close();
            settle();
        }
    }
    for (const char *title : {"Pricing Summary", "Manifest Builder", "Run Sheet Builder", "Driver Hours"})
        EXPECT_TRUE(kept.contains(QLatin1String(title))) << title << "; kept: " << kept.join(QStringLiteral(", ")).toStdString();
}
