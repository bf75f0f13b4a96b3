// The development site's own layout file, as a despatcher with fresh
// settings meets it on a laptop and on a desktop screen, a driver chosen and
// a job in hand: every panel keeps its heading, the heading row and three
// rows of its grid (the driver list three rows of buttons), no panel lies
// under another, and every title and button shows its whole text.
#include "BoardSiteFixture.h"
#include "support/ShownTexts.h"

#include "board/Frames/TFrameHMenu.h"
#include "board/TAlignPanel.h"
#include "board/TLayoutPanel.h"
#include "board/grid/GridDelegate.h"
#include "link/Globals.h"
#include "platform/WebPage.h"
#include "platform/Registry.h"
#include "drivers/Frames/DriverButtonBoard.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using corvane::test::ExpectWholeText;
using corvane::test::ExpectWholeTexts;
using corvane::test::FoldedAway;
using corvane::test::ShownRect;
using corvane::test::ShownTextOf;
using corvane::test::waitFor;

// What a panel must show to be worked: the rows of its grids, or of its
// driver buttons, or of its page; and, for a grid whose every figure is
// read, each column's heading and texts whole.
struct PanelNeed {
    const char *component;
    enum Body { None, Grids, DriverButtons, Page } body;
    int rows;
    bool wholeColumns = false;
};

const PanelNeed Needs[] = {
    {"FrameHMenu", PanelNeed::None, 0},
    {"FrameUnallocated", PanelNeed::Grids, 3},
    {"FrameAllocated", PanelNeed::Grids, 3},
    {"FrameAllocatedStops", PanelNeed::Grids, 3},
    {"FrameAllAllocated", PanelNeed::Grids, 3},
    {"FrameCompleted", PanelNeed::Grids, 3},
    {"frameDropBox", PanelNeed::Grids, 3},
    {"FrameChat", PanelNeed::Grids, 3},
    {"FrameMessageList", PanelNeed::Grids, 3},
    {"FrameQueries", PanelNeed::Grids, 3},
    {"frameDriverLocation", PanelNeed::Grids, 3},
    {"frameDriverEarnings", PanelNeed::Grids, 3, true},
    {"FrameAsset", PanelNeed::Grids, 3},
    {"FrameDriverList", PanelNeed::DriverButtons, 3},
    {"frameJobDetails", PanelNeed::Page, 3},
};

const PanelNeed *needOf(const QString &component)
{
    for (const PanelNeed &n : Needs)
        if (component == QLatin1String(n.component))
            return &n;
    return nullptr;
}

class BoardLayoutTest : public ::testing::TestWithParam<QSize>, protected BoardSiteFixture {
protected:
    void SetUp() override
    {
        // The day's clock at noon (the login's own choice): the drivers'
        // places and work, which their headings show, are the same whenever
        // the test runs.
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
    }
    void TearDown() override { stopBoardSite(); }

    // Lets the panels take what the lists pushed and lay themselves out.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The driver whose number and name make the longest heading: the
    // allocated and completed panels show him beside their titles.
    static int longestNamedDriver()
    {
        int best = 0;
        qsizetype longest = -1;
        for (const std::unique_ptr<TdriverDetails> &d : dlHandler->driverList()) {
            const qsizetype length = (d->despno + d->drfname + d->drsname).size();
            if (length > longest) {
                longest = length;
                best = d->drNumber;
            }
        }
        return best;
    }

