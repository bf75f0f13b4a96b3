/*
 * Checks the asset panel, which shows trucks, trailers and equipment in three grids with a job
 * count beside each code. The fixture fills the asset lists and the job cache. CountUsage writes
 * the counts into the shared assets, and the grids show them after a timer tick or a date change.
 * Further tests cover the stored options, jobs dropped on an asset and sent to a local server, the
 * job search opened by a double click, and mouse moves that start a drag. The drag flag, the
 * server connection and the search window are globals, so the tests put them back.
 */
#include "AssetFixture.h"

#include "devserver/AssetServer.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "drivers/AssetRules.h"
#include "drivers/Frames/AssetGridModel.h"
#include "drivers/Frames/TFrameAsset.h"
#include "drivers/Screens/TFJobAssetSearch.h"
#include "jobs/TDragDrop.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/TFZELP.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

// Asset 1 (TRK-2) is on jobs 1 to 5, asset 2 (TRL-1) on job 1 only and asset 4 (TRK-1) on jobs 3
// and 5. Job 6 carries no asset. Jobs 2 and 3 lie one day before and one day after the test day.
// The expected numbers below all come from this spread, so a job added here changes several tests.
class AssetPanelTest : public AssetTest {
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        AddAsset(1, QStringLiteral("TRK-2"), QStringLiteral("TRUCK"));
        // The low byte of a colour is its red part, so 0x0000FF has to come out as red in the
        // grid.
        AddAsset(4, QStringLiteral("TRK-1"), QStringLiteral("TRUCK"), QStringLiteral("Hino 8 tonne"), 0x0000FF);
        AddAsset(2, QStringLiteral("TRL-1"), QStringLiteral("TRAILER"));
        const QDateTime today = TrailAt(9, 0), yesterday = TrailAt(9, 0).addDays(-1), tomorrow = TrailAt(9, 0).addDays(1);
        PushJob(QStringLiteral("book=\"1\" bday=\"1210107\" ") + Ready(today), {1, 2});
        PushJob(QStringLiteral("book=\"2\" bday=\"1210106\" ") + Ready(yesterday), {1});
        PushJob(QStringLiteral("book=\"3\" bday=\"1210108\" ") + Ready(tomorrow), {1, 4});
        PushJob(QStringLiteral("book=\"4\" bday=\"1210107\" mstat=\"F\" ") + Ready(today), {1});
        PushJob(QStringLiteral("book=\"5\" bday=\"1210107\" bflags=\"No\" ") + Ready(today), {1, 4});
        PushJob(QStringLiteral("book=\"6\" bday=\"1210107\" ") + Ready(today));
    }
    // Clears the search window and the drag flag even when a test stopped early at a failed
    // assertion; a flag left set would make the next test's drags fail.
    void TearDown() override
    {
        ResetJobAssetSearch();
        __global_indragdrop = false;
        AssetTest::TearDown();
    }

    static QString Cell(const TFrameAsset &p, int grid, int row, int column)
    {
        return p.models[grid]->data(p.models[grid]->index(row, column), Qt::DisplayRole).toString();
    }
    // Gives -1 for an id that is not on the list, so a missing asset cannot pass for one with no
    // jobs.
    static int Count(int id)
    {
        for (const auto &a : std::as_const(__global_assets))
            if (a->id == id)
                return a->count;
        return -1;
    }
};

