/*
 * Checks both directions of the number-list text format: BuildNumList turns text such as "1-5,7."
 * into integers, and BuildStrFromList turns integers back into text. Tables of cases pin down the
 * corner behaviour of each, and a last test feeds the writer's output to the reader.
 */
#include "link/NumberList.h"

#include <gtest/gtest.h>

TEST(NumberList, ReadsTexts)
{
    const struct { const char *text; QList<int> numbers; } cases[] = {
        {"1-5,7,9-10.", {1, 2, 3, 4, 5, 7, 9, 10}},
        {"", {}},
        {"-1.", {}},
        {".", {}},
        {"12", {1}},               // the last character is the end mark
        {"3.", {3}},
        {"1.2.", {1, 2}},          // "." separates too
        {"0,25009.", {0, 25009}},
        {"5-3,4.", {4}},            // a backward range is empty
        {"8-8.", {8}},
        {" 2 , 4 .", {2, 4}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildNumList(QString::fromLatin1(c.text)), c.numbers) << c.text;
}

TEST(NumberList, SkipsItemsThatAreNotNumbers)
{
    // "2-y" is dropped whole rather than read as 2, and "-5" is a range without a start, not a
    // negative number. The twenty-digit item does not fit an int and is skipped like text.
    const struct { const char *text; QList<int> numbers; } cases[] = {
        {"1,abc,3.", {1, 3}},
        {"1,,3.", {1, 3}},
        {"x-4,2-y,6.", {6}},
        {"-,7.", {7}},
        {"-5,9.", {9}},
        {"1e3,0x10,+4,11.", {11}},
        {"99999999999999999999,2.", {2}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildNumList(QString::fromLatin1(c.text)), c.numbers) << c.text;
}

TEST(NumberList, HugeRangesStopAtTheLimit)
{
    // The end of a range is read from at most six characters.
    const QList<int> wide = BuildNumList(QStringLiteral("0-999999999."));
    ASSERT_EQ(wide.size(), NumListMax);
    EXPECT_EQ(wide.front(), 0);
    EXPECT_EQ(wide.back(), NumListMax - 1);

    EXPECT_EQ(BuildNumList(QStringLiteral("1-100000,5."), 3), (QList<int>{1, 2, 3}));
    // The limit covers the whole list, not each range: 7 takes one of the three places, so the
    // range adds only 1 and 2.
    EXPECT_EQ(BuildNumList(QStringLiteral("7,1-100000."), 3), (QList<int>{7, 1, 2}));
    EXPECT_EQ(BuildNumList(QStringLiteral("1-999999999,5."), 0), QList<int>{});
    EXPECT_EQ(BuildNumList(QStringLiteral("5-1234567.")).back(), 5 + NumListMax - 1);
}

TEST(NumberList, WritesRuns)
{
    // Minus one ends the list, so {7, -1, 8} gives "7."; order and duplicates are kept, and the
    // repeated 2 starts a new run.
    const struct { QList<int> numbers; const char *text; } cases[] = {
        {{1, 2, 3, 4, 5, 7, 9, 10, -1}, "1-5,7,9-10."},
        {{1, 2, 3, 4, 5, 7, 9, 10}, "1-5,7,9-10."},
        {{-1, 1, 2}, ""},
        {{}, ""},
        {{4}, "4."},
        {{4, 5}, "4-5."},
        {{3, 1, 2, 2}, "3,1-2,2."},
        {{7, -1, 8}, "7."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildStrFromList(c.numbers), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(BuildStrFromList({1, 2, 0, 3}, 0), QStringLiteral("1-2."));
}

TEST(NumberList, RoundTrips)
{
    const QList<QList<int>> lists = {{}, {0}, {1, 2, 3}, {2, 4, 6, 7, 8, 100, 101, 25000}};
    for (const auto &numbers : lists)
        EXPECT_EQ(BuildNumList(BuildStrFromList(numbers)), numbers) << BuildStrFromList(numbers).toStdString();
}
