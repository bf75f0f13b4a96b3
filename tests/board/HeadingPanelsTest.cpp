// The heading bar, the driver location and earnings panels, the chat panel
// and the job search window, live from the development server.
#include "support/ListChannelFixture.h"

#include "board/BoardInstall.h"
#include "board/DriverServices.h"
#include "board/Frames/EarningsTally.h"
#include "board/Frames/HeadingHooks.h"
#include "board/Frames/TFJobSearch.h"
#include "board/Frames/TFrameChat.h"
#include "board/Frames/TFrameHMenu.h"
#include "board/Frames/TframeDriverEarnings.h"
#include "board/Frames/TframeDriverLocation.h"
#include "support/HeadingsOnHide.h"
#include "support/RegionalFigures.h"
#include "support/ShownTexts.h"
#include "support/TestClock.h"
#include "board/TAlignPanel.h"
#include "board/WindowPlacement.h"
#include "board/grid/GridDelegate.h"
#include "board/ManifestServices.h"
#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/HeadingServer.h"
#include "devserver/ListServer.h"
#include "jobs/ListCacheChannels.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "jobs/WorkListsServices.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/SettingsServices.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Sound.h"
#include "link/VerInfo/TVerInfo.h"

#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

class HeadingTest : public ::testing::Test, protected ListChannelFixture {
protected:
    void SetUp() override
    {
        // Today's drivers, work and earnings, whatever the hour the test runs at.
        corvane::test::FixClockAt();
        ResetPreferences();
        SetClockSkew(0);
        InitJobListHandler();
        ResetDriverListHandler();
        ResetHeadingHooks();
        ResetChat();
        InstallBoard();
        __global_regsetting = QStringLiteral("Test");
        __global_zelusername = QStringLiteral("anna");
        ASSERT_TRUE(startServers());
        heading.install(server);
    }
    void TearDown() override
    {
        bar.reset();
        if (FJobSearch)
            delete FJobSearch.data();
        if (channels && DListComms)
            channels->UnregisterLists(*DListComms, *DListComms2);
        channels.reset();
        ResetChat();
        delete DListComms;
        delete DListComms2;
        DListComms = DListComms2 = nullptr;
        stopServers();
        __global_zelusername.clear();
        platform::Sound::setPlayer({});
        SetLocalClockForTest(QDateTime());
        ResetHeadingHooks();
        ResetPreferences();
    }

    devserver::ListRecord Job(int book, const QDateTime &ready) const
    {
        devserver::ListRecord r = devserver::DespatchListStore::job(book, JobDayFromDate(ready.date()));
        r.set(QStringLiteral("ready"), XMLGetStringDateTime(ready)).set(QStringLiteral("company"), 0);
        return r;
    }

    // Both list channels up, with the job caches fed.
    void Connect()
    {
        MakeChannels();
        DListComms->StartComms();
        DListComms2->StartComms();
        ASSERT_TRUE(waitFor([&] { return lists.subscriberCount(QStringLiteral("complete")) == 1
                                         && DListComms->IsConnected() && DListComms2->IsConnected(); }));
        ASSERT_TRUE(Settled());
    }
    void MakeChannels()
    {
        if (DListComms)
            return;
        DListComms = new TDListComms;
        DListComms2 = new TDListComms;
        channels = std::make_unique<ListCacheChannels>();
        channels->RegisterLists(*DListComms, *DListComms2);
    }
    bool Settled()
    {
        return waitFor([&] { return lists.acknowledgements() == lists.messagesSent(); });
    }

    TFrameHMenu &MakeBar()
    {
        bar = std::make_unique<TFrameHMenu>();
        bar->setObjectName(QStringLiteral("FrameHMenu"));
        bar->attach(nullptr);
        return *bar;
    }

    devserver::HeadingServer heading{lists};
    std::unique_ptr<TFrameHMenu> bar;
};

QAction *FindAction(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction *inner = FindAction(a->menu(), text))
                return inner;
    }
    return nullptr;
}

TEST_F(HeadingTest, ClockEverySecondCountsEveryMinute)
{
    const QDateTime start(LocalToday(), QTime(10, 0, 5));
    SetLocalClockForTest(start);
    store.putJobs(QStringLiteral("joblist"), {Job(1, start), Job(2, start.addDays(1)), Job(3, start.addDays(-2))});
    Connect();
    PrefShowClock = true;
    TFrameHMenu &b = MakeBar();
    EXPECT_TRUE(b.ClockCheck->isActive());
    EXPECT_TRUE(b.ActiveCount->text().isEmpty());

    b.ClockCheckTimer();
    EXPECT_EQ(b.ClockLabel->text(), QStringLiteral("10:00"));
    EXPECT_EQ(b.SecLabel->text(), QStringLiteral("05"));
    EXPECT_EQ(b.DateLabel->text(), HeadingDateText(start, false));
    const QStringList first{"3", "0", "1", "1", "1"};
    auto shown = [&] {
        return QStringList{b.ActiveCount->text(), b.CompletedCount->text(), b.TodayCount->text(),
                           b.TomorrowCount->text(), b.OldCount->text()};
    };
    EXPECT_EQ(shown(), first);

    // A job that arrives shows in the counts only once the minute is up.
    store.putJob(QStringLiteral("joblist"), Job(4, start));
    ASSERT_TRUE(Settled());
    SetLocalClockForTest(start.addSecs(59));
    b.ClockCheckTimer();
    EXPECT_EQ(b.ClockLabel->text(), QStringLiteral("10:01"));
    EXPECT_EQ(b.SecLabel->text(), QStringLiteral("04"));
    EXPECT_EQ(shown(), first);
    // A whole minute after the first count (which came a moment after start).
    SetLocalClockForTest(start.addSecs(61));
    b.ClockCheckTimer();
    EXPECT_EQ(shown(), (QStringList{"4", "0", "2", "1", "1"}));
}

