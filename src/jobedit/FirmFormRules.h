#pragma once

#include "link/Currency.h"

#include <QDateTime>
#include <QString>

// Rules of the firms' job-modify forms, apart from their widgets.

// One start/finish set of a job's times with its break in minutes.
struct TimeSet {
    QDateTime start, finish; // invalid when not entered
    int breakMinutes = 0;
};

// The worked minutes of two time sets: each set that has both times gives
// its whole minutes, less its break.
int WorkedMinutes(const TimeSet &first, const TimeSet &second);

// A picker's day with a typed "hh:nn" at the given second; invalid when the
// text is empty or no time.
QDateTime ComposeJobTime(const QDate &day, const QString &hhnn, int second);
// "ddmmyyyyhhnn"; a missing time travels as the zero date-time 30/12/1899 00:00.
QString BroxTimeText(const QDateTime &t);

// An amount typed with GST, split to the cent: GST is amount / divisor cut to
// cents, the charge the rest cut to cents and raised a cent when the amount
// still exceeds charge plus GST at the site's rate.
struct GstSplit {
    Currency charge;
    Currency gst;
};
GstSplit SplitInclusiveToCents(const Currency &inclusive, double gstValue, double gstDivisor);
// The charge with the site's GST added, as an amount-with-GST edit shows it.
Currency WithGst(const Currency &charge, double gstValue);

// "25.00%"; empty without pay, and without charge (no margin can be given).
QString MarginText(const Currency &totalCharge, const Currency &totalPay);