    // The first allocated job of the day's work still to do.
    static std::optional<TListJob> allocatedJob()
    {
        std::optional<TListJob> found;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (!found && j.drno > 0 && j.time_a.isValid())
                found = j;
        });
        return found;
    }

    void checkGrids(const QWidget *panel, int rows)
    {
        int grids = 0;
        for (const QTableView *grid : panel->findChildren<QTableView *>()) {
            if (!grid->isVisible() || FoldedAway(grid, panel))
                continue;
            ++grids;
            const std::string what = panel->objectName().toStdString();
            if (grid->horizontalHeader()->isVisible()) {
                EXPECT_EQ(ShownRect(grid->horizontalHeader()).height(), grid->horizontalHeader()->height())
                    << what << ": the heading row is cut";
            }
            const int rowHeight = grid->verticalHeader()->defaultSectionSize();
            EXPECT_GE(ShownRect(grid->viewport()).height(), rows * rowHeight)
                << what << ": fewer than " << rows << " rows of " << rowHeight << " pixels";
        }
        EXPECT_GT(grids, 0) << panel->objectName().toStdString() << " shows no grid";
    }

    // Every column in the view, wide enough for its heading and its texts.
    static void checkColumns(const QWidget *panel)
    {
        for (const QTableView *grid : panel->findChildren<QTableView *>()) {
            if (!grid->isVisible() || FoldedAway(grid, panel))
                continue;
            const QHeaderView *header = grid->horizontalHeader();
            const QAbstractItemModel *model = grid->model();
            const int headerMargins = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int c = 0; c < model->columnCount(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                const QString heading = model->headerData(c, Qt::Horizontal).toString();
                int needed = QFontMetrics(header->font()).horizontalAdvance(heading) + headerMargins;
                QString widest = heading;
                for (int r = 0; r < model->rowCount(); ++r) {
                    const QString text = model->index(r, c).data().toString();
                    const int width = QFontMetrics(grid->font()).horizontalAdvance(text) + GridDelegate::TextMargin + 1;
                    if (width > needed) {
                        needed = width;
                        widest = text;
                    }
                }
                const int left = std::max(0, header->sectionViewportPosition(c));
                const int right = std::min(grid->viewport()->width(), header->sectionViewportPosition(c) + header->sectionSize(c));
                EXPECT_GE(right - left, needed) << panel->objectName().toStdString() << ": column \"" << heading.toStdString()
                                                << "\" shows " << (right - left) << " of the " << needed << " pixels \""
                                                << widest.toStdString() << "\" needs";
            }
        }
    }

    // No two of the widgets lie over one another (one inside another aside);
    // where and what name them in a failure.
    static void expectApart(const QList<const QWidget *> &widgets, const QWidget *in, const std::string &where)
    {
        const auto name = [](const QWidget *w) {
            const QString text = ShownTextOf(w);
            return (text.isEmpty() ? w->objectName() : QLatin1Char('"') + text + QLatin1Char('"')).toStdString();
        };
        for (qsizetype i = 0; i < widgets.size(); ++i)
            for (qsizetype j = i + 1; j < widgets.size(); ++j) {
                if (widgets[i]->isAncestorOf(widgets[j]) || widgets[j]->isAncestorOf(widgets[i]))
                    continue;
                const QRect a(widgets[i]->mapTo(in, QPoint()), widgets[i]->size());
                const QRect b(widgets[j]->mapTo(in, QPoint()), widgets[j]->size());
                EXPECT_FALSE(a.intersects(b)) << where << ": " << name(widgets[i]) << " and " << name(widgets[j]) << " overlap";
            }
    }

    static void checkDriverButtons(const QWidget *panel, int rows)
    {
        const auto *board = panel->findChild<DriverButtonBoard *>();
        ASSERT_TRUE(board);
        const auto *area = qobject_cast<const QAbstractScrollArea *>(board->parentWidget()->parentWidget());
        ASSERT_TRUE(area);
        const int shownHeight = ShownRect(area->viewport()).height();
        std::set<int> shownRows;
        for (const driverlist::GroupedItem &item : board->layoutItems().items)
            if (!item.heading && item.rect.bottom() < shownHeight)
                shownRows.insert(item.rect.top());
        EXPECT_GE(int(shownRows.size()), rows) << "driver buttons in rows of the " << shownHeight << " pixels shown";
    }

    // A button that a narrow panel offers in the menu of the "»" at its
    // edge, under it or beyond it, is not cut.
    static bool offeredByMore(const QWidget *w)
    {
        const auto *more = w->parentWidget()->findChild<const QWidget *>(QStringLiteral("moreButtons"), Qt::FindDirectChildrenOnly);
        return more && more != w && more->isVisible() && w->geometry().right() >= more->x();
    }

    // What a hand does to a splitter: pressed, drawn in steps to a point
    // of the window (as far as it goes, or beyond), let go.
    void dragSplitter(TEdgeSplitter *s, const QPoint &toInWindow)
    {
        const QPoint start = s->mapToGlobal(s->rect().center());
        const QPoint end = window->mapToGlobal(toInWindow);
        QTest::mousePress(s, Qt::LeftButton, {}, s->rect().center());
        QPoint to = start;
        for (int step = 1; step <= 10; ++step) {
            to = start + (end - start) * step / 10;
            QTest::mouseMove(s, s->mapFromGlobal(to));
        }
        QTest::mouseRelease(s, Qt::LeftButton, {}, s->mapFromGlobal(to));
        settle();
    }

    // Every panel of the board keeps its heading, its buttons and a sliver
    // of its list, lies clear of the others and shows every text whole; the
    // earnings show their every column, the asset list its every grid.
    // Without inView, what the window shows of them is left to the caller.
    void expectEveryPanelWhole(const std::string &where, bool inView = true)
    {
        QList<const QWidget *> panels;
        for (const QPointer<QWidget> &f : window->frameList) {
            if (!f || !f->isVisible())
                continue;
            const std::string what = where + ": " + f->objectName().toStdString();
            EXPECT_GE(f->width(), f->minimumSizeHint().width()) << what << " is squeezed below what it shows";
            EXPECT_GE(f->height(), f->minimumSizeHint().height()) << what << " is squeezed below what it shows";
            if (inView) {
                EXPECT_EQ(ShownRect(f), f->rect()) << what << " does not lie wholly in the window";
            }
            QList<const QWidget *> parts;
            for (const QWidget *w : f->findChildren<QWidget *>()) {
                if (!w->isVisible() || FoldedAway(w, f) || offeredByMore(w))
                    continue;
                if (inView && !ShownTextOf(w).trimmed().isEmpty())
                    ExpectWholeText(w, what);
                if (!(qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)))
                    continue;
                bool overGrid = false;
                for (const QWidget *p = w->parentWidget(); p && p != f; p = p->parentWidget())
                    overGrid = overGrid || qobject_cast<const QAbstractScrollArea *>(p);
                if (!overGrid)
                    parts << w;
            }
            expectApart(parts, f, what);
            panels << f;
        }
        expectApart(panels, window.get(), where);
        if (const QWidget *earnings = window->findChild<QWidget *>(QStringLiteral("frameDriverEarnings"))) {
            SCOPED_TRACE(where);
            checkColumns(earnings);
        }
        const QWidget *assets = window->findChild<QWidget *>(QStringLiteral("FrameAsset"));
        if (assets && inView) {
            int grids = 0;
            for (const QTableView *grid : assets->findChildren<QTableView *>()) {
                const QWidget *column = grid->parentWidget();
                if (!column->isVisible() || column->width() <= 1)
                    continue;
                ++grids;
                EXPECT_EQ(ShownRect(column).width(), column->width()) << where << ": an asset grid is cut";
            }
            EXPECT_EQ(grids, 3) << where << ": trucks, trailers and equipment";
        }
    }

    static void checkPage(const QWidget *panel, int rows)
    {
        const QWidget *page = panel->findChild<QWidget *>(QStringLiteral("PageArea"));
        ASSERT_TRUE(page);
        EXPECT_GE(ShownRect(page).height(), rows * QFontMetrics(panel->font()).lineSpacing())
            << panel->objectName().toStdString() << ": the page shows fewer than " << rows << " lines";
    }
};

