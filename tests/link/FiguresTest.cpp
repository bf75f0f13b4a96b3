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
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

}

TEST_F(Figures, WhatIsShownReadsBackToTheSameCentsInEveryLocale)
{
    const std::int64_t cents[] = {50, 99999, 100000, 123456789, -50, -123456789, 0, 110300};
    for (const auto &l : kLocales) {
        QLocale::setDefault(l.locale);
        for (const std::int64_t c : cents) {
            const Currency amount = Currency::fromCents(c);
            EXPECT_EQ(ReadFigure(ShowAmount(amount)), amount) << l.name << " " << ShowAmount(amount).toStdString();
            EXPECT_EQ(ReadFigure(ShowFigure(amount, 2)), amount) << l.name << " " << ShowFigure(amount, 2).toStdString();
        }
        EXPECT_EQ(ReadWholeFigure(ShowFigure(qint64(-1234567))), -1234567) << l.name;
    }
}

TEST_F(Figures, TypedFiguresReadWithAndWithoutTheLocalesGrouping)
{
    const struct { const char *plain; std::int64_t cents; } cases[] = {
        {"0.50", 50}, {"999.99", 99999}, {"1000.00", 100000}, {"1234567.89", 123456789},
        {"-5", -500}, {"1500", 150000}, {"99999999", 9999999900},
    };
    for (const auto &l : kLocales) {
        QLocale::setDefault(l.locale);
        for (const auto &c : cases) {
            for (const bool grouped : {false, true}) {
                const QString typed = RegionalFigure(l.locale, c.plain, grouped);
                EXPECT_EQ(ReadFigure(typed), Currency::fromCents(c.cents)) << l.name << " " << typed.toStdString();
            }
        }
    }
    // The C form still reads where the locale writes a comma for the point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ReadFigure(u"1234567.89"), Currency::fromCents(123456789));
    EXPECT_EQ(ReadFigure(u"2.5"), Currency::fromCents(250));
    EXPECT_EQ(ReadFigure(u"1.500"), Currency::fromCents(150000));
    EXPECT_EQ(ReadFigure(u"1 500,00 €"), std::nullopt);
}

TEST_F(Figures, TextThatIsNotAFigureIsRefused)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    for (const char *typed : {"abc", "12x", "", "  ", "1,00", "1.2.3", "12,3456", "--5", "$", "1,000.00.00", "(5", ",5", "1,,000"})
        EXPECT_EQ(ReadFigure(QString::fromLatin1(typed)), std::nullopt) << typed;
    EXPECT_EQ(ReadFigure(u"($5.00)"), Currency::fromCents(-500));
    EXPECT_EQ(ReadFigure(u"$-5.00"), Currency::fromCents(-500));
    EXPECT_EQ(ReadFigure(u" 7 "), Currency::fromUnits(7));
    EXPECT_EQ(ReadWholeFigure(u"2.5"), std::nullopt);

    const FigureRule pay{QStringLiteral("Driver Pay")};
    EXPECT_EQ(ReadFigureAs(u"abc", pay).error, QStringLiteral("Driver Pay: \"abc\" is not a figure. Please enter a figure such as 1,234.50."));
    EXPECT_EQ(ReadFigureAs(u"-5", pay).error, QStringLiteral("Driver Pay cannot be negative."));
    EXPECT_EQ(ReadFigureAs(u"", pay).value, Currency());
    FigureRule items{QStringLiteral("Items")};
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
        corvane::test::dialogs().clear();
        QLineEdit edit;
        const FigureRule pay{QStringLiteral("Driver Pay")};
        // Places the box does not show are kept while nobody types.
        ShowAmountIn(&edit, Currency::fromRaw(11030049));
        Currency out;
        ASSERT_TRUE(TakeFieldFigure(&edit, pay, out)) << l.name;
        EXPECT_EQ(out, Currency::fromRaw(11030049)) << l.name;

        edit.setText(RegionalFigure(l.locale, "1500", true));
        ASSERT_TRUE(TakeFieldFigure(&edit, pay, out)) << l.name;
        EXPECT_EQ(out, Currency::fromUnits(1500)) << l.name;

        const QString before = ShowAmount(Currency::fromRaw(11030049));
        for (const char *typed : {"abc", "12x", "-5"}) {
            edit.setText(QString::fromLatin1(typed));
            out = Currency::fromUnits(7);
            EXPECT_FALSE(TakeFieldFigure(&edit, pay, out)) << l.name << " " << typed;
            EXPECT_EQ(out, Currency::fromUnits(7)) << typed;
            EXPECT_EQ(edit.text(), before) << l.name << " " << typed;
        }
        EXPECT_EQ(corvane::test::dialogs().shown().size(), 3u) << l.name;
    }
}
