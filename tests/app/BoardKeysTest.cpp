// Keys typed on the development site's board after a click, as a despatcher
// at the keyboard types them: a real press and release through a job grid's
// viewport, then real key events to the main window. What each key does
// names the job clicked: the command the site received, or the window the
// key opens (its hook, a recorder here).
#include "BoardSiteFixture.h"

#include "board/DriverServices.h"
#include "board/Frames/AllocatedActions.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/JobActionHooks.h"
#include "board/Frames/TFJobSearch.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameChat.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/Frames/UnallocatedHooks.h"
#include "board/grid/JobGridModel.h"
#include "devserver/DevServer.h"
#include "drivers/Frames/DriverButtonBoard.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobactions/Screens/TFDespatchNote.h"
#include "jobactions/Screens/TFVehicle.h"
#include "jobs/AllocationChecks.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "jobs/WorkListsServices.h"
#include "link/Preferences.h"
#include "platform/WebPage.h"
#include "support/ModalWatch.h"
#include "support/TypedKeys.h"
#include "board/grid/RowChoice.h"
#include "jobs/WorkListsServices.h"
#include "worklists/Frames/TFrameAllAllocated.h"
#include "worklists/Screens/TFCheckCompleted.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

using corvane::test::waitFor;

class BoardKeysTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
        ASSERT_TRUE(showBoard(1600, 1000));
        PrefConfirmDeallocate = false;
        PrefForceAllocation = false;
        PrefAutoNextLinePreAlloc = false;
        unallocated = window->findChild<TFrameUnallocated *>();
        allocated = window->findChild<TFrameAllocated *>();
        allAllocated = window->findChild<TFrameAllAllocated *>();
        details = window->findChild<TframeJobDetails *>();
        ASSERT_TRUE(unallocated && allocated && allAllocated && details);
        record();
        QApplication::setActiveWindow(window.get());
        settle();
    }
    void TearDown() override
    {
        if (FJobSearch)
            FJobSearch->close();
        stopBoardSite();
    }

    void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        settled();
    }

    // What opens from a key is recorded with the job or driver it is for.
    void record()
    {
        JobActionHooks &jobs = jobActionHooks();
        jobs.ChangeVehicle = [this](QPoint, const TListJob &j) { opened << QStringLiteral("vehicle %1").arg(j.book); };
        jobs.ChangeDespatchNote = [this](QPoint, const TListJob &j) { opened << QStringLiteral("note %1").arg(j.book); };
        jobs.GetSplitJobDriver = [this](QPoint, const TListJob &j, int &, bool &, const QString &, int) {
            opened << QStringLiteral("split %1").arg(j.book);
            return 0;
        };
        jobs.RecommendJob = nullptr;
        workListServices().RunQueryJob = [this](int, int, TZELJob *job, query::TQuery *) {
            opened << QStringLiteral("query %1").arg(job ? job->book : 0);
            return true;
        };
        unallocatedHooks().RunJobSearch = [this] { opened << QStringLiteral("job search"); };
        driverServices().ShowDriverDetails = [this](int drno) { opened << QStringLiteral("details %1").arg(drno); };
        AllocatedHooks &a = allocatedHooks();
        a.SetDriverClearSuburb = [this](int drno, int, int) { opened << QStringLiteral("clear %1").arg(drno); };
        a.SetDriverHoldSuburb = [this](int drno, int, int) { opened << QStringLiteral("hold %1").arg(drno); };
        window->selectPrevDriver = [this](QWidget *) { opened << QStringLiteral("previous driver"); };
        window->selectNextDriver = [this](QWidget *) { opened << QStringLiteral("next driver"); };
        const pFocusAllocated toAllocated = window->FocusAllocated;
        window->FocusAllocated = [this, toAllocated](QWidget *obj) {
            opened << QStringLiteral("focus allocated");
            toAllocated(obj);
        };
        const pFocusUnallocated toUnallocated = window->FocusUnallocated;
        window->FocusUnallocated = [this, toUnallocated](QWidget *obj) {
            opened << QStringLiteral("focus unallocated");
            toUnallocated(obj);
        };
        QObject::connect(unallocated->ShowAdvanced, &QCheckBox::toggled, unallocated,
                         [this] { opened << QStringLiteral("advanced jobs"); });
    }

    // What happened since mark(): the windows opened, the job commands the
    // site received ("command book"), a driver chosen.
    void mark()
    {
        opened.clear();
        sentMark = site.server().received().size();
        driverMark = window->selectedDriver;
    }
    QStringList happened()
    {
        settle();
        static const QRegularExpression book(QStringLiteral("book=\"(\\d+)\""));
        QStringList out = opened;
        const QList<devserver::Received> &all = site.server().received();
        for (qsizetype i = sentMark; i < all.size(); ++i)
            if (all[i].element == QLatin1String("job"))
                out << all[i].command + QLatin1Char(' ') + book.match(all[i].xmlText).captured(1);
        if (window->selectedDriver != driverMark)
            out << QStringLiteral("driver %1").arg(window->selectedDriver);
        return out;
    }

    // The first job row of the panel whose job passes the test; -1 when none.
    static int rowOf(const JobGridPanel *panel, const std::function<bool(const TListJob &)> &fits)
    {
        const JobGridModel *m = panel->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (const TListJob *j = m->jobAt(r); j && fits(*j))
                return r;
        return -1;
    }
    static int rowOf(const JobGridPanel *panel, const JobKey &key)
    {
        return rowOf(panel, [&](const TListJob &j) { return j.book == key.book && j.bday == key.bday; });
    }
    // Shows in the allocated panel the work of the driver of an allocated
    // job that passes the test, and gives that job's row; -1 when none.
    int allocatedRowOf(const std::function<bool(const TListJob &)> &fits)
    {
        std::optional<TListJob> job;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (!job && j.drno > 0 && j.time_a.isValid() && fits(j))
                job = j;
        });
        if (!job)
            return -1;
        window->SelectDriver(job->drno);
        allocated->flushNow();
        settle();
        return rowOf(allocated, JobKey{job->book, job->bday});
    }

    // A left click on the row's first line in the column, scrolled into
    // view as a hand would scroll it; clicks on a grid are kept apart as a
    // hand's are, so that none is taken for the second of a double click.
    void click(JobGridPanel *panel, int row, int column)
    {
        QTableView *grid = panel->JobList;
        const QModelIndex at = grid->model()->index(row, column);
        grid->scrollTo(at);
        settle();
        const QRect cell = grid->visualRect(at);
        if (lastClick.isValid() && lastClick.elapsed() < QApplication::doubleClickInterval() + 50)
            QTest::qWait(int(QApplication::doubleClickInterval() + 50 - lastClick.elapsed()));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.center().x(), cell.top() + 6));
        lastClick.start();
        settle();
    }
    void clickJob(JobGridPanel *panel, int row)
    {
        const int column = std::max(0, panel->JobList->columnAt(60));
        click(panel, row, column);
    }

    // Real key events to the main window, or to the window in use.
    void type(const QString &keys)
    {
        QWindow *w = QApplication::activeWindow() ? QApplication::activeWindow()->windowHandle() : window->windowHandle();
        corvane::test::TypeKeys(w, keys);
        settle();
    }

    // A driver the despatcher works with, who can take work today.
    static const TdriverDetails *workingDriver()
    {
        const TdriverDetails *found = nullptr;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (found || j.drno <= 0 || !j.time_a.isValid())
                return;
            // A number of digits, typed as it is without "." first.
            static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
            const TdriverDetails *d = GetDriverDetails(j.drno);
            if (d && d->visible && digits.match(d->despno).hasMatch())
                found = d;
        });
        return found;
    }

    static QString jobOf(const JobGridPanel *panel)
    {
        const std::optional<TListJob> j = panel->chosenJob();
        return j ? QString::number(j->book) : QStringLiteral("none");
    }

    TFrameUnallocated *unallocated = nullptr;
    TFrameAllocated *allocated = nullptr;
    TFrameAllAllocated *allAllocated = nullptr;
    TframeJobDetails *details = nullptr;
    QStringList opened;
    qsizetype sentMark = 0;
    int driverMark = 0;
    QElapsedTimer lastClick;
};

