// The development site's board with a driver and a job chosen: the job
// details show the job the despatcher last chose, whatever else opens or
// moves; a window or a floating copy of a panel opened mid-day shows what
// the board shows and changes nothing the board shows.
#include "BoardSiteFixture.h"

#include "board/Frames/AllocatedActions.h"
#include "board/Frames/JobActionHooks.h"
#include "board/Frames/TFJobSearch.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/grid/JobGridModel.h"
#include "devserver/DevServer.h"
#include "board/TFLaunch.h"
#include "drivers/Frames/TFrameAsset.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobs/TJobListHandler.h"
#include "jobs/WorkListsServices.h"
#include "jobs/TdriverDetails.h"
#include "jobs/TDriverListHandler.h"
#include "link/Preferences.h"
#include "link/Clock.h"
#include "support/FreshPanel.h"
#include "support/ModalWatch.h"
#include "worklists/Screens/TFCheckCompleted.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using corvane::test::waitFor;

// What a panel shows, as a despatcher reads it: every row of its grids, and
// the job of a job details panel.
QStringList Shown(const QWidget *panel)
{
    QStringList lines;
    if (const auto *details = qobject_cast<const TframeJobDetails *>(panel))
        lines << QStringLiteral("job %1 %2").arg(details->currentBook).arg(details->currentBDay.toString(Qt::ISODate));
    for (const QAbstractItemView *v : panel->findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *m = v->model();
        if (!m || qobject_cast<const QHeaderView *>(v))
            continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            lines << cells.join(QLatin1Char('|'));
        }
    }
    return lines;
}

class BoardChoicesTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString(); // the day's clock at noon
        ASSERT_TRUE(showBoard(1366, 744));
        details = window->findChild<TframeJobDetails *>();
        ASSERT_TRUE(details);
    }
    void TearDown() override
    {
        for (const QPointer<TFLaunch> &w : window->windowList)
            if (w)
                w->close();
        if (FCheckCompleted)
            FCheckCompleted->close();
        if (FJobSearch)
            FJobSearch->close();
        stopBoardSite();
        SetLocalClockForTest(QDateTime());
    }

    // Lets the panels and windows take what happened and settle.
    void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(waitFor([&] { return !details->zelpbusy && details->pendingJobno == 0; }));
    }
    // The despatcher's choices: a driver with work, and a job of another driver.
    void choose()
    {
        std::optional<TListJob> other;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (j.drno > 0 && j.time_a.isValid()) {
                if (!driver)
                    driver = j.drno;
                else if (!other && j.drno != driver)
                    other = j;
            }
        });
        ASSERT_TRUE(driver && other);
        window->SelectDriver(driver);
        window->ShowJob(other->book, other->bday, false, false);
        chosen = {other->book, other->bday};
        // The asset counts come with their panel's timer: counted now, they
        // stay while the day is quiet.
        for (TFrameAsset *assets : window->findChildren<TFrameAsset *>())
            assets->CountUsage();
        settle();
        ASSERT_EQ(shownJob(), chosen.book);
    }
    int shownJob() const { return details->currentBook; }
    void readAt()
    {
        if (!readClock.isValid())
            readClock = LocalNow();
        SetLocalClockForTest(readClock);
    }
    // Every panel of the board, by its component, as it shows now. The
    // clock is put back to when the first was read, so that columns counting
    // minutes read alike however long the test ran.
    QMap<QString, QStringList> board()
    {
        readAt();
        QMap<QString, QStringList> out;
        for (const QPointer<QWidget> &f : window->frameList)
            if (f)
                out.insert(f->objectName(), Shown(f));
        out.insert(QStringLiteral("chosen"), {QString::number(window->selectedDriver),
                                              QString::number(window->selectedJob() ? window->selectedJob()->book : 0)});
        return out;
    }

    TframeJobDetails *details = nullptr;
    QDateTime readClock;
    int driver = 0;
    JobKey chosen;
};

