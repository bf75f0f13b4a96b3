#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class TZELJob;

// The job number a new booking shows until the server answers with its own.
constexpr int NewJobPlaceholder = 999929;

// The refusal text for a customer's credit status; empty when booking may go on.
QString CreditRefusal(const QString &crstat);

// A loaded or new job made ready to book again today: no number, times,
// drivers, goods lines or stop ids; booked and ready now by user.
void ResetForNewBooking(TZELJob &job, const QDateTime &now, const QString &user);

// The header's job number.
QString JobNumberCaption(const TZELJob &job, bool newJob, bool showOwnNo);

// The date of a job day given either as the integer job day or as
// YYYYMMDD; invalid for 0 or a day that does not exist.
QDate JobDayToDate(int bday);

// The first stop after the pickup with no service line (its index from 0),
// or -1 when every one has a line.
int FirstStopWithoutService(const TZELJob &job);

// Which firm's own form modifies a job at this site.
enum class FirmForm { None, Brox, OGU, DWE, Glimstrow };
FirmForm FirmFormFor(const QString &siteKey, const QString &companyCode);
