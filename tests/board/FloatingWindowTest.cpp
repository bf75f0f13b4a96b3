/*
 * Opens work windows by kind through OpenLaunchWindow and checks what the main window keeps for
 * each: an entry in windowList and a callback in registerList, which RefreshFrames runs. Panels
 * write to a shared log, where "float:" marks a panel in a floating window and its absence marks
 * the main window's own panel. Each test calls showWindow before it opens a window, and clears the
 * log before the step whose entries it compares.
 */
#include "MainWindowFixture.h"

#include "board/Frames/TFrameUnallocated.h"

#include <QScreen>
#include <QTest>

#include <algorithm>

using FloatingWindowTest = MainWindowTest;

TEST_F(FloatingWindowTest, EachKindOpensItsPanelUnderItsCaption)
{
    showWindow(QString());
    const struct {
        unsigned kind;
        const char *caption;
        const char *component;
    } cases[] = {
        {wtUnallocated, "Unallocated work", "FrameUnallocated"},
        {wtAllocated, "Allocated work", "FrameAllocated"},
        {wtJobDetails, "Job Details", "frameJobDetails"},
        {wtDriverList, "Driver List", "FrameDriverList"},
        {wtMessages, "Driver Messages", "FrameMessageList"},
        {wtQueries, "Queries", "FrameQueries"},
        {wtLocation, "Driver Locations", "frameDriverLocation"},
        {wtDropBoxList, "Hub Work", "frameDropBox"},
        {wtAllAllocated, "All Allocated Work", "FrameAllAllocated"},
        {wtEarnings, "Driver Earnings", "frameDriverEarnings"},
        {wtAllocatedStops, "Drivers Stop Sequence", "FrameAllocatedStops"},
    };
    for (const auto &c : cases) {
        // Emptied for each kind so that the comparison below sees the single create entry of this
        // window.
        log.clear();
        TFLaunch *w = OpenLaunchWindow(c.kind);
        ASSERT_NE(w, nullptr) << c.caption;
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(w->frame->objectName(), QString::fromLatin1(c.component));
        EXPECT_EQ(log, QStringList(QStringLiteral("float:%1:create").arg(QString::fromLatin1(c.component))));
        // A new window's callback goes to the end of registerList, so the last entry must be this
        // window's own.
        EXPECT_EQ(window->registerList->at(window->registerList->count() - 1), w->callback);
    }
    // No window was closed in the loop, so the last entry is the stops window from the last row of
    // the table.
    TFLaunch *stops = window->windowList.last();
    EXPECT_TRUE(stops->windowFlags() & Qt::WindowStaysOnTopHint);
    // What the borders add to the width. With borders of 16 on a screen 1024 wide the limit is
    // 1008 and 800 stands; on one 640 wide the window must be 624.
    const int frame = stops->frameGeometry().width() - stops->width();
    EXPECT_EQ(stops->width(), std::min(800, stops->screen()->availableGeometry().width() - frame))
        << "800 wide where the screen has room";
    // A number with no panel behind it gives null, not an empty window.
    EXPECT_EQ(OpenLaunchWindow(12), nullptr);

    TPanelFactory::uninstall(QStringLiteral("earnings"));
    EXPECT_EQ(OpenLaunchWindow(wtEarnings), nullptr) << "no window for a panel not built";
}

TEST_F(FloatingWindowTest, ClosingOneWindowTakesOutExactlyItsEntry)
{
    showWindow(QStringLiteral(R"(<unallocated align="client"/>)"));
    TFLaunch *first = OpenLaunchWindow(wtUnallocated);
    TFLaunch *second = OpenLaunchWindow(wtUnallocated);
    // The main window's own panel registered first, then the two floating copies.
    ASSERT_EQ(window->registerList->count(), 3);
    // Taken before the close, because removing the first window's callback moves this one from
    // index 2 to index 1.
    TCallbackRegister *kept = second->callback;

    log.clear();
    first->close();
    // No events are processed after close(), so the panel must be gone by the time close()
    // returns.
    EXPECT_EQ(log, QStringList(QStringLiteral("float:FrameUnallocated:destroy")));
    ASSERT_EQ(window->registerList->count(), 2);
    EXPECT_EQ(window->registerList->at(1), kept);
    EXPECT_EQ(window->windowList, QList<QPointer<TFLaunch>>({second}));

    log.clear();
    window->RefreshFrames();
    // Order of registration: the docked panel, then the one floating copy left. A leftover entry
    // of the closed window would add a third line.
    EXPECT_EQ(log, QStringList({"FrameUnallocated:refresh", "float:FrameUnallocated:refresh"}));
}

TEST_F(FloatingWindowTest, OnlyTheWorkWindowsTakeTheirOwnKeys)
{
    showWindow(QString());
    TFLaunch *work = OpenLaunchWindow(wtUnallocated);
    TFLaunch *drivers = OpenLaunchWindow(wtDriverList);
    QStringList keys;
    // A press brings its character in key; a release brings a null character and the key's code in
    // fkey. Returning false leaves the key untaken.
    stub.keypress = [&](QWidget *, QChar &key, int &fkey) {
        keys << (key.isNull() ? QStringLiteral("up %1").arg(fkey, 0, 16) : QString(key));
        return false;
    };

    QTest::keyClick(drivers->windowHandle(), Qt::Key_A);
    EXPECT_TRUE(keys.isEmpty());
    QTest::keyClick(work->windowHandle(), Qt::Key_A);
    QTest::keyClick(work->windowHandle(), Qt::Key_F7);
    // The A key gives two entries, "a" on the press and "up 41" on the release. F7 has no
    // character, so it gives just its release, "up 1000036".
    EXPECT_EQ(keys, QStringList({"a", QStringLiteral("up %1").arg(int(Qt::Key_A), 0, 16),
                                 QStringLiteral("up %1").arg(int(Qt::Key_F7), 0, 16)}))
        << "characters as typed, keys as released";
}

TEST_F(FloatingWindowTest, AnUnregisteredWindowOnlyShowsItsPanel)
{
    showWindow(QString());
    {
        // Built directly and not through OpenLaunchWindow, so neither windowList nor registerList
        // may learn of it.
        TFLaunch w(wtJobDetails);
        w.show();
        EXPECT_EQ(w.windowTitle(), "Job Details");
        ASSERT_NE(w.frame, nullptr);
        EXPECT_TRUE(window->windowList.isEmpty());
        EXPECT_EQ(window->registerList->count(), 0);
        w.close();
    }
    // Checked after the scope ends, so an entry written by the window's destructor would fail here
    // too.
    EXPECT_TRUE(log.isEmpty());
}

// The main window's own unallocated panel keeps its place (the map and the
// Left key reach it) while a floating copy opens and closes.
TEST_F(FloatingWindowTest, AFloatingWorkPanelLeavesTheMainWindowsOwnPanelInItsPlace)
{
    InitJobListHandler();
    TFrameUnallocated::Install();
    showWindow(QStringLiteral(R"(<unallocated align="client"/>)"));
    QWidget *own = frame(QStringLiteral("FrameUnallocated"));
    ASSERT_TRUE(own);
    EXPECT_EQ(window->unallocatedData, own);
    TFLaunch *floating = OpenLaunchWindow(wtUnallocated);
    ASSERT_TRUE(floating);
    // A copy that claimed unallocatedData on opening would fail here; one that cleared it on
    // closing would fail at the last check.
    EXPECT_EQ(window->unallocatedData, own);
    floating->close();
    EXPECT_EQ(window->unallocatedData, own);
}
