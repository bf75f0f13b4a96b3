#pragma once

#include "manifests/ManifestRecords.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class TdriverDetails;

// The manifest builder's rules, without widgets.
namespace ManifestRules {

// ---- which jobs the builder takes and shows ------------------------------------

// May the job stand in the builder at all: not allocated (a drop-box job
// may be, when the site shows them), and either on a manifest already or of
// a service area 1..99 that the site manifests.
bool ShouldDisplayThisJob(const TListJob *job);

// The day rule of the available jobs: with old jobs shown, or a picker
// after today, the job's day is the picker's; otherwise the job is not after
// today, and only today's with onlyToday. An invalid jobDay never passes.
bool DayVisible(const QDate &jobDay, const QDate &picker, const QDate &today, bool showOldJobs, bool onlyToday);
// Whether "Only show Todays Jobs" is offered for that picker day.
bool OnlyTodayOffered(const QDate &picker, const QDate &today, bool showOldJobs);

// The available grid's sort: a column 0..16 or -1 for the default order
// (service area, then ready time). Ties fall to the default order, and jobs
// equal in that too to job day and number: one order however the list was
// made, whether sorted whole or a job at a time.
bool AvailableLess(const TListJob &a, const TListJob &b, int sortOrder);

struct AvailableTotals {
    qint64 pieces = 0, weight = 0, chargeQty = 0, deadWeight = 0;
    double volume = 0;
    int stops = 0;
    void add(const TListJob &job);
};
// Pieces, weights and volumes of ten million or more are taken for typing
// slips and left out; every job counts as a stop. Jobs: any list of them.
template <class Jobs = std::vector<TListJob>>
AvailableTotals SumAvailable(const Jobs &jobs)
{
    AvailableTotals t;
    for (const TListJob &j : jobs)
        t.add(j);
    return t;
}

// ---- a manifest's jobs -------------------------------------------------------------

// Ascending place on the manifest; equal places keep their order.
void SortBySequence(std::vector<TListJob> &jobs);
// The "Sort By Time" order: window start, then job day, then job number
// (jobs without a window first). The jobs in their new order.
std::vector<TListJob> SortedByTime(const std::vector<TListJob> &jobs);

struct ManifestTotals {
    int stops = 0;
    qint64 weight = 0, pieces = 0, chargeUnits = 0, deadWeight = 0;
    double volume = 0;
    int kilometres = 0;
    int minutes = 0; // estimated time; 0 without kilometres
};
using DistanceFn = std::function<int(int company, int fromSuburb, int toSuburb)>;
// Legs between the jobs' stop suburbs, from the start suburb and on to the
// finish suburb. Each job with a leg gets mandist and mantime; a first job
// without a start suburb keeps its values.
ManifestTotals CalcManifestTotals(std::vector<TListJob> &jobs, int startSuburb, int finishSuburb,
                                  const DistanceFn &distance);

// A typed window start (HHMM) with the site's default window (minutes,
// below 1 none): the finish to send, the start plus the window, not wrapped
// at midnight (2300 with two hours is 2500, the next day's 1:00 am); without
// a default window the job's present finish.
int DeliveryWindowFinish(int start, int defaultWindowMinutes, int currentFinish);

// A job's window start before the next one's: the manifest's order breaks the windows.
bool WindowsOutOfOrder(const TListJob &job, const TListJob *next);

// ---- texts -------------------------------------------------------------------------

// The builder's time cells: "hh:nn" for a time of today, else "d/mm hh:nn"
// ("m/d hh:nn" on US sites); empty when not set.
QString GridTime(const QDateTime &t, const QDate &today);
// The ready-time cell: with the pickup-time mark before ("AF ", "B4 ",
// "AT ") and " DE" after when the delivery time is marked too.
QString ReadyTimeText(const TListJob &job, const QDate &today);
// An HHMM value as "%d:%.02d", a finish kept past midnight as the time of
// day it means (2500 as 1:00); empty below 1.
QString WindowText(int hhmm);
// "%d:%.2d" of minutes as hours and minutes; empty below 1.
QString HoursMinutes(int minutes);
// The manifest box's text: number, description and day, or the id alone
// without a day; " (#driver)" when the manifest has a driver.
QString GetManifestDescription(const tman &m);
// A stop's line in the stops list: its name, " - " and its window.
QString StopCaption(const TListJob &stop);
// The question before a stop is deleted.
QString DeleteStopQuestion(const TListJob &stop);
// The warning before a manifest with jobs not ready for Tolvan is allocated;
// empty when every job is ready.
QString TolvanWarning(const std::vector<TListJob> &jobs);
// The totals of the allocation dialog.
struct AllocationTotals {
    int stops = 0;
    qint64 pieces = 0, weight = 0;
};
AllocationTotals SumForAllocation(const std::vector<TListJob> &jobs);

// A manifest job's suburb: "P/U - " and its pickup suburb for a pickup-only job.
QString ManifestJobSuburb(const tmanjob &j);
// "d/mm hh:nn" ("m/d hh:nn" on US sites); empty when not set.
QString CompletedText(const QDateTime &t);
// The text of a manifest record grid's cell by its column kind
// (ManifestColumn, ManifestJobColumn); showSmsNumber is the site's choice of
// the SMS number in place of the own number.
QString ManifestCellText(const tman &m, int kind);
QString ManifestJobCellText(const tmanjob &j, int kind, bool showSmsNumber);

// ---- a new non-job stop --------------------------------------------------------------

struct StopWindow {
    int swindow = 0, fwindow = 0; // sent; swindow 0 = none
    int recordFinish = 0;         // the new record's finish
};
// From the accepted start (midnight or invalid = none) and the duration box
// (empty = none): the finish wraps past midnight, 23:30 for 60 ending at
// 00:30, as every window is read back (WindowMinutes).
StopWindow NewStopWindow(const QTime &start, const QString &durationText);

// ---- allocation ------------------------------------------------------------------

enum class DriverCheck { Unknown, Finished, Ok };
// A driver may take a manifest unless his finish date lies before today.
DriverCheck CheckAllocationDriver(const TdriverDetails *driver, const QDate &today);
// The label beside the driver number: name, and "(worked %d days)" after it.
QString AllocationDriverLabel(const TdriverDetails &driver);

}
