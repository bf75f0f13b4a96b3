/*
 * Types into a plain and then a rich text box standing between two line edits, and checks that Tab
 * moves the focus on, Shift+Tab moves it back and the text stays as typed. The handling is
 * installed ahead of the boxes and removed at the end, so that later tests in the process have
 * Qt's own.
 */
#include "platform/TabKey.h"
#include "support/TestMain.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Tab and Shift+Tab leave a message box for the fields either side of it, and
// the message holds no tab.
TEST(TabKey, TabLeavesATextBoxWithoutATab)
{
    platform::InstallTabLeavesTextBoxes();
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain text" : "rich text");
        QDialog form;
        auto *layout = new QVBoxLayout(&form);
        // Qt's tab order follows the order in which the fields are made, so phone, message and
        // reply must be made in this sequence.
        auto *phone = new QLineEdit(&form);
        QWidget *message = plain ? static_cast<QWidget *>(new QPlainTextEdit(&form)) : new QTextEdit(&form);
        auto *reply = new QLineEdit(&form);
        for (QWidget *w : std::initializer_list<QWidget *>{phone, message, reply})
            layout->addWidget(w);
        form.show();
        form.activateWindow();
        // Focus counts only in an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        message->setFocus();
        QTest::keyClicks(message, QStringLiteral("Gate 4"));
        QTest::keyClick(message, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), reply);
        message->setFocus();
        // Qt delivers Shift+Tab as a key of its own, Key_Backtab.
        QTest::keyClick(message, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), phone);
        const QString text = plain ? static_cast<QPlainTextEdit *>(message)->toPlainText()
                                   : static_cast<QTextEdit *>(message)->toPlainText();
        EXPECT_EQ(text, "Gate 4");
    }
    platform::RemoveTabLeavesTextBoxes();
}