// The clock starts before the lists arrive at login: their jobs show at the
// next tick, not a minute later.
TEST_F(HeadingTest, CountsWaitForTheFirstJobs)
{
    const QDateTime start(LocalToday(), QTime(10, 0, 5));
    SetLocalClockForTest(start);
    PrefShowClock = true;
    TFrameHMenu &b = MakeBar();
    b.ClockCheckTimer();
    EXPECT_EQ(b.ActiveCount->text(), QStringLiteral("0"));

    store.putJobs(QStringLiteral("joblist"), {Job(1, start), Job(2, start)});
    Connect();
    SetLocalClockForTest(start.addSecs(2));
    b.ClockCheckTimer();
    EXPECT_EQ(b.ActiveCount->text(), QStringLiteral("2"));
    EXPECT_EQ(b.TodayCount->text(), QStringLiteral("2"));
}

// At login the job list arrives over several turns: a count taken while it
// arrives is taken again at every tick until it is in, not a minute later.
TEST_F(HeadingTest, CountsOfListsStillArrivingAreNotKept)
{
    const QDateTime start(LocalToday(), QTime(10, 0, 5));
    SetLocalClockForTest(start);
    PrefShowClock = true;
    TFrameHMenu &b = MakeBar();
    const auto push = [&](int func, int book = 0) {
        pugi::xml_document doc;
        pugi::xml_node item = doc.append_child("item");
        if (book) {
            pugi::xml_node j = item.append_child("job");
            j.append_attribute("book") = book;
            j.append_attribute("bday") = JobDayFromDate(start.date());
            j.append_attribute("ready") = XMLGetStringDateTime(start).toUtf8().constData();
        }
        jlHandler->JobListHandler(func, item, 0);
    };
    const auto tick = [&](int seconds) {
        SetLocalClockForTest(start.addSecs(seconds));
        b.ClockCheckTimer();
        return b.ActiveCount->text();
    };
    push(lcStart);
    push(lcInsert, 1);
    EXPECT_EQ(tick(0), QStringLiteral("1"));
    push(lcInsert, 2);
    EXPECT_EQ(tick(1), QStringLiteral("2"));
    push(lcInsert, 3);
    push(lcFinish);
    EXPECT_EQ(tick(2), QStringLiteral("3"));
    // In: counted once a minute again.
    push(lcInsert, 4);
    EXPECT_EQ(tick(3), QStringLiteral("3"));
    EXPECT_EQ(tick(63), QStringLiteral("4"));
}

TEST_F(HeadingTest, ConnectionPicturesFollowADropAndReconnectOfTheListPort)
{
    Connect();
    TFrameHMenu &b = MakeBar();
    auto connected = [&] { return !b.IsConnected->isHidden() && b.IsNotConnected->isHidden(); };
    auto disconnected = [&] { return b.IsConnected->isHidden() && !b.IsNotConnected->isHidden(); };
    EXPECT_TRUE(connected());
    EXPECT_EQ(b.IsConnected->toolTip(), QStringLiteral("Connected To ZEL"));
    EXPECT_EQ(b.IsNotConnected->toolTip(), QStringLiteral("Disconnected from ZEL"));

    const quint16 port = lists.port();
    lists.close();
    lists.dropConnections();
    ASSERT_TRUE(waitFor(disconnected));
    // While the port stays shut, a reconnect attempt changes nothing: each
    // is refused and the next one set for later.
    DListComms->StartComms();
    DListComms2->StartComms();
    ASSERT_TRUE(waitFor([&] { return DListComms->ReconnectPending() && DListComms2->ReconnectPending(); }))
        << "connected: " << DListComms->IsConnected() << DListComms2->IsConnected();
    EXPECT_TRUE(disconnected());

    // A dropped channel keeps trying again by itself; the second is stopped
    // so that it stays down until it is started below.
    DListComms2->FinishComms();
    ASSERT_TRUE(waitFor([&] { return !DListComms2->IsOpen(); }));
    ASSERT_TRUE(lists.listen(port));
    DListComms->StartComms();
    ASSERT_TRUE(waitFor([&] { return DListComms->IsConnected(); }));
    EXPECT_FALSE(DListComms2->IsOpen());
    EXPECT_FALSE(DListComms2->ReconnectPending());
    // One channel back is not the link back.
    ListCommsHooks().ShowConnected(true);
    EXPECT_TRUE(disconnected());
    DListComms2->StartComms();
    ASSERT_TRUE(waitFor(connected));

    // The picture shows what it is told, either way.
    b.ShowConnected(false);
    EXPECT_TRUE(disconnected());
    b.ShowConnected(true);
    EXPECT_TRUE(connected());
}

TEST_F(HeadingTest, MailPictureSoundsOnNewMailOnly)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("ding.wav"));
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
    f.close();
    QStringList played;
    platform::Sound::setPlayer([&](const QString &file) { played << file; });

    TFrameHMenu &b = MakeBar();
    EXPECT_TRUE(b.MailImage->isHidden());
    b.UpdateUnreadMail(2);
    EXPECT_TRUE(played.isEmpty()) << "no alert chosen yet";

    // The despatcher picks the alert by clicking the picture; it plays once and is kept.
    dialogs().queueText(wav);
    b.MailImageClick();
    EXPECT_EQ(played, QStringList{wav});
    EXPECT_EQ(DespatchUserKey(__global_regsetting + QStringLiteral("\\frmHMenuFrameHMenu")).readString(QStringLiteral("wavMailAlert")), wav);

    played.clear();
    for (int n : {2, 3, 3, 0, 1})
        b.UpdateUnreadMail(n);
    EXPECT_EQ(played.size(), 2) << "at 3 and at 1 after the picture was hidden";
    EXPECT_FALSE(b.MailImage->isHidden());
    EXPECT_EQ(b.MailImage->toolTip(), QStringLiteral("You have 1 unread E-Mail in ZEL"));
    b.UpdateUnreadMail(0);
    EXPECT_TRUE(b.MailImage->isHidden());

    // A bar made later reads the chosen file back; a file that has gone is silence.
    bar.reset();
    TFrameHMenu &again = MakeBar();
    EXPECT_EQ(again.wavMailAlert, wav);
    QFile::remove(wav);
    played.clear();
    again.UpdateUnreadMail(5);
    EXPECT_TRUE(played.isEmpty());
}

