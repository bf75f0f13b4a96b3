// The unallocated panel's row toolbar, mouse drops and options against the
// development server's despatch module, which pushes the changed jobs back.
#include "board/DespatchBoardFixture.h"
#include "support/QtPrinters.h"
#include "support/TestMain.h"

#include "board/DriverServices.h"
#include "board/Frames/HeadingHooks.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/Frames/UnallocatedActions.h"
#include "board/Frames/UnallocatedHooks.h"
#include "board/Frames/UnallocatedRowToolbar.h"
#include "board/JobFormHooks.h"
#include "board/TFZELDespatch.h"
#include "board/grid/JobGridModel.h"
#include "devserver/DevServer.h"
#include "jobs/TDragDrop.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/DespatchCommand.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TAsset.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QApplication>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

// Sets the panel against a despatch module that really carries out commands. A button, drop or
// click sends a request, the module changes its job and pushes it back, and the panel follows the
// cache. Tests read the requests from the server's log through sent and the outcome from the
// panel's rows. Jobs are added with serverJob before makePanel, and select opens the row whose
// toolbar is to be used.
class UnallocatedRowToolsTest : public ::testing::Test, protected DespatchJobsServer {
protected:
    void SetUp() override
    {
        ResetDespatchCommands();
        ResetJobFormHooks();
        corvane::test::ResetBoardState();
        unallocatedHooks() = UnallocatedHooks{};
        // The panel's options are kept per user, so a user has to be set before a panel is
        // attached.
        __global_zelusername = QStringLiteral("kate");
        PrefAdvancedNotice = 120;
        corvane::test::SelectServiceAreas();
        __global_servareas[1] = QStringLiteral("City");
        __global_servareas[2] = QStringLiteral("Airport");
        __global_servareas[3] = QStringLiteral("Hills");
        // Area 4 has no name. The area menu stops at the first unnamed number, so this one must
        // not turn up in it.
        __global_servareas[5] = QStringLiteral("Beyond the gap");
        for (int d : {7, 8})
            addDriver(d);

        ASSERT_TRUE(startDespatchServer());
    }
    void TearDown() override
    {
        // The panel may be missing after a failed set-up, or because the test has already
        // destroyed it.
        if (panel)
            panel->detach();
        panel.reset();
        stopDespatchServer();
        corvane::test::ClearBoardState();
        ResetDespatchCommands();
        ResetJobFormHooks();
        unallocatedHooks() = UnallocatedHooks{};
    }

