// The all allocated work panel against the development server: the rows it
// keeps from the cache, its filters, its keys and toolbar, and each command
// as the server receives it.
#include "link/Clock.h"
#include "worklists/AllocatedListsFixture.h"
#include "support/ShownTexts.h"
#include "support/TestClock.h"
#include "support/XlsxReader.h"

#include "board/Frames/WorkPanelExport.h"
#include "board/grid/JobGridModel.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TDragDrop.h"
#include "jobs/TZELJob.h"
#include "jobs/WorkListsServices.h"
#include "link/TAsset.h"
#include "platform/Workbook.h"
#include "worklists/AllAllocatedColumns.h"
#include "worklists/AllAllocatedExport.h"
#include "worklists/AllAllocatedRules.h"
#include "worklists/AllocatedListsInstall.h"
#include "worklists/AllocatedListsRequests.h"
#include "worklists/Frames/TFrameAllAllocated.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using corvane::test::TodayAt;
using corvane::test::ReceivedElements;
using corvane::test::TodayJobDay;
using corvane::test::waitFor;
using corvane::test::WorkJob;

// Each test puts its server jobs and preferences in place first, calls openPanel, then acts
// through the helpers. A change reaches the panel in two stages: the server's push updates the
// cache, and the panel puts it into its rows at flushNow. So tests wait on the cache, and the
// helpers flush before they read a row.
class AllAllocatedPanelTest : public ::testing::Test, protected AllocatedListsServerFixture {
protected:
    // Drivers 7 and 8 are on the despatcher's channels and 9 is not, which is what the tests for
    // hidden and selected drivers rest on. If the server does not start, the fatal assertion keeps
    // the test body from running, but TearDown still runs.
    void SetUp() override
    {
        prepareListsState();
        for (int d : {7, 8})
            addListDriver(d);
        addListDriver(9, false); // on a channel the despatcher does not work
        ASSERT_TRUE(startListsServer());
    }
    void TearDown() override
    {
        // The panel is null when SetUp failed or a test stopped before openPanel.
        if (panel)
            panel->detach();
        // Destroyed here by hand, because the member would otherwise live until the fixture object
        // goes, after finishListsState has taken the lists' state down.
        panel.reset();
        finishListsState();
    }
    // Kept out of SetUp so that a test can choose the preferences and cached jobs the panel meets
    // at attach. The size leaves room for the toolbar and several rows, so clicks land on visible
    // cells.
    void openPanel()
    {
        panel = std::make_unique<TFrameAllAllocated>();
        panel->resize(1100, 420);
        panel->show();
        // setFocus in the helpers takes full effect only in the active window.
        QApplication::setActiveWindow(panel.get());
        panel->attach(nullptr);
    }
    // An allocated job of today for the driver.
    void allocatedJob(int book, int drno, const QString &more = QString())
    {
        // The allocation time (timea) makes the job allocated; with a driver alone it is only
        // preallocated. The extra attributes are filled in last, so a percent mark in them is not
        // taken for a place still to be filled.
        serverJob(book, QStringLiteral("client=\"ACME\" sa=\"5\" driver=\"%1\" ready=\"%2\" timea=\"%3\" %4")
                            .arg(drno)
                            .arg(Stamp(TodayAt(9, 0)))
                            .arg(Stamp(TodayAt(9, 5)))
                            .arg(more));
    }
    // The job numbers shown, without heading rows, in ascending order whatever the grid's order
    // is. A job with two rows appears twice, so the comparisons also catch duplicates.
    QList<int> rows() const
    {
        // Pushed changes wait in the panel until they are flushed; without this the rows could be
        // those from before the change.
        panel->flushNow();
        QList<int> out;
        for (const SJob &r : panel->model()->rows())
            if (!r.group)
                out << r.key.book;
        std::sort(out.begin(), out.end());
        return out;
    }
    // Neither flushes nor sorts, so call rows() first when a change may still be waiting.
    QList<int> hidden() const
    {
        QList<int> out;
        for (const JobKey &k : panel->hiddenKeys())
            out << k.book;
        return out;
    }
    // Looks under today's job day only; a job of another day has to be asked of jlHandler with its
    // own day. Callers that dereference the result rely on the job being in the cache.
    std::optional<TListJob> cached(int book) const { return jlHandler->CopyJob(book, TodayJobDay()); }
    // A click on the job's row (on a heading row for book 0 and group).
    void clickRow(int row)
    {
        panel->flushNow();
        panel->JobList->setFocus();
        // The rectangle is in viewport coordinates, so the click goes to the viewport and not to
        // the table itself.
        const QRect cell = panel->JobList->visualRect(panel->model()->index(row, 1));
        QTest::mouseClick(panel->JobList->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void select(int book)
    {
        // The flush comes before rowOf: a waiting change could move the job between finding its
        // row number and clicking on it.
        panel->flushNow();
        clickRow(panel->model()->rowOf(JobKey{book, TodayJobDay()}));
    }
    // The despatcher's choice of the job's row, without the click handling.
    void choose(int book)
    {
        panel->flushNow();
        panel->chooseRow(panel->model()->rowOf(JobKey{book, TodayJobDay()}));
    }
    // Hands the key straight to the panel's Keypress, past Qt's event delivery, and returns
    // whether the panel took it. Function keys come with a null character and their Qt key code.
    bool press(QChar key, int fkey = 0)
    {
        panel->JobList->setFocus();
        return panel->Keypress(key, fkey, Qt::NoModifier);
    }

    std::unique_ptr<TFrameAllAllocated> panel;
};

TEST_F(AllAllocatedPanelTest, RowsFollowTheCache)
{
    allocatedJob(101, 7);
    serverJob(102, QStringLiteral("driver=\"7\"")); // preallocated only
    allocatedJob(103, 9);
    allocatedJob(104, 8, QStringLiteral("box=\"B\""));
    allocatedJob(105, 8, QStringLiteral("box=\"P\""));
    openPanel();
    // Three of the five stay out: 102 has no allocation time, 103 belongs to driver 9, and 104 has
    // box state B. State P does not keep 105 out.
    EXPECT_EQ(rows(), (QList<int>{101, 105}));
    EXPECT_EQ(panel->AllocHeading->text(), QStringLiteral("        All Allocated Work by Driver "));

    // The driver selected in the main window brings his work, and his first row is selected.
    panel->SelectDriver(9);
    // Selecting a driver adds his jobs to those of the worked channels and does not narrow the
    // list to him. Selecting driver 8 below takes 103 away again.
    EXPECT_EQ(rows(), (QList<int>{101, 103, 105}));
    ASSERT_TRUE(panel->GetCurrentJob());
    EXPECT_EQ(panel->GetCurrentJob()->key.book, 103);
    // The current job and the chosen row are separate: SelectDriver moves the first and leaves the
    // second at -1, and so the toolbar stays hidden.
    EXPECT_EQ(panel->chosenRow(), -1) << "the panel's own move chooses nothing";
    EXPECT_FALSE(panel->ControlPanel->isVisible());
    panel->SelectDriver(8);
    EXPECT_EQ(rows(), (QList<int>{101, 105}));

    // Pushed changes: a deallocated job leaves, a newly allocated one comes.
    ASSERT_TRUE(DCDeallocate(*cached(101)));
    // The command's success and the push that changes the cache are two events. Reading the rows
    // before the cache has changed would make the result depend on timing.
    ASSERT_TRUE(waitFor([&] { return cached(101)->drno == 0; }));
    EXPECT_EQ(rows(), (QList<int>{105}));
    // Confirming gives the preallocated job its allocation time, the one thing that kept it out of
    // the list.
    ASSERT_TRUE(DCConfirm(*cached(102), false));
    ASSERT_TRUE(waitFor([&] { return cached(102)->time_a.isValid(); }));
    EXPECT_EQ(rows(), (QList<int>{102, 105}));
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());
}

TEST_F(AllAllocatedPanelTest, CheckStatesMoveRowsBetweenTheLists)
{
    // Set before the panel opens, so that its first filling already separates finished jobs from
    // active ones and offers the check buttons.
    PrefDoubleCheckJobs = true;
    allocatedJob(201, 7);
    allocatedJob(202, 7, QStringLiteral("mstat=\"F\""));
    openPanel();
    EXPECT_TRUE(panel->btnActiveJobs->isVisibleTo(panel.get()));
    EXPECT_TRUE(panel->btnFirstCheck->isVisibleTo(panel.get()));
    EXPECT_EQ(rows(), QList<int>{201});
    // A job filtered out by its check state is not forgotten: its key stays among the hidden ones,
    // from which the other lists can bring it back.
    EXPECT_EQ(hidden(), QList<int>{202});

    // Finishing on the mobile hides the job; the first check shows it until it is checked.
    ASSERT_TRUE(DCSetMobStatus(*cached(201), QStringLiteral("F")));
    ASSERT_TRUE(waitFor([&] { return cached(201)->mobstat == QLatin1Char('F'); }));
    EXPECT_EQ(rows(), QList<int>{});
    panel->btnFirstCheck->click();
    // Both jobs are now finished and unchecked, which is what the first check lists. Checking 201
    // moves it on to the second check, which lists finished jobs already checked.
    EXPECT_EQ(rows(), (QList<int>{201, 202}));
    ASSERT_TRUE(worklistrequests::MarkJobAsChecked(*cached(201)).accepted);
    ASSERT_TRUE(waitFor([&] { return cached(201)->isCosted; }));
    EXPECT_EQ(rows(), QList<int>{202});
    panel->btnSecondCheck->click();
    EXPECT_EQ(rows(), QList<int>{201});
    // A job that changes while hidden keeps one row only.
    ASSERT_TRUE(DCPickup(*cached(202), 0));
    ASSERT_TRUE(waitFor([&] { return cached(202)->time_p.isValid(); }));
    // The second change comes while 202 is still hidden under the second check. If each change
    // added a key, the job would later show twice or leave an extra hidden key.
    ASSERT_TRUE(DCPickup(*cached(202), 0));
    panel->btnFirstCheck->click();
    EXPECT_EQ(rows(), QList<int>{202});
    // The one key left is that of 201, which is checked and so not in the first check.
    EXPECT_EQ(panel->hiddenKeys().size(), 1u);
}

TEST_F(AllAllocatedPanelTest, CompletionByKeyAndButton)
{
    // The server takes the completions and leaves the jobs where they are.
    int completions = 0;
    // Replaces the server's own handling for this test. Since the jobs do not change, the same job
    // can be completed again and the counter shows exactly how many requests got through.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("complete"),
                           [&](const devserver::Request &) {
                               ++completions;
                               return devserver::Reply::zel(QStringLiteral("<job command=\"complete\" STATUS=\"SUCCESS\"/>"));
                           });
    allocatedJob(301, 7);
    const int tomorrow = JobDayFromDate(LocalToday().addDays(1));
    // Added directly because the job belongs to tomorrow; the helpers cached, select and choose
    // all build today's key and would not find it.
    despatch.addJob(QStringLiteral("book=\"302\" bday=\"%1\" driver=\"7\" timea=\"%2\"").arg(tomorrow).arg(Stamp(TodayAt(9, 5))));
    ASSERT_TRUE(waitFor([&] { return jlHandler->GetJob(302, tomorrow); }));
    openPanel();

