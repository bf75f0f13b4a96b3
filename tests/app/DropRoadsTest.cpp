// Every road a drop can take on a busy board, with the hand's own mouse
// events: a drag from each list the console drags from, carried as the
// window system carries it over each list that may take it, while a second
// despatcher (or the day) moves the job dragged, the job aimed at or the
// driver aimed at. Whatever moved, the drop sends nothing for it and says why
// beside the pointer, in the board's one wording; a road the console does not
// have refuses the drag as it passes, and says nothing.
#include "BoardSiteFixture.h"

#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/grid/DriverGridModel.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/RowAnchor.h"
#include "devserver/DespatchCommandServer.h"
#include "drivers/Frames/DriverButtonBoard.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobs/DragRoute.h"
#include "jobs/TDragDrop.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/Preferences.h"
#include "manifests/ManifestBuilderData.h"
#include "manifests/Screens/BuilderJobView.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "manifests/Screens/TFrunSheetBuilder.h"
#include "support/Hand.h"
#include "worklists/Frames/TFrameAllAllocated.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using corvane::test::waitFor;

// Where the dragged thing came from.
enum class From {
    Unallocated,
    Allocated, // the work of the driver the panel shows
    AllAllocated,
    DriverButton,      // the Driver List's grouped view
    ManifestAvailable, // the manifest builder's available jobs
    RunSheetAvailable, // the run sheet builder's
    RunSheetStop,      // a stop line of the run sheet
    RunSheetAction,    // a job's action under its stop
};
// Where it is let go.
enum class To {
    DriverButton,
    DriverSpace, // the grouped view's room beside the buttons
    DriverRow,   // the Driver List's list view
    DriverTile,  // its detailed view
    Allocated,
    AllAllocated,
    Unallocated,
    RunSheet,
    RunSheetParked, // the run sheet builder's pre-allocated jobs
    Manifest,       // the manifest builder's current manifest
};
// What moves while the hand is on its way.
enum class Meanwhile {
    Nothing,
    // the job dragged
    PreallocatedElsewhere,
    AllocatedElsewhere,
    Deallocated,
    Completed,
    Cancelled,
    Manifested, // put on a manifest
    Split,      // shared with a second driver
    // what it is aimed at
    AimedJobLeaves,
    AimedDriverLogsOff,
    AimedDriverLeaves, // logs off, and so leaves a list of logged on drivers
    DriversBeforeHimLeave,
    // the driver dragged
    DraggedDriverLogsOff,
};
// What the drop comes to.
enum class Expect {
    Refused, // the drag is refused as it passes: no drop, no words
    Told,    // the drop takes nothing and says why
    Local,   // the drop is taken and changes the window's own lines only
    Goes,    // the drop goes, for what it was aimed at
};

const char *Name(From f)
{
    static const char *const names[] = {"an Unallocated row",  "an Allocated row",
                                        "an All Allocated row", "a driver button",
                                        "a manifest builder's available job", "a run sheet builder's available job",
                                        "a run sheet stop",    "a run sheet stop's action"};
    return names[int(f)];
}
const char *Name(To t)
{
    static const char *const names[] = {"a driver button",    "the Driver List's room",
                                        "a driver's row",     "a driver's tile",
                                        "Allocated Work",     "All Allocated Work",
                                        "Unallocated Work",   "the run sheet",
                                        "the run sheet's pre-allocated jobs", "the current manifest"};
    return names[int(t)];
}

bool IsFree(const TListJob &j)
{
    return j.drno == 0 && !j.time_a.isValid() && j.manid <= 0;
}
bool IsConfirmed(const TListJob &j)
{
    return j.drno > 0 && j.time_a.isValid() && j.drno2 <= 0 && j.boxstat != QLatin1String("B")
           && j.mobstat != QLatin1Char('F');
}
QString DriverShown(int drno)
{
    const TdriverDetails *d = GetDriverDetails(drno);
    return d ? d->GetDriverDisplayNumber() : QString::number(drno);
}
QString DriverShownOf(const TListJob &j)
{
    return j.despno.trimmed().isEmpty() ? QString::number(j.drno) : j.despno.trimmed();
}
QString Shown(const TListJob &j)
{
    return QString(j.userno);
}

class DropRoadsTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
        ASSERT_TRUE(showBoard(1600, 1000));
        QApplication::setActiveWindow(window.get());
        unallocated = window->findChild<TFrameUnallocated *>();
        allocated = window->findChild<TFrameAllocated *>();
        allAllocated = window->findChild<TFrameAllAllocated *>();
        drivers = window->findChild<TFrameDriverList *>();
        jobDetails = window->findChild<TframeJobDetails *>();
        ASSERT_TRUE(unallocated && allocated && allAllocated && drivers && jobDetails);
        ASSERT_TRUE(PrefShowOwnNo) << "the board shows the customers' own numbers";
    }
    void TearDown() override
    {
        dragroute::CarryDrags({});
        if (FManifestBuilder)
            FManifestBuilder->close();
        if (FrunSheetBuilder)
            FrunSheetBuilder->close();
        stopBoardSite();
    }

    void settle()
    {
        ASSERT_TRUE(settled());
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    bool command(const QString &text) { return site.despatch().applyCommand(text); }
    bool command(const QString &name, const TListJob &job, const QString &more = QString())
    {
        return command(QStringLiteral("<job command=\"%1\" book=\"%2\" bday=\"%3\" %4/>")
                           .arg(name)
                           .arg(job.book)
                           .arg(job.bday)
                           .arg(more));
    }
    bool logOff(int drno)
    {
        return command(QStringLiteral("<job command=\"logon\" driver=\"%1\" onoff=\"off\"/>").arg(drno))
               && waitFor([&] { return GetDriverDetails(drno)->drloggedon == dsLoggedOff; });
    }
    static const TListJob *cached(const TListJob &j) { return jlHandler->FindActiveJob(j.book, j.bday); }

    // A point of the row under `at` that no row toolbar covers, from its
    // right; `at` when there is none.
    static QPoint clearOf(QWidget *rows, QPoint at)
    {
        auto *grid = qobject_cast<QTableView *>(rows->parentWidget());
        const int row = grid ? grid->rowAt(at.y()) : -1;
        if (row < 0)
            return at;
        const int top = grid->rowViewportPosition(row);
        for (int y = top + 3; y < top + grid->rowHeight(row) - 2; y += 4)
            for (int x = rows->width() - 30; x > 30; x -= 10)
                if (!rows->childAt(QPoint(x, y)))
                    return QPoint(x, y);
        return at;
    }
    // A point on the row, in view, that no row toolbar covers.
    static QPoint onRow(QTableView *grid, int row)
    {
        grid->scrollTo(grid->model()->index(row, 0));
        QCoreApplication::processEvents();
        const int top = grid->rowViewportPosition(row);
        return clearOf(grid->viewport(), QPoint(grid->viewport()->width() - 30, top + std::min(grid->rowHeight(row) / 2, 8)));
    }
    static int rowOf(QTableView *grid, const TListJob &job)
    {
        return static_cast<const JobGridModel *>(grid->model())->rowOf({job.book, job.bday});
    }

    // A job of the test shown in the grid, not used before in this test.
    std::optional<TListJob> shownIn(QTableView *grid, const std::function<bool(const TListJob &)> &test)
    {
        for (JobGridPanel *p : {static_cast<JobGridPanel *>(unallocated), static_cast<JobGridPanel *>(allocated),
                                static_cast<JobGridPanel *>(allAllocated)})
            p->flushNow();
        const auto *model = static_cast<const JobGridModel *>(grid->model());
        for (int r = 0; r < model->rowCount(); ++r)
            if (const TListJob *j = model->jobAt(r); j && !used.contains(j->book) && cached(*j) && test(*j)) {
                used.insert(j->book);
                return *j;
            }
        return std::nullopt;
    }
    // A logged on driver of the Driver List, from the place given on, with
    // confirmed work and not one of those given.
    int listedDriver(std::initializer_list<int> besides = {}, size_t from = 0) const
    {
        QSet<int> working;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (IsConfirmed(j) && !used.contains(j.book))
                working.insert(j.drno);
        });
        for (size_t i = from; i < drivers->drivers().size(); ++i) {
            const int drno = drivers->drivers()[i].drno;
            const TdriverDetails *d = GetDriverDetails(drno);
            if (d && d->drloggedon != dsLoggedOff && d->drloggedon != 0 && working.contains(drno)
                && std::find(besides.begin(), besides.end(), drno) == besides.end())
                return drno;
        }
        return 0;
    }

    struct Place {
        QWidget *on = nullptr;
        QPoint at;
    };
    struct Outcome {
        bool started = false; // the press and move started a drag
        bool taken = false;   // the drop was taken where it was let go
    };
    // Presses at `from` (a click first chooses the row, its toolbar up) and
    // moves: the drag that starts is carried over `way`, where `meanwhile`
    // moves what it moves, then on to the place aim() finds, where it is let
    // go.
    Outcome carry(Place from, bool chooseFirst, const Place &way, const std::function<void()> &meanwhile,
                  const std::function<Place()> &aim)
    {
        Outcome out;
        corvane::test::Hand hand(from.on);
        if (chooseFirst) {
            hand.click(from.on, from.at);
            settle();
            // The row opened, its toolbar up: the press goes beside the toolbar.
            from.at = clearOf(from.on, from.at);
            EXPECT_FALSE(from.on->childAt(from.at)) << "a place on the row clear of its toolbar";
            // The press that drags is no double click.
            hand.wait(2 * QApplication::doubleClickInterval());
        }
        dragroute::CarryDrags([&](QDrag &drag) {
            out.started = true;
            const QMimeData *data = drag.mimeData();
            hand.moveOver(way.on);
            hand.dragOver(way.on, way.at, data);
            if (meanwhile)
                meanwhile();
            settle();
            const Place there = aim();
            hand.moveOver(there.on);
            hand.dragOver(there.on, there.at - QPoint(0, 1), data);
            out.taken = hand.drop(there.on, there.at, data);
            return Qt::IgnoreAction;
        });
        const QPoint moved = from.at + QPoint(12, 12);
        hand.moveOver(from.on);
        hand.press(from.on, from.at);
        hand.moveHeld(from.on, moved);
        hand.moveOver(from.on);
        hand.release(from.on, moved);
        dragroute::CarryDrags({});
        settle();
        return out;
    }

    // The manifest builder shown with a manifest chosen.
    TFManifestBuilder *manifestBuilder()
    {
        if (!FManifestBuilder || !FManifestBuilder->isVisible()) {
            RunManifestBuilder();
            settle();
        }
        TFManifestBuilder *b = FManifestBuilder;
        if (b->ComboBox1->currentIndex() < 0 && b->ComboBox1->count() > 0) {
            b->ComboBox1->setCurrentIndex(0);
            settle();
        }
        return b;
    }
    TFrunSheetBuilder *runSheetBuilder()
    {
        if (!FrunSheetBuilder || !FrunSheetBuilder->isVisible()) {
            RunrunSheetBuilder();
            settle();
        }
        return FrunSheetBuilder;
    }
    // Empty space below a grid's rows.
    static Place below(QTableView *grid) { return {grid->viewport(), QPoint(20, grid->viewport()->height() - 5)}; }

    // The despatch commands that went for the job since `from`.
    QStringList sentFor(qsizetype from, int book)
    {
        QStringList out;
        const QString named = QStringLiteral("book=\"%1\"").arg(book);
        for (const devserver::Received &r : site.server().received().mid(from))
            if (r.element == QLatin1String("job") && r.xmlText.contains(named))
                out << r.xmlText;
        return out;
    }

    TFrameUnallocated *unallocated = nullptr;
    TFrameAllocated *allocated = nullptr;
    TFrameAllAllocated *allAllocated = nullptr;
    TFrameDriverList *drivers = nullptr;
    TframeJobDetails *jobDetails = nullptr;
    QSet<int> used; // the jobs a case has taken
};

}