    static void addDriver(int number)
    {
        // The number fills all three places: driver 7 gets despatch number 7 and mobile 04007,
        // which the SMS test expects.
        corvane::test::AddVisibleDriver(
            QStringLiteral("<record dr_number=\"%1\" dr_despno=\"%1\" dr_mobile=\"0400%1\"/>").arg(number));
    }
    // A job of today on the server in area 1 (ready `book` seconds from now,
    // so that job numbers give the order), pushed to the cache.
    void serverJob(int book, const QString &extra = QString(), int readyIn = 0)
    {
        // With readyIn at 0 the job number itself is the delay, so job 101 is ready in 101 seconds
        // and a readyIn of 0 cannot mean now. Area 1 is added only if extra does not name an area
        // of its own.
        despatch.addJob(QStringLiteral("book=\"%1\" bday=\"%2\" client=\"ACME\" ready=\"%3\" %4")
                            .arg(book)
                            .arg(bday)
                            .arg(XMLGetStringDateTime(GetTimeNow().addSecs(readyIn ? readyIn : book)))
                            .arg(extra.contains(QStringLiteral("sa=")) ? extra : extra + QStringLiteral(" sa=\"1\"")));
        // Waits for the push to reach the cache, so that a panel made next finds the job there.
        ASSERT_TRUE(waitFor([&] { return jlHandler->CopyJob(book, bday).has_value(); }));
    }
    // With a window as parent this is the main window's panel, whose options are kept; without one
    // it is a floating copy. The fixture owns the panel even when it has a parent, so a test with
    // a local window must destroy the panel before that window goes.
    void makePanel(QWidget *parent = nullptr)
    {
        panel = std::make_unique<TFrameUnallocated>(parent);
        panel->resize(1000, 400);
        panel->show();
        ASSERT_TRUE(panel->attach(parent));
        // Applies what is waiting at once instead of at the end of the event loop's turn, so tests
        // can read the rows directly.
        panel->flushNow();
    }
    // A job that has no row gives a negative row number.
    bool shown(int book) const { return panel->model()->rowOf(JobKey{book, bday}) >= 0; }
    void select(int book)
    {
        // Waiting pushes are put in first; a re-sort between finding the row and clicking it would
        // open another job.
        panel->flushNow();
        // The despatcher's click: the row opens with its toolbar, placed
        // again under the preferences of the moment.
        QTest::mouseClick(panel->JobList->viewport(), Qt::LeftButton, {}, rowPoint(book));
        panel->ShowToolbar(true, false);
    }
    // In viewport coordinates, where the grid takes its mouse events. The job must be on the grid,
    // and tests that leave only a few columns pass column 0.
    QPoint rowPoint(int book, int column = 1) const
    {
        return panel->JobList->visualRect(panel->model()->index(panel->model()->rowOf(JobKey{book, bday}), column)).center();
    }
    // "command book driver" of every despatch job command, in order.
    QStringList sent() const
    {
        // Reads the whole log since the last clearReceived, so results add up within a test. A
        // second driver follows a slash, as in split 504 8/7, and trimming removes the space left
        // when there is no driver, as in deallocate 103. The element of an asset request reads the
        // same way: add 501.
        QStringList out;
        for (const auto &r : server.received()) {
            pugi::xml_document doc;
            doc.load_string(r.xmlText.toUtf8().constData());
            for (pugi::xml_node e : doc.document_element().children()) {
                QString driver = QString::fromUtf8(e.attribute("driver").value());
                if (!e.attribute("driver2").empty())
                    driver += QLatin1Char('/') + QString::fromUtf8(e.attribute("driver2").value());
                out << QStringLiteral("%1 %2 %3")
                           .arg(QString::fromUtf8(e.attribute("command").value()), QString::fromUtf8(e.attribute("book").value()),
                                driver)
                           .trimmed();
            }
        }
        return out;
    }

    const int bday = JobDayFromDate(LocalToday());
    // Declared last, so it is the first member of this class to be destroyed.
    std::unique_ptr<TFrameUnallocated> panel;
};

