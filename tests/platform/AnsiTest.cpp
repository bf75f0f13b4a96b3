/*
 * Checks that text turned into Windows-1252 takes one byte a character and reads back unchanged,
 * and what stands in for characters the code page lacks.
 */
#include "platform/Ansi.h"

#include <gtest/gtest.h>

TEST(Ansi, RoundTripsTheWindows1252Block)
{
    const struct { char16_t unicode; unsigned char byte; } cases[] = {
        {u'A', 0x41}, {0x20AC, 0x80}, {0x2019, 0x92}, {0x0178, 0x9F}, {0x00E9, 0xE9}, {0x00A0, 0xA0}, {0x0081, 0x81},
    };
    for (const auto &c : cases) {
        const QString text(QChar(c.unicode));
        const QByteArray bytes = platform::toAnsi(text);
        ASSERT_EQ(bytes.size(), 1);
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.byte) << int(c.unicode);
        EXPECT_EQ(platform::fromAnsi(bytes), text);
    }
}

TEST(Ansi, UnmappableCharactersBecomeQuestionMarksOneByteEach)
{
    // The emoji is a surrogate pair, so it counts as two UTF-16 units and gives two of the three
    // question marks.
    const QString text = QStringLiteral("a\u4e2d") + QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(platform::toAnsi(text), QByteArray("a???"));
}