TEST_F(HeadingTest, MenusAndButtonsOpenTheirWindows)
{
    QStringList opened;
    HeadingHooks &h = headingHooks();
    DriverServices &drivers = driverServices();
    WorkListServices &lists = workListServices();
    ManifestServices &printing = manifestServices();
    SettingsServices &settings = settingsServices();
    // Each item's entry, in whichever record it is kept.
    const std::pair<const char *, std::function<void()> *> items[] = {
        {"Manifest Build", &printing.RunManifestBuilder},
        {"Manifest History", &printing.RunManifestHistory},
        {"Manifest Billing", &printing.RunManifestBilling},
        {"Run sheets", &printing.RunrunSheetBuilder},
        {"Despatcher Check List", &settings.ShowDespatchCheckList},
        {"Generate a specific permanent", &h.RunGeneratePermanent},
        {"Generate for a specific date", &h.RunGeneratePermanents},
        {"Check Driver Times", &lists.RunCheckCompletedWork},
        {"Driver Modifications", &drivers.RunDriverModsScreen},
        {"&Driver Hours", &drivers.ShowDriverHoursGraph},
        {"Driver Devices", &drivers.RunDriverDevices},
        {"Pricing Summary", &h.RunPricingSummaryPelko},
        {"Manually Upload Signatures", &drivers.RunAddSignature},
        {"Last Allocated Jobs", &lists.ShowLastAllocated},
        {"Recommendation", &h.RunRecommendation},
        {"Late Jobs", &lists.ShowLateJobsWindow},
        {"Geofence Report", &h.RunGeofenceReport},
        {"Define Geofences", &h.RunGeofenceMaintenance},
        {"Set Advance Time", &h.CreateSetAdvanceTime},
    };
    for (const auto &item : items) {
        const char *text = item.first;
        *item.second = [&opened, text] { opened << QString::fromLatin1(text); };
    }
    h.RunBookJob = [&] { opened << QStringLiteral("book"); };
    settings.RunChannelSelect = [&] { opened << QStringLiteral("channels"); };
    settings.RunPreferences = [&] { opened << QStringLiteral("preferences"); };
    __global_devicecompanyid = 12; // the site has devices

    TFrameHMenu &b = MakeBar();
    __global_devicecompanyid = 0;
    for (const auto &[text, member] : items) {
        QAction *a = FindAction(b.ToolsPopupMenu, QString::fromLatin1(text));
        ASSERT_NE(a, nullptr) << text;
        a->trigger();
        ASSERT_FALSE(opened.isEmpty()) << text;
        EXPECT_EQ(opened.takeLast(), QString::fromLatin1(text));
    }
    b.btnBook->click();
    b.Button3->click();
    b.Button1->click();
    EXPECT_EQ(opened, (QStringList{"book", "channels", "preferences"}));
    b.Button4->click();
    ASSERT_TRUE(FJobSearch);
    EXPECT_EQ(FJobSearch->windowTitle(), QStringLiteral("Search for a Job In Despatch"));
    EXPECT_FALSE(FindAction(b.ToolsPopupMenu, QStringLiteral("Calendar"))->isEnabled());
    EXPECT_EQ(b.RunWindowsMenu->actions().size(), 12);
    // The editor stands apart from the report.
    const QList<QAction *> geofencing = FindAction(b.ToolsPopupMenu, QStringLiteral("Geofencing"))->menu()->actions();
    ASSERT_EQ(geofencing.size(), 3);
    EXPECT_EQ(geofencing[0]->text(), QStringLiteral("Geofence Report"));
    EXPECT_TRUE(geofencing[1]->isSeparator());
    EXPECT_EQ(geofencing[2]->text(), QStringLiteral("Define Geofences"));
}

// About names the version in the one form the login window shows.
TEST_F(HeadingTest, AboutNamesTheVersionAsTheLoginDoes)
{
    TFrameHMenu &b = MakeBar();
    b.About1Click();
    const QString label = TVerInfo().versionLabel();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d{2}\\.\\d{3}$")).match(label).hasMatch()) << label.toStdString();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              QStringList{QStringLiteral("Corvane despatch console\n%1\nCorvane Couriers").arg(label)});
}

