#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "support/Hand.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using corvane::test::dialogs;
using corvane::test::waitFor;
using platform::Dialogs::destructiveQuestion;

namespace {

// A dialog of a box and a row of buttons, shown and holding the keyboard in the box.
struct EnterForm {
    QDialog dialog;
    QLineEdit *box = new QLineEdit(&dialog);
    QList<QPushButton *> buttons;
    QStringList pressed;

    explicit EnterForm(const QStringList &captions, const QString &madeDefault = {})
    {
        auto *row = new QHBoxLayout(&dialog);
        row->addWidget(box);
        for (const QString &caption : captions) {
            auto *b = new QPushButton(caption, &dialog);
            row->addWidget(b);
            buttons << b;
            QObject::connect(b, &QPushButton::clicked, &dialog, [this, caption] { pressed << caption; });
            if (caption == madeDefault)
                b->setDefault(true);
        }
    }
    bool show()
    {
        dialog.show();
        dialog.activateWindow();
        box->setFocus();
        return waitFor([&] { return box->hasFocus(); });
    }
};

// OK and Cancel, OK taking the keyboard as a click gives it or not, and F10
// a key of the form that clicks OK.
struct OkForm : EnterForm {
    QPushButton *ok;
    explicit OkForm(bool takesKeyboard)
        : EnterForm({QStringLiteral("&Ok"), QStringLiteral("&Cancel")}), ok(buttons.front())
    {
        if (!takesKeyboard)
            ok->setFocusPolicy(Qt::NoFocus);
        auto *key = new QShortcut(QKeySequence(Qt::Key_F10), &dialog);
        QObject::connect(key, &QShortcut::activated, ok, &QAbstractButton::click);
    }
};

// Each way a hand presses OK (F10 being a key of the form that clicks it).
struct WayOfPressingOk {
    const char *way;
    std::function<void(QDialog &, QPushButton *)> press;
};
const WayOfPressingOk WaysOfPressingOk[] = {
    {"the mouse",
     [](QDialog &, QPushButton *ok) {
         corvane::test::Hand hand(ok);
         hand.wait(2000);
         hand.click(ok, ok->rect().center());
     }},
    {"Alt+O", [](QDialog &d, QPushButton *) { QTest::keyClick(d.focusWidget(), Qt::Key_O, Qt::AltModifier); }},
    {"Return", [](QDialog &d, QPushButton *) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); }},
    {"a key of the form", [](QDialog &d, QPushButton *) { QTest::keyClick(d.focusWidget(), Qt::Key_F10); }},
};

// A box's exit, run as the box loses the keyboard, as the forms run theirs.
class ExitOnLeaving : public QObject {
public:
    ExitOnLeaving(QWidget *box, std::function<void()> exit) : m_exit(std::move(exit)) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            m_exit();
        return false;
    }

private:
    std::function<void()> m_exit;
};

}

// Enter in a box presses the button that finishes the form; a button that
// acts on a whole list or opens a window is never the default, even where
// the form made it so. A default the form chose that is neither stays.
TEST(DefaultButton, EnterInABoxPressesTheButtonThatFinishesTheForm)
{
    const struct {
        QStringList buttons;
        QString madeDefault;
        QString pressed;
    } cases[] = {
        {{"Select All", "Import", "Cancel"}, {}, "Import"},
        {{"Clear", "&Ok", "&Cancel"}, {}, "&Ok"},
        {{"Show Route >>", "Edit Job ...", "&Send", "Cancel"}, {}, "&Send"},
        {{"Clear", "Done"}, "Clear", "Done"},
        {{"Add", "Delete", "Done"}, "Add", "Add"},
        {{"Select All", "Deselect All", "Cancel"}, {}, "Cancel"},
        {{"Reset Filters", "Options...", "Save"}, "Options...", "Save"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.buttons.join(QStringLiteral(", ")).toStdString());
        EnterForm form(c.buttons, c.madeDefault);
        ASSERT_TRUE(form.show());
        QTest::keyClick(form.box, Qt::Key_Return);
        EXPECT_EQ(form.pressed, QStringList{c.pressed});
    }
}

