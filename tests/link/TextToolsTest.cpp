/*
 * Pins the exact output of small text and number helpers: phone grouping, capitalisation, address
 * lines, comma lists, rate units, checklist names and calendar bits. Most tests run a table of
 * inputs through one helper and print the failing input. Phone and rate results also depend on the
 * global __global_usa, which those tests set before each call.
 */
#include "link/LayoutOptions.h"
#include "link/TextTools.h"

#include <gtest/gtest.h>

namespace {
// A new fixture object per test does not restore globals, so the layout options are reset on both
// sides of each test.
struct TextTools : ::testing::Test {
    void SetUp() override { ResetLayoutOptions(); }
    void TearDown() override { ResetLayoutOptions(); }
};
}

TEST_F(TextTools, FormatsPhoneNumbers)
{
    // Ten digits split 2-4-4, or 4-3-3 for a mobile; the USA flag wins over mobile and gives
    // 3-3-4. Old separators are dropped first, so "  - " ends up empty.
    const struct { const char *number; bool mobile; bool usa; const char *text; } cases[] = {
        {"02 9876 5432", false, false, "02 9876 5432"},
        {"0298765432", false, false, "02 9876 5432"},
        {"0412-345-678", true, false, "0412 345 678"},
        {"98765432", false, false, "9876 5432"},
        {"212-555-0100", false, true, "212 555 0100"},
        {"212-555-0100", true, true, "212 555 0100"},
        {"  - ", false, false, ""},
        {"", true, false, ""},
        {"123", false, true, "123  "},       // short numbers keep the blanks
        {"04", true, false, "04  "},
        {"021", false, false, "02 1 "},
        {"12", false, false, "12 "},
    };
    for (const auto &c : cases) {
        __global_usa = c.usa;
        EXPECT_EQ(FormatPhone(QString::fromLatin1(c.number), c.mobile), QString::fromLatin1(c.text)) << c.number;
    }
}

TEST_F(TextTools, PrettyStringChangesOnlyPlainLetters)
{
    EXPECT_EQ(ZELGetPrettyString(QStringLiteral("hELLO wORLD")), QStringLiteral("Hello World"));
    EXPECT_EQ(ZELGetPrettyString(QStringLiteral("  two  blanks")), QStringLiteral("  Two  Blanks"));
    // Only a blank starts a new word: letters after an apostrophe, hyphen or digit go to lower
    // case.
    EXPECT_EQ(ZELGetPrettyString(QStringLiteral("O'NEIL ST-KILDA 2ND")), QStringLiteral("O'neil St-kilda 2nd"));
    // Accented letters stay as they are, and the "a" after "ç" is not taken as a word start.
    EXPECT_EQ(ZELGetPrettyString(QStringLiteral("ÉCOLE ça")), QStringLiteral("École ça"));
    EXPECT_EQ(ZELGetPrettyString(QString()), QString());
}

TEST_F(TextTools, AddressLinesAndFields)
{
    const QString address = QStringLiteral("Level 3\n12 Long Street\nSydney");
    EXPECT_EQ(GetAddressFieldNo(address, 0), QStringLiteral("Level 3"));
    EXPECT_EQ(GetAddressFieldNo(address, 1), QStringLiteral("12 Long Street"));
    EXPECT_EQ(GetAddressFieldNo(address, 3), QString());
    EXPECT_EQ(GetAddressFieldNo(address, -1), QString());
    // A line is cut at 30 characters.
    EXPECT_EQ(GetAddressFieldNo(QString(40, QLatin1Char('x')), 0), QString(30, QLatin1Char('x')));

    const struct { const char *text; int n; bool ok; const char *field; } fields[] = {
        {"a,b,c", 0, true, "a"}, {"a,b,c", 2, true, "c"}, {"a,b,c", 3, false, ""},
        {"a,,c", 1, true, ""},   {"", 0, true, ""},       {"a,b,", 2, true, ""},
    };
    for (const auto &f : fields) {
        // Starting from "stale" proves that a field number past the end clears the output as well
        // as returning false.
        QString field = QStringLiteral("stale");
        EXPECT_EQ(GetField(QString::fromLatin1(f.text), f.n, field), f.ok) << f.text << " " << f.n;
        EXPECT_EQ(field, QString::fromLatin1(f.field)) << f.text << " " << f.n;
    }
}

TEST_F(TextTools, CommaSeparatedListKeepsEmptyItems)
{
    EXPECT_EQ(GetCommaSeparatedList(QStringLiteral("ovn, std , x")), (QStringList{"OVN", "STD", "X"}));
    EXPECT_EQ(GetCommaSeparatedList(QString()), QStringList{QString()});
    // Blanks inside an item go too, and a trailing comma yields a last empty item.
    EXPECT_EQ(GetCommaSeparatedList(QStringLiteral("a b,,c,")), (QStringList{"AB", "", "C", ""}));
}

TEST_F(TextTools, RateBasisUnits)
{
    // Names match by exact case, so "weight" gets no unit; only weight and distance units change
    // for the USA.
    const struct { const char *basis; const char *unit; const char *usUnit; } cases[] = {
        {"Weight", "kgs", "lbs"}, {"$ value", "val", "val"}, {"", "", ""},
        {"Distance", "km", "mi"}, {"K", "km", "mi"},        {"Grams", "gms", "gms"},
        {"Hourly", "min", "min"}, {"Minutes", "min", "min"}, {"Time", "min", "min"},
        {"Pieces", "pcs", "pcs"}, {"Volume", "vol", "vol"},  {"Zone", "", ""},
        {"weight", "", ""},
    };
    for (const auto &c : cases) {
        __global_usa = false;
        EXPECT_EQ(ZELGetRateBasis(QString::fromLatin1(c.basis)), QString::fromLatin1(c.unit)) << c.basis;
        __global_usa = true;
        EXPECT_EQ(ZELGetRateBasis(QString::fromLatin1(c.basis)), QString::fromLatin1(c.usUnit)) << c.basis;
    }
}

TEST_F(TextTools, ChecklistKindsAndCalendarGroups)
{
    // Case is ignored, and a kind with no mapping, such as "Photo", comes back unchanged.
    const struct { const char *kind; const char *name; } kinds[] = {
        {"arrive", "Arrive Stop"}, {"ArrivePU", "Arrive Stop"}, {"ARRIVEDRP", "Arrive Stop"},
        {"leave", "Leave Stop"},   {"leavepu", "Leave Stop"},   {"LeaveDrp", "Leave Stop"},
        {"Accept", "Accept Job"},  {"complete", "Complete Job"}, {"Photo", "Photo"}, {"", ""},
    };
    for (const auto &k : kinds)
        EXPECT_EQ(GetChecklistKind(QString::fromLatin1(k.kind)), QString::fromLatin1(k.name)) << k.kind;

    EXPECT_EQ(GetCalendarGroupNumber(0), 1);
    EXPECT_EQ(GetCalendarGroupNumber(5), 32);
    // The result is one bit, its position wrapping at 32: 33 gives bit 1, which is 2.
    EXPECT_EQ(GetCalendarGroupNumber(33), 2);
    // Bit 31 is the sign bit, so this group number is negative; testing it with "> 0" would miss
    // it.
    EXPECT_EQ(GetCalendarGroupNumber(31), std::numeric_limits<int>::min());
}
