#pragma once

// The despatcher check list's rules: which jobs it lists, its two orders
// and the first-line texts of its columns. Plain functions, no widgets.

#include "board/grid/SJob.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class TListJob;

namespace checklist {

// The columns of the list, left to right.
enum Column {
    TimesUp, JobNo, Client, From, To, Serv, St, Veh, Driver, Ready, Alloc, PUp, Split, DespatchNote, ColumnCount
};

// An allocated job still flagged "D" for the despatcher to check.
bool Qualifies(const TListJob &job);
// "Sort By Driver": driver number, then ready time.
bool DriverBefore(const TListJob &a, const TListJob &b);
// "Sort by Time": ready time, then driver number.
bool TimeBefore(const TListJob &a, const TListJob &b);
// The list's order: one of the two, then job number and day.
bool ListedBefore(const TListJob &a, const TListJob &b, bool byDriver);
using JobOfKey = std::function<const TListJob *(const JobKey &)>;
// Sorts job rows (no group rows) into the list's order.
void SortListed(std::vector<SJob> &rows, const JobOfKey &jobOf, bool byDriver);
// Puts added job rows into rows SortListed sorted the same way, each where a
// full sort would put it.
void InsertListed(std::vector<SJob> &sorted, std::vector<SJob> added, const JobOfKey &jobOf, bool byDriver);

// Minutes left until the job's time is up ("-5" once past); empty without an allowance.
QString TimesUpText(const TListJob &job, const QDateTime &now);
// A hub job: waiting in a depot drop box the site has.
bool IsHubJob(const TListJob &job);
// The first line of a cell; now is the server's time.
QString CellText(const TListJob &job, int column, const QDateTime &now);

}
