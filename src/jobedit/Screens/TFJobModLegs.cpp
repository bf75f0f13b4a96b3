// The job form's stop boxes and legs.
#include "jobedit/Screens/TFJobMod.h"

#include "jobedit/Screens/JobFormWidgets.h"

#include "jobedit/ChangeNote.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/JobFormRules.h"
#include "jobedit/LegRules.h"
#include "jobedit/ServiceLineRules.h"
#include "jobs/Suburbs.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace jobform;

// ---------------------------------------------------------------- legs

void TFJobMod::InitLegs()
{
    // The old boxes go first because visibleStops and myJob.Stops are matched by index everywhere
    // else, so box i must stand for stop i.
    deleteStopBoxes();
    const int n = int(myJob.Stops.size());
    // The strip is never narrower than three stops: a two-stop job still gets 64 + 3 pitches, and
    // a five-stop job gets 64 + 5.
    strip->resize(64 + TStopAddress::Pitch * qMax(n, 3), strip->parentWidget()->height());
    for (int i = 0; i < n; ++i) {
        auto *box = new TStopAddress(64 + TStopAddress::Pitch * i, strip, i + 1, PrefMarkLegPickups);
        const TStop &stop = myJob.Stops[std::size_t(i)];
        box->SetAddress(stop, suburbCaption(stop.SSuburb, stop.SCode), i + 1, n);
        connect(box, &TStopAddress::frequentAddressClicked, this, &TFJobMod::boxFrequentAddress);
        connect(box, &TStopAddress::customerAddressClicked, this, &TFJobMod::boxCustomerAddress);
        connect(box, &TStopAddress::suburbClicked, this, &TFJobMod::boxSuburb);
        connect(box, &TStopAddress::pickupClicked, this, &TFJobMod::boxPickup);
        visibleStops.push_back(box);
    }
    // The rebuild forgets which leg and stop were on show, so a caller that wants another leg must
    // call ShowLeg afterwards, as afterInsert does.
    currentLeg = 0;
    m_shownStop = -1;
    layoutStrip();
}

// Leg L runs from stop L to stop L + 1, and the services shown are those of the stop it ends at.
// With three stops, leg 0 enables only Button2 and leg 1 only Button1. A leg number with no stop
// after it disables or hides the leg buttons and clears the pickup time.
void TFJobMod::ShowLeg(int legno)
{
    currentLeg = legno;
    const int n = int(myJob.Stops.size());
    layoutStrip();
    if (legno + 1 < n) {
        PickupTime->setText(ZELPrintDateTime(LegPickupTime(myJob, legno)));
        Button1->setEnabled(legno > 0);
        Button2->setEnabled(legno < n - 2);
        ShowServices(legno + 1);
        const bool deletable = !myJob.timeC.isValid() && n != 2;
        Button8->setVisible(deletable);
        Button9->setVisible(deletable);
    } else {
        Button1->setEnabled(false);
        Button2->setEnabled(false);
        Button8->hide();
        Button9->hide();
        PickupTime->clear();
    }
}

// Despite the name this enables or disables the buttons and hides none. Button11 ignores vis and
// depends only on the job having fewer than three stops.
void TFJobMod::SetButtonVisible(bool vis)
{
    for (QWidget *b : std::initializer_list<QWidget *>{Button7, Button5, Button6, Button8, Button9, SpeedButton1, SpeedButton2})
        b->setEnabled(vis);
    Button11->setEnabled(myJob.Stops.size() < 3);
}

// With __global_noreturnjobs a return is a real extra leg, offered only on a two-stop job whose
// timeC is not set. Otherwise it is the ReturnJob flag, and the button's caption tells which way
// the next click turns it.
void TFJobMod::updateReturnButton()
{
    if (__global_noreturnjobs) {
        Button11->setText(QStringLiteral("Set Return"));
        Button11->setVisible(myJob.Stops.size() == 2 && !myJob.timeC.isValid());
        ReturnFlag->hide();
    } else {
        ReturnFlag->setVisible(myJob.ReturnJob);
        Button11->setText(myJob.ReturnJob ? QStringLiteral("Unset Return") : QStringLiteral("Set Return"));
    }
    Button11->setEnabled(myJob.Stops.size() < 3);
}

// Returns true when the stop may not be added. Only a missing service is explained to the user,
// with the focus put on the first service code; other refusals are silent.
bool TFJobMod::refuseAdd(bool withService)
{
    const legs::AddRefusal why = legs::CanAddStop(myJob, withService);
    if (why == legs::AddRefusal::NoService) {
        platform::Dialogs::error(QStringLiteral("You must have a service assigned to the job before adding an additional leg"));
        serviceFields[0].code->setFocus();
    }
    return why != legs::AddRefusal::None;
}

// Shared ending of every change to the stops. InitLegs must come before ShowLeg because it resets
// the current leg to 0, and processExits, cleared by the callers, is raised again only once the
// new boxes and fields are in place.
void TFJobMod::afterInsert(int showLeg)
{
    InitLegs();
    ShowLeg(showLeg);
    RenumberStops();
    updateReturnButton();
    SetButtonVisible(true);
    RunPrice();
    processExits = true;
}

void TFJobMod::afterDelete(int showLeg)
{
    afterInsert(showLeg);
}

void TFJobMod::AddStopBeforeLeft()
{
    if (refuseAdd(true))
        return;
    // Exits are ignored from here until afterInsert, so focus changes during the rebuild do not
    // act on half-changed stops. SaveAddress must run before the stops shift, as it copies each
    // box to the stop with the same index.
    processExits = false;
    SaveAddress();
    legs::AddStopBeforeLeft(myJob, currentLeg);
    afterInsert(currentLeg);
}