// Each list the console drags from, over each list that takes drops. A road
// the console has is taken while its job (or driver) moves on the way, and
// holds it: no command for the job on the wire, no question, and why said
// beside the pointer. A road it does not have refuses the drag as it passes
// and says nothing; where a note is due, the note says why. The drop on a
// driver whose button the list would have moved goes to the driver aimed at.
TEST_F(DropRoadsTest, EveryRoadHoldsWhatMovedWhileTheHandWasOnItsWay)
{
    struct Road {
        From from;
        To to;
        Meanwhile meanwhile;
        Expect expect;
    };
    const Road roads[] = {
        // From the unallocated work: preallocated and confirmed on a driver,
        // or on the driver Allocated Work shows.
        {From::Unallocated, To::DriverButton, Meanwhile::AllocatedElsewhere, Expect::Told},
        {From::Unallocated, To::DriverButton, Meanwhile::AimedDriverLogsOff, Expect::Told},
        {From::Unallocated, To::DriverButton, Meanwhile::AimedDriverLeaves, Expect::Told},
        {From::Unallocated, To::DriverButton, Meanwhile::DriversBeforeHimLeave, Expect::Goes},
        {From::Unallocated, To::DriverRow, Meanwhile::Cancelled, Expect::Told},
        {From::Unallocated, To::DriverTile, Meanwhile::PreallocatedElsewhere, Expect::Told},
        {From::Unallocated, To::DriverSpace, Meanwhile::Nothing, Expect::Told},
        {From::Unallocated, To::Allocated, Meanwhile::PreallocatedElsewhere, Expect::Told},
        {From::Unallocated, To::Allocated, Meanwhile::AllocatedElsewhere, Expect::Told},
        {From::Unallocated, To::Allocated, Meanwhile::Cancelled, Expect::Told},
        {From::Unallocated, To::AllAllocated, Meanwhile::Nothing, Expect::Refused},
        {From::Unallocated, To::Unallocated, Meanwhile::Nothing, Expect::Refused},
        {From::Unallocated, To::RunSheet, Meanwhile::Nothing, Expect::Refused},
        {From::Unallocated, To::Manifest, Meanwhile::Nothing, Expect::Refused},
        // From a driver's work: split or moved on a driver, given back on the
        // unallocated work.
        {From::Allocated, To::DriverButton, Meanwhile::Completed, Expect::Told},
        {From::Allocated, To::Unallocated, Meanwhile::Deallocated, Expect::Told},
        {From::Allocated, To::Allocated, Meanwhile::Nothing, Expect::Refused},
        {From::Allocated, To::AllAllocated, Meanwhile::Nothing, Expect::Refused},
        {From::Allocated, To::Manifest, Meanwhile::Nothing, Expect::Refused},
        {From::AllAllocated, To::DriverRow, Meanwhile::AllocatedElsewhere, Expect::Told},
        {From::AllAllocated, To::DriverButton, Meanwhile::Split, Expect::Told},
        {From::AllAllocated, To::Unallocated, Meanwhile::Completed, Expect::Told},
        {From::AllAllocated, To::Allocated, Meanwhile::Nothing, Expect::Refused},
        {From::AllAllocated, To::AllAllocated, Meanwhile::Nothing, Expect::Refused},
        {From::AllAllocated, To::RunSheet, Meanwhile::Nothing, Expect::Refused},
        // A driver: preallocated on the job aimed at in the unallocated work;
        // on an allocated job he is told why not.
        {From::DriverButton, To::Unallocated, Meanwhile::AimedJobLeaves, Expect::Told},
        {From::DriverButton, To::Unallocated, Meanwhile::DraggedDriverLogsOff, Expect::Told},
        {From::DriverButton, To::Allocated, Meanwhile::AimedJobLeaves, Expect::Told},
        {From::DriverButton, To::AllAllocated, Meanwhile::AimedJobLeaves, Expect::Told},
        {From::DriverButton, To::DriverButton, Meanwhile::Nothing, Expect::Refused},
        {From::DriverButton, To::Manifest, Meanwhile::Nothing, Expect::Refused},
        // The builders' available jobs: onto a manifest, a run sheet, a driver.
        {From::ManifestAvailable, To::Manifest, Meanwhile::Manifested, Expect::Told},
        {From::ManifestAvailable, To::Manifest, Meanwhile::AimedJobLeaves, Expect::Told},
        {From::ManifestAvailable, To::DriverButton, Meanwhile::AllocatedElsewhere, Expect::Told},
        {From::ManifestAvailable, To::Unallocated, Meanwhile::Nothing, Expect::Refused},
        {From::ManifestAvailable, To::Allocated, Meanwhile::Nothing, Expect::Refused},
        {From::ManifestAvailable, To::RunSheet, Meanwhile::Nothing, Expect::Refused},
        {From::RunSheetAvailable, To::RunSheet, Meanwhile::Cancelled, Expect::Told},
        {From::RunSheetAvailable, To::RunSheetParked, Meanwhile::Cancelled, Expect::Told},
        {From::RunSheetAvailable, To::Manifest, Meanwhile::Nothing, Expect::Refused},
        // The run sheet's own lines stay in its window, whatever their jobs
        // do; a stop line has nowhere to go.
        {From::RunSheetAction, To::RunSheet, Meanwhile::Cancelled, Expect::Local},
        {From::RunSheetStop, To::RunSheet, Meanwhile::Nothing, Expect::Refused},
        {From::RunSheetStop, To::Unallocated, Meanwhile::Nothing, Expect::Refused},
        {From::RunSheetStop, To::DriverButton, Meanwhile::Nothing, Expect::Refused},
        {From::RunSheetStop, To::DriverTile, Meanwhile::Nothing, Expect::Told},
    };

    // A form that comes up (the split question) is an act on the job: it is
    // said as what came instead, and closed.
    QStringList formsShown;
    QTimer forms;
    forms.setInterval(10);
    QObject::connect(&forms, &QTimer::timeout, [&] {
        if (QWidget *form = QApplication::activeModalWidget()) {
            formsShown << form->windowTitle();
            form->close();
        }
    });
    forms.start();

    for (const Road &road : roads) {
        formsShown.clear();
        SCOPED_TRACE(testing::Message() << "from " << Name(road.from) << " to " << Name(road.to) << " (case "
                                        << int(&road - roads) << ")");
        dialogs().clear();
        drivers->setView(road.to == To::DriverRow    ? driverlist::View::List
                         : road.to == To::DriverTile ? driverlist::View::Detailed
                                                     : driverlist::View::Grouped);
        // A list of the channels' logged on drivers, which a driver leaves as he logs off.
        const bool loggedOnOnly =
            road.meanwhile == Meanwhile::AimedDriverLeaves || road.meanwhile == Meanwhile::DriversBeforeHimLeave;
        PrefDriversByChannel = loggedOnOnly;
        drivers->LoggedOnDriversOnly->setChecked(loggedOnOnly);
        ASSERT_TRUE(drivers->RefreshDrivers());
        settle();
        ASSERT_GT(drivers->drivers().size(), 4u);

        // The driver aimed at (whose work Allocated Work shows), after two
        // others where the list's order moves him; another for a job to go to.
        const int target = listedDriver({}, road.meanwhile == Meanwhile::DriversBeforeHimLeave ? 2 : 0);
        const int other = listedDriver({target});
        ASSERT_GT(target, 0);
        ASSERT_GT(other, 0);

        // Where the press starts the drag, and what it carries.
        std::optional<TListJob> dragged;
        int draggedDriver = 0;
        Place from;
        bool chooseFirst = false;
        const auto fromGrid = [&](QTableView *grid, const std::function<bool(const TListJob &)> &test) {
            dragged = shownIn(grid, test);
            if (dragged)
                from = {grid->viewport(), onRow(grid, rowOf(grid, *dragged))};
        };
        switch (road.from) {
        case From::Unallocated:
            fromGrid(unallocated->JobList, IsFree);
            chooseFirst = true;
            break;
        case From::Allocated: {
            const int driver = listedDriver({target, other});
            window->SelectDriver(driver);
            allocated->flushNow();
            settle();
            fromGrid(allocated->JobList, [&](const TListJob &j) { return IsConfirmed(j) && j.drno == driver; });
            chooseFirst = true;
            break;
        }
        case From::AllAllocated:
            fromGrid(allAllocated->JobList, [&](const TListJob &j) { return IsConfirmed(j) && j.drno != other; });
            chooseFirst = true;
            break;
        case From::DriverButton:
            draggedDriver = listedDriver({target, other});
            from = {drivers->Board, drivers->Board->buttonRect(drivers->indexOfDriver(draggedDriver)).center()};
            break;
        case From::ManifestAvailable:
            fromGrid(manifestBuilder()->AvailableJobs, IsFree);
            break;
        case From::RunSheetAvailable:
            fromGrid(runSheetBuilder()->AvailableJobs, IsFree);
            break;
        case From::RunSheetStop:
        case From::RunSheetAction: {
            // A job dropped on the run sheet makes a stop at its pickup, its
            // actions listed under it.
            TFrunSheetBuilder *b = runSheetBuilder();
            fromGrid(b->AvailableJobs, IsFree);
            ASSERT_TRUE(dragged);
            const qsizetype before = qsizetype(b->sheet.displayList.size());
            ASSERT_TRUE(carry(from, false, from, {}, [&] { return below(b->rsGrid); }).taken);
            ASSERT_GT(qsizetype(b->sheet.displayList.size()), before + 1) << "a stop and its actions";
            const int kind = road.from == From::RunSheetStop ? lineTypeStop : lineTypeAction;
            int row = 0;
            while (b->sheet.lineType(row) != kind)
                ++row;
            // Clear of a stop line's buttons at its left.
            b->rsGrid->scrollTo(b->rsGrid->model()->index(row, 0));
            QCoreApplication::processEvents();
            from = {b->rsGrid->viewport(), QPoint(150, b->rsGrid->rowViewportPosition(row) + 4)};
            break;
        }
        }
        ASSERT_TRUE(from.on) << "something to drag";
        if (road.from == From::DriverButton)
            ASSERT_GT(draggedDriver, 0);
        else
            ASSERT_TRUE(dragged);

        // Where it is let go, found once the way is done, as the hand finds
        // it; the job or driver aimed at there.
        std::optional<TListJob> aimedJob;
        int aimedDriver = 0;
        std::function<Place()> aim;
        const auto onJobIn = [&](QTableView *grid, const std::function<bool(const TListJob &)> &test) {
            aimedJob = shownIn(grid, test);
            const QPoint at = aimedJob ? onRow(grid, rowOf(grid, *aimedJob)) : QPoint();
            aim = [grid, at] { return Place{grid->viewport(), at}; };
        };
        switch (road.to) {
        case To::DriverButton: {
            aimedDriver = target;
            const QPoint at = drivers->Board->buttonRect(drivers->indexOfDriver(target)).center();
            aim = [&, at] { return Place{drivers->Board, at}; };
            break;
        }
        case To::DriverSpace: {
            // In view, right of the last button of a row.
            const QRect seen = drivers->Board->visibleRegion().boundingRect();
            QPoint at(seen.right() - 3, seen.top() + 20);
            while (drivers->Board->driverNumberAt(at) && at.y() < seen.bottom())
                at.ry() += 5;
            ASSERT_EQ(drivers->Board->driverNumberAt(at), 0);
            aim = [&, at] { return Place{drivers->Board, at}; };
            break;
        }
        case To::DriverRow: {
            aimedDriver = target;
            const auto *rows = static_cast<const DriverGridModel *>(drivers->DriverList->model());
            int row = 0;
            while (row < rows->rowCount() && !(rows->rowAt(row) && rows->rowAt(row)->key == target))
                ++row;
            ASSERT_LT(row, rows->rowCount());
            const QPoint at = onRow(drivers->DriverList, row);
            aim = [&, at] { return Place{drivers->DriverList->viewport(), at}; };
            break;
        }
        case To::DriverTile: {
            aimedDriver = target;
            QModelIndex tile;
            const QAbstractItemModel *tiles = drivers->DriverGrid->model();
            for (int r = 0; r < tiles->rowCount() && !tile.isValid(); ++r)
                for (int c = 0; c < tiles->columnCount() && !tile.isValid(); ++c)
                    if (tiles->index(r, c).data().toString() == GetDriverDetails(target)->despno)
                        tile = tiles->index(r, c);
            ASSERT_TRUE(tile.isValid());
            drivers->DriverGrid->scrollTo(tile);
            const QPoint at = drivers->DriverGrid->visualRect(tile).center();
            aim = [&, at] { return Place{drivers->DriverGrid->viewport(), at}; };
            break;
        }
        case To::Allocated:
            if (road.from != From::Allocated) {
                window->SelectDriver(target);
                allocated->flushNow();
                settle();
                ASSERT_EQ(allocated->currentDriver, target);
            }
            if (road.from == From::DriverButton)
                onJobIn(allocated->JobList, IsConfirmed);
            else
                aim = [&] { return below(allocated->JobList); };
            break;
        case To::AllAllocated:
            onJobIn(allAllocated->JobList, IsConfirmed);
            break;
        case To::Unallocated:
            onJobIn(unallocated->JobList, IsFree);
            break;
        case To::RunSheet:
            aim = [b = runSheetBuilder()] { return below(b->rsGrid); };
            break;
        case To::RunSheetParked:
            aim = [b = runSheetBuilder()] { return below(b->preAllocGrid); };
            break;
        case To::Manifest: {
            TFManifestBuilder *b = manifestBuilder();
            ASSERT_TRUE(b->currentManifest()) << "a manifest chosen";
            if (road.meanwhile != Meanwhile::AimedJobLeaves) {
                aim = [b] { return below(b->currentGrid); };
                break;
            }
            // Two jobs on the manifest; the drop aims at the second.
            const int manid = b->currentManifest()->man.manid;
            for (int seq : {1, 2}) {
                aimedJob = shownIn(b->AvailableJobs, IsFree);
                ASSERT_TRUE(aimedJob);
                ASSERT_TRUE(command(QStringLiteral("manifestmanifest"), *aimedJob,
                                    QStringLiteral("manifestid=\"%1\" manifestseq=\"%2\"").arg(manid).arg(seq)));
            }
            settle();
            ASSERT_GE(rowOf(b->currentGrid, *aimedJob), 0);
            const QPoint at = onRow(b->currentGrid, rowOf(b->currentGrid, *aimedJob));
            aim = [b, at] { return Place{b->currentGrid->viewport(), at}; };
            break;
        }
        }
        ASSERT_TRUE(aim);
        if (road.meanwhile == Meanwhile::AimedJobLeaves) {
            ASSERT_TRUE(aimedJob) << "a job aimed at";
        }

        // On the way: over Job Details, or over the window's own grid for a builder's.
        Place way{jobDetails, QPoint(jobDetails->width() / 2, jobDetails->height() / 2)};
        if (road.from >= From::ManifestAvailable)
            way = {from.on, from.at + QPoint(0, 2)};

        const TListJob job = dragged ? *dragged : aimedJob ? *aimedJob : TListJob();
        QString why;
        if (road.to == To::DriverSpace)
            why = QStringLiteral("No driver here for job %1").arg(Shown(*dragged));
        else if (road.expect == Expect::Told && road.meanwhile == Meanwhile::Nothing)
            why = QStringLiteral("Only a job can be dropped on driver %1").arg(DriverShown(target));
        const auto meanwhile = [&] {
            switch (road.meanwhile) {
            case Meanwhile::Nothing: break;
            case Meanwhile::PreallocatedElsewhere:
                ASSERT_TRUE(command(QStringLiteral("preallocate"), job, QStringLiteral("driver=\"%1\"").arg(other)));
                why = QStringLiteral("Job %1 is preallocated to driver %2").arg(Shown(job), DriverShown(other));
                break;
            case Meanwhile::AllocatedElsewhere:
                ASSERT_TRUE(command(QStringLiteral("override"), job, QStringLiteral("driver=\"%1\"").arg(other)));
                why = QStringLiteral("Job %1 is allocated to driver %2").arg(Shown(job), DriverShown(other));
                break;
            case Meanwhile::Deallocated:
                ASSERT_TRUE(command(QStringLiteral("deallocate"), job));
                why = QStringLiteral("Job %1 is no longer allocated to driver %2").arg(Shown(job), DriverShownOf(job));
                break;
            case Meanwhile::Completed:
                ASSERT_TRUE(command(QStringLiteral("complete"), job));
                why = QStringLiteral("Job %1 has left the list").arg(Shown(job));
                break;
            case Meanwhile::Cancelled:
                ASSERT_TRUE(command(QStringLiteral("cancel"), job));
                why = QStringLiteral("Job %1 has left the list").arg(Shown(job));
                break;
            case Meanwhile::Manifested:
                ASSERT_TRUE(command(QStringLiteral("manifestmanifest"), job,
                                    QStringLiteral("manifestid=\"%1\" manifestseq=\"9\"")
                                        .arg(FManifestBuilder->data->manifests.back().man.manid)));
                why = QStringLiteral("Job %1 has left the list").arg(Shown(job));
                break;
            case Meanwhile::Split:
                ASSERT_TRUE(command(QStringLiteral("split"), job, QStringLiteral("driver2=\"%1\"").arg(other)));
                ASSERT_TRUE(waitFor([&] { return cached(job) && cached(job)->drno2 == other; }));
                why = QStringLiteral("Job %1 is already split").arg(Shown(job));
                break;
            case Meanwhile::AimedJobLeaves:
                if (road.to == To::Manifest)
                    ASSERT_TRUE(command(QStringLiteral("manifestunmanifest"), *aimedJob));
                else if (aimedJob->time_a.isValid())
                    ASSERT_TRUE(command(QStringLiteral("complete"), *aimedJob));
                else
                    ASSERT_TRUE(command(QStringLiteral("override"), *aimedJob, QStringLiteral("driver=\"%1\"").arg(other)));
                why = QStringLiteral("Job %1 has left the list").arg(Shown(*aimedJob));
                break;
            case Meanwhile::AimedDriverLogsOff:
                ASSERT_TRUE(logOff(aimedDriver));
                why = QStringLiteral("Driver %1 has logged off").arg(DriverShown(aimedDriver));
                break;
            case Meanwhile::AimedDriverLeaves:
                ASSERT_TRUE(logOff(aimedDriver));
                // As the main window's refresh of the drivers has it.
                ASSERT_TRUE(drivers->UpdateDrivers());
                ASSERT_LT(drivers->indexOfDriver(aimedDriver), 0);
                why = QStringLiteral("Driver %1 has left the list").arg(DriverShown(aimedDriver));
                break;
            case Meanwhile::DriversBeforeHimLeave: {
                std::vector<int> before;
                for (const TFrmDriverContainer &c : drivers->drivers()) {
                    if (c.drno == aimedDriver)
                        break;
                    before.push_back(c.drno);
                }
                ASSERT_FALSE(before.empty());
                for (int drno : before)
                    ASSERT_TRUE(logOff(drno));
                ASSERT_TRUE(drivers->UpdateDrivers());
                ASSERT_LT(drivers->indexOfDriver(before.front()), 0);
                break;
            }
            case Meanwhile::DraggedDriverLogsOff:
                ASSERT_TRUE(logOff(draggedDriver));
                why = QStringLiteral("Driver %1 has logged off").arg(DriverShown(draggedDriver));
                break;
            }
        };

        const qsizetype sent = site.server().received().size();
        const qsizetype lines = FrunSheetBuilder ? qsizetype(FrunSheetBuilder->sheet.displayList.size()) : 0;
        const qsizetype parked = FrunSheetBuilder ? qsizetype(FrunSheetBuilder->preAllocatedList.size()) : 0;
        const Outcome out = carry(from, chooseFirst, way, meanwhile, aim);
        ASSERT_TRUE(out.started) << "the press and move started a drag";
        const QString said = dragroute::RefusalSaid();
        EXPECT_EQ(out.taken, road.expect == Expect::Local || road.expect == Expect::Goes) << "taken where let go";
        EXPECT_EQ(said, road.expect == Expect::Told ? why : QString()) << "said at the drop";
        ASSERT_TRUE(quiet());
        if (road.expect == Expect::Goes) {
            // Preallocated to the driver whose button was let go on, and
            // confirmed for him.
            QStringList went = sentFor(sent, job.book);
            ASSERT_FALSE(went.isEmpty());
            EXPECT_TRUE(went.front().contains(QStringLiteral("command=\"preallocate\"")) &&
                        went.front().contains(QStringLiteral("driver=\"%1\"").arg(aimedDriver)))
                << went.front().toStdString();
        } else {
            EXPECT_EQ(sentFor(sent, job.book), QStringList()) << "nothing sent for the job";
            EXPECT_EQ(dialogs().shownTexts(), QStringList()) << "nothing asked";
            EXPECT_EQ(formsShown, QStringList()) << "no form came up";
        }
        if (FrunSheetBuilder) {
            EXPECT_EQ(qsizetype(FrunSheetBuilder->sheet.displayList.size()), lines) << "no line came or went";
            EXPECT_EQ(qsizetype(FrunSheetBuilder->preAllocatedList.size()), parked) << "nothing parked";
        }
        // The words go with the hand's next press.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(dragroute::RefusalSaid(), QString());
    }
}
