/*
 * Opens the firms' job forms on a seeded development server, works them as a despatcher would, and
 * checks both the boxes and the requests that leave. Many tests set a box's text and call its exit
 * handler themselves, since setText alone triggers no exit; others send real clicks and keys to an
 * active window. An exit changes the line in myJob and may start a timer that asks for a price.
 * Tests run that price at once or stop the timer when the OK that follows should not meet one on
 * its way.
 */
#include "board/JobFormHooks.h"
#include "devserver/FirmFormHandlers.h"
#include "jobedit/FirmFormHooks.h"
#include "jobedit/FirmFormRules.h"
#include "jobedit/FirmForms.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobMod.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/Screens/TFJobModGlimstrow.h"
#include "jobedit/Screens/TFSetTimeBrox.h"
#include "jobedit/Screens/TFSetTimeOGU.h"
#include "jobedit/Screens/TFSetTimeSollen.h"
#include "jobs/LineDoubts.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "link/Clock.h"
#include "link/Figures.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "support/AmountBoxFits.h"
#include "support/Hand.h"
#include "support/HeldAnswer.h"
#include "support/JobListPush.h"
#include "support/ModalWatch.h"
#include "support/RegionalFigures.h"
#include "support/ScreenOfItsOwn.h"
#include "support/SeededServer.h"
#include "support/TestClock.h"
#include "support/TestMain.h"
#include "support/TestValues.h"
#include "support/TypedKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::attr;

using corvane::test::dialogs;

// The seeded development server on loopback with FZELP pointed at it. Job
// 1003 is a completed job of driver 15 whose first drop has an hourly
// ("T") line; 1002 has three stops and driver 12.
class FirmFormsTest : public ::testing::Test, protected SeededServer {
protected:
    void SetUp() override
    {
        corvane::test::FixClockAt(); // the day the forms read stays the day seeded
        ASSERT_TRUE(startSeededServer(LocalToday(), [this] { devserver::installFirmFormHandlers(server); }));
        // These settings are shared by the whole process, and AmountsUseTheSitesGst changes them.
        // Setting them here starts each test with 10 per cent on top of an amount and one eleventh
        // taken out of an amount that includes GST.
        PrefGSTValue = 10;
        PrefGSTDivisor = 11;
    }
    void TearDown() override
    {
        // The form goes first, so that neither its destructor nor a waiting price outlives the
        // server it may call on. The resets then clear pickers, hooks and layout options, which
        // are shared between tests; TheBoardOpensEachFirmsForm installs such hooks.
        form.reset();
        stopSeededServer();
        ResetJobEditPickers();
        ResetJobFormExtensions();
        ResetJobFormHooks();
        ResetLayoutOptions();
    }

    static int today() { return JobDayFromDate(LocalToday()); }

    // Loads a seeded job of the fixed day into a new form and shows it. The fixture's form pointer
    // owns the result, so the returned pointer is good until form is reset or open is called
    // again. The new form is built before the old one is deleted; loops that want no overlap reset
    // form first. A failed load is reported but does not stop the test.
    template <typename Form> Form *open(int book)
    {
        auto *f = new Form;
        form.reset(f);
        EXPECT_TRUE(f->LoadJob(book, today()));
        f->show();
        QCoreApplication::processEvents();
        return f;
    }

    // Skips the timer's delay: the timer is stopped so that it does not fire as well, and its
    // handler is called directly.
    void priceNow()
    {
        form->Timer->stop();
        form->TimerTimer();
    }

    // The requests the server received, as their command elements, in order.
    QStringList commands() const
    {
        QStringList out;
        // Entries look like job:replace. Tests that filter on "job:" get a substring match, which
        // leaves out pricing, loading and stop times.
        for (const devserver::Received &r : server.received())
            out << r.element + QLatin1Char(':') + r.command;
        return out;
    }

    // The last request with that element and command, as the server parsed it.
    pugi::xml_node request(const char *element, const char *command)
    {
        // Searching from the end finds the newest match when a form has sent the same command more
        // than once. With no match the result is an empty node, whose attributes read as empty
        // strings, so a missing request shows up as a failed comparison and not as a crash.
        for (qsizetype i = server.received().size() - 1; i >= 0; --i) {
            const devserver::Received &r = server.received()[i];
            if (r.element.compare(QLatin1String(element), Qt::CaseInsensitive) != 0 ||
                r.command.compare(QLatin1String(command), Qt::CaseInsensitive) != 0)
                continue;
            auto doc = std::make_shared<pugi::xml_document>();
            const QByteArray text = r.xmlText.toUtf8();
            doc->load_buffer(text.constData(), std::size_t(text.size()));
            m_docs.push_back(doc);
            return doc->document_element();
        }
        return {};
    }

    // Replaces the server's reply to one despatch command. The reply is captured by value, so
    // repeated requests get the same one for as long as the handler stays registered.
    void answer(const char *element, const char *command, devserver::Reply reply)
    {
        server.registerHandler(QStringLiteral("despatch"), QString::fromLatin1(element), QString::fromLatin1(command),
                               [reply](const devserver::Request &) { return reply; });
    }

    std::unique_ptr<TFFirmJobModify> form;

private:
    // A pugi node is a handle that does not keep its document alive. Holding the documents here
    // keeps the nodes given out by request usable until the test ends.
    std::vector<std::shared_ptr<pugi::xml_document>> m_docs;
};

// An attribute as the server read it.
QString raw(const pugi::xml_node &n, const char *name)
{
    return QString::fromUtf8(n.attribute(name).value());
}

// The first drop is Stops[1]. The reference reaches into the form's own job, so tests also plant a
// charge or a pay through it. The drop must have at least one line, and adding or removing lines
// may leave the reference dangling.
TService &firstLine(TFFirmJobModify &f)
{
    return f.myJob.Stops[1].SServices.front();
}

}

TEST_F(FirmFormsTest, BroxWorkedMinutesBecomeTheHourlyQuantityAndTheTimesAreSavedBeforeTheJob)
{
    __global_specific = QStringLiteral("brox");
    auto *f = open<TFSetTimeBrox>(1003);
    EXPECT_EQ(f->windowTitle(), "Brox Job Modify");
    // The line holds 270 minutes. Brox shows it in minutes, where DWE shows the same quantity as
    // 4:30.
    EXPECT_EQ(f->serviceFields[0].qty->text(), "270 min");
    const QDate day = LocalToday();
    for (QDateEdit *d : f->DatePick)
        d->setDate(day);
    // 08:00 to 10:00 is 120 minutes and 13:00 to 13:45 is 45, so after the four exits the hourly
    // quantity has to be 165.
    const std::pair<QLineEdit *, const char *> typed[] = {
        {f->Edit11, "08:00"}, {f->Edit12, "10:00"}, {f->Edit13, "13:00"}, {f->Edit14, "13:45"}};
    for (const auto &[edit, text] : typed) {
        edit->setText(QString::fromLatin1(text));
        f->TimeExit(edit);
    }
    EXPECT_EQ(firstLine(*f).qty, Currency::fromUnits(165));
    // Settles the price that the exits asked for, so the OK below has none to wait for.
    priceNow();

    f->OkClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    // The times have to go first: a refusal of them ends the save, and a replacement sent earlier
    // would already have changed the job.
    const QStringList sent = commands().filter(QStringLiteral("job:"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], "job:broxtimes");
    EXPECT_EQ(sent[1], "job:replace");
    const pugi::xml_node times = request("job", "broxtimes").child("job");
    EXPECT_EQ(attr(times, "brox0"), day.toString(QStringLiteral("ddMMyyyy")) + "0800");
    EXPECT_EQ(attr(times, "brox3"), day.toString(QStringLiteral("ddMMyyyy")) + "1345");
    EXPECT_FALSE(times.attribute("break1"));

    const pugi::xml_node replace = request("job", "replace").child("job");
    EXPECT_EQ(attr(replace, "optr"), "anna");
    const pugi::xml_node booking = replace.child("booking");
    // Brox leaves both attributes out altogether, unlike the OGU and Sollen saves further down,
    // which write noreprice as true.
    EXPECT_FALSE(booking.attribute("noreprice"));
    EXPECT_FALSE(booking.attribute("overridepay"));
    // The replacement carries the times just saved, not the ones loaded.
    EXPECT_EQ(attr(booking, "brox3"), XMLGetStringDateTime(QDateTime(day, QTime(13, 45))));
    const pugi::xml_node note = booking.child("note");
    EXPECT_TRUE(raw(note, "note").startsWith("Job modified from desmarin"));
    EXPECT_TRUE(raw(note, "note").contains("Changed quantity on leg 2 rate HR from 270.00 to 165.00"));
    EXPECT_EQ(attr(note, "code"), "");
}

