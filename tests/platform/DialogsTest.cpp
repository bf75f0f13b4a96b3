#include "platform/BoxText.h"
#include "platform/Dialogs.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QScreen>
#include <QGuiApplication>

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

// A question with No ready (a deletion on the server) is answered No by a
// hand that presses Return or Space at once.
TEST(Dialogs, AQuestionWithNoReadyTakesReturnAndSpaceAsNo)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        const DialogRecord shown{DialogKind::Question, QStringLiteral("Despatch"), QStringLiteral("Delete it?"),
                                 DialogIcon::Question, DialogButtons::YesNo, DialogAnswer::No};
        const std::unique_ptr<QMessageBox> box = Dialogs::makeMessageBox(shown);
        box->show();
        QApplication::setActiveWindow(box.get());
        QWidget *focused = box->focusWidget() ? box->focusWidget() : box.get();
        QTest::keyClick(focused, key);
        ASSERT_NE(box->clickedButton(), nullptr) << key;
        EXPECT_EQ(box->standardButton(box->clickedButton()), QMessageBox::No) << key;
    }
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

// A reason of pages shows its start in the box and the whole of it, as
// text, in the box's details: the box stays on the screen with its buttons.
TEST(Dialogs, ALongTextIsShownWholeInABoxOfBoundedSize)
{
    const QString line = QStringLiteral("<b>Printer queue full</b> & spooler stopped.");
    const struct {
        const char *what;
        QString text;
        bool cut;
        QString shown;
    } cases[] = {
        {"short", line, false, line},
        {"as many characters as it shows", QString(BoxTextChars, u'x'), false, QString(BoxTextChars, u'x')},
        {"one more", QString(BoxTextChars + 1, u'x'), true, QString(BoxTextChars, u'x') + QStringLiteral("…")},
        {"one long word", QString(20000, u'y'), true, QString(BoxTextChars, u'y') + QStringLiteral("…")},
        {"as many lines as it shows", QStringList(BoxTextLines, QStringLiteral("a")).join(u'\r'), false,
         QStringList(BoxTextLines, QStringLiteral("a")).join(u'\r')},
        {"one line more, CR LF", QStringList(BoxTextLines + 1, QStringLiteral("a")).join(QStringLiteral("\r\n")), true,
         QStringList(BoxTextLines, QStringLiteral("a")).join(QStringLiteral("\r\n")) + QStringLiteral("…")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BoxTextCut(c.text), c.cut) << c.what;
        EXPECT_EQ(BoxShownText(c.text), c.shown) << c.what;
    }

    QString reason;
    for (int i = 0; i < 400; ++i)
        reason += line + QLatin1Char(' ');
    const QString text = QStringLiteral("The connotes could not be printed on Laser.\r") + reason;
    const DialogRecord shown{DialogKind::Error, QStringLiteral("Despatch"), text, DialogIcon::Error, DialogButtons::Ok,
                             DialogAnswer::Ok};
    const std::unique_ptr<QMessageBox> box = Dialogs::makeMessageBox(shown);
    EXPECT_EQ(box->text(), BoxShownText(text));
    // The details pane ends its lines its own way; every character is there.
    QString whole = text;
    whole.replace(u'\r', u'\n');
    EXPECT_EQ(box->detailedText(), whole) << "the whole reason, markup as text";
    const QTextEdit *details = box->findChild<QTextEdit *>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->toPlainText(), whole);
    box->show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(box->frameGeometry().height(), screen.height());
    EXPECT_LE(box->frameGeometry().width(), screen.width());
    box->hide();

    const DialogRecord brief{DialogKind::Error, QStringLiteral("Despatch"), line, DialogIcon::Error, DialogButtons::Ok,
                             DialogAnswer::Ok};
    EXPECT_TRUE(Dialogs::makeMessageBox(brief)->detailedText().isEmpty());

    // Details given are what Show Details opens, under the whole text when
    // the box shows only its start.
    const QString given = QStringLiteral("The message to driver 12\n    Message: <b>ring base</b>");
    DialogRecord detailed = brief;
    detailed.details = given;
    EXPECT_EQ(Dialogs::makeMessageBox(detailed)->text(), line);
    EXPECT_EQ(Dialogs::makeMessageBox(detailed)->detailedText(), given) << "as text, markup and all";
    detailed.text = text;
    EXPECT_EQ(Dialogs::makeMessageBox(detailed)->detailedText(), whole + QStringLiteral("\n\n") + given);

    // Megabytes of it: the details hold what a pane lays out at once, and
    // say how much more there was, so that Show Details never holds the
    // console up.
    const QString huge(4 * 1024 * 1024, u'z');
    const DialogRecord flood{DialogKind::Error, QStringLiteral("Despatch"), huge, DialogIcon::Error, DialogButtons::Ok,
                             DialogAnswer::Ok};
    const QString floodDetails = Dialogs::makeMessageBox(flood)->detailedText();
    EXPECT_EQ(floodDetails, QString(BoxDetailsChars, u'z') + QStringLiteral("…\n(%1 more characters are not shown)")
                                                            .arg(huge.size() - BoxDetailsChars));
    // As do details given: the pane is bounded whatever fills it.
    DialogRecord floodOfDetails = brief;
    floodOfDetails.details = huge;
    EXPECT_EQ(Dialogs::makeMessageBox(floodOfDetails)->detailedText(), floodDetails);
}