TEST_F(BoardChoicesTest, AFloatingCopyShowsWhatTheBoardShowsAndChangesNothingElse)
{
    choose();
    const QMap<QString, QStringList> before = board();
    // Not here: the earnings copy's figures and the stop sequence's own
    // moves, which their panels' tests take.
    for (const unsigned kind : {wtUnallocated, wtAllocated, wtJobDetails, wtDriverList, wtMessages, wtQueries,
                                wtLocation, wtDropBoxList, wtAllAllocated}) {
        SCOPED_TRACE(TFLaunch::captionOf(kind).toStdString());
        TFLaunch *w = OpenLaunchWindow(kind);
        ASSERT_TRUE(w);
        settle();
        const QMap<QString, QStringList> now = board();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_TRUE(corvane::test::SameAsFresh(now.value(it.key()), it.value())) << it.key().toStdString();
        readAt();
        if (before.contains(w->frame->objectName())) {
            EXPECT_TRUE(corvane::test::SameAsFresh(Shown(w->frame), before.value(w->frame->objectName())))
                << "the copy of " << w->frame->objectName().toStdString();
        }
        w->close();
        settle();
    }
}

TEST_F(BoardChoicesTest, TheDetailsShowTheJobChosenAndNothingElse)
{
    choose();
    // Windows that open with rows of their own choose none of them.
    workListServices().RunCheckCompletedWork();
    ASSERT_TRUE(FCheckCompleted);
    FCheckCompleted->CompletedJobList->setFocus();
    settle();
    EXPECT_EQ(shownJob(), chosen.book) << "opening Completed Job Check";
    EXPECT_FALSE(FCheckCompleted->Modify->isEnabled()) << "no row chosen, none to modify";
    FCheckCompleted->close();

    // The driver list seen in its other views and back.
    auto *drivers = window->findChild<TFrameDriverList *>();
    ASSERT_TRUE(drivers);
    for (const int view : {1, 2, 0}) {
        drivers->PageControl1->setCurrentIndex(view);
        settle();
        EXPECT_EQ(shownJob(), chosen.book) << "the driver list in view " << view;
    }

    // A completed job of a driver not chosen, found and clicked in Job Search.
    std::optional<TListJob> done;
    std::as_const(*jlHandler).ForEachCompletedJob([&](const TListJob &j) {
        if (!done && j.drno > 0 && j.drno != driver && jlHandler->DriverCounter(j.drno, 1) > 0)
            done = j;
    });
    ASSERT_TRUE(done);
    RunJobSearch();
    ASSERT_TRUE(FJobSearch);
    FJobSearch->JobNo->setText(QString::number(done->book));
    FJobSearch->Search();
    const int row = [&] {
        for (int r = 0; r < int(FJobSearch->results().size()); ++r)
            if (const TListJob *j = FJobSearch->results()[size_t(r)]; j && j->book == done->book && j->bday == done->bday)
                return r;
        return -1;
    }();
    ASSERT_GE(row, 0);
    QTableWidget *grid = FJobSearch->Grid;
    // As a hand makes it: a click, then a second press that is the double
    // click, and its release.
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(window->selectedDriver, done->drno);
    EXPECT_EQ(shownJob(), done->book) << "the job double-clicked, not one of its driver's";
    EXPECT_EQ(grid->currentRow(), row);
}

// The job shown is completed from its row in the allocated panel, with the
// row toolbar's "Complete (F3)": the details show it completed, and their
// "$" opens the form of a completed job.
TEST_F(BoardChoicesTest, TheDetailsFollowTheJobCompletedFromItsRow)
{
    std::optional<TListJob> job;
    std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
        if (!job && j.drno > 0 && j.time_a.isValid() && !allocated::NeedsPOD(j) && !allocated::NeedsTimes(j)
            && j.bday <= allocated::TodayJobDay())
            job = j;
    });
    ASSERT_TRUE(job);
    auto *allocatedPanel = window->findChild<TFrameAllocated *>();
    ASSERT_TRUE(allocatedPanel);
    window->SelectDriver(job->drno);
    allocatedPanel->flushNow();
    settle();
    const JobGridModel *m = allocatedPanel->model();
    int row = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (const TListJob *j = m->jobAt(r); j && j->book == job->book && j->bday == job->bday)
            row = r;
    ASSERT_GE(row, 0);
    QTableView *grid = allocatedPanel->JobList;
    QApplication::setActiveWindow(window.get());
    grid->setFocus();
    ASSERT_TRUE(waitFor([&] { return grid->hasFocus(); }));
    grid->scrollTo(m->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m->index(row, 1)).center());
    settle();
    ASSERT_EQ(shownJob(), job->book);
    ASSERT_FALSE(details->myJob->timeC.isValid());

    QToolButton *complete = nullptr;
    for (QToolButton *b : allocatedPanel->ControlPanel->findChildren<QToolButton *>())
        if (b->text() == QLatin1String("Complete (F3)"))
            complete = b;
    ASSERT_TRUE(complete);
    ASSERT_TRUE(waitFor([&] { return complete->isVisible(); })) << "the row toolbar of the job clicked";
    QTest::mouseClick(complete, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return details->myJob && details->myJob->timeC.isValid() && !details->zelpbusy; }))
        << "the details still show the job active";
    EXPECT_EQ(shownJob(), job->book);
    EXPECT_TRUE(details->currentFromDocket);
    EXPECT_TRUE(details->pageText().contains(QLatin1String("Completed:")));

    details->OptionModButtons->setChecked(true);
    ASSERT_TRUE(waitFor([&] { return details->LMDSpeedButton4->isVisible() && details->ModButtonPanel->width() > 0; }));
    bool opened = false, readyTimeOffered = true;
    ModalWatch<TFJobMod> fees([&](TFJobMod &f) {
        opened = true;
        readyTimeOffered = !f.Button10->isHidden();
        f.reject();
    });
    QTest::mouseClick(details->LMDSpeedButton4, Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(readyTimeOffered) << "a completed job's form has no ready time change";
}

