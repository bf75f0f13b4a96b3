/*
 * Checks the conversions behind the Preferences window and the edits to its lists without opening
 * it. A setting goes through up to three functions: show turns the stored value into field text,
 * tidy rewrites what was typed, and read turns text into the value to store. The fixture sets one
 * locale, because figures are read in the form of the region, and one test then walks further
 * regions. The list tests work on a local list step by step, so a later check relies on what the
 * earlier steps left in it.
 */
#include "settings/PreferenceListRules.h"
#include "settings/PreferenceRules.h"
#include "support/QtPrinters.h"
#include "support/RegionalFigures.h"

#include "link/XMLValues.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace prefrules;

namespace {

// Makes Australian English the default locale for each test, so that results do not depend on the
// machine, and returns the default to the system's afterwards.
class PreferenceRules : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

}

TEST_F(PreferenceRules, CodeListsAreNormalised)
{
    // Each row gives the raw text, its normal form and its items. Spaces go even inside a code,
    // letters become capitals and blank items are dropped, so "d e" becomes DE. CodeListItems gets
    // the raw text too, so it cannot count on a caller having normalised it.
    const std::tuple<const char *, const char *, QStringList> cases[] = {
        {" abc , ,d e", "ABC,DE", {"ABC", "DE"}},
        {"", "", {}},
        {" , ,", "", {}},
        {"ovn,std", "OVN,STD", {"OVN", "STD"}},
    };
    for (const auto &[text, normal, items] : cases) {
        EXPECT_EQ(NormaliseCodeList(QString::fromLatin1(text)), QString::fromLatin1(normal)) << text;
        EXPECT_EQ(CodeListItems(QString::fromLatin1(text)), items) << text;
    }
}

TEST_F(PreferenceRules, WholeNumberFieldsShowReadAndTidy)
{
    // One row tests two ways that do not depend on each other: stored must show as shown, and
    // typed must give read and tidied. No value in tidied means that the field is left as it was
    // typed.
    struct Case {
        NumberField kind;
        int stored;
        const char *shown;
        const char *typed;
        int read;
        std::optional<QString> tidied;
    };
    // Two kinds keep a number for "not set", -9999 or 9999, which shows as an empty field and is
    // what unreadable or empty text gives back. Positive shows 0 as empty too, while Plain shows
    // it. Notice reads letters as 60 yet tidies them to 0, so the two results are checked apart.
    const Case cases[] = {
        {NumberField::UnsetLate, -9999, "", "abc", -9999, std::nullopt},
        {NumberField::UnsetLate, 15, "15", " 20 ", 20, std::nullopt},
        {NumberField::UnsetDriver, 9999, "", "", 9999, std::nullopt},
        {NumberField::UnsetDriver, 20, "20", "30", 30, std::nullopt},
        {NumberField::Positive, 0, "", "", 0, std::nullopt},
        {NumberField::Positive, -3, "-3", "5", 5, std::nullopt}, // shown as stored
        {NumberField::Plain, 0, "0", "x", 0, std::nullopt},
        {NumberField::Tidy, 7, "7", "x", 0, QStringLiteral("0")},
        {NumberField::Notice, 120, "120", "letters", 60, QStringLiteral("0")},
        {NumberField::Notice, 0, "0", "45", 45, QStringLiteral("45")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ShowNumber(c.kind, c.stored), QString::fromLatin1(c.shown)) << c.stored;
        EXPECT_EQ(ReadNumber(c.kind, QString::fromLatin1(c.typed)), c.read) << c.typed;
        EXPECT_EQ(TidyNumber(c.kind, QString::fromLatin1(c.typed)), c.tidied) << c.typed;
    }
}

