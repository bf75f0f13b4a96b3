/*
 * Drives the Orvel Set Time form against a test server and checks what it works out, sends and
 * shows. Most tests open a job by its number, put text into fields addressed by column and line,
 * and read the outcome from the widgets, the line's service record or the last update received.
 * The customer's and the driver's columns are run through the same figures, so the two blocks have
 * to agree. Saving goes through Button1Click, which is tried once with an accepting server and
 * once with a refusing one.
 */
#include "SetTimeFixture.h"

#include "board/map/RouteMapPane.h"
#include "devserver/TrailServer.h"
#include "jobs/TZELJob.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"
#include "timeprice/Screens/TFSetTimeOrvel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

using corvane::test::dialogs;
using OrvelTest = SetTimeFixture<TFSetTimeOrvel>;

// Customer (2, 3, 4, 14 -> 5) and driver (7, 8, 9, 15 -> 10) blocks.
TEST_F(OrvelTest, ReturnsCountIntoBothQuantitiesAndAreSaved)
{
    // The break comes off the span and the return goes on. From 08:00 to 17:00 is 540 minutes,
    // less 30 plus 45 gives 555, shown as 9:15. From 22:00 to 02:00 runs over midnight and counts
    // 240 minutes; the empty break takes nothing off, and 30 more gives 270.
    struct Case {
        bool driver;
        const char *from, *to, *brk, *ret;
        const char *qty;
        int minutes;
    } cases[] = {
        {false, "08:00", "17:00", "30", "45", "9:15", 555},
        {false, "22:00", "02:00", "", "30", "4:30", 270},
        {true, "08:00", "17:00", "30", "45", "9:15", 555},
        {true, "22:00", "02:00", "", "30", "4:30", 270},
    };
    for (const Case &c : cases) {
        auto f = open(1003);
        const int from = c.driver ? 7 : 2, to = c.driver ? 8 : 3, brk = c.driver ? 9 : 4;
        const int ret = c.driver ? 15 : 14, qty = c.driver ? 10 : 5;
        f->field(from, 1)->setText(QString::fromLatin1(c.from));
        f->field(to, 1)->setText(QString::fromLatin1(c.to));
        type(f->field(brk, 1), QString::fromLatin1(c.brk));
        type(f->field(ret, 1), QString::fromLatin1(c.ret));
        EXPECT_EQ(f->field(qty, 1)->text(), QString::fromLatin1(c.qty)) << c.from << c.driver;
        const TService *s = f->lineService(1);
        // The field shows hours and minutes, while the record keeps the count as a Currency in
        // units: 9:15 is 555 units.
        EXPECT_EQ(c.driver ? s->dqty : s->qty, Currency::fromUnits(c.minutes)) << c.from << c.driver;
        // Leaving To Time reads break and return from their fields.
        type(f->field(to, 1), QString::fromLatin1(c.to));
        EXPECT_EQ(f->field(qty, 1)->text(), QString::fromLatin1(c.qty)) << c.from << c.driver;
    }

    // A new form, so nothing from the loop is left in it. An emptied return is kept as 0 and stays
    // blank in its field.
    auto f = open(1003);
    type(f->field(14, 2), QString());
    EXPECT_EQ(f->lineService(2)->creturn, 0);
    EXPECT_EQ(f->field(14, 2)->text(), QString());
    type(f->field(15, 1), QStringLiteral("1:15"));
    EXPECT_EQ(f->field(15, 1)->text(), QStringLiteral("1:15"));
    f->Button1Click();
    // The save ends some time after the click, so the result is waited for; if it never comes, the
    // failure prints the dialogs shown.
    ASSERT_TRUE(corvane::test::waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
        << dialogs().shownTexts().join(u'|').toStdString();
    const pugi::xml_node line = XMLFindChild(XMLFindChild(lastUpdate(), "stopaddress"), "service");
    QStringList names;
    for (pugi::xml_attribute a = line.first_attribute(); a; a = a.next_attribute())
        names << QString::fromLatin1(a.name());
    // Position counts as well as name: these four have to be the last attributes of the service
    // element, in this order.
    EXPECT_EQ(names.mid(names.size() - 4).join(u','), QStringLiteral("dbreak,cbreak,dreturn,creturn"));
    // The 1:15 typed into column 15 goes out as 60 + 15 = 75 minutes.
    EXPECT_EQ(XMLGetNodeString(line, "dreturn"), QStringLiteral("75"));
}

TEST_F(OrvelTest, TimeLinePriceFollowsTheManualBoxAndOtherLinesLoseTheirTimes)
{
    PrefmanualPricedTimeBasedJobs = true;
    auto f = open(1003);
    f->FigureLineRequirements(1);
    EXPECT_TRUE(f->field(6, 1)->isReadOnly());
    EXPECT_TRUE(f->field(11, 1)->isReadOnly());
    f->manual(1)->setChecked(true);
    f->FigureLineRequirements(1);
    EXPECT_FALSE(f->field(6, 1)->isReadOnly());
    EXPECT_FALSE(f->field(11, 1)->isReadOnly());

    // Flat and extra lines are not timed on this form.
    auto flat = open(1001);
    ASSERT_EQ(flat->lineService(1)->basis.toUpper(), QLatin1Char('F'));
    // Both blocks' from, to, break and return: on this basis they are disabled and hold no text.
    for (int c : {2, 3, 4, 14, 7, 8, 9, 15}) {
        EXPECT_FALSE(flat->field(c, 1)->isEnabled()) << c;
        EXPECT_TRUE(flat->field(c, 1)->text().isEmpty()) << c;
    }
    EXPECT_FALSE(flat->field(6, 1)->isReadOnly());
}

TEST_F(OrvelTest, OkAndCancelAreLockedWhileSaving)
{
    // The handler is registered before the form exists, so it reaches the form through this
    // pointer, which is filled after open and before the save. The flag starts false, so it also
    // shows that the handler ran.
    TFSetTimeOrvel *form = nullptr;
    bool lockedDuringSave = false;
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("pricepay"), QStringLiteral("update"),
                           [&](const devserver::Request &) {
                               lockedDuringSave = !form->okButton()->isEnabled() && !form->cancelButton()->isEnabled();
                               // A refusal leaves the form open, which lets the test see both
                               // buttons come back.
                               return devserver::Reply::zel(QStringLiteral(
                                   "<pricepay command='update' STATUS='FAILURE' message='Job is locked'/>"));
                           });
    auto f = open(1003);
    form = f.get();
    f->Button1Click();
    EXPECT_TRUE(lockedDuringSave);
    EXPECT_TRUE(f->okButton()->isEnabled());
    EXPECT_TRUE(f->cancelButton()->isEnabled());
    EXPECT_NE(f->result(), QDialog::Accepted);
}

