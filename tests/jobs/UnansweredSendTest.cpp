// What the despatcher meets after a send whose answer did not come, on the
// screen as the console shows it: a warning, since nothing is known to have
// failed, and before it goes again a question with No ready, so that a
// Return, Enter or Space pressed as it opens (meant for the window, or the
// second press of a double press) sends nothing.
#include "jobs/UnansweredSend.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

using corvane::test::dialogs;

TEST(UnansweredSend, SaidAsAWarningAndAskedAboutWithNoReady)
{
    UnansweredSend send;
    const UnansweredSend::Words words{QStringLiteral("the message to driver 12"), QStringLiteral("gone through"),
                                      QStringLiteral("Send it again?")};
    EXPECT_TRUE(send.noAnswer(false, words));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown().back().icon, platform::DialogIcon::Warning);

    EXPECT_FALSE(send.maySend()) << "the answer ready is No";
    ASSERT_EQ(dialogs().shown().size(), 2u);
    const platform::DialogRecord &asked = dialogs().shown().back();
    EXPECT_EQ(asked.text, UnansweredSend::sendAgainText(words));
    EXPECT_EQ(asked.icon, platform::DialogIcon::Warning);
    EXPECT_EQ(asked.buttons, platform::DialogButtons::YesNo);
    EXPECT_EQ(asked.defaultButton, platform::DialogAnswer::No);
    EXPECT_TRUE(send.pending()) << "still unanswered: asked again on the next press";
}

TEST(UnansweredSend, OnScreenReturnEnterAndSpaceOnTheQuestionTakeNo)
{
    platform::Dialogs::setResponder(nullptr);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        bool noReady = false, noTaken = false;
        ModalWatch<QMessageBox> watch([&](QMessageBox &box) {
            noReady = box.defaultButton() == box.button(QMessageBox::No);
            QWidget *keys = box.focusWidget() ? box.focusWidget() : &box;
            QTest::keyClick(keys, key);
            noTaken = box.clickedButton() == box.button(QMessageBox::No);
            // Whatever the key did, the box goes, so that the test ends.
            if (box.isVisible())
                box.reject();
        });
        EXPECT_FALSE(UnansweredSend::askSendAgain(QStringLiteral("Book the job again?")));
        EXPECT_TRUE(noReady);
        EXPECT_TRUE(noTaken);
    }
    platform::Dialogs::setResponder(&dialogs());
}
