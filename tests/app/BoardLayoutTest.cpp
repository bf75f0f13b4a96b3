// The development site's own layout file, as a despatcher with fresh
// settings meets it on a laptop and on a desktop screen, a driver chosen and
// a job in hand: every panel keeps its heading, the heading row and three
// rows of its grid (the driver list three rows of buttons), no panel lies
// under another, and every title and button shows its whole text.
#include "BoardSiteFixture.h"
#include "support/ShownTexts.h"

#include "board/Frames/TFrameHMenu.h"
#include "board/grid/GridDelegate.h"
#include "drivers/Frames/DriverButtonBoard.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using corvane::test::ExpectWholeTexts;
using corvane::test::FoldedAway;
using corvane::test::ShownRect;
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
    for (qsizetype i = 0; i < panels.size(); ++i)
        for (qsizetype j = i + 1; j < panels.size(); ++j) {
            const QRect a(panels[i]->mapTo(window.get(), QPoint()), panels[i]->size());
            const QRect b(panels[j]->mapTo(window.get(), QPoint()), panels[j]->size());
            EXPECT_FALSE(a.intersects(b)) << panels[i]->objectName().toStdString() << " and "
                                          << panels[j]->objectName().toStdString() << " overlap";
        }
    EXPECT_GE(panels.size(), 10) << "the development layout places the board's panels";
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardLayoutTest, ::testing::Values(QSize(1366, 768), QSize(1600, 1000)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}