TEST_F(UnallocatedRowToolsTest, ToolbarButtonsActOnTheirRowsJob)
{
    QStringList opened;
    jobActionHooks().ChangeVehicle = [&](QPoint, const TListJob &j) { opened << QStringLiteral("vehicle %1").arg(j.book); };
    jobFormHooks().RunModifyListJob = [&](const TListJob &j, bool completed, bool docket) {
        opened << QStringLiteral("modify %1 %2 %3").arg(j.book).arg(completed).arg(docket);
        return true;
    };
    // One job for each button, all preallocated to driver 7, so that what one button does to its
    // job cannot affect the next case.
    for (int b = 101; b <= 106; ++b)
        serverJob(b, QStringLiteral("driver=\"7\""));
    makePanel();
    UnallocatedRowToolbar *bar = panel->rowToolbar();

    // A button either sends a command or opens a form; each case states both lists, so an unwanted
    // extra of the other kind fails as well.
    struct Case {
        int book;
        std::function<void()> press;
        QStringList sent;
        QStringList opened;
    };
    const Case cases[] = {
        {101, [&] { bar->SpeedButton1->click(); }, {"confirm 101 7"}, {}},
        {102, [&] { bar->SpeedButton4->click(); }, {"override 102 7"}, {}},
        {103, [&] { bar->SpeedButton3->click(); }, {"deallocate 103"}, {}},
        {104,
         [&] {
             // The menu's entries are built as it opens, so the signal is sent by hand first. For
             // a job in area 1 they are Airport and Hills, and entry 1 is Hills.
             emit bar->SAMenu->aboutToShow();
             bar->SAMenu->actions().at(1)->trigger();
         },
         {"switcharea 104"},
         {}},
        {105, [&] { bar->SpeedButton6->click(); }, {}, {"vehicle 105"}},
        {106, [&] { bar->LMDSpeedButton4->click(); }, {}, {"modify 106 0 0"}},
    };
    for (const Case &c : cases) {
        select(c.book);
        ASSERT_TRUE(bar->isVisible()) << c.book;
        // Cleared after the row is selected, so only what the button itself causes is compared.
        server.clearReceived();
        opened.clear();
        c.press();
        // A menu's entry acts once the menu has returned.
        waitFor([&] { return sent() == c.sent && opened == c.opened; });
        // The result of the wait is not looked at; if it times out, these two comparisons show
        // what did arrive.
        EXPECT_EQ(sent(), c.sent) << c.book;
        EXPECT_EQ(opened, c.opened) << c.book;
    }
    // The confirmation comes back as a push, which either removes the job from the cache or gives
    // it a valid allocation time. Only then can the panel be expected to drop it.
    ASSERT_TRUE(waitFor([&] { return !jlHandler->CopyJob(101, bday) || jlHandler->CopyJob(101, bday)->time_a.isValid(); }));
    panel->flushNow();
    EXPECT_FALSE(shown(101)) << "the confirmed job left the panel";
    EXPECT_EQ(dialogs().shownTexts(), QStringList());
}

