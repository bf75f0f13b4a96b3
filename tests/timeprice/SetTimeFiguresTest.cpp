// The Set Time form's amounts against the development server, in each of
// the regions the console runs in: what a box shows goes back to the same
// cent, what is typed is read as the region writes it, and what is not a
// figure (or would leave a line below nothing) is refused in words.

#include "SetTimeFixture.h"
#include "jobs/LineBreaks.h"
#include "link/Figures.h"
#include "link/ZELTools.h"
#include "support/AmountBoxFits.h"
#include "support/RegionalFigures.h"
#include "support/TestMain.h"
#include "support/TextsShownWhole.h"
#include "timeprice/Screens/TFSetTime.h"
#include "timeprice/Screens/TFSetTimeOrvel.h"
#include "timeprice/Screens/TFSetTimeVKR.h"
#include "timeprice/Screens/TFSetTimeWithReturn.h"
#include "timeprice/TimeRules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using corvane::test::AmountBoxesOf;
using corvane::test::BoxesCuttingTheLargestAmount;
using corvane::test::dialogs;
using corvane::test::FigureLocales;
using corvane::test::RegionalFigure;
using corvane::test::RegionalScope;
using corvane::test::waitFor;

// OK's question about a pay of line 1 above the job's whole charge.
QString payQuestion(Currency pay, Currency charge)
{
    return QStringLiteral("The driver pay of line 1, %1, is more than the job's total charge of %2.\rSave it as it is?")
        .arg(ShowAmount(pay), ShowAmount(charge));
}

class SetTimeFiguresTest : public SetTimeFixture<TFSetTime> {
protected:
    // Line n (from 0) of the job's drop as the server keeps it.
    pugi::xml_node storedLine(int book, int n)
    {
        int stop = 0;
        for (pugi::xml_node s = store.booking(book, 1210107).first_child(); s; s = s.next_sibling())
            if (devserver::JobStore::isStop(s) && stop++ == 1) {
                pugi::xml_node line = XMLFindChild(s, "service");
                for (int k = 0; k < n && line; ++k)
                    line = XMLNextSibling(line, "service");
                return line;
            }
        return {};
    }

    // Line n (from 0) of the drop in the last saved update.
    pugi::xml_node savedLine(int n)
    {
        pugi::xml_node line = XMLFindChild(XMLFindChild(lastUpdate(), "stopaddress"), "service");
        for (int k = 0; k < n && line; ++k)
            line = XMLNextSibling(line, "service");
        return line;
    }