// A driver's number typed after a click on any column goes into the panel's
// entry and moves nothing: the job clicked stays the one chosen, and Enter
// preallocates it (Unallocated Work) or shows the driver's work (Allocated
// Work). All Allocated Work has no entry: the digits leave its chosen job
// to the next key.
TEST_F(BoardKeysTest, ADriverNumberTypedAfterAClickOnAnyColumnLeavesTheJobClicked)
{
    const TdriverDetails *driver = workingDriver();
    ASSERT_TRUE(driver);
    const QString despno = driver->despno;
    const int drno = driver->drNumber;

    const int unallocatedRow = rowOf(unallocated, [](const TListJob &) { return true; });
    ASSERT_GE(unallocatedRow, 0);
    const JobKey unallocatedJob = unallocated->model()->rowAt(unallocatedRow)->key;
    const int allocatedRow = allocatedRowOf([&](const TListJob &j) { return j.drno != drno; });
    ASSERT_GE(allocatedRow, 0);
    const JobKey allocatedJob = allocated->model()->rowAt(allocatedRow)->key;
    const int shownDriver = allocated->currentDriver;
    const int allRow = rowOf(allAllocated, [](const TListJob &) { return true; });
    ASSERT_GE(allRow, 0);
    const JobKey allJob = allAllocated->model()->rowAt(allRow)->key;

    struct Panel {
        const char *name;
        JobGridPanel *panel;
        JobKey job;
        QLabel *entry; // the typed number; none in All Allocated Work
        QString then;  // the key after the number
        QString acted; // what that key did
    };
    const Panel panels[] = {
        {"Unallocated Work", unallocated, unallocatedJob, unallocated->LMDPanelFill2, "<Enter>",
         QStringLiteral("preallocate %1").arg(unallocatedJob.book)},
        {"Allocated Work", allocated, allocatedJob, allocated->LMDPanelFill1, "<Enter>", QStringLiteral("driver %1").arg(drno)},
        {"All Allocated Work", allAllocated, allJob, nullptr, "v", QStringLiteral("vehicle %1").arg(allJob.book)},
    };
    for (const Panel &p : panels) {
        for (int column = 0; column < p.panel->model()->columnCount(); ++column) {
            const QString where = QStringLiteral("%1, column %2 (%3)")
                                      .arg(QLatin1String(p.name))
                                      .arg(column)
                                      .arg(p.panel->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
            SCOPED_TRACE(where.toStdString());
            if (p.panel == allocated && allocated->currentDriver != shownDriver) {
                window->SelectDriver(shownDriver);
                allocated->flushNow();
                settle();
            }
            const int row = rowOf(p.panel, p.job);
            ASSERT_GE(row, 0);
            click(p.panel, row, column);
            ASSERT_EQ(jobOf(p.panel), QString::number(p.job.book));
            mark();
            type(despno);
            EXPECT_EQ(jobOf(p.panel), QString::number(p.job.book)) << "the digits moved the chosen row";
            EXPECT_EQ(p.panel->currentRow(), rowOf(p.panel, p.job));
            if (p.entry) {
                EXPECT_EQ(p.entry->text(), despno.toUpper());
            }
            EXPECT_EQ(details->currentBook, p.job.book);
            type(p.then);
            EXPECT_EQ(happened(), QStringList{p.acted});
        }
    }
}

// Every key of the job panels, after a click on a job (each case on the
// next column), acts on the job clicked, or on the driver the panel shows.
TEST_F(BoardKeysTest, EachKeyAfterAClickActsOnTheJobClicked)
{
    const TdriverDetails *driver = workingDriver();
    ASSERT_TRUE(driver);
    const auto any = [](const TListJob &) { return true; };
    const auto preallocated = [](const TListJob &j) { return j.drno > 0 && !j.time_a.isValid(); };
    const auto completable = [](const TListJob &j) {
        return !allocated::NeedsPOD(j) && !allocated::NeedsTimes(j) && j.bday <= allocated::TodayJobDay();
    };
    const auto unsplit = [](const TListJob &j) { return j.drno2 == 0; };
    // Two stops and not picked up: the pickup key sends at once.
    const auto pickable = [](const TListJob &j) { return !j.time_p.isValid() && j.stops.size() <= 2; };

    enum Panel { Unallocated, Allocated, AllAllocated };
    struct Case {
        Panel panel;
        QString keys; // "#" is the working driver's number
        std::function<bool(const TListJob &)> fits;
        QString acted; // "{job}" the job clicked, "{driver}" the driver the panel shows
    };
    const std::vector<Case> cases = {
        {Unallocated, "<F2>", preallocated, "confirm {job}"},
        {Unallocated, "o", preallocated, "override {job}"},
        {Unallocated, "O", preallocated, "override {job}"},
        {Unallocated, "<F5>", preallocated, "deallocate {job}"},
        {Unallocated, "<Ctrl+P>", any, "switcharea {job}"},
        {Unallocated, "v", any, "vehicle {job}"},
        {Unallocated, "V", any, "vehicle {job}"},
        {Unallocated, "d", any, "note {job}"},
        {Unallocated, "D", any, "note {job}"},
        {Unallocated, "n", any, "note {job}"},
        {Unallocated, "N", any, "note {job}"},
        {Unallocated, "q", any, "query {job}"},
        {Unallocated, "Q", any, "query {job}"},
        {Unallocated, "#<Enter>", any, "preallocate {job}"},
        {Unallocated, "#<Back><Back><Back><Back><Back><Enter>", any, ""},
        {Unallocated, "<Ctrl+A>", any, "advanced jobs"},
        {Unallocated, "<Ctrl+F>", any, "job search"},
        {Unallocated, "<Right>", any, "focus allocated"},
        {Allocated, "<F5>", any, "deallocate {job}"},
        {Allocated, "<F3>", completable, "complete {job}"},
        {Allocated, "<F11>", unsplit, "split {job}"},
        {Allocated, "<F7>", any, "previous driver"},
        {Allocated, "<F8>", any, "next driver"},
        {Allocated, "/", pickable, "pickup {job}"},
        {Allocated, "^", pickable, "pickup {job}"},
        {Allocated, "v", any, "vehicle {job}"},
        {Allocated, "V", any, "vehicle {job}"},
        {Allocated, "d", any, "note {job}"},
        {Allocated, "D", any, "note {job}"},
        {Allocated, "n", any, "note {job}"},
        {Allocated, "N", any, "note {job}"},
        {Allocated, "c", any, "clear {driver}"},
        {Allocated, "H", any, "hold {driver}"},
        {Allocated, "=", any, "details {driver}"},
        {Allocated, "<Left>", any, "focus unallocated"},
        {AllAllocated, "<F5>", any, "deallocate {job}"},
        {AllAllocated, "<F3>", completable, "complete {job}"},
        {AllAllocated, "<F11>", unsplit, "split {job}"},
        {AllAllocated, "<F7>", any, "previous driver"},
        {AllAllocated, "<F8>", any, "next driver"},
        {AllAllocated, "/", pickable, "pickup {job}"},
        {AllAllocated, "^", pickable, "pickup {job}"},
        {AllAllocated, "v", any, "vehicle {job}"},
        {AllAllocated, "V", any, "vehicle {job}"},
        {AllAllocated, "d", any, "note {job}"},
        {AllAllocated, "D", any, "note {job}"},
        {AllAllocated, "n", any, "note {job}"},
        {AllAllocated, "N", any, "note {job}"},
        {AllAllocated, "C", any, "clear {driver}"},
        {AllAllocated, "h", any, "hold {driver}"},
        {AllAllocated, "q", any, "query {job}"},
        {AllAllocated, "Q", any, "query {job}"},
        {AllAllocated, "<Left>", any, "focus unallocated"},
    };
    int column = 0;
    for (const Case &c : cases) {
        JobGridPanel *panel = c.panel == Unallocated ? static_cast<JobGridPanel *>(unallocated)
                              : c.panel == Allocated ? static_cast<JobGridPanel *>(allocated)
                                                     : allAllocated;
        const int row = c.panel == Allocated ? allocatedRowOf(c.fits) : rowOf(panel, c.fits);
        const QString what = QStringLiteral("%1 in %2").arg(c.keys, panel->objectName());
        SCOPED_TRACE(what.toStdString());
        ASSERT_GE(row, 0) << "no job for the case";
        const TListJob job = *panel->model()->jobAt(row);
        column = (column + 1) % panel->model()->columnCount();
        click(panel, row, column);
        ASSERT_EQ(jobOf(panel), QString::number(job.book));
        const int shownDriver = c.panel == Allocated ? allocated->currentDriver : allAllocated->currentDriver;
        mark();
        type(QString(c.keys).replace(QLatin1Char('#'), driver->despno));
        QString acted = c.acted;
        acted.replace(QLatin1String("{job}"), QString::number(job.book)).replace(QLatin1String("{driver}"), QString::number(shownDriver));
        EXPECT_EQ(happened(), acted.isEmpty() ? QStringList() : QStringList{acted});
    }
}

// A job with no driver has nobody to be allocated to: F2 and "O" after a
// click on it say so in words, before its times are asked, and nothing
// goes to the site.
TEST_F(BoardKeysTest, AllocatingAJobWithNoDriverIsRefusedInWords)
{
    PrefConfirmTimesOnAlloc = true;
    jobActionHooks().SetJobTime = [this](const TListJob &j, QDateTime &, QDateTime &, bool) {
        opened << QStringLiteral("times %1").arg(j.book);
        return true;
    };
    const int row = rowOf(unallocated, [](const TListJob &j) { return j.drno <= 0; });
    ASSERT_GE(row, 0);
    const JobKey key = unallocated->model()->rowAt(row)->key;
    TListJob *held = jlHandler->GetJob(key.book, key.bday);
    ASSERT_TRUE(held);
    held->bflags = QString(held->bflags) + QLatin1Char('T'); // the times would be asked first
    const QString refusal = allocation::AllocationJobText(*held)
                            + QStringLiteral("\rThis job has no driver to allocate it to.\rPreallocate it to a driver first.");
    for (const char *keys : {"<F2>", "o", "O"}) {
        SCOPED_TRACE(keys);
        click(unallocated, rowOf(unallocated, key), 1);
        ASSERT_EQ(jobOf(unallocated), QString::number(key.book));
        mark();
        corvane::test::dialogs().clear();
        type(QString::fromLatin1(keys));
        EXPECT_EQ(happened(), QStringList());
        EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{refusal});
    }
}