    // F3 twice on one job completes it once; a third press tries again.
    select(301);
    EXPECT_TRUE(press(QChar(), Qt::Key_F3));
    EXPECT_FALSE(press(QChar(), Qt::Key_F3));
    EXPECT_TRUE(press(QChar(), Qt::Key_F3));
    // The first and third presses reached the server; the second was not taken and sent nothing.
    EXPECT_EQ(completions, 2);

    // Tomorrow's job: refused by the server's day, whatever the workstation says.
    panel->chooseRow(panel->model()->rowOf(JobKey{302, tomorrow}));
    EXPECT_FALSE(press(QChar(), Qt::Key_F3));
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Permanent Job for a future date can not be completed")));
    // One day in milliseconds, 24 * 3600 * 1000 = 86,400,000. With the clock moved on by that
    // much, job 302 falls due today and the same key press goes through.
    SetClockSkew(24LL * 3600 * 1000);
    EXPECT_TRUE(press(QChar(), Qt::Key_F3));
    EXPECT_EQ(completions, 3);
    // Back to the real day, so that 302 lies in the future again for the button, which words its
    // refusal differently from the key.
    SetClockSkew(0);
    panel->CompleteJob();
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Job for a future date can not be completed")));
    EXPECT_EQ(completions, 3);

    // With double checking the button's first press only finishes the job.
    PrefDoubleCheckJobs = true;
    choose(301);
    // Cleared after the choice, so that the list compared below holds only what the button sent.
    server.clearReceived();
    panel->CompleteJob();
    // The one request sets mobile status F. The unchanged completion count proves that no
    // completion went along with it.
    EXPECT_EQ(ReceivedElements(server), QStringList{"job command=setstatus book=301 driver=7 optr=kate status=F"});
    EXPECT_EQ(completions, 3);
}

