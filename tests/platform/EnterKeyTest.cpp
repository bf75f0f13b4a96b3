#include "platform/EnterKey.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using corvane::test::waitFor;

TEST(EnterKey, ReturnAndEnterMoveOnAsTabDoesAndOtherKeysAreLeft)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QLineEdit *fields[3];
    for (QLineEdit *&f : fields)
        layout->addWidget(f = new QLineEdit(&window));
    window.show();
    window.activateWindow();
    fields[0]->setFocus();
    ASSERT_TRUE(waitFor([&] { return fields[0]->hasFocus(); }));

    struct Case {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers mods;
        bool taken;
        int focusAfter;
    };
    const Case cases[] = {
        {QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, false, 0},
        {QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, false, 0},
        {QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, true, 1},
        {QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QKeyEvent key(c.type, c.key, c.mods);
        EXPECT_EQ(IsEnterPress(&key), c.taken);
        EXPECT_EQ(EnterMovesFocus(&window, &key), c.taken);
        EXPECT_TRUE(fields[c.focusAfter]->hasFocus());
    }
}