// Left and Right typed in a text box move its caret, wherever the box is:
// they neither take the keyboard to a work panel nor act on the job chosen
// there (a number typed next would preallocate it). From the job details
// page, as from a grid, they still go to the work panels.
TEST_F(BoardKeysTest, LeftAndRightInATextBoxMoveTheCaret)
{
    auto *chat = window->findChild<TFrameChat *>();
    ASSERT_TRUE(chat);
    // The job details' own options hold a box too.
    QTest::mouseClick(details->SpeedButton2, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return details->Edit1->isVisible() && details->Edit1->width() > 20; }));
    RunJobSearch();
    ASSERT_TRUE(FJobSearch);
    settle();

    struct Case {
        const char *what;
        QLineEdit *box;
        QString keys;
        QString text; // what the box holds after, or the chat sent
    };
    const Case cases[] = {
        {"the chat's Message box, Left", chat->Edit1, "abc<Left>108<Enter>", "ab108c"},
        {"the chat's Message box, Right", chat->Edit1, "abc<Left><Left><Right>Y<Enter>", "abYc"},
        {"the job details' Job Number box", details->Edit1, "10<Left>4<Right>7", "1407"},
        {"Job Search's ZEL Job # box", FJobSearch->JobNo, "12<Left>3", "132"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A job chosen in Unallocated Work, the keyboard then taken to the box.
        QApplication::setActiveWindow(window.get());
        const int row = rowOf(unallocated, [](const TListJob &) { return true; });
        ASSERT_GE(row, 0);
        clickJob(unallocated, row);
        ASSERT_NE(jobOf(unallocated), QStringLiteral("none"));
        QApplication::setActiveWindow(c.box->window());
        c.box->clear();
        QTest::mouseClick(c.box, Qt::LeftButton, {}, QPoint(8, c.box->height() / 2));
        settle();
        ASSERT_TRUE(c.box->hasFocus());
        const size_t chatsBefore = chatList.size();
        mark();
        type(c.keys);
        if (c.box == chat->Edit1) {
            EXPECT_TRUE(waitFor([&] { return chatList.size() > chatsBefore; })) << "the chat sent nothing";
            EXPECT_EQ(chatList.empty() ? QString() : chatList.back().msg, c.text);
        } else {
            EXPECT_EQ(c.box->text(), c.text);
        }
        EXPECT_TRUE(c.box->hasFocus()) << "the keyboard left the box";
        EXPECT_EQ(happened(), QStringList()) << "a work panel took the keys";
        EXPECT_EQ(unallocated->LMDPanelFill2->text(), QString());
    }

    // The job details page: the arrows go to the work panels.
    QApplication::setActiveWindow(window.get());
    // The page's browser starts once the console is quiet, which a busy
    // machine may not be yet: the page is asked for as a click on a job would.
    ASSERT_TRUE(details->loadedBrowser());
    for (const auto &[key, acted] : {std::pair{"<Left>", "focus unallocated"}, std::pair{"<Right>", "focus allocated"}}) {
        SCOPED_TRACE(key);
        details->WB->view()->setFocus();
        settle();
        mark();
        type(QString::fromLatin1(key));
        EXPECT_EQ(happened(), QStringList{QString::fromLatin1(acted)});
    }
}

