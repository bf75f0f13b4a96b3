// Enter in the time forms, typed through the application as a hand types:
// it moves on through the boxes as Tab does and never saves the form; on OK
// it presses OK. A box that refused what it holds stops every way of
// finishing the form until it holds something it takes.

#include "SetTimeFixture.h"
#include "board/FormEscape.h"
#include "link/ZELTools.h"
#include "support/Hand.h"
#include "support/TestMain.h"
#include "support/TextsShownWhole.h"
#include "timeprice/Screens/TFSetTime.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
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

// Every time box of every Set Time form, 2599 typed into it (Alt+O first,
// which types nothing, since OK has no Alt+letter), then left each way a
// hand leaves it: Tab, Shift+Tab, a click on another box, Return, a click on
// OK, and Escape answered No before a Tab. Each way says "Unknown time
// format" once, empties the box and gives the keyboard back to it; nothing
// is sent and the form stays open. The line keeps the times it held, and OK
// then saves them, the emptied box no time of 0.
TEST_F(SetTimeKeysTest, ARefusedTimeIsSaidOnceEachWayOutAndEmptiedTheLineKeepingItsTimes)
{
    formescape::Install();
    // Each box said takes the keyboard from the form while it is up, as a
    // window system gives it to the box, and gives it back as it goes.
    QWidget elsewhere;
    elsewhere.resize(120, 60);
    elsewhere.show();
    QWidget *shownForm = nullptr;
    const auto clearSaid = [&] {
        dialogs().clear();
        dialogs().whileOpen = [&](const platform::DialogRecord &) {
            QApplication::setActiveWindow(&elsewhere);
            if (shownForm)
                QApplication::setActiveWindow(shownForm);
        };
    };
    const auto removeRule = qScopeGuard([] {
        formescape::Remove();
        dialogs().whileOpen = nullptr;
    });
    // Line 1's times as typed before each refusal, as the server writes them.
    const struct {
        int column;
        const char *typed, *saved, *attribute;
    } lineTimes[] = {{2, "0700", "700", "cstart"},
                     {3, "1130", "1130", "cfinish"},
                     {7, "0715", "715", "dstart"},
                     {8, "1145", "1145", "dfinish"}};
    struct Way {
        const char *name;
        std::function<void(TFSetTime &, QLineEdit *)> leave;
        bool asks; // Escape's question, answered No
    };
    const Way ways[] = {
        {"Tab", [](TFSetTime &, QLineEdit *box) { QTest::keyClick(box, Qt::Key_Tab); }, false},
        {"Shift+Tab", [](TFSetTime &, QLineEdit *box) { QTest::keyClick(box, Qt::Key_Tab, Qt::ShiftModifier); }, false},
        {"a click on another box", [](TFSetTime &f, QLineEdit *) { click(f.field(4, 1)); }, false},
        {"Return", [](TFSetTime &, QLineEdit *box) { QTest::keyClick(box, Qt::Key_Return); }, false},
        {"a click on OK", [](TFSetTime &f, QLineEdit *) { click(f.okButton()); }, false},
        {"Escape answered No, then Tab",
         [](TFSetTime &, QLineEdit *box) {
             dialogs().queueAnswer(platform::DialogAnswer::No);
             QTest::keyClick(box, Qt::Key_Escape);
             QTest::keyClick(box, Qt::Key_Tab);
         },
         true},
    };
    for (const TimeFormKind &form : TimeFormKinds()) {
        std::vector<QLineEdit *(*)(TFSetTime &)> boxes = {
            [](TFSetTime &f) { return f.field(2, 1); }, [](TFSetTime &f) { return f.field(3, 1); },
            [](TFSetTime &f) { return f.field(7, 1); }, [](TFSetTime &f) { return f.field(8, 1); }};
        if (std::string(form.name) == "Set Time VKR")
            for (auto depot : {+[](TFSetTime &f) { return static_cast<TFSetTimeVKR &>(f).startJob(); },
                               +[](TFSetTime &f) { return static_cast<TFSetTimeVKR &>(f).finishJob(); },
                               +[](TFSetTime &f) { return static_cast<TFSetTimeVKR &>(f).startJobDriver(); },
                               +[](TFSetTime &f) { return static_cast<TFSetTimeVKR &>(f).finishJobDriver(); }})
                boxes.push_back(depot);
        for (auto boxOf : boxes) {
            store.seed(day());
            std::unique_ptr<TFSetTime> f = shown(form.make(), 1003);
            shownForm = f.get();
            clearSaid();
            QLineEdit *box = boxOf(*f);
            // A column the form does not show (the form with returns has no
            // driver times) is no box of it.
            if (!box->isVisible())
                continue;
            const std::string where = std::string(form.name) + " " + box->objectName().toStdString();
            SCOPED_TRACE(where);
            // The line's times, taken as typed.
            for (const auto &t : lineTimes) {
                QLineEdit *b = f->field(t.column, 1);
                if (!b->isVisible())
                    continue;
                click(b);
                QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(b, QString::fromLatin1(t.typed));
                QTest::keyClick(b, Qt::Key_Tab);
            }
            const auto depotTimes = [&] {
                return std::vector<QDateTime>{f->myJob.startJob, f->myJob.finishJob, f->myJob.startJobDriver,
                                              f->myJob.finishJobDriver};
            };
            const std::vector<QDateTime> depotHeld = depotTimes();
            ASSERT_TRUE(waitFor([&] { return !f->runningPrice; })) << "the line's price came";
            server.clearReceived();
            for (const Way &way : ways) {
                SCOPED_TRACE(way.name);
                click(box);
                ASSERT_TRUE((f->focusWidget() == box)) << "the keyboard is in " << corvane::test::Named(f->focusWidget()).toStdString();
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, QStringLiteral("2599"));
                clearSaid();
                QTest::keyClick(box, Qt::Key_O, Qt::AltModifier);
                EXPECT_EQ(box->text(), QStringLiteral("2599")) << "Alt+O typed into the box";
                way.leave(*f, box);
                QCoreApplication::processEvents();
                const QStringList said = way.asks ? QStringList{formescape::CloseQuestion(), UnknownTimeText()}
                                                  : QStringList{UnknownTimeText()};
                EXPECT_EQ(dialogs().shownTexts(), said);
                ASSERT_TRUE(f->isVisible());
                EXPECT_NE(f->result(), QDialog::Accepted);
                EXPECT_TRUE(box->text().isEmpty()) << box->text().toStdString();
                EXPECT_TRUE((f->focusWidget() == box)) << "the keyboard is in "
                                                       << corvane::test::Named(f->focusWidget()).toStdString();
                EXPECT_EQ(saves(), 0) << sent();
            }
            EXPECT_EQ(depotTimes(), depotHeld) << "the job keeps its depot times";
            clearSaid();
            click(f->okButton());
            ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
                << dialogs().shownTexts().join(u'|').toStdString();
            const pugi::xml_node line = XMLFindChild(XMLFindChild(lastUpdate(), "stopaddress"), "service");
            for (const auto &t : lineTimes) {
                if (f->field(t.column, 1)->isVisibleTo(f.get())) {
                    EXPECT_EQ(XMLGetNodeString(line, t.attribute), QString::fromLatin1(t.saved)) << t.attribute;
                }
            }
        }
    }
}

}

