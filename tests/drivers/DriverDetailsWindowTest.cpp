/*
 * Drives the driver details window as an operator would and checks its widgets, the requests that
 * reach a test server and the dialogs shown. The fixture supplies the server, the driver records
 * and the helpers; a test sets the driver's fields and the global preferences first, opens the
 * window, then calls its handlers directly. Recorded requests add up over a test, so later counts
 * include earlier steps, while dialogs are cleared between steps. FDriverDetails points to the one
 * open window and becomes empty when it closes.
 */
#include "board/DriverServices.h"
#include "board/Frames/TFrameAllocated.h"
#include "drivers/DriversHooks.h"
#include "drivers/Screens/CompletedWorkPage.h"
#include "drivers/Screens/DriverDetailsDayPicker.h"
#include "link/ReferenceData.h"

#include "DriverDetailsFixture.h"
#include "support/ReadOff.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using corvane::test::dialogs;
using corvane::test::waitFor;

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class DriverDetailsWindowTest : public corvane::test::DriverDetailsFixture {};

}

TEST_F(DriverDetailsWindowTest, OneWindowFollowsTheDriverShown)
{
    // With no company, despatch number 12 only repeats the driver number and is hidden. State 4 is
    // logged off, so the button must offer "Log On".
    driver12->drcompany = QString();
    driver12->drloggedon = 4;
    driverServices().ShowDriverDetails(12);
    TFDriverDetails *w = FDriverDetails.data();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->DriverNumber->text(), "0012");
    EXPECT_EQ(w->DriverName->text(), "Ann Lee");
    EXPECT_EQ(w->Mobile->text(), "0412 345 678");
    // "12 " says no more than the driver number.
    EXPECT_FALSE(w->DespatchNo->isVisibleTo(w));
    EXPECT_EQ(w->btnLogOn->text(), "Log On");
    EXPECT_EQ(w->currentBasis, "H");
    EXPECT_EQ(w->currentHourly, 3000);
    // The hosted panel lists the driver's work alone.
    EXPECT_FALSE(w->globalAllocated->ShowAllDrivers->isChecked());
    EXPECT_TRUE(w->globalAllocated->runningInDriverDetails);
    EXPECT_EQ(w->globalAllocated->currentDriver, 12);
    EXPECT_EQ(w->currentPage(), TFDriverDetails::PageActive);
    EXPECT_EQ(driverServices().DriverDetailsWindow(), w);

    // Opening for another driver reuses the window; so does the main window's selection.
    driverServices().ShowDriverDetails(13);
    // The same pointer shows that the open window was switched to driver 13 and no second one was
    // made.
    EXPECT_EQ(FDriverDetails.data(), w);
    EXPECT_EQ(w->DriverName->text(), "Bo Chan");
    EXPECT_TRUE(w->DespatchNo->isVisibleTo(w));
    EXPECT_EQ(w->DespatchNo->text(), "B13 ");
    EXPECT_EQ(w->btnLogOn->text(), "Log Off");
    driverServices().DriverDetailsSetDriver(12);
    EXPECT_EQ(w->globalAllocated->currentDriver, 12);

    // A number the driver list does not know.
    w->SetDriver(77);
    EXPECT_EQ(w->DriverNumber->text(), "0077");
    EXPECT_EQ(w->DriverName->text(), "Unknown Driver");
    EXPECT_TRUE(w->Mobile->text().isEmpty());
    EXPECT_EQ(w->btnLogOn->text(), "Log On"); // as it was

    w->resize(1240, 800);
    // Closing stores the size in the globals and empties FDriverDetails, so w must not be used
    // from here on; the later checks go through the global pointer.
    w->close();
    EXPECT_FALSE(FDriverDetails);
    EXPECT_EQ(__global_driver_details_width, 1240);
    EXPECT_EQ(__global_driver_details_height, 800);
    ShowDriverDetails(13);
    ASSERT_TRUE(FDriverDetails);
    // The stored height of 800 is a wish, not a promise: on reopening it is cut down to the
    // screen. The check relies on the test screen being too short for 800.
    EXPECT_LT(FDriverDetails->height(), 800) << "made to fit its screen";
    EXPECT_EQ(FDriverDetails->DriverName->text(), "Bo Chan");
}

