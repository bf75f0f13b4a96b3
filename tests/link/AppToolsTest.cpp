/*
 * Checks that a window's width toggles between two given values within its own limits, and that
 * probing a folder for writing leaves no file behind.
 */
#include "link/AppTools.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

TEST(AppTools, ToggleFormWidthNarrowsAndWidens)
{
    QWidget window;
    window.resize(500, 300);
    ToggleFormWidth(&window, 200, 500);
    EXPECT_EQ(window.width(), 200);
    ToggleFormWidth(&window, 200, 503);
    EXPECT_EQ(window.width(), 503);
    EXPECT_EQ(window.height(), 300);
    // A null window must be tolerated; the call passes by not crashing.
    ToggleFormWidth(nullptr, 200, 500);
}

TEST(AppTools, ToggleFormWidthStopsAtTheWindowsLimits)
{
    QWidget window;
    window.setMinimumWidth(300);
    window.setMaximumWidth(600);
    window.resize(500, 300);
    ToggleFormWidth(&window, 200, 800);
    EXPECT_EQ(window.width(), 300);
    // The narrow width given is now the 300 actually reached, so this call widens, and 800 stops
    // at 600.
    ToggleFormWidth(&window, 300, 800);
    EXPECT_EQ(window.width(), 600);
}

TEST(AppTools, UpdateNeedsAWritableFolder)
{
    QTemporaryDir dir;
    EXPECT_TRUE(CanWriteIn(dir.path()));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "the probe file is removed";
    EXPECT_FALSE(CanWriteIn(dir.filePath(QStringLiteral("missing"))));
}