TEST_F(UnallocatedRowToolsTest, ButtonsFollowTheJobAndThePreferences)
{
    // Three kinds of job: 201 has no driver and is not remote, 202 is remote with a driver in area
    // 2, and 203 is remote but flagged l.
    serverJob(201);
    serverJob(202, QStringLiteral("driver=\"7\" sa=\"2\" remoteid=\"R-9\""));
    serverJob(203, QStringLiteral("remoteid=\"R-10\" bflags=\"l\""));
    PrefGiveBackButtonForRemoteJobs = true;
    makePanel();
    UnallocatedRowToolbar *bar = panel->rowToolbar();
    // Lists the entries as name=number, the number being in the tooltip. The job's own area is
    // left out, so the answer depends on which row is selected.
    const auto areas = [&] {
        QStringList out;
        emit bar->SAMenu->aboutToShow(); // built as it opens
        for (QAction *a : bar->SAMenu->actions())
            out << a->text() + QLatin1Char('=') + a->toolTip();
        return out;
    };

    select(201);
    EXPECT_FALSE(bar->SpeedButton1->isEnabled()) << "no driver to allocate to";
    EXPECT_FALSE(bar->btnSMSJob->isEnabled());
    EXPECT_TRUE(bar->SpeedButton9->isHidden()) << "not a remote job";
    EXPECT_EQ(areas(), (QStringList{"Airport=2", "Hills=3"})) << "named areas but its own, to the first unnamed";
    select(202);
    EXPECT_TRUE(bar->SpeedButton1->isEnabled());
    EXPECT_TRUE(bar->btnSMSJob->isEnabled());
    EXPECT_FALSE(bar->SpeedButton9->isHidden());
    EXPECT_EQ(areas(), (QStringList{"City=1", "Hills=3"}));
    select(203);
    EXPECT_TRUE(bar->SpeedButton9->isHidden()) << "flagged l: cannot be given back";

    // The new style disables a button that cannot be used, while the old style hides it:
    // SpeedButton1 was disabled for 201 above and is hidden now. Selecting the row again lays the
    // toolbar out under the new setting.
    panel->UseOldIcons->setChecked(true);
    select(201);
    EXPECT_TRUE(bar->SpeedButton1->isHidden());
    EXPECT_TRUE(bar->SpeedButton10->isHidden()) << "old style hides what cannot be used";
    select(202);
    EXPECT_FALSE(bar->SpeedButton10->isHidden());
    EXPECT_FALSE(bar->SpeedButton12->isHidden());

    // SpeedButton12 was showing for this same job a moment ago, so its absence after the next
    // select comes from the preferences and not from the job.
    PrefNoBulkAlloc = PrefDisableMods = true;
    select(202);
    EXPECT_TRUE(bar->SpeedButton12->isHidden());
    EXPECT_TRUE(bar->LMDSpeedButton4->isHidden());

    // Takes effect at once on the open toolbar, and selecting a row afterwards does not bring it
    // back.
    panel->HideIcons->setChecked(true);
    EXPECT_FALSE(bar->isVisible());
    select(202);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(UnallocatedRowToolsTest, GiveBackAndSmsReachTheirTargets)
{
    PrefGiveBackButtonForRemoteJobs = true;
    serverJob(301, QStringLiteral("driver=\"7\" remoteid=\"R-1\""));
    serverJob(302, QStringLiteral("driver=\"7\" remoteid=\"R-2\""));
    QStringList sms;
    // Records driver, mobile and subject in place of sending anything; the remaining arguments are
    // ignored.
    driverServices().SendAnSMS = [&](int drno, const QString &mobile, const QString &, const QString &what, int, int) {
        sms << QStringLiteral("%1 %2 %3").arg(drno).arg(mobile, what);
        return true;
    };
    makePanel();
    UnallocatedRowToolbar *bar = panel->rowToolbar();

    select(301);
    // The question is asked inside the click, so its answer has to be waiting beforehand.
    dialogs().queueAnswer(platform::DialogAnswer::No);
    bar->SpeedButton9->click();
    EXPECT_EQ(sent(), QStringList()) << "No keeps the job";
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    bar->SpeedButton9->click();
    // The log has not been cleared since the first click, so a single entry also shows that
    // answering No sent nothing.
    EXPECT_EQ(sent(), QStringList{"cancel 301"});
    EXPECT_FALSE(dialogs().wasShown(QStringLiteral("Failed to Give Back Job")));

    // A refusal says so.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("cancel"),
                           [](const devserver::Request &) {
                               // Registered for the cancel command alone; the other despatch
                               // commands still go to the module.
                               return devserver::Reply::zel(QStringLiteral("<job STATUS=\"ERROR\" ERROR=\"No\"/>"));
                           });
    select(302);
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    bar->SpeedButton9->click();
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Failed to Give Back Job")));

    bar->btnSMSJob->click();
    // Driver 7, the mobile made of 0400 and the number, and the subject naming the job of the
    // selected row.
    EXPECT_EQ(sms, QStringList{"7 04007 SMS Job 302"});
}

TEST_F(UnallocatedRowToolsTest, MultipleAllocationConfirmsTheDriversJobsByKey)
{
    // These belong to driver 7, and 404 between them to driver 8. Their ready times follow their
    // numbers, so the list order is 401 to 405.
    for (int b : {401, 402, 403, 405})
        serverJob(b, QStringLiteral("driver=\"7\""));
    serverJob(404, QStringLiteral("driver=\"8\""));
    makePanel();
    // While the first confirmation waits, job 403 leaves the cache (another
    // despatcher took it): it is skipped, the others are confirmed in list order.
    bool first = true;
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("confirm"),
                           [&](const devserver::Request &r) {
                               // True for the first request only. The deletion goes straight into
                               // the cache while the panel is still busy with its list of jobs, so
                               // 403 was there when the button was pressed and is gone when its
                               // turn comes.
                               if (std::exchange(first, false)) {
                                   pugi::xml_document item;
                                   item.load_string(QStringLiteral("<item><job book=\"403\" bday=\"%1\"/></item>")
                                                        .arg(bday)
                                                        .toUtf8()
                                                        .constData());
                                   jlHandler->JobListHandler(lcDelete, item.document_element(), 0);
                               }
                               // Taking over confirm also takes it from the module, so the command
                               // is written out as text and handed on; without that no job would
                               // be allocated and the wait below would time out.
                               std::ostringstream xml;
                               r.commandElement().print(xml);
                               despatch.applyCommand(QString::fromStdString(xml.str()));
                               return devserver::Reply::zel(QStringLiteral("<job STATUS=\"SUCCESS\"/>"));
                           });
    select(401);
    panel->rowToolbar()->SpeedButton5->click();
    EXPECT_EQ(sent(), (QStringList{"confirm 401 7", "confirm 402 7", "confirm 405 7"}));
    ASSERT_TRUE(waitFor([&] {
        // Flushed on each try, because the pushes may arrive one after another.
        panel->flushNow();
        return !shown(401) && !shown(402) && !shown(405);
    }));
    EXPECT_TRUE(shown(404)) << "another driver's job stays";
    EXPECT_EQ(dialogs().shownTexts(), QStringList());
}