TEST_F(AssetPanelTest, UsageCountsFollowTheDay)
{
    const QDate today = TrailTestDay;
    // For TRK-2, today counts jobs 1 and 2, tomorrow only job 3, and no day all three. TRK-1
    // counts job 3 alone, as its other job is costed. A day in the past is counted like today: the
    // limit is today and not the chosen day, so three days back still gives 2.
    struct Case {
        const char *what;
        QDate day;
        int truck2, trailer1, truck1;
    } cases[] = {
        // Futile (job 4) and costed (job 5) jobs never count.
        {"today: the jobs up to today", today, 2, 1, 0},
        {"an earlier day: the jobs up to today as well", today.addDays(-3), 2, 1, 0},
        {"tomorrow: only tomorrow's", today.addDays(1), 1, 0, 1},
        {"the day after tomorrow: none", today.addDays(2), 0, 0, 0},
        {"no day: every day's", QDate(), 3, 1, 1},
        {"the zero day: every day's", QDate(1899, 12, 30), 3, 1, 1},
    };
    for (const Case &c : cases) {
        // The counts live in the assets themselves and start afresh on each run. Without that, the
        // expected 2, 2, 1, 0, 3, 3 for TRK-2 would pile up from case to case.
        assetrules::CountUsage(__global_assets, *jlHandler, c.day, today);
        EXPECT_EQ(Count(1), c.truck2) << c.what;
        EXPECT_EQ(Count(2), c.trailer1) << c.what;
        EXPECT_EQ(Count(4), c.truck1) << c.what;
    }
    // An asset no longer on the site's list is passed over.
    PushJob(QStringLiteral("book=\"7\" bday=\"1210107\" ") + Ready(TrailAt(9, 0)), {99});
    // Job 7 names id 99, which no asset has. It must neither stop the count nor change that of
    // another asset.
    assetrules::CountUsage(__global_assets, *jlHandler, today, today);
    EXPECT_EQ(Count(1), 2);
}

TEST_F(AssetPanelTest, GridsShowCodesAndCountsAndAnEmptyListShowsOneRow)
{
    TFrameAsset panel;
    ASSERT_TRUE(panel.attach(nullptr));
    // The panel starts on the day of the clock, which the base fixture has set to noon of the test
    // day.
    EXPECT_EQ(panel.currentDate, TrailTestDay);
    // Sorted by code; an empty list (no equipment) still shows one empty row.
    EXPECT_EQ(panel.models[TFrameAsset::Trucks]->rowCount(), 2);
    // TRK-2 was added first, so this also shows that the rows follow the code and not the order of
    // loading.
    EXPECT_EQ(Cell(panel, TFrameAsset::Trucks, 0, 0), QStringLiteral("TRK-1"));
    EXPECT_EQ(panel.models[TFrameAsset::Trailers]->rowCount(), 1);
    EXPECT_EQ(panel.models[TFrameAsset::Equipment]->rowCount(), 1);
    // The filler row has no asset behind it. Code that turns a row into an asset must expect null
    // here, and the drag and double-click tests below rely on that.
    EXPECT_FALSE(panel.models[TFrameAsset::Equipment]->assetAt(0));
    EXPECT_EQ(Cell(panel, TFrameAsset::Equipment, 0, 0), QString());
    EXPECT_EQ(panel.models[TFrameAsset::Trucks]->headerData(1, Qt::Horizontal, Qt::DisplayRole),
              QStringLiteral("Jobs"));
    // The asset's name is the tooltip of the count cell, and its colour is the background of the
    // code cell.
    EXPECT_EQ(panel.models[TFrameAsset::Trucks]->data(panel.models[TFrameAsset::Trucks]->index(0, 1), Qt::ToolTipRole),
              QStringLiteral("Hino 8 tonne"));
    EXPECT_EQ(panel.models[TFrameAsset::Trucks]->data(panel.models[TFrameAsset::Trucks]->index(0, 0),
                                                      Qt::BackgroundRole),
              QColor(Qt::red));

    // The counts wait for the timer, or come at once with a date change.
    EXPECT_EQ(panel.AssetCountUpdate->interval(), TFrameAsset::CountIntervalMs);
    EXPECT_TRUE(panel.AssetCountUpdate->isActive());
    // The timer is running, but no event has been processed since it started, so no tick has come
    // and TRK-2 in row 1 has no count yet.
    EXPECT_EQ(Cell(panel, TFrameAsset::Trucks, 1, 1), QString());
    EXPECT_TRUE(panel.AllocateDateChange(QDateTime(TrailTestDay.addDays(1), QTime())));
    // Tomorrow has only job 3, which carries both trucks and no trailer: 1 and 1 here, and an
    // empty trailer cell, as a count of zero is not written out.
    EXPECT_EQ(Cell(panel, TFrameAsset::Trucks, 0, 1), QStringLiteral("1"));
    EXPECT_EQ(Cell(panel, TFrameAsset::Trucks, 1, 1), QStringLiteral("1"));
    EXPECT_EQ(Cell(panel, TFrameAsset::Trailers, 0, 1), QString()); // no counted job: an empty cell
    EXPECT_TRUE(panel.AllocateDateChange(QDateTime()));
    EXPECT_EQ(Cell(panel, TFrameAsset::Trucks, 1, 1), QStringLiteral("3"));

    // Each tick counts again: a new job shows at the next one.
    PushJob(QStringLiteral("book=\"8\" bday=\"1210107\" ") + Ready(TrailAt(10, 0)), {1});
    // Pushing a job does not touch the grid by itself. The panel is still set to no day, so the
    // next count finds jobs 1, 2, 3 and 8 and shows 4.
    EXPECT_EQ(Cell(panel, TFrameAsset::Trucks, 1, 1), QStringLiteral("3"));
    // The short interval spares the test the wait for the panel's normal one.
    panel.AssetCountUpdate->setInterval(20);
    EXPECT_TRUE(waitFor([&] { return Cell(panel, TFrameAsset::Trucks, 1, 1) == QLatin1String("4"); }, 3000));
}