TEST_F(HeadingTest, WhatTheBarShowsFollowsTheSettings)
{
    struct Case {
        const char *what;
        std::function<void()> set;
        std::function<bool(TFrameHMenu &)> holds;
    };
    const Case cases[] = {
        {"tools hidden without driver mods", [] { PrefDriverMods = false; }, [](TFrameHMenu &b) { return b.Button2->isHidden(); }},
        {"tools shown with driver mods", [] { PrefDriverMods = true; }, [](TFrameHMenu &b) { return !b.Button2->isHidden() && b.Button2->isEnabled(); }},
        {"help desk profile in any case disables tools", [] { PrefDriverMods = true; __global_user_profile = QStringLiteral("helpdeskbasic"); },
         [](TFrameHMenu &b) { return !b.Button2->isHidden() && !b.Button2->isEnabled(); }},
        {"no admin: no options, no advance time", [] { PrefAdminUsers = {QStringLiteral("boss")}; },
         [](TFrameHMenu &b) { return b.Button1->isHidden() && !b.SetAdvanceTime1->isVisible(); }},
        {"admin any case", [] { PrefAdminUsers = {QStringLiteral("ANNA")}; },
         [](TFrameHMenu &b) { return !b.Button1->isHidden() && b.SetAdvanceTime1->isVisible(); }},
        {"earnings only where allowed", [] { __global_allowdriverearnings = false; __global_specific.clear(); },
         [](TFrameHMenu &b) { return !b.DriverEarnings1->isVisible() && !b.DriverEarnings1->isEnabled(); }},
        {"earnings for the glimstrow site", [] { __global_allowdriverearnings = false; __global_specific = QStringLiteral("GlimStrow"); },
         [](TFrameHMenu &b) { return b.DriverEarnings1->isVisible(); }},
        {"no book job without the preference", [] { PrefBookJobs = false; }, [](TFrameHMenu &b) { return b.btnBook->isHidden(); }},
        {"no tomorrow's permanents when disabled", [] { PrefDisableGeneratePerms = true; },
         [](TFrameHMenu &b) { return !b.GenerateTomorrowsPermanents1->isVisible(); }},
        {"no clock", [] { PrefShowClock = false; }, [](TFrameHMenu &b) { return !b.ClockCheck->isActive(); }},
    };
    for (const Case &c : cases) {
        ResetPreferences();
        __global_user_profile.clear();
        c.set();
        bar.reset();
        EXPECT_TRUE(c.holds(MakeBar())) << c.what;
    }
    __global_user_profile.clear();
    __global_specific.clear();

    // Options with the show-window preference on twice, then off: the Show
    // Window button comes back and Options sits after it.
    ResetPreferences();
    PrefAdminUsers = {QStringLiteral("anna")};
    bar.reset();
    TFrameHMenu &b = MakeBar();
    PrefNoShowWindow = true;
    b.Button1Click();
    b.Button1Click();
    EXPECT_TRUE(b.LMDButton1->isHidden());
    PrefNoShowWindow = false;
    b.Button1Click();
    EXPECT_FALSE(b.LMDButton1->isHidden());
    EXPECT_FALSE(b.Button1->isHidden());
}

// On a laptop's screen the date, the clock and the seconds show whole
// whatever else the bar carries, whatever day it is, whatever font the bar
// ends up with and whenever it gets its width; right after a tick (a busy
// console paints before the bar could be laid out again) and after.
TEST_F(HeadingTest, TheClockShowsWholeWhateverElseTheBarHolds)
{
    // The bar is a laptop's width on the offscreen screen, which is narrower:
    // the windows' fitting would bring it to that screen once framed.
    RemoveWindowFitting();
    const QDateTime narrowDay(QDate(2026, 1, 1), QTime(9, 59, 59));
    const QDateTime wideDay(QDate(2026, 12, 28), QTime(23, 59, 59));
    struct Case {
        const char *what;
        QDateTime first, second; // the ticks before and after the bar is laid out
        bool usa = false;
        int channels = 0;      // channels worked, each with a long name, all shown
        int lateFont = 0;      // points of a font the bar is given once laid out
        int firstWidth = 1366; // the width the bar is first laid out at
    };
    const Case cases[] = {
        {"into a wider date", narrowDay, wideDay},
        {"into a wider US date", narrowDay, wideDay.addDays(2), true},
        {"every channel shown", narrowDay, wideDay, false, 40},
        {"a larger font once laid out", narrowDay, wideDay, false, 40, 12},
        {"the final width once laid out", narrowDay, wideDay, false, 40, 0, 700},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ResetPreferences();
        PrefShowClock = true;
        PrefShowVisibleChannels = c.channels > 0;
        __global_usa = c.usa;
        __global_channels.fill(false);
        for (int i = 0; i < c.channels; ++i) {
            TRadioChannel channel;
            channel.name = QStringLiteral("Metropolitan Courier Channel %1").arg(i + 1);
            PrefChannels << channel;
            __global_channels[size_t(i)] = true;
        }
        TAlignPanel host;
        auto *b = new TFrameHMenu(&host);
        b->resize(c.firstWidth, 50);
        host.addAligned(b, XMLAlign::Top);
        b->attach(nullptr);
        host.show();
        // The offscreen screen is narrower than a laptop's: the width is
        // given once the window is shown.
        host.resize(c.firstWidth, 600);
        SetLocalClockForTest(c.first);
        b->ClockCheckTimer();
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(b->width(), c.firstWidth);
        if (c.lateFont) {
            QFont f = b->font();
            f.setPointSize(c.lateFont);
            b->setFont(f);
            QCoreApplication::sendPostedEvents();
        }
        if (c.firstWidth != 1366) {
            host.resize(1366, 600);
            QCoreApplication::sendPostedEvents();
        }
        SetLocalClockForTest(c.second);
        b->ClockCheckTimer();
        for (const char *when : {"just ticked", "laid out"}) {
            for (const QLabel *l : {b->DateLabel, b->ClockLabel, b->SecLabel})
                corvane::test::ExpectWholeText(l, when);
            QCoreApplication::sendPostedEvents();
        }
        EXPECT_EQ(b->DateLabel->text(), HeadingDateText(c.second, c.usa));
        EXPECT_EQ(b->Label1->text().startsWith(QStringLiteral("CHANNELS: Metropolitan")), c.channels > 0);
        b->Destroy();
    }
    __global_usa = false;
    __global_channels.fill(false);
}

