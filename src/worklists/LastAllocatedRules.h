#pragma once

// The last allocated jobs window's rules with no widgets in them: how far
// back it looks, which jobs it takes and in what order, and its columns.

#include "board/grid/TZELColumn.h"
#include "jobs/JobKey.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class TListJob;

namespace lastalloc {

enum Column : int { JobNo, Date, CustJob, Customer, FromSuburb, ToSuburb, Driver, Allocated, PickedUp, Completed,
                    ColumnCount };
inline constexpr TZELColumnDef ColumnTable[] = {
    {"Job No", "Job No", JobNo, true, 55},
    {"Date", "Date", Date, true, 56},
    {"Cust Job#", "Cust Job#", CustJob, true, 63},
    {"Customer", "Customer", Customer, true, 88},
    {"From Suburb", "From Suburb", FromSuburb, true, 149},
    {"To Suburb", "To Suburb", ToSuburb, true, 118},
    {"Driver", "Driver", Driver, true, 64},
    {"Allocated", "Allocated", Allocated, true, 64},
    {"Picked Up", "Picked Up", PickedUp, true, 64},
    {"Completed", "Completed", Completed, true, 64},
    {"", "", -1, false, 0},
};

// The earliest allocation time taken: now less the minutes, as a time of
// day of at most 23 hours 59 minutes (999 minutes reach back 16:39).
QDateTime CutOff(const QDateTime &now, int minutes);
// Allocated today (by the date of now) at or after the cut-off.
bool Matches(const TListJob &job, const QDateTime &now, const QDateTime &cutOff);
// The matching jobs of the active list, then the completed list, by key,
// newest allocation first and equal allocations by the newest booking.
using ForEachJob = std::function<void(const std::function<void(const TListJob &)> &)>;
std::vector<JobKey> Search(const ForEachJob &active, const ForEachJob &completed, const QDateTime &now, int minutes);
QString ColumnText(const TListJob &job, int column);

}
