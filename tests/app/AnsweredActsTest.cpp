// Every question, menu and dialog that stands between a hand's act on a job
// and its send, on a busy board: while it is open a second despatcher (or
// the day) moves the job, and then it is answered as the hand answers it.
// Whatever moved, nothing for the job goes and the board says why in its
// one wording; a job left as it was, or changed only in other ways (its
// notes), goes as before.
#include "BoardSiteFixture.h"

#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/Frames/UnallocatedRowToolbar.h"
#include "board/grid/JobGridModel.h"
#include "devserver/DespatchCommandServer.h"
#include "devserver/ManifestServer.h"
#include "drivers/Frames/DriverButtonBoard.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobactions/Screens/TFCancelJob.h"
#include "jobactions/Screens/TFDriverSplitJob.h"
#include "jobactions/Screens/TFSetPOD.h"
#include "jobs/DragRoute.h"
#include "jobs/TDragDrop.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/XMLValues.h"
#include "platform/DefaultButton.h"
#include "manifests/ManifestBuilderData.h"
#include "manifests/Screens/TFManifestAllocate.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "support/Hand.h"
#include "support/TestClock.h"
#include "support/TypedKeys.h"
#include "timeprice/Screens/TFpricingSummaryPelko.h"
#include "worklists/Frames/TFrameAllAllocated.h"
#include "worklists/Frames/TFrameDropBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QScopeGuard>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

// Named: the folder's tests are built together.
namespace answeredacts {

using corvane::test::dialogs;
using corvane::test::waitFor;
using platform::DialogAnswer;
using platform::DialogKind;

// What changes while the question, menu or dialog is open.
enum class Meanwhile {
    LeftTheList, // put on a manifest
    Completed,
    Cancelled,
    MovedToAnotherDriver,
    Deallocated,
    ChangedBox, // into a hub's box, or a box job to another hub's
    OtherField, // its notes: the act goes as before
    Nothing,    // the act goes as before
};
const Meanwhile kEveryChange[] = {Meanwhile::LeftTheList,          Meanwhile::Completed,   Meanwhile::Cancelled,
                                  Meanwhile::MovedToAnotherDriver, Meanwhile::Deallocated, Meanwhile::ChangedBox,
                                  Meanwhile::OtherField, Meanwhile::Nothing};
const char *Name(Meanwhile m)
{
    static const char *const names[] = {"left the list", "completed",   "cancelled",          "moved to another driver",
                                        "deallocated",   "changed box", "its notes changed", "unchanged"};
    return names[int(m)];
}

// The job an act needs.
enum class Kind {
    Free,         // unallocated, no driver
    Preallocated, // unallocated, preallocated to a driver
    Confirmed,    // allocated and confirmed, not picked up
    PickedUp,     // allocated, confirmed and picked up
    InBox,        // in a hub's box, waiting for the driver it is preallocated to
};

// What stands between the act and its send, and how it is answered.
enum class Between {
    Question, // a box with Yes (or OK), answered Yes
    Dialog,   // a modal dialog, filled in and OK pressed
    Menu,     // a pop-up menu, an item chosen
    Details,  // a window's part opened for the job, its button pressed
};

bool IsConfirmed(const TListJob &j)
{
    return j.drno > 0 && j.time_a.isValid() && j.drno2 <= 0 && QString(j.boxstat).isEmpty()
           && j.mobstat != QLatin1Char('F') && j.manid <= 0;
}
bool Fits(Kind kind, const TListJob &j)
{
    const bool plain = QString(j.boxstat).isEmpty() && j.manid <= 0 && !j.advanced && j.drno2 <= 0;
    switch (kind) {
    case Kind::Free: return plain && j.drno == 0 && !j.time_a.isValid();
    case Kind::Preallocated: return plain && j.drno > 0 && !j.time_a.isValid();
    case Kind::Confirmed: return IsConfirmed(j) && !j.time_p.isValid();
    case Kind::PickedUp: return IsConfirmed(j) && j.time_p.isValid();
    case Kind::InBox: return QString(j.boxstat) == QLatin1String("B") && j.drno > 0 && j.drno2 > 0;
    }
    return false;
}
QString DriverShown(int drno)
{
    const TdriverDetails *d = GetDriverDetails(drno);
    return d ? d->GetDriverDisplayNumber().trimmed() : QString::number(drno);
}
QString Shown(const TListJob &j)
{
    return PrefShowOwnNo && !QString(j.userno).trimmed().isEmpty() ? QString(j.userno) : QString::number(j.book);
}

class AnsweredActsTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    void SetUp() override
    {
        // The pointer is the process's: a road that moves it (QTest's move
        // does) leaves it resting wherever the next board's rows may be,
        // holding their new lines back.
        pointerAtStart = QCursor::pos();
        // The site's day and the days the roads name are the console's
        // today, read well clear of midnight.
        corvane::test::FixClockAt();
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
        ASSERT_TRUE(showBoard(1600, 1600));
        QApplication::setActiveWindow(window.get());
        unallocated = window->findChild<TFrameUnallocated *>();
        allocated = window->findChild<TFrameAllocated *>();
        allAllocated = window->findChild<TFrameAllAllocated *>();
        drivers = window->findChild<TFrameDriverList *>();
        dropBox = window->findChild<TFrameDropBox *>();
        jobDetails = window->findChild<TframeJobDetails *>();
        ASSERT_TRUE(unallocated && allocated && allAllocated && drivers && dropBox && jobDetails);
        ASSERT_GE(__global_hubs.size(), 2) << "the site's hubs";
        ASSERT_FALSE(__global_multisplit) << "the simple split";
        advanceOption = unallocated->GetAdvanceOption();
    }
    void TearDown() override
    {
        dragroute::CarryDrags({});
        m_watch.stop();
        if (FManifestBuilder)
            FManifestBuilder->close();
        if (TFpricingSummaryPelko *w = PricingSummaryWindow())
            w->close();
        stopBoardSite();
        QCursor::setPos(pointerAtStart);
    }
    QPoint pointerAtStart;

