/*
 * These tests check how the main window turns the served despatch.xml into panels, splitters,
 * sizes and options, and how it keeps its place and sizes between runs. Preferences and stored
 * values are set before the window is shown, because that is when they are applied. A restart is
 * played by closing the window, resetting the pointer and showing a new one; what carries over is
 * the registry key behind DespatchUserKey. The log tells when panels were created, moved or
 * destroyed.
 */
#include "MainWindowFixture.h"

#include "platform/Registry.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <climits>

using devserver::Reply;

namespace {

// The splitters in w's parent that resize w.
int splittersFor(QWidget *w)
{
    int n = 0;
    // Direct children only: a splitter deeper down belongs to a nested panel and resizes something
    // in there.
    for (auto *s : w->parentWidget()->findChildren<TEdgeSplitter *>(Qt::FindDirectChildrenOnly))
        if (s->target() == w)
            ++n;
    return n;
}

// Keeps the text before the first colon, so it suits docked panels, whose entries carry no
// "float:" in front.
QStringList eventsOf(const QStringList &log, const QString &event)
{
    QStringList out;
    for (const QString &l : log)
        if (l.endsWith(QLatin1Char(':') + event))
            out << l.section(QLatin1Char(':'), 0, 0);
    return out;
}

// Much of this is untidy input that must still be read: a trailing space in "Client ", capitals in
// "BOTTOM", blanks around the caption, an empty labelwidth and options nested in a panel. The
// element bogus is unknown and must leave no panel or splitter.
const char *const kSample = R"(
  <hheading align="top" height="80"/>
  <panel align="left" width="300" caption=" Left side " colour="16711680">
    <unallocated align="Client "/>
    <chat align="bottom" height="120"/>
    <options specific="DWE" labelwidth=""><default key="unalloc.detailsize" value="11"/></options>
  </panel>
  <panel align="client">
    <panel align="top" height="90"><driverlist align="left" width="150"/></panel>
    <allocated align="client"/>
    <drivermessages align="right" width="200" colour="255"/>
    <completed align="top" height="40"/>
    <bogus align="top" height="40"/>
  </panel>
  <jobdetails align="BOTTOM" height="150"/>
  <assetlist left="5" top="6"/>
)";

}

