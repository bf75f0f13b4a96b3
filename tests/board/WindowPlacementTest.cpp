#include "board/WindowPlacement.h"

#include "platform/Registry.h"
#include "support/TestMain.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(WindowPlacement, TheWholeWindowStaysOnAScreenThatExists)
{
    const QMargins frame(4, 30, 4, 4);
    const QRect left(0, 0, 1920, 1040);     // the primary, a task bar below
    const QRect right(1920, 0, 1280, 1024);
    struct Case {
        const char *what;
        QRect saved;
        QList<QRect> screens;
        QRect expected;
    };
    const Case cases[] = {
        {"on screen: unchanged", {100, 100, 800, 600}, {left, right}, {100, 100, 800, 600}},
        {"title bar above the top", {100, 10, 800, 600}, {left, right}, {100, 30, 800, 600}},
        {"mostly on the second screen", {1800, 50, 800, 600}, {left, right}, {1924, 50, 800, 600}},
        {"the second screen has gone", {2500, 100, 800, 600}, {left}, {1116, 100, 800, 600}},
        {"far below every screen", {100, 5000, 800, 600}, {left, right}, {100, 436, 800, 600}},
        {"saved at twice the scale: larger than the screen", {0, 0, 3840, 2080}, {left}, {4, 30, 1912, 1006}},
        {"no screens known", {-50, -50, 10, 10}, {}, {-50, -50, 10, 10}},
        // Places and sizes at the ends of an int, as settings may hold them.
        {"far left at the int minimum", {INT_MIN, 100, 800, 600}, {left, right}, {4, 100, 800, 600}},
        {"far right and low at the int maximum", {INT_MAX - 10, INT_MAX - 10, 8, 8}, {left, right}, {3188, 1012, 8, 8}},
        {"a width of the whole int range",
         QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX)), {left}, {4, 30, 1912, 1006}},
        {"the int minimum without screens", {INT_MIN, INT_MIN, 10, 10}, {}, {-(1 << 24) - 10, -(1 << 24) - 10, 10, 10}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeepOnScreen(c.saved, frame, c.screens), c.expected) << c.what;
}