    void settle()
    {
        ASSERT_TRUE(settled());
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    bool command(const QString &name, const TListJob &job, const QString &more = QString())
    {
        return site.despatch().applyCommand(QStringLiteral("<job command=\"%1\" book=\"%2\" bday=\"%3\" %4/>")
                                                .arg(name)
                                                .arg(job.book)
                                                .arg(job.bday)
                                                .arg(more));
    }
    static const TListJob *cached(const TListJob &j) { return jlHandler->FindActiveJob(j.book, j.bday); }

    // A job of the kind, not used before in this test, and, where a grid
    // is given, shown in it.
    std::optional<TListJob> pick(Kind kind, QTableView *grid, const std::function<bool(const TListJob &)> &also = {})
    {
        for (JobGridPanel *p : {static_cast<JobGridPanel *>(unallocated), static_cast<JobGridPanel *>(allocated),
                                static_cast<JobGridPanel *>(allAllocated), static_cast<JobGridPanel *>(dropBox)})
            p->flushNow();
        std::optional<TListJob> found;
        const auto take = [&](const TListJob &j) {
            if (!found && !used.contains(j.book) && Fits(kind, j) && (!also || also(j)))
                found = j;
        };
        if (grid) {
            const auto *model = static_cast<const JobGridModel *>(grid->model());
            for (int r = 0; r < model->rowCount(); ++r)
                if (const TListJob *j = model->jobAt(r); j && cached(*j))
                    take(*j);
        } else {
            std::as_const(*jlHandler).ForEachActiveJob(take);
        }
        if (found)
            used.insert(found->book);
        return found;
    }
    // A logged on driver of the Driver List shown as a button, none of those given.
    int listedDriver(std::initializer_list<int> besides = {}) const
    {
        for (const TFrmDriverContainer &c : drivers->drivers()) {
            const TdriverDetails *d = GetDriverDetails(c.drno);
            if (d && d->drloggedon != dsLoggedOff && d->drloggedon != 0 && d->visible && c.drno != bannedDriver
                && std::find(besides.begin(), besides.end(), c.drno) == besides.end())
                return c.drno;
        }
        return 0;
    }
    // The last driver of the list, whom a customer of every job bans.
    int banned()
    {
        if (bannedDriver)
            return bannedDriver;
        for (const TFrmDriverContainer &c : drivers->drivers())
            if (const TdriverDetails *d = GetDriverDetails(c.drno); d && d->drloggedon != dsLoggedOff && d->visible)
                bannedDriver = c.drno;
        site.despatch().banDriver(bannedDriver);
        return bannedDriver;
    }
    int bannedDriver = 0;

    static int rowOf(QTableView *grid, const TListJob &job)
    {
        return static_cast<const JobGridModel *>(grid->model())->rowOf({job.book, job.bday});
    }
    // A point on the job's row, in view, clear of the toolbar of the row
    // chosen before: the row is scrolled to the top of the view, where the
    // toolbar of a row below it leaves it clear, else to the bottom.
    static QPoint onRow(QTableView *grid, const TListJob &job)
    {
        const int row = rowOf(grid, job);
        QWidget *rows = grid->viewport();
        for (const auto place : {QAbstractItemView::PositionAtTop, QAbstractItemView::PositionAtBottom}) {
            grid->scrollTo(grid->model()->index(row, 0), place);
            // The row toolbar follows its row as the rows scroll.
            corvane::test::turnsPass();
            const int top = grid->rowViewportPosition(row);
            for (int y = top + 3; y < top + grid->rowHeight(row) - 2; y += 4)
                for (int x = rows->width() - 30; x > 30; x -= 10)
                    if (!rows->childAt(QPoint(x, y)))
                        return QPoint(x, y);
        }
        ADD_FAILURE() << "job " << job.book << "'s row is covered wherever it shows";
        return {};
    }
    // A click away from the lists, as a hand leaves a panel: a row toolbar
    // left standing in a small panel would cover the row below its own.
    void clickAway()
    {
        corvane::test::Hand hand(jobDetails);
        hand.moveOver(jobDetails);
        hand.click(jobDetails, QPoint(jobDetails->width() / 2, jobDetails->height() - 4));
        settle();
    }
    // The job's row chosen by the hand, its toolbar up.
    void choose(QTableView *grid, const TListJob &job)
    {
        ASSERT_GE(rowOf(grid, job), 0) << "job " << job.book << " shown";
        ASSERT_NO_FATAL_FAILURE(clickAway());
        QWidget *rows = grid->viewport();
        corvane::test::Hand hand(rows);
        hand.moveOver(rows);
        hand.click(rows, onRow(grid, job));
        settle();
        grid->setFocus();
        settle();
        auto *panel = qobject_cast<JobGridPanel *>(grid->parentWidget());
        for (QWidget *p = grid->parentWidget(); p && !panel; p = p->parentWidget())
            panel = qobject_cast<JobGridPanel *>(p);
        const SJob *r = panel ? panel->chosenJobRow() : nullptr;
        ASSERT_TRUE(r && r->key.book == job.book) << "job " << job.book << "'s row chosen";
    }
    // A button of a row toolbar, pressed by the hand.
    void press(QAbstractButton *button)
    {
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled())
            << "the button to press: " << (button ? button->toolTip().toStdString() : "none") << " shown "
            << (button && button->isVisible()) << " window " << (button && button->window()->isVisible());
        // Where the hand finds it: in view, under the pointer, or in the
        // menu of the toolbar's "More" that stands over it.
        const QPoint at = button->rect().center();
        QWidget *top = button->window();
        QWidget *under = top->childAt(top->mapFromGlobal(button->mapToGlobal(at)));
        auto *more = button->parentWidget()->findChild<QToolButton *>(QStringLiteral("moreButtons"), Qt::FindDirectChildrenOnly);
        if (under != button && more && more->isVisible()) {
            QTimer pick;
            pick.setInterval(10);
            const QString caption = button->toolTip();
            pick.callOnTimeout([&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                pick.stop();
                for (QAction *a : menu->actions())
                    if (a->text() == caption || a->toolTip() == caption || a->text() == button->text()) {
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                        return;
                    }
                ADD_FAILURE() << "no " << caption.toStdString() << " under More";
                menu->close();
            });
            pick.start();
            corvane::test::Hand hand(more);
            hand.moveOver(more);
            hand.click(more, more->rect().center());
            return;
        }
        ASSERT_EQ(under, button) << "the button is under the pointer, not "
                                 << (under ? under->metaObject()->className() : "nothing") << " "
                                 << (under ? under->toolTip().toStdString() : "") << " toolbar at "
                                 << button->parentWidget()->x() << " wide " << button->parentWidget()->width()
                                 << " in " << button->parentWidget()->parentWidget()->width() << " button at " << button->x();
        corvane::test::Hand hand(button);
        hand.moveOver(button);
        hand.click(button, at);
    }
    static QAbstractButton *toolbarButton(QWidget *toolbar, const QString &hint)
    {
        for (QAbstractButton *b : toolbar->findChildren<QAbstractButton *>())
            if (b->toolTip() == hint && b->isVisible())
                return b;
        return nullptr;
    }
    // The job dragged by the hand from its row to the place aim gives.
    bool dragTo(QTableView *from, const TListJob &job, const std::function<std::pair<QWidget *, QPoint>()> &aim)
    {
        bool taken = false;
        clickAway();
        QWidget *rows = from->viewport();
        corvane::test::Hand hand(rows);
        const QPoint at = onRow(from, job);
        hand.moveOver(rows);
        hand.click(rows, at);
        settle();
        hand.wait(2 * QApplication::doubleClickInterval());
        QPoint start = at;
        for (int x = rows->width() - 30; x > 30 && rows->childAt(start); x -= 10)
            start.setX(x);
        dragroute::CarryDrags([&](QDrag &drag) {
            const auto [on, there] = aim();
            hand.moveOver(on);
            hand.dragOver(on, there - QPoint(0, 1), drag.mimeData());
            taken = hand.drop(on, there, drag.mimeData());
            return Qt::IgnoreAction;
        });
        hand.moveOver(rows);
        hand.press(rows, start);
        hand.moveHeld(rows, start + QPoint(12, 12));
        hand.moveOver(rows);
        hand.release(rows, start + QPoint(12, 12));
        dragroute::CarryDrags({});
        return taken;
    }
    std::pair<QWidget *, QPoint> onDriver(int drno) const
    {
        return {drivers->Board, drivers->Board->buttonRect(drivers->indexOfDriver(drno)).center()};
    }

