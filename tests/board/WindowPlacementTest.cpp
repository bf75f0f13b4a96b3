#include "board/WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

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
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeepOnScreen(c.saved, frame, c.screens), c.expected) << c.what;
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
    const QRect pickerAt = picker.geometry(), smallAt = small.geometry(), maximisedAt = maximised.geometry();

    for (QWidget *w : {&designed, static_cast<QWidget *>(&fixed), &placed, &small, &picker, &maximised})
        FitWindowToScreen(w, {screen});

    // The window system places these two: they are made to fit.
    EXPECT_EQ(Outer(designed).size(), screen.size()) << "as large as the screen allows";
    EXPECT_FALSE(designed.testAttribute(Qt::WA_Moved));
    EXPECT_EQ(Outer(fixed).height(), screen.height());
    EXPECT_EQ(fixed.width(), 819);
    EXPECT_LE(fixed.minimumHeight(), fixed.height()) << "the fixed height gives way";
    EXPECT_TRUE(screen.contains(Outer(placed)));
    EXPECT_EQ(placed.size(), QSize(400, 300)) << "moved back whole";
    EXPECT_EQ(small.geometry(), smallAt);
    EXPECT_EQ(picker.geometry(), pickerAt) << "pop-ups place themselves";
    EXPECT_EQ(maximised.geometry(), maximisedAt);
}

TEST(WindowPlacement, EveryWindowShownFitsItsScreenWhileInstalled)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize tooLarge = screen.size() + QSize(600, 300);
    InstallWindowFitting();
    QWidget window(nullptr, Qt::Window);
    window.resize(tooLarge);
    window.show();
    EXPECT_TRUE(screen.contains(window.frameGeometry()));
    QDialog dialog;
    dialog.setFixedSize(tooLarge);
    dialog.show();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));

    RemoveWindowFitting();
    QWidget after(nullptr, Qt::Window);
    after.resize(tooLarge);
    after.show();
    EXPECT_EQ(after.size(), tooLarge) << "removed: windows keep their size";
}

}
