#pragma once

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QDateTime;
class TListJob;
class TStop;

// What the allocated work panels do to a job, without their widgets.
namespace allocated {

// The job day that counts as today for completing work: today's by the
// server's clock, so a workstation whose clock is a day ahead cannot
// complete tomorrow's permanent work.
int TodayJobDay();
// F3's checks before a job is completed by key: a second press on the job
// just completed (lastJob, the panel family's own) is ignored once, so a
// repeated key does not complete it twice, and a permanent job of a day
// after today (job day) is refused.
bool KeyMayComplete(int &lastJob, const TListJob &job, int today);
// F7 and F8: the board's step to the previous or the next driver; empty
// while the board has none.
std::function<void()> DriverStep(bool next);
// The job asks for a proof of delivery (or a reference) before completion.
bool NeedsPOD(const TListJob &job);
// The job asks for its times before completion.
bool NeedsTimes(const TListJob &job);
// Asks the proof of delivery of leg (the customer's reference for a job
// marked "r"): a name given is recorded and, where the site asks, queried.
// Empty while the dialog is not there; false when the despatcher cancelled.
std::optional<bool> AskPOD(const TListJob &job, int leg);
// Before completion: the proof of delivery where the job needs one, and its
// times where it asks for them. False when the despatcher cancelled.
bool AskNeededPOD(const TListJob &job, int leg);
bool AskNeededTimes(const TListJob &job, QDateTime &start, QDateTime &finish);
// Completion: the proof of delivery the job needs (with its query when the
// site asks for one), then its times, then the command. False when the
// despatcher cancelled a dialog.
bool CompleteWithChecks(const TListJob &job);
// Picks the job up, or, when it is picked up already and the despatcher
// agrees, un-picks it. False when he does not.
bool TogglePickup(const TListJob &job);
// A stop of a menu of the job's stops: its suburb and postcode.
QString StopCaption(const TStop &stop);

// The stop of the job Direct Driver messages the driver about without a
// menu: the pickup before the job is picked up, the next stop after.
int DirectDriverStop(const TListJob &job);
// The message for stop k (the quick message, a blank and the stop's text);
// empty for a stop the job does not have.
QString DriverMessage(const TListJob &job, int k, const QString &quickMessage);
// Sends the driver of the job the message for stop k. Taken, the panels
// are told and a note at the pointer says what went to whom for
// SentNoteMs; refused or unanswered, a box says so.
constexpr int SentNoteMs = 5000;
void MessageDriverAbout(const TListJob &job, int k);

// The suburb keys of both allocated panels: C the driver's clear suburb, H
// his hold suburb, opened at the heading's screen point. False for any other
// key.
bool DriverSuburbKey(char16_t key, int drno, QPoint heading);

// The main window shows the job (none: no job); force shows it again.
void ShowJobInMain(const TListJob *job, bool force);
// The driver recommendation for the job.
void Recommend(const TListJob &job);
// Marks the job futile where the site allows it: asks for the futile number
// and reason at the screen point (x, y), sends the command and files a "FUT"
// note; an error box when the note cannot be filed, a warning that it may
// have been saved when no answer came (the same note again is asked about
// first). Nothing when the despatcher cancels.
void MarkFutile(const TListJob &job, int x, int y);
// The job form for changing the job's fees, where the site allows changes;
// true when the job was changed.
bool ChangeFees(const TListJob &job);

}