TEST_F(AllAllocatedPanelTest, EachCommandAsTheServerReceivesIt)
{
    // Set before the panel opens. The number given to SendAllToBox below goes to the server
    // unchanged as hubno.
    __global_hubs = QStringList{QStringLiteral("North"), QStringLiteral("South")};
    PrefQuickDirectMessage = QStringLiteral("Go:");
    allocatedJob(401, 7, QStringLiteral("mstat=\"F\" bflags=\"o\" froms=\"NEWTOWN\" tos=\"GLEBE\""));
    allocatedJob(402, 7);
    allocatedJob(403, 8);
    openPanel();
    panel->SelectDriver(7);
    const QString day = QString::number(TodayJobDay());
    server.clearReceived();

    // Un-checking a checked job: the mask comes off, and the server pushes the job.
    PrefDoubleCheckJobs = true;
    choose(401);
    // With double checking on, the same command clears a checked job's mark and leaves the job
    // with its driver; no deallocation is sent.
    panel->DeallocateJob();
    EXPECT_EQ(ReceivedElements(server, true),
              QStringList{"job command=mask mask=clear mode=jobcosted driver=7 book=401 bday=" + day});
    ASSERT_TRUE(waitFor([&] { return !cached(401)->isCosted; }));
    PrefDoubleCheckJobs = false;
    // Job 401 is still finished on the mobile. Rebuilding the list with double checking off brings
    // finished work back among the rows, so 401 counts among the three connotes.
    panel->RefreshAdvancedWork();

    server.clearReceived();
    choose(401);
    panel->SpeedButton8->click(); // the toolbar's "Direct"
    // The blanks around the printer's name must not reach the server. Connotes go out for every
    // shown job, one request each, driver 8's job 403 included, although driver 7 is selected.
    panel->PrintConnotes(QStringLiteral(" Laser 1 "));
    // Unlike the connotes this is a single request for the selected driver, and the server moves
    // his jobs itself.
    panel->SendAllToBox(1);
    EXPECT_EQ(ReceivedElements(server, true),
              (QStringList{"sendmessage driver=7 message=Go: Pickup Job 401 NEWTOWN to GLEBE username=kate",
                           "job command=printconnote book=401 bday=" + day + " printer=Laser 1",
                           "job command=printconnote book=402 bday=" + day + " printer=Laser 1",
                           "job command=printconnote book=403 bday=" + day + " printer=Laser 1",
                           "boxalljobs command=boxalljobs driver=7 optr=kate hubno=1"}));
    // The driver's work went into the box and leaves the panel.
    ASSERT_TRUE(waitFor([&] { return cached(401)->boxstat == QLatin1String("B") && cached(402)->boxstat == QLatin1String("B"); }));
    EXPECT_EQ(rows(), QList<int>{403});
    // Three printing requests give one message with the total, not one message each.
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              QStringList{QStringLiteral("Connotes for 3 jobs sent to the printer Laser 1.")});

    // A printer the server cannot print on says why, not nothing.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("printconnote"),
                           [](const devserver::Request &) {
                               return devserver::Reply::zel(QStringLiteral(
                                   "<job command=\"printconnote\" STATUS=\"FAILED\" ERROR=\"Printer Laser 1 is off line\"/>"));
                           });
    // Forgets the success message from the first printing before the refusal is looked for.
    corvane::test::dialogs().clear();
    panel->PrintConnotes(QStringLiteral("Laser 1"));
    EXPECT_TRUE(corvane::test::dialogs().wasShown(
        QStringLiteral("The connotes could not be printed on Laser 1.\rPrinter Laser 1 is off line")));

    // A refused mask is told, not swallowed: a finished and checked job,
    // shown under the second check.
    PrefDoubleCheckJobs = true;
    ASSERT_TRUE(DCSetMobStatus(*cached(403), QStringLiteral("F")));
    ASSERT_TRUE(worklistrequests::MarkJobAsChecked(*cached(403)).accepted);
    // The status and the checked mark are set by separate commands, so wait until both are in the
    // cache; the second check needs both.
    ASSERT_TRUE(waitFor([&] { return cached(403)->isCosted && cached(403)->mobstat == QLatin1Char('F'); }));
    panel->btnSecondCheck->click();
    // Fatal on failure, since the choice below needs the job to have a row.
    ASSERT_EQ(rows(), QList<int>{403});
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("mask"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<job command=\"mask\" STATUS=\"FAILED\" ERROR=\"Job is invoiced\"/>"));
    });
    choose(403);
    panel->DeallocateJob();
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Failed to clear the checked mark of job 403 [Job is invoiced]")));
}

