#pragma once

// How the all allocated and completed work panels order and group their
// rows, and the texts of their headings: rules with no widgets in them.

#include "board/Frames/AllocatedOrder.h"
#include "board/grid/SJob.h"

#include <QDateTime>
#include <QString>

#include <QSet>

#include <functional>
#include <optional>
#include <vector>

class TListJob;

namespace worklist {

// The two panels share the sort machinery; a few orders and groups differ.
enum class Family { AllAllocated, Completed };

// A job row as the comparers see it: the cached job and the keys of the
// order worked out once per sort (local date-times are slow to convert and
// texts slow to compare without regard to case).
struct Item {
    const TListJob *job = nullptr;
    qint64 ready = 0; // wall-clock ms, the least value for none
    qint64 key = 0;   // the order's time or minutes
    QString text;     // the order's text, case folded
};
// now: the server time the overdue key is taken against.
Item MakeItem(const TListJob *job, int order, Family family, const QDateTime &now);
// Minutes past the job's ETD, signed and with whole days; a job without an
// ETD counts the minutes of the day of now.
qint64 OverdueMinutes(const QDateTime &etd, const QDateTime &now);
// The same on wall-clock milliseconds (the least value for no ETD).
qint64 OverdueMinutes(qint64 etdWallMs, qint64 nowWallMs);

// Comparers: negative, 0 or positive, ascending; each ends on a tie-break.
using Comparer = int (*)(const Item &, const Item &);
int CompareTime(const Item &a, const Item &b); // ready time, then job number
int CompareDriverNumber(const Item &a, const Item &b);
// The comparer of a sort order; null for an order that keeps the rows as added.
Comparer ComparerOf(int order, Family family);
// The allocated panel's status ranks and day captions serve here too.
using allocated::StatusRank;

using JobOfKey = std::function<const TListJob *(const JobKey &)>;
// Sorts job rows (no group rows) by the order, reversed when asked; an order
// without a comparer leaves them as they are. Rows whose job is gone stay last.
void SortRows(std::vector<SJob> &rows, const JobOfKey &jobOf, int order, bool reverse, Family family,
              const QDateTime &now);
// Puts added job rows into rows SortRows sorted by the same order, reversal,
// family and now, each where a full sort would put it.
void InsertRows(std::vector<SJob> &sorted, std::vector<SJob> added, const JobOfKey &jobOf, int order, bool reverse,
                Family family, const QDateTime &now);

// Whether a pushed change of the touched jobs leaves the grid's rows, under
// the order and its group headings, exactly as they are (see TouchedStayInPlace).
bool RowsStayInPlace(const std::vector<SJob> &grid, const QSet<JobKey> &touched,
                     const std::function<int(const JobKey &)> &gridRowOf,
                     const std::function<std::optional<SJob>(const JobKey &)> &rowOf, const JobOfKey &jobOf, int order,
                     bool reverse, Family family, const QDateTime &now, bool usa);
// Whether the order moves with the clock (the overdue order).
inline bool ClockOrdered(int order) { return order == 0; }
// The text a group heading row shows for the job under the order; empty
// with grouped false when the order has no groups.
QString GroupKey(int order, Family family, const TListJob &job, bool usa, bool &grouped);
// The time whose day heads a group under the order (allocation, completion
// or pickup); grouped false for the other orders.
QDateTime GroupTime(int order, Family family, const TListJob &job, bool &grouped);
// Whether the order heads its runs of rows at all.
bool HasGroups(int order, Family family);
// The sorted job rows with a heading row in front of each run of one key
// (compared without regard to case).
std::vector<SJob> AddGroups(int order, Family family, const std::vector<SJob> &rows, const JobOfKey &jobOf, bool usa);
// "No Time", else "ddd d/m/yyyy" ("ddd m/d/yyyy" in the US).
using allocated::GetTimeDescription;

// The order a heading click on a column of that kind asks for; -1 none.
int HeadingClickOrder(int kind, Family family);
// The column kind whose heading is bold under the order; -1 none.
int BoldKindOfOrder(int order, Family family);
// A heading click: the new order and reversal.
void HeadingClick(int kind, Family family, int &sortorder, int &reverseSort);
QString GetSortDescription(int order, bool reverse, Family family);

// "        All Allocated Work by <order> ", "        Completed Work" (no
// driver) or "        Completed Work by <order> ".
QString AllAllocatedHeading(int order, bool reverse);
QString CompletedHeading(int order, bool reverse, bool driverSelected);

}
