#include "board/FormEscape.h"
#include "devserver/BookingServer.h"
#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/JobFormRules.h"
#include "jobedit/JobMod.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobedit/UnansweredBooking.h"
#include "jobs/TJobListHandler.h"
#include "link/UnansweredJournal.h"
#include "link/UnansweredWords.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/Preferences.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "support/Hand.h"
#include "support/HeldAnswer.h"
#include "support/TimeOutWhenHeld.h"
#include "support/JobListPush.h"
#include "support/RegionalFigures.h"
#include "support/SeededServer.h"
#include "support/TestClock.h"
#include "support/TestMain.h"
#include "support/TestValues.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::attr;
using corvane::test::PushListJob;

using corvane::test::dialogs;

// The seeded development server on loopback with FZELP pointed at it, and
// the customer picker answering with the customer set in pick.
class JobFormTest : public ::testing::Test, protected SeededServer {
protected:
    void SetUp() override
    {
        // The day seeded is the day the form books on and reads back.
        corvane::test::FixClockAt();
        ASSERT_TRUE(startSeededServer(LocalToday()));
        PrefGSTValue = 10;
        PrefGSTDivisor = 11;
        jobEditPickers().ZELCustomerSearch = [this](QWidget *, QString &code, QString &name, int key) {
            EXPECT_EQ(key, 117);
            if (pick.isEmpty())
                return false;
            code = pick;
            name = pick + QStringLiteral(" name");
            return true;
        };
    }
    void TearDown() override
    {
        form.reset();
        stopSeededServer();
        ResetJobEditPickers();
    }

    static int today() { return JobDayFromDate(LocalToday()); }

    // A brand-new job form, shown and past its customer choice.
    void openNewJob(const QString &customer)
    {
        pick = customer;
        form = std::make_unique<TFJobMod>();
        form->SetupBook(std::nullopt, false);
        form->show();
        corvane::test::waitFor([this] { return !form->CustomerCode->text().isEmpty() || !form->isVisible(); });
    }

    void openModify(int book)
    {
        const std::optional<TZELJob> job = LoadJobByJobNo(book, today());
        ASSERT_TRUE(job.has_value());
        form = std::make_unique<TFJobMod>();
        form->SetupModify(*job);
        form->show();
        QCoreApplication::processEvents();
    }

    void type(QLineEdit *edit, const QString &text) { edit->setText(text); }

    // A stop's suburb as "Set Suburb" gives it.
    void setSuburb(int stop, const QString &name, int code)
    {
        form->myJob.Stops[std::size_t(stop)].SSuburb = name;
        form->myJob.Stops[std::size_t(stop)].SCode = code;
    }

    // What the despatcher types into a new job: two addresses, the delivery's
    // suburb and a rate (on the first service row unless told).
    void fillNewJob(int rateRow = 0)
    {
        type(form->visibleStops[0]->edit[0], QStringLiteral("Acme Warehouse"));
        type(form->visibleStops[0]->edit[1], QStringLiteral("10 Pitt St"));
        type(form->visibleStops[1]->edit[0], QStringLiteral("Beta House"));
        type(form->visibleStops[1]->edit[1], QStringLiteral("3 Church St"));
        setSuburb(1, QStringLiteral("MARLFORD"), 2);
        type(form->Ref1, QStringLiteral("PO-77"));
        form->StopFieldExit(form->Ref1);
        type(form->serviceFields[std::size_t(rateRow)].code, QStringLiteral("STD"));
        form->CodeExit(rateRow);
        priceNow();
    }

    // The re-price timer's tick, without waiting for it.
    void priceNow()
    {
        form->RepriceTimer->stop();
        form->RepriceTimerTimer();
    }

    void pressOk() { QTest::mouseClick(form->Button3, Qt::LeftButton); }

    int received(const char *element, const char *command) const
    {
        int n = 0;
        for (const devserver::Received &r : server.received())
            if (r.element.compare(QLatin1String(element), Qt::CaseInsensitive) == 0 &&
                r.command.compare(QLatin1String(command), Qt::CaseInsensitive) == 0)
                ++n;
        return n;
    }

    void answer(const char *module, const char *element, const char *command, devserver::Reply reply)
    {
        server.registerHandler(QString::fromLatin1(module), QString::fromLatin1(element), QString::fromLatin1(command),
                               [reply](const devserver::Request &) { return reply; });
    }

    std::unique_ptr<TFJobMod> form;
    QString pick;
};

}

TEST_F(JobFormTest, NewJobIsBookedAsTheServerReceivesIt)
{
    openNewJob(QStringLiteral("ACME"));
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Book Job");
    EXPECT_EQ(form->Button3->text(), "Book Job");
    EXPECT_EQ(form->JobNumber->text(), "NEW JOB");
    EXPECT_EQ(form->visibleStops[0]->gb->title(), "KENFORD"); // the customer's suburb
    fillNewJob();
    EXPECT_EQ(received("booking", "QUOTE"), 1);
    EXPECT_EQ(form->serviceFields[0].desc->text(), "Standard");
    EXPECT_EQ(form->serviceFields[0].TEx->text(), PrintDollar(Currency::fromUnits(25)));

    pressOk();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Job Booked Job number 2001")));
    EXPECT_EQ(form->myJob.book, 2001);

    const pugi::xml_node booking = lastRequest().child("booking");
    EXPECT_EQ(server.received().last().module, "booking");
    EXPECT_EQ(attr(booking, "command"), "ADD");
    EXPECT_EQ(attr(booking, "bday"), XMLGetStringZELDateDDMMYYYY(LocalToday()));
    EXPECT_EQ(attr(booking, "smartrating"), "true");
    EXPECT_EQ(attr(booking, "operator"), "anna");
    EXPECT_EQ(attr(booking, "cust"), "ACME");
    EXPECT_FALSE(booking.attribute("overriderating"));
    EXPECT_FALSE(booking.attribute("despnote"));
    EXPECT_FALSE(booking.child("note"));

    const pugi::xml_node stored = store.booking(2001, today());
    ASSERT_TRUE(stored);
    EXPECT_EQ(attr(stored, "ref1"), "PO-77");
    const pugi::xml_node drop = stored.child("stopaddress");
    EXPECT_EQ(XMLGetNodeText(drop).trimmed(), "Beta House\n3 Church St");
    EXPECT_EQ(attr(drop.child("service"), "code"), "STD");
}