TEST_F(AssetPanelTest, OptionsHideGridsAndSizeTheFontFromTheStoredValues)
{
    // The values are stored before the panel is made, so that it finds them when it sets itself
    // up.
    platform::Registry key = DespatchUserKey(__global_regsetting + QStringLiteral("\\frmAsset"));
    key.writeInteger(QStringLiteral("fontsize"), 11);
    key.writeBool(QStringLiteral("hideTrailers"), true);
    TFrameAsset panel;
    panel.attach(nullptr);
    EXPECT_EQ(panel.FontSize->value(), 11);
    // Rows are twice as high as the font size: 11 gives 22, and 7 gives 14 further down.
    EXPECT_EQ(panel.grids[0]->verticalHeader()->defaultSectionSize(), 22);
    // A hidden grid keeps a column one pixel wide, so test for 1 and not for 0.
    EXPECT_EQ(panel.gridColumnWidth(TFrameAsset::Trailers), 1);
    EXPECT_EQ(panel.gridColumnWidth(TFrameAsset::Trucks), TFrameAsset::GridWidth);

    panel.HideTrucks->setChecked(true);
    EXPECT_EQ(panel.gridColumnWidth(TFrameAsset::Trucks), 1);
    panel.HideTrucks->setChecked(false);
    EXPECT_EQ(panel.gridColumnWidth(TFrameAsset::Trucks), TFrameAsset::GridWidth);
    panel.FontSize->setValue(7);
    for (QTableView *g : panel.grids) {
        EXPECT_EQ(g->font().pointSize(), 7);
        EXPECT_EQ(g->verticalHeader()->defaultSectionSize(), 14);
    }
    // Closed at creation; the button opens it to its width and closes it again.
    EXPECT_EQ(panel.OptionsPanel->maximumWidth(), 0);
    panel.ToggleOptions();
    // The width gets there only while events are processed, so it is waited for and not read
    // straight after the toggle.
    EXPECT_TRUE(corvane::test::waitFor([&] { return panel.OptionsPanel->maximumWidth() == panel.optionsPanelWidth; }));
    panel.ToggleOptions();
    EXPECT_TRUE(corvane::test::waitFor([&] { return panel.OptionsPanel->maximumWidth() == 0; }));
}

