#pragma once

#include "jobs/JobKey.h"
#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class TListJob;
class TNote;
class TZELJob;

// A booking sent that got no answer may still have been made: the server
// then pushes the new job on the job list like any other. These find it
// there by what the despatcher typed, so that it is never booked twice
// unasked.

// What a booking is known by on the job lists.
struct BookingTrace {
    QString customer;
    QString ref1, ref2, ownno;
    struct Stop {
        int subno = 0;
        QString name, street; // the address's first two lines
    };
    std::vector<Stop> stops;
    // The jobs on the lists that matched when the booking was sent: a job
    // found afterwards must be another one.
    QSet<JobKey> onListsBefore;
};

// The job's trace, with the jobs that already match it on the job lists.
BookingTrace TraceOfBooking(const TZELJob &job);

// Whether a list job carries what the booking sent: its customer,
// references, and each stop's suburb and first two address lines (the list
// cuts its texts short, so a cut text of ours counts).
bool ListJobMatchesBooking(const TListJob &listJob, const BookingTrace &trace);

// The active list's jobs that match the trace and were not there when it was taken.
std::vector<JobKey> NewJobsMatching(const BookingTrace &trace);

// How long a job just booked may take to come on the job lists.
constexpr int ListedLimitMs = 3000;
// Waits, the event loop turning, until the job numbered book is on the
// active list, or limitMs have passed; whether it is there.
bool WaitUntilListed(int book, int limitMs = ListedLimitMs);

// How a booking is said, and kept on file from before it goes until its
// answer comes or it is found on the lists, so that a console ended
// meanwhile looks for it at its next start, with everything typed for it.
// The booking is the act's first part; the despatcher's note, which goes
// once the job is booked, its second, on file whole but for the job's
// number: it is offered at the next start if it never went and the job is
// known.
UnansweredSend::Send BookingWords(const BookingTrace &trace, const TZELJob &job, const TNote *note = nullptr);
// The job a booking made, as its note takes it from the booking's answer.
QJsonObject BookedAs(int book, int bday);
// What became of a booking left on file: the job the server made of it
// (its number said, and what it holds beside what was typed), or none;
// nothing when the server could not tell. Its note takes the job found.
std::optional<unanswered::Finding> LookUpBooking(const unanswered::Entry &entry, int listsLimitMs = 10000);
// A change to a job (its replacement) said and kept on file likewise: the
// job as sent.
UnansweredSend::Send ChangeWords(const TZELJob &job);
// Whether the job as the server now holds it carries the change left on
// file, and what it holds beside each field.
std::optional<unanswered::Finding> LookUpChange(const QJsonObject &record);
// The look-ups of the bookings and changes left on file, for the next start.
void RegisterJobFormLookUps();
