#include "jobedit/BookingDayRules.h"

#include "jobs/TZELJob.h"
#include "link/ZELTools.h"

bool BookingDayPassed(const QDate &bookingDay, const QDate &today)
{
    return bookingDay.isValid() && today.isValid() && bookingDay < today;
}

QString BookForTodayQuestion(const QDate &bookingDay, const QDate &today)
{
    return QStringLiteral("This job was opened for %1 and that day is over.\rBook it for today, %2?")
        .arg(ZELDisplayDate(bookingDay), ZELDisplayDate(today));
}

void MoveBookingToToday(TZELJob &job, const QDateTime &now, bool keepReadyTime)
{
    job.bday = now.date();
    job.timeB = now;
    if (keepReadyTime && job.timeR.isValid())
        return;
    job.timeR = now;
    job.reqTimeChanged = QDateTime();
}
