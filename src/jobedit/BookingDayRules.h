#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class TZELJob;

// A new booking takes its job day when the form opens. A form left open over
// midnight would book on a day that is over, where no board looks for it;
// the despatcher is asked to book it for today instead.

// Whether a booking whose form opened on bookingDay is saved on a later day.
bool BookingDayPassed(const QDate &bookingDay, const QDate &today);

// The question put before such a booking is sent.
QString BookForTodayQuestion(const QDate &bookingDay, const QDate &today);

// The booking made today: its job day and booked time from now, and its
// ready time too unless the despatcher chose one (an advanced booking).
void MoveBookingToToday(TZELJob &job, const QDateTime &now, bool keepReadyTime);