TEST_F(FirmFormsTest, BroxUnchangedTimesSendOnlyTheReplace)
{
    // Nothing is edited, so the times on the form equal those loaded and no times request goes
    // out. The job is still replaced, with a note that holds its heading and no changes.
    auto *f = open<TFSetTimeBrox>(1001);
    f->OkClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(commands().filter(QStringLiteral("job:")), QStringList{"job:replace"});
    // The line ends do not survive the server's reading of attributes.
    EXPECT_EQ(raw(request("job", "replace").child("job").child("booking").child("note"), "note").trimmed(),
              "Job modified from desmarin");
}

TEST_F(FirmFormsTest, DWEBreaksLowerTheWorkedMinutesAndABreakAloneIsSaved)
{
    auto *f = open<TFSetTimeDWE>(1003);
    auto *dwe = static_cast<TFSetTimeDWE *>(f);
    EXPECT_EQ(f->serviceFields[0].qty->text(), "4:30");
    const QDate day = LocalToday();
    for (QDateEdit *d : f->DatePick)
        d->setDate(day);
    f->Edit11->setText("08:00");
    f->Edit12->setText("12:00");
    f->Edit13->setText("13:00");
    f->Edit14->setText("15:00");
    // The first set loses the break, 240 - 30 = 210, and the second adds 120, so the line takes
    // 330 minutes and shows 5:30 once priced. FillBroxTimes reads the four times and the breaks
    // together, so one call stands in for leaving each box.
    dwe->Edit15->setText("30");
    f->FillBroxTimes();
    EXPECT_EQ(firstLine(*f).qty, Currency::fromUnits(330));
    priceNow();
    EXPECT_EQ(f->serviceFields[0].qty->text(), "5:30");

    // Back to the times as loaded, with only the break changed.
    for (std::size_t i = 0; i < 4; ++i)
        (i == 0 ? f->Edit11 : i == 1 ? f->Edit12 : i == 2 ? f->Edit13 : f->Edit14)->setText(f->oldtime[i]);
    dwe->Edit15->setText("45");
    f->OkClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    const pugi::xml_node times = request("job", "broxtimes").child("job");
    ASSERT_TRUE(times);
    EXPECT_EQ(attr(times, "break1"), "45");
    EXPECT_EQ(attr(times, "break2"), "0");
}

TEST_F(FirmFormsTest, DWEJobWithoutADriverHasNoRegistrations)
{
    auto *f = open<TFSetTimeDWE>(1001);
    auto *dwe = static_cast<TFSetTimeDWE *>(f);
    // A registration is sent for a driver's number. Without a driver both boxes are disabled, and
    // OK has to leave the setvehicle request out.
    EXPECT_FALSE(dwe->Rego->isEnabled());
    EXPECT_FALSE(dwe->TRego->isEnabled());
    // An empty time set shows the job's day.
    EXPECT_EQ(f->DatePick[2]->date(), f->myJob.bday);
    f->OkClick();
    EXPECT_TRUE(commands().filter(QStringLiteral("setvehicle")).isEmpty());
}