TEST_F(AssetPanelTest, DragsCarryTheAssetAndDropsAddItToTheJob)
{
    devserver::DevServer server;
    devserver::ListServer lists;
    devserver::AssetServer assetUse(lists);
    // The server knows only job 1. That is why the later drop of job 2 is refused as not active.
    lists.setListItems(QStringLiteral("joblist"),
                       {{QStringLiteral("Insert"), 1, 1210107, QStringLiteral("<job book=\"1\" bday=\"1210107\"/>")}});
    assetUse.install(server);
    ASSERT_TRUE(server.listen());
    TFZELP zelp;
    zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
    // The global points to a local object, so it is set back to null at the end of the test,
    // before that object goes.
    FZELP = &zelp;
    __global_zelusername = QStringLiteral("anna");

    TFrameAsset panel;
    panel.attach(nullptr);
    TDragDrop job;
    job.fromUnalloc = true;
    job.lj = TListJob();
    job.lj->book = 1;
    job.lj->bday = 1210107;

    // Jobs from the work panels and the drop box are taken over an asset's
    // row, which becomes the current row; other drags and other rows are not.
    struct Case {
        const char *what;
        // A pointer to the flag that names the drag's source, so each case can set a different
        // one.
        bool TDragDrop::*from;
        int grid, row;
        bool taken;
    } cases[] = {
        {"unallocated", &TDragDrop::fromUnalloc, TFrameAsset::Trucks, 1, true},
        {"allocated", &TDragDrop::fromAlloc, TFrameAsset::Trucks, 0, true},
        {"drop box", &TDragDrop::fromBox, TFrameAsset::Trailers, 0, true},
        {"manifest builder", &TDragDrop::fromMUnalloc, TFrameAsset::Trucks, 0, false},
        {"run sheet", &TDragDrop::fromRS, TFrameAsset::Trucks, 0, false},
        {"another asset", &TDragDrop::fromAsset, TFrameAsset::Trucks, 0, false},
        {"the empty row of an empty list", &TDragDrop::fromUnalloc, TFrameAsset::Equipment, 0, false},
        {"below the last asset", &TDragDrop::fromUnalloc, TFrameAsset::Trucks, 2, false},
    };
    for (const Case &c : cases) {
        TDragDrop d;
        d.*(c.from) = true;
        // Every case carries the same job, so only the source, the grid and the row decide whether
        // it is taken.
        d.lj = job.lj;
        EXPECT_EQ(panel.truckListDragOver(c.grid, &d, c.row), c.taken) << c.what;
        if (c.taken) {
            EXPECT_EQ(panel.grids[c.grid]->currentIndex().row(), c.row) << c.what;
        }
    }
    EXPECT_FALSE(panel.truckListDragOver(TFrameAsset::Trucks, nullptr, 0));

    // The drop itself is given no row. The drag-over before it makes TRK-2 the current row, and
    // the request then names asset 1, so the two calls must come in this order.
    ASSERT_TRUE(panel.truckListDragOver(TFrameAsset::Trucks, &job, 1)); // TRK-2, id 1
    panel.truckListDragDrop(TFrameAsset::Trucks, job);
    EXPECT_FALSE(__global_indragdrop);
    ASSERT_FALSE(server.received().isEmpty());
    EXPECT_TRUE(server.received().last().xmlText.contains(
        QLatin1String("<asset command=\"add\" optr=\"anna\" book=\"1\" bday=\"1210107\" asset=\"1\"/>")))
        << server.received().last().xmlText.toStdString();
    EXPECT_TRUE(lists.listItems(QStringLiteral("joblist")).first().content.contains(QLatin1String("<asset id=\"1\"")));
    EXPECT_TRUE(dialogs().shown().empty());
    // A refusal shows the server's answer; a lost answer says so.
    job.lj->book = 2;
    // No new drag-over is needed: TRK-2 is still the current row, and only the job's number has
    // changed.
    panel.truckListDragDrop(TFrameAsset::Trucks, job);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to add asset TRK-2 to job 2\rJob 2 is not active"});
    EXPECT_FALSE(__global_indragdrop);
    // The list of shown dialogs keeps growing until it is cleared, and the next check expects
    // exactly one text.
    dialogs().clear();
    // The server now hangs up without an answer. The panel cannot know whether the asset was
    // added, so its message must differ from the one for a refusal.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("asset"), QStringLiteral("add"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    panel.truckListDragDrop(TFrameAsset::Trucks, job);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"No answer came in time, so the addition of asset TRK-2 to job 2 may have "
                                                  "gone through.\rIt is not sent again unless you say so."});
    dialogs().clear();

    // Dragging an asset: the asset of the current row, unless a drop is under way.
    panel.grids[TFrameAsset::Trailers]->setCurrentIndex(panel.models[TFrameAsset::Trailers]->index(0, 0));
    // A drag that starts in the panel carries only the asset. Job and driver stay empty, which
    // tells it apart from the job drags above.
    std::unique_ptr<TDragDrop> drag = panel.truckListStartDrag(TFrameAsset::Trailers);
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->fromAsset);
    EXPECT_FALSE(drag->lj);
    EXPECT_FALSE(drag->drv);
    EXPECT_EQ(drag->asset->id, 2);
    EXPECT_FALSE(panel.truckListStartDrag(TFrameAsset::Equipment));
    // While a drop is being handled no second drag may begin, even from a row that gave one just
    // before.
    __global_indragdrop = true;
    EXPECT_FALSE(panel.truckListStartDrag(TFrameAsset::Trailers));
    __global_indragdrop = false;
    FZELP = nullptr;
}