    // Moves the job as the change says, and waits until the board has it.
    // Returns the words the board says for it (none for a change that
    // leaves the act to go on).
    QString change(Meanwhile m, const TListJob &job, int other)
    {
        const QString left = QStringLiteral("Job %1 has left the list").arg(Shown(job));
        const bool confirmed = job.time_a.isValid();
        QString why;
        bool done = false;
        switch (m) {
        case Meanwhile::LeftTheList:
            done = command(QStringLiteral("manifestmanifest"), job, QStringLiteral("manifestid=\"9001\" manifestseq=\"1\""));
            why = left;
            break;
        case Meanwhile::Completed:
            done = command(QStringLiteral("complete"), job);
            why = left;
            break;
        case Meanwhile::Cancelled:
            done = command(QStringLiteral("cancel"), job);
            why = left;
            break;
        case Meanwhile::MovedToAnotherDriver:
            done = command(confirmed ? QStringLiteral("override") : QStringLiteral("preallocate"), job,
                           QStringLiteral("driver=\"%1\"").arg(other));
            why = QStringLiteral("Job %1 is %2 to driver %3")
                      .arg(Shown(job), confirmed ? QStringLiteral("allocated") : QStringLiteral("preallocated"),
                           DriverShown(other));
            break;
        case Meanwhile::Deallocated:
            done = command(QStringLiteral("deallocate"), job);
            why = QStringLiteral("Job %1 is no longer %2 to driver %3")
                      .arg(Shown(job), confirmed ? QStringLiteral("allocated") : QStringLiteral("preallocated"),
                           DriverShown(job.drno));
            break;
        case Meanwhile::ChangedBox:
            done = QString(job.boxstat).isEmpty()
                       ? command(QStringLiteral("forcetobox"), job, QStringLiteral("boxno=\"1\""))
                       : command(QStringLiteral("movebox"), job, QStringLiteral("newboxno=\"%1\"").arg((job.boxno + 1) % 3));
            why = left;
            break;
        case Meanwhile::OtherField:
            done = command(QStringLiteral("despatchnote"), job, QStringLiteral("despatchnote=\"Ring the bell twice\""));
            break;
        case Meanwhile::Nothing:
            done = true;
            break;
        }
        EXPECT_TRUE(done) << "the change made";
        EXPECT_TRUE(settled()) << "the change came";
        return why;
    }