TEST_F(DriverDetailsWindowTest, VehicleTypeAndMapColour)
{
    // Filled before the window opens, so that the drop-down has entries to match. The lower-case
    // class "car" must find "CAR", and the trailing blank in "VAN " must not reach the driver or
    // the server.
    __global_vehicles = {{QStringLiteral("CAR"), QStringLiteral("Car")}, {QStringLiteral("VAN "), QStringLiteral("Van")}};
    driver12->drclass = QStringLiteral("car");
    driver12->droverridecolour = QStringLiteral("Pink");
    TFDriverDetails *w = OpenWindow();
    EXPECT_EQ(w->VehicleType->currentIndex(), 0);
    EXPECT_EQ(w->MapColour->currentText(), "Pink");

    // The handler is called directly with an index; entry 1 is "VAN ", stored and sent as "VAN".
    w->VehicleTypeChanged(1);
    EXPECT_EQ(driver12->drclass, "VAN");
    const auto vehicle = Requests("job", "drivervehicle");
    ASSERT_EQ(vehicle.size(), 1u);
    const pugi::xml_node v = Element(vehicle[0]);
    EXPECT_EQ(Attr(v, "drno"), "12");
    EXPECT_EQ(Attr(v, "vehicle"), "VAN");
    EXPECT_EQ(Attr(v, "optr"), "anna");

    // Entry 0 is the "none" choice and goes out as an empty colour, not as its caption; entry 6
    // goes out by name.
    w->MapColourChanged(0);
    w->MapColourChanged(6);
    const auto colours = Requests("job", "mapcolour");
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(Attr(Element(colours[0]), "colour"), "");
    EXPECT_EQ(Attr(Element(colours[1]), "colour"), "Orange");
    EXPECT_EQ(driver12->droverridecolour, "Pink"); // the server's next push brings it

    // With the server silent the driver's class changes all the same.
    {
        const TimeOutWhenHeld timeOut(server);
        server.holdRequests("despatch", "job", "drivervehicle");
        w->VehicleType->setCurrentIndex(0);
        w->VehicleTypeChanged(0);
        // One held request proves that the change was sent and left unanswered, rather than never
        // sent.
        EXPECT_EQ(timeOut.held(), 1);
    }
    EXPECT_EQ(driver12->drclass, "CAR");
    // Another type chosen after it asks first, No ready; on No nothing goes
    // and the drop-down goes back to the driver's class.
    dialogs().clear();
    // The drop-down is moved first because the handler is called by hand; otherwise there would be
    // nothing to put back on No. The single dialog also shows that moving it in code does not run
    // the handler a second time.
    w->VehicleType->setCurrentIndex(1);
    w->VehicleTypeChanged(1);
    ASSERT_EQ(dialogs().shown().size(), 1u) << dialogs().shownTexts().join('|').toStdString();
    EXPECT_EQ(dialogs().shown().front().text,
              "No answer came when the vehicle type \"Car\" for driver 12 was sent, so it may have been changed already.\r"
              "Change the vehicle type \"Van\" for driver 12 now?");
    EXPECT_EQ(dialogs().shown().front().defaultButton, platform::DialogAnswer::No);
    // The two are the answered "VAN" and the held "CAR", which counts as sent; the refused "Van"
    // adds none.
    EXPECT_EQ(Requests("job", "drivervehicle").size(), 2u);
    EXPECT_EQ(driver12->drclass, "CAR");
    EXPECT_EQ(w->VehicleType->currentIndex(), 0);
}

TEST_F(DriverDetailsWindowTest, QueryPDAAndLogOnSayWhatTheServerDid)
{
    driver12->drloggedon = 4;
    TFDriverDetails *w = OpenWindow();
    w->QueryPDAClick();
    const auto query = Requests("sendmessage");
    ASSERT_EQ(query.size(), 1u);
    EXPECT_EQ(Attr(Element(query[0]), "driver"), "12");
    EXPECT_EQ(Attr(Element(query[0]), "message"), "QUERYPDA");
    EXPECT_EQ(Attr(Element(query[0]), "username"), "anna");
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"Query has been sent to driver 12's PDA"}));

    dialogs().clear();
    // Replaces the server's normal reply with a refusal. Its ERROR text must appear on the second
    // line of the dialog, so the operator learns the reason.
    server.registerHandler("brelvinmobile", "sendmessage", [](const devserver::Request &) {
        return devserver::Reply::zel("<sendmessage STATUS='FAILED' ERROR='No mobile'/>");
    });
    w->QueryPDAClick();
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"The query could not be sent to driver 12's PDA\rNo mobile"}));
    dialogs().clear();
    {
        const TimeOutWhenHeld timeOut(server);
        server.holdRequests("brelvinmobile", "sendmessage");
        w->QueryPDAClick();
        EXPECT_EQ(timeOut.held(), 1);
    }
    // No answer is no failure: it may have reached the mobile.
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"No answer came in time, so the query to driver 12's PDA may have gone "
                                                   "through.\rIt is not sent again unless you say so."}));

    // Logged off: the button logs him on, and its caption follows the server.
    dialogs().clear();
    // The driver is still in state 4 from the start of the test, so this click asks for "on". The
    // caption changes only because the server accepted.
    w->LogOnClick();
    const auto logon = Requests("job", "logon");
    ASSERT_EQ(logon.size(), 1u);
    EXPECT_EQ(Attr(Element(logon[0]), "onoff"), "on");
    EXPECT_EQ(Attr(Element(logon[0]), "driver"), "12");
    EXPECT_EQ(w->btnLogOn->text(), "Log Off");
    // Set by hand so that the next click is a log off. The handler then refuses it, and the
    // caption has to stay "Log Off" because the driver is still on.
    driver12->drloggedon = 3;
    server.registerHandler("despatch", "job", "logon", [](const devserver::Request &) {
        return devserver::Reply::zel("<job command='logon' STATUS='FAILED' ERROR='Driver has work'/>");
    });
    w->LogOnClick();
    // Requests are kept in order of arrival, so the last one belongs to this click.
    EXPECT_EQ(Attr(Element(Requests("job", "logon").back()), "onoff"), "off");
    EXPECT_EQ(w->btnLogOn->text(), "Log Off");
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"Failed to log driver 12 off\rDriver has work"}));
    // No log-on state at all: nothing is sent.
    driver12->drloggedon = -1;
    w->LogOnClick();
    EXPECT_EQ(Requests("job", "logon").size(), 2u);
}

