#pragma once

// The drop box panel's rules with no widgets in them: which jobs are box
// jobs and which of them a despatcher sees, what the cells say, how the rows
// sort and group by hub, and which jobs a print command takes.

#include "board/grid/SJob.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TListJob;

namespace dropbox {

// On its way into a hub's box ("P") or in it ("B"); any other state is no box job.
bool IsBoxJob(const TListJob &job);
bool IsPending(const TListJob &job);
bool IsInBox(const TListJob &job);

// The despatcher works the hub of that index (PrefHubsSelected); an index
// outside the selection table (0 to 100) is never worked.
bool HubSelected(int boxno);
// A box job of a hub the despatcher works.
bool ShownInDropBox(const TListJob &job);

// The caption of a hub's group: its name, or the index itself for a hub the
// hub list does not name.
QString HubCaption(int boxno, const QStringList &hubs);

// A cell of a job row by column kind (DropBoxColumns.h); now is the server time.
QString CellText(const TListJob &job, int kind, const QDateTime &now);

// Orders, each after the hub: 2 job number, 3 client, 4 pickup suburb, 5
// delivery suburb, 6 service, 7 preallocated driver, anything else the ready
// time. Negative, 0 or positive.
int CompareBoxJobs(const TListJob &a, const TListJob &b, int order);
using JobOfKey = std::function<const TListJob *(const JobKey &)>;
// Sorts job rows (no group rows); rows whose job has gone go last.
void SortBoxRows(std::vector<SJob> &rows, const JobOfKey &jobOf, int order);
// Puts added job rows into rows SortBoxRows sorted by the same order, each
// where a full sort would put it.
void InsertBoxRows(std::vector<SJob> &sorted, std::vector<SJob> added, const JobOfKey &jobOf, int order);
// The sorted job rows with a heading row in front of each hub's first row.
std::vector<SJob> AddHubGroups(const std::vector<SJob> &rows, const JobOfKey &jobOf, const QStringList &hubs);
// The order a click on the heading of a column of that kind asks for; -1 none.
int HeadingClickOrder(int kind);

// The job rows a print command takes, in display order: those of the hub,
// or every job row for hub -1.
std::vector<JobKey> HubJobs(const std::vector<SJob> &rows, const JobOfKey &jobOf, int hub);
// The box name a dangerous-goods manifest is printed under.
QString BoxName(int hub, const QStringList &hubs);

// The marked job rows in display order, for a drag of several.
std::vector<JobKey> MarkedJobs(const std::vector<SJob> &rows);

}