TEST_P(BoardLayoutTest, EveryPanelCanBeWorkedAndShowsItsWholeTexts)
{
    const QSize screen = GetParam();
    // The window's inside under a title bar, as on a desktop without panels.
    ASSERT_TRUE(showBoard(screen.width(), screen.height() - 24));
    window->SelectDriver(longestNamedDriver());
    // A job in hand: the job details show their job's buttons once they
    // have loaded it (SMS is there for every job).
    const std::optional<TListJob> job = allocatedJob();
    ASSERT_TRUE(job);
    window->ShowJob(job->book, job->bday, true, false);
    ASSERT_TRUE(waitFor([&] {
        const auto *sms = window->findChild<QToolButton *>(QStringLiteral("btnSMS"));
        return sms && sms->isVisible();
    }));
    // The heading bar's date and clock show from its clock's first tick.
    const auto *heading = window->findChild<TFrameHMenu *>(QStringLiteral("FrameHMenu"));
    ASSERT_TRUE(heading);
    ASSERT_TRUE(waitFor([&] { return !heading->DateLabel->text().isEmpty(); }));
    settle();

    QList<const QWidget *> panels;
    for (const QPointer<QWidget> &frame : window->frameList) {
        if (!frame || !frame->isVisible())
            continue;
        SCOPED_TRACE(frame->objectName().toStdString());
        const PanelNeed *need = needOf(frame->objectName());
        ASSERT_TRUE(need) << "no usable size is known for this panel";
        ExpectWholeTexts(frame, frame->objectName().toStdString());
        switch (need->body) {
        case PanelNeed::Grids:
            checkGrids(frame, need->rows);
            if (need->wholeColumns)
                checkColumns(frame);
            break;
        case PanelNeed::DriverButtons: checkDriverButtons(frame, need->rows); break;
        case PanelNeed::Page: checkPage(frame, need->rows); break;
        case PanelNeed::None: break;
        }
        EXPECT_EQ(ShownRect(frame), frame->rect()) << "the panel does not lie wholly in the window";
        panels << frame;
    }
    // No panel lies under another.
    expectApart(panels, window.get(), "the board");
    EXPECT_GE(panels.size(), 10) << "the development layout places the board's panels";
}