// Numbers and amounts typed in the region's form, grouped or not, are read
// as typed; what is not a figure is named in words and never made a 0.
TEST_F(PreferenceRules, FiguresReadInEveryRegionAndJunkIsNamed)
{
    for (const auto &region : corvane::test::FigureLocales) {
        const corvane::test::RegionalScope scope(region.locale);
        SCOPED_TRACE(region.name);
        // The same figure is written with and without the region's grouping marks, and both must
        // read alike.
        for (const bool grouped : {false, true}) {
            EXPECT_EQ(ReadInteger(corvane::test::RegionalFigure(region.locale, "1500", grouped)), 1500) << grouped;
            EXPECT_EQ(ReadInteger(corvane::test::RegionalFigure(region.locale, "-1000", grouped)), -1000) << grouped;
            EXPECT_DOUBLE_EQ(ReadMoney(corvane::test::RegionalFigure(region.locale, "1234567.89", grouped)), 1234567.89);
        }
        // What ShowMoney writes must be read back by ReadMoney in the same region, or a field left
        // alone would change its value.
        EXPECT_EQ(ReadMoney(ShowMoney(1100.5)), 1100.5);
        // The said texts are openings of the message, not all of it. The caption loses the space
        // before its colon. "N/A" passes where notApplicable is set, a fraction is refused for a
        // whole number, and 99999999999 is beyond what an int holds.
        const struct {
            const char *caption, *typed;
            bool money, notApplicable;
            const char *said; // empty: kept
        } cases[] = {
            {"Minutes Till Late :", "abc", false, false, "Minutes Till Late: \"abc\" is not a figure. Please enter a figure such as "},
            {"Minutes Till Late :", "2.5", false, false, "Minutes Till Late: please enter a valid whole number"},
            {"Minutes Till Late :", "-15", false, false, ""},
            {"Minutes Till Late :", "", false, false, ""},
            {"GST Value :", "12x", true, false, "GST Value: \"12x\" is not a figure."},
            {"GST Value :", "10", true, false, ""},
            {"Default Minutes Till Late PU :", "N/A", false, true, ""},
            {"Default Minutes Till Late PU :", "soon", false, true, "Default Minutes Till Late PU: \"soon\" is not"},
            {"Notice :", "99999999999", false, false, "Notice: \"99999999999\" is too large."},
        };
        for (const auto &c : cases) {
            const QString said = FigureProblem(QString::fromLatin1(c.caption), QString::fromLatin1(c.typed), c.money,
                                               c.notApplicable);
            // A row with no text expects no problem at all, since every message would start with
            // an empty string.
            if (*c.said)
                EXPECT_TRUE(said.startsWith(QString::fromLatin1(c.said))) << c.typed << ": " << said.toStdString();
            else
                EXPECT_EQ(said, QString()) << c.typed;
        }
    }
}

TEST_F(PreferenceRules, LatePickupMinutesUseNotApplicable)
{
    EXPECT_EQ(ShowLatePickup(0), QStringLiteral("N/A"));
    EXPECT_EQ(ShowLatePickup(45), QStringLiteral("45"));
    // Empty text tidies to N/A but reads as no value, so a caller can keep what it held. Other
    // words read as 0, the same value that N/A stands for.
    const std::tuple<const char *, const char *, std::optional<int>> cases[] = {
        {"N/A", "N/A", 0}, {"n/a", "n/a", 0}, {"15", "15", 15}, {" 0 ", "N/A", 0}, {"", "N/A", std::nullopt},
        {"soon", "N/A", 0},
    };
    for (const auto &[typed, tidied, read] : cases) {
        EXPECT_EQ(TidyLatePickup(QString::fromLatin1(typed)), QString::fromLatin1(tidied)) << typed;
        EXPECT_EQ(ReadLatePickup(QString::fromLatin1(typed)), read) << typed;
    }
}

TEST_F(PreferenceRules, MoneyTextAndTheGstDivisor)
{
    // Amounts show without trailing zeros, and 10.12345 is rounded to 10.1235.
    const std::tuple<double, const char *> shown[] = {{0.1, "0.1"}, {11, "11"}, {1100.5, "1100.5"}, {10.12345, "10.1235"}};
    for (const auto &[value, text] : shown)
        EXPECT_EQ(ShowMoney(value), QString::fromLatin1(text)) << value;
    // The last column says whether the text can serve as a GST divisor, which must be above 0: -2
    // is a figure and tidies to itself, but fails. A 0 tidies to an empty field.
    const std::tuple<const char *, double, const char *, bool> typed[] = {
        {"$1,100.50", 1100.5, "1100.5", true}, {"11", 11, "11", true}, {"x", 0, "", false},
        {"0", 0, "", false},                   {"", 0, "", false},     {"-2", -2, "-2", false},
    };
    for (const auto &[text, value, tidied, divisor] : typed) {
        EXPECT_DOUBLE_EQ(ReadMoney(QString::fromLatin1(text)), value) << text;
        EXPECT_EQ(TidyMoney(QString::fromLatin1(text)), QString::fromLatin1(tidied)) << text;
        EXPECT_EQ(ValidGstDivisor(QString::fromLatin1(text)), divisor) << text;
    }
}