    // What went for the job from `from` on, bar what reads it.
    QStringList sentFor(qsizetype from, int book)
    {
        QStringList out;
        const QString named = QStringLiteral("book=\"%1\"").arg(book);
        static const QRegularExpression commandOf(QStringLiteral("command=\"(\\w+)\""));
        for (const devserver::Received &r : site.server().received().mid(from))
            if (r.xmlText.contains(named) && !reads.contains(commandOf.match(r.xmlText).captured(1), Qt::CaseInsensitive))
                out << r.xmlText;
        return out;
    }
    // The warnings the board said since the case began.
    QStringList warnings() const
    {
        QStringList out;
        for (const platform::DialogRecord &r : dialogs().shown())
            if (r.kind == DialogKind::Warning)
                out << r.text;
        return out;
    }

    // Acts on the first modal dialog or pop-up menu up from now on.
    // Acts on the first modal dialog or pop-up menu up from now on, once
    // act takes it (returns true); a dialog act does not take is closed and
    // told (in unexpected), so that no case waits on it.
    void whenUp(std::function<bool()> act)
    {
        m_up = std::move(act);
        m_watch.setInterval(10);
        m_watch.callOnTimeout([this] {
            // Taken out while it runs: it turns the event loop.
            std::function<bool()> up = std::exchange(m_up, {});
            if (!up || up())
                return;
            m_up = std::move(up);
            if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
                unexpected << modal->windowTitle();
                modal->close();
            }
        });
        m_watch.start();
    }
    QStringList unexpected; // the dialogs no case was waiting for

    TFrameUnallocated *unallocated = nullptr;
    TFrameAllocated *allocated = nullptr;
    TFrameAllAllocated *allAllocated = nullptr;
    TFrameDriverList *drivers = nullptr;
    TFrameDropBox *dropBox = nullptr;
    TframeJobDetails *jobDetails = nullptr;
    QSet<int> used; // the jobs a case has taken
    // Requests that only read a job.
    const QStringList reads = {QStringLiteral("getjob"), QStringLiteral("loadadvancedsplit"), QStringLiteral("notes"),
                               QStringLiteral("futileno"), QStringLiteral("today"), QStringLiteral("STATUS")};

    // The case under way: its job, the driver the act aims at and the one
    // the job goes to meanwhile.
    struct Case {
        TListJob job;
        int target = 0;
        int other = 0;
        // Moves the job; the act calls it itself where nothing pops up.
        std::function<void()> meanwhile;
    };
    // A road: where the hand's act begins, what stands between it and its
    // send, and the command the send is.
    struct Road {
        const char *name;
        Kind kind;
        Between between;
        QString asks;    // a question: its words; a dialog: its title
        QString command; // what goes for the job as it was
        std::function<void(Case &)> act;
        std::function<std::optional<TListJob>()> job;  // the job; else one of the kind
        std::function<void(Case &)> prepare = {};      // the site's settings for it
        std::function<void(QDialog &)> fill = {};      // what the hand types before OK
        std::function<QAction *(QMenu &)> item = {};   // the item the hand chooses
        // What the board says of a change, where not the board's one wording
        // in a box (why) alone.
        std::function<QStringList(const Case &, Meanwhile, const QString &why)> says = {};
    };
    QStringList panelSaid; // what a window said in itself in the case
    int advanceOption = 0; // Unallocated Work's, as the site has it

    // The site's settings every road starts from: nothing asked that the
    // road does not ask.
    void baseline()
    {
        // Unallocated Work shows the work of today.
        unallocated->DateTimePicker1->setDate(LocalToday());
        unallocated->SetAdvanceOption(advanceOption);
        // Rows of one line: the small panels of the board keep a row's toolbar in view beside it.
        PrefShowAddr = false;
        PrefCheckMinutesOnAllocation = 0;
        __global_cor = false;
        __global_alloc_maxdist = -1;
        PrefConfirmFutureAlloc = false;
        PrefDespatchNoteOnAllocation = false;
        PrefWarnDG = false;
        PrefConfirmDeallocate = false;
        PrefConfirmTimesOnAlloc = false;
        PrefEnableFutile = false;
        PrefGiveBackButtonForRemoteJobs = false;
        PrefNoSplitPerc = false;
        PrefAllowMultiDriver = false;
        PrefNoSplitHub = false;
        PrefRequirePODOnAllJobs = false;
        PrefDontAskForPOD = true;
        PrefPromptTimeBasedJobs = false;
        PrefConfirmPriceAllJobs = false;
        PrefDoubleCheckJobs = false;
        PrefSingleCheckJobs = false;
        __global_completecust.clear();
    }

    void runCase(const Road &road, Meanwhile m)
    {
        baseline();
        dialogs().clear();
        ASSERT_NO_FATAL_FAILURE(settle());
        Case c;
        const std::optional<TListJob> job = road.job();
        ASSERT_TRUE(job) << "a job for the road";
        c.job = *job;
        c.target = listedDriver({c.job.drno, c.job.drno2});
        c.other = listedDriver({c.job.drno, c.job.drno2, c.target});
        ASSERT_GT(c.target, 0);
        ASSERT_GT(c.other, 0);
        // What a road sets of the driver's record goes back as it was.
        TdriverDetails *aimed = GetDriverDetails(c.target);
        ASSERT_TRUE(aimed);
        const int carries = aimed->drMaxCarryWeight, gvm = aimed->gvm, tare = aimed->tare;
        const bool placards = aimed->isdg;
        const QDateTime started = driverCounterStart[size_t(c.target)];
        const auto restore = qScopeGuard([&] {
            aimed->drMaxCarryWeight = carries;
            aimed->isdg = placards;
            aimed->gvm = gvm;
            aimed->tare = tare;
            driverCounterStart[size_t(c.target)] = started;
        });
        if (road.prepare)
            road.prepare(c);

        QString why;
        bool changed = false, answered = false;
        qsizetype sent = -1;
        c.meanwhile = [&] {
            if (std::exchange(changed, true))
                return;
            why = change(m, c.job, c.other);
            sent = site.server().received().size();
        };
        switch (road.between) {
        case Between::Question:
            dialogs().whileOpen = [&](const platform::DialogRecord &shown) {
                if (shown.buttons != platform::DialogButtons::Ok && shown.text.contains(road.asks)) {
                    c.meanwhile();
                    answered = true;
                }
            };
            dialogs().queueAnswer(DialogAnswer::Yes);
            whenUp([] { return false; });
            break;
        case Between::Dialog:
            whenUp([&] {
                auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!d || d->windowTitle() != road.asks || !d->isVisible())
                    return false;
                if (road.fill)
                    road.fill(*d);
                c.meanwhile();
                // The button that finishes the form, whatever it reads.
                QAbstractButton *ok = nullptr;
                for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                    if (b->isVisible() && platform::UseOf(b) == platform::ButtonUse::Finishes)
                        ok = b;
                EXPECT_TRUE(ok) << "the dialog's OK";
                answered = true;
                if (ok)
                    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
                else
                    d->reject();
                return true;
            });
            break;
        case Between::Menu:
            whenUp([&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu || !menu->isVisible())
                    return false;
                QAction *item = road.item ? road.item(*menu) : menu->actions().value(1);
                c.meanwhile();
                answered = true;
                if (item)
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                return true;
            });
            break;
        case Between::Details:
            answered = true;
            whenUp([] { return false; });
            break;
        }
        unexpected.clear();
        panelSaid.clear();
        ASSERT_NO_FATAL_FAILURE(road.act(c));
        ASSERT_EQ(unexpected, QStringList()) << "dialogs that came instead";
        ASSERT_TRUE(waitFor([&] { return answered && !QApplication::activeModalWidget() && !QApplication::activePopupWidget(); }))
            << "what stands between the act and its send came up and was answered";
        dialogs().whileOpen = nullptr;
        m_up = {};
        ASSERT_NO_FATAL_FAILURE(settle());
        ASSERT_TRUE(quiet());
        ASSERT_TRUE(changed) << "the job was changed while it was open";

        const QStringList went = sentFor(sent, c.job.book);
        const QStringList said = warnings() + panelSaid;
        if (m == Meanwhile::OtherField || m == Meanwhile::Nothing) {
            EXPECT_TRUE(went.join(QLatin1Char('\n')).contains(QStringLiteral("command=\"%1\"").arg(road.command)))
                << "went: " << went.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(said, QStringList());
        } else {
            EXPECT_EQ(went, QStringList()) << "nothing goes for the job";
            EXPECT_EQ(said, road.says ? road.says(c, m, why) : QStringList{why});
        }
    }