TEST_F(JobFormTest, RefusedCustomerClosesBeforeAnythingIsSent)
{
    openNewJob(QStringLiteral("BETA"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(dialogs().wasShown(
        QStringLiteral("You can not book jobs for this account\rThis account has been flagged as No Credit")));
    EXPECT_EQ(received("booking", "ADD"), 0);
}

TEST_F(JobFormTest, FailedBookingKeepsEverythingTyped)
{
    openNewJob(QStringLiteral("ACME"));
    fillNewJob();
    answer("booking", "booking", "ADD", devserver::Reply::hangUp());
    pressOk();
    ASSERT_EQ(dialogs().shownTexts().size(), 1);
    EXPECT_TRUE(dialogs().shownTexts().first().startsWith(
        QStringLiteral("No answer came in time, so the job may have been booked.\r")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->visibleStops[1]->edit[0]->text(), "Beta House");
    EXPECT_EQ(form->serviceFields[0].code->text(), "STD");
    EXPECT_EQ(form->Ref1->text(), "PO-77");

    // Sent again as the despatcher says, and refused this time.
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    answer("booking", "booking", "ADD",
           devserver::Reply::zel(QStringLiteral("<booking status=\"FAILED\" message=\"Account on stop\"/>")));
    pressOk();
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Failed to book job.\rAccount on stop")));
    EXPECT_TRUE(form->isVisible());

    devserver::installJobHandlers(server, store);
    pressOk();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(store.booking(2001, today()));
}

TEST_F(JobFormTest, OkDuringAPriceSavesOnceAndNotAgainAfterAFailure)
{
    openNewJob(QStringLiteral("ACME"));
    fillNewJob();
    answer("booking", "booking", "ADD",
           devserver::Reply::zel(QStringLiteral("<booking status=\"FAILED\" message=\"Busy\"/>")));
    form->RunPrice();
    pressOk();
    EXPECT_EQ(received("booking", "ADD"), 0); // waits for the price
    priceNow();
    EXPECT_EQ(received("booking", "ADD"), 1);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Failed to book job.\rBusy")));
    form->RunPrice();
    priceNow();
    EXPECT_EQ(received("booking", "ADD"), 1);
    EXPECT_TRUE(form->isVisible());
}

// A job form taken apart while its OK still waits for a price: the wait ends
// with it, running nothing of the form on parts already gone, nothing is
// sent, and the console takes input again.
TEST_F(JobFormTest, AFormDestroyedWhileItsOkWaitsEndsCleanly)
{
    ASSERT_NO_FATAL_FAILURE(openModify(1001));
    form->activateWindow();
    server.clearReceived();
    type(form->serviceFields[0].qty, QStringLiteral("7"));
    form->QtyExit(0);
    pressOk();
    ASSERT_TRUE(platform::AnswerWait::waiting(form.get()));
    form.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(received("booking", "QUOTE"), 0);
    EXPECT_EQ(received("job", "replace"), 0);

    QDialog next;
    auto *button = new QPushButton(QStringLiteral("Go"), &next);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    next.show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
}

TEST_F(JobFormTest, OverrideSendsNoQuote)
{
    PrefAllowPriceOverride = true;
    ASSERT_NO_FATAL_FAILURE(openModify(1001));
    ASSERT_TRUE(form->man0->isVisible());
    form->man0->setChecked(true);
    form->OverrideClick();
    EXPECT_FALSE(form->serviceFields[0].TInc->isReadOnly());
    server.clearReceived();
    type(form->serviceFields[0].qty, QStringLiteral("3"));
    form->QtyExit(0);
    priceNow();
    EXPECT_EQ(received("booking", "QUOTE"), 0);
    pressOk();
    EXPECT_EQ(attr(lastRequest().child("job"), "overriderating"), "true");
}

// With prices typed by hand nothing re-prices the job, so the empty row a
// new job starts with stays in it: a rate typed on the second row books
// that line alone, never a line without a rate.
TEST_F(JobFormTest, AnEmptyServiceRowIsNotBooked)
{
    PrefAllowPriceOverride = true;
    openNewJob(QStringLiteral("ACME"));
    form->man0->setChecked(true);
    form->OverrideClick();
    fillNewJob(1);
    ASSERT_EQ(form->myJob.Stops[1].SServices.size(), 2u);
    EXPECT_TRUE(form->serviceFields[0].code->text().isEmpty());
    pressOk();
    ASSERT_EQ(form->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();

    const pugi::xml_node booking = lastRequest().child("booking");
    EXPECT_EQ(attr(booking, "overriderating"), "true");
    QStringList sent;
    for (pugi::xml_node stop = booking.first_child(); stop; stop = stop.next_sibling())
        for (pugi::xml_node line = stop.child("service"); line; line = line.next_sibling("service"))
            sent << attr(line, "code") + QLatin1Char('/') + attr(line, "servno");
    EXPECT_EQ(sent, QStringList{QStringLiteral("STD/1")});
    QStringList stored;
    for (pugi::xml_node line = store.booking(2001, today()).child("stopaddress").child("service"); line;
         line = line.next_sibling("service"))
        stored << attr(line, "code");
    EXPECT_EQ(stored, QStringList{QStringLiteral("STD")});
}

TEST_F(JobFormTest, ModifiedJobIsReplacedWithItsChangeNote)
{
    ASSERT_NO_FATAL_FAILURE(openModify(1001));
    EXPECT_EQ(form->windowTitle(), "Modify Job Details");
    EXPECT_EQ(form->JobNumber->text(), "1001");
    type(form->Ref1, QStringLiteral("NEWREF"));
    form->StopFieldExit(form->Ref1);
    type(form->Weight, QStringLiteral("7"));
    form->StopFieldExit(form->Weight);
    server.clearReceived();
    pressOk();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(server.received().last().module, "despatch");

    const pugi::xml_node job = lastRequest().child("job");
    EXPECT_EQ(attr(job, "command"), "replace");
    EXPECT_EQ(attr(job, "book"), "1001");
    EXPECT_EQ(attr(job, "bday"), XMLGetStringZELDateDDMMYYYY(LocalToday()));
    EXPECT_EQ(attr(job, "driver"), "0");
    EXPECT_EQ(attr(job, "optr"), "anna");
    const pugi::xml_node booking = job.child("booking");
    EXPECT_EQ(attr(booking, "ref1"), "NEWREF");
    const pugi::xml_node note = booking.child("note");
    EXPECT_EQ(attr(note, "code"), "MOD");
    EXPECT_EQ(attr(note, "optr"), "anna");
    EXPECT_EQ(XMLGetNodeRawString(note, "note"),
              "Job modified from desmarin\rReference 1 changed\rWeight changed from 5 to 7");
    EXPECT_FALSE(note.next_sibling("note"));
    EXPECT_FALSE(job.next_sibling("job")); // no cubic lines

    EXPECT_EQ(attr(store.booking(1001, today()), "ref1"), "NEWREF");
}

// What was last typed in the box that holds the keyboard is saved however
// Ok is pressed: by its Alt+O as by the mouse.
TEST_F(JobFormTest, OkTakesWhatTheFocusedBoxHoldsHoweverItIsPressed)
{
    // %1 tells one press from the other: each saves a value of its own.
    const struct {
        const char *box;
        std::function<QLineEdit *(TFJobMod &)> field;
        QString typed;
        QString carried; // in the replace as sent
    } boxes[] = {
        {"Caller", [](TFJobMod &f) { return f.Caller; }, QStringLiteral("Mrs Hand %1"),
         QStringLiteral("caller=\"MRS HAND %1\"")},
        {"Reference 2", [](TFJobMod &f) { return f.Ref2; }, QStringLiteral("RH-%1"), QStringLiteral("ref2=\"RH-%1\"")},
        {"Weight", [](TFJobMod &f) { return f.Weight; }, QStringLiteral("9%1"), QStringLiteral("weight=\"9%1\"")},
        {"an address line", [](TFJobMod &f) { return f.visibleStops[0]->edit[1]; }, QStringLiteral("%1 Hand Lane"),
         QStringLiteral("%1 Hand Lane")},
    };
    const struct {
        const char *way;
        std::function<void(TFJobMod &)> press;
    } ways[] = {
        {"Alt+O", [](TFJobMod &f) { QTest::keyClick(f.focusWidget(), Qt::Key_O, Qt::AltModifier); }},
        {"the mouse",
         [](TFJobMod &f) {
             corvane::test::Hand hand(f.Button3);
             hand.wait(2000);
             hand.click(f.Button3, f.Button3->rect().center());
         }},
    };
    for (const auto &box : boxes)
        for (int w = 0; w < int(std::size(ways)); ++w) {
            SCOPED_TRACE(std::string(box.box) + " by " + ways[w].way);
            ASSERT_NO_FATAL_FAILURE(openModify(1001));
            form->activateWindow();
            ASSERT_TRUE(corvane::test::waitFor([&] { return form->isActiveWindow(); }));
            QLineEdit *field = box.field(*form);
            field->setFocus();
            ASSERT_TRUE(corvane::test::waitFor([&] { return field->hasFocus(); }));
            field->selectAll();
            QTest::keyClicks(field, box.typed.arg(w + 1));
            server.clearReceived();
            ways[w].press(*form);
            ASSERT_TRUE(corvane::test::waitFor([&] { return received("job", "replace") > 0; }));
            const QString sent = server.received().last().xmlText;
            EXPECT_TRUE(sent.contains(box.carried.arg(w + 1))) << sent.toStdString();
            EXPECT_TRUE(corvane::test::waitFor([&] { return !form->isVisible(); }));
            form.reset();
        }
}

TEST_F(JobFormTest, UnansweredOrRefusedReplaceKeepsTheFormOpen)
{
    ASSERT_NO_FATAL_FAILURE(openModify(1001));
    type(form->Ref2, QStringLiteral("KEEP ME"));
    form->StopFieldExit(form->Ref2);
    answer("despatch", "job", "replace", devserver::Reply::hangUp());
    pressOk();
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("No answer came in time, so the change to job 1001 may have gone "
                                                  "through.\rIt will be read again before anything is sent again.")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->Ref2->text(), "KEEP ME");

    answer("despatch", "job", "replace",
           devserver::Reply::zel(QStringLiteral("<job STATUS=\"FAILURE\" message=\"Job is locked\"/>")));
    pressOk();
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Failed to modify job.\rJob is locked")));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(JobFormTest, StopWithoutServiceIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(openModify(1002));
    form->myJob.Stops[2].SServices.clear();
    server.clearReceived();
    pressOk();
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Service on stop 2 is missing. Cannot update the job")));
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_TRUE(form->isVisible());
}

// OK asks about a time line of more than a day on any leg, as every form
// that saves a line's time does: No shows that leg with the focus in the
// line's quantity and sends nothing; Yes saves.
TEST_F(JobFormTest, ADayLongLineOnAnyLegIsAskedAboutBeforeTheSave)
{
    ASSERT_NO_FATAL_FAILURE(openModify(1002));
    form->NextLeg();
    type(form->serviceFields[0].code, QStringLiteral("HR"));
    form->CodeExit(0);
    priceNow();
    type(form->serviceFields[0].qty, QStringLiteral("25:00"));
    form->QtyExit(0);
    priceNow();
    form->PrevLeg();
    ASSERT_EQ(form->currentLeg, 0);

    server.clearReceived();
    dialogs().queueAnswer(platform::DialogAnswer::No);
    pressOk();
    EXPECT_EQ(dialogs().shownTexts(),
              QStringList{"The customer time of line 1 of leg 2 is 25:00 hours, more than 24 hours.\rSave it as it is?"});
    EXPECT_EQ(form->currentLeg, 1);
    EXPECT_EQ(form->focusWidget(), form->serviceFields[0].qty);
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_TRUE(form->isVisible());

    dialogs().clear();
    pressOk();
    EXPECT_EQ(form->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_EQ(attr(lastRequest().child("job").child("booking").child("stopaddress").next_sibling("stopaddress").child("service"),
                   "units"),
              "1500");
}

TEST_F(JobFormTest, LegsAndServiceRowsOfAModifiedJob)
{
    ASSERT_NO_FATAL_FAILURE(openModify(1002));
    // Leg 0 shows stop 1's lines and fields.
    EXPECT_EQ(form->serviceFields[0].qty->text(), "1.00");
    EXPECT_EQ(form->serviceFields[1].qty->text(), "40.00 kg");
    EXPECT_EQ(form->serviceFields[1].TEx->text(), PrintDollar(Currency::fromUnits(20)));
    EXPECT_EQ(form->serviceFields[1].TInc->text(), PrintDollar(Currency::fromUnits(22)));
    EXPECT_TRUE(form->serviceFields[2].code->text().isEmpty());
    EXPECT_EQ(form->Weight->text(), "40");
    EXPECT_EQ(form->Ref1->text(), "D1");
    EXPECT_FALSE(form->Button1->isEnabled());
    EXPECT_TRUE(form->Button2->isEnabled());
    EXPECT_TRUE(form->Button8->isVisibleTo(form.get()));
    EXPECT_EQ(form->visibleStops[2]->lbl->text(), "3/3");

    form->NextLeg();
    EXPECT_EQ(form->currentLeg, 1);
    EXPECT_EQ(form->serviceFields[0].code->text(), "AD");
    EXPECT_TRUE(form->serviceFields[1].code->text().isEmpty());
    EXPECT_FALSE(form->Button2->isEnabled());

    // A typed time on an hourly line, then an amount with GST.
    type(form->serviceFields[0].code, QStringLiteral("HR"));
    form->CodeExit(0);
    // The new code's price first: its timer, still running, would otherwise
    // tick inside the quantity's exit and show the line again mid-check.
    priceNow();
    type(form->serviceFields[0].qty, QStringLiteral("1:30"));
    form->QtyExit(0);
    EXPECT_EQ(form->serviceFields[0].qty->text(), "90");
    EXPECT_EQ(form->myJob.Stops[2].SServices[0].qty, Currency::fromUnits(90));
    // The price that follows shows the line in minutes.
    priceNow();
    EXPECT_EQ(form->serviceFields[0].qty->text(), "90 min");

    type(form->serviceFields[0].code, QStringLiteral("NOPE"));
    form->CodeExit(0);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Failed to find this rate.")));
    EXPECT_EQ(form->myJob.Stops[2].SServices[0].Code, "HR");

    // Deleting the leg's right stop on the last leg goes back to leg 0.
    form->DeleteRightStop();
    EXPECT_EQ(form->myJob.Stops.size(), 2u);
    EXPECT_EQ(form->currentLeg, 0);
    EXPECT_FALSE(form->Button8->isVisibleTo(form.get()));
    EXPECT_FALSE(form->Button2->isEnabled());
}

TEST_F(JobFormTest, AddingAStopNeedsAService)
{
    openNewJob(QStringLiteral("ACME"));
    QTest::mouseClick(form->Button6, Qt::LeftButton);
    EXPECT_TRUE(dialogs().wasShown(
        QStringLiteral("You must have a service assigned to the job before adding an additional leg")));
    EXPECT_EQ(form->myJob.Stops.size(), 2u);
    fillNewJob();
    QTest::mouseClick(form->Button6, Qt::LeftButton);
    ASSERT_EQ(form->myJob.Stops.size(), 3u);
    EXPECT_EQ(form->currentLeg, 1);
    EXPECT_EQ(form->visibleStops.size(), 3u);
    EXPECT_EQ(form->visibleStops[2]->lbl->text(), "3/3");
    EXPECT_EQ(form->serviceFields[0].code->text(), "AD"); // the customer's added-drop rate for STD
    // The typed addresses went into the stops before the boxes were rebuilt.
    EXPECT_EQ(form->visibleStops[1]->edit[0]->text(), "Beta House");
}

TEST_F(JobFormTest, CopyAndCompletedModes)
{
    std::optional<TZELJob> model = LoadJobByJobNo(1002, today());
    ASSERT_TRUE(model.has_value());
    form = std::make_unique<TFJobMod>();
    form->SetupBook(model, true);
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->windowTitle(), "Create Job");
    EXPECT_EQ(form->Button3->text(), "Book Job");
    EXPECT_EQ(form->JobNumber->text(), "NEW JOB");
    EXPECT_EQ(form->myJob.book, NewJobPlaceholder);
    EXPECT_EQ(form->myJob.driver, 0);
    EXPECT_EQ(form->myJob.Stops[1].stopid, 0);
    EXPECT_EQ(form->myJob.Stops.size(), 3u);
    EXPECT_EQ(form->CustomerCode->text(), "ACME"); // no picker for a copy
    EXPECT_FALSE(form->Button10->isVisibleTo(form.get()));
    EXPECT_TRUE(form->advancedBooking->isVisibleTo(form.get()));
    form.reset();

    ASSERT_NO_FATAL_FAILURE(openModify(1003)); // completed
    for (QWidget *w : std::initializer_list<QWidget *>{form->Button10, form->Button11, form->Button7, form->Button6,
                                                        form->SpeedButton1, form->SpeedButton4})
        EXPECT_FALSE(w->isVisibleTo(form.get()));
    EXPECT_EQ(form->serviceFields[0].qty->text(), "270 min");
}

// The job's fields take the keyboard in the order they are drawn, Enter as
// Tab: Reference 1, Reference 2, Own Number, then the row under them,
// Caller (in Book Job only, where it is a stop), Pieces, Weight. From Weight
// Enter goes on, never back to Caller.
TEST_F(JobFormTest, TheJobsFieldsTakeTheKeyboardInTheOrderTheyAreDrawn)
{
    const auto movesFrom = [this](QLineEdit *from) -> QWidget * {
        QApplication::setActiveWindow(form.get());
        from->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->windowHandle(), Qt::Key_Return);
        return form->focusWidget();
    };
    openNewJob(QStringLiteral("ACME"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(movesFrom(form->Ref2), form->Ownno);
    EXPECT_EQ(movesFrom(form->Ownno), form->Caller);
    EXPECT_EQ(movesFrom(form->Caller), form->Pieces);
    EXPECT_EQ(movesFrom(form->Pieces), form->Weight);
    EXPECT_NE(movesFrom(form->Weight), form->Caller);
    form.reset();

    openModify(1002);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(movesFrom(form->Ownno), form->Pieces);
    EXPECT_NE(movesFrom(form->Weight), form->Caller);
}

TEST_F(JobFormTest, EntriesKeepOneFormAndReturnTheJobKey)
{
    int book = 0, bday = 0;
    pick.clear(); // the picker is cancelled
    EXPECT_FALSE(RunBookJob(book, bday));
    EXPECT_EQ(book, NewJobPlaceholder);
    EXPECT_EQ(bday, today());
    EXPECT_EQ(FJobMod, nullptr);
    EXPECT_EQ(received("booking", "ADD"), 0);

    int missing = 4242, day = today();
    EXPECT_FALSE(RunAddJob(missing, day)); // cannot be loaded
    EXPECT_EQ(FJobMod, nullptr);

    TFJobMod open;
    FJobMod = &open;
    int b = 0, d = 0;
    EXPECT_FALSE(RunBookJob(b, d));
    EXPECT_FALSE(RunModifyJob(TZELJob(), false, false));
    FJobMod = nullptr;
}

TEST_F(JobFormTest, BookedAndModifiedJobsReachTheJobList)
{
    devserver::ListServer lists;
    devserver::DespatchListStore despatchLists(lists);
    devserver::BookingServer bookings(server, store, despatchLists);

    TZELJob job;
    job.clno = QStringLiteral("ACME");
    job.bday = LocalToday();
    job.Stops.resize(2);
    job.Stops[0].SSuburb = QStringLiteral("KENFORD");
    job.Stops[1].SServices.resize(1);
    job.Stops[1].SServices[0].Code = QStringLiteral("STD");
    const CommandAnswerWith<int> booked = SendBooking(job, false);
    ASSERT_TRUE(booked.accepted);
    ASSERT_TRUE(corvane::test::waitFor(
        [&] { return despatchLists.findJob(QStringLiteral("joblist"), booked.value, today()) != nullptr; }));
    const devserver::ListRecord *item = despatchLists.findJob(QStringLiteral("joblist"), booked.value, today());
    EXPECT_EQ(item->value(QStringLiteral("client")), "ACME");
    EXPECT_EQ(item->value(QStringLiteral("serv")), "STD");
    // Seeded jobs are the list's own business.
    EXPECT_EQ(despatchLists.findJob(QStringLiteral("joblist"), 1001, today()), nullptr);
}

TEST_F(JobFormTest, EscapeAsksBeforeClosingAFormWithChanges)
{
    formescape::Install();
    const QStringList asked{QStringLiteral("Close this form without saving your changes?")};
    // Half a booking typed: Escape asks, and No keeps it with every key where it was typed.
    openNewJob(QStringLiteral("ACME"));
    QLineEdit *address = form->visibleStops[0]->edit[0];
    QTest::keyClicks(address, QStringLiteral("Acme Wareh"));
    dialogs().clear();
    dialogs().queueAnswer(platform::DialogAnswer::No);
    QTest::keyClick(address, Qt::Key_Escape);
    EXPECT_EQ(dialogs().shownTexts(), asked);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(address->text(), "Acme Wareh");
    // Yes closes it as Cancel does.
    dialogs().clear();
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    QTest::keyClick(address, Qt::Key_Escape);
    EXPECT_EQ(dialogs().shownTexts(), asked);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    form.reset();

    // A job opened and looked at closes on Escape.
    ASSERT_NO_FATAL_FAILURE(openModify(1001));
    QTest::keyClick(form->serviceFields[0].code, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);

    // A stop added by its button is a change though no field was typed in.
    ASSERT_NO_FATAL_FAILURE(openModify(1001));
    QTest::mouseClick(form->Button6, Qt::LeftButton);
    ASSERT_EQ(form->myJob.Stops.size(), 3u);
    dialogs().clear();
    dialogs().queueAnswer(platform::DialogAnswer::No);
    QTest::keyClick(form->serviceFields[0].code, Qt::Key_Escape);
    EXPECT_EQ(dialogs().shownTexts(), asked);
    EXPECT_TRUE(form->isVisible());
    formescape::Remove();
}

TEST_F(JobFormTest, AJobThatLeavesTheListIsToldAtOnceAndSavedOnlyWhenAsked)
{
    InitJobListHandler();
    PushListJob(lcInsert, 1001, today());
    ASSERT_NO_FATAL_FAILURE(openModify(1001));
    type(form->Ref2, QStringLiteral("BAY 9"));
    form->StopFieldExit(form->Ref2);

    // Another console cancels the job.
    PushListJob(lcDelete, 1001, today());
    const QString told = QStringLiteral("Job 1001 has left the job list: it was cancelled, completed or moved elsewhere.");
    ASSERT_TRUE(corvane::test::waitFor([&] { return dialogs().wasShown(told); }));
    EXPECT_TRUE(form->isVisible());

    const QString asked = QStringLiteral("Job 1001 is no longer in the job list.\rSave your changes to it anyway?");
    server.clearReceived();
    dialogs().queueAnswer(platform::DialogAnswer::No);
    pressOk();
    EXPECT_TRUE(dialogs().wasShown(asked));
    EXPECT_EQ(received("job", "replace"), 0);
    EXPECT_TRUE(form->isVisible());

    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    pressOk();
    EXPECT_EQ(received("job", "replace"), 1);
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(JobFormTest, AJobTheListSendsAgainAfterAClearHasNotLeft)
{
    InitJobListHandler();
    PushListJob(lcInsert, 1001, today());
    ASSERT_NO_FATAL_FAILURE(openModify(1001));
    // A refresh that empties the list and sends the job again.
    for (const int func : {lcClear, lcStart})
        PushListJob(func, 0, 0);
    PushListJob(lcInsert, 1001, today());
    PushListJob(lcFinish, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs().shown().empty());
    pressOk();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs().shown().empty()) << "saved without a question";

    // One that does not send it again: the job has gone.
    PushListJob(lcInsert, 1002, today());
    ASSERT_NO_FATAL_FAILURE(openModify(1002));
    for (const int func : {lcClear, lcStart, lcFinish})
        PushListJob(func, 0, 0);
    EXPECT_TRUE(corvane::test::waitFor([] {
        return dialogs().wasShown(
            QStringLiteral("Job 1002 has left the job list: it was cancelled, completed or moved elsewhere."));
    }));
}

TEST_F(JobFormTest, ADayJobShowsTheReferencesAndPickupItCarriesAndKeepsThem)
{
    // As the day's completed jobs come: references, own number and pickup
    // time on the booking only, none on the stops.
    const QString day = LocalToday().toString(QStringLiteral("yyyyMMdd"));
    store.putBooking(3200, today(), QStringLiteral(
        "<booking book=\"3200\" cust=\"ACME\" name=\"Acme Pty Ltd\" userno=\"PO-32200\" ref1=\"R10486\" "
        "company=\"1\" allocatedTo=\"12\" btime=\"{Y}200000\" atime=\"{Y}210000\" ptime=\"{Y}225600\" "
        "ctime=\"{Y}233000\" reqtime=\"{Y}203000\" optr=\"anna\" pieces=\"1\" weight=\"5\">"
        "<puaddress subno=\"1\" postcode=\"2048\" suburb=\"KENFORD\" stopid=\"7001\">Acme\n1 George St</puaddress>"
        "<stopaddress subno=\"2\" postcode=\"2100\" suburb=\"MARLFORD\" stopid=\"7002\" pieces=\"1\" weight=\"5\">"
        "Beta\n3 Church St<service servno=\"0\" number=\"1\" code=\"STD\" name=\"Standard\" basis=\"F\" "
        "units=\"1\" fee=\"27300\" gst=\"2730\" pay=\"16380\"/></stopaddress></booking>").replace(QStringLiteral("{Y}"), day));
    ASSERT_NO_FATAL_FAILURE(openModify(3200));
    EXPECT_EQ(form->Ref1->text(), "R10486");
    EXPECT_EQ(form->Ownno->text(), "PO-32200");
    EXPECT_EQ(form->PickupTime->text(), ZELPrintDateTime(QDateTime(LocalToday(), QTime(22, 56))));

    // Passing through the fields keeps what the job holds.
    for (QLineEdit *field : {form->Ref1, form->Ref2, form->Ownno})
        form->StopFieldExit(field);
    server.clearReceived();
    pressOk();
    ASSERT_EQ(form->result(), QDialog::Accepted);
    const pugi::xml_node booking = lastRequest().child("job").child("booking");
    EXPECT_EQ(attr(booking, "ref1"), "R10486");
    EXPECT_EQ(attr(booking, "userno"), "PO-32200");
    EXPECT_EQ(XMLGetNodeRawString(booking.child("note"), "note"), "Job modified from desmarin");
}

// A development server left running overnight: yesterday's job is still on
// the lists and a change made to it after midnight reaches them.
TEST_F(JobFormTest, AJobOnTheListBeforeMidnightTakesItsChangesAfterIt)
{
    const QDate day = LocalToday();
    SetLocalClockForTest(QDateTime(day, QTime(23, 59)));
    devserver::ListServer lists;
    devserver::DespatchListStore despatchLists(lists);
    devserver::BookingServer bookings(server, store, despatchLists);
    const int jobDay = JobDayFromDate(day);
    store.putBooking(801, jobDay, QStringLiteral("<booking cust=\"ACME\" sa=\"5\"><puaddress suburb=\"KENFORD\"/><stopaddress suburb=\"ELMVALE\"/></booking>"));
    bookings.publishBookings();
    ASSERT_NE(despatchLists.findJob(QStringLiteral("joblist"), 801, jobDay), nullptr);

    SetLocalClockForTest(QDateTime(day.addDays(1), QTime(0, 1)));
    XMLSetAttribute(store.booking(801, jobDay), "cust", QStringLiteral("BETA"));
    bookings.publishBookings();
    EXPECT_EQ(despatchLists.findJob(QStringLiteral("joblist"), 801, jobDay)->value(QStringLiteral("client")), "BETA");
}

// A job sent as the form opens it, or with part of it typed, is no job: what
// it lacks is said and nothing goes to the server.
TEST_F(JobFormTest, AJobWithoutSuburbAddressOrServiceIsRefusedNamingWhatIsMissing)
{
    const QString pickup = QStringLiteral("Box 1/2 (the pickup) has no address.");
    const QString suburb = QStringLiteral("Box 2/2 has no suburb: click the box to choose one.");
    const QString drop = QStringLiteral("Box 2/2 has no address.");
    const QString service = QStringLiteral("Service on stop 1 is missing. Cannot update the job");
    const auto addresses = [this] {
        type(form->visibleStops[0]->edit[0], QStringLiteral("Acme Warehouse"));
        type(form->visibleStops[1]->edit[0], QStringLiteral("Beta House"));
    };
    const struct {
        const char *name;
        std::function<void()> typed;
        QStringList missing;
    } cases[] = {
        {"nothing typed", [] {}, {pickup, suburb, drop, service}},
        {"the addresses only", addresses, {suburb, service}},
        {"all but the delivery's address",
         [this] {
             fillNewJob();
             type(form->visibleStops[1]->edit[0], QString());
             type(form->visibleStops[1]->edit[1], QStringLiteral("   "));
         },
         {drop}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        openNewJob(QStringLiteral("ACME"));
        c.typed();
        server.clearReceived();
        pressOk();
        EXPECT_EQ(dialogs().shownTexts(), QStringList{c.missing.join(QLatin1Char('\r'))});
        EXPECT_EQ(received("booking", "ADD"), 0);
        EXPECT_TRUE(form->isVisible());
        form.reset();
    }
}

// A change whose answer did not come in time may still have been made: the
// job is read again before anything is sent again, and the server's copy
// decides whether it goes.
TEST_F(JobFormTest, AModifyWithoutAnAnswerIsCheckedOnTheServerBeforeItIsSentAgain)
{
    // The change held back times out as it is held; the rest have their time.
    const TimeOutWhenHeld timeOut(server);
    const devserver::Handler replace = server.handler("despatch", "job", "replace");
    ASSERT_TRUE(replace);
    const QString unanswered = QStringLiteral("No answer came in time, so the change to job 1001 may have gone "
                                              "through.\rIt will be read again before anything is sent again.");
    const QString alreadyThere = QStringLiteral("Job 1001 already holds your change: it went through, and was not sent again.");
    const QString changedElsewhere =
        QStringLiteral("Job 1001 has been changed on the server and does not hold your change.\rSend your change over it?");
    const auto modNotes = [this] {
        int n = 0;
        for (pugi::xml_node note = store.booking(1001, today()).child("note"); note; note = note.next_sibling("note"))
            n += attr(note, "code") == QLatin1String("MOD");
        return n;
    };
    const struct {
        const char *name;
        bool appliedLate;    // else the server never took it
        bool changedMeanwhile; // by another console, before the retry
        int replacesSent;
        QStringList told;
    } cases[] = {
        {"taken by the server after the time-out", true, false, 1, {unanswered, alreadyThere}},
        {"never taken", false, false, 2, {unanswered}},
        {"never taken, and changed elsewhere", false, true, 2, {unanswered, changedElsewhere, changedElsewhere}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        store.seed(LocalToday());
        if (!c.appliedLate)
            server.registerHandler("despatch", "job", "replace",
                                   [](const devserver::Request &) { return devserver::Reply::hangUp(); });
        ASSERT_NO_FATAL_FAILURE(openModify(1001));
        const int notesBefore = modNotes();
        type(form->Ref1, QStringLiteral("LATE REF"));
        form->StopFieldExit(form->Ref1);
        server.clearReceived();
        if (c.appliedLate)
            server.holdRequests("despatch", "job", "replace");
        pressOk();
        EXPECT_TRUE(form->isVisible());
        // The server wakes and carries out what it held.
        server.releaseHeld();
        EXPECT_EQ(attr(store.booking(1001, today()), "ref1") == QLatin1String("LATE REF"), c.appliedLate);

        server.registerHandler("despatch", "job", "replace", replace);
        if (c.changedMeanwhile) {
            XMLSetAttribute(store.booking(1001, today()), "ref2", QStringLiteral("OTHER CONSOLE"));
            // Left to the answer it has ready.
            pressOk();
            EXPECT_EQ(dialogs().shown().back().defaultButton, platform::DialogAnswer::No);
            EXPECT_EQ(received("job", "replace"), 1) << "nothing goes unasked";
            EXPECT_TRUE(form->isVisible());
            dialogs().queueAnswer(platform::DialogAnswer::Yes);
        }
        pressOk();
        EXPECT_EQ(received("version", ""), c.changedMeanwhile ? 2 : 1) << "read again before each retry";
        EXPECT_EQ(received("job", "replace"), c.replacesSent);
        EXPECT_EQ(dialogs().shownTexts(), c.told);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(attr(store.booking(1001, today()), "ref1"), "LATE REF");
        EXPECT_EQ(modNotes(), notesBefore + 1) << "the change is made once";
        form.reset();
    }
}

// A change left unanswered when the console ended is on file from before it
// went: at the next start the job is read and whether it holds the change
// is said.
TEST_F(JobFormTest, AChangeLeftUnansweredIsSaidWithWhatTheJobHoldsAtTheNextStart)
{
    const TimeOutWhenHeld timeOut(server);
    const devserver::Handler replace = server.handler("despatch", "job", "replace");
    ASSERT_TRUE(replace);
    const QString cut = QStringLiteral("When the console last ended, no answer had come for the change to job 1001");
    const struct {
        const char *name;
        bool appliedLate;
        QString said;
    } cases[] = {
        {"taken after the time-out", true, cut + QStringLiteral(", but it went through: the job holds it.")},
        {"never taken", false,
         cut + QStringLiteral(", and the job does not hold it as it was sent: modify the job again if it is still wanted.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store.seed(LocalToday());
        if (!c.appliedLate)
            server.registerHandler("despatch", "job", "replace",
                                   [](const devserver::Request &) { return devserver::Reply::hangUp(); });
        ASSERT_NO_FATAL_FAILURE(openModify(1001));
        type(form->Ref1, QStringLiteral("LATE REF"));
        form->StopFieldExit(form->Ref1);
        if (c.appliedLate)
            server.holdRequests("despatch", "job", "replace");
        // The very same change left unanswered by the form before is asked
        // about first: sent again.
        dialogs().queueAnswer(platform::DialogAnswer::Yes);
        pressOk();
        ASSERT_TRUE(form->isVisible());
        // The console ends with the form up; the server then wakes.
        form.reset();
        server.releaseHeld();
        server.registerHandler("despatch", "job", "replace", replace);
        ASSERT_TRUE(corvane::test::waitFor(
            [&] { return (attr(store.booking(1001, today()), "ref1") == QLatin1String("LATE REF")) == c.appliedLate; }));
        unanswered::ForgetThisRun();
        const std::vector<unanswered::Entry> left = unanswered::LeftFromBefore();
        ASSERT_EQ(left.size(), 1u);
        const std::optional<unanswered::Finding> found = LookUpChange(left[0].record);
        ASSERT_TRUE(found) << "the server answered";
        EXPECT_EQ(found->said, c.said);
        // What the job holds now, beside what was typed.
        const unanswered::Field *ref1 = unanswered::FieldOf(found->now, QStringLiteral("Reference 1"));
        ASSERT_NE(ref1, nullptr);
        EXPECT_EQ(ref1->value == QLatin1String("LATE REF"), c.appliedLate) << ref1->value.toStdString();
        unanswered::Settle(left[0].id);
    }
}

// The server answers that the job changed is no longer there: said once, in
// those words, and settled; only a server that does not answer is asked
// again at the next start.
TEST_F(JobFormTest, AChangeToAJobTheServerNoLongerHoldsIsSaidOnce)
{
    RegisterJobFormLookUps();
    ASSERT_NO_FATAL_FAILURE(openModify(1001));
    form->myJob.book = 999999;
    // On file as Modify Job puts its change there.
    const UnansweredSend::Send words = ChangeWords(form->myJob);
    unanswered::Entry change;
    change.kind = words.lookUp;
    change.what = words.what;
    change.happened = words.happened;
    change.record = words.readBack;
    change.fields = words.fields;
    ASSERT_FALSE(unanswered::Write(change).isEmpty());
    form.reset();
    const QString cut = QStringLiteral("When the console last ended, no answer had come for the change to job 999999");
    const devserver::Handler load = server.handler("booking", "version");
    ASSERT_TRUE(load);
    server.registerHandler("booking", "version", [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    zelp->timeoutUnitMs = 20;
    unanswered::ForgetThisRun();
    dialogs().clear();
    unanswered::SayLeftFromBefore();
    EXPECT_EQ(dialogs().shownTexts(),
              QStringList{cut + QStringLiteral(", so it may have gone through. The server could not be asked what became "
                                               "of it: it is asked again at the next start.")});
    server.registerHandler("booking", "version", load);
    unanswered::ForgetThisRun();
    dialogs().clear();
    unanswered::SayLeftFromBefore();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{cut + QStringLiteral(", and job 999999 is no longer on the server.")});
    unanswered::ForgetThisRun();
    EXPECT_TRUE(unanswered::LeftFromBefore().empty()) << "said once";
}

// The answer is on its way while the despatcher presses again (a
// double-click, Enter, OK pressed while the prices come): the form takes no
// second press, says what it waits on, and sends once.
TEST_F(JobFormTest, ASecondPressWhileTheAnswerIsOnItsWaySendsOnceAndTheFormSaysItWaits)
{
    const struct {
        const char *name;
        bool newJob;
        bool pressedWhilePricing;
        const char *module, *element, *heldCommand; // the answer held back
        const char *sentCommand;                    // sent once
        const char *saying;
    } cases[] = {
        {"a booking", true, false, "booking", "booking", "ADD", "ADD", "Booking…"},
        {"a booking pressed while it is priced", true, true, "booking", "booking", "QUOTE", "ADD", "Booking…"},
        {"a change", false, false, "despatch", "job", "replace", "replace", "Saving…"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        if (c.newJob) {
            openNewJob(QStringLiteral("ACME"));
            fillNewJob();
        } else {
            ASSERT_NO_FATAL_FAILURE(openModify(1001));
            type(form->Ref1, QStringLiteral("PRESSED TWICE"));
            form->StopFieldExit(form->Ref1);
        }
        if (c.pressedWhilePricing)
            form->RunPrice();
        const QString okText = form->Button3->text();
        server.clearReceived();
        WaitingLook seen;
        HeldAnswer held(server, QString::fromLatin1(c.module), QString::fromLatin1(c.element),
                        QString::fromLatin1(c.heldCommand), [&] {
                            seen = WaitingLook::of(form.get(), form->Button3);
                            QTest::mouseClick(form->Button3, Qt::LeftButton);
                            QTest::mouseDClick(form->Button3, Qt::LeftButton);
                            QTest::keyClick(form->Button3, Qt::Key_Return);
                            QTest::keyClick(form.get(), Qt::Key_Enter);
                        });
        pressOk();
        ASSERT_TRUE(corvane::test::waitFor([&] { return form->result() == QDialog::Accepted; }))
            << dialogs().shownTexts().join('|').toStdString();
        EXPECT_EQ(held.held(), 1);
        EXPECT_EQ(received(c.element, c.sentCommand), 1);
        EXPECT_TRUE(seen.waiting);
        EXPECT_EQ(seen.pressedText, QString::fromUtf8(c.saying));
        EXPECT_TRUE(seen.buttonsOff);
        EXPECT_TRUE(seen.busyPointer);
        EXPECT_EQ(form->Button3->text(), okText);
        form.reset();
    }
}

// A change retried after no answer is judged taken or not by every field it
// carried: the caller, a line's price, its pay and the despatcher's note,
// each changed alone, are sent again when the server never took them, and
// found there when it took them late.
TEST_F(JobFormTest, AModifyRetryComparesEveryFieldTheChangeCarries)
{
    const TimeOutWhenHeld timeOut(server);
    PrefAllowPriceOverride = true;
    const devserver::Handler replace = server.handler("despatch", "job", "replace");
    ASSERT_TRUE(replace);
    const auto line = [this]() -> TService & { return form->myJob.Stops[1].SServices.front(); };
    const auto serverLine = [this] { return store.booking(1001, today()).child("stopaddress").child("service"); };
    const struct {
        const char *name;
        std::function<void()> change;
        std::function<bool()> onServer;
    } changes[] = {
        {"the caller",
         [this] {
             type(form->Caller, QStringLiteral("Mrs Late"));
             form->CallerExit();
         },
         [this] { return attr(store.booking(1001, today()), "caller") == QLatin1String("Mrs Late"); }},
        {"a line's price",
         [this] {
             // The despatcher prices the line by hand.
             QTest::mouseClick(form->man0, Qt::LeftButton);
             QLineEdit *amount = form->serviceFields[0].TEx;
             ASSERT_FALSE(amount->isReadOnly());
             amount->clear();
             QTest::keyClicks(amount, QStringLiteral("99.50"));
             form->AmountExExit(0);
             priceNow();
         },
         [&] { return XMLGetNodeCents(serverLine(), "fee") == Currency::fromDouble(99.5); }},
        {"a line's pay", [&] { line().dpay = Currency::fromUnits(7); },
         [&] { return XMLGetNodeCents(serverLine(), "pay") == Currency::fromUnits(7); }},
        {"the despatcher's note",
         [this] {
             TNote note;
             note.code = QStringLiteral("GEN");
             note.optr = QStringLiteral("anna");
             note.note = QStringLiteral("Ring the gate before delivery");
             form->usernote = note;
         },
         [this] {
             int n = 0;
             for (pugi::xml_node note = store.booking(1001, today()).child("note"); note; note = note.next_sibling("note"))
                 n += XMLGetNodeText(note) == QLatin1String("Ring the gate before delivery");
             return n == 1;
         }},
    };
    const QString alreadyThere = QStringLiteral("Job 1001 already holds your change: it went through, and was not sent again.");
    for (const auto &c : changes)
        for (const bool takenLate : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (takenLate ? ", taken late" : ", never taken"));
            dialogs().clear();
            store.seed(LocalToday());
            if (!takenLate)
                server.registerHandler("despatch", "job", "replace",
                                       [](const devserver::Request &) { return devserver::Reply::hangUp(); });
            ASSERT_NO_FATAL_FAILURE(openModify(1001));
            c.change();
            server.clearReceived();
            if (takenLate)
                server.holdRequests("despatch", "job", "replace");
            pressOk();
            EXPECT_TRUE(form->isVisible());
            server.releaseHeld();
            EXPECT_EQ(c.onServer(), takenLate);

            server.registerHandler("despatch", "job", "replace", replace);
            pressOk();
            EXPECT_EQ(received("job", "replace"), takenLate ? 1 : 2);
            EXPECT_EQ(dialogs().wasShown(alreadyThere), takenLate);
            EXPECT_EQ(form->result(), QDialog::Accepted);
            EXPECT_TRUE(c.onServer()) << "the change is made, once";
            form.reset();
        }
}

// An advance booking dated in the past is asked about; ticked and then
// unticked, the job is ready now again and says so.
TEST_F(JobFormTest, AnAdvanceBookingInThePastIsAskedAboutAndUntickedIsReadyNow)
{
    corvane::test::FixClockAt(QTime(10, 0));
    openNewJob(QStringLiteral("ACME"));
    fillNewJob();
    QTest::mouseClick(form->advancedBooking, Qt::LeftButton);
    ASSERT_TRUE(form->newReadyDate->isVisibleTo(form.get()));
    QTest::mouseClick(form->advancedBooking, Qt::LeftButton);
    EXPECT_LE(qAbs(form->myJob.timeR.secsTo(LocalNow())), 5);
    pressOk();
    ASSERT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(attr(lastRequest().child("booking"), "reqtime"), ConvertDateTimeToYYYYMMDDHHMMSS(form->myJob.timeR));
    form.reset();

    dialogs().clear();
    openNewJob(QStringLiteral("ACME"));
    fillNewJob();
    QTest::mouseClick(form->advancedBooking, Qt::LeftButton);
    const QDateTime past(LocalToday().addDays(-5), QTime(8, 0));
    form->newReadyDate->setDate(past.date());
    form->ReadyDateExit();
    type(form->newReadyTime, QStringLiteral("08:00"));
    form->ReadyTimeExit();
    ASSERT_EQ(form->myJob.timeR, past);
    const QString asked =
        QStringLiteral("The ready time %1 is in the past.\rBook the job for that time anyway?").arg(ZELPrintDateTime(past, true));
    server.clearReceived();
    dialogs().queueAnswer(platform::DialogAnswer::No);
    pressOk();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{asked});
    EXPECT_EQ(received("booking", "ADD"), 0);
    EXPECT_TRUE(form->isVisible());
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    pressOk();
    ASSERT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(attr(lastRequest().child("booking"), "reqtime"), ConvertDateTimeToYYYYMMDDHHMMSS(past));
}

// The stop strip is a framed window on the stop boxes: a box beside the leg
// in view is seen in part inside its frame, and the stop buttons and their
// headings stand clear of it.
TEST_F(JobFormTest, AThreeStopJobsThirdBoxStaysInsideTheStopStrip)
{
    ASSERT_NO_FATAL_FAILURE(openModify(1002));
    const auto *frame = qobject_cast<QFrame *>(form->ScrollBox);
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(frame->frameWidth(), 0);
    const auto onForm = [this](const QWidget *w) { return QRect(w->mapTo(form.get(), QPoint()), w->size()); };
    const QRect strip = onForm(form->ScrollBox);
    const QRect third = onForm(form->visibleStops[2]->gb);
    EXPECT_TRUE(third.intersects(strip)) << "its edge shows beside the leg in view";
    std::vector<QWidget *> side{form->Button7, form->Button5, form->Button8, form->Button9, form->SpeedButton1,
                                form->SpeedButton2, form->Button6, form->Button1, form->Button2, form->Button11};
    for (QLabel *l : form->findChildren<QLabel *>())
        if (l->text() == QLatin1String("Left stop") || l->text() == QLatin1String("Right stop"))
            side.push_back(l);
    ASSERT_EQ(side.size(), 12u);
    for (QWidget *w : side)
        EXPECT_GE(onForm(w).left(), strip.right() + 8) << w->metaObject()->className();
}

// A quantity changed while the server does not price it: OK waits for the
// price, and when none comes says so and asks before the new quantity goes
// at the old price (No sends nothing, Yes saves as it stands). A later OK
// asks for the price again, and the price that came is the one saved.
TEST_F(JobFormTest, ANewQuantityIsNotSavedAtTheOldPriceUnasked)
{
    const devserver::Handler quote = server.handler("booking", "booking", "QUOTE");
    ASSERT_TRUE(quote);
    const QString asked = QStringLiteral("No price came from the server for the changes made, so the job still "
                                         "shows its price from before them.\rSave it at that price?");
    const auto savedLine = [this] { return lastRequest().child("job").child("booking").child("stopaddress").child("service"); };
    const auto setQuantity = [this](const char *qty) {
        type(form->serviceFields[0].qty, QString::fromLatin1(qty));
        form->QtyExit(0);
    };
    for (const bool takeOldPrice : {false, true}) {
        SCOPED_TRACE(takeOldPrice ? "saved at the old price" : "priced again");
        store.seed(LocalToday());
        dialogs().clear();
        server.registerHandler("booking", "booking", "QUOTE", quote);
        ASSERT_NO_FATAL_FAILURE(openModify(1001));
        setQuantity("7");
        priceNow();
        ASSERT_EQ(form->myJob.Stops[1].SServices[0].charge, Currency::fromUnits(175));

        server.registerHandler("booking", "booking", "QUOTE", [](const devserver::Request &) {
            return devserver::Reply::hangUp();
        });
        setQuantity("8");
        server.clearReceived();
        dialogs().queueAnswer(takeOldPrice ? platform::DialogAnswer::Yes : platform::DialogAnswer::No);
        pressOk();
        ASSERT_TRUE(corvane::test::waitFor([&] { return dialogs().wasShown(asked); }));
        QCoreApplication::processEvents();
        if (takeOldPrice) {
            ASSERT_TRUE(corvane::test::waitFor([&] { return form->result() == QDialog::Accepted; }));
            EXPECT_EQ(attr(savedLine(), "units"), "8");
            EXPECT_EQ(attr(savedLine(), "fee"), "17500");
            form.reset();
            continue;
        }
        EXPECT_EQ(received("job", "replace"), 0);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->Button3->isEnabled());

        // The server answers again: OK asks it, and saves what it says.
        server.registerHandler("booking", "booking", "QUOTE", quote);
        dialogs().clear();
        pressOk();
        ASSERT_TRUE(corvane::test::waitFor([&] { return form->result() == QDialog::Accepted; }))
            << dialogs().shownTexts().join('|').toStdString();
        EXPECT_EQ(received("booking", "QUOTE"), 2);
        EXPECT_FALSE(dialogs().wasShown(asked));
        EXPECT_EQ(attr(savedLine(), "units"), "8");
        EXPECT_EQ(attr(savedLine(), "fee"), "20000");
        form.reset();
    }
}

// A quantity or amount retyped as the value the line holds, in another form
// than the box shows ("270" or "4:30" for "270 min", "1.0" for "1.00", an
// amount without its currency sign), changes nothing and asks for no price,
// in a comma region and a point one.
TEST_F(JobFormTest, AValueRetypedInAnotherFormPricesNothing)
{
    const struct {
        int book;
        bool amount; // the Amount Ex box, else the quantity
        const char *plain;
    } cases[] = {{1003, false, "270"}, {1003, false, "4:30"}, {1003, true, "270.00"},
                 {1003, true, "270"},  {1002, false, "1.0"},  {1002, false, "1"},     {1002, true, "25"}};
    for (const QLocale &region : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::Australia)}) {
        const corvane::test::RegionalScope scope(region);
        for (const auto &c : cases) {
            SCOPED_TRACE(region.name().toStdString() + " " + std::to_string(c.book) + " " + c.plain);
            dialogs().clear();
            ASSERT_NO_FATAL_FAILURE(openModify(c.book));
            form->man0->setChecked(true);
            form->OverrideClick();
            server.clearReceived();
            const TService before = form->myJob.Stops[1].SServices[0];
            QLineEdit *box = c.amount ? form->serviceFields[0].TEx : form->serviceFields[0].qty;
            const QString shown = box->text();
            type(box, corvane::test::RegionalFigure(region, c.plain, false));
            box->setModified(true);
            c.amount ? form->AmountExExit(0) : form->QtyExit(0);
            EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join('|').toStdString();
            EXPECT_FALSE(form->RepriceTimer->isActive());
            EXPECT_EQ(box->text(), shown);
            const TService &after = form->myJob.Stops[1].SServices[0];
            EXPECT_EQ(after.qty, before.qty);
            EXPECT_EQ(after.charge, before.charge);
            EXPECT_EQ(after.f10, before.f10);
            EXPECT_EQ(received("booking", "QUOTE"), 0);
            form.reset();
        }
    }
}