// The main window sees every key first: Left takes the keyboard to
// Unallocated Work and Right to the allocated work from wherever it is
// but a box that takes typing: a driver's button in the Driver List (the
// list's scrolled board), a button of the Driver List's bar, a tick box of
// a panel. Down then moves the choice in the panel the arrow went to.
TEST_F(BoardKeysTest, LeftAndRightFromAnyControlButATextBoxGoToTheWorkPanels)
{
    auto *drivers = window->findChild<DriverButtonBoard *>();
    auto *list = window->findChild<TFrameDriverList *>();
    ASSERT_TRUE(drivers && list);
    int driver = -1;
    for (int i = 0; driver < 0 && i < 500; ++i)
        if (!drivers->buttonRect(i).isEmpty())
            driver = i;
    ASSERT_GE(driver, 0) << "no driver's button in the Driver List";
    const struct {
        const char *what;
        std::function<void()> into; // the keyboard taken there, as a hand takes it
    } places[] = {
        {"a driver's button in the Driver List",
         [&] {
             const QRect button = drivers->buttonRect(driver);
             for (QWidget *w = drivers->parentWidget(); w; w = w->parentWidget())
                 if (auto *scrolled = qobject_cast<QScrollArea *>(w)) {
                     scrolled->ensureVisible(button.center().x(), button.center().y());
                     break;
                 }
             settle();
             QTest::mouseClick(drivers, Qt::LeftButton, {}, button.center());
         }},
        {"a button of the Driver List's bar", [&] { list->LMDSpeedButton1->setFocus(Qt::TabFocusReason); }},
        {"a tick box of Unallocated Work", [&] { unallocated->ShowAdvanced->setFocus(Qt::TabFocusReason); }},
    };
    // Right's panel: the one that took the allocated work's place on the board.
    auto *right = qobject_cast<JobGridPanel *>(window->allocatedData);
    ASSERT_TRUE(right);
    for (const auto &place : places)
        for (const auto &[key, panel, acted] :
             {std::tuple{"<Left>", static_cast<JobGridPanel *>(unallocated), "focus unallocated"},
              std::tuple{"<Right>", right, "focus allocated"}}) {
            SCOPED_TRACE(std::string(place.what) + ", " + key);
            QApplication::setActiveWindow(window.get());
            const int row = rowOf(panel, [](const TListJob &) { return true; });
            ASSERT_GE(row, 0);
            clickJob(panel, row);
            int next = row + 1;
            while (next < panel->model()->rowCount() && !panel->model()->jobAt(next))
                ++next;
            ASSERT_LT(next, panel->model()->rowCount()) << "a job below the one chosen";
            place.into();
            settle();
            ASSERT_FALSE(panel->JobList->hasFocus()) << "the keyboard stayed in the grid";
            mark();
            type(QString::fromLatin1(key));
            EXPECT_EQ(happened(), QStringList{QString::fromLatin1(acted)});
            EXPECT_TRUE(panel->JobList->hasFocus()) << "the arrow left the keyboard elsewhere";
            type(QStringLiteral("<Down>"));
            EXPECT_EQ(jobOf(panel), QString::number(panel->model()->jobAt(next)->book)) << "Down moved nothing";
        }
}

