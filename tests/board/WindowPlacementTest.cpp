#include "board/WindowPlacement.h"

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