TEST_F(MainWindowTest, TheLayoutFileBuildsPanelsSplittersAndSizes)
{
    // Has to be set before the window is built, as it decides the heading's height.
    PrefShowClock = true;
    TPanelFactory::uninstall(QStringLiteral("completed")); // not built yet: skipped without a trace
    showWindow(QString::fromLatin1(kSample));

    // Panels in document order, depth first; create callbacks the other way round.
    const QStringList order{"FrameHMenu",   "FrameUnallocated", "FrameChat",       "FrameDriverList",
                            "FrameAllocated", "FrameQueries",   "frameJobDetails", "FrameAsset"};
    QStringList registered;
    for (int i = 0; i < window->registerList->count(); ++i)
        registered << name(window->registerList->at(i)->obj);
    EXPECT_EQ(registered, order);
    // Creation runs from the last panel to the first, FrameAsset down to FrameHMenu, so when a
    // panel's create callback runs, the panels after it in the document have had theirs.
    QStringList reversed(order.rbegin(), order.rend());
    EXPECT_EQ(eventsOf(log, QStringLiteral("create")), reversed);

    // A filled panel is numbered once its children are laid out.
    ASSERT_EQ(window->panelList.size(), 3);
    // The left panel is finished first and gets 0. The top panel lies inside the middle one and is
    // finished before it, so the inner one gets 1 and its parent 2.
    TLayoutPanel *left = panel(0), *top = panel(1), *middle = panel(2);
    EXPECT_EQ(left->objectName(), "PanelNumber0");
    EXPECT_EQ(top->parentWidget(), middle);
    EXPECT_EQ(left->caption(), "Left side");
    // 16711680 is 0xFF0000. Read as BGR the high byte is blue, which gives (0, 0, 255); read as
    // RGB it would be red.
    EXPECT_EQ(left->palette().color(QPalette::Window), QColor(0, 0, 255)) << "colours are BGR";
    EXPECT_FALSE(frame(QStringLiteral("FrameQueries"))->autoFillBackground()) << "queries take no colour";

    struct Case {
        QWidget *w;
        XMLAlign align;
        int extent;
        int splitters;
    };
    TAlignPanel *client = window->clientArea();
    // The extent is a height for top and bottom panels and a width for left and right ones. The 0
    // of a client panel is not compared, since such a panel takes what space is left. The heading
    // asks for 80 in the layout and still gets 50.
    const Case cases[] = {
        {frame(QStringLiteral("FrameHMenu")), XMLAlign::Top, 50, 0}, // the clock preference decides
        {left, XMLAlign::Left, 300, 1},
        {frame(QStringLiteral("FrameUnallocated")), XMLAlign::Client, 0, 0},
        {frame(QStringLiteral("FrameChat")), XMLAlign::Bottom, 120, 1},
        {top, XMLAlign::Top, 90, 1},
        {frame(QStringLiteral("FrameDriverList")), XMLAlign::Left, 150, 1},
        {frame(QStringLiteral("FrameQueries")), XMLAlign::Right, 200, 1},
        {frame(QStringLiteral("frameJobDetails")), XMLAlign::Bottom, 150, 1},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.w, nullptr);
        auto *parent = qobject_cast<TAlignPanel *>(c.w->parentWidget());
        ASSERT_NE(parent, nullptr) << qPrintable(name(c.w));
        EXPECT_EQ(parent->alignOf(c.w), c.align) << qPrintable(name(c.w));
        if (c.align != XMLAlign::Client) {
            EXPECT_EQ(parent->extent(c.w), c.extent) << qPrintable(name(c.w));
        }
        EXPECT_EQ(splittersFor(c.w), c.splitters) << qPrintable(name(c.w));
    }
    // The six are those of the left panel, the chat, the top panel, the driver list, the queries
    // and the job details. The heading, the client panels and the unaligned asset list have none.
    EXPECT_EQ(window->findChildren<TEdgeSplitter *>().size(), 6) << "none for the skipped and unknown elements";
    QWidget *asset = frame(QStringLiteral("FrameAsset"));
    // Without an align attribute the panel is placed by its left and top, 5 and 6, and keeps the
    // stub's own 100 by 60.
    EXPECT_EQ(client->alignOf(asset), XMLAlign::None);
    EXPECT_EQ(asset->geometry(), QRect(5, 6, 100, 60));

    // Options read wherever they stand.
    EXPECT_EQ(__global_specific, "DWE");
    EXPECT_EQ(__global_labelwidth, 0);
    // 9 is the fallback passed in, so 11 proves that the value came from the nested options
    // element.
    EXPECT_EQ(ReadDefaultInt(QStringLiteral("unalloc.detailsize"), 9), 11);
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());
}