    // Types into the box as a hand does, and leaves it with Tab.
    static void keyIn(QLineEdit *edit, const QString &text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    std::unique_ptr<TFSetTime> shown(int book)
    {
        auto f = open(book);
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        return f;
    }
};

// Job 1002's weight line at 1,103.00 (and the other amounts of the table),
// OK with nothing changed: the line goes back with the fee, GST and pay it
// came with, in every region.
TEST_F(SetTimeFiguresTest, AnUntouchedLineGoesBackToTheSameCentInEveryRegion)
{
    const qint64 fees[] = {50, 99999, 100000, 110300, 123456789};
    for (const auto &region : FigureLocales) {
        const RegionalScope scope(region.locale);
        for (const qint64 fee : fees) {
            SCOPED_TRACE(std::string(region.name) + " " + std::to_string(fee));
            store.seed(day());
            pugi::xml_node wt = storedLine(1002, 1);
            ASSERT_EQ(XMLGetNodeString(wt, "code"), QStringLiteral("WT"));
            const qint64 pay = fee * 6 / 10;
            const std::pair<const char *, qint64> stored[] = {
                {"schfee", fee}, {"fee", fee}, {"gst", fee / 10}, {"pay", pay}, {"dpay", pay}};
            for (const auto &[name, cents] : stored)
                XMLSetAttribute(wt, name, QString::number(cents));

            auto f = open(1002);
            EXPECT_EQ(f->field(6, 2)->text(), ShowAmount(Currency::fromCents(fee)));
            EXPECT_EQ(f->field(13, 2)->text(), ShowAmount(Currency::fromCents(fee + fee / 10)));
            EXPECT_EQ(f->field(11, 2)->text(), ShowAmount(Currency::fromCents(pay)));
            f->Button1Click();
            ASSERT_EQ(f->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
            const pugi::xml_node saved = savedLine(1);
            EXPECT_EQ(XMLGetNodeString(saved, "fee"), QString::number(fee));
            EXPECT_EQ(XMLGetNodeString(saved, "gst"), QString::number(fee / 10));
            EXPECT_EQ(XMLGetNodeString(saved, "dpay"), QString::number(pay));
            EXPECT_EQ(XMLGetNodeString(savedLine(0), "fee"), QStringLiteral("2500"));
            EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
        }
    }
}

// Pays typed by hand into line 1 of job 1002 (priced by hand, so the
// re-price keeps them), with and without the region's grouping.
TEST_F(SetTimeFiguresTest, TypedPaysAreKeptAsTyped)
{
    const struct {
        const char *plain;
        qint64 cents;
    } pays[] = {{"0.50", 50},        {"999.99", 99999},  {"1000", 100000},           {"1500", 150000},
                {"9999.99", 999999}, {"10000", 1000000}, {"21474836.47", 2147483647}, {"1234567.89", 123456789}};
    PrefmanualPricedTimeBasedJobs = true;
    for (const auto &region : FigureLocales) {
        const RegionalScope scope(region.locale);
        store.seed(day());
        dialogs().clear();
        auto f = shown(1002);
        QTest::mouseClick(f->manual(1), Qt::LeftButton);
        for (const auto &p : pays)
            for (const bool grouped : {false, true}) {
                const QString typed = RegionalFigure(region.locale, p.plain, grouped);
                SCOPED_TRACE(std::string(region.name) + " " + typed.toStdString());
                keyIn(f->field(11, 1), typed);
                ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
                EXPECT_EQ(f->lineService(1)->dpay, Currency::fromCents(p.cents));
                EXPECT_EQ(f->field(11, 1)->text(), ShowAmount(Currency::fromCents(p.cents)));
            }
        QTest::mouseClick(f->okButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
            << dialogs().shownTexts().join(u'|').toStdString();
        EXPECT_EQ(XMLGetNodeString(savedLine(0), "dpay"), QStringLiteral("123456789")) << region.name;
        // A pay far above the job's $54.00 is asked about, and taken on Yes.
        EXPECT_EQ(dialogs().shownTexts(), QStringList{payQuestion(Currency::fromCents(123456789), Currency::fromCents(5400))});
    }
}

// Price (Ex) typed, Tab into Price (Inc), nothing typed there, OK: the price
// goes as typed, with the GST the site's rate gives, in every region. The
// Inc box passed through works nothing back from what it shows, whatever the
// GST divisor says.
TEST_F(SetTimeFiguresTest, ABoxOnlyPassedThroughChangesNothing)
{
    PrefmanualPricedTimeBasedJobs = true;
    PrefGSTValue = 10.5;
    PrefGSTDivisor = 11;
    for (const auto &region : FigureLocales) {
        SCOPED_TRACE(region.name);
        const RegionalScope scope(region.locale);
        store.seed(day());
        dialogs().clear();
        auto f = shown(1002);
        QTest::mouseClick(f->manual(1), Qt::LeftButton);
        keyIn(f->field(6, 1), RegionalFigure(region.locale, "1000.00", true));
        ASSERT_EQ(QApplication::focusWidget(), f->field(13, 1));
        ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
        EXPECT_EQ(f->field(13, 1)->text(), ShowAmount(Currency::fromCents(110500)));
        // Passed through again, Driver Pay and Price (Ex) too.
        QTest::keyClick(f->field(13, 1), Qt::Key_Tab);
        QTest::mouseClick(f->field(6, 1), Qt::LeftButton);
        QTest::keyClick(f->field(6, 1), Qt::Key_Tab);
        QTest::mouseClick(f->okButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
            << dialogs().shownTexts().join(u'|').toStdString();
        EXPECT_EQ(XMLGetNodeString(savedLine(0), "fee"), QStringLiteral("100000"));
        EXPECT_EQ(XMLGetNodeString(savedLine(0), "gst"), QStringLiteral("10500"));
        EXPECT_EQ(XMLGetNodeString(savedLine(0), "dpay"), QStringLiteral("1500"));
    }
}

// An amount with GST typed into Price (Inc) is split to the cent: Price (Ex)
// and the GST sent add up to the amount shown, cent for cent.
TEST_F(SetTimeFiguresTest, AnAmountWithGstIsSentAsTheCentsItShows)
{
    PrefmanualPricedTimeBasedJobs = true;
    const struct {
        double gstValue, gstDivisor;
        const char *typed;
        qint64 cents;
    } cases[] = {{10, 11, "1358.02", 135802},     {10, 11, "110.00", 11000}, {10.5, 10.5238, "1358.02", 135802},
                 {10.5, 10.5238, "0.01", 1}, {10, 11, "99999.99", 9999999}};
    const RegionalScope scope(QLocale(QLocale::German, QLocale::Germany));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        PrefGSTValue = c.gstValue;
        PrefGSTDivisor = c.gstDivisor;
        store.seed(day());
        dialogs().clear();
        auto f = shown(1002);
        QTest::mouseClick(f->manual(2), Qt::LeftButton);
        keyIn(f->field(13, 2), RegionalFigure(QLocale(QLocale::German, QLocale::Germany), c.typed, true));
        ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
        const QString shownInc = f->field(13, 2)->text(), shownEx = f->field(6, 2)->text();
        f->Button1Click();
        ASSERT_EQ(f->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
        const qint64 fee = XMLGetNodeString(savedLine(1), "fee").toLongLong();
        const qint64 gst = XMLGetNodeString(savedLine(1), "gst").toLongLong();
        EXPECT_EQ(shownEx, ShowAmount(Currency::fromCents(fee)));
        EXPECT_EQ(shownInc, ShowAmount(Currency::fromCents(fee + gst)));
        EXPECT_EQ(f->lineService(2)->charge, Currency::fromCents(fee));
        EXPECT_EQ(f->lineService(2)->gst, Currency::fromCents(gst));
        EXPECT_EQ(fee + gst, c.cents);
    }
}

// What the server's whole-cent fields cannot hold is refused; a pay above the
// job's whole charge and a line of more than 24 hours are asked about, and
// No sends nothing and leaves the box to put right.
TEST_F(SetTimeFiguresTest, AmountsPastWhatTheServerHoldsAreRefusedAndUnusualLinesAsked)
{
    const RegionalScope scope(QLocale(QLocale::English, QLocale::Australia));
    PrefmanualPricedTimeBasedJobs = true;
    auto f = shown(1002);
    QTest::mouseClick(f->manual(1), Qt::LeftButton);
    for (const char *typed : {"99,999,999.00", "21,474,836.48"}) {
        dialogs().clear();
        keyIn(f->field(11, 1), QString::fromLatin1(typed));
        EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Driver Pay cannot be more than 21,474,836.47.")})
            << typed;
        EXPECT_EQ(f->lineService(1)->dpay, Currency::fromCents(1500)) << typed;
    }
    keyIn(f->field(11, 1), QStringLiteral("2,000"));
    ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
    const QString asked = payQuestion(Currency::fromUnits(2000), Currency::fromCents(5400));
    dialogs().clear();
    dialogs().queueAnswer(platform::DialogAnswer::No);
    const qsizetype sent = server.received().size();
    QTest::mouseClick(f->okButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{asked});
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(server.received().size(), sent);
    EXPECT_EQ(QApplication::focusWidget(), f->field(11, 1));
    dialogs().clear();
    QTest::mouseClick(f->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{asked});
    EXPECT_EQ(XMLGetNodeString(savedLine(0), "dpay"), QStringLiteral("200000"));

    // Hours of "30:00" on job 1003's hourly line.
    auto hourly = shown(1003);
    keyIn(hourly->field(5, 1), QStringLiteral("30:00"));
    ASSERT_TRUE(waitFor([&] { return !hourly->runningPrice; }, 15000));
    ASSERT_EQ(hourly->lineService(1)->qty, Currency::fromUnits(1800));
    dialogs().clear();
    dialogs().queueAnswer(platform::DialogAnswer::No);
    hourly->Button1Click();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("The customer time of line 1 is 30:00 hours, more than 24 hours.\rSave it as it is?")});
    EXPECT_NE(hourly->result(), QDialog::Accepted);
    keyIn(hourly->field(5, 1), QStringLiteral("24:00"));
    ASSERT_TRUE(waitFor([&] { return !hourly->runningPrice; }, 15000));
    dialogs().clear();
    hourly->Button1Click();
    EXPECT_EQ(hourly->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_EQ(XMLGetNodeString(savedLine(0), "units"), QStringLiteral("1440"));
}

// Every amount box of each Set Time form shows the largest amount the server
// keeps whole, its currency sign included, in every region, at the test
// platform's font and at a larger desktop font alike.
TEST_F(SetTimeFiguresTest, EveryAmountBoxShowsTheLargestAmountWhole)
{
    const auto check = [this](auto form, int book, qsizetype atLeast, const char *name) {
        form->loadBook = book;
        form->loadbday = 1210107;
        ASSERT_TRUE(form->LoadJob());
        form->FormShow();
        form->show();
        const QList<QLineEdit *> boxes = AmountBoxesOf(form.get());
        EXPECT_GE(boxes.size(), atLeast) << name;
        EXPECT_EQ(BoxesCuttingTheLargestAmount(boxes), QStringList()) << name;
    };
    corvane::test::InEveryRegionAndFont([&] {
        check(std::make_unique<TFSetTime>(), 1002, 6, "Set Time");
        check(std::make_unique<TFSetTimeWithReturn>(), 1003, 4, "with returns");
        check(std::make_unique<TFSetTimeOrvel>(), 1002, 6, "Orvel");
        check(std::make_unique<TFSetTimeVKR>(), 1003, 5, "VKR");
    });
}

// VKR's depot times (their heading, captions, boxes and return lists) lie
// over nothing else the form draws (a caption's text, a box, a list, a
// button), in every region and font: not over the Driver Pay caption.
TEST_F(SetTimeFiguresTest, VkrsDepotTimesLieOverNothingElseTheFormDraws)
{
    corvane::test::InEveryRegionAndFont([&] {
        auto form = std::make_unique<TFSetTimeVKR>();
        form->loadBook = 1003;
        form->loadbday = 1210107;
        ASSERT_TRUE(form->LoadJob());
        form->FormShow();
        form->show();
        struct Drawn {
            QRect at;
            QString what;
            bool depot;
        };
        std::vector<Drawn> all;
        for (QWidget *w : form->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->window() != form.get() || qobject_cast<QComboBox *>(w->parentWidget()))
                continue;
            QRect r(w->mapTo(form.get(), QPoint(0, 0)), w->size());
            QString text;
            if (const auto *l = qobject_cast<QLabel *>(w)) {
                if (l->text().isEmpty() || l->textFormat() == Qt::RichText)
                    continue;
                // A caption draws its text from its left, no wider than it is.
                r.setSize({std::min(r.width(), l->fontMetrics().horizontalAdvance(l->text())),
                           std::min(r.height(), l->fontMetrics().height())});
                text = l->text();
            } else if (const auto *b = qobject_cast<QAbstractButton *>(w)) {
                text = b->text();
            } else if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w)) {
                continue;
            }
            all.push_back({r, corvane::test::Named(w, text), w->objectName().startsWith(QLatin1String("depot"))});
        }
        QStringList over;
        for (const Drawn &depot : all)
            for (const Drawn &other : all)
                if (depot.depot && !other.depot && depot.at.intersects(other.at))
                    over << depot.what + QStringLiteral(" over ") + other.what;
        EXPECT_EQ(over, QStringList());
    });
}