TEST_F(HeadingTest, TomorrowsPermanentsAreReportedOnlyWhenGenerated)
{
    const QString done = QStringLiteral("Permenants have been generated and will be appearing\nin despatch shortely.");
    TFrameHMenu &b = MakeBar();

    // Return or Space on the question takes No, the answer it has ready.
    b.GenerateTomorrowsPermanents1Click();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown().front().defaultButton, platform::DialogAnswer::No);
    EXPECT_TRUE(dialogs().shown().front().text.endsWith(QStringLiteral("If in doubt select NO.")));
    EXPECT_TRUE(heading.permanentRequests().isEmpty());
    EXPECT_FALSE(dialogs().wasShown(done));

    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    b.GenerateTomorrowsPermanents1Click();
    EXPECT_EQ(heading.permanentRequests(), QStringList{"anna"});
    EXPECT_TRUE(dialogs().wasShown(done));

    dialogs().clear();
    heading.failNextPermanent(QStringLiteral("No permanents file"));
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    b.GenerateTomorrowsPermanents1Click();
    EXPECT_EQ(heading.permanentRequests().size(), 2);
    EXPECT_FALSE(dialogs().wasShown(done));

    // No reply at all.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("permanent"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    b.GenerateTomorrowsPermanents1Click();
    EXPECT_FALSE(dialogs().wasShown(done));
}

TdriverDetails &AddDriver(int drno, bool visible, QDate start = {}, QDate finish = {})
{
    auto d = std::make_unique<TdriverDetails>();
    d->drNumber = drno;
    d->drno = QString::number(drno);
    d->visible = visible;
    d->drstart = start;
    d->drfinish = finish;
    return *dlHandler->AddDriver(std::move(d));
}

TEST_F(HeadingTest, LocationPanelListsTheDriversOnShift)
{
    const QDate today = LocalToday();
    AddDriver(1, true);
    AddDriver(2, true, {}, today.addDays(-1)).despno = QStringLiteral("B2");
    TdriverDetails &third = AddDriver(3, true, today.addDays(-5), today.addDays(5));
    third.despno = QStringLiteral("C3");
    third.drlocation = QStringLiteral("Depot");
    third.drUpdated = QDateTime(today, QTime(8, 15));
    AddDriver(4, false);
    AddDriver(5, true, today.addDays(2));
    Pref24hour = true;

    TframeDriverLocation panel;
    panel.resize(400, 200);
    ASSERT_TRUE(panel.attach(nullptr));
    EXPECT_EQ(panel.drivers(), (std::vector<int>{1, 3}));
    EXPECT_EQ(panel.cellText(1, 0), QStringLiteral("C3"));
    EXPECT_EQ(panel.cellText(1, 1), QStringLiteral("08:15"));
    EXPECT_EQ(panel.cellText(1, 2), QStringLiteral("Depot"));
    EXPECT_EQ(panel.cellText(0, 2), QStringLiteral("   -    "));

    panel.SelectDriver(3);
    EXPECT_EQ(panel.currentRow(), 1);
    panel.SelectDriver(2); // not listed
    EXPECT_EQ(panel.currentRow(), 1);

    // A refresh with the same visible count does not rebuild; a new count does.
    dlHandler->GetDriverDetails(4)->visible = true;
    panel.DrivAvailableRefresh(0);
    EXPECT_EQ(panel.drivers().size(), 2u);
    panel.DrivAvailableRefresh(3);
    EXPECT_EQ(panel.drivers(), (std::vector<int>{1, 3, 4}));

    // The driver file read again: the same count, but driver 1's shift is
    // over and driver 5's has begun; the list is made afresh.
    TDriverListHandler file;
    for (const auto &d : dlHandler->driverList()) {
        auto record = std::make_unique<TdriverDetails>(*d);
        if (record->drNumber == 1)
            record->drfinish = today.addDays(-1);
        if (record->drNumber == 5)
            record->drstart = today;
        file.AddDriver(std::move(record));
    }
    dlHandler->TakeRecords(file);
    panel.DrivAvailableRefresh(3);
    EXPECT_EQ(panel.drivers(), (std::vector<int>{3, 4, 5}));
    panel.detach();
}

// A driver panel deleted while shown on its own: its cells ask the panel
// itself for their headings, so its grid must go while the panel is whole.
TEST_F(HeadingTest, ADriverPanelDeletedWhileShownDoesNotAskItselfHalfGone)
{
    AddDriver(1, true);
    auto *panel = new TframeDriverLocation;
    panel->resize(400, 200);
    ASSERT_TRUE(panel->attach(nullptr));
    panel->show();
    corvane::test::HeadingsOnHide watch;
    watch.watch(panel, panel->drList);
    QCoreApplication::processEvents();
    panel->detach();
    delete panel;
    EXPECT_TRUE(watch.seen.isEmpty()) << "the grid went before the panel hid";
}

TEST_F(HeadingTest, EarningsAreRecomputedAsCompletedJobsArrive)
{
    const QDateTime now = LocalNow();
    Connect();
    AddDriver(7, true).drPay = Currency::fromCents(10000);
    AddDriver(8, true);
    auto allocated = [&](int book, int drno, int cents) {
        devserver::ListRecord r = Job(book, now);
        r.set(QStringLiteral("driver"), drno).set(QStringLiteral("pay"), cents).set(QStringLiteral("timea"), XMLGetStringDateTime(now));
        return r;
    };
    devserver::ListRecord preallocated = Job(103, now);
    preallocated.set(QStringLiteral("driver"), 8).set(QStringLiteral("pay"), 9900);
    store.putJobs(QStringLiteral("joblist"), {allocated(101, 7, 2500), allocated(102, 7, 1000), preallocated,
                                              allocated(104, 99, 700)});
    ASSERT_TRUE(Settled());

    TframeDriverEarnings panel;
    ASSERT_TRUE(panel.attach(nullptr));
    EXPECT_TRUE(panel.Timer1->isActive());
    auto row = [&](int r) { return QStringList{panel.cellText(r, 0), panel.cellText(r, 1), panel.cellText(r, 2)}; };
    auto money = [](int cents) { return PrintDollar(Currency::fromCents(cents)); };
    EXPECT_EQ(row(1), (QStringList{"8", "", ""}));
    panel.Timer1Timer();
    EXPECT_EQ(row(0), (QStringList{"7", money(3500), money(13500)}));
    EXPECT_EQ(row(1), (QStringList{"8", "", ""})) << "a preallocated job adds nothing";

    // A job completed: today's figure stays, this week's loses it (the
    // server's counter carries completed work) as soon as the lists say so.
    ASSERT_TRUE(store.completeJob(101, JobDayFromDate(now.date()), now));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(row(0), (QStringList{"7", money(3500), money(11000)}));
    panel.Timer1Timer();
    EXPECT_EQ(row(0), (QStringList{"7", money(3500), money(11000)}));
    panel.detach();
}

