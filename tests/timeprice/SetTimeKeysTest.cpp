// Enter in the time forms, typed through the application as a hand types:
// it moves on through the boxes as Tab does and never saves the form; on OK
// it presses OK. A box that refused what it holds stops every way of
// finishing the form until it holds something it takes.

#include "SetTimeFixture.h"
#include "link/ZELTools.h"
#include "support/Hand.h"
#include "support/TestMain.h"
#include "support/TextsShownWhole.h"
#include "timeprice/Screens/TFSetTime.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

class SetTimeKeysTest : public SetTimeFixture<TFSetTime> {
protected:
    // The form shown on job book, holding the keyboard.
    std::unique_ptr<TFSetTime> shown(std::unique_ptr<TFSetTime> f, int book)
    {
        f->loadBook = book;
        f->loadbday = 1210107;
        EXPECT_TRUE(f->LoadJob());
        f->FormShow();
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        return f;
    }

    // The saves the server has received.
    int saves() const
    {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.element == QLatin1String("pricepay") && r.command == QLatin1String("update");
        return n;
    }

    std::string sent() const
    {
        QStringList what;
        for (const devserver::Received &r : server.received())
            what << r.element + QLatin1Char(' ') + r.command;
        return what.join(QStringLiteral(", ")).toStdString();
    }

    static void click(QWidget *w)
    {
        corvane::test::Hand hand(w->window());
        hand.wait(2000);
        hand.click(w, w->rect().center());
    }
};

// In each time form, 0900 and Return in a line's From Time takes the time
// and moves on to its To Time; 1130 and Return there moves on again; Return
// in the Break box and in the Service box, nothing changed, moves on too.
// Nothing is saved and the form stays open, until Return on OK saves the
// times typed.
TEST_F(SetTimeKeysTest, EnterMovesOnThroughEveryTimeFormAndOnlyOkSaves)
{
    for (const TimeFormKind &form : TimeFormKinds()) {
        SCOPED_TRACE(form.name);
        store.seed(day());
        server.clearReceived();
        dialogs().clear();
        std::unique_ptr<TFSetTime> f = shown(form.make(), 1003);
        QLineEdit *from = f->field(2, 1), *to = f->field(3, 1);
        ASSERT_TRUE(from->isVisible() && from->isEnabled());
        click(from);
        ASSERT_TRUE((f->focusWidget() == from));
        QTest::keyClick(from, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(from, QStringLiteral("0900"));
        QTest::keyClick(from, Qt::Key_Return);
        ASSERT_TRUE(f->isVisible()) << "Return in From Time closed the form: " << sent();
        EXPECT_EQ(from->text(), QStringLiteral("09:00"));
        ASSERT_TRUE((f->focusWidget() == to)) << "the keyboard is in " << corvane::test::Named(f->focusWidget()).toStdString();

        QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(to, QStringLiteral("1130"));
        QTest::keyClick(to, Qt::Key_Return);
        ASSERT_TRUE(f->isVisible()) << "Return in To Time closed the form: " << sent();
        EXPECT_EQ(to->text(), QStringLiteral("11:30"));
        EXPECT_FALSE((f->focusWidget() == to));
        for (QLineEdit *box : {f->field(4, 1), f->field(1, 1)}) {
            SCOPED_TRACE(box->objectName().toStdString());
            box->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE((f->focusWidget() == box));
            QTest::keyClick(box, Qt::Key_Return);
            ASSERT_TRUE(f->isVisible()) << "Return closed the form: " << sent();
            EXPECT_FALSE((f->focusWidget() == box));
        }
        EXPECT_EQ(saves(), 0) << sent();
        EXPECT_NE(f->result(), QDialog::Accepted);

        f->okButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f->okButton(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
            << dialogs().shownTexts().join(u'|').toStdString();
        const pugi::xml_node line = XMLFindChild(XMLFindChild(lastUpdate(), "stopaddress"), "service");
        EXPECT_EQ(XMLGetNodeString(line, "cstart"), QStringLiteral("900"));
        EXPECT_EQ(XMLGetNodeString(line, "cfinish"), QStringLiteral("1130"));
        EXPECT_EQ(saves(), 1) << sent();
    }
}

// 2599 and Return in the From Time of a line without times: refused in
// words, and kept in the box, chosen to be typed over, with the keyboard.
// While it holds it, no way of finishing the form saves: a click on OK,
// Return or Space on OK, Return in the box, each says it again and leaves
// the keyboard in the box. Typed over with 0900, the form moves on and OK
// saves the time typed.
TEST_F(SetTimeKeysTest, ARefusedTimeStopsEveryWayOfFinishingUntilTypedOver)
{
    std::unique_ptr<TFSetTime> f = shown(std::make_unique<TFSetTime>(), 1001);
    ASSERT_TRUE(f->lineService(1));
    ASSERT_FALSE(f->lineService(1)->cstart.isValid());
    QLineEdit *from = f->field(2, 1);
    QPushButton *ok = f->okButton();
    click(from);
    ASSERT_TRUE((f->focusWidget() == from));
    server.clearReceived();
    dialogs().clear();
    QTest::keyClicks(from, QStringLiteral("2599"));
    QTest::keyClick(from, Qt::Key_Return);
    ASSERT_TRUE(f->isVisible()) << "Return closed the form: " << sent();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{UnknownTimeText()});
    EXPECT_EQ(from->text(), QStringLiteral("2599"));
    EXPECT_TRUE((f->focusWidget() == from));
    EXPECT_EQ(from->selectedText(), QStringLiteral("2599"));

    const struct {
        const char *way;
        std::function<void()> finish;
    } ways[] = {
        {"a click on OK", [&] { click(ok); }},
        {"Return on OK",
         [&] {
             ok->setFocus(Qt::TabFocusReason);
             QTest::keyClick(ok, Qt::Key_Return);
         }},
        {"Space on OK",
         [&] {
             ok->setFocus(Qt::TabFocusReason);
             QTest::keyClick(ok, Qt::Key_Space);
         }},
        {"Return in the box", [&] { QTest::keyClick(from, Qt::Key_Return); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        dialogs().clear();
        way.finish();
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialogs().shown().empty());
        for (const QString &said : dialogs().shownTexts())
            EXPECT_EQ(said, UnknownTimeText());
        ASSERT_TRUE(f->isVisible());
        EXPECT_NE(f->result(), QDialog::Accepted);
        EXPECT_EQ(saves(), 0) << sent();
        EXPECT_TRUE((f->focusWidget() == from)) << "the keyboard is in " << corvane::test::Named(f->focusWidget()).toStdString();
        EXPECT_EQ(from->text(), QStringLiteral("2599"));
    }

    dialogs().clear();
    from->setFocus(Qt::MouseFocusReason);
    from->selectAll();
    QTest::keyClicks(from, QStringLiteral("0900"));
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_TRUE((f->focusWidget() == f->field(3, 1)));
    click(ok);
    ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
        << dialogs().shownTexts().join(u'|').toStdString();
    const pugi::xml_node line = XMLFindChild(XMLFindChild(lastUpdate(), "stopaddress"), "service");
    EXPECT_EQ(XMLGetNodeString(line, "cstart"), QStringLiteral("900"));
    EXPECT_EQ(saves(), 1) << sent();
}

}