// The amount edits: what the line keeps and what the edits show, with the
// site's GST.
TEST_F(FirmFormsTest, AmountsUseTheSitesGst)
{
    struct Case {
        const char *form;
        double gstValue, gstDivisor;
        bool inclusive;
        const char *typed;
        Currency charge, gst;
        const char *incShown;
    };
    // An amount with GST is divided by gstDivisor: 23.00 / 23 leaves 1.00 of GST and a charge of
    // 22.00, and 10.00 / 11 counts as 0.90, leaving 9.10. An amount without GST gains gstValue per
    // cent: 20.00 at 15 gives 3.00. Brox then shows its charge with the percentage on it, 22.00 +
    // 3.30 = 25.30, and not the 23.00 typed, while Sollen shows 9.10 + 0.90 = 10.00.
    const Case cases[] = {
        {"brox", 15, 23, true, "23.00", Currency::fromUnits(22), Currency::fromUnits(1), "25.30"},
        {"dwe", 10, 11, true, "11.00", Currency::fromUnits(10), Currency::fromUnits(1), "11.00"},
        {"sollen", 10, 11, true, "10.00", Currency::fromCents(910), Currency::fromCents(90), "10.00"},
        {"sollen", 10, 11, false, "10.00", Currency::fromUnits(10), Currency::fromUnits(1), "11.00"},
        {"dwe", 15, 23, false, "20.00", Currency::fromUnits(20), Currency::fromUnits(3), "23.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.typed);
        PrefGSTValue = c.gstValue;
        PrefGSTDivisor = c.gstDivisor;
        const QString which = QString::fromLatin1(c.form);
        // The casts to the shared base give the branches one common type, which the conditional
        // operator needs.
        TFFirmJobModify *f = which == "brox"  ? static_cast<TFFirmJobModify *>(open<TFSetTimeBrox>(1001))
                             : which == "dwe" ? static_cast<TFFirmJobModify *>(open<TFSetTimeDWE>(1001))
                                              : static_cast<TFFirmJobModify *>(open<TFSetTimeSollen>(1001));
        TFirmService &row = f->serviceFields[0];
        if (c.inclusive) {
            row.TInc->setText(QString::fromLatin1(c.typed));
            f->AmountIncExit(0);
        } else {
            row.TEx->setText(QString::fromLatin1(c.typed));
            f->AmountExExit(0);
        }
        EXPECT_EQ(firstLine(*f).charge, c.charge);
        if (which != "brox" || c.inclusive) {
            EXPECT_EQ(firstLine(*f).gst, c.gst);
        }
        EXPECT_EQ(row.TInc->text(), PrintDollar(GetDollar(QString::fromLatin1(c.incShown))));
        // Leaving the box asks for a price, which is stopped here before the form goes. The next
        // case then opens a new form under its own GST settings.
        f->Timer->stop();
        form.reset();
    }
}

// Each firm form's amount boxes in every region: an amount left as shown
// keeps its every place, a typed one is read with or without the region's
// grouping, and what is not a figure (or is below nothing) is refused in
// words with the box showing again what it held.
TEST_F(FirmFormsTest, RowAmountsReadBackAsShownInEveryRegion)
{
    // Raw units are ten-thousandths, so this amount carries two places more than cents. An
    // untouched box must not have its text read back over the stored charge, or places the text
    // does not show could be lost.
    const Currency exact = Currency::fromRaw(12345678912); // 1,234,567.8912
    for (const auto &region : corvane::test::FigureLocales) {
        const corvane::test::RegionalScope scope(region.locale);
        for (const char *which : {"brox", "dwe", "ogu"}) {
            SCOPED_TRACE(std::string(region.name) + " " + which);
            const QString name = QString::fromLatin1(which);
            TFFirmJobModify *f = name == "brox"  ? static_cast<TFFirmJobModify *>(open<TFSetTimeBrox>(1001))
                                 : name == "dwe" ? static_cast<TFFirmJobModify *>(open<TFSetTimeDWE>(1001))
                                                 : static_cast<TFFirmJobModify *>(open<TFSetTimeOGU>(1001));
            firstLine(*f).charge = exact;
            // The charge was planted in the job behind the form, so the rows have to be filled
            // again before the box shows it.
            f->ShowServices(1);
            QLineEdit *ex = f->serviceFields[0].TEx;
            EXPECT_EQ(ex->text(), ShowAmount(exact));
            // Each exit re-prices: the server's price is kept out of what is checked here.
            const auto leave = [f] {
                f->AmountExExit(0);
                f->Timer->stop();
            };
            leave();
            EXPECT_EQ(firstLine(*f).charge, exact);

            // 1500.25 is written with the region's own decimal sign, first plain and then with its
            // grouping. Both have to come out as 150025 cents, and the box then shows the form's
            // own wording of that amount.
            for (const bool grouped : {false, true}) {
                ex->setText(corvane::test::RegionalFigure(region.locale, "1500.25", grouped));
                leave();
                EXPECT_EQ(firstLine(*f).charge, Currency::fromCents(150025)) << grouped;
                EXPECT_EQ(ex->text(), ShowAmount(Currency::fromCents(150025)));
            }
            // 12x must not be read as 12. The last text is a proper number that is refused for its
            // size, since a small credit such as -90.92 is accepted by
            // ACreditIsTakenAsTheJobFormsTakeOne. Each refusal gives one message, puts back the
            // 1500.25 taken before and leaves processExits set.
            for (const char *typed : {"abc", "12x", "-30000000"}) {
                dialogs().clear();
                ex->setText(QString::fromLatin1(typed));
                leave();
                EXPECT_EQ(dialogs().shown().size(), 1u) << typed;
                EXPECT_EQ(firstLine(*f).charge, Currency::fromCents(150025)) << typed;
                EXPECT_EQ(ex->text(), ShowAmount(Currency::fromCents(150025))) << typed;
                EXPECT_TRUE(f->processExits) << typed;
            }
            f->Timer->stop();
            form.reset();
        }
    }
}

// Every amount box of the firms' forms (the rows, their pay and the totals)
// shows the largest amount the server keeps whole, in every region and at a
// larger desktop font too.
TEST_F(FirmFormsTest, EveryAmountBoxShowsTheLargestAmountWhole)
{
    corvane::test::InEveryRegionAndFont([this] {
        const std::pair<const char *, std::function<TFFirmJobModify *()>> forms[] = {
            {"Brox", [this] { return open<TFSetTimeBrox>(1002); }},
            {"DWE", [this] { return open<TFSetTimeDWE>(1002); }},
            {"OGU", [this] { return open<TFSetTimeOGU>(1002); }},
            {"Sollen", [this] { return open<TFSetTimeSollen>(1002); }},
        };
        for (const auto &[name, opened] : forms) {
            TFFirmJobModify *f = opened();
            const QList<QLineEdit *> boxes = corvane::test::AmountBoxesOf(f);
            // The minimum count guards the check after it: if no amount boxes were found, the list
            // of boxes that cut the amount would be empty and the test would pass without looking
            // at anything.
            EXPECT_GE(boxes.size(), 3) << name;
            EXPECT_EQ(corvane::test::BoxesCuttingTheLargestAmount(boxes), QStringList()) << name;
            f->Timer->stop();
            form.reset();
        }
        // Glimstrow's form takes a job already loaded, through SetupModify, and so does not go
        // through open. As a local it is destroyed before the next region or font is tried.
        TFJobModGlimstrow glimstrow;
        glimstrow.SetupModify(*LoadJobByJobNo(1002, today()));
        glimstrow.show();
        const QList<QLineEdit *> boxes = corvane::test::AmountBoxesOf(&glimstrow);
        EXPECT_GE(boxes.size(), 5);
        EXPECT_EQ(corvane::test::BoxesCuttingTheLargestAmount(boxes), QStringList()) << "Glimstrow";
    });
}

TEST_F(FirmFormsTest, OGUMarginPayTotalsAndJobTimes)
{
    auto *f = open<TFSetTimeOGU>(1002);
    auto *ogu = static_cast<TFSetTimeOGU *>(f);
    // Charges 25.00 + 20.00 + 9.00 against pay 15.00 + 12.00 + 5.40.
    EXPECT_EQ(ogu->margin->text(), "40.00%");
    EXPECT_EQ(ogu->TotalDPay->text(), PrintDollar(GetDollar("32.40")));
    EXPECT_EQ(ogu->TDOther->text(), PrintDollar(GetDollar("5.40")));
    EXPECT_EQ(ogu->PUarrive->text(), "08:00");
    EXPECT_EQ(ogu->PULeave->text(), "08:15");
    EXPECT_EQ(ogu->PUTotalTime->text(), "(15 mins)");
    EXPECT_EQ(ogu->AllocatedDriverNumber->text(), "");

    // No pay: no margin.
    for (TStop &s : f->myJob.Stops)
        for (TService &l : s.SServices)
            l.dpay = Currency();
    // The pays were cleared in the job behind the form, so ShowServices has to run again before
    // the margin follows. It must be empty then, not 100%.
    f->ShowServices(1);
    EXPECT_EQ(ogu->margin->text(), "");
}

TEST_F(FirmFormsTest, OGUJobTimesSetTheHourlyLinesAndRePrice)
{
    auto *f = open<TFSetTimeOGU>(1003);
    auto *ogu = static_cast<TFSetTimeOGU *>(f);
    // 90 is shown as 1:30. The driver's time also fills the empty customer box, and the lines of
    // the drop take 90 minutes both as the quantity charged and as the driver's quantity.
    ogu->drTravelTime->setText("90");
    ogu->JobTimeExit(ogu->drTravelTime);
    EXPECT_EQ(ogu->drTravelTime->text(), "1:30");
    EXPECT_EQ(ogu->cTravelTime->text(), "1:30");
    EXPECT_EQ(ogu->drTotalTime->text(), "1:30");
    for (const TService &l : f->myJob.Stops[1].SServices) {
        EXPECT_EQ(l.qty, Currency::fromUnits(90));
        EXPECT_EQ(l.dqty, Currency::fromUnits(90));
    }
    EXPECT_TRUE(f->Timer->isActive());
    priceNow();
    EXPECT_FALSE(commands().filter(QStringLiteral("pricepay")).isEmpty());

    // Unchanged totals start no price.
    ogu->drTravelTime->setText("1:30");
    ogu->JobTimeExit(ogu->drTravelTime);
    EXPECT_FALSE(f->Timer->isActive());
}

TEST_F(FirmFormsTest, OGUSaveCarriesTheTimeRecordThenTheNewStopTimes)
{
    auto *f = open<TFSetTimeOGU>(1002);
    auto *ogu = static_cast<TFSetTimeOGU *>(f);
    ogu->drTravelTime->setText("45");
    ogu->JobTimeExit(ogu->drTravelTime);
    // Drops the price that the new time asked for. The control is replaced as well as the timer
    // stopped, so that OK does not find a price still outstanding.
    f->Timer->stop();
    f->reprice = RepriceControl();
    ogu->DELArrive->setText("09:20");
    ogu->StopTimeExit(ogu->DELArrive);
    // setChecked does not emit clicked, so the handler is called by hand. Ticking man0 makes the
    // pay boxes editable, and the save says so with overridepay.
    ogu->man0->setChecked(true);
    ogu->man0Click();
    EXPECT_FALSE(f->serviceFields[0].dpay->isReadOnly());

    f->OkClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    const pugi::xml_node root = request("job", "replace");
    const pugi::xml_node booking = root.child("job").child("booking");
    EXPECT_EQ(attr(booking, "noreprice"), "true");
    EXPECT_EQ(attr(booking, "overridepay"), "true");
    // The time record follows the job as a sibling and is not part of it; its attributes are
    // expected in a fixed order. Its cTravelTime of 45 was not typed but came over from the
    // driver's box.
    const pugi::xml_node record = root.child("job").next_sibling();
    ASSERT_STREQ(record.name(), "OGUnote");
    const char *order[] = {"command", "book", "bday", "driver", "optr", "drTravelTime", "drReturnTime",
                           "drTotalTime", "cTravelTime", "cReturnTime", "cTotalTime"};
    pugi::xml_attribute a = record.first_attribute();
    for (const char *name : order) {
        ASSERT_TRUE(a);
        EXPECT_STREQ(a.name(), name);
        a = a.next_attribute();
    }
    EXPECT_EQ(attr(record, "cTravelTime"), "45");
    EXPECT_EQ(attr(record, "driver"), "12");

    // One stop time was changed, so one stoptime element goes out, the arrival at stop 1 at 09:20.
    // A sibling would mean that an unchanged time had been sent too.
    const pugi::xml_node stop = request("stoptime", "stoptime").child("stoptime");
    ASSERT_TRUE(stop);
    EXPECT_EQ(attr(stop, "kind"), "arrivestop");
    EXPECT_EQ(attr(stop, "stopno"), "1");
    EXPECT_EQ(attr(stop, "time"), LocalToday().toString(QStringLiteral("ddMMyyyy")) + "0920");
    EXPECT_FALSE(stop.next_sibling());

    // The record comes back with the job the next time.
    form.reset();
    auto *again = static_cast<TFSetTimeOGU *>(open<TFSetTimeOGU>(1002));
    EXPECT_EQ(again->cTravelTime->text(), "45");
}

TEST_F(FirmFormsTest, OGUCancellationFeeGoesFirstWithoutCharge)
{
    auto *f = open<TFSetTimeOGU>(1001);
    ASSERT_TRUE(f->customer);
    // The rate is added to the form's own copy of the customer, and its lookup confirmed, before
    // the fee is asked for. The fee then has to stand in front of the other line with no charge
    // and no quantity but a driver's pay of 15, and it must start no price.
    TRate cc;
    cc.code = QStringLiteral("CC");
    cc.desc = QStringLiteral("Cancellation");
    cc.base = QStringLiteral("F");
    f->customer->rates.push_back(cc);
    ASSERT_TRUE(f->customer->GetRate(QStringLiteral("CC")));
    static_cast<TFSetTimeOGU *>(f)->AddCancellationFee();
    const TService &fee = firstLine(*f);
    EXPECT_EQ(fee.Code, "CC");
    EXPECT_TRUE(fee.charge.isZero());
    EXPECT_TRUE(fee.qty.isZero());
    EXPECT_EQ(fee.dpay, Currency::fromUnits(15));
    EXPECT_EQ(f->myJob.Stops[1].SServices.size(), 2u);
    EXPECT_FALSE(f->Timer->isActive());
}

TEST_F(FirmFormsTest, SollenMinutesAndItsRecordTravelWithTheJob)
{
    auto *f = open<TFSetTimeSollen>(1003);
    auto *s = static_cast<TFSetTimeSollen *>(f);
    // The driver's loading time of 30 also fills the empty customer box. The customer's travel
    // time then adds 90 to the customer's side alone, so the totals are 30 for the driver and 30 +
    // 90 = 120 for the customer. The line takes the customer's total.
    s->drLoadingTime->setText("30");
    s->TimesExit();
    EXPECT_EQ(s->cLoadingTime->text(), "30");
    s->cTravelTime->setText("1:30"); // hours and minutes: counts 90, kept as typed
    s->TimesExit();
    EXPECT_EQ(s->drTotalTime->text(), "30");
    EXPECT_EQ(s->cTotalTime->text(), "120");
    EXPECT_EQ(firstLine(*f).qty, Currency::fromUnits(120));
    priceNow();
    // No exit is called for this box, so the save has to turn 930 into 09:30. The customer's
    // arrival is empty, and the record leaves an empty time out.
    s->drArriveTime->setText("930");

    f->OkClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    const pugi::xml_node root = request("job", "replace");
    EXPECT_EQ(attr(root.child("job").child("booking"), "noreprice"), "true");
    EXPECT_FALSE(root.child("job").child("booking").attribute("overridepay"));
    const pugi::xml_node record = root.child("sollennote");
    ASSERT_TRUE(record);
    EXPECT_EQ(attr(record, "drArriveTime"), "09:30");
    EXPECT_FALSE(record.attribute("cArriveTime"));
    EXPECT_EQ(attr(record, "cTravelTime"), "1:30");
    EXPECT_EQ(attr(record, "cTotalTime"), "120");
}

// The firm forms ask, as Set Time does, before they save a time line of more
// than a day or a pay above the job's charge: No keeps the form open at the
// box to put right and sends nothing; Yes to each saves.
TEST_F(FirmFormsTest, ADayLongLineOrAPayAboveTheChargeIsAskedAboutBeforeTheSave)
{
    auto *f = open<TFSetTimeOGU>(1003);
    auto *ogu = static_cast<TFSetTimeOGU *>(f);
    // 1500 minutes is 25:00 hours. Typed as the driver's time it fills the customer's too, so both
    // sides go over the 24 hours and each gets its own question.
    ogu->drTravelTime->setText("1500");
    ogu->JobTimeExit(ogu->drTravelTime);
    priceNow();
    const QString customer = "The customer time of line 1 is 25:00 hours, more than 24 hours.\rSave it as it is?";
    const QString driver = "The driver time of line 1 is 25:00 hours, more than 24 hours.\rSave it as it is?";
    // noAt is also the number of questions answered Yes before the No: with 2, both times are let
    // through and the pay is refused. The questions therefore have a fixed order, customer time,
    // driver time, pay. After the No, the focus must be in the box listed for that question.
    const struct {
        int noAt; // the question answered No, from 0
        QString asked;
        QWidget *box;
    } refusals[] = {
        {0, customer, f->serviceFields[0].qty},
        {1, driver, ogu->drTravelTime},
        {2, "The driver pay of line 1, " + ShowAmount(Currency::fromUnits(99999)) + ", is more than the job's total charge of "
                + ShowAmount(JobCharge(f->myJob)) + ".\rSave it as it is?",
         f->serviceFields[0].TEx}, // the pay follows the charge until the price is overridden
    };
    // From here until the refusals are done, a job request in the record would be one sent in
    // spite of a No.
    server.clearReceived();
    for (const auto &r : refusals) {
        dialogs().clear();
        // The answers are queued before OkClick because the questions are put while it runs.
        for (int i = 0; i < r.noAt; ++i)
            dialogs().queueAnswer(platform::DialogAnswer::Yes);
        dialogs().queueAnswer(platform::DialogAnswer::No);
        // Each box left re-prices the job, which gives the line the price's pay.
        priceNow();
        firstLine(*f).dpay = Currency::fromUnits(99999);
        f->OkClick();
        ASSERT_EQ(dialogs().shownTexts().size(), r.noAt + 1) << dialogs().shownTexts().join(u'|').toStdString();
        EXPECT_EQ(dialogs().shownTexts().last(), r.asked);
        EXPECT_EQ(f->focusWidget(), r.box) << r.noAt;
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_TRUE(commands().filter(QStringLiteral("job:")).isEmpty());
    dialogs().clear();
    // Pricing once more replaces the planted pay before the last OK. The 1500 minutes are then
    // saved as typed, in dunits.
    priceNow();
    f->OkClick();
    EXPECT_EQ(f->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_EQ(raw(request("job", "replace").child("job").child("booking").child("stopaddress").child("service"), "dunits"),
              "1500");
}

// Whatever the form, a save the server refuses or never answers leaves the
// form open with everything typed; one never answered may have gone through.
// Job 1003's hourly line priced by hand and saved ($100.00, a pay of
// $21,474,836.47; the server keeps no mark that it was). Each firm's form
// opened on it and every box passed through with Tab, typing nothing: OK
// asks for no price, sends no times, and the job goes back at the price it
// came with.
TEST_F(FirmFormsTest, AHandSetPriceStaysWhenEveryBoxIsPassedThrough)
{
    const struct {
        const char *name;
        std::function<TFFirmJobModify *()> open;
    } forms[] = {
        {"Brox", [this] { return open<TFSetTimeBrox>(1003); }},
        {"DWE", [this] { return open<TFSetTimeDWE>(1003); }},
        {"OGU", [this] { return open<TFSetTimeOGU>(1003); }},
        {"Sollen", [this] { return open<TFSetTimeSollen>(1003); }},
    };
    for (const auto &c : forms) {
        SCOPED_TRACE(c.name);
        // The previous form's OK stored its own version of the job, so the store is seeded again,
        // and the hand-set amounts go into the booking before the form loads it. They are in
        // cents: 10000 is $100.00, and 2147483647, the largest signed 32-bit number, is
        // $21,474,836.47.
        store.seed(LocalToday());
        dialogs().clear();
        pugi::xml_node hr = store.booking(1003, today()).child("stopaddress").child("service");
        const std::pair<const char *, const char *> stored[] = {
            {"schfee", "10000"}, {"fee", "10000"}, {"gst", "1000"}, {"pay", "2147483647"}, {"dpay", "2147483647"}};
        for (const auto &[name, cents] : stored)
            XMLSetAttribute(hr, name, QString::fromLatin1(cents));
        TFFirmJobModify *f = c.open();
        f->activateWindow();
        // Keys are sent to the widget that has the focus. Until the window is active there may be
        // none, and focusWidget would return null.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        // Forgets the requests made by loading, so the list compared after OK holds what passing
        // through the boxes and saving sent.
        server.clearReceived();
        QTest::mouseClick(f->serviceFields[0].code, Qt::LeftButton);
        // A form has no more tab stops than child widgets, so this many Tabs goes round it at
        // least once.
        const int boxes = int(f->findChildren<QWidget *>().size());
        for (int i = 0; i < boxes; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_FALSE(f->reprice.running());
        QTest::mouseClick(f->Button3, Qt::LeftButton);
        ASSERT_TRUE(corvane::test::waitFor([&] { return f->result() == QDialog::Accepted; }))
            << dialogs().shownTexts().join(u'|').toStdString();
        // No price asked for, no times nor stop times: only the job itself.
        EXPECT_EQ(commands(), QStringList{"job:replace"});
        const pugi::xml_node line = request("job", "replace").child("job").child("booking").child("stopaddress").child("service");
        EXPECT_EQ(attr(line, "fee"), "10000");
        EXPECT_EQ(attr(line, "gst"), "1000");
        form.reset();
    }
}

TEST_F(FirmFormsTest, AFailedSaveKeepsTheInput)
{
    const std::pair<devserver::Reply, QString> replies[] = {
        {devserver::Reply::zel(QStringLiteral("<job command=\"replace\" STATUS=\"FAILURE\" message=\"Locked\"/>")),
         QStringLiteral("Failed to modify job.\rLocked")},
        {devserver::Reply::hangUp(), QStringLiteral("No answer came in time, so the change to job 1002 may have gone "
                                                     "through.\rIt is not sent again unless you say so.")},
    };
    for (const auto &[reply, shown] : replies) {
        for (int which = 0; which < 3; ++which) {
            SCOPED_TRACE(which);
            answer("job", "replace", reply);
            TFFirmJobModify *f = which == 0   ? static_cast<TFFirmJobModify *>(open<TFSetTimeDWE>(1002))
                                 : which == 1 ? static_cast<TFFirmJobModify *>(open<TFSetTimeOGU>(1002))
                                              : static_cast<TFFirmJobModify *>(open<TFSetTimeSollen>(1002));
            // Something typed has to be there to show whether the failed save keeps it. The form
            // must stay visible, not be accepted, and still hold this text.
            f->visibleStops[1]->edit[0]->setText("New Name");
            f->OkClick();
            EXPECT_TRUE(f->isVisible());
            EXPECT_NE(f->result(), QDialog::Accepted);
            EXPECT_TRUE(dialogs().wasShown(shown));
            EXPECT_EQ(f->visibleStops[1]->edit[0]->text(), "New Name");
            form.reset();
        }
    }
}

// A completed job the completed list drops while its times are set: OK asks first.
TEST_F(FirmFormsTest, AJobThatLeavesTheListIsSavedOnlyWhenAsked)
{
    InitJobListHandler();
    // The job is put on the completed list before the form opens, so that the delete after it is a
    // departure the open form can notice. The notice arrives through the event loop, hence the
    // wait before it is read.
    corvane::test::PushListJob(lcInsert, 1003, today(), true);
    auto *f = open<TFSetTimeSollen>(1003);
    corvane::test::PushListJob(lcDelete, 1003, today(), true);
    ASSERT_TRUE(corvane::test::waitFor([] { return !dialogs().shown().empty(); }));
    EXPECT_EQ(dialogs().shown().front().text,
              "Job 1003 has left the job list: it was cancelled, completed or moved elsewhere.");
    server.clearReceived();
    // The No must be queued before OkClick, which asks its question while it runs. After it the
    // form stays open and no job request is sent.
    dialogs().queueAnswer(platform::DialogAnswer::No);
    f->OkClick();
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Job 1003 is no longer in the job list.\rSave your changes to it anyway?")));
    EXPECT_TRUE(commands().filter(QStringLiteral("job:")).isEmpty());
    EXPECT_TRUE(f->isVisible());
}

// The board's modify entry opens the site's own form for a job of its firm.
TEST_F(FirmFormsTest, TheBoardOpensEachFirmsForm)
{
    InstallJobFormHooks();
    InstallFirmFormHooks();
    // The names come in mixed letter case, and each must still find its form.
    const std::pair<const char *, const char *> sites[] = {
        {"brox", "Brox Job Modify"}, {"DWE", "DWE Job Modify"}, {"ogu", "OGU Transport Job Modify"}};
    for (const auto &[site, caption] : sites) {
        SCOPED_TRACE(site);
        __global_specific = QString::fromLatin1(site);
        QString seen;
        // Waits for the form however long its job takes to load on a busy machine.
        ModalWatch<QDialog> answer([&seen](QDialog &form) {
            seen = form.windowTitle();
            form.reject();
        });
        TListJob lj;
        lj.book = 1002;
        lj.bday = today();
        EXPECT_FALSE(jobFormHooks().RunModifyListJob(lj, false, false));
        EXPECT_EQ(seen, QString::fromLatin1(caption));
    }
}

TEST_F(FirmFormsTest, OGUShowsTheDriversRouteBesideTheForm)
{
    // The form grows to 1297 pixels, which a small screen could not show. When this returns false,
    // the checks below are not run here.
    if (!corvane::test::OnScreenOfSize(QSize(1600, 1000)))
        return;
    auto *f = open<TFSetTimeOGU>(1002);
    auto *ogu = static_cast<TFSetTimeOGU *>(f);
    ASSERT_TRUE(ogu->btnShowRoute->isVisibleTo(f));
    // The first click widens the form from 945 to 1297 and asks for the trail of the job's driver,
    // 12, on its day. The second click narrows it again, and the button's text says each time what
    // the next click does.
    ogu->ShowRouteClick();
    EXPECT_EQ(f->width(), 1297);
    EXPECT_EQ(ogu->btnShowRoute->text(), "Hide Route <<");
    const pugi::xml_node trail = request("lochist", "list").child("lochist");
    ASSERT_TRUE(trail);
    EXPECT_EQ(attr(trail, "drno"), "12");
    EXPECT_EQ(attr(trail, "date"), QString::number(today()));
    ogu->ShowRouteClick();
    EXPECT_EQ(f->width(), 945);
    EXPECT_EQ(ogu->btnShowRoute->text(), "Show Route >>");
}

TEST_F(FirmFormsTest, GlimstrowPayWaitingTimeAndItsSave)
{
    auto glimstrow = std::make_unique<TFJobModGlimstrow>();
    glimstrow->SetupModify(*LoadJobByJobNo(1002, today()));
    glimstrow->show();
    QCoreApplication::processEvents();
    TFJobModGlimstrow &g = *glimstrow;
    EXPECT_EQ(g.windowTitle(), "Glimstrow Mods");
    EXPECT_TRUE(g.payShown());
    EXPECT_EQ(g.TotalPay->text(), PrintDollar(GetDollar("32.40")));
    EXPECT_EQ(g.DAmountEx[1]->text(), PrintDollar(GetDollar("12.00")));
    EXPECT_TRUE(g.DAmountEx[0]->isReadOnly());
    EXPECT_TRUE(g.wtp->isEnabled());

    // The waiting time becomes a "WP" line in the first free row.
    g.wtp->setText("15");
    g.wtpExit(g.wtp);
    const TStop &drop = g.myJob.Stops[1];
    ASSERT_EQ(drop.SServices.size(), 3u);
    EXPECT_EQ(drop.SServices[2].Code, "WP");
    EXPECT_EQ(drop.SServices[2].qty, Currency::fromUnits(15));
    // A second entry has to change the WP line already there, from 15 to 20, and keep the count at
    // three. Another line would count the waiting time twice.
    g.wtp->setText("20");
    g.wtpExit(g.wtp);
    EXPECT_EQ(g.myJob.Stops[1].SServices[2].qty, Currency::fromUnits(20));
    EXPECT_EQ(g.myJob.Stops[1].SServices.size(), 3u);
    // Drops the price that the waiting time started, so OK goes straight to the save.
    g.RepriceTimer->stop();
    g.reprice = RepriceControl();

    // As on the OGU form, the handler is called by hand after the tick. The unlocked pay shows up
    // as overridepay on the booking, while the job element must carry no overriderating.
    g.man0->setChecked(true);
    g.CheckBox4Click();
    EXPECT_FALSE(g.DAmountEx[0]->isReadOnly());
    g.OkClick();
    EXPECT_EQ(g.result(), QDialog::Accepted);
    const pugi::xml_node replace = request("job", "replace").child("job");
    EXPECT_FALSE(replace.attribute("overriderating"));
    EXPECT_EQ(attr(replace.child("booking"), "noreprice"), "true");
    EXPECT_EQ(attr(replace.child("booking"), "overridepay"), "true");
}

TEST_F(FirmFormsTest, GlimstrowPaysTheDriverOnTheTypedQuantityAndRepricesOnEveryExit)
{
    PrefTimeModPays = true;
    auto glimstrow = std::make_unique<TFJobModGlimstrow>();
    glimstrow->SetupModify(*LoadJobByJobNo(1002, today()));
    glimstrow->show();
    QCoreApplication::processEvents();
    TFJobModGlimstrow &g = *glimstrow;
    // The pay is the sixth column of the service rows.
    int row = 0, column = 0, rows = 0, columns = 0;
    // getItemPosition counts from 0, so column 5 is the sixth, and the service line with index 1
    // sits on row 2.
    g.serviceGrid->getItemPosition(g.serviceGrid->indexOf(g.DAmountEx[1]), &row, &column, &rows, &columns);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 5);

    // Leaving a quantity re-prices even when it is unchanged.
    g.RepriceTimer->stop();
    // With the timer stopped and the control fresh, a running timer after QtyExit can come only
    // from that exit. The quantity was not changed; in the firms' other forms an unchanged value
    // starts no price.
    g.reprice = RepriceControl();
    g.QtyExit(1);
    EXPECT_TRUE(g.RepriceTimer->isActive());
    g.RepriceTimer->stop();
    g.reprice = RepriceControl();

    // A typed quantity is the driver's too, and the pricing call carries it as such.
    g.serviceFields[1].qty->setText(QStringLiteral("45"));
    g.QtyExit(1);
    const TService &weight = g.myJob.Stops[1].SServices[1];
    EXPECT_EQ(weight.qty, Currency::fromUnits(45));
    EXPECT_EQ(weight.dqty, Currency::fromUnits(45));
    // The timer's handler is called directly, which sends the price request at once. Stop and line
    // are found by numbers counted from 0, so servno 1 is the line whose quantity was just typed.
    g.RepriceTimerTimer();
    const pugi::xml_node priced = request("pricepay", "priceglimstrow").child("pricepay");
    const pugi::xml_node line =
        priced.find_child_by_attribute("stopaddress", "stopno", "1").find_child_by_attribute("service", "servno", "1");
    ASSERT_TRUE(line);
    EXPECT_EQ(attr(line, "dunits"), XMLGetString(45.0));

    // A waiting time's line pays the driver for the same minutes.
    g.wtp->setText(QStringLiteral("15"));
    g.wtpExit(g.wtp);
    ASSERT_EQ(g.myJob.Stops[1].SServices.size(), 3u);
    EXPECT_EQ(g.myJob.Stops[1].SServices[2].dqty, Currency::fromUnits(15));
}

TEST_F(FirmFormsTest, GlimstrowLoadsFromTheDocketWithTheFlagAfterTheCustomer)
{
    // Set up first, because RunModifyGlimstrowJob does not return until the form is closed.
    ModalWatch<TFJobModGlimstrow> close([](TFJobModGlimstrow &f) { f.reject(); });
    EXPECT_FALSE(RunModifyGlimstrowJob(1002, today(), false, true));
    // The load is the one request to the booking module: its attributes in wire order.
    QStringList names;
    QString docket;
    // The names of each booking request found are added to one list, so a second load would
    // lengthen it and fail the comparison. The order is part of the check: fromdocket comes
    // directly after cust.
    for (const devserver::Received &r : server.received()) {
        pugi::xml_document doc;
        doc.load_string(r.xmlText.toUtf8().constData());
        const pugi::xml_node booking = doc.document_element().child("booking");
        if (r.module != QLatin1String("booking") || !booking)
            continue;
        for (pugi::xml_attribute a : booking.attributes())
            names << QString::fromUtf8(a.name());
        docket = attr(booking, "fromdocket");
    }
    EXPECT_EQ(names, (QStringList{"book", "bday", "cust", "fromdocket", "command"}));
    EXPECT_EQ(docket, QStringLiteral("true"));
}

TEST_F(FirmFormsTest, GlimstrowJobNotAllocatedHasNoPayColumn)
{
    auto g = std::make_unique<TFJobModGlimstrow>();
    // Job 1001 has no driver, so there is no pay to show or to override. The save still carries
    // noreprice but leaves overridepay out.
    g->SetupModify(*LoadJobByJobNo(1001, today()));
    g->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(g->payShown());
    g->OkClick();
    const pugi::xml_node booking = request("job", "replace").child("job").child("booking");
    EXPECT_EQ(attr(booking, "noreprice"), "true");
    EXPECT_FALSE(booking.attribute("overridepay"));
}

// Job 1003's hourly line priced by hand ($270.00 over 4:30, a pay of
// $16.66) in each firm's form: its quantity, amounts and pay retyped as the
// value they hold in another form ("270" for "4:30", "270.00" for
// "$270.00", "297" with GST) change nothing and start no price, in a comma
// region and a point one; OK sends the job as it came.
TEST_F(FirmFormsTest, AValueRetypedInAnotherFormPricesNothing)
{
    const struct {
        const char *name;
        std::function<TFFirmJobModify *()> open;
    } forms[] = {
        {"Brox", [this] { return open<TFSetTimeBrox>(1003); }},
        {"DWE", [this] { return open<TFSetTimeDWE>(1003); }},
        {"OGU", [this] { return open<TFSetTimeOGU>(1003); }},
        {"Sollen", [this] { return open<TFSetTimeSollen>(1003); }},
    };
    // The same keys can mean different amounts in these two regions, as point and comma swap their
    // roles. That is why amounts with decimals are built with RegionalFigure in the table below.
    for (const QLocale &region : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::Australia)}) {
        const corvane::test::RegionalScope scope(region);
        for (const auto &c : forms) {
            SCOPED_TRACE(std::string(c.name) + " " + region.name().toStdString());
            // Each form's OK saves the job, so the store is seeded again and the hand-set price
            // written in before the next form loads it.
            store.seed(LocalToday());
            dialogs().clear();
            pugi::xml_node hr = store.booking(1003, today()).child("stopaddress").child("service");
            for (const auto &[name, cents] : {std::pair{"schfee", "27000"}, {"fee", "27000"}, {"gst", "2700"},
                                              {"pay", "1666"}, {"dpay", "1666"}})
                XMLSetAttribute(hr, name, QString::fromLatin1(cents));
            TFFirmJobModify *f = c.open();
            f->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            server.clearReceived();
            TFirmService &row = f->serviceFields[0];
            // The quantity is typed both ways because the forms differ in how they show it, 270
            // min in one and 4:30 in another, so at least one entry differs from the text in the
            // box. 297 is the charge of 270.00 with its 27.00 of GST.
            const std::pair<QLineEdit *, QString> retyped[] = {
                {row.qty, QStringLiteral("270")},
                {row.qty, QStringLiteral("4:30")},
                {row.TEx, corvane::test::RegionalFigure(region, "270.00", false)},
                {row.TEx, QStringLiteral("270")},
                {row.TInc, corvane::test::RegionalFigure(region, "297.0", false)},
                {row.dpay, corvane::test::RegionalFigure(region, "16.66", false)},
            };
            for (const auto &[box, typed] : retyped) {
                // The forms do not all offer the same boxes, and the pay may be read-only, so an
                // entry that a user could not type is passed over.
                if (!box || !box->isVisible() || !box->isEnabled() || box->isReadOnly())
                    continue;
                SCOPED_TRACE(typed.toStdString());
                const QString shown = box->text();
                // A real click, real keys and a Tab run the exit as a user would. Since the value
                // equals the one stored, the box has to return to its former wording, and neither
                // the timer nor the price control may be running.
                QTest::mouseClick(box, Qt::LeftButton);
                box->selectAll();
                QTest::keyClicks(box, typed);
                QTest::keyClick(box, Qt::Key_Tab);
                QCoreApplication::processEvents();
                EXPECT_FALSE(f->reprice.running());
                EXPECT_FALSE(f->Timer->isActive());
                EXPECT_EQ(box->text(), shown);
            }
            EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
            QTest::mouseClick(f->Button3, Qt::LeftButton);
            ASSERT_TRUE(corvane::test::waitFor([&] { return f->result() == QDialog::Accepted; }))
                << dialogs().shownTexts().join(u'|').toStdString();
            // A price asked for anywhere above could have replaced the hand-set charge, so the
            // replacement must be the sole request.
            EXPECT_EQ(commands(), QStringList{"job:replace"});
            const pugi::xml_node line =
                request("job", "replace").child("job").child("booking").child("stopaddress").child("service");
            EXPECT_EQ(attr(line, "fee"), "27000");
            EXPECT_EQ(attr(line, "units"), "270");
            form.reset();
        }
    }
}

// A credit typed into a row of each firm's form is taken as the job forms
// take one: -100.01 with GST is -90.92 and -9.09 of GST, the exact negation.
TEST_F(FirmFormsTest, ACreditIsTakenAsTheJobFormsTakeOne)
{
    const struct {
        const char *name;
        std::function<TFFirmJobModify *()> open;
    } forms[] = {
        {"Brox", [this] { return open<TFSetTimeBrox>(1001); }},
        {"DWE", [this] { return open<TFSetTimeDWE>(1001); }},
        {"OGU", [this] { return open<TFSetTimeOGU>(1001); }},
        {"Sollen", [this] { return open<TFSetTimeSollen>(1001); }},
    };
    for (const auto &c : forms)
        for (const bool withGst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (withGst ? " Inc" : " Ex"));
            dialogs().clear();
            TFFirmJobModify *f = c.open();
            QLineEdit *box = withGst ? f->serviceFields[0].TInc : f->serviceFields[0].TEx;
            // A form without this box has nothing to check.
            if (!box)
                continue;
            // 100.01 / 11 is 9.0918, taken as 9.09, which leaves 90.92. The sign must not alter
            // the rounding, so the credit splits into -9.09 and -90.92. Typed without GST, -90.92
            // is the charge as it stands.
            box->setText(withGst ? QStringLiteral("-100.01") : QStringLiteral("-90.92"));
            withGst ? f->AmountIncExit(0) : f->AmountExExit(0);
            f->Timer->stop();
            EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
            EXPECT_EQ(firstLine(*f).charge, Currency::fromCents(-9092));
            // An amount without GST leaves the GST to the form's price.
            if (withGst) {
                EXPECT_EQ(firstLine(*f).gst, Currency::fromCents(-909));
            }
            form.reset();
        }
}