TEST_F(AssetPanelTest, DoubleClickListsTheAssetsJobsOfThePanelsDay)
{
    TFrameAsset panel;
    panel.attach(nullptr);
    panel.grids[TFrameAsset::Trucks]->setCurrentIndex(panel.models[TFrameAsset::Trucks]->index(1, 0));
    // The search finds jobs 1, 4 and 5: it keeps to the one day but includes futile and costed
    // jobs. The grid's count for the same day would be 2, from jobs 1 and 2, so the two numbers
    // need not agree.
    panel.truckListDblClick(TFrameAsset::Trucks);
    ASSERT_TRUE(FJobAssetSearch);
    EXPECT_EQ(FJobAssetSearch->asset.code, QStringLiteral("TRK-2"));
    EXPECT_EQ(FJobAssetSearch->selectedDate, TrailTestDay);
    // Today's jobs that carry TRK-2, futile and costed ones among them.
    EXPECT_EQ(FJobAssetSearch->jobs().size(), 3u);

    // The empty row of an empty list opens nothing new.
    ResetJobAssetSearch();
    // The window was reset first, so a search opened by this call could not be mistaken for the
    // earlier one.
    panel.truckListDblClick(TFrameAsset::Equipment);
    EXPECT_FALSE(FJobAssetSearch);
}

// A left press held on an asset and moved the drag distance drags that asset;
// a short move, another button, a press on the empty row of an empty list or
// a move after the release drags nothing.
TEST_F(AssetPanelTest, AHeldLeftPressOnAnAssetBecomesItsDrag)
{
    TFrameAsset panel;
    panel.attach(nullptr);
    // The grids need a real size and must be shown, or the cell positions used for the mouse
    // events would mean nothing.
    panel.resize(600, 300);
    panel.show();
    // Measured from the application's own setting, so the move is long enough whatever the
    // platform's drag distance is.
    const int far = QApplication::startDragDistance() + 8;
    const struct {
        const char *what;
        int grid, row;
        Qt::MouseButton button;
        int moveBy;
        bool releasedFirst;
        const char *dragged; // empty: no drag
    } cases[] = {
        {"a truck, held and moved", TFrameAsset::Trucks, 1, Qt::LeftButton, far, false, "TRK-2"},
        {"a trailer, held and moved", TFrameAsset::Trailers, 0, Qt::LeftButton, far, false, "TRL-1"},
        {"a short move", TFrameAsset::Trucks, 1, Qt::LeftButton, 1, false, ""},
        {"the right button", TFrameAsset::Trucks, 1, Qt::RightButton, far, false, ""},
        {"the empty row of an empty list", TFrameAsset::Equipment, 0, Qt::LeftButton, far, false, ""},
        {"a move after the release", TFrameAsset::Trucks, 1, Qt::LeftButton, far, true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTableView *grid = panel.grids[c.grid];
        // The rectangle is in viewport coordinates, so the mouse events go to the viewport and not
        // to the grid.
        const QPoint at = grid->visualRect(panel.models[c.grid]->index(c.row, 0)).center();
        QTest::mousePress(grid->viewport(), c.button, {}, at);
        if (c.releasedFirst)
            QTest::mouseRelease(grid->viewport(), c.button, {}, at);
        QTest::mouseMove(grid->viewport(), at + QPoint(c.moveBy, 0));
        // A started drag is found as a child of the panel; its asset is read back from the mime
        // data. No drag gives a null pointer and so the empty code that the last four cases
        // expect.
        const QList<QDrag *> drags = panel.findChildren<QDrag *>();
        const TDragDrop *d = drags.isEmpty() ? nullptr : TDragDrop::From(drags.last()->mimeData());
        EXPECT_EQ(d && d->asset ? d->asset->code : QString(), QString::fromLatin1(c.dragged));
        if (d) {
            EXPECT_TRUE(d->fromAsset);
        }
        // The drags are deleted so that the next case finds only its own.
        qDeleteAll(drags);
        // Lets go of a button that is still held, otherwise the next case would begin in the
        // middle of a press.
        if (!c.releasedFirst)
            QTest::mouseRelease(grid->viewport(), c.button, {}, at + QPoint(c.moveBy, 0));
        QCoreApplication::processEvents();
    }
}

}