// "abc", "12x" and a negative pay or price are refused in words; the box
// shows again what it held and the line keeps its amount, which OK sends.
TEST_F(SetTimeFiguresTest, WhatIsNotAFigureIsRefusedAndTheBoxKeepsItsAmount)
{
    const RegionalScope scope(QLocale(QLocale::English, QLocale::Australia));
    PrefmanualPricedTimeBasedJobs = true;
    auto f = shown(1002);
    QTest::mouseClick(f->manual(2), Qt::LeftButton);
    const struct {
        int column;
        const char *typed, *said;
    } cases[] = {
        {11, "abc", "Driver Pay: \"abc\" is not a figure. Please enter a figure such as 1,234.50."},
        {11, "12x", "Driver Pay: \"12x\" is not a figure. Please enter a figure such as 1,234.50."},
        {11, "-5", "Driver Pay cannot be negative."},
        {6, "-30000000", "Price (Ex) cannot be less than -21,474,836.47."},
        {13, "1,00", "Price (Inc): \"1,00\" is not a figure. Please enter a figure such as 1,234.50."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs().clear();
        QLineEdit *box = f->field(c.column, 2);
        const QString held = box->text();
        keyIn(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(dialogs().shownTexts(), QStringList{QString::fromLatin1(c.said)});
        EXPECT_EQ(box->text(), held);
        EXPECT_EQ(f->lineService(2)->dpay, Currency::fromCents(1200));
        EXPECT_EQ(f->lineService(2)->charge, Currency::fromCents(2000));
    }
    // A figure typed over a refused one is taken; OK sends it.
    keyIn(f->field(11, 2), QStringLiteral("1,500"));
    ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
    f->Button1Click();
    ASSERT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(XMLGetNodeString(savedLine(1), "dpay"), QStringLiteral("150000"));
    EXPECT_EQ(XMLGetNodeString(savedLine(1), "fee"), QStringLiteral("2000"));
}

// Job 1003's hourly line timed 09:00 to 09:30 with a break of an hour: the
// form says the break is longer than the time worked, keeps the line's
// quantity, and saves nothing below nothing until the break is put right.
TEST_F(SetTimeFiguresTest, ABreakLongerThanItsTimesIsSaidAndNothingNegativeIsSaved)
{
    auto f = open(1003);
    ASSERT_EQ(f->lineService(1)->qty, Currency::fromUnits(270));
    type(f->field(2, 1), QStringLiteral("09:00"));
    type(f->field(3, 1), QStringLiteral("09:30"));
    ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
    ASSERT_EQ(f->lineService(1)->qty, Currency::fromUnits(30));
    dialogs().clear();
    type(f->field(4, 1), QStringLiteral("60"));
    const QString said = BreakOverrunText(1, false, 60, 30);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{said});
    EXPECT_EQ(f->lineService(1)->qty, Currency::fromUnits(30));
    EXPECT_EQ(f->lineService(1)->cbreak, 0);
    EXPECT_EQ(f->field(4, 1)->text(), QString());
    EXPECT_EQ(f->field(5, 1)->text(), QStringLiteral("30"));

    // The same break typed with the times after it: refused at the To Time,
    // and again at OK, which sends nothing.
    dialogs().clear();
    f->field(4, 1)->setText(QStringLiteral("60"));
    type(f->field(3, 1), QStringLiteral("09:30"));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{said});
    const qsizetype sent = server.received().size();
    f->Button1Click();
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(dialogs().shownTexts(), (QStringList{said, said}));
    EXPECT_EQ(server.received().size(), sent);
    EXPECT_GE(f->lineService(1)->qty, Currency());

    // Put right, the line saves its minutes.
    type(f->field(4, 1), QStringLiteral("10"));
    ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
    f->Button1Click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_EQ(XMLGetNodeString(savedLine(0), "units"), QStringLiteral("20"));
    EXPECT_EQ(XMLGetNodeString(savedLine(0), "cbreak"), QStringLiteral("10"));
}