TEST_F(UnallocatedRowToolsTest, DropsOnTheGrid)
{
    serverJob(501);                                             // no driver
    serverJob(502, QStringLiteral("serv0=\"XTRA\""));           // no driver, further services
    serverJob(503, QStringLiteral("serv0=\"XTRA\""));
    serverJob(504, QStringLiteral("driver=\"8\""));             // another driver's
    serverJob(505, QStringLiteral("driver=\"8\""));
    serverJob(506, QStringLiteral("driver=\"8\""));
    makePanel();
    int splitAnswer = 0;
    bool splitMove = false;
    QStringList asked;
    // Stands in for the split dialog. The return value is the chosen driver, with 0 for cancelled;
    // perc and move go back through the references, and move decides between a move and a split.
    jobActionHooks().GetSplitJobDriver = [&](QPoint, const TListJob &j, int &perc, bool &move, const QString &despno,
                                               int) {
        asked << QStringLiteral("%1 [%2]").arg(j.book).arg(despno);
        perc = 40;
        move = splitMove;
        return splitAnswer;
    };
    // A new drag for each case, always carrying driver 7.
    const auto driverDrag = [] {
        auto d = std::make_unique<TDragDrop>();
        d->drv = GetDriverDetails(7);
        return d;
    };

    struct Case {
        const char *what;
        int book; // 0: the heading row
        bool multiDriver;
        int answer;
        bool move;
        QStringList sent;
        QStringList asked;
    };
    // The dialog opens only when several drivers are allowed. For a job without a driver but with
    // further services it is given the dropped driver's number, 0007; for driver 8's job that text
    // is empty. There, without several drivers, the drop does nothing at all. A chosen split or
    // move names the old driver first, as 8/7.
    const Case cases[] = {
        {"a job without a driver is preallocated", 501, false, 0, false, {"preallocate 501 7"}, {}},
        {"cancelled split: nothing", 502, true, 0, false, {}, {"502 [0007]"}},
        {"split answered: preallocated", 503, true, 7, false, {"preallocate 503 7"}, {"503 [0007]"}},
        {"another driver's job without several drivers", 504, false, 0, false, {}, {}},
        {"another driver's job: the split chosen", 504, true, 7, false, {"split 504 8/7"}, {"504 []"}},
        {"another driver's job: the move chosen", 505, true, 7, true, {"move 505 8/7"}, {"505 []"}},
        {"another driver's job: split cancelled", 506, true, 0, false, {}, {"506 []"}},
        {"the heading row", 0, true, 7, false, {}, {}},
    };
    for (const Case &c : cases) {
        server.clearReceived();
        asked.clear();
        PrefAllowMultiDriver = c.multiDriver;
        splitAnswer = c.answer;
        splitMove = c.move;
        // The drop before may have pushed a changed job, so the rows are brought up to date before
        // the point is worked out.
        panel->flushNow();
        // Row 0 is the area's caption, which has no job to drop on.
        const QPoint at = c.book ? rowPoint(c.book) : panel->JobList->visualRect(panel->model()->index(0, 1)).center();
        panel->JobListDragDrop(*driverDrag(), at);
        EXPECT_EQ(sent(), c.sent) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
        // The drag flag is global and must be down after every drop, including those that were
        // cancelled or did nothing.
        EXPECT_FALSE(__global_indragdrop) << c.what;
    }

    // A job dragged from a driver's work comes back; an asset goes on the job under it.
    server.clearReceived();
    TDragDrop job;
    job.fromAlloc = true;
    job.lj = *jlHandler->CopyJob(504, bday);
    // An empty point will do, since a job coming back from a driver's work is deallocated wherever
    // it lands. An asset needs the row under it to find its job.
    panel->JobListDragDrop(job, QPoint());
    TDragDrop asset;
    asset.fromAsset = true;
    asset.asset = std::make_shared<TAsset>();
    asset.asset->id = 33;
    panel->JobListDragDrop(asset, rowPoint(501));
    TDragDrop own;
    own.fromUnalloc = true;
    own.lj = *jlHandler->CopyJob(505, bday);
    EXPECT_FALSE(TFrameUnallocated::JobListDragOver(&own)) << "the panel refuses its own drags";
    EXPECT_EQ(sent(), (QStringList{"deallocate 504", "add 501"}));
    // Empties the record, so that the last check sees only the refusal.
    dialogs().clear();

    // A refused asset shows the server's answer.
    asset.asset->code = QStringLiteral("TRL-9");
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("asset"), QStringLiteral("add"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<asset command=\"add\" STATUS=\"FAILED\" ERROR=\"Job 501 is locked\"/>"));
    });
    panel->JobListDragDrop(asset, rowPoint(501));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to add asset TRL-9 to job 501\rJob 501 is locked"});
}