// Job Details as the board lays it out, for the jobs of the day with the
// longest customers, callers and suburbs: the job's number (an own number
// with a hyphen), its customer and caller and each stop's suburb stand whole
// on their lines, and the page is no wider than its panel, so nothing is cut
// at the panel's edge; the page shown at once from the list and the page the
// server's answer brings alike.
TEST_P(BoardLayoutTest, TheJobDetailsPageShowsItsTextsWholeWithinItsPanel)
{
    const QSize screen = GetParam();
    ASSERT_TRUE(showBoard(screen.width(), screen.height() - 24));
    auto *details = window->findChild<TframeJobDetails *>();
    ASSERT_TRUE(details);
    // The jobs whose texts ask the most room.
    std::vector<TListJob> jobs;
    for (const auto length : std::initializer_list<std::function<qsizetype(const TListJob &)>>{
             [](const TListJob &j) { return j.CustName.size(); }, [](const TListJob &j) { return j.caller.size(); },
             [](const TListJob &j) { return j.fromsub.size() + j.tosub.size(); }}) {
        std::optional<TListJob> longest;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (!longest || length(j) > length(*longest))
                longest = j;
        });
        ASSERT_TRUE(longest);
        jobs.push_back(*longest);
    }
    for (const TListJob &job : jobs) {
        SCOPED_TRACE(job.book);
        QStringList whole{job.ShownNumber(), job.CustName.trimmed(), job.caller.trimmed(), job.fromsub.trimmed(),
                          job.tosub.trimmed()};
        whole.removeAll(QString());
        window->ShowJob(job.book, job.bday, true, false);
        // The answers come back later, into a value the asking outlives.
        auto answer = std::make_shared<QString>();
        auto asking = std::make_shared<bool>(false);
        QJsonArray texts;
        for (const QString &t : whole)
            texts.append(t);
        const QString script =
            QStringLiteral(
                "(function (texts) {"
                " var bad = [], d = document.documentElement;"
                " if (!document.body || texts.some(function (t) { return document.body.innerText.indexOf(t) < 0; }))"
                "  return 'not shown yet';"
                " if (d.scrollWidth > d.clientWidth) bad.push('the page ' + d.scrollWidth + ' wide in ' + d.clientWidth);"
                " texts.forEach(function (t) {"
                "  var w = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT), n, found = false;"
                "  while ((n = w.nextNode())) {"
                "   var at = n.data.indexOf(t); if (at < 0) continue; found = true;"
                "   var r = document.createRange(); r.setStart(n, at); r.setEnd(n, at + t.length);"
                "   var tops = {}; Array.from(r.getClientRects()).forEach(function (b) {"
                "    if (b.width > 0) tops[Math.round(b.top)] = 1; });"
                "   if (Object.keys(tops).length > 1) bad.push(t + ' on ' + Object.keys(tops).length + ' lines');"
                "   if (r.getBoundingClientRect().right > d.clientWidth + 0.5) bad.push(t + ' cut at the edge');"
                "  }"
                "  if (!found) bad.push(t + ' not on the page');"
                " });"
                " return bad.length ? bad.join('; ') : 'whole';"
                "})(%1)")
                .arg(QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact)));
        // Asked until the page shows every text (the caller only once the
        // server's answer is in), then judged.
        const bool shown = waitFor(
            [&] {
                if (!answer->isEmpty() && *answer != QLatin1String("not shown yet"))
                    return true;
                if (details->WB && !*asking) {
                    *asking = true;
                    details->WB->runScript(script, [answer, asking](const QVariant &v) {
                        *answer = v.toString();
                        *asking = false;
                    });
                }
                return false;
            },
            20000);
        ASSERT_TRUE(shown) << "the page never showed " << whole.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(*answer, QStringLiteral("whole"));
    }
}

