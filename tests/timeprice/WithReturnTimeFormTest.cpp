/*
 * Drives the set-time form with its pickup and drop returns against the fixture's server and
 * checks its arithmetic, layout, saving and the requests it sends. A test opens job 1003 through
 * the fixture, enters values in cells addressed by column and line number, then reads the widgets,
 * the form's own job or the requests the server recorded. Preferences and the switch that selects
 * this form are globals, so tests set them before the form is opened.
 */
#include "SetTimeFixture.h"

#include "jobs/TZELJob.h"
#include "link/ZELTools.h"
#include "support/ModalWatch.h"
#include "support/RegionalFigures.h"
#include "support/ScreenOfItsOwn.h"
#include "support/TestMain.h"
#include "timeprice/Screens/TFSetTimeWithReturn.h"

#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

namespace {

using corvane::test::dialogs;
using WithReturnTest = SetTimeFixture<TFSetTimeWithReturn>;

// The route opens right of the form as its amount columns widened it, never over them.
TEST_F(WithReturnTest, TheRouteOpensBesideTheWholeForm)
{
    // A false answer ends the body here with no check made, because the expected positions depend
    // on the screen's width.
    if (!corvane::test::OnScreenOfSize(QSize(1366, 768)))
        return;
    // Declared before the form, so the form is both built and destroyed while the German settings
    // are in force.
    const corvane::test::RegionalScope scope{QLocale(QLocale::German, QLocale::Germany)};
    auto f = open(1003);
    expectRouteBesideTheForm(*f, *f->routePane(), "de_DE");
}

TEST_F(WithReturnTest, BothReturnsCountAndTheMinutesAreKept)
{
    // Minutes are finish less start, plus both returns, less the break. In the first row 08:00 to
    // 09:30 is 90, plus 15 and 15 is 120, less 30 is 90, shown as 1.50 hrs. A finish of 00:00
    // after 22:00 counts as the next midnight, giving 120. In the last row 30 plus 10 is 40, which
    // is under an hour and shown in minutes.
    struct Case {
        const char *from, *to, *brk, *pickup, *drop;
        int minutes;
        const char *shown;
    } cases[] = {
        {"08:00", "09:30", "30", "15", "15", 90, "1.50 hrs"},
        {"22:00", "00:00", "", "", "", 120, "2.00 hrs"},
        {"08:00", "10:05", "", "", "", 125, "2.08 hrs"},
        {"08:00", "08:30", "", "10", "", 40, "40 mins"},
    };
    for (const Case &c : cases) {
        auto f = open(1003);
        f->field(2, 1)->setText(QString::fromLatin1(c.from));
        type(f->field(4, 1), QString::fromLatin1(c.brk));
        type(f->pickupReturn(1), QString::fromLatin1(c.pickup));
        type(f->field(14, 1), QString::fromLatin1(c.drop));
        // The finish goes in last, so the quantity is read once every other part of the sum is in
        // place.
        type(f->field(3, 1), QString::fromLatin1(c.to));
        EXPECT_EQ(f->field(5, 1)->text(), QString::fromLatin1(c.shown)) << c.from << c.to;
        // The line's service is read from the form's job, so the fields must be stored there
        // first. For 125 minutes the cell shows 2.08 hrs, and working back from that would give
        // 124.8.
        f->StoreFieldsToMyJob();
        // Shown as rounded hours, stored as the minutes worked out.
        EXPECT_EQ(f->lineService(1)->qty, Currency::fromUnits(c.minutes)) << c.from << c.to;
    }
}

TEST_F(WithReturnTest, SavedWithReferencesOverrideAndAllReturns)
{
    auto f = open(1003);
    EXPECT_FALSE(f->field(7, 1)->isVisible());
    // The typed text has 24 characters and the box keeps the first 16.
    type(f->ref1(), QStringLiteral("po-4411-abcdefghijklmnop"));
    EXPECT_EQ(f->ref1()->text().size(), 16);
    f->ref1()->setText(f->ref1()->text().toUpper());
    type(f->ref1(), f->ref1()->text());
    f->manoverride()->setChecked(true);
    type(f->pickupReturn(2), QStringLiteral("20"));
    f->Button1Click();
    // The form may be accepted some time after the click, so the test waits up to 15 seconds and
    // prints the dialogs shown if that never happens.
    ASSERT_TRUE(corvane::test::waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
        << dialogs().shownTexts().join(u'|').toStdString();
    const pugi::xml_node pp = lastUpdate();
    QStringList names;
    for (pugi::xml_attribute a = pp.first_attribute(); a; a = a.next_attribute())
        names << QString::fromLatin1(a.name());
    // Joining the names checks their order as well as the set, so an added, dropped or moved
    // attribute fails here.
    EXPECT_EQ(names.join(u','), QStringLiteral("command,docket,updatereference,ref1,ref2,ownno,cust,drno,book,bday,"
                                                "optr,overriderating"));
    EXPECT_EQ(XMLGetNodeString(pp, "ref1"), f->ref1()->text());
    EXPECT_EQ(XMLGetNodeString(pp, "overriderating"), QStringLiteral("true"));
    EXPECT_FALSE(XMLFindChild(pp.parent(), "multidriver"));
    pugi::xml_node second = XMLNextSibling(XMLFindChild(XMLFindChild(pp, "stopaddress"), "service"), "service");
    EXPECT_EQ(XMLGetNodeString(second, "preturn"), QStringLiteral("20"));
    EXPECT_EQ(XMLGetNodeString(second, "creturn"), QStringLiteral("10"));
}

// A docketed, costed job opened to complete it: "Save" saves without a new
// mask and closes with Cancel.
TEST_F(WithReturnTest, SaveOnACostedJobClosesWithCancel)
{
    PrefDoubleCheckJobs = true;
    auto f = open(1003);
    ASSERT_TRUE(f->myJob.IsCosted);
    f->fromComplete = true;
    // The flag is set after the form was opened, so the show step is run again by hand for the
    // captions and buttons to follow it.
    f->FormShow();
    EXPECT_EQ(f->button3()->text(), QStringLiteral("Save"));
    EXPECT_EQ(f->okButton()->text(), QStringLiteral("Send to Inv"));
    EXPECT_TRUE(f->button5()->isHidden());
    f->costedClick(false);
    // Rejected does not mean unsaved here: the requests checked below must still include the
    // update.
    EXPECT_EQ(f->result(), QDialog::Rejected);
    bool saved = false, masked = false;
    for (const devserver::Received &r : server.received()) {
        saved |= r.xmlText.contains(QLatin1String("\"update\""));
        masked |= r.xmlText.contains(QLatin1String("jobcosted"));
    }
    EXPECT_TRUE(saved);
    EXPECT_FALSE(masked);
}

// Code, description, rate, pickup return, times, drop return, break,
// quantity, clear, prices: whatever the column settings of other forms say.
// No line has a Manual box of its own, manual pricing allowed or not: the
// one override box stands for them.
TEST_F(WithReturnTest, LineCellsInTheirOrder)
{
    struct Case {
        bool timeModPays, noBreakMins, paysFirst, manualPricing;
    } cases[] = {{true, false, false, false}, {false, true, false, true}, {true, false, true, true}};
    for (const Case &c : cases) {
        PrefTimeModPays = c.timeModPays;
        PrefNoBreakMins = c.noBreakMins;
        PrefPaysFirst = c.paysFirst;
        PrefmanualPricedTimeBasedJobs = c.manualPricing;
        auto f = open(1003);
        const QList<QWidget *> cells{f->field(1, 1), f->description(1), f->rate(1),      f->pickupReturn(1),
                                     f->field(2, 1), f->field(3, 1),    f->field(14, 1), f->field(4, 1),
                                     f->field(5, 1), f->clearButton(1), f->field(6, 1),  f->field(13, 1)};
        // Each cell is compared with the one before it in the list, so the whole row must run
        // strictly left to right.
        for (int k = 0; k < cells.size(); ++k) {
            EXPECT_FALSE(cells[k]->isHidden()) << k;
            if (k > 0) {
                EXPECT_LT(cells[k - 1]->x(), cells[k]->x()) << k;
            }
        }
        // The free line offers its code cell alone.
        EXPECT_FALSE(f->field(1, 3)->isHidden());
        for (QWidget *w : QList<QWidget *>{f->field(5, 3), f->clearButton(3), f->pickupReturn(3)})
            EXPECT_TRUE(w->isHidden());
        for (int line = 1; line <= TFSetTime::Lines; ++line)
            EXPECT_TRUE(f->manual(line)->isHidden()) << line;
        PrefTimeModPays = true;
        PrefNoBreakMins = PrefPaysFirst = false;
    }
}

TEST_F(WithReturnTest, ClearButtonEmptiesTheQuantityAndHoldsTheLineExits)
{
    auto f = open(1003);
    f->show();
    // Qt gives keyboard focus only within the active window, and the focus checks below rely on
    // it.
    QApplication::setActiveWindow(f.get());
    const QString quantity = f->field(5, 1)->text();
    ASSERT_FALSE(quantity.isEmpty());
    // Leaving the break for the clear button does not work the quantity out again.
    f->field(4, 1)->setFocus();
    // Setting the text by code does not finish the edit; moving the focus away on the next line
    // does. A 60 minute break would alter the quantity if that exit worked it out again.
    f->field(4, 1)->setText(QStringLiteral("60"));
    f->clearButton(1)->setFocus();
    ASSERT_TRUE(f->clearButton(1)->hasFocus());
    EXPECT_EQ(f->field(5, 1)->text(), quantity);
    EXPECT_FALSE(f->runningPrice);
    f->clearButton(1)->click();
    EXPECT_TRUE(f->field(5, 1)->text().isEmpty());
    EXPECT_TRUE(f->field(5, 1)->hasFocus());
    // Closing the form is no edit of the line: the next forms load as usual.
    f->reject();
}

TEST_F(WithReturnTest, CodesAfterADeleteAreCheckedOnlyWithoutHandPrices)
{
    for (bool handPriced : {false, true}) {
        auto f = open(1003);
        ASSERT_EQ(f->myJob.Stops.size(), 2u);
        // The line that stays carries the hand price.
        f->myJob.Stops[1].SServices[1].f10 = handPriced;
        // Counts over all the requests received so far, so a single figure means little and the
        // growth between two calls is what tells.
        const auto checks = [this] {
            int n = 0;
            for (const devserver::Received &r : server.received())
                n += r.xmlText.contains(QLatin1String("abbrev=\"WP\""));
            return n;
        };
        const int before = checks();
        type(f->field(1, 1), QString());
        ASSERT_EQ(f->myJob.Stops[1].SServices.size(), 1u);
        EXPECT_EQ(checks() > before, !handPriced) << handPriced;
    }
}

TEST_F(WithReturnTest, NewCodeDescribedWithItsCost)
{
    auto f = open(1003);
    type(f->field(1, 2), QStringLiteral("HR"));
    EXPECT_EQ(f->description(2)->text(), QStringLiteral("Hourly ($60.00)"));
    EXPECT_EQ(f->lineService(2)->Code, QStringLiteral("HR"));
    EXPECT_TRUE(f->runningPrice);
    type(f->field(1, 3), QStringLiteral("STD"));
    ASSERT_NE(f->lineService(3), nullptr);
    EXPECT_FALSE(f->field(5, 3)->isHidden());
    EXPECT_FALSE(f->clearButton(3)->isHidden());
}

TEST_F(WithReturnTest, SetTimeEntryOpensTheReturnForm)
{
    __global_settimewithreturn = true;
    const std::optional<TZELJob> job = LoadZELJob(1003, day());
    ASSERT_TRUE(job.has_value());
    bool complete = false;
    // Set up before the call below, which stays inside the modal form until this handler rejects
    // it. That rejection is why SetJobTime returns false, and the flag copied here shows that its
    // last argument reached the form.
    ModalWatch<TFSetTimeWithReturn> okWhenShown([&](TFSetTimeWithReturn &f) {
        complete = f.fromComplete;
        f.reject();
    });
    QDateTime start, finish;
    EXPECT_FALSE(SetJobTime(*job, start, finish, true));
    EXPECT_TRUE(complete);
}

}