// Narrowed, the panel keeps its whole-list buttons whole: those its edge
// would cut are offered by a "»" at the edge, itself whole.
// The toolbar's "Direct" sends its text without blanks at its ends, however
// the quick message is set, and says what came of it: a note at the
// pointer naming the driver and the text when the server took it, a box
// when it refused or did not answer. No window shows the text, so a missing
// answer names it; a second press after one asks, with No ready, before the
// text goes again.
TEST_F(AllAllocatedPanelTest, DirectSaysWhatCameOfItsMessage)
{
    allocatedJob(401, 7, QStringLiteral("froms=\"NEWTOWN\" tos=\"GLEBE\""));
    openPanel();
    panel->SelectDriver(7);
    using devserver::Reply;
    // The three ways a send can end: accepted, refused with a reason, and the connection dropped
    // without an answer. In the last the panel cannot know whether the message went out.
    const auto takes = [](const devserver::Request &) { return Reply::zel(QStringLiteral("<sendmessage STATUS=\"SUCCESS\"/>")); };
    const auto refuses = [](const devserver::Request &) {
        return Reply::zel(QStringLiteral("<sendmessage STATUS=\"FAILED\" ERROR=\"No mobile for that driver\"/>"));
    };
    const auto hangsUp = [](const devserver::Request &) { return Reply::hangUp(); };
    // The wire is the text the server must receive. In each case exactly one of note and box is
    // filled: a note for success, a box for anything else.
    struct Case {
        const char *quick;
        std::function<Reply(const devserver::Request &)> answer;
        QString wire, note, box;
    };
    const QString pickup = QStringLiteral("Pickup Job 401 NEWTOWN to GLEBE");
    // The order matters: the case without an answer comes last, because it leaves the message in
    // doubt and the questions after the loop build on that. A quick message of blanks counts as
    // none, and " Go now " is joined to the job text with one blank, giving "Go now Pickup Job 401
    // NEWTOWN to GLEBE".
    const Case cases[] = {
        {"", takes, pickup, "Sent to driver 7: " + pickup, ""},
        {"   ", takes, pickup, "Sent to driver 7: " + pickup, ""},
        {" Go now ", takes, "Go now " + pickup, "Sent to driver 7: Go now " + pickup, ""},
        {"", refuses, pickup, "", "The message to driver 7 was not sent.\rNo mobile for that driver"},
        {"", hangsUp, pickup, "",
         "No answer came in time, so the message \"" + pickup
             + "\" to driver 7 may have gone through.\rIt is not sent again unless you say so."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("quick message \"") + c.quick + "\", " + c.box.toStdString());
        PrefQuickDirectMessage = QString::fromLatin1(c.quick);
        server.registerHandler(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"), c.answer);
        // Anything left from the case before would be read as this one's outcome.
        QToolTip::hideText();
        corvane::test::dialogs().clear();
        server.clearReceived();
        // A real click, because the toolbar with the button stays hidden after SelectDriver.
        select(401);
        ASSERT_TRUE(panel->SpeedButton8->isVisible());
        QTest::mouseClick(panel->SpeedButton8, Qt::LeftButton);
        // Exactly one request, also when the server hangs up: the panel does not send the text
        // again by itself.
        EXPECT_EQ(ReceivedElements(server, true),
                  QStringList{"sendmessage driver=7 message=" + c.wire + " username=kate"});
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.note);
        EXPECT_EQ(corvane::test::dialogs().shownTexts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
    }

    // Pressed again after the missing answer: asked first, and on No (the
    // answer ready) nothing goes; on Yes it goes once.
    server.registerHandler(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"), takes);
    const QString asked = "No answer came when the message \"" + pickup
                          + "\" to driver 7 was sent, so it may have gone through already.\rSend it again?";
    // No comes first on purpose: it sends nothing, so the message stays in doubt and the next
    // press has to ask again. After a Yes that the server accepts there would be nothing left to
    // ask about.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        corvane::test::dialogs().clear();
        // An answer is queued for the Yes round alone; the other round must come out as No without
        // one.
        if (yes)
            corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
        server.clearReceived();
        QTest::mouseClick(panel->SpeedButton8, Qt::LeftButton);
        ASSERT_EQ(corvane::test::dialogs().shown().size(), 1u) << corvane::test::dialogs().shownTexts().join('|').toStdString();
        const platform::DialogRecord &question = corvane::test::dialogs().shown().front();
        EXPECT_EQ(question.text, asked);
        EXPECT_EQ(question.buttons, platform::DialogButtons::YesNo);
        EXPECT_EQ(question.defaultButton, platform::DialogAnswer::No);
        EXPECT_EQ(ReceivedElements(server, true),
                  yes ? QStringList{"sendmessage driver=7 message=" + pickup + " username=kate"} : QStringList());
    }
    // The missing answer and the No round leave no note, so this one belongs to the message sent
    // on Yes.
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), "Sent to driver 7: " + pickup);
}