TEST_F(DriverDetailsWindowTest, ANewDriverReloadsCompletedWorkAndLeavesTheOtherPages)
{
    // One job for driver 12 and two for driver 13, so the row count alone tells whose work is
    // listed.
    CompleteJob(501, 12);
    CompleteJob(502, 13);
    CompleteJob(503, 13);
    TFDriverDetails *w = OpenWindow();
    w->ShowPage(TFDriverDetails::PageCompleted);
    EXPECT_EQ(w->completedPage->DatePicker->text(), "Todays Work");
    EXPECT_EQ(w->completedPage->rowKeys().size(), 1u);
    w->SetDriver(13);
    EXPECT_EQ(w->runOption, 2);
    // The rows for the new driver may arrive after SetDriver returns, so the test waits up to two
    // seconds for them.
    ASSERT_TRUE(waitFor([&] { return w->completedPage->rowKeys().size() == 2; }, 2000));
    EXPECT_EQ(w->currentPage(), TFDriverDetails::PageCompleted);

    for (int page : {TFDriverDetails::PageMessages, TFDriverDetails::PageHours, TFDriverDetails::PageFiles,
                     TFDriverDetails::PageWorkOrder}) {
        w->ShowPage(page);
        ASSERT_EQ(w->currentPage(), page);
        // Only the first pass really changes the driver, from 13 to 12. The later passes set 12
        // again, so choosing the same driver must also lead back to the active page.
        w->SetDriver(12);
        EXPECT_EQ(w->currentPage(), TFDriverDetails::PageActive) << page;
        EXPECT_TRUE(w->pageButtons[TFDriverDetails::PageActive]->isChecked());
    }
}

TEST_F(DriverDetailsWindowTest, PagesShownAndKeysForTheHostedPanel)
{
    // Set before the window opens, as the checks below look at it straight after opening. Pages
    // are withheld in two ways: paperwork and files have their buttons hidden, while GPS and hours
    // keep theirs visible but disabled.
    PrefReturnPaperwork = false;
    __global_driverfiles = false;
    __global_mapping = false;
    __global_user_profile = QStringLiteral("helpdeskbasic");
    PrefDriverNotes = true;
    TFDriverDetails *w = OpenWindow();
    EXPECT_FALSE(w->pageButtons[TFDriverDetails::PagePaperwork]->isVisibleTo(w));
    EXPECT_FALSE(w->pageButtons[TFDriverDetails::PageFiles]->isVisibleTo(w));
    EXPECT_FALSE(w->pageButtons[TFDriverDetails::PageGps]->isEnabled());
    EXPECT_FALSE(w->pageButtons[TFDriverDetails::PageHours]->isEnabled());
    EXPECT_TRUE(w->btnDriverNote->isVisibleTo(w));
    EXPECT_FALSE(w->completedPage->btnDelete->isVisibleTo(w));

    // Enter moves on to the next control.
    w->activateWindow();
    w->MapColour->setFocus();
    ASSERT_TRUE(waitFor([&] { return w->MapColour->hasFocus(); }, 2000));
    const int colour = w->MapColour->currentIndex();
    // The key goes to the native window and not straight to the drop-down, so it takes the route
    // of a real key press. The colour index is compared afterwards because Enter must move the
    // focus without choosing another colour.
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(w->MapColour->hasFocus());
    EXPECT_EQ(w->MapColour->currentIndex(), colour);
}

// The driver's mobile and phone are read off: a drag across either chooses
// it and Ctrl+C copies it, whatever had the keyboard before.
TEST_F(DriverDetailsWindowTest, TheMobileAndPhoneAreReadOff)
{
    driver12->drcompany = QString();
    driver12->drphone = QStringLiteral("(02) 9555 0100");
    driverServices().ShowDriverDetails(12);
    TFDriverDetails *w = FDriverDetails.data();
    ASSERT_TRUE(w);
    w->activateWindow();
    // Keyboard input such as Ctrl+C needs an active window, so nothing is tried until the window
    // system reports it active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (QLabel *value : {w->Mobile, w->Phone}) {
        SCOPED_TRACE(value->text().toStdString());
        // An empty label would match an empty copy and prove nothing, so the test stops here if a
        // value is missing.
        ASSERT_FALSE(value->text().isEmpty());
        // The copy is compared with the label's own text, since numbers may be regrouped for
        // display and differ from the driver's field.
        EXPECT_EQ(corvane::test::CopiedOff(value), value->text());
    }
}
