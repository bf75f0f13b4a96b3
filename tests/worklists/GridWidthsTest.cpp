// The job grids' column widths on a first start: each column wide enough for
// its heading and a typical value, saved widths first, and the spare width
// of a wide grid taken by its text column without being saved.
#include "StopsLateFixtures.h"
#include "support/TestMain.h"

#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/grid/ColumnFit.h"
#include "board/grid/ColumnStretch.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/JobGridPanel.h"
#include "link/Globals.h"
#include "platform/Registry.h"
#include "worklists/Frames/TFrameAllAllocated.h"
#include "jobs/WorkListsServices.h"
#include "worklists/Frames/TFrameCompleted.h"
#include "worklists/LateMonitor.h"
#include "worklists/Screens/TFLateJobs.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct Grid {
    const char *name;
    const char *form; // where its settings are kept
    std::function<std::unique_ptr<JobGridPanel>()> make;
};

const Grid kGrids[] = {
    {"unallocated", "frmUnallocated", [] { return std::make_unique<TFrameUnallocated>(); }},
    {"allocated", "frmAllocated", [] { return std::make_unique<TFrameAllocated>(); }},
    {"all allocated", "frmAllAllocated", [] { return std::make_unique<TFrameAllAllocated>(); }},
    {"completed", "frmCompleted", [] { return std::make_unique<TFrameCompleted>(); }},
};

std::unique_ptr<JobGridPanel> Open(const Grid &g, int width)
{
    std::unique_ptr<JobGridPanel> panel = g.make();
    panel->resize(width, 400);
    panel->show();
    panel->attach(nullptr);
    return panel;
}

// Every column of the grid shows its drawn heading (bold, as the sort
// column's is) and a typical value of its kind without cutting either.
void ExpectColumnsFit(const QTableView *view, const char *grid, int except = -1)
{
    const auto *model = static_cast<const GridModel *>(view->model());
    QFont bold = view->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics heading(bold);
    const QFontMetrics cell(view->font());
    for (int j = 0; j < model->columnCount(); ++j) {
        if (j == except)
            continue;
        const TZELColumn &c = model->columns()[size_t(j)];
        const QString caption = model->headerData(j, Qt::Horizontal, Qt::DisplayRole).toString();
        const int width = ColumnStretch::ownWidth(view, j);
        EXPECT_NE(SampleOf(c.name), ColumnSample::Unknown) << grid << ": " << c.name.toStdString();
        EXPECT_GE(width, heading.horizontalAdvance(caption) + 8) << grid << ": " << caption.toStdString();
        EXPECT_GE(width, cell.horizontalAdvance(SampleText(SampleOf(c.name))) + 8)
            << grid << ": " << c.name.toStdString();
    }
}

TEST(GridWidthsTest, EveryColumnFitsItsHeadingAndATypicalValue)
{
    for (const Grid &g : kGrids) {
        std::unique_ptr<JobGridPanel> panel = Open(g, 1600);
        // Every column of the table, not only those shown by default.
        for (TZELColumn &c : panel->columns)
            c.enabled = true;
        panel->FixActiveColumns();
        ExpectColumnsFit(panel->JobList, g.name);
        panel->detach();
    }
}

TEST(GridWidthsTest, ASavedWidthWinsOverTheDesignWidth)
{
    for (const Grid &g : kGrids) {
        int kind = -1;
        {
            std::unique_ptr<JobGridPanel> panel = Open(g, 1600);
            kind = panel->activecolumns.at(1).kind;
            panel->detach();
        }
        platform::Registry reg = DespatchUserKey(__global_regsetting + QLatin1Char('\\') + QString::fromLatin1(g.form));
        reg.writeInteger(QStringLiteral("col%1").arg(kind), 31);
        std::unique_ptr<JobGridPanel> panel = Open(g, 500);
        EXPECT_EQ(panel->JobList->columnWidth(1), 31) << g.name;
        ExpectColumnsFit(panel->JobList, g.name, 1);
        panel->detach();
    }
}

TEST(GridWidthsTest, TheSpareWidthIsShownButNotKept)
{
    for (const Grid &g : kGrids) {
        std::unique_ptr<JobGridPanel> panel = Open(g, 1600);
        const int stretch = ColumnStretch::install(panel->JobList)->stretchSection();
        ASSERT_GE(stretch, 0) << g.name;
        const int own = panel->gridColumnWidth(stretch);
        EXPECT_GT(panel->JobList->columnWidth(stretch), own) << g.name << ": the wide grid has spare width";
        panel->keepGridWidths();
        for (const TZELColumn &c : panel->columns)
            if (c.kind == panel->activecolumns.at(size_t(stretch)).kind)
                EXPECT_EQ(c.width, own) << g.name;
        panel->resize(300, 400);
        EXPECT_EQ(panel->JobList->columnWidth(stretch), own) << g.name << ": a narrow grid has none";
        panel->detach();
    }
}

TEST(GridWidthsTest, TheLateJobsGridsFitToo)
{
    using namespace corvane::test;
    FixClock();
    InitJobListHandler();
    ResetDriverListHandler();
    InstallStopsAndLateJobs();
    workListServices().ShowLateJobsWindow();
    TFLateJobs *w = FLateJobs;
    ASSERT_TRUE(w);
    const std::pair<const char *, const QTableView *> grids[] = {
        {"late pickups", w->LatePUList}, {"late deliveries", w->LateDropList}, {"driver's jobs", w->DriverJobs}};
    for (const auto &[name, view] : grids)
        ExpectColumnsFit(view, name);
    ResetLateJobsWindow();
    SetLocalClockForTest(QDateTime());
}

}