// Element names are read in any case; attribute names only as written.
TEST_F(MainWindowTest, MisCasedAttributeNamesAreIgnoredWhileMisCasedElementsAreRead)
{
    // The panel gives its alignment and width twice with different values, so the result shows
    // which spelling was read: left and 70 from the lower-case names, not right and 90. XML allows
    // both, as attribute names differ by case.
    showWindow(QStringLiteral(R"(<PANEL ALIGN="right" Width="90" align="left" width="70" CAPTION="x">)"
                              R"(<DriverList Align="top" Height="33"/></PANEL>)"
                              R"(<Options SMSConfigured="Y" chainofresponsibility="Y" Specific="DWE">)"
                              R"(<DEFAULT KEY="a" value="1"/><default key="b" VALUE="2"/><Ptv Server="s"/></Options>)"));
    ASSERT_EQ(window->panelList.size(), 1);
    TLayoutPanel *p = panel(0);
    TAlignPanel *client = window->clientArea();
    EXPECT_EQ(client->alignOf(p), XMLAlign::Left);
    EXPECT_EQ(client->extent(p), 70);
    EXPECT_EQ(p->caption(), QString());
    QWidget *drivers = frame(QStringLiteral("FrameDriverList"));
    ASSERT_NE(drivers, nullptr) << "the element is read whatever its case";
    // The driver list has just "Align" and "Height", which are not read, so it is built but stays
    // unaligned.
    EXPECT_EQ(p->alignOf(drivers), XMLAlign::None);
    // The expected spelling is not lower case throughout: SMSConfigured is read with its capitals,
    // while chainofresponsibility in small letters is not.
    EXPECT_TRUE(__global_smsconfigured);
    EXPECT_FALSE(__global_cor);
    EXPECT_EQ(__global_specific, QString());
    EXPECT_EQ(ReadDefaultInt(QStringLiteral("a"), 9), 9) << "KEY is not key";
    // The entry for "b" exists with an empty value, so a missing value attribute does not drop the
    // key.
    ASSERT_TRUE(__global_defaults.contains(QStringLiteral("b")));
    EXPECT_EQ(__global_defaults.value(QStringLiteral("b")), QString()) << "VALUE is not value";
    // The presence of the element is enough to switch this on, even though its server name was not
    // read.
    EXPECT_TRUE(__global_useptv);
    EXPECT_EQ(__global_ptvserver, QString());
}

TEST_F(MainWindowTest, TheHeadingBarIsClockHighOrPlainHigh)
{
    for (bool clock : {false, true}) {
        PrefShowClock = clock;
        showWindow(QStringLiteral(R"(<hheading align="top" height="80"/>)"));
        // The layout's height of 80 is used in neither case.
        EXPECT_EQ(frameHMenu->height(), clock ? 50 : 28);
        window.reset();
    }
}

TEST_F(MainWindowTest, WithoutALayoutTheWindowStaysEmpty)
{
    // The window's own saved size applies only when a reply came; before
    // that it fills the screen's working area.
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    struct Case {
        const char *what;
        Reply reply;
        int expectedWidth;
    };
    const Case cases[] = {
        {"no reply", Reply::hangUp(), screenWidth},
        {"no file", Reply::zel(QStringLiteral("<xml command=\"ERROR\"/>")), 700},
        {"no zel root", Reply::zel(QStringLiteral("<xml><other/></xml>")), 700},
    };
    for (const Case &c : cases) {
        DespatchUserKey().writeInteger(QStringLiteral("width"), 700);
        // Takes over the request that fetches the layout, so the reply of this case is what the
        // window gets. The handler refers to c and is good for this round alone; the next round
        // registers its own.
        server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xml"),
                               [&](const devserver::Request &) { return c.reply; });
        log.clear();
        window = std::make_unique<TFZELDespatch>();
        window->show();
        EXPECT_TRUE(window->frameList.isEmpty()) << c.what;
        // An empty log shows that not even a create callback ran, and the dialog check below that
        // the user is told nothing.
        EXPECT_TRUE(log.isEmpty()) << c.what;
        EXPECT_EQ(window->width(), c.expectedWidth) << c.what;
        EXPECT_TRUE(corvane::test::dialogs().shown().empty()) << c.what;
        window.reset();
    }
}

