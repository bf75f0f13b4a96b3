/*
 * Shows amounts and figures as text under many default locales and reads them back, then does the
 * same through a line edit. Showing and reading both follow QLocale's default, so each test sets
 * that first and the fixture puts the system locale back afterwards. Reading returns an empty
 * optional for text it cannot take as a figure; the rule-based readers give a message instead.
 */
#include "link/FigureFields.h"
#include "link/Figures.h"
#include "support/RegionalFigures.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

using corvane::test::RegionalFigure;

const auto &kLocales = corvane::test::FigureLocales;

class Figures : public ::testing::Test {
protected:
    // The default locale belongs to the whole process. gtest runs TearDown even after a failed
    // ASSERT, so no later test starts in a foreign locale.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

}

// Shown then read in every locale Qt knows: amounts, figures to the cent and
// to four places, and whole figures, each back to itself.
TEST_F(Figures, WhatIsShownReadsBackToItselfInEveryLocale)
{
    // Covers a value below one unit, both sides of the first group separator, negatives, zero and
    // an amount whose cents do not fit in 32 bits.
    const std::int64_t cents[] = {50, 99999, 100000, 123456789, -500, 0, -123456789, 110300, 9999999900};
    for (const QLocale &locale : corvane::test::EveryLocale()) {
        QLocale::setDefault(locale);
        const std::string name = locale.name().toStdString();
        for (const std::int64_t c : cents) {
            const Currency amount = Currency::fromCents(c);
            EXPECT_EQ(ReadFigure(ShowAmount(amount)), amount) << name << " " << ShowAmount(amount).toStdString();
            EXPECT_EQ(ReadFigure(ShowFigure(amount, 2)), amount) << name << " " << ShowFigure(amount, 2).toStdString();
            // Multiplying by 37 gives raw values that use the third and fourth decimal places:
            // 99999 * 37 = 3699963, which is 369.9963.
            const Currency fine = Currency::fromRaw(c * 37);
            EXPECT_EQ(ReadFigure(ShowFigureTrimmed(fine, 4)), fine) << name << " " << ShowFigureTrimmed(fine, 4).toStdString();
            // The division drops the cents towards zero, so 50 cents becomes 0 and -123456789
            // becomes -1234567. The same quotient is expected back.
            EXPECT_EQ(ReadWholeFigure(ShowFigure(qint64(c / 100))), c / 100) << name << " " << ShowFigure(qint64(c / 100)).toStdString();
        }
    }
}

// What a person types reads as typed in every locale: the region's point and
// grouping with or without the groups, the locale's own digits, and a sign.
TEST_F(Figures, TypedFiguresReadInEveryLocaleWithAndWithoutGrouping)
{
    const struct { const char *plain; std::int64_t cents; } cases[] = {
        {"0.50", 50}, {"999.99", 99999}, {"1000.00", 100000}, {"1234567.89", 123456789},
        {"-5", -500}, {"0", 0}, {"1500", 150000}, {"99999999", 9999999900},
    };
    for (const QLocale &locale : corvane::test::EveryLocale()) {
        QLocale::setDefault(locale);
        QLocale ownDigits = locale;
        // Qt writes the locale's own digits and decimal point but leaves out the groups, which
        // gives a second source of typed text beside RegionalFigure.
        ownDigits.setNumberOptions(QLocale::OmitGroupSeparator);
        for (const auto &c : cases) {
            const Currency value = Currency::fromCents(c.cents);
            for (const bool grouped : {false, true}) {
                const QString typed = RegionalFigure(locale, c.plain, grouped);
                EXPECT_EQ(ReadFigure(typed), value) << locale.name().toStdString() << " " << typed.toStdString();
            }
            const QString own = ownDigits.toString(value.toDouble(), 'f', 2);
            EXPECT_EQ(ReadFigure(own), value) << locale.name().toStdString() << " " << own.toStdString();
        }
    }
    // The C form still reads where the locale writes a comma for the point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German uses the point for groups, but "89" cannot be a group of three, so the point is taken
    // as a decimal one.
    EXPECT_EQ(ReadFigure(u"1234567.89"), Currency::fromCents(123456789));
    EXPECT_EQ(ReadFigure(u"2.5"), Currency::fromCents(250));
    // Three digits follow the point, but a lone zero cannot lead a group, so this is an eighth:
    // 0.125 is raw 1250. In "1.500" below, the point is a proper group separator and the value is
    // fifteen hundred.
    EXPECT_EQ(ReadFigure(u"0.125"), Currency::fromRaw(1250));
    EXPECT_EQ(ReadFigure(u"1.500"), Currency::fromCents(150000));
    // A space is not the German group separator, so the text is refused although its decimal comma
    // and currency sign fit.
    EXPECT_EQ(ReadFigure(u"1 500,00 €"), std::nullopt);
    // A group misplaced is no fraction: not a thousand times too small.
    EXPECT_EQ(ReadFigure(u"1234.567"), std::nullopt);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(ReadFigure(u"1234.567"), std::nullopt);
    EXPECT_EQ(ReadFigure(u"1234,5"), Currency::fromCents(123450));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::India));
    // India groups by two digits above the last three, and plain groups of three are read as well.
    // The last group must still have three digits, which "10,00,00" fails.
    EXPECT_EQ(ReadFigure(u"1,00,000"), Currency::fromUnits(100000));
    EXPECT_EQ(ReadFigure(u"100,000"), Currency::fromUnits(100000));
    EXPECT_EQ(ReadFigure(u"10,00,00"), std::nullopt);
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    // A left-to-right mark, a minus sign, then 1, the group separator, 234, the decimal separator
    // and 5 in Persian digits: -1234.5, or -123450 cents.
    EXPECT_EQ(ReadFigure(u"\u200E\u2212\u06F1\u066C\u06F2\u06F3\u06F4\u066B\u06F5"), Currency::fromCents(-123450));
}