TEST_F(AllAllocatedPanelTest, NarrowedTheWholeListButtonsShowWholeOrUnderMore)
{
    __global_hubs = {QStringLiteral("Mascot Depot")};
    __global_printers = {QStringLiteral("Despatch Laser")};
    openPanel();
    const QList<const QToolButton *> buttons{panel->ExcelButton, panel->ConnoteButton, panel->btnDropBox};
    // From the width the development layout gives it down to a little more
    // than its heading row needs.
    for (const int width : {476, 330, 280}) {
        panel->resize(width, 420);
        // Qt posts layout requests as events; the geometry is only final once they have been
        // delivered.
        QCoreApplication::sendPostedEvents();
        const std::string at = std::to_string(width) + " pixels wide";
        // Qt does not let a widget shrink below its minimum size, so a toolbar demanding room for
        // all its buttons would show up here as a wider panel.
        EXPECT_EQ(panel->width(), width) << "the buttons hold the panel wider";
        // Null when the panel has no such button, so each use below checks for that first.
        const auto *more = panel->TotalsPanel->findChild<QToolButton *>(QStringLiteral("moreButtons"));
        QStringList offered;
        if (more && more->isVisible()) {
            EXPECT_EQ(corvane::test::ShownRect(more), more->rect()) << "\u00BB is cut, " << at;
            // Gives the menu its chance to fill itself as it would on opening, without a popup
            // that would hold up the test.
            emit more->menu()->aboutToShow();
            for (const QAction *a : more->menu()->actions())
                offered << a->text();
        }
        for (const QToolButton *b : buttons) {
            // isHidden tells whether the button itself was hidden, not whether it can be seen. It
            // is checked before the menu is considered, so a button offered there must not have
            // been hidden either.
            ASSERT_FALSE(b->isHidden()) << b->text().toStdString();
            if (offered.contains(b->text()))
                continue;
            EXPECT_EQ(corvane::test::ShownRect(b), b->rect()) << b->text().toStdString() << " is cut, " << at;
            // QRect::right() is the last pixel inside, left + width - 1. A button at 0 and 20 wide
            // ends at 19 and may touch a » starting at 20 without lying under it.
            EXPECT_TRUE(!more || more->isHidden() || b->geometry().right() < more->x())
                << b->text().toStdString() << " lies under \u00BB, " << at;
            corvane::test::ExpectWholeText(b, at);
        }
        if (width == 476)
            EXPECT_TRUE(offered.isEmpty()) << "the width the layout gives it holds every button";
        else
            EXPECT_TRUE(offered.contains(QStringLiteral("Send all work to the Box"))) << at;
    }
}