// Job 1002's flat charge records its times too: a break longer than them is
// refused there as on an hourly line, typed or at OK, and nothing goes out
// with it.
TEST_F(SetTimeFiguresTest, ABreakLongerThanItsTimesIsRefusedOnAFlatLineToo)
{
    auto f = open(1002);
    ASSERT_EQ(f->lineService(1)->basis, QLatin1Char('F'));
    type(f->field(2, 1), QStringLiteral("09:00"));
    type(f->field(3, 1), QStringLiteral("10:00"));
    ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
    for (const bool atOk : {false, true}) {
        SCOPED_TRACE(atOk ? "at OK" : "typed");
        dialogs().clear();
        const qsizetype sent = server.received().size();
        if (atOk) {
            f->field(4, 1)->setText(QStringLiteral("90"));
            f->Button1Click();
            EXPECT_NE(f->result(), QDialog::Accepted);
        } else {
            type(f->field(4, 1), QStringLiteral("90"));
        }
        EXPECT_EQ(dialogs().shownTexts(), QStringList{BreakOverrunText(1, false, 90, 60)});
        EXPECT_EQ(f->lineService(1)->cbreak, 0);
        EXPECT_EQ(server.received().size(), sent);
    }
    type(f->field(4, 1), QStringLiteral("30"));
    ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
    f->Button1Click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
    const pugi::xml_node saved = savedLine(0);
    EXPECT_EQ(QStringList({XMLGetNodeString(saved, "cstart"), XMLGetNodeString(saved, "cfinish"),
                           XMLGetNodeString(saved, "cbreak"), XMLGetNodeString(saved, "units")}),
              QStringList({"900", "1000", "30", "1"}));
}

}

