#pragma once

#include <functional>

class TListJob;
class TZELJob;
namespace query {
class TQuery;
}

// What the jobs library uses of the work lists, late jobs, drop box and
// queries subsystem, which comes later in the build order.

// Minutes taken off the allowance of jobs booked in advance; 0 until the
// late-jobs window sets it from its per-user setting "advmin".
extern int __global_timesupadvancedmins;

// Filled by that subsystem when it starts; empty hooks answer false.
struct WorkListsHooks {
    // "Notify Customer of Extra Charges" for the job at (x, y), or centred
    // with "&Not Now" when both are 0; true when closed with OK.
    std::function<bool(int x, int y, const TListJob &job)> RunCreateNotify;
    // "Query Job" on the job, or a reply to query when given; false at once
    // for no job. The caller keeps ownership of the job.
    std::function<bool(int x, int y, TZELJob *job, query::TQuery *query)> RunQueryJob;
};

WorkListsHooks &workListsHooks();
// Empties the hooks and sets __global_timesupadvancedmins back to 0.
void ResetWorkListsServices();

bool RunCreateNotify(int x, int y, const TListJob &job);
bool RunQueryJob(int x, int y, TZELJob *job, query::TQuery *query);
