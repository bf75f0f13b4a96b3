#include "board/TAlignPanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
QWidget *child(TAlignPanel &p, int w, int h)
{
    auto *c = new QWidget(&p);
    c->resize(w, h);
    return c;
}

// The widget added to the panel at the edge given (or as its client).
QWidget *alignedChild(TAlignPanel &p, XMLAlign align, QWidget *w)
{
    p.addAligned(w, align);
    return w;
}
}

TEST(TAlignPanel, EdgesStackAndTheClientTakesTheRest)
{
    TAlignPanel panel;
    panel.resize(800, 600);
    QWidget *top = alignedChild(panel, XMLAlign::Top, child(panel, 10, 50));
    QWidget *bottom = alignedChild(panel, XMLAlign::Bottom, child(panel, 10, 100));
    QWidget *left = alignedChild(panel, XMLAlign::Left, child(panel, 200, 10));
    QWidget *client = alignedChild(panel, XMLAlign::Client, child(panel, 1, 1));

    EXPECT_EQ(top->geometry(), QRect(0, 0, 800, 50));
    EXPECT_EQ(bottom->geometry(), QRect(0, 500, 800, 100));
    EXPECT_EQ(left->geometry(), QRect(0, 50, 200, 450));
    EXPECT_EQ(client->geometry(), QRect(200, 50, 600, 450));

    panel.show();
    panel.resize(1000, 700);
    EXPECT_EQ(client->geometry(), QRect(200, 50, 800, 550));
}

TEST(TAlignPanel, SplittersSitBetweenTheirChildAndTheClientAndResizeIt)
{
    TAlignPanel panel;
    panel.resize(800, 600);
    // Top: splitter made before the child; bottom: after it.
    TEdgeSplitter *topSplit = panel.createSplitter(XMLAlign::Top);
    QWidget *top = alignedChild(panel, XMLAlign::Top, child(panel, 10, 80));
    QWidget *bottom = alignedChild(panel, XMLAlign::Bottom, child(panel, 10, 120));
    TEdgeSplitter *bottomSplit = panel.createSplitter(XMLAlign::Bottom);
    QWidget *client = alignedChild(panel, XMLAlign::Client, child(panel, 1, 1));

    EXPECT_EQ(top->y(), 0);
    EXPECT_EQ(topSplit->y(), 80);
    EXPECT_EQ(bottom->geometry().bottom(), 599);
    EXPECT_EQ(bottomSplit->geometry().bottom() + 1, bottom->y());
    EXPECT_EQ(client->y(), topSplit->geometry().bottom() + 1);

    ASSERT_EQ(topSplit->target(), top);
    ASSERT_EQ(bottomSplit->target(), bottom);
    topSplit->dragBy(20);
    bottomSplit->dragBy(-20);
    EXPECT_EQ(panel.extent(top), 100);
    EXPECT_EQ(panel.extent(bottom), 100);
    EXPECT_EQ(client->height(), 600 - 100 - 100 - 8);
}

TEST(TAlignPanel, ChildrenWithoutPositionStackOutwardInReverseOrder)
{
    TAlignPanel panel;
    panel.resize(400, 400);
    QWidget *first = alignedChild(panel, XMLAlign::Top, child(panel, 10, 30));
    QWidget *second = alignedChild(panel, XMLAlign::Top, child(panel, 10, 40));
    EXPECT_EQ(second->y(), 0);
    EXPECT_EQ(first->y(), 40);

    QWidget *placed = child(panel, 10, 20);
    placed->move(0, 100);
    panel.addAligned(placed, XMLAlign::Top);
    EXPECT_EQ(placed->y(), 70) << "a child placed below the others stays below them";
}