// The job chosen in a job panel leaves (a key acted on it, or a push took
// it away): no job is chosen then, so a key acts on nothing, but Down
// chooses the job that stood below it and Up the one above, never the top
// row nor a group heading, and Job Details show it.
TEST_F(BoardKeysTest, TheArrowsGoOnFromTheChosenJobThatLeft)
{
    const auto completable = [](const TListJob &j) {
        return !allocated::NeedsPOD(j) && !allocated::NeedsTimes(j) && j.bday <= allocated::TodayJobDay();
    };
    const auto preallocated = [](const TListJob &j) { return j.drno > 0 && !j.time_a.isValid(); };
    const auto any = [](const TListJob &) { return true; };
    const auto pickedUp = [](const TListJob &j) { return j.time_p.isValid(); };
    const QString deallocateQuestion = QStringLiteral("This job has been marked as picked up\rAre you sure you want to deallocate");
    enum Panel { Unallocated, Allocated, AllAllocated };
    struct Case {
        const char *what;
        Panel panel;
        std::function<bool(const TListJob &)> fits;
        QString keys; // what takes the job away; empty: a push
        bool down;
        QString asked; // the question answered Yes on the way
    };
    const Case cases[] = {
        {"F3 in Allocated Work, then Down", Allocated, completable, "<F3>", true, {}},
        {"F3 in Allocated Work, then Up", Allocated, completable, "<F3>", false, {}},
        {"F5 in Allocated Work, its question answered Yes, then Down", Allocated, pickedUp, "<F5>", true, deallocateQuestion},
        {"F2 in Unallocated Work, then Down", Unallocated, preallocated, "<F2>", true, {}},
        {"o in Unallocated Work, then Up", Unallocated, preallocated, "o", false, {}},
        {"F3 in All Allocated Work, then Down", AllAllocated, completable, "<F3>", true, {}},
        {"a push takes the job from Unallocated Work, then Down", Unallocated, any, "", true, {}},
    };
    PrefConfirmDeallocate = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        JobGridPanel *panel = c.panel == Unallocated ? static_cast<JobGridPanel *>(unallocated)
                              : c.panel == Allocated ? static_cast<JobGridPanel *>(allocated)
                                                     : allAllocated;
        // A job that fits, not the panel's first, with a job beside it on the arrow's side.
        int row = -1;
        const auto besideOf = [&](int r) {
            const JobGridModel *m = panel->model();
            for (int n = r + (c.down ? 1 : -1); n >= 0 && n < m->rowCount(); n += c.down ? 1 : -1)
                if (m->jobAt(n))
                    return m->rowAt(n)->key;
            return JobKey{};
        };
        const auto suits = [&](const TListJob &j) {
            if (!c.fits(j))
                return false;
            const int r = rowOf(panel, JobKey{j.book, j.bday});
            return r > 0 && besideOf(r).book != 0;
        };
        if (c.panel == Allocated) {
            // The drivers' work in turn, until one has such a job.
            std::vector<int> drivers;
            std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
                if (j.drno > 0 && j.time_a.isValid() && c.fits(j) && std::find(drivers.begin(), drivers.end(), j.drno) == drivers.end())
                    drivers.push_back(j.drno);
            });
            for (int drno : drivers) {
                window->SelectDriver(drno);
                allocated->flushNow();
                settle();
                if ((row = rowOf(allocated, suits)) >= 0)
                    break;
            }
        } else {
            row = rowOf(panel, suits);
        }
        ASSERT_GE(row, 0) << "no job for the case";
        const JobKey job = panel->model()->rowAt(row)->key;
        const JobKey beside = besideOf(row);
        clickJob(panel, row);
        ASSERT_EQ(jobOf(panel), QString::number(job.book));
        corvane::test::dialogs().clear();
        if (!c.asked.isEmpty())
            corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
        if (c.keys.isEmpty())
            site.despatchLists().deleteJob(QStringLiteral("joblist"), job.book, job.bday);
        else
            type(c.keys);
        ASSERT_TRUE(waitFor([&] {
            panel->flushNow();
            return rowOf(panel, job) < 0;
        })) << "the job stayed";
        settle();
        if (!c.asked.isEmpty()) {
            // The question names the job it is about.
            const QString named = QStringLiteral("Job %1").arg(job.book);
            const QStringList shown = corvane::test::dialogs().shownTexts();
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString &t) {
                return t.startsWith(named) && t.endsWith(QLatin1Char('\r') + c.asked);
            })) << shown.join('|').toStdString();
        }
        EXPECT_EQ(panel->currentRow(), -1);
        EXPECT_EQ(jobOf(panel), QStringLiteral("none"));
        ASSERT_TRUE(panel->JobList->hasFocus());
        mark();
        type(c.keys.isEmpty() ? QStringLiteral("<F5>") : c.keys);
        EXPECT_EQ(happened(), QStringList()) << "a key acted on a job nobody chose";
        type(c.down ? QStringLiteral("<Down>") : QStringLiteral("<Up>"));
        EXPECT_EQ(jobOf(panel), QString::number(beside.book));
        EXPECT_EQ(details->currentBook, beside.book);
    }
}

