#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class TNote;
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

// The first stop after the pickup with no service line that names a rate
// (its index from 0), or -1 when every one has one.
int FirstStopWithoutService(const TZELJob &job);

// What a job lacks before it may be sent, a sentence each: a stop without a
// suburb or an address (named by its box, "Box 2/3"), then the missing
// service as the form has always said it. Empty when nothing is missing.
QStringList MissingBeforeSaving(const TZELJob &job);

// The job as a replacement carries it: written by the replacement's own
// writer and read back as a job the server returns is read, less the stops'
// ids (the server gives new stops theirs). Every field the replacement sends
// counts, the caller, prices and pay included: two jobs with the same text
// hold the same change.
QString ReplacedContentText(const TZELJob &job);

// Whether the job read again holds each of the notes a replacement carried
// more often than the job held it before: the server keeps every note it is
// sent, so a replacement it carried out leaves its notes there.
bool HoldsSentNotes(const TZELJob &onServer, const std::vector<TNote> &before, const std::vector<TNote> &sent);

// What a replacement that got no answer came to, by the job read again.
enum class ReplaceOutcome {
    WentThrough,      // the job holds all it carried, notes included
    NotTaken,         // the job is as it was before it was sent
    ChangedElsewhere, // neither: someone else changed the job meanwhile
};
// sent: the job as it was sent with the notes it carried; before: the job
// as it stood when it was sent.
ReplaceOutcome OutcomeOfReplace(const TZELJob &onServer, const TZELJob &sent, const std::vector<TNote> &sentNotes,
                                const TZELJob &before);

// The job as a form's change check compares it: all it would save, but for
// the stops' addresses, which their boxes hold until OK.
QString JobFormStateText(const TZELJob &job);

// What a field of the leg's second stop shows (references, own number): the
// stop's own value; on the first leg, which edits the job's value too, the
// job's when the stop has none.
QString LegFieldText(const QString &stopValue, const QString &jobValue, bool firstLeg);

// The "Picked Up" time of a leg: its first stop's done time; on the first
// leg, when the pickup stop carries none, the job's pickup time.
QDateTime LegPickupTime(const TZELJob &job, int leg);

// Which firm's own form modifies a job at this site.
enum class FirmForm { None, Brox, OGU, DWE, Glimstrow };
FirmForm FirmFormFor(const QString &siteKey, const QString &companyCode);