// A form names the button that finishes it: Enter presses "Book", which no
// caption tells, and not "Save" beside it, which the captions would take. A
// form that names none is left to the captions. One that says nothing
// finishes it has no default: Enter in a box presses none of its buttons
// ("Print" first in line and "Search" alike).
TEST(DefaultButton, EnterPressesTheButtonTheFormNamed)
{
    const struct {
        QStringList buttons;
        QString named;
        QString pressed;
    } cases[] = {
        {{"Clear", "Book", "Cancel"}, "Book", "Book"},
        {{"Save", "Book", "Cancel"}, "Book", "Book"},
        {{"Select All", "Import", "Cancel"}, {}, "Import"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.buttons.join(QStringLiteral(", ")).toStdString());
        EnterForm form(c.buttons);
        for (QPushButton *b : form.buttons)
            if (b->text() == c.named)
                platform::NameFinishingButton(b);
        EXPECT_EQ(platform::NamesFinishingButton(&form.dialog), !c.named.isEmpty());
        ASSERT_TRUE(form.show());
        QTest::keyClick(form.box, Qt::Key_Return);
        EXPECT_EQ(form.pressed, QStringList{c.pressed});
    }
    EnterForm lookUp({QStringLiteral("Print"), QStringLiteral("Search"), QStringLiteral("Close")});
    platform::NameNoFinishingButton(&lookUp.dialog);
    EXPECT_TRUE(platform::NamesFinishingButton(&lookUp.dialog));
    EXPECT_NE(platform::UseOf(lookUp.buttons.at(1)), platform::ButtonUse::Finishes);
    ASSERT_TRUE(lookUp.show());
    QTest::keyClick(lookUp.box, Qt::Key_Return);
    EXPECT_EQ(lookUp.pressed, QStringList());
    EXPECT_FALSE(platform::DefaultButtonOf(&lookUp.dialog));
}

TEST(DefaultButton, AButtonBoxsAcceptButtonFinishes)
{
    QDialog dialog;
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Reset, &dialog);
    EXPECT_EQ(platform::UseOf(buttons->button(QDialogButtonBox::Ok)), platform::ButtonUse::Finishes);
    EXPECT_EQ(platform::UseOf(buttons->button(QDialogButtonBox::Reset)), platform::ButtonUse::Other);
}

// However OK is pressed, the box that holds the keyboard is left first and
// its exit runs, with a button that takes the keyboard and one that does
// not; a box whose exit refuses what it holds, in words, stops the press.
TEST(DefaultButton, EveryWayOfPressingOkTakesTheBoxFirst)
{
    for (const auto &way : WaysOfPressingOk)
        for (const bool takesKeyboard : {true, false})
            for (const bool refuses : {false, true}) {
                // The mouse's press on a button that takes the keyboard is
                // Qt's own: a refusal's message holds the release.
                if (refuses && takesKeyboard && std::string(way.way) == "the mouse")
                    continue;
                SCOPED_TRACE(std::string(way.way) + (takesKeyboard ? ", Ok takes the keyboard" : ", Ok does not")
                             + (refuses ? ", the box refuses" : ""));
                dialogs().clear();
                OkForm form(takesKeyboard);
                QPushButton *ok = form.ok;
                QString left;
                QString saved;
                ExitOnLeaving exit(form.box, [&] {
                    left = form.box->text();
                    if (refuses)
                        platform::Dialogs::errorIn(form.box, QStringLiteral("Not that caller"));
                });
                QObject::connect(ok, &QPushButton::clicked, &form.dialog, [&] { saved = left; });
                ASSERT_TRUE(form.show());
                QTest::keyClicks(form.box, QStringLiteral("Caller Two"));
                way.press(form.dialog, ok);
                // The Alt+letter's click comes on the button's own timer.
                waitFor([&] { return !form.pressed.isEmpty(); }, refuses ? 400 : 15000);
                if (refuses) {
                    EXPECT_TRUE(form.pressed.isEmpty());
                    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Not that caller")));
                } else {
                    EXPECT_EQ(form.pressed, QStringList{QStringLiteral("&Ok")});
                    EXPECT_EQ(saved, QStringLiteral("Caller Two"));
                }
            }
}