TEST_F(AllAllocatedPanelTest, KeysTheToolbarAndDrops)
{
    allocatedJob(501, 7);
    openPanel();
    // Each replaced hook adds its name and its job or driver, so one comparison checks what
    // opened, for whom and in which order.
    QStringList opened;
    jobActionHooks().ChangeDespatchNote = [&](QPoint, const TListJob &j) { opened << QStringLiteral("note %1").arg(j.book); };
    jobActionHooks().ChangeVehicle = [&](QPoint, const TListJob &j) { opened << QStringLiteral("vehicle %1").arg(j.book); };
    allocatedHooks().SetDriverClearSuburb = [&](int drno, int, int) { opened << QStringLiteral("clear %1").arg(drno); };
    workListServices().RunQueryJob = [&](int, int, TZELJob *job, query::TQuery *) {
        opened << QStringLiteral("query %1").arg(job ? job->book : 0);
        return true;
    };

    EXPECT_TRUE(press(QLatin1Char('/'))) << "taken without a job";
    select(501);
    EXPECT_TRUE(panel->ControlPanel->isVisible());
    EXPECT_TRUE(panel->SpeedButton1->isEnabled());
    // "d" opens the despatch note only, never the direct-driver window as well.
    QTest::keyClick(panel->JobList, Qt::Key_D);
    // Both ways in are tried, the widget's key event above and Keypress here, and still the list
    // below holds "note 501" just once.
    EXPECT_TRUE(press(QLatin1Char('d')));
    EXPECT_TRUE(press(QLatin1Char('v')));
    panel->SelectDriver(7);
    // Acts on the selected driver, not on the job, hence the 7 in its entry.
    EXPECT_TRUE(press(QLatin1Char('c')));
    QTest::keyClick(panel->JobList, Qt::Key_Q, Qt::NoModifier);
    EXPECT_EQ(opened, (QStringList{"note 501", "vehicle 501", "clear 7", "query 501"}));

    // Hide Icons keeps the toolbar away; the keys still act.
    panel->HideIcons->setChecked(true);
    EXPECT_FALSE(panel->ControlPanel->isVisible());

    // Only an asset may be dropped here; it goes on the job under the pointer.
    auto asset = std::make_shared<TAsset>();
    asset->id = 42;
    TDragDrop fromAssets;
    fromAssets.fromAsset = true;
    fromAssets.asset = asset;
    TDragDrop fromUnalloc;
    fromUnalloc.fromUnalloc = true;
    fromUnalloc.lj = WorkJob(501);
    EXPECT_TRUE(TFrameAllAllocated::AcceptsDrag(&fromAssets));
    EXPECT_FALSE(TFrameAllAllocated::AcceptsDrag(&fromUnalloc));
    server.clearReceived();
    // The cell's position is used as the drop point, so the rows must be settled before it is
    // measured.
    panel->flushNow();
    const QRect cell = panel->JobList->visualRect(panel->model()->index(panel->model()->rowOf(JobKey{501, TodayJobDay()}), 1));
    panel->DropAsset(fromAssets, cell.center());
    EXPECT_FALSE(__global_indragdrop);
    ASSERT_EQ(ReceivedElements(server).size(), 1);
    EXPECT_TRUE(ReceivedElements(server).front().startsWith(QStringLiteral("asset command=add"))) << ReceivedElements(server).front().toStdString();
    // With a single job in the list this point lies below the last row. The received list was not
    // cleared, so a count still at 1 means nothing was sent.
    panel->DropAsset(fromAssets, QPoint(5, 390));
    EXPECT_EQ(ReceivedElements(server).size(), 1) << "no row there";
    // A refused asset shows the server's answer.
    asset->code = QStringLiteral("FORK-1");
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("asset"), QStringLiteral("add"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<asset command=\"add\" STATUS=\"FAILED\" ERROR=\"Asset in the workshop\"/>"));
    });
    corvane::test::dialogs().clear();
    panel->DropAsset(fromAssets, cell.center());
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{"Failed to add asset FORK-1 to job 501\rAsset in the workshop"});
    // A refused drop has to end the drag just as an accepted one does.
    EXPECT_FALSE(__global_indragdrop);

    // A drag carries the allocated job out, marked as allocated work.
    std::unique_ptr<TDragDrop> drag = panel->dragObject();
    ASSERT_TRUE(drag && drag->lj);
    EXPECT_TRUE(drag->fromAlloc);
    EXPECT_EQ(drag->lj->book, 501);
    PrefNoDragDrop = true;
    EXPECT_FALSE(panel->dragObject());
}