// Splitters dragged as far as a hand takes them, the one above All Allocated
// Work up towards the heading bar and the one under Unallocated Work down:
// every panel still has the room its heading, its buttons and a sliver of
// its list need, and nothing of one is drawn over another.
TEST_P(BoardLayoutTest, SplittersLeaveEveryPanelItsHeadingAndItsButtons)
{
    const QSize screen = GetParam();
    ASSERT_TRUE(showBoard(screen.width(), screen.height() - 24));
    settle();
    const auto frame = [&](const char *name) { return window->findChild<QWidget *>(QLatin1String(name)); };
    const auto at = [&](const QWidget *w) { return QRect(w->mapTo(window.get(), QPoint()), w->size()); };
    // The splitter lying against a panel's row: above it or below it.
    const auto splitterBy = [&](const QWidget *panel, bool above) -> TEdgeSplitter * {
        const QRect row = at(panel->parentWidget());
        for (TEdgeSplitter *s : window->findChildren<TEdgeSplitter *>()) {
            const QRect r = at(s);
            if (r.width() > r.height() && r.left() <= row.left() && r.right() >= row.right() &&
                (above ? r.bottom() + 1 == row.top() : r.top() == row.bottom() + 1))
                return s;
        }
        return nullptr;
    };
    // A hand's drag, in steps, to a height in the window.
    const auto drag = [&](TEdgeSplitter *s, int toY) { dragSplitter(s, QPoint(at(s).center().x(), toY)); };

    QWidget *allAllocated = frame("FrameAllAllocated");
    QWidget *unallocated = frame("FrameUnallocated");
    ASSERT_TRUE(allAllocated && unallocated);
    TEdgeSplitter *aboveAllAllocated = splitterBy(allAllocated, true);
    ASSERT_TRUE(aboveAllAllocated);
    const int tallBefore = allAllocated->height();
    drag(aboveAllAllocated, 420);
    EXPECT_GT(allAllocated->height(), tallBefore) << "the drag took the row up";
    TEdgeSplitter *underUnallocated = splitterBy(unallocated, false);
    ASSERT_TRUE(underUnallocated);
    drag(underUnallocated, at(underUnallocated).top() + 400);
    expectEveryPanelWhole("the rows dragged");
}

