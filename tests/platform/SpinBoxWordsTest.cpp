#include "platform/SpinBoxWords.h"
#include "support/TestMain.h"

#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform;

// A digit that would take a spin box past its range is refused in words;
// every figure within it is typed as before.
TEST(SpinBoxWords, AFigurePastTheRangeIsRefusedInWords)
{
    InstallSpinBoxWords();
    QSpinBox box;
    const struct {
        int minimum, maximum;
        const char *typed;
        int value;
        const char *refused;
    } cases[] = {
        {0, 100, "500", 50, "500"},  {0, 100, "100", 100, nullptr}, {0, 100, "1000", 100, "1000"},
        {1, 24, "30", 3, "30"},      {1, 24, "24", 24, nullptr},    {20, 70, "5", 20, nullptr},
        {20, 70, "55", 55, nullptr}, {0, 999, "1000", 100, "1000"}, {0, 2880, "2880", 2880, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        corvane::test::dialogs().clear();
        box.setRange(c.minimum, c.maximum);
        box.setValue(c.minimum);
        box.selectAll();
        QTest::keyClicks(&box, QString::fromLatin1(c.typed));
        box.interpretText();
        EXPECT_EQ(box.value(), c.value);
        EXPECT_EQ(corvane::test::dialogs().shownTexts(),
                  c.refused ? QStringList{SpinBoxRangeText(QString::fromLatin1(c.refused), c.minimum, c.maximum)}
                            : QStringList());
    }
    EXPECT_EQ(SpinBoxRangeText(QStringLiteral("500"), 0, 100),
              QStringLiteral("500 is outside what this box takes: enter a figure from 0 to 100."));

    // Without the watch the box drops the digit silently, as Qt does.
    RemoveSpinBoxWords();
    corvane::test::dialogs().clear();
    box.setRange(0, 100);
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("500"));
    EXPECT_EQ(box.value(), 50);
    EXPECT_TRUE(corvane::test::dialogs().shownTexts().isEmpty());
}