TEST_F(PreferenceRules, DeliveryWindowTimesAndTheSelectedColour)
{
    // Times are stored as hour * 100 + minutes, so 1730 is 5:30 pm. 0 stands for no time and shows
    // empty.
    const std::tuple<int, const char *> shown[] = {{830, "8:30 am"}, {1200, "12:00 pm"}, {1730, "5:30 pm"}, {0, ""}};
    for (const auto &[hhmm, text] : shown)
        EXPECT_EQ(ShowClockHHMM(hhmm), QString::fromLatin1(text)) << hhmm;
    // Both the shown form and four bare digits are read. Empty or unreadable text gives 0, the
    // value for no time.
    const std::tuple<const char *, int> read[] = {{"8:30 am", 830}, {"0830", 830}, {"5:30 pm", 1730}, {"", 0}, {"x", 0}};
    for (const auto &[text, hhmm] : read)
        EXPECT_EQ(ReadClockHHMM(QString::fromLatin1(text)), hhmm) << text;
    // Only the missing colour is replaced by the default; one that was chosen passes through.
    EXPECT_EQ(SelectedJobColourOrDefault(ColourNone), 16749885);
    EXPECT_EQ(SelectedJobColourOrDefault(255), 255);
}

TEST_F(PreferenceRules, SmsFormatKeepsItsLinesBothWays)
{
    // A lone carriage return ends a line just as a pair does, and the end after the last line adds
    // no empty line.
    EXPECT_EQ(SmsLines(QStringLiteral("a\rb\r\n")), (QStringList{"a", "b"}));
    // Each line is closed with a pair, the last one included, so text that already ends in a line
    // break must not gain another.
    EXPECT_EQ(SmsFormatFromText(QStringLiteral("a\nb")), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(SmsFormatFromText(QStringLiteral("a\nb\n")), QStringLiteral("a\r\nb\r\n")) << "stable when stored again";
    // The result is an index into the names, found in any case, with -1 for a name that is not
    // among them.
    EXPECT_EQ(ColourNameIndex(VacantColourNames(), QStringLiteral("blue")), 0);
    EXPECT_EQ(ColourNameIndex(MapColourNames(), QStringLiteral("Red")), -1);
}

TEST_F(PreferenceRules, HighlightRulesAreFoundIgnoringCase)
{
    listrules::RuleList rules;
    listrules::RuleFields f;
    f.code = QStringLiteral(" vip ");
    f.color = 255;
    f.grouping = QString();
    f.puminutes = QStringLiteral("x");
    // SaveRule gives the index of the rule it wrote. The code is trimmed but keeps its case, and
    // minutes that are no number become 0.
    ASSERT_EQ(listrules::SaveRule(rules, listrules::RuleKind::Service, f), 0);
    EXPECT_EQ(rules[0]->code, QStringLiteral("vip"));
    EXPECT_EQ(rules[0]->grouping, 50) << "an empty grouping is 50";
    EXPECT_EQ(rules[0]->puminutes, 0);
    f.code = QStringLiteral("VIP");
    f.grouping = QStringLiteral("3");
    f.puminutes = QStringLiteral("20");
    EXPECT_EQ(listrules::SaveRule(rules, listrules::RuleKind::Service, f), 0) << "updated in place";
    EXPECT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0]->grouping, 3);
    EXPECT_EQ(rules[0]->puminutes, 20);
    f.code = QStringLiteral("   ");
    // A code of spaces is refused with -1 and the rules stay as they were.
    EXPECT_EQ(listrules::SaveRule(rules, listrules::RuleKind::Service, f), -1);
    EXPECT_EQ(rules.size(), 1u);
}