// A duration the strict reader cannot read, typed into DWE's breaks or
// OGU's job times, is refused in words naming the box; the box shows again
// what it held and the hourly line keeps its quantity.
TEST_F(FirmFormsTest, AnUnreadableDurationIsRefusedInWordsAndTheLineKeepsItsMinutes)
{
    // 1h30 and 1:xx both begin with a readable 1, which must not be taken for a time by itself.
    const char *texts[] = {"abc", "1h30", "1:xx"};
    const auto said = [](const char *box, const char *text) {
        return QStringLiteral("%1: \"%2\" is not a time. Please enter minutes, or hours and minutes such as 1:30.")
            .arg(QString::fromLatin1(box), QString::fromLatin1(text));
    };
    {
        auto *dwe = static_cast<TFSetTimeDWE *>(open<TFSetTimeDWE>(1003));
        dwe->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dwe));
        // Both break boxes go by the name Break in the message. The text held before is read from
        // the box and compared later, so the check does not depend on the breaks the job was
        // loaded with.
        for (QLineEdit *box : {dwe->Edit15, dwe->Edit16})
            for (const char *text : texts) {
                SCOPED_TRACE(text);
                dialogs().clear();
                const QString held = box->text();
                QTest::mouseClick(box, Qt::LeftButton);
                box->selectAll();
                QTest::keyClicks(box, QString::fromLatin1(text));
                QTest::keyClick(box, Qt::Key_Tab);
                EXPECT_EQ(dialogs().shownTexts(), QStringList{said("Break", text)});
                EXPECT_EQ(box->text(), held);
                EXPECT_EQ(firstLine(*dwe).qty, Currency::fromUnits(270));
            }
        form.reset();
    }
    auto *ogu = static_cast<TFSetTimeOGU *>(open<TFSetTimeOGU>(1003));
    const std::pair<QLineEdit *, const char *> boxes[] = {{ogu->cTravelTime, "Customer Job Time"},
                                                          {ogu->cReturnTime, "Customer Return Time"},
                                                          {ogu->drTravelTime, "Driver Job Time"},
                                                          {ogu->drReturnTime, "Driver Return Time"}};
    for (const auto &[box, name] : boxes)
        for (const char *text : texts) {
            SCOPED_TRACE(std::string(name) + " " + text);
            dialogs().clear();
            // An accepted driver's time can fill the customer's boxes, so the four texts are
            // compared together: a refused one must not spill over into the others, change the
            // line's 270 minutes or start a price.
            const QString before[] = {ogu->cTravelTime->text(), ogu->cReturnTime->text(), ogu->drTravelTime->text(),
                                      ogu->drReturnTime->text()};
            box->setText(QString::fromLatin1(text));
            ogu->JobTimeExit(box);
            EXPECT_EQ(dialogs().shownTexts(), QStringList{said(name, text)});
            EXPECT_EQ(ogu->cTravelTime->text(), before[0]);
            EXPECT_EQ(ogu->cReturnTime->text(), before[1]);
            EXPECT_EQ(ogu->drTravelTime->text(), before[2]);
            EXPECT_EQ(ogu->drReturnTime->text(), before[3]);
            EXPECT_EQ(firstLine(*ogu).qty, Currency::fromUnits(270));
            EXPECT_FALSE(ogu->Timer->isActive());
        }
    form.reset();
    auto *sollen = static_cast<TFSetTimeSollen *>(open<TFSetTimeSollen>(1003));
    const std::pair<QLineEdit *, const char *> sollenBoxes[] = {{sollen->drLoadingTime, "Driver Loading Time"},
                                                                {sollen->drReturnTime, "Driver Return Time"},
                                                                {sollen->cTravelTime, "Customer Travel Time"},
                                                                {sollen->cUnloadingTime, "Customer Unloading Time"}};
    for (const auto &[box, name] : sollenBoxes)
        for (const char *text : texts) {
            SCOPED_TRACE(std::string(name) + " " + text);
            dialogs().clear();
            const QString held = box->text();
            box->setText(QString::fromLatin1(text));
            // For Sollen the refusal is reached through FillBroxTimes, which reads the boxes
            // together. Its message still has to name the one box at fault.
            sollen->FillBroxTimes();
            EXPECT_EQ(dialogs().shownTexts(), QStringList{said(name, text)});
            EXPECT_EQ(box->text(), held);
            EXPECT_EQ(firstLine(*sollen).qty, Currency::fromUnits(270));
            EXPECT_FALSE(sollen->Timer->isActive());
        }
}