TEST_F(OrvelTest, OnSiteTimesAndTheRoute)
{
    // The fixes are in place before the form opens, because its on-site times are read straight
    // afterwards.
    devserver::TrailServer trails;
    trails.addFix(15, 1210107, {QDateTime(day(), QTime(8, 0)), -33.8, 151.1, 10, 90});
    trails.addFix(15, 1210107, {QDateTime(day(), QTime(9, 0)), -33.9, 151.2, 10, 90});
    trails.install(server);
    auto f = open(1002);
    EXPECT_EQ(f->pickupTime()->text(), QStringLiteral("08:00 to 08:15 (15 mins)"));
    EXPECT_EQ(f->dropTime()->text(), QStringLiteral("08:58 to 09:10 (12 mins)"));

    // The form grows with its amount columns, the route pane 333 pixels on.
    auto timed = open(1003);
    EXPECT_EQ(timed->width(), 996 + 3 * timed->amountGrowth());
    timed->btnShowRouteClick();
    EXPECT_EQ(timed->width(), 1329 + 3 * timed->amountGrowth());
    EXPECT_EQ(timed->showRouteButton()->text(), QStringLiteral("Hide Route <<"));
    ASSERT_EQ(timed->routePane()->points().size(), 2u);
    EXPECT_EQ(timed->routePane()->points().front().speed, 18);
}

// Opened through the Set Time entry on an Orvel or Pandro site.
TEST_F(OrvelTest, SetTimeEntryOpensTheOrvelForm)
{
    __global_specific = QStringLiteral("pandro");
    const std::optional<TZELJob> job = LoadZELJob(1003, day());
    ASSERT_TRUE(job.has_value());
    QString title;
    // The watch has to stand before SetJobTime is called, since it is what presses OK in the form
    // that call opens.
    ModalWatch<TFSetTimeOrvel> okWhenShown([&](TFSetTimeOrvel &f) {
        title = f.windowTitle();
        f.Button1Click();
    });
    QDateTime start, finish;
    EXPECT_TRUE(SetJobTime(*job, start, finish, true));
    // From a full job the caption stays the Orvel one on both sites.
    EXPECT_EQ(title, QStringLiteral("Set Time Orvel"));
}

}