// Every splitter of the board, each dragged by a hand as far as it goes one
// way and then the other (the one between the board and the right-hand
// column fully to the left first): each stops where a panel would lose its
// heading, its buttons, its columns or its grids.
TEST_P(BoardLayoutTest, EverySplitterStopsWhereAPanelWouldLoseWhatItShows)
{
    const QSize screen = GetParam();
    ASSERT_TRUE(showBoard(screen.width(), screen.height() - 24));
    window->SelectDriver(longestNamedDriver());
    settle();
    const auto at = [&](const QWidget *w) { return QRect(w->mapTo(window.get(), QPoint()), w->size()); };
    QList<TEdgeSplitter *> splitters = window->findChildren<TEdgeSplitter *>();
    // The column splitter first, as the despatcher met it.
    std::stable_sort(splitters.begin(), splitters.end(),
                     [](const TEdgeSplitter *a, const TEdgeSplitter *b) { return a->height() > b->height(); });
    ASSERT_GE(splitters.size(), 8);
    const TEdgeSplitter *column = splitters.front();
    ASSERT_EQ(column->align(), XMLAlign::Right);
    ASSERT_EQ(column->parentWidget(), window->clientArea()) << "between the board and the right-hand column";
    expectEveryPanelWhole("as laid out");

    const QRect inside = window->clientArea()->rect();
    for (TEdgeSplitter *s : splitters) {
        const bool across = s->align() == XMLAlign::Top || s->align() == XMLAlign::Bottom;
        for (const bool towardsStart : {true, false}) {
            const QRect r = at(s);
            const QPoint to = across ? QPoint(r.center().x(), towardsStart ? -50 : inside.height() + 50)
                                     : QPoint(towardsStart ? -50 : inside.width() + 50, r.center().y());
            const std::string where = std::string(across ? "a row splitter at y " : "a column splitter at x ")
                                      + std::to_string(across ? r.top() : r.left()) + " dragged "
                                      + (across ? (towardsStart ? "up" : "down") : (towardsStart ? "left" : "right"));
            dragSplitter(s, to);
            expectEveryPanelWhole(where);
        }
    }
}