// Job Search shows a result in the main window as a click on it does, on
// Enter in "ZEL Job #" (the first result) and as the arrows highlight it
// (Enter then shows it again): Job Details show the job, and the work
// panels that list it have it chosen and in view.
TEST_F(BoardKeysTest, JobSearchShowsAResultOnEnterAsOnAClick)
{
    // A job low in Unallocated Work, and allocated jobs of drivers other than the one shown.
    const JobGridModel *u = unallocated->model();
    int low = -1;
    for (int r = u->rowCount() - 1; r >= 0 && low < 0; --r)
        if (u->jobAt(r))
            low = r;
    ASSERT_GE(low, 0);
    std::vector<TListJob> found;
    std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
        if (found.size() < 3 && j.drno > 0 && j.time_a.isValid()
            && std::none_of(found.begin(), found.end(), [&](const TListJob &f) { return f.drno == j.drno; }))
            found.push_back(j);
    });
    ASSERT_EQ(found.size(), 3u);
    RunJobSearch();
    ASSERT_TRUE(FJobSearch);
    QTableWidget *results = FJobSearch->Grid;

    enum How { EnterInJobNo, Click, ArrowsAndEnter };
    struct Case {
        const char *what;
        How how;
        JobKey job;
        int driver;
    };
    const Case cases[] = {
        {"Enter in ZEL Job #, an unallocated job", EnterInJobNo, u->rowAt(low)->key, 0},
        {"Enter in ZEL Job #, an allocated job", EnterInJobNo, {found[0].book, found[0].bday}, found[0].drno},
        {"a click on the result", Click, {found[1].book, found[1].bday}, found[1].drno},
        {"Down, then Enter, in the results", ArrowsAndEnter, {found[2].book, found[2].bday}, found[2].drno},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FJobSearch->activateWindow();
        QApplication::setActiveWindow(FJobSearch);
        FJobSearch->JobNo->setFocus();
        FJobSearch->JobNo->clear();
        QTest::keyClicks(FJobSearch->JobNo, QString::number(c.job.book));
        if (c.how == EnterInJobNo) {
            type(QStringLiteral("<Enter>"));
        } else {
            FJobSearch->Search();
            ASSERT_GE(results->rowCount(), 1);
            if (c.how == Click) {
                QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualRect(results->model()->index(0, 1)).center());
            } else {
                results->setFocus();
                type(QStringLiteral("<Down>"));
                EXPECT_EQ(details->currentBook, c.job.book) << "the board follows the highlight";
                type(QStringLiteral("<Enter>"));
                EXPECT_EQ(QApplication::focusWidget(), results) << "Enter on a result shows it, and no more";
            }
        }
        settle();
        EXPECT_EQ(details->currentBook, c.job.book);
        JobGridPanel *lists = c.driver ? static_cast<JobGridPanel *>(allocated) : unallocated;
        if (c.driver) {
            EXPECT_EQ(window->selectedDriver, c.driver);
        }
        const int row = rowOf(lists, c.job);
        ASSERT_GE(row, 0) << "not listed in " << lists->objectName().toStdString();
        EXPECT_EQ(lists->chosenRow(), row);
        const QRect drawn = lists->JobList->visualRect(lists->model()->index(row, 0));
        EXPECT_TRUE(drawn.intersects(lists->JobList->viewport()->rect())) << "the job is chosen out of view";
    }
}

