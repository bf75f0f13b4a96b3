#pragma once

// The completed job check's rules with no widgets in them: which completed
// jobs it lists, what its columns show, how a heading click sorts and what
// a pushed change does to its rows.

#include "board/grid/TZELColumn.h"
#include "jobs/JobKey.h"

#include <QString>

#include <functional>
#include <vector>

class TListJob;

namespace completedcheck {

// The list's columns; a column's number is also its kind.
enum Column : int { JobNo, Client, Driver, FromCompany, From, ToCompany, To, Rate, Qty, Ready, Alloc, Pickup, Complete,
                    Costed, ColumnCount };
inline constexpr TZELColumnDef ColumnTable[] = {
    {"JobNo", "JobNo", JobNo, true, 64},
    {"Client", "Client", Client, true, 70},
    {"Driver", "Driver", Driver, true, 64},
    {"From Company", "From Company", FromCompany, true, 100},
    {"From", "From", From, true, 100},
    {"To Company", "To Company", ToCompany, true, 100},
    {"To", "To", To, true, 100},
    {"Rate", "Rate", Rate, true, 40},
    {"Qty", "Qty", Qty, true, 64},
    {"Ready", "Ready", Ready, true, 70},
    {"Alloc", "Alloc", Alloc, true, 80},
    {"Pickup", "Pickup", Pickup, true, 80},
    {"Complete", "Complete", Complete, true, 80},
    {"Costed", "Costed", Costed, true, 64},
    {"", "", -1, false, 0},
};

// Checked once: a lower-case "o" among the job's flags.
bool IsCosted(const TListJob &job);
// Listed by a full load: every job with "Show All Jobs", else the unchecked ones.
bool Listed(const TListJob &job, bool showAll);
QString ColumnText(const TListJob &job, int column);
// Modify and Job Times are for jobs neither invoiced nor paid.
bool CanChange(const TListJob &job);
// The site refuses changes to a job another system booked.
bool RemoteJobBlocked(const TListJob &job, bool noModifyRemoteJobs);

// What a pushed change of the completed list does to the job's row.
enum class Step { Nothing, Delete, Refill, Add, Clear };
Step OnChange(int action, const TListJob *job, bool hasRow, bool showAll);

// The order a click on a column heading chooses; the "Qty" column keeps current.
int OrderOfColumn(int column, int current);
// Negative, 0 or positive; every order breaks ties by job day and number.
int Compare(const TListJob &a, const TListJob &b, int order);
using JobOfKey = std::function<const TListJob *(const JobKey &)>;
void Sort(std::vector<JobKey> &rows, const JobOfKey &jobOf, int order);

}