// A panel made before the day arrives (as the main window makes it) shows
// the figures when the lists' first refresh ends, not a tick later.
TEST_F(HeadingTest, EarningsShowWhenTheDayFirstArrives)
{
    const QDateTime now = LocalNow();
    AddDriver(7, true).drPay = Currency::fromCents(10000);
    devserver::ListRecord active = Job(301, now);
    active.set(QStringLiteral("driver"), 7).set(QStringLiteral("pay"), 2500).set(QStringLiteral("timea"), XMLGetStringDateTime(now));
    store.putJobs(QStringLiteral("joblist"), {active});
    ASSERT_TRUE(store.completeJob(301, JobDayFromDate(now.date()), now));
    devserver::ListRecord second = Job(302, now);
    second.set(QStringLiteral("driver"), 7).set(QStringLiteral("pay"), 1000).set(QStringLiteral("timea"), XMLGetStringDateTime(now));
    store.putJobs(QStringLiteral("joblist"), {second});

    TframeDriverEarnings panel;
    ASSERT_TRUE(panel.attach(nullptr));
    EXPECT_EQ(panel.cellText(0, 1), QString()) << "no day yet";
    Connect();
    const auto money = [](int cents) { return PrintDollar(Currency::fromCents(cents)); };
    EXPECT_EQ(panel.cellText(0, 1), money(3500)) << "completed and active work, before any tick";
    EXPECT_EQ(panel.cellText(0, 2), money(11000));
    panel.detach();
}

// Today shows a big day's pay whole in every region, in a form and digits
// of its own too ("۹۸٬۷۶۵٫۴۳ ریال" is far wider than "$98,765.43").
TEST_F(HeadingTest, EarningsTodayShowsABigDayWholeInEveryRegion)
{
    const QDateTime now = LocalNow();
    Connect();
    AddDriver(7, true);
    devserver::ListRecord big = Job(401, now);
    big.set(QStringLiteral("driver"), 7).set(QStringLiteral("pay"), 9876543).set(QStringLiteral("timea"), XMLGetStringDateTime(now));
    store.putJobs(QStringLiteral("joblist"), {big});
    ASSERT_TRUE(Settled());
    for (const char *name : {"en_AU", "de_DE", "fa_IR", "ar_EG", "bn_BD", "hi_IN"}) {
        const corvane::test::RegionalScope scope{QLocale(QString::fromLatin1(name))};
        TframeDriverEarnings panel;
        ASSERT_TRUE(panel.attach(nullptr));
        panel.Timer1Timer();
        const QString today = panel.cellText(0, 1);
        EXPECT_EQ(today, PrintDollar(Currency::fromCents(9876543))) << name;
        EXPECT_GE(panel.drList->columnWidth(1),
                  QFontMetrics(panel.drList->font()).horizontalAdvance(today) + GridDelegate::TextMargin + 1)
            << name << " " << today.toStdString();
        panel.detach();
    }
}

// The sums kept from the pushes give, push after push, the figures of a
// walk of every job of both lists.
TEST_F(HeadingTest, EarningsFollowingPushesMatchAWalkOfEveryJob)
{
    const QDateTime now = LocalNow();
    Connect();
    for (int d : {7, 8, 9})
        AddDriver(d, true);
    const int bday = JobDayFromDate(now.date());
    const auto job = [&](int book, int drno, int cents, bool allocated = true) {
        devserver::ListRecord r = Job(book, now);
        r.set(QStringLiteral("driver"), drno).set(QStringLiteral("pay"), cents);
        if (allocated)
            r.set(QStringLiteral("timea"), XMLGetStringDateTime(now));
        return r;
    };
    store.putJobs(QStringLiteral("joblist"), {job(201, 7, 2500), job(202, 8, 1000), job(203, 9, 400)});
    ASSERT_TRUE(Settled());
    TframeDriverEarnings panel;
    ASSERT_TRUE(panel.attach(nullptr));
    const auto figures = [&] {
        QStringList out;
        for (int r = 0; r < 3; ++r)
            out << panel.cellText(r, 0) + QLatin1Char(' ') + panel.cellText(r, 1) + QLatin1Char(' ') + panel.cellText(r, 2);
        return out;
    };
    struct Step {
        const char *what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"new allocated job", [&] { store.putJob(QStringLiteral("joblist"), job(204, 7, 1200)); }},
        {"pay changed", [&] { store.putJob(QStringLiteral("joblist"), job(201, 7, 3000)); }},
        {"moved to another driver", [&] { store.putJob(QStringLiteral("joblist"), job(202, 9, 1000)); }},
        {"deallocated", [&] { store.putJob(QStringLiteral("joblist"), job(203, 9, 400, false)); }},
        {"a driver not in the cache", [&] { store.putJob(QStringLiteral("joblist"), job(205, 99, 800)); }},
        {"completed", [&] { ASSERT_TRUE(store.completeJob(204, bday, now)); }},
        {"removed", [&] { store.deleteJob(QStringLiteral("joblist"), 201, bday); }},
        {"the last of a driver removed", [&] { store.deleteJob(QStringLiteral("joblist"), 202, bday); }},
        {"yesterday's work", [&] {
             devserver::ListRecord r = Job(206, now.addDays(-1));
             r.set(QStringLiteral("driver"), 8).set(QStringLiteral("pay"), 650).set(QStringLiteral("timea"), XMLGetStringDateTime(now.addDays(-1)));
             store.putJob(QStringLiteral("joblist"), r);
         }},
        {"a new day, at the panel's tick", [&] {
             SetLocalClockForTest(QDateTime(now.date().addDays(1), QTime(0, 5)));
             panel.Timer1Timer();
         }},
    };
    for (const Step &s : steps) {
        s.change();
        ASSERT_TRUE(Settled()) << s.what;
        const QStringList kept = figures();
        RecomputeEarnings(*dlHandler, *jlHandler, GetTimeNow().date());
        panel.DrawRow();
        EXPECT_EQ(kept, figures()) << s.what;
    }
    panel.detach();
}