// Job 1003's hourly line priced by hand and saved ($100.00, a pay of
// $21,474,836.47): the server keeps no mark that it was, so the console
// cannot tell it from a rated line. Opened again in every time form and
// every box passed through with Tab, typing nothing, OK asks the server for
// no price and sends the price and pay it came with, in a comma region and
// a point one. A quantity typed then does ask for its price.
TEST_F(SetTimeFiguresTest, AHandSetPriceStaysWhenEveryBoxOfEveryTimeFormIsPassedThrough)
{
    const struct {
        const char *name;
        std::function<std::unique_ptr<TFSetTime>()> make;
    } forms[] = {
        {"Set Time", [] { return std::make_unique<TFSetTime>(); }},
        {"Set Time Orvel", [] { return std::make_unique<TFSetTimeOrvel>(); }},
        {"Set Time VKR", [] { return std::make_unique<TFSetTimeVKR>(); }},
        {"Set Time with returns", [] { return std::make_unique<TFSetTimeWithReturn>(); }},
    };
    const auto priceAsked = [this] {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.element == QLatin1String("pricepay") && r.command == QLatin1String("price");
        return n;
    };
    PrefmanualPricedTimeBasedJobs = true;
    for (const QLocale &region : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::Australia)}) {
        const RegionalScope scope(region);
        for (const auto &form : forms) {
            SCOPED_TRACE(std::string(form.name) + " " + region.name().toStdString());
            store.seed(day());
            dialogs().clear();
            pugi::xml_node hr = storedLine(1003, 0);
            const std::pair<const char *, qint64> stored[] = {
                {"schfee", 10000}, {"fee", 10000}, {"gst", 1000}, {"pay", 2147483647}, {"dpay", 2147483647}};
            for (const auto &[name, cents] : stored)
                XMLSetAttribute(hr, name, QString::number(cents));

            std::unique_ptr<TFSetTime> f = form.make();
            f->loadBook = 1003;
            f->loadbday = 1210107;
            ASSERT_TRUE(f->LoadJob());
            f->FormShow();
            f->show();
            f->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
            server.clearReceived();
            QTest::mouseClick(f->field(1, 1), Qt::LeftButton);
            // Round the whole form and back, every box passed through.
            const int boxes = int(f->findChildren<QWidget *>().size());
            for (int i = 0; i < boxes; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCoreApplication::processEvents();
            EXPECT_FALSE(f->runningPrice);
            QTest::mouseClick(f->okButton(), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
                << dialogs().shownTexts().join(u'|').toStdString();
            EXPECT_EQ(priceAsked(), 0);
            const pugi::xml_node saved = savedLine(0);
            EXPECT_EQ(XMLGetNodeString(saved, "fee"), QStringLiteral("10000"));
            EXPECT_EQ(XMLGetNodeString(saved, "gst"), QStringLiteral("1000"));
            EXPECT_EQ(XMLGetNodeString(saved, "dpay"), QStringLiteral("2147483647"));
        }
    }
    // The despatcher's own change is priced.
    store.seed(day());
    auto f = shown(1003);
    server.clearReceived();
    keyIn(f->field(5, 1), QStringLiteral("5:00"));
    EXPECT_TRUE(waitFor([&] { return priceAsked() == 1 && !f->runningPrice; }, 15000));
}

// Job 1003's hourly line priced by hand ($270.00 and a pay of $16.66 over
// 4:30), and job 1002's flat line of 1 and weight line of 40: every box
// retyped as the value it holds, in another form than it shows (minutes for
// hours and minutes, decimal hours, a figure without its currency sign, a
// fraction of none), changes nothing and asks for no price, in every time
// form, in a comma region and a point one. OK then saves the line as it came.
TEST_F(SetTimeFiguresTest, AValueRetypedInAnotherFormPricesNothing)
{
    const struct {
        const char *name;
        std::function<std::unique_ptr<TFSetTime>()> make;
    } forms[] = {
        {"Set Time", [] { return std::make_unique<TFSetTime>(); }},
        {"Set Time Orvel", [] { return std::make_unique<TFSetTimeOrvel>(); }},
        {"Set Time VKR", [] { return std::make_unique<TFSetTimeVKR>(); }},
        {"Set Time with returns", [] { return std::make_unique<TFSetTimeWithReturn>(); }},
    };
    struct Retyped {
        int book, column, line;
        const char *plain; // in the C form; RegionalFigure writes it as the region does
    };
    const Retyped retyped[] = {
        {1003, 5, 1, "270"},    {1003, 5, 1, "4.5"},    {1003, 5, 1, "4:30"},   {1003, 5, 1, "4.50 hrs"},
        {1003, 10, 1, "270"},   {1003, 10, 1, "4.5"},   {1003, 4, 1, "0"},      {1003, 9, 1, "0:00"},
        {1003, 2, 1, "700"},    {1003, 3, 1, "11:30"},  {1003, 14, 2, "0:10"},  {1003, 6, 1, "270"},
        {1003, 6, 1, "270.00"}, {1003, 13, 1, "297.0"}, {1003, 11, 1, "16.66"}, {1003, 11, 1, "16.660"},
        {1002, 5, 1, "1.0"},    {1002, 10, 1, "1.00"},  {1002, 5, 2, "40.0"},   {1002, 6, 1, "25"},
    };
    const auto priceAsked = [this] {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.element == QLatin1String("pricepay") && r.command == QLatin1String("price");
        return n;
    };
    PrefmanualPricedTimeBasedJobs = true;
    for (const QLocale &region : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::Australia)}) {
        const RegionalScope scope(region);
        for (const auto &form : forms)
            for (const int book : {1003, 1002}) {
                SCOPED_TRACE(std::string(form.name) + " " + region.name().toStdString() + " " + std::to_string(book));
                store.seed(day());
                dialogs().clear();
                pugi::xml_node first = storedLine(book, 0);
                if (book == 1003)
                    for (const auto &[name, cents] : {std::pair{"schfee", "27000"}, {"fee", "27000"}, {"gst", "2700"},
                                                      {"pay", "1666"}, {"dpay", "1666"}})
                        XMLSetAttribute(first, name, QString::fromLatin1(cents));
                std::unique_ptr<TFSetTime> f = form.make();
                f->loadBook = book;
                f->loadbday = 1210107;
                ASSERT_TRUE(f->LoadJob());
                f->FormShow();
                f->show();
                f->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
                if (f->manual(1)->isVisible())
                    QTest::mouseClick(f->manual(1), Qt::LeftButton);
                server.clearReceived();
                for (const Retyped &r : retyped) {
                    QLineEdit *box = f->field(r.column, r.line);
                    if (r.book != book || !box || !box->isVisible() || !box->isEnabled() || box->isReadOnly())
                        continue;
                    const QString typed = QString::fromLatin1(r.plain).endsWith(QLatin1String(" hrs"))
                                              ? RegionalFigure(region, "4.50", false) + QStringLiteral(" hrs")
                                              : RegionalFigure(region, r.plain, false);
                    SCOPED_TRACE(std::to_string(r.column) + ":" + std::to_string(r.line) + " " + typed.toStdString());
                    const QString shown = box->text();
                    keyIn(box, typed);
                    QCoreApplication::processEvents();
                    EXPECT_EQ(priceAsked(), 0);
                    EXPECT_FALSE(f->runningPrice);
                    EXPECT_EQ(box->text(), shown);
                }
                QTest::mouseClick(f->okButton(), Qt::LeftButton);
                ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
                    << dialogs().shownTexts().join(u'|').toStdString();
                EXPECT_EQ(priceAsked(), 0);
                EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
                const pugi::xml_node saved = savedLine(0);
                EXPECT_EQ(XMLGetNodeString(saved, "fee"), QString::fromLatin1(book == 1003 ? "27000" : "2500"));
                EXPECT_EQ(XMLGetNodeString(saved, "dpay"), QString::fromLatin1(book == 1003 ? "1666" : "1500"));
                EXPECT_EQ(XMLGetNodeString(saved, "units"), QString::fromLatin1(book == 1003 ? "270" : "1"));
            }
    }
}