// A box that refused what it holds, in words, and still holds it, stops
// every way of pressing OK (the mouse, with OK taking the keyboard or not,
// Alt+O, Return, a key of the form), each saying the refusal again and
// leaving the keyboard in the box with its text chosen. Once the box holds
// something else, OK is pressed.
TEST(DefaultButton, ABoxStillHoldingWhatItRefusedStopsEveryWayOfPressingOk)
{
    for (const bool takesKeyboard : {true, false}) {
        SCOPED_TRACE(takesKeyboard ? "Ok takes the keyboard" : "Ok does not");
        OkForm form(takesKeyboard);
        QPushButton *ok = form.ok;
        ASSERT_TRUE(form.show());
        QTest::keyClicks(form.box, QStringLiteral("9x"));
        platform::Dialogs::errorIn(form.box, QStringLiteral("Not a time"));
        for (const auto &way : WaysOfPressingOk) {
            SCOPED_TRACE(way.way);
            dialogs().clear();
            way.press(form.dialog, ok);
            QCoreApplication::processEvents();
            // An Alt+letter taken would have the button down, its click to come on its own timer.
            EXPECT_FALSE(ok->isDown());
            EXPECT_TRUE(form.pressed.isEmpty());
            EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Not a time")});
            EXPECT_EQ(form.dialog.focusWidget(), form.box);
            EXPECT_EQ(form.box->selectedText(), QStringLiteral("9x"));
        }
        dialogs().clear();
        QTest::keyClicks(form.box, QStringLiteral("0930"));
        QTest::keyClick(form.box, Qt::Key_Return);
        EXPECT_EQ(form.pressed, QStringList{QStringLiteral("&Ok")});
        EXPECT_TRUE(dialogs().shown().empty());
    }
}

// What cannot be undone is asked with its own buttons and the safe one
// ready: Return and Space answer No, or Cancel where the question offers OK.
TEST(DefaultButton, ADestructiveQuestionHasTheSafeAnswerReady)
{
    const struct {
        platform::DialogButtons buttons;
        platform::DialogAnswer safe;
        QMessageBox::StandardButton shownSafe;
    } cases[] = {
        {platform::DialogButtons::YesNo, platform::DialogAnswer::No, QMessageBox::No},
        {platform::DialogButtons::OkCancel, platform::DialogAnswer::Cancel, QMessageBox::Cancel},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.buttons));
        dialogs().clear();
        EXPECT_FALSE(destructiveQuestion(QStringLiteral("Are you sure you want to delete this manifest?"),
                                         platform::DialogIcon::Question, c.buttons));
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_EQ(dialogs().shown().front().buttons, c.buttons);
        EXPECT_EQ(dialogs().shown().front().defaultButton, c.safe);
        dialogs().queueAnswer(c.buttons == platform::DialogButtons::YesNo ? platform::DialogAnswer::Yes
                                                                          : platform::DialogAnswer::Ok);
        EXPECT_TRUE(destructiveQuestion(QStringLiteral("Are you sure you want to delete this manifest?"),
                                        platform::DialogIcon::Question, c.buttons));

        platform::Dialogs::setResponder(nullptr);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            SCOPED_TRACE(key);
            bool safeReady = false;
            ModalWatch<QMessageBox> watch([&](QMessageBox &box) {
                safeReady = box.defaultButton() == box.button(c.shownSafe);
                QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, key);
            });
            EXPECT_FALSE(destructiveQuestion(QStringLiteral("Are you sure you want to un-allocate this manifest?"),
                                             platform::DialogIcon::Question, c.buttons));
            EXPECT_TRUE(safeReady);
        }
        platform::Dialogs::setResponder(&dialogs());
    }
}