TEST(WindowPlacement, SavedValuesAreBroughtWithinTheScreensRangeFirst)
{
    const QList<QRect> screens{{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    struct Case {
        const char *what;
        qint64 x, y, width, height;
        QRect expected;
    };
    const Case cases[] = {
        {"within range: unchanged", 100, 200, 800, 600, {100, 200, 800, 600}},
        {"beyond every screen on each side", INT_MIN, qint64(INT_MAX) * 4, 800, 600, {-800, 1040, 800, 600}},
        {"no size, or less", 10, 10, 0, -5, {10, 10, 1, 1}},
        {"larger than every screen together", 0, 0, INT_MAX, qint64(INT_MAX) + 1, {0, 0, 3200, 1040}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WithinScreensRange(c.x, c.y, c.width, c.height, screens), c.expected) << c.what;
}

// A window is kept as its inside and comes back whole under a window
// manager's frame: openbox's at 1366 × 768 has a title bar of 20 pixels,
// xfwm4's of 29. Places an earlier version kept held the frame's corner and
// crept a title bar up at every reopening.
TEST(WindowPlacement, APlaceComesBackAsItsInsideWholeUnderATitleBar)
{
    const QList<QRect> screen{{0, 0, 1366, 768}};
    const QMargins openbox(1, 20, 1, 4), xfwm4(5, 29, 5, 5);
    const QRect current(300, 200, 640, 400);
    struct Case {
        const char *what;
        QMargins frame;
        StoredPlace stored;
        QRect expected;
    };
    const Case cases[] = {
        {"where it was closed", openbox, {203, 55, 700, 400}, {203, 55, 700, 400}},
        {"its title bar above the screen", openbox, {203, 5, 700, 400}, {203, 20, 700, 400}},
        {"an earlier version's frame corner: a title bar higher", openbox, {202, 35, 700, 400}, {202, 35, 700, 400}},
        {"crept off the top by an earlier version", openbox, {199, -25, 700, 400}, {199, 20, 700, 400}},
        {"crept up and left under xfwm4", xfwm4, {-10, -16, 700, 400}, {5, 29, 700, 400}},
        {"at the foot of the screen", xfwm4, {100, 500, 700, 400}, {100, 363, 700, 400}},
        {"only a size kept", openbox, {std::nullopt, std::nullopt, 500, 300}, {300, 200, 500, 300}},
        {"only a place kept", openbox, {40, 60, std::nullopt, std::nullopt}, {40, 60, 640, 400}},
        {"larger than the screen", openbox, {0, 0, 1500, 900}, {1, 20, 1364, 744}},
    };
    for (const Case &c : cases) {
        const QRect back = RestoredPlace(c.stored, current, c.frame, screen);
        EXPECT_EQ(back, c.expected) << c.what;
        EXPECT_TRUE(screen.front().contains(back.marginsAdded(c.frame))) << c.what;
    }
}

// Fitted as they show under a frame guessed smaller than xfwm4's (5, 29, 5,
// 5 at 1366 × 768: its frame is drawn only once the window is up), Driver
// Details, Preferences and the Pricing Summary ran 9 pixels below the
// screen. With the real frame each comes back whole, a little shorter, its
// bottom edge (and the Pricing Summary's scroll bar) on the screen; one
// already whole under the real frame stays as it was.
TEST(WindowPlacement, AWindowFittedUnderAGuessedFrameComesWholeUnderItsRealOne)
{
    const QList<QRect> screen{{0, 0, 1366, 768}};
    const QMargins xfwm4(5, 29, 5, 5), openbox(1, 20, 1, 5);
    struct Case {
        const char *what;
        QMargins frame;
        QRect fitted;
        QRect expected;
    };
    const Case cases[] = {
        {"Driver Details", xfwm4, {93, 29, 1180, 743}, {93, 29, 1180, 734}},
        {"Preferences", xfwm4, {269, 29, 819, 743}, {269, 29, 819, 734}},
        {"the Pricing Summary", xfwm4, {33, 29, 1300, 743}, {33, 29, 1300, 734}},
        {"Driver Details under openbox", openbox, {93, 20, 1180, 743}, {93, 20, 1180, 743}},
        {"a form low on the screen", xfwm4, {200, 500, 868, 417}, {200, 346, 868, 417}},
    };
    for (const Case &c : cases) {
        const QRect whole = KeepOnScreen(c.fitted, c.frame, screen);
        EXPECT_EQ(whole, c.expected) << c.what;
        EXPECT_TRUE(screen.front().contains(whole.marginsAdded(c.frame))) << c.what;
    }
}

// The same as the window system draws it: a window the program makes as
// tall as its screen as it shows, before the window system has framed it
// (xfwm4 frames a window only once it is up), runs off the screen under the
// real frame; once that frame is known the window comes back whole, made
// shorter, as wide as it was.
TEST(WindowPlacement, AWindowMadeTooTallAsItShowsIsMadeShorterOnceFramed)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    InstallWindowFitting();
    QWidget window(nullptr, Qt::Window);
    window.resize(400, 300);
    window.show();
    window.setGeometry(window.x(), screen.top(), 400, screen.height());
    const auto whole = [&] {
        const QMargins frame = window.windowHandle()->frameMargins();
        return frame.top() > 0 && screen.contains(window.geometry().marginsAdded(frame));
    };
    EXPECT_TRUE(corvane::test::waitFor(whole))
        << "the window's inside at " << window.geometry().top() << ", " << window.geometry().height()
        << " high, under a frame of " << window.windowHandle()->frameMargins().top() << " on a screen "
        << screen.height() << " high";
    EXPECT_EQ(window.width(), 400);
    RemoveWindowFitting();
}

// A window not framed yet is guessed to get the frame the window system last
// drew round one of the program's windows, when none it framed so is up (a
// maximised main window's frame has no borders); none noted, the style's.
TEST(WindowPlacement, AWindowNotFramedYetIsGuessedTheLastFrameSeen)
{
    QWidget form(nullptr, Qt::Window);
    const QMargins styled = WindowFrameMargins(&form);
    const QMargins xfwm4(5, 29, 5, 5);
    NoteWindowFrame(xfwm4);
    EXPECT_EQ(WindowFrameMargins(&form), xfwm4);
    NoteWindowFrame(QMargins());
    EXPECT_EQ(WindowFrameMargins(&form), styled);
}

// Centred on the main window's frame, frame and all; one taller than the
// screen is made to fit, one over the screen's edge kept on it.
TEST(WindowPlacement, AWindowCentredOnAnotherIsWholeOnTheScreen)
{
    const QList<QRect> screen{{0, 0, 1366, 768}};
    const QMargins frame(1, 20, 1, 4);
    const QRect board(0, 0, 1366, 768);
    const QRect details = CentredPlace({1180, 760}, frame, board, screen);
    EXPECT_EQ(details, QRect(93, 20, 1180, 744)) << "as tall as the screen lets it be";
    const QRect small = CentredPlace({400, 300}, frame, board, screen);
    EXPECT_EQ(small.marginsAdded(frame).center(), board.center());
    EXPECT_EQ(CentredPlace({400, 300}, frame, {1200, 600, 300, 200}, screen), QRect(965, 464, 400, 300))
        << "over the board's corner: kept on the screen";
    EXPECT_EQ(CentredPlace({400, 300}, frame, QRect(), screen), small) << "no board: the screen's middle";
}

// Saved and restored through its settings five times, a window comes back
// exactly where it was, not its frame's width aside at each reopening.
TEST(WindowPlacement, AWindowReopenedFiveTimesStaysPut)
{
    platform::Registry key(platform::RegistryScope::User, QStringLiteral("\\Software\\Test\\place"));
    const WindowPlaceNames names{"windowLeft", "windowTop", "windowWidth", "windowHeight"};
    const QRect there(203, 55, 420, 300);
    for (int opening = 0; opening < 5; ++opening) {
        QWidget w(nullptr, Qt::Window);
        w.resize(300, 200);
        EXPECT_EQ(RestoreWindowPlace(key, w, names), opening > 0);
        if (opening == 0)
            w.setGeometry(there);
        w.show();
        EXPECT_EQ(w.geometry(), there) << "opening " << opening;
        SaveWindowPlace(key, w, names);
    }
    EXPECT_EQ(key.readInteger(QStringLiteral("windowTop")), 55);
    EXPECT_FALSE(key.valueExists(QStringLiteral("top")));
}

}

namespace {

QRect Outer(const QWidget &w) { return w.geometry().marginsAdded(WindowFrameMargins(&w)); }

TEST(WindowPlacement, AWindowLargerThanItsScreenShrinksToIt)
{
    const QRect screen(0, 0, 1366, 728); // a task bar below
    QWidget designed(nullptr, Qt::Window);
    designed.resize(1500, 900);
    QDialog fixed;
    fixed.setFixedSize(819, 845);
    QWidget placed(nullptr, Qt::Window);
    placed.setGeometry(1200, 600, 400, 300);
    QWidget small(nullptr, Qt::Window);
    small.resize(400, 300);
    QWidget picker(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    picker.setGeometry(1300, 700, 200, 100);
    QWidget maximised(nullptr, Qt::Window);
    maximised.setGeometry(0, 0, 1500, 900);
    maximised.setWindowState(Qt::WindowMaximized);
    const QRect pickerAt = picker.geometry(), maximisedAt = maximised.geometry();

    for (QWidget *w : {&designed, static_cast<QWidget *>(&fixed), &placed, &small, &picker, &maximised})
        FitWindowToScreen(w, {screen});

    // Nobody placed these two: they open centred, made to fit.
    EXPECT_EQ(Outer(designed), screen) << "as large as the screen allows";
    EXPECT_EQ(small.size(), QSize(400, 300));
    EXPECT_LE((Outer(small).center() - screen.center()).manhattanLength(), 1);
    // The toolkit places a dialog: it is only made to fit.
    EXPECT_FALSE(fixed.testAttribute(Qt::WA_Moved));
    EXPECT_EQ(Outer(fixed).height(), screen.height());
    EXPECT_EQ(fixed.width(), 819);
    EXPECT_LE(fixed.minimumHeight(), fixed.height()) << "the fixed height gives way";
    EXPECT_TRUE(screen.contains(Outer(placed)));
    EXPECT_EQ(placed.size(), QSize(400, 300)) << "moved back whole";
    EXPECT_EQ(picker.geometry(), pickerAt) << "pop-ups place themselves";
    EXPECT_EQ(maximised.geometry(), maximisedAt);
}

// Where no window manager places a window, one nobody placed would open at
// the top left, over the main window's heading bar.
TEST(WindowPlacement, AWindowNobodyPlacedOpensCentredOnItsHomeScreen)
{
    const QRect first(0, 0, 1366, 728), second(1366, 0, 1600, 960);
    QWidget late(nullptr, Qt::Window);
    late.resize(700, 400);
    FitWindowToScreen(&late, {first, second}, second);
    EXPECT_LE((Outer(late).center() - second.center()).manhattanLength(), 1);
    EXPECT_EQ(late.size(), QSize(700, 400));

    // Its own saved place holds, and so does the one it was given before.
    QWidget saved(nullptr, Qt::Window);
    saved.setGeometry(40, 60, 700, 400);
    FitWindowToScreen(&saved, {first, second}, second);
    EXPECT_EQ(saved.geometry(), QRect(40, 60, 700, 400));
    late.move(late.pos() + QPoint(15, 25));
    const QRect moved = late.geometry();
    FitWindowToScreen(&late, {first, second}, second);
    EXPECT_EQ(late.geometry(), moved);
}

TEST(WindowPlacement, EveryWindowShownFitsItsScreenWhileInstalled)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize tooLarge = screen.size() + QSize(600, 300);
    QWidget mainWindow(nullptr, Qt::Window);
    int asked = 0;
    InstallWindowFitting([&]() -> const QWidget * {
        ++asked;
        return &mainWindow;
    });
    QWidget window(nullptr, Qt::Window);
    window.resize(tooLarge);
    window.show();
    EXPECT_TRUE(screen.contains(window.frameGeometry()));
    QDialog dialog;
    dialog.setFixedSize(tooLarge);
    dialog.show();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
    // A window of its own opens on the main window's screen, in its middle.
    QWidget tools(nullptr, Qt::Window);
    tools.resize(500, 300);
    asked = 0;
    tools.show();
    EXPECT_GT(asked, 0);
    EXPECT_LE((Outer(tools).center() - screen.center()).manhattanLength(), 1);

    RemoveWindowFitting();
    QWidget after(nullptr, Qt::Window);
    after.resize(tooLarge);
    after.show();
    EXPECT_EQ(after.size(), tooLarge) << "removed: windows keep their size";
}

// Before the window system has framed a window, a place given by move() is
// its frame's corner and one given by setGeometry() its inside's. One moved
// to where its inside fits but its frame, laid there, would not, opens with
// its inside where it was checked: whole.
TEST(WindowPlacement, AWindowMovedBeforeItIsFramedIsWholeEitherWay)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget probe(nullptr, Qt::Window);
    const QMargins frame = WindowFrameMargins(&probe);
    const QSize size(400, screen.height() - frame.top() - frame.bottom() - 2);
    QWidget atTheFoot(nullptr, Qt::Window);
    atTheFoot.resize(size);
    atTheFoot.move(100, screen.top() + frame.top() + 1);
    FitWindowToScreen(&atTheFoot, {screen});
    atTheFoot.show();
    EXPECT_TRUE(screen.contains(atTheFoot.frameGeometry()));
    EXPECT_EQ(atTheFoot.geometry().topLeft(), QPoint(100, screen.top() + frame.top() + 1));

    // Room either way: left as the program put it.
    QWidget mid(nullptr, Qt::Window);
    mid.resize(400, 300);
    mid.move(200, 150);
    FitWindowToScreen(&mid, {screen});
    mid.show();
    EXPECT_EQ(mid.frameGeometry().topLeft(), QPoint(200, 150));
}

}
