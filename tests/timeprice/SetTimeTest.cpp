#include "SetTimeFixture.h"
#include "devserver/DevServer.h"
#include "devserver/JobDetailsServer.h"
#include "devserver/JobHandlers.h"
#include "devserver/JobStore.h"
#include "devserver/TimePriceServer.h"
#include "jobs/TZELJob.h"
#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"
#include "timeprice/Screens/TFSetTime.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

using SetTimeTest = SetTimeFixture<TFSetTime>;

TEST_F(SetTimeTest, TimedAndPricedJobReachesTheServer)
{
    auto f = open(1003);
    ASSERT_TRUE(f->lineService(1));
    EXPECT_EQ(f->field(5, 1)->text(), QStringLiteral("4:30"));

    type(f->field(2, 1), QStringLiteral("09:05"));
    type(f->field(4, 1), QStringLiteral("30"));
    type(f->field(3, 1), QStringLiteral("17:30"));
    EXPECT_EQ(f->field(5, 1)->text(), QStringLiteral("7:55"));
    // A hand-made price survives the re-price.
    f->manual(1)->setChecked(true);
    type(f->field(6, 1), QStringLiteral("100.00"));
    EXPECT_EQ(f->lineService(1)->charge, *Currency::parse(u"100"));
    EXPECT_EQ(f->lineService(1)->gst, *Currency::parse(u"10"));

    // OK while the re-price is pending waits for it, then saves by itself.
    f->Button1Click();
    EXPECT_NE(f->result(), QDialog::Accepted);
    ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000)) << dialogs().shownTexts().join(u'|').toStdString();

    const pugi::xml_node pp = lastUpdate();
    EXPECT_EQ(XMLGetNodeString(pp, "docket"), QStringLiteral("true"));
    EXPECT_EQ(XMLGetNodeString(pp, "cust"), QStringLiteral("BETA"));
    EXPECT_EQ(XMLGetNodeString(pp, "bday"), QStringLiteral("1210107"));
    EXPECT_EQ(XMLGetNodeString(pp, "optr"), QStringLiteral("anna"));
    const pugi::xml_node line = XMLFindChild(XMLFindChild(pp, "stopaddress"), "service");
    struct Wire {
        const char *name, *value;
    } expected[] = {{"code", "HR"},    {"units", "475"}, {"servno", "0"},    {"fee", "10000"},
                    {"gst", "1000"},   {"cstart", "905"}, {"cfinish", "1730"}, {"cbreak", "30"}};
    for (const Wire &w : expected)
        EXPECT_EQ(XMLGetNodeString(line, w.name), QString::fromLatin1(w.value)) << w.name;
    EXPECT_GT(XMLGetNodeInteger(line, "dpay"), 0);

    // The server keeps it: a new load shows the saved line.
    auto again = open(1003);
    EXPECT_EQ(again->field(2, 1)->text(), QStringLiteral("09:05"));
    EXPECT_EQ(again->field(5, 1)->text(), QStringLiteral("7:55"));
}

TEST_F(SetTimeTest, PayGoesOutOnlyWhenTheSiteTimesPaysOrTheJobIsDone)
{
    PrefTimeModPays = false;
    auto f = open(1001);
    f->Button1Click();
    ASSERT_EQ(f->result(), QDialog::Accepted);
    const pugi::xml_node pp = lastUpdate();
    EXPECT_EQ(XMLGetNodeString(pp, "docket"), QStringLiteral("false"));
    for (pugi::xml_node s = XMLFindChild(XMLFindChild(pp, "stopaddress"), "service"); s; s = XMLNextSibling(s, "service"))
        EXPECT_EQ(XMLGetNodeString(s, "dpay"), QStringLiteral("0"));
}

TEST_F(SetTimeTest, UnitQuantityIsReadAsANumber)
{
    auto f = open(1001);
    ASSERT_TRUE(f->lineService(1));
    ASSERT_FALSE(f->lineService(1)->IsTimeBased());
    f->field(5, 1)->setText(QStringLiteral("2.5"));
    f->StoreFieldsToMyJob();
    EXPECT_EQ(f->lineService(1)->qty, *Currency::parse(u"2.5"));
}

// A flat STD line (one at 25.00) timed 10:00 to 12:30 with a 15-minute
// break keeps its quantity of one and its price; the times are kept.
TEST_F(SetTimeTest, TimesOnAFlatLineLeaveItsQuantityAndPrice)
{
    auto f = open(1001);
    ASSERT_TRUE(f->lineService(1));
    ASSERT_EQ(f->lineService(1)->Code, "STD");
    ASSERT_EQ(f->lineService(1)->charge, *Currency::parse(u"25"));
    for (const int from : {2, 7}) {
        type(f->field(from, 1), QStringLiteral("1000"));
        type(f->field(from + 2, 1), QStringLiteral("15"));
        type(f->field(from + 1, 1), QStringLiteral("1230"));
    }
    ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }, 15000));
    const TService &line = *f->lineService(1);
    EXPECT_EQ(line.qty, Currency::fromUnits(1));
    EXPECT_EQ(line.dqty, Currency::fromUnits(1));
    EXPECT_EQ(f->field(5, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(f->field(10, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(line.charge, *Currency::parse(u"25"));
    EXPECT_TRUE(f->field(6, 1)->text().contains(QLatin1String("25.00"))) << f->field(6, 1)->text().toStdString();
    EXPECT_EQ(line.cstart, QTime(10, 0));
    EXPECT_EQ(line.cfinish, QTime(12, 30));
    EXPECT_EQ(line.dfinish, QTime(12, 30));
    EXPECT_EQ(line.cbreak, 15);
}

TEST_F(SetTimeTest, RefusedSaveKeepsTheFormOpen)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("pricepay"), QStringLiteral("update"),
                           [](const devserver::Request &) {
                               return devserver::Reply::zel(
                                   QStringLiteral("<pricepay command='update' STATUS='FAILURE' message='Job is locked'/>"));
                           });
    auto f = open(1003);
    f->Button1Click();
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Failed to modify job.\rJob is locked")))
        << dialogs().shownTexts().join(u'|').toStdString();
}

TEST_F(SetTimeTest, FullJobEntry)
{
    TZELJob oneStop;
    oneStop.book = 1003;
    oneStop.bday = day();
    oneStop.Stops.resize(1);
    QDateTime start = LocalNow(), finish = start;
    EXPECT_FALSE(SetJobTime(oneStop, start, finish, false));
    EXPECT_EQ(dialogs().shown().size(), 1u);

    const std::optional<TZELJob> job = LoadZELJob(1003, day());
    ASSERT_TRUE(job.has_value());
    // The form is modal: press OK once it is up.
    ModalWatch<TFSetTime> okWhenShown([](TFSetTime &f) { f.Button1Click(); });
    EXPECT_TRUE(SetJobTime(*job, start, finish, false));
    EXPECT_FALSE(start.isValid());
    EXPECT_FALSE(finish.isValid());
}

}