// A duration the strict reader cannot read ("abc", "1h30", "1:xx", a
// negative, or longer than the box can mean: a week of a line's time, a
// day's break or return) typed into any box of minutes of job 1003's hourly
// line, in every time form: refused in words naming the box, the box shows again
// what the line holds, the line keeps its quantity and breaks, and no price
// is asked for.
TEST_F(SetTimeFiguresTest, AnUnreadableDurationIsRefusedInWordsAndTheLineKeepsItsMinutes)
{
    const struct {
        const char *name;
        std::function<std::unique_ptr<TFSetTime>()> make;
    } forms[] = {
        {"Set Time", [] { return std::make_unique<TFSetTime>(); }},
        {"Set Time Orvel", [] { return std::make_unique<TFSetTimeOrvel>(); }},
        {"Set Time VKR", [] { return std::make_unique<TFSetTimeVKR>(); }},
        {"Set Time with returns", [] { return std::make_unique<TFSetTimeWithReturn>(); }},
    };
    const struct {
        int column, line;
        const char *name;
    } boxes[] = {{5, 1, "Qty"}, {10, 1, "Qty"}, {4, 1, "Break Mins"}, {9, 1, "Break Mins"}, {14, 2, "Return"}, {15, 2, "Return"}};
    const char *texts[] = {"abc", "1h30", "1:xx", "-5", "1:75", "99999999"};
    // What the box says of the text: a quantity runs to a week, a break or
    // a return to a day.
    const auto refusal = [](const QString &name, const QString &text) {
        if (text.startsWith(u'-'))
            return QStringLiteral("%1 cannot be negative.").arg(name);
        if (text == QLatin1String("99999999"))
            return name == QLatin1String("Qty") ? QStringLiteral("Qty cannot be more than 168:00 (a week).")
                                                : QStringLiteral("%1 cannot be more than 24:00 (a day).").arg(name);
        if (text == QLatin1String("1:75"))
            return QStringLiteral("%1: \"1:75\" is not a time: the minutes after the hours go up to 59. Please enter "
                                  "hours and minutes such as 2:15.")
                .arg(name);
        return QStringLiteral("%1: \"%2\" is not a time. Please enter minutes, or hours and minutes such as 1:30.")
            .arg(name, text);
    };
    const auto priceAsked = [this] {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.element == QLatin1String("pricepay") && r.command == QLatin1String("price");
        return n;
    };
    const RegionalScope scope(QLocale(QLocale::English, QLocale::Australia));
    for (const auto &form : forms) {
        SCOPED_TRACE(form.name);
        store.seed(day());
        std::unique_ptr<TFSetTime> f = form.make();
        f->loadBook = 1003;
        f->loadbday = 1210107;
        ASSERT_TRUE(f->LoadJob());
        f->FormShow();
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        server.clearReceived();
        const TService before = *f->lineService(2);
        const TService first = *f->lineService(1);
        int refused = 0;
        for (const auto &b : boxes) {
            QLineEdit *box = f->field(b.column, b.line);
            if (!box || !box->isVisible() || !box->isEnabled() || box->isReadOnly())
                continue;
            for (const char *text : texts) {
                SCOPED_TRACE(std::to_string(b.column) + " " + text);
                dialogs().clear();
                const QString held = box->text();
                keyIn(box, QString::fromLatin1(text));
                EXPECT_EQ(dialogs().shownTexts(),
                          QStringList{refusal(QString::fromLatin1(b.name), QString::fromLatin1(text))});
                EXPECT_EQ(box->text(), held);
                ++refused;
            }
        }
        EXPECT_GE(refused, 8);
        QCoreApplication::processEvents();
        EXPECT_EQ(priceAsked(), 0);
        const TService &now = *f->lineService(1);
        EXPECT_EQ(now.qty, first.qty);
        EXPECT_EQ(now.dqty, first.dqty);
        EXPECT_EQ(now.cbreak, first.cbreak);
        EXPECT_EQ(now.dbreak, first.dbreak);
        EXPECT_EQ(f->lineService(2)->creturn, before.creturn);
        EXPECT_EQ(f->lineService(2)->dreturn, before.dreturn);
        // OK saves the line as it was.
        dialogs().clear();
        f->Button1Click();
        ASSERT_EQ(f->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
        EXPECT_EQ(XMLGetNodeString(savedLine(0), "units"), QStringLiteral("270"));
    }
}

// A quantity the server holds past what the box takes (kept by an older
// console) is shown as held, passes OK as it is, and goes back as it was:
// the bound is on what is typed.
TEST_F(SetTimeFiguresTest, MinutesHeldPastTheBoundAreShownAndSavedAsHeld)
{
    pugi::xml_node line = storedLine(1003, 0);
    ASSERT_TRUE(line);
    line.attribute("units").set_value("20000");
    line.attribute("dunits").set_value("20000");
    auto f = shown(1003);
    ASSERT_EQ(f->lineService(1)->qty, Currency::fromUnits(20000));
    EXPECT_EQ(f->field(5, 1)->text(), QStringLiteral("333:20"));
    dialogs().clear();
    keyIn(f->field(5, 1), QStringLiteral("333:20"));
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
    dialogs().clear();
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    f->Button1Click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_EQ(XMLGetNodeString(savedLine(0), "units"), QStringLiteral("20000"));
}

// A credit typed into Price (Inc) or Price (Ex) of every time form is taken
// as the job forms take one, within the same bounds: -100.01 with GST is
// -90.92 and -9.09 of GST, the exact negation of 100.01; OK sends it so.
TEST_F(SetTimeFiguresTest, ACreditIsTakenAsTheJobFormsTakeOne)
{
    // VKR and the form with returns price this line by the site's rates: the
    // credit is taken, and the site's price then replaces it.
    const struct {
        const char *name;
        std::function<std::unique_ptr<TFSetTime>()> make;
        bool keepsHandPrice;
    } forms[] = {
        {"Set Time", [] { return std::make_unique<TFSetTime>(); }, true},
        {"Set Time Orvel", [] { return std::make_unique<TFSetTimeOrvel>(); }, true},
        {"Set Time VKR", [] { return std::make_unique<TFSetTimeVKR>(); }, false},
        {"Set Time with returns", [] { return std::make_unique<TFSetTimeWithReturn>(); }, false},
    };
    const struct {
        int column;
        const char *typed;
        qint64 fee, gst;
    } credits[] = {{13, "-100.01", -9092, -909}, {6, "-90.92", -9092, -909}};
    PrefmanualPricedTimeBasedJobs = true;
    const RegionalScope scope(QLocale(QLocale::English, QLocale::Australia));
    for (const auto &form : forms)
        for (const auto &c : credits) {
            SCOPED_TRACE(std::string(form.name) + " " + c.typed);
            store.seed(day());
            dialogs().clear();
            std::unique_ptr<TFSetTime> f = form.make();
            f->loadBook = 1002;
            f->loadbday = 1210107;
            ASSERT_TRUE(f->LoadJob());
            f->FormShow();
            f->show();
            f->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
            if (f->manual(1)->isVisible())
                QTest::mouseClick(f->manual(1), Qt::LeftButton);
            QLineEdit *box = f->field(c.column, 1);
            if (!box->isVisible() || box->isReadOnly())
                continue;
            keyIn(box, QString::fromLatin1(c.typed));
            EXPECT_EQ(dialogs().shownTexts(), QStringList{});
            EXPECT_EQ(f->lineService(1)->charge, Currency::fromCents(c.fee));
            EXPECT_EQ(f->lineService(1)->gst, Currency::fromCents(c.gst));
            ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
            if (!form.keepsHandPrice)
                continue;
            f->Button1Click();
            ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
                << dialogs().shownTexts().join(u'|').toStdString();
            EXPECT_EQ(XMLGetNodeString(savedLine(0), "fee"), QString::number(c.fee));
            EXPECT_EQ(XMLGetNodeString(savedLine(0), "gst"), QString::number(c.gst));
        }
    // Past what the server holds, a credit is refused as a charge is.
    store.seed(day());
    dialogs().clear();
    auto f = shown(1002);
    QTest::mouseClick(f->manual(1), Qt::LeftButton);
    keyIn(f->field(13, 1), QStringLiteral("-21474836.48"));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Price (Inc) cannot be less than -21,474,836.47.")});
    EXPECT_EQ(f->lineService(1)->charge, Currency::fromCents(2500));
}