TEST_F(PreferenceRules, StringListsNeverLoseAnEntryToAModify)
{
    QStringList list{"AAA", "BBB", "CCC"};
    EXPECT_FALSE(listrules::AddEntry(list, QStringLiteral("bbb"), true)) << "already listed";
    EXPECT_FALSE(listrules::AddEntry(list, QStringLiteral("  "), true));
    EXPECT_TRUE(listrules::AddEntry(list, QStringLiteral(" DDD "), true));
    EXPECT_EQ(list.last(), QStringLiteral("DDD"));

    // The text matches entry 0 while entry 2 is being changed, so it would make a double.
    EXPECT_EQ(listrules::ModifyEntry(list, 2, QStringLiteral("aaa")), listrules::ModifyResult::AlreadyListed);
    EXPECT_EQ(list, (QStringList{"AAA", "BBB", "CCC", "DDD"})) << "a text naming another entry deletes nothing";
    // Here the match is the entry itself, so a change of case alone is allowed.
    EXPECT_EQ(listrules::ModifyEntry(list, 1, QStringLiteral("bbb")), listrules::ModifyResult::Replaced);
    EXPECT_EQ(list[1], QStringLiteral("bbb"));
    EXPECT_EQ(listrules::ModifyEntry(list, 1, QStringLiteral(" ")), listrules::ModifyResult::Nothing);
    // -1 is the row of a list with nothing chosen.
    EXPECT_EQ(listrules::ModifyEntry(list, -1, QStringLiteral("EEE")), listrules::ModifyResult::Nothing);
}

TEST_F(PreferenceRules, ReminderRules)
{
    TReminderService r;
    r.code = QStringLiteral("EXP");
    r.min1 = 10;
    r.perc1 = 80;
    r.perc2 = 50;
    // Column 0 is the code, 1 the table, 2 the first warning and 3 the second. A warning shows its
    // minutes when it has them and its percentage when they are 0: with min1 10 and perc1 80 the
    // cell says 10 min, and 80% once min1 is cleared.
    EXPECT_EQ(listrules::ReminderCell(r, 0), QStringLiteral("EXP"));
    EXPECT_EQ(listrules::ReminderCell(r, 1), QString()) << "table 0 shows empty";
    EXPECT_EQ(listrules::ReminderCell(r, 2), QStringLiteral("10 min"));
    EXPECT_EQ(listrules::ReminderCell(r, 3), QStringLiteral("50%"));
    r.min1 = 0;
    EXPECT_EQ(listrules::ReminderCell(r, 2), QStringLiteral("80%"));

    QList<TReminderService> rules{r};
    TReminderService update;
    update.code = QStringLiteral("exp");
    update.min2 = 5;
    // A rule is known by its code and table together. The update has table 0, like the rule in the
    // list, so it replaces that one at index 0.
    EXPECT_EQ(listrules::SaveReminder(rules, update), 0) << "same code any case, same table";
    EXPECT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].min2, 5);
    update.table = 2;
    EXPECT_EQ(listrules::SaveReminder(rules, update), 1) << "another table is another rule";
    // The code is there but not with table 7, so nothing is removed.
    EXPECT_FALSE(listrules::DeleteReminder(rules, QStringLiteral("EXP"), 7));
    EXPECT_TRUE(listrules::DeleteReminder(rules, QStringLiteral("Exp"), 2));
    EXPECT_EQ(rules.size(), 1);
    EXPECT_EQ(listrules::ReminderNumber(QStringLiteral(" 12 ")), 12);
    EXPECT_EQ(listrules::ReminderNumber(QStringLiteral("x")), 0);
}

TEST_F(PreferenceRules, ChannelPasswordsAndNewChannels)
{
    // The typed password is trimmed but its case must match, and an empty one does not open a
    // channel that has a password.
    const std::tuple<const char *, const char *, bool> cases[] = {
        {"vic", "vic", true}, {" vic ", "vic", true}, {"VIC", "vic", false}, {"", "vic", false}};
    for (const auto &[typed, passwd, ok] : cases)
        EXPECT_EQ(listrules::ChannelPasswordMatches(QString::fromLatin1(typed), QString::fromLatin1(passwd)), ok)
            << typed;
    const TRadioChannel ch = listrules::NewChannel(QStringLiteral("North"), 10, 6, 3);
    // Each list has one place more than the highest number asked for, 10 + 1 here, so that a
    // number can be used as the index directly.
    EXPECT_EQ(ch.servarea.size(), 11);
    EXPECT_EQ(ch.drzones.size(), 7);
    EXPECT_EQ(ch.hubs.size(), 4);
    EXPECT_FALSE(listrules::ChannelNeedsPassword(ch));
    EXPECT_FALSE(ch.servarea.contains(true));
}