TEST_F(MainWindowTest, SizesAreSavedAtCloseAndComeBackAtTheNextStart)
{
    const QString layout = QStringLiteral(R"(
      <panel align="top" height="100"><chat align="left" width="120"/></panel>
      <driverlist align="right" width="200"/>
      <allocated align="bottom" height="80"/>
      <unallocated align="client"/>)");
    showWindow(layout);
    window->resize(700, 450);
    auto extentOf = [this](QWidget *w) { return qobject_cast<TAlignPanel *>(w->parentWidget())->extent(w); };
    auto setExtentOf = [](QWidget *w, int px) { qobject_cast<TAlignPanel *>(w->parentWidget())->setExtent(w, px); };
    // These stand in for dragging the splitters. Each value differs from the layout's, 140 against
    // 100 for the panel, so the second window can have them only from the registry.
    setExtentOf(panel(0), 140);
    setExtentOf(frame(QStringLiteral("FrameChat")), 170);
    setExtentOf(frame(QStringLiteral("FrameDriverList")), 260);
    setExtentOf(frame(QStringLiteral("FrameAllocated")), 95);
    window->close();

    const platform::Registry reg = DespatchUserKey();
    EXPECT_EQ(reg.readInteger(QStringLiteral("width")), 700);
    // The key is the object's name with "-height" for top and bottom panels or "-width" for side
    // ones. A panel's name contains its number, so a layout that numbers its panels differently
    // would apply a saved size to another panel.
    EXPECT_EQ(reg.readInteger(QStringLiteral("PanelNumber0-height")), 140);
    EXPECT_EQ(reg.readInteger(QStringLiteral("FrameDriverList-width")), 260) << "side panels' widths are kept too";
    EXPECT_FALSE(reg.valueExists(QStringLiteral("FrameUnallocated-height"))) << "client panels are not saved";

    // The first window must be gone before the second is built, as it would be after a real
    // restart.
    window.reset();
    showWindow(layout);
    EXPECT_EQ(window->width(), 700);
    EXPECT_EQ(extentOf(panel(0)), 140);
    EXPECT_EQ(extentOf(frame(QStringLiteral("FrameChat"))), 170);
    EXPECT_EQ(extentOf(frame(QStringLiteral("FrameDriverList"))), 260);
    EXPECT_EQ(extentOf(frame(QStringLiteral("FrameAllocated"))), 95);
}

// The window comes back exactly where it was, however often it restarts,
// and one saved off every screen comes back onto one.
TEST_F(MainWindowTest, TheWindowComesBackWhereItWasAndOnAScreen)
{
    const QRect there(120, 140, 500, 380);
    showWindow(QString());
    window->setGeometry(there);
    // Repeated because a small error, such as the width of the window frame added at each save,
    // would grow with every restart.
    for (int restart = 0; restart < 3; ++restart) {
        window->close();
        window.reset();
        showWindow(QString());
        // Compares the geometry without the window frame, the same rectangle that setGeometry set.
        EXPECT_EQ(window->geometry(), there) << "restart " << restart;
    }
    window->close();
    window.reset();

    // Far to the right, far above and wider than a usual screen, so both the position and the size
    // have to be corrected.
    DespatchUserKey().writeInteger(QStringLiteral("left"), 5000);
    DespatchUserKey().writeInteger(QStringLiteral("top"), -3000);
    DespatchUserKey().writeInteger(QStringLiteral("width"), 20000);
    showWindow(QString());
    const QRect screen = window->screen()->availableGeometry();
    // The frame is checked as well, so that the title bar can still be reached with the mouse.
    EXPECT_TRUE(screen.contains(window->frameGeometry())) << "frame " << window->frameGeometry().x() << ","
                                                           << window->frameGeometry().y();
    EXPECT_TRUE(screen.contains(window->geometry()));
    window->close();
    window.reset();

    // Settings may hold anything: values at the ends of an int are brought
    // within the screens' range before anything is reckoned from them.
    DespatchUserKey().writeInteger(QStringLiteral("left"), INT_MIN);
    DespatchUserKey().writeInteger(QStringLiteral("top"), INT_MAX);
    DespatchUserKey().writeInteger(QStringLiteral("width"), INT_MAX);
    DespatchUserKey().writeInteger(QStringLiteral("height"), INT_MIN);
    showWindow(QString());
    EXPECT_TRUE(screen.contains(window->geometry()));
}

