#include "SetTimeFixture.h"

#include "jobs/TZELJob.h"
#include "link/AmountBoxes.h"
#include "link/Figures.h"
#include "link/ZELTools.h"
#include "support/ModalWatch.h"
#include "support/RegionalFigures.h"
#include "support/ScreenOfItsOwn.h"
#include "support/TestMain.h"
#include "timeprice/Screens/TFSetTimeVKR.h"

#include <QApplication>
#include <QLabel>
#include <QComboBox>
#include <QLocale>
#include <QPushButton>

namespace {

using corvane::test::dialogs;
using VKRTest = SetTimeFixture<TFSetTimeVKR>;

QStringList savedRates(const pugi::xml_node &update)
{
    QStringList out;
    for (pugi::xml_node e = update.next_sibling(); e; e = e.next_sibling())
        out << XMLGetNodeString(e, "seq") + u' ' + XMLGetNodeString(e, "key") + u' ' + XMLGetNodeString(e, "value");
    return out;
}

// The widest form of all, its route open, on the smallest screen the office
// has: the route gives way, no amount is cut and nothing runs off the screen.
TEST_F(VKRTest, WithItsRouteTheFormFitsA1366By768Screen)
{
    if (!corvane::test::OnScreenOfSize(QSize(1366, 768)))
        return;
    for (const char *name : {"en_AU", "de_DE", "fa_IR"}) {
        const corvane::test::RegionalScope scope{QLocale(QString::fromLatin1(name))};
        auto f = open(1003);
        expectRouteBesideTheForm(*f, *f->routePane(), name);
    }
}

TEST_F(VKRTest, HourlyRatesShownRepricedAndSaved)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    auto f = open(1003);
    EXPECT_EQ(f->customerRate(1)->text(), QStringLiteral("$60.00"));
    // The stored pay rate stays the line's own after the first showing.
    EXPECT_EQ(f->payRate(1)->text(), QStringLiteral("$40.00"));
    f->DisplayServicesFromMyJob();
    EXPECT_EQ(f->payRate(1)->text(), QStringLiteral("$40.00"));
    EXPECT_FALSE(f->field(11, 1)->isReadOnly());

    type(f->customerRate(2), QStringLiteral("9.50"));
    EXPECT_EQ(f->lineService(2)->overrideChargeRate, *Currency::parse(u"9.5"));
    ASSERT_TRUE(corvane::test::waitFor([&] { return !f->runningPrice; }, 15000));
    // 30 minutes of waiting at 9.50 an hour, whatever the server priced.
    EXPECT_EQ(f->lineService(2)->charge, *Currency::parse(u"4.75"));

    f->Button1Click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
    const pugi::xml_node update = lastUpdate();
    EXPECT_FALSE(XMLFindChild(update.parent(), "multidriver"));
    EXPECT_EQ(savedRates(update), QStringList({QStringLiteral("0 hourlyCharge 6000"), QStringLiteral("0 hourlyPay 4000"),
                                               QStringLiteral("1 hourlyCharge 950")}));
}

// Job 1003's half hour of waiting at $147.25 an hour is $73.625: the line
// shows $73.63 and sends 7363 cents, with the GST on those cents.
TEST_F(VKRTest, AnHourlyLineSendsTheCentsItShows)
{
    const corvane::test::RegionalScope scope(QLocale(QLocale::English, QLocale::Australia));
    auto f = open(1003);
    type(f->customerRate(2), QStringLiteral("147.25"));
    ASSERT_TRUE(corvane::test::waitFor([&] { return !f->runningPrice; }, 15000));
    EXPECT_EQ(f->field(6, 2)->text(), QStringLiteral("$73.63"));
    f->Button1Click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
    const pugi::xml_node waiting =
        XMLNextSibling(XMLFindChild(XMLFindChild(lastUpdate(), "stopaddress"), "service"), "service");
    EXPECT_EQ(XMLGetNodeString(waiting, "fee"), QStringLiteral("7363"));
    EXPECT_EQ(XMLGetNodeString(waiting, "gst"), QStringLiteral("736"));
}

// An hourly rate of the largest amount the server keeps, for 4 h 30: the
// charge it works out is past what the server keeps, and OK says so in words
// and sends nothing (the server would have taken 4294967294 and more).
TEST_F(VKRTest, AChargeWorkedOutPastWhatTheServerKeepsIsRefused)
{
    const corvane::test::RegionalScope scope(QLocale(QLocale::English, QLocale::Australia));
    auto f = open(1003);
    type(f->customerRate(1), QStringLiteral("21474836.47"));
    ASSERT_TRUE(corvane::test::waitFor([&] { return !f->runningPrice; }, 15000));
    const Currency charge = f->lineService(1)->charge;
    ASSERT_GT(charge, LargestAmount);
    server.clearReceived();
    f->Button1Click();
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(dialogs().shownTexts(),
              QStringList{QStringLiteral("The price of line 1, %1, is more than the server can keep ($21,474,836.47 "
                                         "at most).\rPut it right before saving.")
                              .arg(ShowAmount(charge))});
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_EQ(f->focusWidget(), f->field(6, 1));
}

