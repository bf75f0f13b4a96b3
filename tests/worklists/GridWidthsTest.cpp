// The job grids' column widths on a first start: each column wide enough for
// its heading and a typical value, saved widths first, and the spare width
// of a wide grid taken by its text column without being saved.
#include "StopsLateFixtures.h"
#include "support/GridRowFits.h"
#include "support/TestMain.h"

#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFJobSearch.h"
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
#include "drivers/Screens/TFJobAssetSearch.h"
#include "worklists/Frames/TFrameDropBox.h"
#include "worklists/Screens/TFCheckCompleted.h"
#include "worklists/Screens/TFLastAllocated.h"
#include "worklists/Screens/TFLateJobs.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Opens job grids as a user first meets them and measures their columns in pixels against the
// fonts they draw with. A table of factories supplies the panels; Open shows and attaches one at a
// chosen width, and the test detaches it before it is destroyed. Changes to the enabled flags
// reach the table through FixActiveColumns. The late jobs window and the search windows are
// measured too, after the clock, the job list and the driver list have been set up in that order.
struct Grid {
    const char *name;
    const char *form; // where its settings are kept
    // A factory, not a panel, because a test may need the same grid twice: the saved-width test
    // opens it once to learn a column's kind and again after writing the setting.
    std::function<std::unique_ptr<JobGridPanel>()> make;
};

// The drop box is not in this table, so the loops over it leave that grid out; the test for
// yesterday's job adds it to its own copy.
const Grid kGrids[] = {
    {"unallocated", "frmUnallocated", [] { return std::make_unique<TFrameUnallocated>(); }},
    {"allocated", "frmAllocated", [] { return std::make_unique<TFrameAllocated>(); }},
    {"all allocated", "frmAllAllocated", [] { return std::make_unique<TFrameAllAllocated>(); }},
    {"completed", "frmCompleted", [] { return std::make_unique<TFrameCompleted>(); }},
};

// The width decides what a test sees: at 1600 the text column has spare width to take, at 300 it
// has none. The caller owns the panel and must call detach before letting it go.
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
    // The cast is unchecked, so only views whose model is a GridModel may be passed in.
    const auto *model = static_cast<const GridModel *>(view->model());
    QFont bold = view->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics heading(bold);
    const QFontMetrics cell(view->font());
    for (int j = 0; j < model->columnCount(); ++j) {
        // The excepted column is one the test has narrowed on purpose, so it need not fit.
        if (j == except)
            continue;
        const TZELColumn &c = model->columns()[size_t(j)];
        const QString caption = model->headerData(j, Qt::Horizontal, Qt::DisplayRole).toString();
        // The column's own width is measured, not the drawn one: a stretched text column would
        // pass on its spare width alone.
        const int width = ColumnStretch::ownWidth(view, j);
        // A column name without a sample fails here, so a new column needs its typical value added
        // before its width can be judged.
        EXPECT_NE(SampleOf(c.name), ColumnSample::Unknown) << grid << ": " << c.name.toStdString();
        // Eight pixels are asked for beyond the text: a heading 40 pixels wide needs a column of
        // at least 48.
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
        // Setting the flags alone does not change the table; this call puts the newly enabled
        // columns into it.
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
            // Widths are stored by a column's kind, not its place, so the kind of the second
            // column is read from a first panel, which is gone before the setting is written.
            kind = panel->activecolumns.at(1).kind;
            panel->detach();
        }
        platform::Registry reg = DespatchUserKey(__global_regsetting + QLatin1Char('\\') + QString::fromLatin1(g.form));
        // The value name is "col" and the kind, so kind 3 would be stored as "col3". It is written
        // before the second Open, which has to pick it up.
        reg.writeInteger(QStringLiteral("col%1").arg(kind), 31);
        std::unique_ptr<JobGridPanel> panel = Open(g, 500);
        EXPECT_EQ(panel->JobList->columnWidth(1), 31) << g.name;
        // Column 1 is left out because its 31 pixels come from the setting; the other columns must
        // still have their design widths.
        ExpectColumnsFit(panel->JobList, g.name, 1);
        panel->detach();
    }
}

