#include "board/WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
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

}
