/*
 * These tests click keys on the main window's native handle, so the events take Qt's usual route
 * to the control with the focus. Where a key went is read from three places: the log names the
 * panels it was offered to, a line edit inside a panel shows the text and caret that resulted, and
 * counters show which focus hook ran. The last test switches a map window with Ctrl+M through the
 * main window hooks.
 */
#include "MainWindowFixture.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Takes the text before the first colon, which is the panel's name as long as no floating window
// is open.
QStringList keyReceivers(const QStringList &log)
{
    QStringList out;
    for (const QString &l : log)
        if (l.endsWith(QLatin1String(":key")))
            out << l.section(QLatin1Char(':'), 0, 0);
    return out;
}

}

TEST_F(MainWindowTest, KeysAreOfferedToThePanelsUntilOneTakesThem)
{
    showWindow(QStringLiteral(R"(<unallocated align="left" width="200"/><allocated align="client"/>
                                 <jobdetails align="bottom" height="90"/>)"));
    auto *edit = new QLineEdit(frame(QStringLiteral("FrameAllocated")));
    // A child added to a parent that is already visible stays hidden until it is shown, and a
    // hidden control cannot take the focus.
    edit->show();
    auto *grid = new QTableView(frame(QStringLiteral("FrameUnallocated")));
    grid->show();
    window->activateWindow();
    // Focus takes effect only in the active window, so without this wait the edit might get no
    // keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    edit->setFocus();
    int focusedUnallocated = 0, focusedAllocated = 0;
    // Switching off stores empty functions, which is the state the "without hooks" cases need.
    auto setFocusHooks = [&](bool on) {
        window->FocusUnallocated = on ? pFocusUnallocated([&](QWidget *) { ++focusedUnallocated; }) : nullptr;
        window->FocusAllocated = on ? pFocusAllocated([&](QWidget *) { ++focusedAllocated; }) : nullptr;
    };
    // The allocated panel takes F5 and swallows "b"; it turns "x" into "y".
    stub.keypress = [](QWidget *obj, QChar &key, int &fkey) {
        if (obj->objectName() != QLatin1String("FrameAllocated"))
            return false;
        if (fkey == Qt::Key_F5)
            return true;
        if (key == QLatin1Char('b')) {
            key = QChar();
            return true;
        }
        if (key == QLatin1Char('x'))
            key = QLatin1Char('y');
        // The changed letter is not claimed, so the walk goes on and the edit receives "y" in
        // place of "x".
        return false;
    };

    const QStringList all{"FrameUnallocated", "FrameAllocated", "frameJobDetails"};
    const QStringList upToAllocated{"FrameUnallocated", "FrameAllocated"};
    struct Case {
        const char *what;
        Qt::Key key;
        bool hooks;
        QStringList offeredTo;
        QString editText; // what reached the edit
        int unallocatedFocus, allocatedFocus;
        QWidget *focus = nullptr; // the control with the keyboard; the edit when none
    };
    // A letter goes round the panels twice. The stub takes "b" only in the second round, so the
    // first cannot have carried the character; F5 is taken in the first. Arrows in the text box
    // make a single round, and F10 reaches no panel with or without hooks. From the grid, an arrow
    // with a hook set goes to the hook and to no panel.
    const Case cases[] = {
        {"typed letter", Qt::Key_A, false, all + all, "a", 0, 0},
        {"swallowed letter", Qt::Key_B, false, all + upToAllocated, "", 0, 0},
        {"changed letter", Qt::Key_X, false, all + all, "y", 0, 0},
        {"taken function key", Qt::Key_F5, false, upToAllocated, "", 0, 0},
        {"F10", Qt::Key_F10, true, {}, "", 0, 0},
        {"F10 without hooks", Qt::Key_F10, false, {}, "", 0, 0},
        {"left from a grid to the unallocated work", Qt::Key_Left, true, {}, "", 1, 0, grid},
        {"right from a grid to the allocated work", Qt::Key_Right, true, {}, "", 0, 1, grid},
        {"left in a text box moves its caret", Qt::Key_Left, true, all, "", 0, 0},
        {"right in a text box moves its caret", Qt::Key_Right, true, all, "", 0, 0},
        {"left without a focus hook", Qt::Key_Left, false, all, "", 0, 0, grid},
    };
    for (const Case &c : cases) {
        setFocusHooks(c.hooks);
        focusedUnallocated = focusedAllocated = 0;
        edit->setText(QStringLiteral("ab"));
        // With the caret between "a" and "b", an insertion, a move left and a move right each
        // leave a different result.
        edit->setCursorPosition(1);
        (c.focus ? c.focus : edit)->setFocus();
        log.clear();
        QTest::keyClick(window->windowHandle(), c.key);
        EXPECT_EQ(keyReceivers(log), c.offeredTo) << c.what;
        // The edit held "ab", its caret in the middle.
        EXPECT_EQ(edit->text(), QStringLiteral("a") + c.editText + QStringLiteral("b")) << c.what;
        // The caret starts at 1. A typed "a" puts it at 1 + 1 = 2, a swallowed "b" leaves it at 1,
        // Left gives 0 and Right gives 2. When the grid has the focus the edit is untouched and
        // stays at 1.
        const int caret = c.focus                     ? 1
                          : c.key == Qt::Key_Left  ? 0
                          : c.key == Qt::Key_Right ? 2
                                                   : 1 + int(c.editText.size());
        EXPECT_EQ(edit->cursorPosition(), caret) << c.what;
        EXPECT_EQ(focusedUnallocated, c.unallocatedFocus) << c.what;
        EXPECT_EQ(focusedAllocated, c.allocatedFocus) << c.what;
    }
}

TEST_F(MainWindowTest, ViewMapOpensShowsOrHidesTheDriverMap)
{
    showWindow(QString());
    QWidget map;
    bool exists = false;
    int opened = 0;
    // Reports no map until ShowMap has run once. The first Ctrl+M therefore calls ShowMap; the
    // later ones find the window and hide or show it, which is why opened stays at 1.
    mainWindowHooks().MapWindow = [&]() -> QWidget * { return exists ? &map : nullptr; };
    mainWindowHooks().ShowMap = [&] {
        ++opened;
        exists = true;
        map.show();
    };

    QTest::keyClick(window->windowHandle(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(map.isVisible());
    QTest::keyClick(window->windowHandle(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(map.isVisible());
    QTest::keyClick(window->windowHandle(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(map.isVisible());
    EXPECT_EQ(opened, 1);
}