TEST_F(AllAllocatedPanelTest, DetailRowsAndRowHeights)
{
    // Turns on the detail row, which makes the selected job's row taller than the others.
    PrefShowAddr = true;
    allocatedJob(601, 7, QStringLiteral("froms=\"A\""));
    allocatedJob(602, 7, QStringLiteral("froms=\"B\""));
    openPanel();
    for (const auto &[size, height] : {std::pair{9, 18}, {8, 15}, {12, 23}, {20, 39}}) {
        panel->OptionFontSize->setValue(size);
        EXPECT_EQ(panel->JobList->verticalHeader()->defaultSectionSize(), height) << size;
    }
    // The loop ends at size 20; the heights below belong to size 9, with 18 for a plain row and 95
    // for the one with details.
    panel->OptionFontSize->setValue(9);
    select(602);
    panel->flushNow();
    const int row = panel->model()->rowOf(JobKey{602, TodayJobDay()});
    EXPECT_EQ(panel->JobList->rowHeight(row), 95);
    // A job that sorts in above it: the detail row stays with its job.
    allocatedJob(600, 7, QStringLiteral("ready=\"%1\"").arg(Stamp(TodayAt(6, 0))));
    panel->flushNow();
    // The row number is looked up again because the height must follow the job's key. A height
    // kept by index would now sit on another job.
    const int moved = panel->model()->rowOf(JobKey{602, TodayJobDay()});
    EXPECT_NE(moved, row);
    EXPECT_EQ(panel->JobList->rowHeight(moved), 95);
    for (int r = 0; r < panel->model()->rowCount(); ++r)
        if (r != moved) {
            EXPECT_EQ(panel->JobList->rowHeight(r), 18) << r;
        }
    // A heading row is never a job: no toolbar on it.
    panel->HeadingClicked(AllAllocCol::Client);
    panel->flushNow();
    ASSERT_TRUE(panel->model()->rowAt(0)->group);
    clickRow(0);
    EXPECT_FALSE(panel->ControlPanel->isVisible());
    // The click on the heading must also drop the job selected before, or a later command could
    // still act on 602.
    EXPECT_FALSE(panel->lastJob.has_value());
}

TEST(AllAllocatedExport, TheSheet)
{
    corvane::test::FixClockAt();
    TListJob a = WorkJob(701), b = WorkJob(702);
    a.client = QStringLiteral("ACME"), a.cref1 = QStringLiteral("PO1"), a.rate = QStringLiteral("STD");
    // A dead weight of 2600 must show as 2 in J5: whole thousands with the rest dropped, where
    // rounding would give 3.
    a.pcs = 2, a.wgt = 10, a.dwgt = 2600;
    a.stops.push_back(TListJobStop(0, QStringLiteral("NEWTOWN"), QStringLiteral("Acme"), QStringLiteral("1 King St"), 0, 0, QDateTime(), 0, 0, 0));
    // Parts of 21, 31 and 31 characters with two separators of two make 21 + 2 + 31 + 2 + 31 = 87,
    // which is just what F5 holds.
    a.stops.push_back(TListJobStop(0, QString(21, QLatin1Char('s')), QString(31, QLatin1Char('n')), QString(31, QLatin1Char('a')), 0, 0, QDateTime(), 0, 0, 0));
    b.pcs = 3, b.wgt = 5, b.dwgt = 400;
    // This job has no stops, so its pickup text in E6 has to come from the job's own from fields.
    b.fromsub = QStringLiteral("ULTIMO"), b.fname = QStringLiteral("Co"), b.faddr = QStringLiteral("2 Way");
    // A row is either a heading, with a caption and no job, or a job with an empty caption. The
    // rows only point at the jobs, so a and b must outlive the writing.
    const std::vector<workexport::ExportRow> rows{{QStringLiteral("ACME"), nullptr}, {QString(), &a}, {QString(), &b}};
    platform::Workbook book(QStringLiteral("Allocated Work"));
    allalloc::WriteAllAllocatedSheet(book, rows);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.xlsx"));
    ASSERT_TRUE(book.save(file));
    // The saved file is read back, so the checks cover what was really written and not the
    // workbook in memory.
    const corvane::test::XlsxSheet sheet = corvane::test::readXlsx(file);
    EXPECT_EQ(sheet.text(QStringLiteral("A1")), QStringLiteral("Allocated Work"));
    // The title is in row 1 and the column heads in row 3, from B on, because column A carries the
    // group captions. The three rows given fill 4 to 6 and the totals follow in 7.
    EXPECT_EQ(sheet.text(QStringLiteral("A3")), QString());
    EXPECT_EQ(sheet.text(QStringLiteral("B3")), QStringLiteral("Job No"));
    EXPECT_EQ(sheet.text(QStringLiteral("J3")), QStringLiteral("dWeight"));
    EXPECT_EQ(sheet.text(QStringLiteral("A4")), QStringLiteral("ACME"));
    EXPECT_EQ(sheet.text(QStringLiteral("B5")), QStringLiteral("701"));
    EXPECT_EQ(sheet.text(QStringLiteral("E5")), QStringLiteral("NEWTOWN, Acme, 1 King St"));
    EXPECT_EQ(sheet.text(QStringLiteral("F5")).size(), 87);
    // Uncut this would be 30 + 2 + 1 + 2 + 80 = 115 characters; the whole text is limited to 87.
    EXPECT_EQ(allalloc::ExportStopText(QString(30, QLatin1Char('s')), QStringLiteral("n"), QString(80, QLatin1Char('a'))).size(), 87);
    EXPECT_EQ(sheet.text(QStringLiteral("J5")), QStringLiteral("2"));
    EXPECT_EQ(sheet.text(QStringLiteral("E6")), QStringLiteral("ULTIMO, Co, 2 Way"));
    // The range starts above the column heads; SUM passes over text in the cells it refers to, so
    // only the jobs' figures add up.
    EXPECT_EQ(sheet.cells.value(QStringLiteral("H7")).formula, QStringLiteral("SUM(H2:H6)"));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("J7")).formula, QStringLiteral("SUM(J2:J6)"));
    EXPECT_TRUE(sheet.merges.contains(QStringLiteral("A1:J1")));
    EXPECT_TRUE(sheet.merges.contains(QStringLiteral("A4:J4")));
    EXPECT_TRUE(sheet.cells.value(QStringLiteral("A4")).bold);
    EXPECT_TRUE(sheet.cells.value(QStringLiteral("B3")).bold);
}

}