// A hand types a quantity in a row and Tabs on, which has the job priced;
// while that price is held it types into a second box and leaves it (by Tab,
// or by pressing OK). Once the answer is in, both boxes show what was typed,
// and the second box's value is taken and priced in turn: the next price
// asked for carries it, and the OK pressed meanwhile waits for that price and
// saves both values.
TEST_F(FirmFormsTest, ABoxLeftWhileAPriceIsOnItsWayKeepsWhatWasTypedAndIsPriced)
{
    using corvane::test::TypeKeys;
    // HeldAnswer uses the three names to pick the request to hold back; prices goes by element and
    // command.
    struct PriceCall {
        const char *module, *element, *command;
    };
    const struct {
        const char *form;
        std::function<std::unique_ptr<TJobFormDialog>()> open;
        // Functions and not pointers, because the boxes do not exist until the form has been
        // opened.
        std::function<QLineEdit *(TJobFormDialog &)> first, second;
        QString firstKeys, secondKeys;
        QString firstShown, secondShown; // as the boxes show the values taken
        PriceCall price;
        // What the price request and the save carry of each value typed.
        QString firstCarried, secondCarried;
    } cases[] = {
        {"the job form",
         [] {
             auto f = std::make_unique<TFJobMod>();
             f->SetupModify(*LoadJobByJobNo(1002, today()));
             return std::unique_ptr<TJobFormDialog>(std::move(f));
         },
         [](TJobFormDialog &f) { return static_cast<TFJobMod &>(f).serviceFields[0].qty; },
         [](TJobFormDialog &f) { return static_cast<TFJobMod &>(f).serviceFields[1].qty; }, "2", "55", "2.00", "55.00 kg",
         {"booking", "booking", "QUOTE"}, "units=\"2\"", "units=\"55\""},
        {"the Glimstrow form's waiting time",
         [] {
             auto f = std::make_unique<TFJobModGlimstrow>();
             f->SetupModify(*LoadJobByJobNo(1002, today()));
             return std::unique_ptr<TJobFormDialog>(std::move(f));
         },
         [](TJobFormDialog &f) { return static_cast<TFJobMod &>(f).serviceFields[0].qty; },
         [](TJobFormDialog &f) { return static_cast<TFJobModGlimstrow &>(f).wtp; }, "2", "15", "2.00", "15",
         {"despatch", "pricepay", "priceglimstrow"}, "units=\"2\"", "code=\"WP\""},
    };
    const auto prices = [this](const PriceCall &p) {
        QStringList sent;
        for (const devserver::Received &r : server.received())
            if (r.element == QLatin1String(p.element) && r.command.compare(QLatin1String(p.command), Qt::CaseInsensitive) == 0)
                sent << r.xmlText;
        return sent;
    };
    for (const auto &c : cases)
        for (const bool pressOk : {false, true}) {
            SCOPED_TRACE(std::string(c.form) + (pressOk ? ", left by OK" : ", left by Tab"));
            dialogs().clear();
            std::unique_ptr<TJobFormDialog> f = c.open();
            f->show();
            f->activateWindow();
            ASSERT_TRUE(corvane::test::waitFor([&] { return f->isActiveWindow(); }));
            QLineEdit *first = c.first(*f), *second = c.second(*f);
            first->setFocus();
            ASSERT_TRUE(corvane::test::waitFor([&] { return first->hasFocus(); }));
            TypeKeys(f->windowHandle(), QStringLiteral("<Ctrl+A>") + c.firstKeys);
            server.clearReceived();
            QString shownMeanwhile;
            // Set up before the Tab that leaves the first box, so that this box's price is the one
            // held back. The function given here runs while the answer is withheld and plays the
            // user who goes on working in the second box.
            HeldAnswer held(server, QString::fromLatin1(c.price.module), QString::fromLatin1(c.price.element),
                            QString::fromLatin1(c.price.command), [&] {
                corvane::test::Hand hand(second);
                hand.click(second, second->rect().center());
                TypeKeys(f->windowHandle(), QStringLiteral("<Ctrl+A>") + c.secondKeys);
                if (pressOk) {
                    hand.wait(2000);
                    hand.click(f->Button3, f->Button3->rect().center());
                } else {
                    TypeKeys(f->windowHandle(), QStringLiteral("<Tab>"));
                }
                // Read while the first price is still out: the box has to show the bare keys, such
                // as 55, and not yet the form's wording, 55.00 kg.
                shownMeanwhile = second->text();
            });
            TypeKeys(f->windowHandle(), QStringLiteral("<Tab>"));
            const auto sent = [&] { return server.received().isEmpty() ? std::string("nothing") : commands().join(' ').toStdString(); };
            // One price held and two sent means that the second box asked for its own once the
            // first answer was in.
            ASSERT_TRUE(corvane::test::waitFor([&] { return held.held() == 1 && prices(c.price).size() == 2; }))
                << "sent: " << sent();
            EXPECT_EQ(shownMeanwhile, c.secondKeys);
            // The first request left before the second value was typed, so it must carry the first
            // value alone. The second has to carry both, which shows that the late answer to the
            // first overwrote neither.
            const QStringList asked = prices(c.price);
            EXPECT_TRUE(asked[0].contains(c.firstCarried)) << asked[0].toStdString();
            EXPECT_FALSE(asked[0].contains(c.secondCarried)) << asked[0].toStdString();
            EXPECT_TRUE(asked[1].contains(c.firstCarried) && asked[1].contains(c.secondCarried)) << asked[1].toStdString();
            // An OK pressed while a price was out has to wait for the second price and then save
            // both values. After a Tab the form stays open, and once no price is running the boxes
            // show the values in the form's own wording.
            if (pressOk) {
                ASSERT_TRUE(corvane::test::waitFor([&] { return f->result() == QDialog::Accepted; }))
                    << "sent: " << sent() << "; shown: " << dialogs().shownTexts().join('|').toStdString();
                QString replace;
                for (const devserver::Received &r : server.received())
                    if (r.element == QLatin1String("job") && r.command == QLatin1String("replace"))
                        replace = r.xmlText;
                EXPECT_TRUE(replace.contains(c.firstCarried) && replace.contains(c.secondCarried)) << replace.toStdString();
            } else {
                ASSERT_TRUE(corvane::test::waitFor([&] { return !f->reprice.running(); }));
                EXPECT_EQ(first->text(), c.firstShown);
                EXPECT_EQ(second->text(), c.secondShown);
                EXPECT_TRUE(f->isVisible());
            }
            // The second box is left and OK pressed while a price is out, yet the user is told
            // nothing: the waiting has to go by without a message.
            EXPECT_EQ(dialogs().shownTexts(), QStringList());
        }
}
