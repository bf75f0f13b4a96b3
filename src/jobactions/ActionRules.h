#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

class TListJob;

// The rules of the job action dialogs, without widgets.

// ---- ETD ------------------------------------------------------------------

struct EtdChange {
    QDateTime etd;
    // Signed: an ETD before the reference time is sent as negative minutes,
    // since the server places the ETD by these minutes alone.
    int minutes = 0;
};

// The new ETD for a time of day typed by the despatcher: on the ready day
// when that is after today, else today; minutes from the ready time (the
// booking time when there is none), a part minute dropped. No ETD without a
// time: an empty or unreadable entry must not become midnight.
std::optional<EtdChange> ChangeEtd(const QDateTime &timeR, const QDateTime &timeB, QTime selected, const QDate &today);

// ---- notes and query texts ---------------------------------------------------

QString DelayNoteText(int minutes, const QString &reason);
QString DelayQueryText(int minutes, const QString &reason);
QString EtdNoteText(const QDateTime &etd, const QString &reason);
// The proof-of-delivery query; the name as given, the time "hh:nn".
QString PODQueryText(const QString &name, const QDateTime &t);

// ---- starting times of the time dialogs -----------------------------------------

struct DateAndTime {
    QDate date;
    QTime time;
    QString name;
};

// Proof of delivery: t when set, else now; t unset with no name takes the
// job's recorded proof of delivery when it has one.
DateAndTime PODStart(const QDateTime &t, const QString &name, const QDateTime &timePod, const QString &podName,
                     const QDateTime &now);
// Completion: t when set, else now; t unset on a completed job takes its
// proof-of-delivery time.
DateAndTime CompleteStart(const QDateTime &t, const QDateTime &timeC, const QDateTime &timePod, const QDateTime &now);

// ---- stop times ------------------------------------------------------------------

enum class StopTimePart { Date, Time };
// A typed date or time applied to a stop's arrival or departure: a date keeps
// the time of day (midnight when unset), a time keeps the date; a time on an
// unset value takes the whole value read.
QDateTime ApplyStopTime(const QDateTime &current, StopTimePart part, const QDateTime &entered);

// ---- advance ready times -----------------------------------------------------------

// The refusal text for a new ready time, empty when acceptable: not before
// now and at most 4 days after it.
QString AdvanceTimeRefusal(const QDateTime &newTime, const QDateTime &now);
// Whether an active job belongs in the list of the chosen area and customer
// filter: unallocated, no driver, in the area (by name, any case), and the
// customer's code (or, byName, the start of its name) matching the filter.
bool AdvanceTimeListed(const TListJob &job, const QString &jobAreaName, const QString &areaName,
                       const QString &customerFilter, bool byName);

// ---- event codes --------------------------------------------------------------------

// The event list of an event's `when`: 0 pickup, 1 delivery, 2 POD, 3 any
// time; -1 for one not offered.
int EventWhenList(const QString &when);