// Where Qt's own form of a locale would not read back, the console shows one
// that does; elsewhere what people see is as it was.
TEST_F(Figures, EachRegionShowsItsOwnFormWhole)
{
    // The amount column is 123456789 cents and the small one is -500 cents, in each locale; only
    // the whole figure varies. Negative amounts follow the region, with brackets in some and a
    // minus sign in others.
    const struct { QLocale locale; const char16_t *amount, *small; qint64 whole; const char16_t *wholeShown; } cases[] = {
        {QLocale(QLocale::English, QLocale::Australia), u"$1,234,567.89", u"($5.00)", 1234567, u"1,234,567"},
        {QLocale(QLocale::English, QLocale::UnitedStates), u"$1,234,567.89", u"($5.00)", 1234567, u"1,234,567"},
        {QLocale(QLocale::German, QLocale::Germany), u"1.234.567,89\u00A0€", u"-5,00\u00A0€", 1234567, u"1.234.567"},
        {QLocale(QLocale::French, QLocale::France), u"1\u202F234\u202F567,89\u00A0€", u"(5,00\u00A0€)", 1234567, u"1\u202F234\u202F567"},
        // Grouped from five digits, so 1234 stands alone, but a million is grouped whole.
        {QLocale(QLocale::Spanish, QLocale::Spain), u"1.234.567,89\u00A0€", u"-5,00\u00A0€", 1234, u"1234"},
        {QLocale(QLocale::Polish, QLocale::Poland), u"1\u00A0234\u00A0567,89\u00A0zł", u"(5,00\u00A0zł)", 1234, u"1234"},
        {QLocale(QLocale::English, QLocale::India), u"₹12,34,567.89", u"(₹5.00)", 1234567, u"12,34,567"},
        // The locale's own digits, the cents in them too.
        {QLocale(QLocale::Arabic, QLocale::Egypt),
         u"\u0661\u066C\u0662\u0663\u0664\u066C\u0665\u0666\u0667\u066B\u0668\u0669\u00A0\u062C.\u0645.\u200F",
         u"\u061C-\u0665\u066B\u0660\u0660\u00A0\u062C.\u0645.\u200F", 1234567, u"\u0661\u066C\u0662\u0663\u0664\u066C\u0665\u0666\u0667"},
        {QLocale(QLocale::English, QLocale::Switzerland), u"CHF\u00A01\u2019234\u2019567.89", u"CHF-5.00", 1234567, u"1\u2019234\u2019567"},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(c.locale);
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(ShowAmount(Currency::fromCents(123456789)), QString::fromUtf16(c.amount));
        // The negative form is checked apart from the positive one because more than the sign can
        // differ: the Swiss amount loses the space after CHF.
        EXPECT_EQ(ShowAmount(Currency::fromCents(-500)), QString::fromUtf16(c.small));
        EXPECT_EQ(ShowFigure(c.whole), QString::fromUtf16(c.wholeShown));
    }
}