TEST_F(VKRTest, DepotTimesGiveTheReturns)
{
    auto f = open(1003);
    f->myJob.Stops.back().SLeave = QDateTime(day(), QTime(11, 30));
    type(f->finishJob(), QStringLiteral("1215"));
    EXPECT_EQ(f->finishJob()->text(), QStringLiteral("12:15"));
    EXPECT_EQ(f->myJob.finishJob.time(), QTime(12, 15));
    EXPECT_EQ(f->myJob.finishJobDriver.time(), QTime(12, 15));
    f->customerReturn()->setCurrentIndex(2);
    f->returnCalculate(false);
    const TService *hr = f->lineService(1);
    EXPECT_EQ(hr->creturn, 45);
    // 07:00 to 11:30 and the way back to the depot.
    EXPECT_EQ(hr->qty, Currency::fromUnits(270 + 45));
    f->customerReturn()->setCurrentIndex(1);
    f->returnCalculate(false);
    EXPECT_EQ(f->lineService(1)->qty, Currency::fromUnits(270));
}

TEST_F(VKRTest, FuelLevyAddsThenUpdatesItsLine)
{
    PrefGSTValue = 10;
    auto beta = open(1003);
    beta->Button5Click();
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Please enter a valid fuel levy percentage")));
    beta->fuelLevyP()->setText(QStringLiteral("12.5"));
    beta->Button5Click();
    // Beta has no fuel levy rate.
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Failed to find this rate.")));

    auto f = open(1001);
    const std::size_t lines = f->myJob.Stops[1].SServices.size();
    const Currency price = GetDollar(f->field(6, 1)->text());
    f->fuelLevyP()->setText(QStringLiteral("12.5"));
    f->Button5Click();
    ASSERT_EQ(f->myJob.Stops[1].SServices.size(), lines + 1);
    const TService &fl = f->myJob.Stops[1].SServices.back();
    EXPECT_EQ(fl.Code, QStringLiteral("FL"));
    EXPECT_EQ(fl.charge, vkr::FuelLevy(price, *Currency::parse(u"12.5")));
    EXPECT_EQ(fl.gst, vkr::Gst(fl.charge));
    f->fuelLevyP()->setText(QStringLiteral("10"));
    f->Button5Click();
    ASSERT_EQ(f->myJob.Stops[1].SServices.size(), lines + 1);
    EXPECT_EQ(f->myJob.Stops[1].SServices.back().charge, vkr::FuelLevy(price, Currency::fromUnits(10)));
}

// The settings that hide the driver block, the breaks or the driver numbers
// on other sites leave this form's grid as designed.
TEST_F(VKRTest, ColumnSettingsLeaveTheGridAlone)
{
    const auto layout = [this] {
        auto f = open(1003);
        QStringList out;
        for (int c = 1; c <= TFSetTime::ReturnColumns; ++c)
            out << QStringLiteral("%1:%2:%3").arg(c).arg(f->field(c, 1)->isHidden()).arg(f->field(c, 1)->x());
        out << QStringLiteral("desc:%1:%2").arg(f->description(1)->isHidden()).arg(f->description(1)->x());
        return out;
    };
    const QStringList designed = layout();
    // Driver times and both breaks shown, the driver-number column never.
    for (int c : {4, 7, 9})
        EXPECT_TRUE(designed.at(c - 1).startsWith(QStringLiteral("%1:0:").arg(c))) << c;
    EXPECT_TRUE(designed.at(11).startsWith(QStringLiteral("12:1:")));
    struct Case {
        bool timeModPays, noBreakMins, multiDriver;
    } cases[] = {{false, false, false}, {true, true, false}, {true, false, true}, {false, true, true}};
    for (const Case &c : cases) {
        PrefTimeModPays = c.timeModPays;
        PrefNoBreakMins = c.noBreakMins;
        PrefAllowMultiDriver = c.multiDriver;
        EXPECT_EQ(layout(), designed) << c.timeModPays << c.noBreakMins << c.multiDriver;
    }
}

// A new hourly line starts at the customer's hourly rate; a line that takes
// another code keeps its own.
TEST_F(VKRTest, NewHourlyLineTakesTheRate)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    auto f = open(1003);
    type(f->field(1, 3), QStringLiteral("WP"));
    ASSERT_NE(f->lineService(3), nullptr);
    EXPECT_EQ(f->lineService(3)->overrideChargeRate, Currency::fromUnits(30));
    EXPECT_EQ(f->customerRate(3)->text(), QStringLiteral("$30.00"));
    type(f->field(1, 2), QStringLiteral("HR"));
    EXPECT_EQ(f->lineService(2)->overrideChargeRate, Currency::fromUnits(30));
    type(f->field(1, 3), QString());
    EXPECT_TRUE(f->description(3)->text().isEmpty());
}

TEST_F(VKRTest, SetTimeEntryOpensTheVKRForm)
{
    __global_specific = QStringLiteral("vkr");
    const std::optional<TZELJob> job = LoadZELJob(1003, day());
    ASSERT_TRUE(job.has_value());
    bool opened = false;
    ModalWatch<TFSetTimeVKR> okWhenShown([&](TFSetTimeVKR &f) {
        opened = true;
        f.reject();
    });
    QDateTime start, finish;
    EXPECT_FALSE(SetJobTime(*job, start, finish, true));
    EXPECT_TRUE(opened);
}

}
