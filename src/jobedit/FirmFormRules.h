#pragma once

#include "jobs/Gst.h"
#include "link/Currency.h"

#include <QDateTime>
#include <QString>

#include <initializer_list>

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

// The charge with the site's GST added, as an amount-with-GST edit shows it.
Currency WithGst(const Currency &charge, double gstValue);

// "25.00%"; empty without pay, and without charge (no margin can be given).
QString MarginText(const Currency &totalCharge, const Currency &totalPay);
// Texts that differ other than in case.
bool DiffersNoCase(const QString &a, const QString &b);

class TCustomer;
class TZELJob;

// A service line's quantity as a firm form's row shows it; time bases show
// "%d min" on the Brox form and hours and minutes ("1:30") on the others.
QString FirmQuantityText(QChar basis, const Currency &qty, bool hoursAndMinutes);

// The change note of the firms' forms: its first line, then the changed
// stop count, ready time, addresses, suburbs and service lines by position.
QString FirmChangeNoteText(const TZELJob &oldJob, const TZELJob &newJob);

// The firm forms' stop insertions around leg L (from stop L to L + 1). A new
// stop is a copy of stop L + 1 without address, proof of delivery, times or
// stop id. clearFirstAmounts also clears the charges and pay of the first
// line the new stop takes over (the OGU form's rule).
namespace firmlegs {
constexpr int MaxStops = 20;
void AddStopBefore(TZELJob &job, int L, bool clearFirstAmounts);
void AddStopBetween(TZELJob &job, int L, bool clearFirstAmounts);
void AddStopAfter(TZELJob &job, int L, const TCustomer *customer, bool clearFirstAmounts);
}

// The OGU form's job times: the six edits as typed, normalised to hours and
// minutes. Totals change the "T" lines of the first delivery stop.
struct OGUJobTimes {
    QString drTravel, drReturn, drTotal, cTravel, cReturn, cTotal;
};
struct OGUTimesOutcome {
    OGUJobTimes shown;
    int customerTotal = 0, driverTotal = 0;
    bool totalsChanged = false;
    // The first typed box that is not a time, and why in words: then nothing
    // else is worked out and the totals stand.
    QString OGUJobTimes::*refused = nullptr;
    QString error;
};
OGUTimesOutcome FillOGUJobTimes(const OGUJobTimes &typed);

// The Sollen form's minutes: loading, travel, unloading and return of one row.
struct SollenRow {
    QString loading, travel, unloading, ret, total;
};
struct SollenOutcome {
    SollenRow driver, customer;
    int driverTotal = 0, customerTotal = 0;
    bool totalsChanged = false;
    // The first typed box that is not a time (of the driver's row or the
    // customer's), and why in words: then nothing else is worked out.
    QString SollenRow::*refused = nullptr;
    bool refusedDriver = false;
    QString error;
};
SollenOutcome FillSollenTimes(const SollenRow &driver, const SollenRow &customer);

// Puts the totals into every "T" line of the job's first delivery stop; false
// when that stop has no line (then nothing is to be re-priced).
bool SetTimeLineQuantities(TZELJob &job, int customerMinutes, int driverMinutes);

// The day a typed stop time of day belongs to: the first valid of the
// candidates, else today.
QDateTime StopTimeOnDay(const QTime &time, std::initializer_list<QDateTime> candidates);
