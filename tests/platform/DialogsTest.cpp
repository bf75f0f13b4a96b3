#include "platform/Dialogs.h"
#include "support/TestMain.h"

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