// A heading of Unallocated Work holds no job: pressed after a job, Job
// Details shows none and the keys act on none, also when the job's open row
// just above it closes as it is pressed and slides a job under the pointer;
// a job pressed next is the one the keys act on.
TEST_F(BoardChoicesTest, AHeadingOfUnallocatedWorkHoldsNoJob)
{
    choose();
    window->setGeometry(0, 0, 1600, 1000); // room for an open row and the rows under it
    settle();
    auto *panel = window->findChild<TFrameUnallocated *>();
    ASSERT_TRUE(panel);
    QTableView *grid = panel->JobList;
    const JobGridModel *model = panel->model();
    QApplication::setActiveWindow(window.get());
    int vehicleOf = 0;
    const auto changeVehicle = std::exchange(jobActionHooks().ChangeVehicle,
                                             [&](QPoint, const TListJob &j) { vehicleOf = j.book; });
    const TdriverDetails *typed = GetDriverDetails(driver);
    ASSERT_TRUE(typed);
    // A job row right above a heading, with a job row under that heading.
    int row = -1;
    for (int r = 0; r + 2 < model->rowCount() && row < 0; ++r)
        if (model->jobAt(r) && model->rowAt(r + 1)->group && model->jobAt(r + 2))
            row = r;
    ASSERT_GE(row, 0);
    const auto pointOf = [&](int r) { return QPoint(30, grid->rowViewportPosition(r) + 8); };
    const auto keys = [&](const QString &text) {
        for (const QChar c : text)
            QTest::keyClick(window->windowHandle(), c.toLatin1());
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        settle();
    };
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "the job's row opens" : "rows do not open");
        PrefShowAddr = open;
        grid->scrollTo(model->index(row, 0), QAbstractItemView::PositionAtTop);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, pointOf(row));
        settle();
        ASSERT_EQ(shownJob(), model->jobAt(row)->book);
        ASSERT_TRUE(grid->hasFocus());
        EXPECT_EQ(grid->rowHeight(row) > grid->verticalHeader()->defaultSectionSize(), open);
        QTest::qWait(QApplication::doubleClickInterval() + 50);

        const qsizetype mark = site.server().received().size();
        const QPoint heading = pointOf(row + 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, heading);
        settle();
        EXPECT_EQ(shownJob(), 0) << "a heading shows no job";
        EXPECT_EQ(grid->currentIndex().row(), row + 1);
        for (const QModelIndex &i : grid->selectionModel()->selectedRows())
            EXPECT_EQ(i.row(), row + 1) << "only the heading drawn chosen";
        vehicleOf = 0;
        keys(QStringLiteral("v"));
        keys(typed->despno);
        EXPECT_EQ(vehicleOf, 0) << "no job's vehicle";
        for (const devserver::Received &r : site.server().received().mid(mark))
            EXPECT_NE(r.element, QStringLiteral("job")) << "no job command: " << r.command.toStdString();

        // A job pressed now is the one acted on.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const int under = row + 2;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, pointOf(under));
        settle();
        EXPECT_EQ(shownJob(), model->jobAt(under)->book);
        keys(QStringLiteral("v"));
        EXPECT_EQ(vehicleOf, model->jobAt(under)->book);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
    jobActionHooks().ChangeVehicle = changeVehicle;
}

}