TEST_F(UnallocatedRowToolsTest, TheBookButtonAndTheFeesButtonOpenTheJobForm)
{
    QStringList opened;
    // Returning false leaves the form without a booking; the test is only about the numbers passed
    // in, where 0 and 0 mean that no existing job is opened.
    jobFormHooks().RunBookJob = [&](int &book, int &bday) {
        opened << QStringLiteral("book %1 %2").arg(book).arg(bday);
        return false;
    };
    // Installs the heading's hook, so it has to come before the call through that hook. No panel
    // is needed for this.
    ConnectBookJobButton();
    headingHooks().RunBookJob();
    EXPECT_EQ(opened, QStringList{"book 0 0"}) << "a brand-new job";
    // The fixture's own hook resets do not name the heading hooks, so they are put back here.
    ResetHeadingHooks();
}

TEST_F(UnallocatedRowToolsTest, OptionsAreKeptPerUserByTheMainWindowsPanelOnly)
{
    TFZELDespatch window;
    makePanel(&window);
    panel->UseOldIcons->setChecked(true);
    panel->ShowName->setChecked(true);
    panel->ShowAdvanced->setChecked(true);
    panel->TrackBar1->setValue(9);
    panel->OptionFontSize->setValue(12);
    panel->CLBackground->setCurrentIndex(panel->CLBackground->findText(QStringLiteral("Navy")));
    // Opening the chooser builds its entries, and ColumnClick then carries the ticks over to the
    // grid.
    panel->AvailableColumnsPopup();
    panel->AvailableColumns->actions().at(1)->setChecked(false);
    panel->ColumnClick();
    // Counted with one column switched off, so that the next panel must come up without that
    // column too.
    const int columns = int(panel->activecolumns.size());
    panel->detach();

    // A floating copy changes nothing that is kept.
    auto floating = std::make_unique<TFrameUnallocated>();
    // No window is given, which makes this the floating copy. It sets two of the same options to
    // other values, and neither may show in the panel made next.
    floating->attach(nullptr);
    floating->UseOldIcons->setChecked(false);
    floating->TrackBar1->setValue(2);
    floating->detach();
    floating.reset();

    // The old panel is destroyed only once the new one has been built, but it was detached above
    // and takes no further part.
    makePanel(&window);
    EXPECT_TRUE(panel->UseOldIcons->isChecked());
    EXPECT_TRUE(panel->ShowName->isChecked());
    EXPECT_TRUE(panel->ShowAdvanced->isChecked());
    EXPECT_EQ(panel->TrackBar1->value(), 9);
    // The slider's positions are not hours: 9 reads as 2 days here, while 3 reads as 4 hrs in the
    // next test.
    EXPECT_EQ(panel->RadioButton2->text(), QStringLiteral("Advanced for next 2 days"));
    EXPECT_EQ(panel->OptionFontSize->value(), 12);
    EXPECT_EQ(panel->CLBackground->currentText(), QStringLiteral("Navy"));
    EXPECT_EQ(int(panel->activecolumns.size()), columns);
    // The window is a local that goes at the end of this body, before TearDown. A widget deletes
    // its children, so a panel still alive then would be deleted twice, once by the window and
    // once by the fixture.
    panel->detach();
    panel.reset();
}