TEST(TAlignPanel, AChildThatGoesLeavesTheLayoutHoweverItGoes)
{
    const struct {
        const char *how;
        void (*remove)(QWidget *);
    } ways[] = {
        {"deleted", [](QWidget *w) { delete w; }},
        {"deleted later", [](QWidget *w) {
             w->deleteLater();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
        {"moved to another parent", [](QWidget *w) { w->setParent(nullptr); delete w; }},
    };
    for (const auto &way : ways) {
        TAlignPanel panel;
        panel.resize(800, 600);
        panel.show();
        QWidget *top = alignedChild(panel, XMLAlign::Top, child(panel, 10, 50));
        QWidget *client = alignedChild(panel, XMLAlign::Client, child(panel, 1, 1));
        // Children that are no widgets come and go beside them.
        delete new QObject(&panel);
        ASSERT_EQ(client->geometry(), QRect(0, 50, 800, 550)) << way.how;

        way.remove(top);
        EXPECT_EQ(panel.alignedChildren(), QList<QWidget *>{client}) << way.how;
        EXPECT_EQ(client->geometry(), QRect(0, 0, 800, 600)) << way.how;
    }
}

namespace {
// A panel as the board has them: a heading over a list over a row of buttons.
QWidget *workPanel(TAlignPanel &p, int w, int h)
{
    auto *panel = new QWidget(&p);
    auto *column = new QVBoxLayout(panel);
    column->addWidget(new QLabel(QStringLiteral("Allocated Work")));
    column->addWidget(new QListWidget, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton(QStringLiteral("Print Labels")));
    buttons->addWidget(new QPushButton(QStringLiteral("Export to Excel")));
    column->addLayout(buttons);
    panel->resize(w, h);
    return panel;
}
}

// A splitter dragged as far as it goes leaves the panel it sizes, and what
// lies across from it, the room their headings and buttons need; a nested
// layout panel needs what its own panels need.
TEST(TAlignPanel, SplittersStopWhereAPanelWouldLoseItsHeadingOrItsButtons)
{
    TAlignPanel panel;
    panel.resize(800, 700);
    // As the layout makes them: a top or left splitter before its panel, a
    // bottom or right one after it.
    TEdgeSplitter *topSplit = panel.createSplitter(XMLAlign::Top);
    QWidget *top = alignedChild(panel, XMLAlign::Top, workPanel(panel, 10, 150));
    auto *row = new TAlignPanel(&panel);
    row->resize(10, 150);
    TEdgeSplitter *leftSplit = row->createSplitter(XMLAlign::Left);
    QWidget *left = alignedChild(*row, XMLAlign::Left, workPanel(*row, 300, 10));
    QWidget *beside = alignedChild(*row, XMLAlign::Client, workPanel(*row, 1, 1));
    panel.addAligned(row, XMLAlign::Bottom);
    TEdgeSplitter *bottomSplit = panel.createSplitter(XMLAlign::Bottom);
    QWidget *client = alignedChild(panel, XMLAlign::Client, workPanel(panel, 1, 1));
    panel.show();
    const int least = top->minimumSizeHint().height();
    ASSERT_GT(least, 40) << "a heading, a list's frame and a row of buttons";
    ASSERT_EQ(topSplit->target(), top);
    ASSERT_EQ(leftSplit->target(), left);
    ASSERT_EQ(bottomSplit->target(), row);

    const struct {
        const char *what;
        TEdgeSplitter *splitter;
        int by;
    } drags[] = {
        {"the top panel up to nothing", topSplit, -1000},
        {"the top panel down over the client", topSplit, 2000},
        {"the bottom row up over the client", bottomSplit, 2000},
        {"the bottom row down to nothing", bottomSplit, -2000},
        {"the left panel over the one beside it", leftSplit, 2000},
        {"the left panel to nothing", leftSplit, -2000},
    };
    for (const auto &d : drags) {
        d.splitter->dragBy(d.by);
        for (const QWidget *w : {top, left, beside, client}) {
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << d.what;
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << d.what;
        }
        EXPECT_GE(row->height(), row->leastSize().height()) << d.what;
    }
    // Within those bounds a drag still goes where the hand takes it.
    topSplit->dragBy(-1000);
    topSplit->dragBy(30);
    EXPECT_EQ(top->height(), least + 30);
}

// A panel made smaller than its children's sizes (a window made small, a
// splitter of an outer panel, sizes saved on a larger screen) lays them out
// smaller, each giving up its share of what it has above its least, so that
// the client keeps its own; made larger again, they have their sizes back.
// A drag then goes on from the sizes shown.
TEST(TAlignPanel, APanelTooSmallForItsChildrenShrinksThemNoFurtherThanTheirLeast)
{
    TAlignPanel panel;
    panel.resize(1800, 400);
    // As the layout makes them: a left splitter before its panel.
    TEdgeSplitter *split = panel.createSplitter(XMLAlign::Left);
    QWidget *left = alignedChild(panel, XMLAlign::Left, workPanel(panel, 900, 10));
    QWidget *right = alignedChild(panel, XMLAlign::Right, workPanel(panel, 400, 10));
    QWidget *client = alignedChild(panel, XMLAlign::Client, workPanel(panel, 1, 1));
    panel.show();
    const int least = client->minimumSizeHint().width();
    ASSERT_LT(least, 350) << "room to give";
    ASSERT_EQ(split->target(), left);
    EXPECT_EQ(panel.leastSize().width(), 3 * least + 4);

    for (const int width : {1800, 1200, 3 * least + 4, 1800}) {
        panel.resize(width, 400);
        const std::string what = "at " + std::to_string(width);
        EXPECT_EQ(left->width() + 4 + right->width() + client->width(), width) << what;
        if (width >= 1304 + least) {
            EXPECT_EQ(left->width(), 900) << what;
            EXPECT_EQ(right->width(), 400) << what;
            continue;
        }
        EXPECT_EQ(client->width(), least) << what;
        EXPECT_GE(left->width(), least) << what;
        EXPECT_GE(right->width(), least) << what;
        // Each gave up in proportion to what it had above its least.
        EXPECT_NEAR(double(900 - left->width()) / (900 - least), double(400 - right->width()) / (400 - least), 0.02)
            << what;
    }

    // Squeezed, then dragged: from the width shown, not from the 900 kept.
    panel.resize(1200, 400);
    const int shown = left->width();
    ASSERT_LT(shown, 900);
    split->dragBy(-10);
    EXPECT_EQ(left->width(), shown - 10);
    EXPECT_EQ(panel.extent(left), shown - 10);
}