// With nothing stored, keeping the window on a screen moves it before the
// panels exist; they hear of the move once they do. A stored place may move
// the window before they exist.
TEST_F(MainWindowTest, AMoveReachesThePanelsOnlyOnceTheyExistUnlessAStoredPlaceMadeIt)
{
    const QString layout = QStringLiteral(R"(<allocated align="client"/><driverlist align="right" width="150"/>)");
    // Gives the position of the last create event in the log, or -1 when there is none. A move
    // logged at a higher position came when all panels had been created.
    const auto lastCreate = [this] {
        int at = -1;
        for (int i = 0; i < log.size(); ++i)
            if (log[i].endsWith(QLatin1String(":create")))
                at = i;
        return at;
    };
    // showWindow would construct and show in one step, and this test has to move the window
    // between the two.
    board.setFile(QStringLiteral("despatch.xml"), QStringLiteral("<zel>") + layout + QStringLiteral("</zel>"));
    window = std::make_unique<TFZELDespatch>();
    window->move(-6000, -6000); // off every screen: the restore brings it back
    window->show();
    // Lets events that are still queued reach the panels before the log is read.
    QCoreApplication::processEvents();
    ASSERT_GE(lastCreate(), 0);
    // The expression has to match a whole log entry, hence the leading ".*"; the result is -1 when
    // no move was logged.
    const int firstMove = int(log.indexOf(QRegularExpression(QStringLiteral(".*:moved"))));
    ASSERT_GE(firstMove, 0) << "the move reaches the panels";
    EXPECT_GT(firstMove, lastCreate()) << log.join(' ').toStdString();
    window->close();
    window.reset();

    log.clear();
    // Written after the close, because closing saves the window's own place under the same names.
    DespatchUserKey().writeInteger(QStringLiteral("left"), 40);
    DespatchUserKey().writeInteger(QStringLiteral("top"), 30);
    DespatchUserKey().writeInteger(QStringLiteral("width"), 400);
    DespatchUserKey().writeInteger(QStringLiteral("height"), 300);
    showWindow(layout);
    EXPECT_EQ(window->geometry().topLeft(), QPoint(40, 30));
    // Here the order is left open: with a stored place the move may come before the panels are
    // created, so the test asks only that one was logged.
    EXPECT_TRUE(log.join(' ').contains(QLatin1String(":moved"))) << log.join(' ').toStdString();
}

TEST_F(MainWindowTest, TheExitCommandEndsWithoutSavingOrTearingDown)
{
    int exits = 0;
    // The hook counts the call in place of ending the program, so the test can look at what the
    // window did before it.
    mainWindowHooks().ExitProgram = [&] { ++exits; };
    showWindow(QStringLiteral(R"(<driverlist align="right" width="200"/>)"));
    log.clear();
    QTest::keyClick(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(exits, 1);
    // An ordinary close writes "width", so its absence shows that the exit path skipped the
    // saving.
    EXPECT_FALSE(DespatchUserKey().valueExists(QStringLiteral("width")));
    EXPECT_FALSE(log.join(' ').contains(QLatin1String(":destroy")));
}

// Every panel but the drivers' locations and stop sequence, which have no
// room on a laptop's board and open in windows of their own.
TEST_F(MainWindowTest, TheSampleLayoutOfTheDevelopmentServerHasTheBoardsPanels)
{
    // With the test's own file gone the server falls back to the one it ships. showWindow cannot
    // be used here, since it would set a file again.
    board.removeFile(QStringLiteral("despatch.xml")); // the shipped file
    window = std::make_unique<TFZELDespatch>();
    window->show();
    QStringList components;
    for (const QPointer<QWidget> &f : window->frameList)
        components << f->objectName();
    // Sorted because the order is not under test. The sort goes by character code, which puts the
    // names in "Frame" before those in "frame", and the expected list is written that way.
    components.sort();
    EXPECT_EQ(components, QStringList({"FrameAllAllocated", "FrameAllocated", "FrameAsset", "FrameChat",
                                       "FrameCompleted", "FrameDriverList", "FrameHMenu", "FrameMessageList",
                                       "FrameQueries", "FrameUnallocated", "frameDriverEarnings", "frameDropBox",
                                       "frameJobDetails"}));
    EXPECT_FALSE(__global_channelname.isEmpty());
    EXPECT_TRUE(__global_utsrouting) << "the development site shows every manifest output, the routing export too";
}