TEST_F(UnallocatedRowToolsTest, AdvancedWorkWaitsForApplyAndTheClosingOptionsPanel)
{
    // Narrower than the fixture's 120 minutes, with the job three hours ahead, so the slider
    // decides whether it is seen.
    PrefAdvancedNotice = 60;
    serverJob(701, QString(), 3 * 3600);
    makePanel();
    panel->ShowAdvanced->setChecked(true);
    EXPECT_TRUE(panel->RadioButton2->isChecked());
    EXPECT_FALSE(shown(701)) << "three hours ahead, one hour shown";

    panel->TrackBar1->setValue(3);
    EXPECT_EQ(panel->RadioButton2->text(), QStringLiteral("Advanced for next 4 hrs"));
    EXPECT_FALSE(shown(701)) << "only the label until applied";
    // Position 3 covers 4 hours, which takes in the job at 3 hours.
    panel->Button1->click();
    EXPECT_TRUE(shown(701));

    panel->SpeedButton2Click();
    // The options panel slides open and shut, so its width is awaited; only at full width or at 0
    // has the move finished.
    EXPECT_TRUE(waitFor([&] { return panel->OptionsPanel->width() == panel->optionsPanelWidth; }, 2000));
    // Position 0 no longer reaches three hours ahead, but the job stays because nothing has been
    // applied yet.
    panel->TrackBar1->setValue(0);
    EXPECT_TRUE(shown(701));
    panel->SpeedButton2Click();
    EXPECT_TRUE(waitFor([&] { return panel->OptionsPanel->width() == 0; }, 2000));
    EXPECT_FALSE(shown(701)) << "closing the options applies them";
}

TEST_F(UnallocatedRowToolsTest, TheDateNeverGoesBeforeToday)
{
    makePanel();
    panel->ShowAdvanced->setChecked(true);
    panel->RadioButton5->click();
    EXPECT_EQ(panel->GetAdvanceOption(), 5);
    EXPECT_TRUE(panel->DateTimePicker1->isVisible());
    const QDate today = GetTimeNow().date();
    // The step back from today must leave the date where it is; the same control then moves on by
    // a day, so the limit works only backwards.
    panel->SpeedButton7->click();
    EXPECT_EQ(panel->DateTimePicker1->date(), today);
    EXPECT_EQ(panel->DateTimePicker1->text(), QStringLiteral("Current Work"));
    panel->SpeedButton8->click();
    EXPECT_EQ(panel->DateTimePicker1->date(), today.addDays(1));
    EXPECT_NE(panel->DateTimePicker1->text(), QStringLiteral("Current Work"));
    // The date belongs to the fifth choice only, so picking another one hides it.
    panel->RadioButton2->click();
    EXPECT_FALSE(panel->DateTimePicker1->isVisible());
}