TEST(GridWidthsTest, TheSpareWidthIsShownButNotKept)
{
    for (const Grid &g : kGrids) {
        std::unique_ptr<JobGridPanel> panel = Open(g, 1600);
        // A negative section means that no column takes the spare width, and the checks below
        // would then have nothing to index.
        const int stretch = ColumnStretch::install(panel->JobList)->stretchSection();
        ASSERT_GE(stretch, 0) << g.name;
        const int own = panel->gridColumnWidth(stretch);
        EXPECT_GT(panel->JobList->columnWidth(stretch), own) << g.name << ": the wide grid has spare width";
        // Keeping the widths while the text column is drawn wide is the risky moment: storing the
        // drawn width would make the spare width permanent.
        panel->keepGridWidths();
        for (const TZELColumn &c : panel->columns)
            if (c.kind == panel->activecolumns.at(size_t(stretch)).kind) {
                EXPECT_EQ(c.width, own) << g.name;
            }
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
    // The window is reset before the clock, so it goes while the time it was opened under still
    // stands.
    ResetLateJobsWindow();
    SetLocalClockForTest(QDateTime());
}

// Just after midnight a job of yesterday shows its date with its times:
// "B4 30/12 23:45 DE" in the ready columns, and "30/12 23:48" in the booked,
// allocated, picked up and completed columns of the grids that date them.
// Every job grid and the job search show it whole at their design widths.
TEST(GridWidthsTest, AJobOfYesterdayShowsWholeInEveryJobGrid)
{
    using namespace corvane::test;
    // The guard has a name so that it lives to the end of the test; an unnamed one would be
    // destroyed on this very line.
    const ClockAfterMidnight clock;
    InitJobListHandler();
    ResetDriverListHandler();
    InstallStopsAndLateJobs();
    const TListJob *job = PushJobOfYesterday(7);
    ASSERT_TRUE(job);

    std::vector<Grid> panels(std::begin(kGrids), std::end(kGrids));
    panels.push_back({"drop box", "frmDropBox", [] { return std::make_unique<TFrameDropBox>(); }});
    for (const Grid &g : panels) {
        std::unique_ptr<JobGridPanel> panel = Open(g, 1366);
        for (TZELColumn &c : panel->columns)
            c.enabled = true;
        panel->FixActiveColumns();
        // With this job as the grid's only row, row 0 below is certain to be the job of yesterday.
        ShowOnly(panel->JobList, *job);
        ExpectRowFits(panel->JobList, 0, g.name);
        panel->detach();
    }

    workListServices().ShowLateJobsWindow();
    TFLateJobs *late = FLateJobs;
    ASSERT_TRUE(late);
    for (TZELColumn &c : late->PUcolumns)
        c.enabled = true;
    for (TZELColumn &c : late->Dropcolumns)
        c.enabled = true;
    // Pickups and deliveries keep separate column lists, so each needs its own call after its
    // flags are set.
    late->FixPickupColumns();
    late->FixDeliveryColumns();
    const std::pair<const char *, const QTableView *> lateGrids[] = {
        {"late pickups", late->LatePUList}, {"late deliveries", late->LateDropList}, {"driver's jobs", late->DriverJobs}};
    for (const auto &[name, view] : lateGrids) {
        ShowOnly(view, *job);
        ExpectRowFits(view, 0, name);
    }
    ResetLateJobsWindow();

    // These windows are built but not shown, and the job is put straight into their grids, so no
    // search has to find it.
    TFLastAllocated lastAllocated;
    TFCheckCompleted checkCompleted;
    TFJobAssetSearch byAsset;
    const std::pair<const char *, const QTableView *> windows[] = {{"last allocated", lastAllocated.JobList},
                                                                  {"completed job check", checkCompleted.CompletedJobList},
                                                                  {"jobs by asset", byAsset.JobList}};
    for (const auto &[name, view] : windows) {
        ShowOnly(view, *job);
        ExpectRowFits(view, 0, name);
    }

    TFJobSearch search;
    search.JobNo->setText(QString::number(job->book));
    search.Search();
    // The job search is filled by a real search on the job number; exactly one result makes row 0
    // the job meant.
    ASSERT_EQ(search.results().size(), 1u);
    ExpectRowFits(search.Grid, 0, "job search");
}

}
