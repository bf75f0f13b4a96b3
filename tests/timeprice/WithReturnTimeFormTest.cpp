#include "SetTimeFixture.h"

#include "jobs/TZELJob.h"
#include "link/ZELTools.h"
#include "support/TestMain.h"
#include "timeprice/Screens/TFSetTimeWithReturn.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

namespace {

using corvane::test::dialogs;
using WithReturnTest = SetTimeFixture<TFSetTimeWithReturn>;

TEST_F(WithReturnTest, BothReturnsCountAndTheMinutesAreKept)
{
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
        type(f->field(3, 1), QString::fromLatin1(c.to));
        EXPECT_EQ(f->field(5, 1)->text(), QString::fromLatin1(c.shown)) << c.from << c.to;
        f->StoreFieldsToMyJob();
        // Shown as rounded hours, stored as the minutes worked out.
        EXPECT_EQ(f->lineService(1)->qty, Currency::fromUnits(c.minutes)) << c.from << c.to;
    }
}

TEST_F(WithReturnTest, SavedWithReferencesOverrideAndAllReturns)
{
    auto f = open(1003);
    EXPECT_FALSE(f->field(7, 1)->isVisible());
    type(f->ref1(), QStringLiteral("po-4411-abcdefghijklmnop"));
    EXPECT_EQ(f->ref1()->text().size(), 16);
    f->ref1()->setText(f->ref1()->text().toUpper());
    type(f->ref1(), f->ref1()->text());
    f->manoverride()->setChecked(true);
    type(f->pickupReturn(2), QStringLiteral("20"));
    f->Button1Click();
    ASSERT_TRUE(corvane::test::waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
        << dialogs().shownTexts().join(u'|').toStdString();
    const pugi::xml_node pp = lastUpdate();
    QStringList names;
    for (pugi::xml_attribute a = pp.first_attribute(); a; a = a.next_attribute())
        names << QString::fromLatin1(a.name());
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
    f->FormShow();
    EXPECT_EQ(f->button3()->text(), QStringLiteral("Save"));
    EXPECT_EQ(f->okButton()->text(), QStringLiteral("Send to Inv"));
    EXPECT_TRUE(f->button5()->isHidden());
    f->costedClick(false);
    EXPECT_EQ(f->result(), QDialog::Rejected);
    bool saved = false, masked = false;
    for (const devserver::Received &r : server.received()) {
        saved |= r.xmlText.contains(QLatin1String("\"update\""));
        masked |= r.xmlText.contains(QLatin1String("jobcosted"));
    }
    EXPECT_TRUE(saved);
    EXPECT_FALSE(masked);
}

TEST_F(WithReturnTest, SetTimeEntryOpensTheReturnForm)
{
    __global_settimewithreturn = true;
    const std::optional<TZELJob> job = LoadZELJob(1003, day());
    ASSERT_TRUE(job.has_value());
    bool complete = false;
    QTimer okWhenShown;
    okWhenShown.setInterval(10);
    QObject::connect(&okWhenShown, &QTimer::timeout, [&] {
        if (auto *f = dynamic_cast<TFSetTimeWithReturn *>(QApplication::activeModalWidget())) {
            okWhenShown.stop();
            complete = f->fromComplete;
            f->reject();
        }
    });
    okWhenShown.start();
    QDateTime start, finish;
    EXPECT_FALSE(SetJobTime(*job, start, finish, true));
    EXPECT_TRUE(complete);
}

}