TEST_F(UnallocatedRowToolsTest, TheColumnChooserKeepsDraggedWidths)
{
    makePanel();
    const int first = panel->activecolumns.front().kind;
    // Stands for the user dragging the first column to an unusual width that no default is likely
    // to match.
    panel->JobList->setColumnWidth(0, 77);
    panel->LMDButton7Click();
    panel->AvailableColumnsPopup();
    const QList<QAction *> entries = panel->AvailableColumns->actions();
    ASSERT_EQ(entries.size(), qsizetype(panel->columns.size()));
    for (QAction *a : entries)
        a->setChecked(false);
    panel->ColumnClick();
    EXPECT_TRUE(panel->activecolumns.empty());
    EXPECT_EQ(panel->model()->columnCount(), 0);
    // Entries and columns run in the same order, which the size check above supports, so one index
    // serves both. The column is recognised by its kind, as its place in the list need not be the
    // first.
    for (int i = 0; i < int(entries.size()); ++i)
        if (panel->columns[size_t(i)].kind == first)
            entries[i]->setChecked(true);
    panel->ColumnClick();
    ASSERT_EQ(panel->activecolumns.size(), size_t(1));
    // The width outlived the column's time off the grid; with only one column left, it now sits at
    // 0.
    EXPECT_EQ(panel->JobList->columnWidth(0), 77);
}

TEST_F(UnallocatedRowToolsTest, RightClicksPreallocateAndSuggestedDriversAnswerBothButtons)
{
    PrefShowAddr = true;
    serverJob(801);
    serverJob(802, QStringLiteral("sd1=\"8\""));
    TFZELDespatch window;
    window.show();
    makePanel(&window);
    // Leaves at most two columns, which is why the clicks below aim at column 0.
    for (TZELColumn &c : panel->columns)
        c.enabled = c.kind == 3 || c.kind == 11;
    panel->FixActiveColumns();
    QWidget *grid = panel->JobList->viewport();

    struct Case {
        const char *what;
        int selected;
        bool disabled;
        QStringList sent;
    };
    // A right click always selects the row. It preallocates only if the window has a driver
    // selected and the preference does not forbid it.
    const Case cases[] = {
        {"to the main window's driver", 7, false, {"preallocate 801 7"}},
        {"no driver selected", 0, false, {}},
        {"right clicks only select", 7, true, {}},
    };
    for (const Case &c : cases) {
        server.clearReceived();
        window.selectedDriver = c.selected;
        PrefDisableRightClickPrealloc = c.disabled;
        QTest::mouseClick(grid, Qt::RightButton, {}, rowPoint(801, 0));
        EXPECT_EQ(panel->GetCurrentJob()->key.book, 801) << c.what;
        EXPECT_EQ(sent(), c.sent) << c.what;
    }

    // The expanded row draws its suggestions; a click on one is for that driver.
    PrefDisableRightClickPrealloc = false;
    QTest::mouseClick(grid, Qt::LeftButton, {}, rowPoint(802, 0));
    ASSERT_TRUE(panel->ControlPanel->isVisible());
    // Paints the opened row at once, so that its suggestion rectangles are known before one is
    // clicked. They are in viewport coordinates, the same as the clicks.
    panel->grab();
    const QPoint box = panel->cells().dr1.center();
    ASSERT_FALSE(panel->cells().dr1.isEmpty());
    // Set to a different driver first, so that the change to 8 can only come from the click on the
    // suggestion.
    window.selectedDriver = 7;
    server.clearReceived();
    QTest::mouseClick(grid, Qt::LeftButton, {}, box);
    EXPECT_EQ(window.selectedDriver, 8);
    EXPECT_EQ(sent(), QStringList());
    // On a suggestion the left button only selects its driver for the window, while the right one
    // preallocates the row's job.
    QTest::mouseClick(grid, Qt::RightButton, {}, box);
    EXPECT_EQ(sent(), QStringList{"preallocate 802 8"}) << "the suggestion, not the selected driver";
    // Destroyed here because the local window, the panel's parent, goes before TearDown runs.
    panel->detach();
    panel.reset();
}

}