private:
    QTimer m_watch;
    std::function<bool()> m_up;
};

}

using answeredacts::AnsweredActsTest;

// Each question, menu and dialog the console opens for a job between the
// hand's act and its send, answered after the job changed in each way while
// it was open: the job that left its list, went to another driver or lost
// him, or changed its box gets nothing on the wire and the board says why;
// the job left alone, or whose notes changed, gets the act's command as before.
TEST_F(AnsweredActsTest, EveryQuestionMenuAndDialogIsAnsweredOnTheJobAsItIsThen)
{
    using namespace answeredacts;
    const auto inGrid = [this](Kind kind, QTableView *grid, std::function<bool(const TListJob &)> also = {}) {
        return [this, kind, grid, also] { return pick(kind, grid, also); };
    };
    const auto onDropBox = [this] {
        QWidget *rows = dropBox->JobList->viewport();
        return std::pair<QWidget *, QPoint>{rows, QPoint(30, rows->height() - 8)};
    };
    // Allocated Work shows the work of a driver with confirmed work.
    const auto someDriversWork = [this]() -> std::optional<TListJob> {
        const std::optional<TListJob> any = pick(Kind::Confirmed, allAllocated->JobList);
        if (!any)
            return std::nullopt;
        used.remove(any->book);
        window->SelectDriver(any->drno);
        allocated->flushNow();
        settle();
        return pick(Kind::Confirmed, allocated->JobList, [&](const TListJob &j) { return j.drno == any->drno; });
    };
    const auto typeInto = [](QLineEdit *box, const QString &text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    const auto titled = [](const QString &caption) {
        return [caption](QMenu &menu) -> QAction * {
            for (QAction *a : menu.actions())
                if (a->text() == caption)
                    return a;
            return nullptr;
        };
    };
    int added = 99100; // the jobs the day gained in the test
    // A job the day gains, with what the road needs of it, shown in Unallocated Work.
    const auto newJob = [this, &added](const QString &more, const QDateTime &ready = {}) {
        return [this, &added, more, ready]() -> std::optional<TListJob> {
            const int book = ++added;
            site.despatch().addJob(QStringLiteral("book=\"%1\" bday=\"%2\" client=\"ACME\" sa=\"1\" froms=\"NEWTOWN\" "
                                                  "tos=\"MARLFORD\" serv=\"STD\" ready=\"%3\" %4")
                                       .arg(book)
                                       .arg(JobDayFromDate(LocalToday()))
                                       .arg(XMLGetStringDateTime(ready.isValid() ? ready : LocalNow()))
                                       .arg(more));
            settle();
            return pick(Kind::Free, unallocated->JobList, [book](const TListJob &j) { return j.book == book; });
        };
    };
    int caseManifest = 0; // the manifest a case's job is put on
    // A driver's job left in the first hub's box for another driver to take on.
    const auto inBox = [this]() -> std::optional<TListJob> {
        std::optional<TListJob> job = pick(Kind::Confirmed, nullptr);
        const int taker = job ? listedDriver({job->drno}) : 0;
        if (!job || !command(QStringLiteral("forcetobox"), *job, QStringLiteral("boxno=\"0\""))
            || !command(QStringLiteral("boxpreallocate"), *job, QStringLiteral("driver=\"%1\"").arg(taker)))
            return std::nullopt;
        settle();
        used.remove(job->book);
        return pick(Kind::InBox, dropBox->JobList, [&](const TListJob &j) { return j.book == job->book; });
    };

    const Road roads[] = {
        // The Drop Box's hubs, for a job dropped on it from a driver's work.
        {"All Allocated Work dropped on the Drop Box, a hub chosen", Kind::Confirmed, Between::Menu, {}, "forcetobox",
         [&](Case &c) { dragTo(allAllocated->JobList, c.job, onDropBox); }, inGrid(Kind::Confirmed, allAllocated->JobList)},
        {"Allocated Work dropped on the Drop Box, a hub chosen", Kind::Confirmed, Between::Menu, {}, "forcetobox",
         [&](Case &c) { dragTo(allocated->JobList, c.job, onDropBox); }, someDriversWork},
        // The split of a driver's job dropped on another driver.
        {"All Allocated Work dropped on a driver, split", Kind::Confirmed, Between::Dialog, "Split Job", "split",
         [&](Case &c) { dragTo(allAllocated->JobList, c.job, [&] { return onDriver(c.target); }); },
         inGrid(Kind::Confirmed, allAllocated->JobList)},
        // The allocation's questions, of a job dropped on a driver.
        {"Unallocated Work dropped on a driver, its carry weight", Kind::Free, Between::Question,
         "maximum carry weight", "confirm",
         [&](Case &c) { dragTo(unallocated->JobList, c.job, [&] { return onDriver(c.target); }); },
         inGrid(Kind::Free, unallocated->JobList, [](const TListJob &j) { return j.wgt > 1; }),
         [](Case &c) { GetDriverDetails(c.target)->drMaxCarryWeight = 1; }},
        {"Unallocated Work dropped on a driver, his hours", Kind::Free, Between::Question,
         "Are you sure you want to allocate this job?", "confirm",
         [&](Case &c) { dragTo(unallocated->JobList, c.job, [&] { return onDriver(c.target); }); },
         inGrid(Kind::Free, unallocated->JobList),
         [](Case &c) {
             PrefCheckMinutesOnAllocation = 1;
             driverCounterStart[size_t(c.target)] = LocalNow().addSecs(-3 * 3600);
         }},
        {"Unallocated Work dropped on a driver the customer banned", Kind::Free, Between::Question,
         "Do you want to do this anyway?", "preallocate",
         [&](Case &c) { dragTo(unallocated->JobList, c.job, [&] { return onDriver(bannedDriver); }); },
         [&, free = inGrid(Kind::Free, unallocated->JobList)] {
             banned();
             return free();
         }},
        {"Unallocated Work's F2, its despatch note", Kind::Preallocated, Between::Question,
         "Do you still want to allocate this job?", "confirm",
         [&](Case &c) {
             choose(unallocated->JobList, c.job);
             corvane::test::TypeKeys(window->windowHandle(), QStringLiteral("<F2>"));
         },
         inGrid(Kind::Preallocated, unallocated->JobList),
         [&](Case &c) {
             PrefDespatchNoteOnAllocation = true;
             ASSERT_TRUE(command(QStringLiteral("despatchnote"), c.job, QStringLiteral("despatchnote=\"Call ahead\"")));
             settle();
         }},
        {"Unallocated Work dropped on a driver, his payload", Kind::Free, Between::Question, "Drivers Payload is",
         "confirm", [&](Case &c) { dragTo(unallocated->JobList, c.job, [&] { return onDriver(c.target); }); },
         inGrid(Kind::Free, unallocated->JobList),
         [](Case &c) {
             __global_cor = true;
             TdriverDetails *d = GetDriverDetails(c.target);
             d->gvm = d->tare = 5;
         }},
        {"Unallocated Work dropped on a driver, a job for a later day", Kind::Free, Between::Question,
         "This job is for a future date", "confirm",
         [&](Case &c) { dragTo(unallocated->JobList, c.job, [&] { return onDriver(c.target); }); },
         [&, later = newJob({}, LocalNow().addDays(2))] {
             // Unallocated Work shows the work of the job's day.
             unallocated->SetAdvanceOption(5);
             unallocated->DateTimePicker1->setDate(LocalToday().addDays(2));
             return later();
         },
         [](Case &) { PrefConfirmFutureAlloc = true; }},
        {"Unallocated Work dropped on a driver without placards, dangerous goods", Kind::Free, Between::Question,
         "This load contains Dangerous Goods", "confirm",
         [&](Case &c) { dragTo(unallocated->JobList, c.job, [&] { return onDriver(c.target); }); },
         newJob(QStringLiteral("dg=\"UN1203\"")),
         [](Case &c) {
             PrefWarnDG = true;
             GetDriverDetails(c.target)->isdg = false;
         }},
        {"Unallocated Work dropped on a driver, a distance beyond the allowed", Kind::Free, Between::Question,
         "further than drivers may be sent", "confirm",
         [&](Case &c) { dragTo(unallocated->JobList, c.job, [&] { return onDriver(c.target); }); },
         newJob(QStringLiteral("basis=\"D\" qty=\"80\"")),
         [](Case &) {
             __global_alloc_maxdist = 50;
             __global_maxdist_message = QStringLiteral("This job goes further than drivers may be sent");
         }},
        // The split of a job without a share asked for, as a question.
        {"All Allocated Work dropped on a driver, split without a share", Kind::Confirmed, Between::Question,
         "Are you sure you want to split this job with driver", "split",
         [&](Case &c) { dragTo(allAllocated->JobList, c.job, [&] { return onDriver(c.target); }); },
         inGrid(Kind::Confirmed, allAllocated->JobList), [](Case &) { PrefNoSplitPerc = true; }},
        // The row toolbars' questions and dialogs.
        {"All Allocated Work's deallocate, the job picked up", Kind::PickedUp, Between::Question,
         "This job has been marked as picked up", "deallocate",
         [&](Case &c) {
             choose(allAllocated->JobList, c.job);
             press(allAllocated->SpeedButton3);
         },
         inGrid(Kind::PickedUp, allAllocated->JobList), [](Case &) { PrefConfirmDeallocate = true; }},
        {"All Allocated Work's pickup, un-picked up", Kind::PickedUp, Between::Question,
         "Would you like to un-pickup the job?", "unpickup",
         [&](Case &c) {
             choose(allAllocated->JobList, c.job);
             press(allAllocated->SpeedButton5);
         },
         inGrid(Kind::PickedUp, allAllocated->JobList, [](const TListJob &j) { return j.stops.size() <= 2; })},
        {"All Allocated Work's split", Kind::Confirmed, Between::Dialog, "Split Job", "split",
         [&](Case &c) {
             choose(allAllocated->JobList, c.job);
             press(allAllocated->SpeedButton7);
         },
         inGrid(Kind::Confirmed, allAllocated->JobList), {},
         [&](QDialog &d) {
             auto *form = static_cast<TFDriverSplitJob *>(&d);
             typeInto(form->Edit1, GetDriverDetails(listedDriver({}))->despno);
         }},
        {"Allocated Work's futile", Kind::Confirmed, Between::Dialog, "Futile Reason", "futile",
         [&](Case &c) {
             choose(allocated->JobList, c.job);
             press(toolbarButton(allocated->ControlPanel, QStringLiteral("Mark this job as futile")));
         },
         [&, someDriversWork] {
             PrefEnableFutile = true;
             return someDriversWork();
         },
         [](Case &) { PrefEnableFutile = true; },
         [&](QDialog &d) { typeInto(d.findChild<QLineEdit *>(), QStringLiteral("Nobody home")); }},
        {"Unallocated Work's give back", Kind::Free, Between::Question,
         "Are you sure you want to give this job back to the remote system?", "cancel",
         [&](Case &c) {
             choose(unallocated->JobList, c.job);
             press(static_cast<UnallocatedRowToolbar *>(unallocated->ControlPanel)->SpeedButton9);
         },
         [&, remote = newJob(QStringLiteral("remoteid=\"R-ACME\""))] {
             PrefGiveBackButtonForRemoteJobs = true;
             return remote();
         },
         [](Case &) { PrefGiveBackButtonForRemoteJobs = true; }},
        {"Allocated Work's menu, deallocate", Kind::Confirmed, Between::Menu, {}, "deallocate",
         [&](Case &c) {
             QWidget *rows = allocated->JobList->viewport();
             corvane::test::Hand hand(rows);
             hand.moveOver(rows);
             hand.rightClick(rows, onRow(allocated->JobList, c.job));
         },
         someDriversWork, {}, {}, titled(QStringLiteral("Deallocate Job (F5)"))},
        {"All Allocated Work's proof of delivery", Kind::Confirmed, Between::Dialog, "Set POD", "pod",
         [&](Case &c) {
             choose(allAllocated->JobList, c.job);
             press(allAllocated->SpeedButton4);
         },
         inGrid(Kind::Confirmed, allAllocated->JobList, [](const TListJob &j) { return j.stops.size() == 2; }), {},
         [&](QDialog &d) { typeInto(static_cast<TFSetPOD &>(d).PODName, QStringLiteral("J. Smith")); }},
        {"All Allocated Work's vehicle", Kind::Confirmed, Between::Dialog, "Vehicle Type", "vehicle",
         [&](Case &c) {
             choose(allAllocated->JobList, c.job);
             press(allAllocated->SpeedButton6);
         },
         inGrid(Kind::Confirmed, allAllocated->JobList), {},
         [&](QDialog &d) { typeInto(d.findChild<QLineEdit *>(), QStringLiteral("VAN")); }},
        {"All Allocated Work's complete, its time asked", Kind::Confirmed, Between::Dialog, "Set Complete Time",
         "complete",
         [&](Case &c) {
             choose(allAllocated->JobList, c.job);
             press(allAllocated->SpeedButton1);
         },
         inGrid(Kind::Confirmed, allAllocated->JobList,
                [](const TListJob &j) { return !j.bflags.contains(QLatin1Char('r')) && !j.bflags.contains(QLatin1Char('Q')); }),
         [](Case &c) { __global_completecust = c.job.client; }},
        // The Drop Box's allocation of a box job from its keys: the split question.
        {"the Drop Box's F2", Kind::InBox, Between::Dialog, "Split Job", "boxallocate",
         [&](Case &c) {
             choose(dropBox->JobList, c.job);
             corvane::test::TypeKeys(window->windowHandle(), QStringLiteral("<F2>"));
         },
         inBox},
        // Job Details, on the job chosen in All Allocated Work.
        {"Job Details' hubs", Kind::Confirmed, Between::Menu, {}, "box",
         [&](Case &c) {
             choose(allAllocated->JobList, c.job);
             ASSERT_TRUE(waitFor([&] { return jobDetails->currentBook == c.job.book; })) << "Job Details shows it";
             press(jobDetails->HubSelect);
         },
         inGrid(Kind::Confirmed, allAllocated->JobList)},
        {"Job Details' cancel", Kind::Confirmed, Between::Dialog, "Cancel Job", "cancel",
         [&](Case &c) {
             choose(allAllocated->JobList, c.job);
             ASSERT_TRUE(waitFor([&] { return jobDetails->currentBook == c.job.book; })) << "Job Details shows it";
             press(jobDetails->LMDSpeedButton5);
         },
         inGrid(Kind::Confirmed, allAllocated->JobList),
         // The panel's job buttons, as the despatcher has them shown.
         [&](Case &) {
             jobDetails->OptionModButtons->setChecked(true);
             // The bar slides open.
             QWidget *cancel = jobDetails->LMDSpeedButton5;
             ASSERT_TRUE(waitFor([cancel] { return cancel->parentWidget()->width() > cancel->geometry().right(); }));
         },
         [&](QDialog &d) {
             QPlainTextEdit *reason = static_cast<TFCancelJob &>(d).Reason;
             reason->setFocus();
             QTest::keyClicks(reason, QStringLiteral("Customer rang"));
         }},
        // The Pricing Summary's details, opened on the job: Close Job.
        {"the Pricing Summary's Close Job", Kind::Confirmed, Between::Details, {}, "complete",
         [&](Case &c) {
             TFpricingSummaryPelko *form = PricingSummaryWindow();
             QTableView *grid = form->grid();
             ASSERT_GE(rowOf(grid, c.job), 0) << "the summary lists the job";
             QWidget *rows = grid->viewport();
             corvane::test::Hand hand(rows);
             hand.moveOver(rows);
             grid->scrollTo(grid->model()->index(rowOf(grid, c.job), 0), QAbstractItemView::PositionAtTop);
             settle();
             hand.click(rows, QPoint(20, grid->rowViewportPosition(rowOf(grid, c.job)) + 5));
             settle();
             ASSERT_EQ(form->detailsJob(), c.job.book) << "its details open";
             QPushButton *close = nullptr;
             for (QPushButton *b : form->details()->findChildren<QPushButton *>())
                 if (b->text() == QLatin1String("Close Job"))
                     close = b;
             ASSERT_TRUE(close);
             // The hand on its way to Close Job.
             QTest::mouseMove(rows, close->mapTo(rows, close->rect().center()));
             settle();
             c.meanwhile();
             // Details whose job left the summary have no button to press.
             if (close->isVisible() && close->isEnabled())
                 press(close);
             settle();
             if (QLabel *left = form->detailLabel("leftWords"); left && left->isVisible())
                 panelSaid << left->text();
             form->close();
             window->show();
             QApplication::setActiveWindow(window.get());
             settle();
         },
         [&]() -> std::optional<TListJob> {
             // Alone on the screen, where the pointer finds it: the summary
             // keeps a job's details open while the hand rests on them.
             window->hide();
             RunPricingSummaryPelko();
             TFpricingSummaryPelko *form = PricingSummaryWindow();
             if (!form || !QTest::qWaitForWindowExposed(form))
                 return std::nullopt;
             form->move(0, 0);
             QApplication::setActiveWindow(form);
             settle();
             return pick(Kind::Confirmed, form->grid());
         },
         {}, {}, {},
         // A job no longer allocated (or gone) leaves the summary's list: its
         // details say so themselves, and their buttons act on no job.
         [](const Case &c, Meanwhile m, const QString &why) {
             const bool leaves = m == Meanwhile::Completed || m == Meanwhile::Cancelled || m == Meanwhile::Deallocated
                                 || m == Meanwhile::ChangedBox;
             return leaves ? QStringList{QStringLiteral("Job %1 has left the list.").arg(c.job.book)} : QStringList{why};
         }},
        // A manifest of the job allocated to a driver.
        {"the manifest builder's Allocate Manifest", Kind::Free, Between::Dialog, "Allocate Manifest to Driver",
         "allocateManifest",
         [&](Case &c) {
             RunManifestBuilder();
             settle();
             TFManifestBuilder *builder = FManifestBuilder;
             ASSERT_TRUE(builder);
             const int index = builder->data->indexOf(c.job.manid > 0 ? c.job.manid : caseManifest);
             ASSERT_GE(index, 0) << "the builder holds the case's manifest";
             builder->ComboBox1->setCurrentIndex(index);
             settle();
             press(builder->btnAllocate);
             settle();
             builder->close();
         },
         [&]() -> std::optional<TListJob> {
             std::optional<TListJob> job = pick(Kind::Free, nullptr);
             devserver::ManifestServer::Manifest m;
             m.date = JobDayFromDate(LocalToday());
             m.description = QStringLiteral("Answered on the day");
             caseManifest = site.manifests().addManifest(m);
             if (!job || !command(QStringLiteral("manifestmanifest"), *job,
                                  QStringLiteral("manifestid=\"%1\" manifestseq=\"1\"").arg(caseManifest)))
                 return std::nullopt;
             settle();
             return *cached(*job);
         },
         {},
         [&](QDialog &d) { typeInto(static_cast<TFManifestAllocate &>(d).DriverNumber, QStringLiteral("%1").arg(GetDriverDetails(listedDriver())->despno)); }},
    };

    for (const Road &road : roads) {
        // A job another road left as it found it may serve again.
        used.clear();
        for (const Meanwhile meanwhile : kEveryChange) {
            SCOPED_TRACE(testing::Message() << road.name << ", " << Name(meanwhile));
            if (road.kind == Kind::Free && meanwhile == Meanwhile::Deallocated)
                continue; // a job without a driver has none to lose
            ASSERT_NO_FATAL_FAILURE(runCase(road, meanwhile));
        }
    }
}