// The locale is worked out once, and again as soon as the default changes.
TEST_F(Figures, ASwitchOfTheDefaultLocaleIsSeenAtOnce)
{
    const Currency amount = Currency::fromCents(123450);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    EXPECT_EQ(ShowAmount(amount), QStringLiteral("$1,234.50"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ShowAmount(amount), QStringLiteral("1.234,50\u00A0€"));
    EXPECT_EQ(ShowFigure(amount, 2), QStringLiteral("1.234,50"));
    // The same text is tried on both sides of a switch: German reads 1234.5, while Australian
    // refuses it below because a group separator cannot follow the decimal point. A locale
    // remembered too long would fail one of the two.
    EXPECT_EQ(ReadFigure(u"1.234,5"), amount);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    EXPECT_EQ(ReadFigure(u"1.234,5"), std::nullopt);
    EXPECT_EQ(ShowFigure(qint64(1234)), QStringLiteral("1,234"));
}

TEST_F(Figures, TextThatIsNotAFigureIsRefused)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    // Besides plain junk, these are groups that are too short, too long, empty, trailing or led by
    // a zero, a second decimal point, a doubled sign, a currency sign alone and a bracket never
    // closed.
    for (const char *typed : {"abc", "12x", "", "  ", "1,00", "1.2.3", "12,3456", "--5", "$", "1,000.00.00", "(5", ",5", "1,,000", "0,500", "1,000,"})
        EXPECT_EQ(ReadFigure(QString::fromLatin1(typed)), std::nullopt) << typed;
    // A negative amount may be written with brackets or with a minus after the currency sign.
    EXPECT_EQ(ReadFigure(u"($5.00)"), Currency::fromCents(-500));
    EXPECT_EQ(ReadFigure(u"$-5.00"), Currency::fromCents(-500));
    EXPECT_EQ(ReadFigure(u" 7 "), Currency::fromUnits(7));
    EXPECT_EQ(ReadWholeFigure(u"2.5"), std::nullopt);

    // A rule given only a name takes fractions, refuses negatives and reads a blank box as zero.
    const FigureRule pay{QStringLiteral("Driver Pay")};
    EXPECT_EQ(ReadFigureAs(u"abc", pay).error, QStringLiteral("Driver Pay: \"abc\" is not a figure. Please enter a figure such as 1,234.50."));
    EXPECT_EQ(ReadFigureAs(u"-5", pay).error, QStringLiteral("Driver Pay cannot be negative."));
    EXPECT_EQ(ReadFigureAs(u"", pay).value, Currency());
    FigureRule items{QStringLiteral("Items")};
    // With these two settings changed, a fraction and a blank are both refused, while a grouped
    // whole number is still read.
    items.wholeOnly = true;
    items.emptyIsZero = false;
    EXPECT_FALSE(ReadFigureAs(u"2.5", items).ok());
    EXPECT_FALSE(ReadFigureAs(u"", items).ok());
    EXPECT_EQ(WholeOf(ReadFigureAs(u"1,500", items)), 1500);
}

TEST_F(Figures, ABoxKeepsWhatItHeldUntilTypedInAndRefusesInWords)
{
    for (const auto &l : kLocales) {
        QLocale::setDefault(l.locale);
        // Dialogs are collected across the loop, so they are cleared for each locale; otherwise
        // the count at the end would include earlier rounds.
        corvane::test::dialogs().clear();
        QLineEdit edit;
        const FigureRule pay{QStringLiteral("Driver Pay")};
        // Places the box does not show are kept while nobody types.
        ShowAmountIn(&edit, Currency::fromRaw(11030049));
        Currency out;
        ASSERT_TRUE(TakeFieldFigure(&edit, pay, out)) << l.name;
        EXPECT_EQ(out, Currency::fromRaw(11030049)) << l.name;

        // Once the text has been changed, it is what counts, and the amount kept from before is no
        // longer returned.
        edit.setText(RegionalFigure(l.locale, "1500", true));
        ASSERT_TRUE(TakeFieldFigure(&edit, pay, out)) << l.name;
        EXPECT_EQ(out, Currency::fromUnits(1500)) << l.name;

        // After a refusal the box goes back to the amount last shown in it, not to the 1500 taken
        // in between.
        const QString before = ShowAmount(Currency::fromRaw(11030049));
        for (const char *typed : {"abc", "12x", "-5"}) {
            edit.setText(QString::fromLatin1(typed));
            // Set again on each pass to a value no text here gives, so any write to out by a
            // refused read is noticed.
            out = Currency::fromUnits(7);
            EXPECT_FALSE(TakeFieldFigure(&edit, pay, out)) << l.name << " " << typed;
            EXPECT_EQ(out, Currency::fromUnits(7)) << typed;
            EXPECT_EQ(edit.text(), before) << l.name << " " << typed;
        }
        // One dialog for each of the three refused texts, and none for the two reads that
        // succeeded.
        EXPECT_EQ(corvane::test::dialogs().shown().size(), 3u) << l.name;
    }
}