// Up and Down in Job Search's results take the board along: each result
// the arrows highlight is shown in Job Details and chosen in Unallocated
// Work, and the results keep the keyboard for the next arrow.
TEST_F(BoardKeysTest, TheBoardFollowsTheResultTheArrowsHighlight)
{
    // A customer whose first three live jobs, the search's first results,
    // all wait in Unallocated Work.
    QHash<QString, std::vector<JobKey>> firstJobs;
    std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
        std::vector<JobKey> &first = firstJobs[j.client.trimmed()];
        if (first.size() < 3)
            first.push_back({j.book, j.bday});
    });
    QString client;
    for (auto it = firstJobs.cbegin(); it != firstJobs.cend() && client.isEmpty(); ++it)
        if (!it.key().isEmpty() && it.value().size() == 3
            && std::all_of(it.value().begin(), it.value().end(), [&](const JobKey &k) { return rowOf(unallocated, k) >= 0; }))
            client = it.key();
    ASSERT_FALSE(client.isEmpty());
    RunJobSearch();
    ASSERT_TRUE(FJobSearch);
    QApplication::setActiveWindow(FJobSearch);
    QTest::mouseClick(FJobSearch->Client, Qt::LeftButton);
    QTest::keyClicks(FJobSearch->Client, client);
    QTest::mouseClick(FJobSearch->SearchButton, Qt::LeftButton);
    settle();
    QTableWidget *results = FJobSearch->Grid;
    ASSERT_GE(int(FJobSearch->results().size()), 3);
    // A click on the first result, then the arrows.
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualRect(results->model()->index(0, 1)).center());
    settle();
    const struct {
        const char *key;
        int result; // from 0
    } steps[] = {{"<Down>", 1}, {"<Down>", 2}, {"<Up>", 1}, {"<Up>", 0}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.key);
        type(QString::fromLatin1(step.key));
        ASSERT_EQ(results->currentRow(), step.result);
        const TListJob *job = FJobSearch->results()[size_t(step.result)];
        ASSERT_TRUE(job);
        EXPECT_EQ(details->currentBook, job->book);
        const int row = rowOf(unallocated, JobKey{job->book, job->bday});
        ASSERT_GE(row, 0);
        EXPECT_EQ(unallocated->chosenRow(), row);
        EXPECT_EQ(QApplication::activeWindow(), FJobSearch.data());
        EXPECT_TRUE(results->hasFocus());
    }
}

// With Job Search up and in use, a press on a row of Unallocated Work just
// under the one chosen before chooses the row drawn under it, though the
// board comes forward as it is pressed and its grid takes the keyboard.
TEST_F(BoardKeysTest, APressThatBringsTheBoardForwardChoosesTheRowDrawnUnderIt)
{
    PrefShowAddr = true; // the chosen row opens, and slides the rows under it
    const JobGridModel *m = unallocated->model();
    QTableView *grid = unallocated->JobList;
    int row = -1;
    for (int r = 0; r + 1 < m->rowCount() && row < 0; ++r)
        if (m->jobAt(r) && m->jobAt(r + 1))
            row = r;
    ASSERT_GE(row, 0);
    grid->scrollTo(m->index(row, 0), QAbstractItemView::PositionAtTop);
    clickJob(unallocated, row);
    ASSERT_EQ(jobOf(unallocated), QString::number(m->jobAt(row)->book));

    RunJobSearch();
    settle();
    QApplication::setActiveWindow(FJobSearch);
    settle();
    ASSERT_FALSE(grid->hasFocus());
    const QPoint under(60, grid->rowViewportPosition(row + 1) + 6);
    const int meant = m->jobAt(grid->indexAt(under).row())->book;
    // The board comes forward with the press, the pointer on the row.
    QCursor::setPos(grid->viewport()->mapToGlobal(under));
    QApplication::setActiveWindow(window.get());
    settle();
    ASSERT_TRUE(grid->hasFocus());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, under);
    lastClick.start();
    settle();
    mark();
    type(QStringLiteral("v"));
    EXPECT_EQ(happened(), QStringList{QStringLiteral("vehicle %1").arg(meant)});
}

// A window that stays on top is up; a job is clicked on the board and its
// dialog opened with a key, then closed with Escape. The window system
// gives the keyboard to the window on top as the dialog goes; the board
// takes it back, in the grid the key was typed in, and the next Down moves
// the row there.
TEST_F(BoardKeysTest, AClosedDialogGivesTheKeyboardBackToTheGridItWasOpenedFrom)
{
    jobActionHooks().ChangeVehicle = [](QPoint p, const TListJob &j) { ChangeVehicle(p, j); };
    jobActionHooks().ChangeDespatchNote = [](QPoint p, const TListJob &j) { ChangeDespatchNote(p, j); };
    RunJobSearch();
    ASSERT_TRUE(FJobSearch);
    settle();
    // As a window manager does when a dialog goes: the window on top has the keyboard.
    struct OnTopTakesTheKeyboard : QObject {
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Hide && qobject_cast<TActionDialog *>(o) && FJobSearch)
                QApplication::setActiveWindow(FJobSearch);
            return false;
        }
    } windowManager;
    qApp->installEventFilter(&windowManager);
    for (const char *key : {"v", "n"}) {
        SCOPED_TRACE(key);
        QApplication::setActiveWindow(window.get());
        const JobGridModel *m = unallocated->model();
        int row = -1;
        for (int r = 0; r + 1 < m->rowCount() && row < 0; ++r)
            if (m->jobAt(r) && m->jobAt(r + 1))
                row = r;
        ASSERT_GE(row, 0);
        clickJob(unallocated, row);
        bool escaped = false;
        ModalWatch<TActionDialog> dialog([&](TActionDialog &d) {
            escaped = true;
            QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
        });
        type(QString::fromLatin1(key));
        ASSERT_TRUE(escaped);
        settle();
        EXPECT_EQ(QApplication::activeWindow(), window.get());
        EXPECT_TRUE(unallocated->JobList->hasFocus());
        type(QStringLiteral("<Down>"));
        EXPECT_EQ(unallocated->currentRow(), row + 1);
        EXPECT_EQ(jobOf(unallocated), QString::number(m->jobAt(row + 1)->book));
    }
    qApp->removeEventFilter(&windowManager);
}


