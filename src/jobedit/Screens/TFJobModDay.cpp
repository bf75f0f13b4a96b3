// The job form's booking day, checked when a new booking is saved.
#include "jobedit/Screens/TFJobMod.h"

#include "jobedit/BookingDayRules.h"
#include "link/Clock.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QLabel>

bool TFJobMod::confirmBookingDay()
{
    if (!NewJob)
        return true;
    const QDate today = LocalToday();
    if (!BookingDayPassed(myJob.bday, today))
        return true;
    if (!platform::Dialogs::question(BookForTodayQuestion(myJob.bday, today)))
        return false;
    // A ready time the despatcher chose stays; one taken from the clock when
    // the form opened is now.
    MoveBookingToToday(myJob, LocalNow(), advancedBooking->isChecked());
    JobDate->setText(ZELDisplayDate(myJob.bday));
    BookedTime->setText(ZELPrintDateTime(myJob.timeB));
    ReadyTime->setText(ZELPrintDateTime(myJob.timeR));
    return true;
}