void TFJobMod::AddStopBeforeRight()
{
    if (refuseAdd(true))
        return;
    processExits = false;
    SaveAddress();
    legs::AddStopBeforeRight(myJob, currentLeg);
    afterInsert(currentLeg);
}

void TFJobMod::AddStopAfter()
{
    // A leg needs two stops, so there is nothing to add after on a shorter job.
    if (int(myJob.Stops.size()) < 2 || refuseAdd(true))
        return;
    processExits = false;
    SaveAddress();
    legs::AddStopAfter(myJob, currentLeg, customer ? &*customer : nullptr, PrefAddLegsClearService);
    // The view moves on one leg, to the one that follows the leg the stop was added after.
    afterInsert(currentLeg + 1);
}

// Common path for both deletions, with the remove function choosing which end of the leg goes. A
// job keeps at least two stops, so with two or fewer nothing happens.
void TFJobMod::deleteStop(void (*remove)(TZELJob &job, int L))
{
    const int n = int(myJob.Stops.size());
    if (n <= 2)
        return;
    processExits = false;
    SaveAddress();
    // Taken before the removal, while n still counts the old stops. With four stops, deleting on
    // leg 2 (the last) shows leg 1 afterwards, while deleting on leg 0 stays on leg 0.
    const bool lastLeg = currentLeg == n - 2;
    remove(myJob, currentLeg);
    afterDelete(lastLeg ? currentLeg - 1 : currentLeg);
}

void TFJobMod::DeleteLeftStop()
{
    deleteStop(legs::DeleteLeftStop);
}

void TFJobMod::DeleteRightStop()
{
    deleteStop(legs::DeleteRightStop);
}

void TFJobMod::MoveStopRight()
{
    processExits = false;
    SaveAddress();
    const int n = int(myJob.Stops.size());
    legs::SwapLegStops(myJob, currentLeg);
    // The view follows the swapped stop to the next leg if there is one: of four stops, leg 0
    // leads to leg 1, but leg 2 stays since 2 + 2 is not below 4.
    afterDelete(currentLeg + 2 < n ? currentLeg + 1 : currentLeg);
}

void TFJobMod::MoveStopLeft()
{
    processExits = false;
    SaveAddress();
    legs::SwapLegStops(myJob, currentLeg);
    // The mirror of MoveStopRight: the view steps back a leg, except on leg 0, which has none
    // before it.
    afterDelete(currentLeg > 0 ? currentLeg - 1 : currentLeg);
}

void TFJobMod::SetReturnClick()
{
    if (__global_noreturnjobs) {
        if (refuseAdd(false))
            return;
        processExits = false;
        SaveAddress();
        legs::AddReturnLeg(myJob, currentLeg, customer ? &*customer : nullptr, PrefAddLegsClearService);
        afterInsert(currentLeg + 1);
        return;
    }
    // In this mode no stop is added, so the boxes stay as they are and only the button and the
    // price need refreshing.
    myJob.ReturnJob = !myJob.ReturnJob;
    updateReturnButton();
    RunPrice();
}

// Brings myJob up to date with what is typed, which must happen before stops are moved or the job
// is saved. The loop ends at the shorter of the two lists, and a refusal from storeLegFields is
// not looked at here.
void TFJobMod::SaveAddress()
{
    storeLegFields();
    for (std::size_t i = 0; i < visibleStops.size() && i < myJob.Stops.size(); ++i)
        myJob.Stops[i].SAddress = legs::JoinAddressLines(visibleStops[i]->lines());
}

void TFJobMod::boxFrequentAddress(TStopAddress *box)
{
    const int i = boxIndex(box);
    const auto &find = jobEditPickers().FindZELAddress;
    if (i < 0 || !find)
        return;
    const std::optional<TAddress> a = find(myJob.clno);
    if (!a)
        return;
    TStop &stop = myJob.Stops[std::size_t(i)];
    // Only the name is put in the job here; the five lines set in the box below become the full
    // address when SaveAddress next joins them.
    stop.SAddress = a->name;
    stop.SSuburb = suburbCaption(a->suburb, a->subno);
    stop.SCode = a->subno;
    stop.SPostcode = a->postcode;
    box->SetLines({a->name, a->addr1, a->addr2, a->addr3, a->addr4});
    box->SetCaption(stop.SSuburb);
    RunPrice();
}

void TFJobMod::boxCustomerAddress(TStopAddress *box)
{
    const int i = boxIndex(box);
    if (i < 0 || !customer)
        return;
    // Only the first line decides whether the user is asked: a box with that line empty is
    // overwritten without a question.
    if (!box->edit[0]->text().isEmpty()) {
        QString q = QStringLiteral("Are you sure you want to overwrite the address with the customers address\r\r") +
                    customer->name + QLatin1Char('\r');
        for (const QString &line : customer->daddr)
            q += line + QLatin1Char('\r');
        q += customer->dsuburb;
        if (!platform::Dialogs::question(q))
            return;
    }
    TStop &stop = myJob.Stops[std::size_t(i)];
    stop.SAddress = customer->daddr[0] + QLatin1Char('\r') + customer->daddr[1] + QLatin1Char('\r') + customer->daddr[2];
    stop.SSuburb = suburbCaption(customer->dsuburb, customer->dsubno);
    stop.SCode = customer->dsubno;
    // Cleared so that the previous address's postcode does not stay with the new suburb.
    stop.SPostcode = 0;
    box->SetLines({customer->name, customer->daddr[0], customer->daddr[1], customer->daddr[2], QString()});
    box->SetCaption(stop.SSuburb);
    RunPrice();
}

void TFJobMod::boxPickup(TStopAddress *box, bool on)
{
    const int i = boxIndex(box);
    if (i >= 0)
        myJob.Stops[std::size_t(i)].isPickup = on;
}

