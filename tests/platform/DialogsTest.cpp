#include "platform/Dialogs.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace platform;

TEST(Dialogs, ScriptedResponderRecordsAndAnswersInOrder)
{
    auto &d = corvane::test::dialogs();
    d.queueAnswer(DialogAnswer::No);
    Dialogs::error(QStringLiteral("Login Failed, try again"));
    EXPECT_FALSE(Dialogs::question(QStringLiteral("Allocate?")));
    EXPECT_TRUE(Dialogs::question(QStringLiteral("Again?"))) << "an empty queue answers Yes";
    ASSERT_EQ(d.shown().size(), 3u);
    EXPECT_EQ(d.shown()[0].kind, DialogKind::Error);
    EXPECT_TRUE(d.wasShown(QStringLiteral("Login Failed, try again")));
    EXPECT_TRUE(Dialogs::openFileName(QStringLiteral("Open")).isEmpty()) << "file dialogs cancel by default";
}

// A reason or a name from the server is shown as written: markup in it is
// text, never a picture to load or a link to follow.
TEST(Dialogs, BoxesShowOutsideTextAsPlainText)
{
    const QString text = QStringLiteral("<img src=\"http://127.0.0.1:9/x.png\"><b>Refused</b>\r<a href=x>go</a>");
    const struct {
        DialogIcon icon;
        DialogButtons buttons;
    } boxes[] = {
        {DialogIcon::Error, DialogButtons::Ok},          {DialogIcon::Information, DialogButtons::Ok},
        {DialogIcon::Warning, DialogButtons::Ok},        {DialogIcon::None, DialogButtons::Ok},
        {DialogIcon::Question, DialogButtons::YesNo},    {DialogIcon::Warning, DialogButtons::YesNo},
        {DialogIcon::Question, DialogButtons::YesNoCancel},
    };
    for (const auto &b : boxes) {
        const DialogRecord shown{DialogKind::Message, QStringLiteral("Despatch"), text, b.icon, b.buttons,
                                 b.buttons == DialogButtons::Ok ? DialogAnswer::Ok : DialogAnswer::Yes};
        const std::unique_ptr<QMessageBox> box = Dialogs::makeMessageBox(shown);
        EXPECT_EQ(box->textFormat(), Qt::PlainText) << int(b.icon);
        const QLabel *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), text);
    }

    const std::unique_ptr<QInputDialog> input =
        Dialogs::makeInputDialog(QStringLiteral("Zone Name"), text, QStringLiteral("North"));
    bool promptFound = false;
    for (const QLabel *label : input->findChildren<QLabel *>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        promptFound = promptFound || label->text() == text;
    }
    EXPECT_TRUE(promptFound);
    EXPECT_EQ(input->textValue(), QStringLiteral("North"));
}

// A box's title shows whole: the box is wide enough for it in the window
// manager's title font (bold, and larger than the box's own) beside the
// frame's icon and buttons, however short its text.
TEST(Dialogs, ABoxIsWideEnoughForItsWholeTitle)
{
    const QString title = QStringLiteral("Development server ZEL: despatch");
    Dialogs::setTitle(title);
    Dialogs::setResponder(nullptr);
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(title) + 100;
    const struct {
        const char *what;
        std::function<void()> show;
        QMessageBox::StandardButton answer;
    } boxes[] = {
        {"a question", [] { Dialogs::question(QStringLiteral("Are you sure you want to allocate this job?")); },
         QMessageBox::No},
        {"an error", [] { Dialogs::error(QStringLiteral("No job")); }, QMessageBox::Ok},
    };
    for (const auto &b : boxes) {
        QString shownTitle;
        int width = 0;
        ModalWatch<QMessageBox> watch([&](QMessageBox &box) {
            shownTitle = box.windowTitle();
            width = box.width();
            box.button(b.answer)->click();
        });
        b.show();
        EXPECT_EQ(shownTitle, title) << b.what;
        EXPECT_GE(width, needed) << b.what;
    }
    Dialogs::setResponder(&corvane::test::dialogs());
}