// Pushes put into the rows the panel has give the grid that a panel built
// afresh from the cache gives under the same order, with and without group
// headings.
TEST_F(AllAllocatedPanelTest, PushedChangesGiveTheGridOfAFreshPanel)
{
    // Serves both for new jobs and for changes, since sending a known number again updates that
    // job. The allocation time stays at 8:00, so only driver, client and ready time vary.
    const auto job = [&](int book, int drno, const char *client, int hour) {
        serverJob(book, QStringLiteral("client=\"%1\" sa=\"5\" driver=\"%2\" ready=\"%3\" timea=\"%4\"")
                            .arg(QLatin1String(client))
                            .arg(drno)
                            .arg(Stamp(TodayAt(hour, 0)))
                            .arg(Stamp(TodayAt(8, 0))));
    };
    const char *clients[] = {"ACME", "BETA", "CARGO"};
    // Spreads twelve jobs over two drivers, three clients and five hours. Job 307, for example,
    // gets driver 8 (307 % 2 = 1), BETA (307 % 3 = 1) and 11:00 (9 + 307 % 5).
    for (int b = 300; b < 312; ++b)
        job(b, 7 + b % 2, clients[b % 3], 9 + b % 5);
    openPanel();
    ASSERT_EQ(rows().size(), 12);
    // Keeps the displayed order and the captions, unlike rows(), because here the order and the
    // headings are what is compared.
    const auto grid = [](TFrameAllAllocated &p) {
        p.flushNow();
        QStringList out;
        for (const SJob &r : p.model()->rows())
            out << (r.group ? r.caption : QString::number(r.key.book));
        return out;
    };
    // The second panel reads the same cache while the first stays attached. It takes over the sort
    // settings before SortMe, and detaches before it is destroyed.
    const auto fresh = [&] {
        TFrameAllAllocated other;
        other.resize(1100, 420);
        EXPECT_TRUE(other.attach(nullptr));
        other.sortorder = panel->sortorder;
        other.reverseSort = panel->reverseSort;
        other.SortMe();
        const QStringList out = grid(other);
        other.detach();
        return out;
    };
    struct Step {
        const char *what;
        int book, drno;
        const char *client;
        int hour;
    };
    // The steps build on one another and nothing is reset, so in the second pass job 320 already
    // exists. 307 changes nothing but the case of its client's name.
    const Step steps[] = {
        {"new job", 320, 8, "BETA", 10},
        {"another driver", 301, 7, "BETA", 10},
        {"ready later", 302, 7, "CARGO", 13},
        {"another client", 303, 8, "ACME", 9},
        {"deallocated", 304, 0, "ACME", 9},
        {"a driver not worked", 305, 9, "BETA", 11},
        {"last of a client moves on", 320, 8, "DELTA", 10},
        {"a client in lower case", 307, 8, "beta", 11},
        {"and in capitals again", 307, 8, "BETA", 11},
    };
    // Grouped by client first, then by driver without headings, each step
    // an hour later the second time round.
    for (int pass = 0; pass < 2; ++pass) {
        panel->sortorder = pass == 0 ? 2 : 16;
        panel->SortMe();
        for (const Step &s : steps) {
            // The later hour makes every push of the second pass a real change. With the same
            // values the wait below could be satisfied by the first pass's state before the push
            // arrived.
            const int hour = s.hour + pass;
            job(s.book, s.drno, s.client, hour);
            ASSERT_TRUE(waitFor([&] {
                const std::optional<TListJob> j = cached(s.book);
                return j && j->drno == s.drno && j->client == QLatin1String(s.client) && j->time == TodayAt(hour, 0);
            })) << s.what;
            // Compared after each step, so a row put in the wrong place is reported with the step
            // that caused it, not covered up by a later one.
            EXPECT_EQ(grid(*panel), fresh()) << "order " << panel->sortorder << ": " << s.what;
        }
    }

    // A push that leaves its row in place repaints that row alone.
    std::vector<std::pair<int, int>> repainted;
    // Records the first and last row of each repaint, so a repaint of the whole grid would show up
    // as a wider pair.
    QObject::connect(panel->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &a, const QModelIndex &b) { repainted.emplace_back(a.row(), b.row()); });
    const int row = panel->model()->rowOf(JobKey{306, TodayJobDay()});
    // Driver 7 and 10:00 (9 + 306 % 5) are what the job already has. Only the client changes, and
    // the order by driver without headings does not move the row for that.
    job(306, 7, "ZULU", 9 + 306 % 5);
    ASSERT_TRUE(waitFor([&] { return cached(306)->client == QLatin1String("ZULU"); }));
    panel->flushNow();
    ASSERT_EQ(panel->model()->rowOf(JobKey{306, TodayJobDay()}), row);
    EXPECT_EQ(repainted, (std::vector<std::pair<int, int>>{{row, row}}));
}
