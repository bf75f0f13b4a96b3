/*
 * Parses text into currency amounts and checks how they print, round, floor, multiply and divide.
 * A raw value counts ten-thousandths of a unit, so 12.50 is 125000.
 */
#include "link/Currency.h"

#include <gtest/gtest.h>

TEST(Currency, ParsesExactlyAndRejectsJunk)
{
    // A fifth decimal place is rounded: 0.00005 becomes raw 1 and 0.00004 becomes 0.
    const struct { const char *text; std::optional<std::int64_t> raw; } cases[] = {
        {"12.50", 125000}, {"-3", -30000}, {"1,234.56", 12345600}, {" 7.00 ", 70000}, {"$4.20", 42000},
        {"0.00005", 1}, {"0.00004", 0}, {".5", 5000}, {"", std::nullopt}, {"abc", std::nullopt},
        {"1.2.3", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto parsed = Currency::parse(QString::fromLatin1(c.text));
        ASSERT_EQ(parsed.has_value(), c.raw.has_value()) << c.text;
        if (c.raw) {
            EXPECT_EQ(parsed->raw(), *c.raw) << c.text;
        }
    }
}

TEST(Currency, PrintsRoundsAndFloorsCents)
{
    EXPECT_EQ(Currency::fromCents(1250).toString(), QStringLiteral("12.50"));
    // Minus 0.0005 rounds to zero cents and loses its sign, while raw -50 is half a cent and
    // rounds away from zero.
    EXPECT_EQ(Currency::fromRaw(-5).toString(), QStringLiteral("0.00"));
    EXPECT_EQ(Currency::fromRaw(-50).toString(), QStringLiteral("-0.01"));
    EXPECT_EQ(Currency::fromRaw(125).toString(4), QStringLiteral("0.0125"));
    // Flooring goes downwards: -1.25 cents gives -2, where truncation would give -1.
    EXPECT_EQ(Currency::fromRaw(-125).floorCents(), -2);
    EXPECT_EQ(Currency::fromRaw(199).floorCents(), 1);
    EXPECT_EQ(Currency::fromUnits(11).dividedBy(11), Currency::fromUnits(1));
    EXPECT_EQ(Currency::fromUnits(1).dividedBy(0), Currency());
    EXPECT_EQ(Currency::fromCents(1000).times(1.5), Currency::fromCents(1500));
}