// A board restored in a window smaller than its panels need (1000 × 700),
// with saved sizes that would cut its panels: every panel keeps what it
// shows, and what does not fit is reached by scrolling the board.
TEST_P(BoardLayoutTest, AWindowTooSmallForThePanelsScrollsTheBoardAndCutsNone)
{
    // Sizes a despatcher left: the right-hand column nearly the whole
    // screen, the allocated work wider than the board, a row of nothing.
    platform::Registry saved = DespatchUserKey();
    saved.writeInteger(QStringLiteral("PanelNumber0-width"), GetParam().width() - 40);
    saved.writeInteger(QStringLiteral("FrameAllocated-width"), 5000);
    saved.writeInteger(QStringLiteral("PanelNumber2-height"), 2);
    ASSERT_TRUE(showBoard(1000, 700));
    settle();
    auto *board = window->findChild<QScrollArea *>(QStringLiteral("BoardScroll"));
    ASSERT_TRUE(board);
    EXPECT_GE(window->clientArea()->width(), window->clientArea()->leastSize().width());
    EXPECT_GE(window->clientArea()->height(), window->clientArea()->leastSize().height());
    expectEveryPanelWhole("a 1000 x 700 window", false);
    // Each panel can be brought wholly into view (the heading bar, as wide
    // as the board, a part at a time), and then shows its texts whole.
    EXPECT_TRUE(board->horizontalScrollBar()->isVisible() || board->verticalScrollBar()->isVisible());
    for (const QPointer<QWidget> &f : window->frameList) {
        if (!f || !f->isVisible())
            continue;
        const std::string what = "a 1000 x 700 window, scrolled to " + f->objectName().toStdString();
        if (f->width() <= board->viewport()->width() && f->height() <= board->viewport()->height()) {
            board->ensureWidgetVisible(f, 0, 0);
            EXPECT_EQ(ShownRect(f), f->rect()) << what;
        }
        for (QWidget *w : f->findChildren<QWidget *>()) {
            if (ShownTextOf(w).trimmed().isEmpty() || !w->isVisible() || FoldedAway(w, f) || offeredByMore(w))
                continue;
            board->ensureWidgetVisible(w, 0, 0);
            ExpectWholeText(w, what);
        }
    }

    // A window large enough again shows the board without scrolling, the
    // saved sizes brought within what the panels need.
    window->resize(GetParam().width(), GetParam().height() - 24);
    settle();
    EXPECT_FALSE(board->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(board->verticalScrollBar()->isVisible());
    expectEveryPanelWhole("the window made large again");
}

// The board closed and started again twice, the right-hand column and
// Allocated Work dragged to sizes of the despatcher's own and the other
// panels as the layout file has them: at each start every panel shows the
// size saved for it at the close before, whatever the panels needed before
// they were built.
TEST_P(BoardLayoutTest, TheSizesSavedAtACloseAreTheSizesShownAtTheNextStart)
{
    const QSize screen = GetParam();
    ASSERT_TRUE(showBoard(screen.width(), screen.height() - 24));
    settle();
    // Each filled panel and panel on an edge of what holds it, and its size
    // across that edge as shown, by the name it is saved under.
    const auto shown = [&] {
        std::map<QString, int> out;
        QList<QWidget *> parts;
        for (const QPointer<TLayoutPanel> &p : window->panelList)
            parts << p.data();
        for (const QPointer<QWidget> &f : window->frameList)
            parts << f.data();
        for (const QWidget *w : std::as_const(parts)) {
            const auto *holder = w ? qobject_cast<const TAlignPanel *>(w->parentWidget()) : nullptr;
            if (!holder)
                continue;
            const XMLAlign a = holder->alignOf(w);
            if (a == XMLAlign::Top || a == XMLAlign::Bottom)
                out[w->objectName() + QStringLiteral("-height")] = w->height();
            else if (a == XMLAlign::Left || a == XMLAlign::Right)
                out[w->objectName() + QStringLiteral("-width")] = w->width();
        }
        return out;
    };
    const auto splitterOf = [&](const char *name) -> TEdgeSplitter * {
        const QWidget *w = window->findChild<QWidget *>(QLatin1String(name));
        for (TEdgeSplitter *s : window->findChildren<TEdgeSplitter *>())
            if (w && s->target() == w)
                return s;
        return nullptr;
    };
    const auto at = [&](const QWidget *w) { return QRect(w->mapTo(window.get(), QPoint()), w->size()); };
    TEdgeSplitter *column = splitterOf("PanelNumber0");
    TEdgeSplitter *allocated = splitterOf("FrameAllocated");
    ASSERT_TRUE(column && allocated);
    const std::map<QString, int> laidOut = shown();
    dragSplitter(column, at(column).center() - QPoint(60, 0));
    dragSplitter(allocated, at(allocated).center() - QPoint(120, 0));
    std::map<QString, int> before = shown();
    ASSERT_NE(before.at(QStringLiteral("PanelNumber0-width")), laidOut.at(QStringLiteral("PanelNumber0-width")));
    ASSERT_NE(before.at(QStringLiteral("FrameAllocated-width")), laidOut.at(QStringLiteral("FrameAllocated-width")));

    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE("start " + std::to_string(restart + 1));
        window->close();
        const platform::Registry saved = DespatchUserKey();
        for (const auto &[name, size] : before)
            EXPECT_EQ(saved.readInteger(name, -1), size) << name.toStdString() << " saved as shown";
        window.reset();
        // The next start: the window at its saved place, fed from the caches.
        window = std::make_unique<TFZELDespatch>();
        window->show();
        window->setGeometry(0, 0, screen.width(), screen.height() - 24);
        settle();
        const std::map<QString, int> now = shown();
        ASSERT_EQ(now.size(), before.size());
        for (const auto &[name, size] : now)
            EXPECT_EQ(size, saved.readInteger(name, -1)) << name.toStdString() << " shown as saved";
        before = now;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardLayoutTest, ::testing::Values(QSize(1366, 768), QSize(1600, 1000)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}

