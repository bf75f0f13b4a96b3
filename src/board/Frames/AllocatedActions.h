#pragma once

#include <QPoint>

class TListJob;

// What the allocated work panels do to a job, without their widgets.
namespace allocated {

// Today as a job day.
int TodayJobDay();
// The job asks for a proof of delivery (or a reference) before completion.
bool NeedsPOD(const TListJob &job);
// The job asks for its times before completion.
bool NeedsTimes(const TListJob &job);
// Completion: the proof of delivery the job needs (with its query when the
// site asks for one), then its times, then the command. False when the
// despatcher cancelled a dialog.
bool CompleteWithChecks(const TListJob &job);

// The suburb keys of both allocated panels: C the driver's clear suburb, H
// his hold suburb, opened at the heading's screen point. False for any other
// key.
bool DriverSuburbKey(char16_t key, int drno, QPoint heading);

// The main window shows the job (none: no job); force shows it again.
void ShowJobInMain(const TListJob *job, bool force);
// The driver recommendation for the job.
void Recommend(const TListJob &job);
// Marks the job futile: asks for the futile number and reason at the screen
// point (x, y), sends the command and files a "FUT" note; an error box when
// the note cannot be filed. Nothing when the despatcher cancels.
void MarkFutile(const TListJob &job, int x, int y);

}