// A panel that counts the texts of "This Week" it makes.
class WeekCountingEarnings : public TframeDriverEarnings {
public:
    QString text(const TdriverDetails &d, int column) const override
    {
        weekTexts += column == 2;
        return TframeDriverEarnings::text(d, column);
    }
    mutable int weekTexts = 0;
};

// The earnings panel's least width follows the widest figure of "This
// Week" it shows: a figure that changes is made and measured again, alone;
// asking for the size, a layout, a tick or a push that changes no figure
// measures nothing; a new font measures every figure again.
TEST_F(HeadingTest, EarningsLeastWidthFollowsTheFiguresShown)
{
    const QDateTime now = LocalNow();
    Connect();
    for (int d : {7, 8, 9})
        AddDriver(d, true).drPay = Currency::fromCents(10000);
    WeekCountingEarnings panel;
    ASSERT_TRUE(panel.attach(nullptr));
    QCoreApplication::processEvents();
    const int least = panel.minimumSizeHint().width();
    ASSERT_GT(least, 49 + 70) << "the first columns and the last's figures";

    panel.weekTexts = 0;
    for (int i = 0; i < 3; ++i)
        panel.minimumSizeHint();
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(&panel, &layout);
    panel.Timer1Timer();
    devserver::ListRecord unpaid = Job(401, now);
    unpaid.set(QStringLiteral("driver"), 8).set(QStringLiteral("timea"), XMLGetStringDateTime(now));
    store.putJob(QStringLiteral("joblist"), unpaid);
    ASSERT_TRUE(Settled());
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.weekTexts, 0) << "nothing it shows changed";
    EXPECT_EQ(panel.minimumSizeHint().width(), least);

    // Driver 8's week grows to six figures: his alone is measured again.
    devserver::ListRecord paid = unpaid;
    paid.set(QStringLiteral("pay"), 12345678);
    store.putJob(QStringLiteral("joblist"), paid);
    ASSERT_TRUE(Settled());
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.weekTexts, 1);
    const QFontMetrics font(panel.drList->font());
    const int figure = font.horizontalAdvance(PrintDollar(Currency::fromCents(12355678)));
    EXPECT_GE(panel.minimumSizeHint().width(), 49 + 70 + figure) << "wide enough for his figure";

    // The job gone, the panel is as narrow as before.
    store.deleteJob(QStringLiteral("joblist"), 401, JobDayFromDate(now.date()));
    ASSERT_TRUE(Settled());
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.weekTexts, 2);
    EXPECT_EQ(panel.minimumSizeHint().width(), least);

    QFont larger = panel.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    panel.setFont(larger);
    EXPECT_EQ(panel.weekTexts, 2 + 3) << "every figure in the new font";
    EXPECT_GT(panel.minimumSizeHint().width(), least);
    panel.detach();
}

