/*
 * Tells whether a booking's day is over, words the question about it, and moves the booking to the
 * current day.
 */
#include "jobedit/BookingDayRules.h"

#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"

bool BookingDayPassed(const QDate &bookingDay, const QDate &today)
{
    // Qt sorts an unset date before every real one, so an unset booking day would count as passed
    // without the check.
    return bookingDay.isValid() && today.isValid() && bookingDay < today;
}

QString BookForTodayQuestion(const QDate &bookingDay, const QDate &today)
{
    // Both days in one form, two digits each, so that they read side by side
    // ("31/12/2026 … 01/01/2027").
    const QString form = __global_usa ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("This job was opened for %1 and that day is over.\rBook it for today, %2?")
        .arg(bookingDay.toString(form), today.toString(form));
}

void MoveBookingToToday(TZELJob &job, const QDateTime &now, bool keepReadyTime)
{
    job.bday = now.date();
    job.timeB = now;
    if (keepReadyTime && job.timeR.isValid())
        return;
    job.timeR = now;
    // ChangeNoteText reports a changed ready time whenever this is set.
    job.reqTimeChanged = QDateTime();
}