// Ctrl+F in Unallocated Work; in Job Search the arrows pass an allocated
// job (which Allocated Work chooses, taking its window's keyboard) and stop
// on a job waiting for a driver. Escape gives the keyboard back to
// Unallocated Work, where a driver's number and Enter preallocate the job
// the board shows.
TEST_F(BoardKeysTest, EscapeFromJobSearchGivesTheKeyboardBackToTheGridCtrlFWasPressedIn)
{
    const TdriverDetails *driver = workingDriver();
    ASSERT_TRUE(driver);
    // A customer with an allocated job among its first results and a job
    // waiting in Unallocated Work after it.
    QMap<QString, std::vector<TListJob>> jobsOf;
    std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) { jobsOf[j.client.trimmed()].push_back(j); });
    QString client;
    int allocatedAt = -1, waitingAt = -1;
    for (auto it = jobsOf.cbegin(); it != jobsOf.cend() && client.isEmpty(); ++it) {
        const std::vector<TListJob> &jobs = it.value();
        for (int i = 0; i < int(jobs.size()) && allocatedAt < 0; ++i)
            if (jobs[size_t(i)].drno > 0 && jobs[size_t(i)].time_a.isValid())
                allocatedAt = i;
        for (int i = allocatedAt + 1; allocatedAt >= 0 && i < int(jobs.size()) && waitingAt < 0; ++i)
            if (rowOf(unallocated, JobKey{jobs[size_t(i)].book, jobs[size_t(i)].bday}) >= 0)
                waitingAt = i;
        if (!it.key().isEmpty() && waitingAt >= 0)
            client = it.key();
        else
            allocatedAt = waitingAt = -1;
    }
    ASSERT_FALSE(client.isEmpty());
    const TListJob waiting = jobsOf[client][size_t(waitingAt)];

    unallocatedHooks().RunJobSearch = [] { RunJobSearch(); };
    clickJob(unallocated, rowOf(unallocated, [](const TListJob &) { return true; }));
    ASSERT_TRUE(unallocated->JobList->hasFocus());
    type(QStringLiteral("<Ctrl+F>"));
    ASSERT_TRUE(FJobSearch);
    QApplication::setActiveWindow(FJobSearch);
    settle();
    QTest::mouseClick(FJobSearch->Client, Qt::LeftButton);
    QTest::keyClicks(FJobSearch->Client, client);
    QTest::mouseClick(FJobSearch->SearchButton, Qt::LeftButton);
    settle();
    QTableWidget *results = FJobSearch->Grid;
    ASSERT_GT(int(FJobSearch->results().size()), waitingAt);
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                      results->visualRect(results->model()->index(0, 1)).center());
    settle();
    for (int i = 0; i < waitingAt; ++i)
        type(QStringLiteral("<Down>"));
    ASSERT_EQ(details->currentBook, waiting.book);

    type(QStringLiteral("<Esc>"));
    EXPECT_FALSE(FJobSearch && FJobSearch->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_TRUE(unallocated->JobList->hasFocus());
    EXPECT_EQ(jobOf(unallocated), QString::number(waiting.book));
    mark();
    type(driver->despno + QStringLiteral("<Enter>"));
    EXPECT_EQ(happened(), QStringList{QStringLiteral("preallocate %1").arg(waiting.book)});
}


// Each key that moves the choice, pressed with the grid scrolled down and
// the top row in view clicked, brings the row it chooses into view, in
// every job grid: the despatcher never acts on a job he cannot see.
TEST_F(BoardKeysTest, EveryKeyThatMovesTheChoiceBringsTheChosenRowIntoView)
{
    PrefShowAddr = true; // a chosen row opens
    workListServices().RunCheckCompletedWork();
    auto *check = qobject_cast<TFCheckCompleted *>(QApplication::activeWindow());
    if (!check)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<TFCheckCompleted *>(w); c && c->isVisible())
                check = c;
    ASSERT_TRUE(check);
    check->resize(900, 300);
    const struct {
        const char *name;
        QTableView *grid;
        std::function<void()> show;
    } grids[] = {
        {"Unallocated Work", unallocated->JobList, [] {}},
        {"Allocated Work", allocated->JobList,
         [this] {
             // Every driver's work, to have rows enough to scroll.
             allocated->ShowAllDrivers->setChecked(true);
             allocated->flushNow();
         }},
        {"All Allocated Work", allAllocated->JobList, [] {}},
        {"Completed Job Check", check->CompletedJobList, [] {}},
    };
    const auto inView = [](const QTableView *grid, int row) {
        const int top = grid->rowViewportPosition(row);
        return row >= 0 && top >= 0 && top < grid->viewport()->height();
    };
    for (const auto &g : grids) {
        SCOPED_TRACE(g.name);
        g.show();
        QTableView *grid = g.grid;
        QApplication::setActiveWindow(grid->window());
        settle();
        const RowChoice *choice = RowChoice::of(grid);
        ASSERT_TRUE(choice);
        for (const char *keys : {"<Up><Up>", "<Home><Down>", "<PgUp><Down>"}) {
            SCOPED_TRACE(keys);
            // Down the list, the top row in view clicked.
            QScrollBar *bar = grid->verticalScrollBar();
            ASSERT_GT(bar->maximum(), 20) << "rows enough to scroll";
            bar->setValue(bar->maximum() / 2);
            settle();
            int top = grid->rowAt(0);
            if (grid->rowViewportPosition(top) < 0)
                ++top;
            const QModelIndex cell = grid->model()->index(top, std::max(0, grid->columnAt(60)));
            if (lastClick.isValid() && lastClick.elapsed() < QApplication::doubleClickInterval() + 50)
                QTest::qWait(int(QApplication::doubleClickInterval() + 50 - lastClick.elapsed()));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).topLeft() + QPoint(4, 4));
            lastClick.start();
            settle();
            ASSERT_EQ(choice->chosenRow(), top);
            const QString all = QString::fromLatin1(keys);
            for (qsizetype at = 0; at < all.size();) {
                const qsizetype end = all.indexOf(QLatin1Char('>'), at) + 1;
                const QString key = all.mid(at, end - at);
                at = end;
                type(key);
                const int row = grid->currentIndex().row();
                EXPECT_GE(row, 0) << key.toStdString();
                EXPECT_EQ(choice->chosenRow(), row) << key.toStdString();
                EXPECT_TRUE(inView(grid, row)) << key.toStdString() << ": row " << row << " at "
                                               << grid->rowViewportPosition(row);
            }
        }
    }
    check->close();
}

}