TEST_F(HeadingTest, ChatAnnouncesOnceShowsEveryMessageAndPopsUpOthers)
{
    Connect();
    TFrameChat panel;
    panel.setObjectName(QStringLiteral("FrameChat"));
    ASSERT_TRUE(panel.attach(nullptr));
    ASSERT_TRUE(waitFor([&] { return chatList.size() == 1; }));
    EXPECT_EQ(chatList[0].optr, QStringLiteral("anna"));
    EXPECT_EQ(chatList[0].msg, QStringLiteral("Entered Chat"));

    panel.Popup->setChecked(true);
    auto pushFrom = [&](const QString &from, const QString &msg) {
        lists.push(QStringLiteral("chat"), devserver::ListItem{QStringLiteral("Insert"), 900 + int(chatList.size()), 0,
                                                               QStringLiteral("<chat from=\"%1\" to=\"*\" message=\"%2\"/>").arg(from, msg)});
    };
    struct Step {
        QString from, msg, popup; // popup empty: none
    };
    const Step steps[] = {
        {QStringLiteral("bob"), QStringLiteral("50% off %1 today"), QStringLiteral("Message From: bob\n\n50% off %1 today")},
        {QStringLiteral("BOB"), QStringLiteral("entered chat"), {}},
        {QStringLiteral("ANNA"), QStringLiteral("my own"), {}},
        {QStringLiteral("carol"), QStringLiteral("Left Chat"), QStringLiteral("Message From: carol\n\nLeft Chat")},
        {QStringLiteral("a-very-long-login-name-indeed"), QStringLiteral("hi"), QStringLiteral("Message From: a-very-long-login-na\n\nhi")},
    };
    for (const Step &s : steps) {
        dialogs().clear();
        const size_t before = chatList.size();
        pushFrom(s.from, s.msg);
        ASSERT_TRUE(waitFor([&] { return chatList.size() == before + 1; })) << qPrintable(s.msg);
        EXPECT_EQ(dialogs().shownTexts(), s.popup.isEmpty() ? QStringList{} : QStringList{s.popup}) << qPrintable(s.msg);
        EXPECT_EQ(panel.MsgList->model()->rowCount(), int(chatList.size()));
        EXPECT_EQ(panel.MsgList->currentIndex().row(), int(chatList.size()) - 1);
    }
    EXPECT_EQ(chatList.back().optr.size(), 20);

    // Sending goes out on the list and shows when it comes back.
    dialogs().clear();
    panel.Edit1->setText(QStringLiteral("lunch?"));
    QTest::keyClick(panel.Edit1, Qt::Key_Return);
    EXPECT_TRUE(panel.Edit1->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return chatList.back().msg == QLatin1String("lunch?"); }));
    EXPECT_TRUE(dialogs().shownTexts().isEmpty());

    // A reconnect neither announces again nor clears the grid. Every
    // message is acknowledged first: an acknowledgement still on its way
    // when the connection drops would never arrive.
    ASSERT_TRUE(Settled());
    const size_t held = chatList.size();
    const auto chatAsked = [&] {
        qsizetype asked = 0;
        for (const devserver::ListRequest &r : lists.requests(QStringLiteral("connect")))
            asked += r.list.compare(QLatin1String("chat"), Qt::CaseInsensitive) == 0;
        return asked;
    };
    const qsizetype asked = chatAsked();
    lists.dropConnections();
    // The channel opens a new connection by itself and asks for the chat
    // again; an announcement would have come before that.
    ASSERT_TRUE(waitFor([&] { return chatAsked() > asked && DListComms->IsConnected(); }));
    ASSERT_TRUE(Settled());
    int announcements = 0;
    for (const devserver::ListRequest &r : lists.requests(QStringLiteral("chatmsg")))
        announcements += r.text.contains(QLatin1String("Entered Chat"));
    EXPECT_EQ(announcements, 1);
    EXPECT_GE(chatList.size(), held);

    panel.detach();
    ASSERT_TRUE(waitFor([&] { return chatList.back().msg == QLatin1String("Left Chat"); }));
}

TEST_F(HeadingTest, TwoChatPanelsNeverAnnounce)
{
    // The list starts once both panels exist.
    MakeChannels();
    TFrameChat one, two;
    ASSERT_TRUE(one.attach(nullptr));
    ASSERT_TRUE(two.attach(nullptr));
    Connect();
    // An announcement would come before the chat is asked for.
    ASSERT_TRUE(waitFor([&] { return lists.subscriberCount(QStringLiteral("chat")) == 1; }));
    EXPECT_TRUE(lists.requests(QStringLiteral("chatmsg")).isEmpty());
    two.detach();
    one.detach();
    ASSERT_TRUE(waitFor([&] { return lists.requests(QStringLiteral("chatmsg")).size() == 1; }));
    EXPECT_TRUE(lists.requests(QStringLiteral("chatmsg"))[0].text.contains(QLatin1String("Left Chat")));
}

TEST_F(HeadingTest, JobSearchFindsLiveJobs)
{
    const QDateTime now = LocalNow();
    auto job = [&](int book, const char *client, const char *ref) {
        devserver::ListRecord r = Job(book, now);
        r.set(QStringLiteral("client"), QString::fromLatin1(client)).set(QStringLiteral("cref1"), QString::fromLatin1(ref));
        return r;
    };
    store.putJobs(QStringLiteral("joblist"), {job(300, "ZED", "AB1"), job(301, "ACME", "XY"), job(302, "ACME", "ab9")});
    Connect();
    ASSERT_TRUE(store.completeJob(300, JobDayFromDate(now.date()), now));
    store.putJob(QStringLiteral("joblist"), job(303, "BETA", "AB3"));
    ASSERT_TRUE(Settled());

    RunJobSearch();
    ASSERT_TRUE(FJobSearch);
    TFJobSearch &w = *FJobSearch;
    auto numbers = [&] {
        QStringList out;
        for (const TListJob *j : w.results())
            out << (j ? QString::number(j->book) : QStringLiteral("gone"));
        return out;
    };

    w.SearchButton->click();
    EXPECT_TRUE(numbers().isEmpty()) << "no criterion finds nothing";

    w.Reference->setText(QStringLiteral("ab"));
    w.Search();
    EXPECT_EQ(numbers(), (QStringList{"302", "303", "300"})) << "active jobs first, then completed";
    EXPECT_EQ(w.Grid->item(0, 0)->text(), QStringLiteral("302"));
    w.SortBy(jsCustomer);
    EXPECT_EQ(numbers(), (QStringList{"302", "303", "300"}));
    w.SortBy(jsJobNo);
    EXPECT_EQ(numbers(), (QStringList{"300", "302", "303"}));
    // A job completed while listed is still the one found (a click shows it).
    ASSERT_TRUE(store.completeJob(302, JobDayFromDate(now.date()), now));
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(jlHandler->FindCompletedJob(302, JobDayFromDate(now.date())));
    EXPECT_EQ(numbers(), (QStringList{"300", "302", "303"}));

    // Enter in the job number shows the first result in the main window's panels (none here) and tidies the number.
    w.Reference->clear();
    w.JobNo->setText(QStringLiteral("00301"));
    QTest::keyClick(w.JobNo, Qt::Key_Return);
    EXPECT_EQ(w.JobNo->text(), QStringLiteral("301"));
    EXPECT_EQ(numbers(), QStringList{"301"});

    // A listed job the cache drops is not shown.
    store.deleteJob(QStringLiteral("joblist"), 301, JobDayFromDate(now.date()));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(numbers(), QStringList{"gone"});
    EXPECT_FALSE(w.ShowResult(1));

    // Opening again brings the same window with its results.
    RunJobSearch();
    EXPECT_EQ(FJobSearch.data(), &w);
}

}
