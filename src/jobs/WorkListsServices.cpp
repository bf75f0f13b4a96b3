#include "jobs/WorkListsServices.h"

int __global_timesupadvancedmins = 0;

WorkListsHooks &workListsHooks()
{
    static WorkListsHooks hooks;
    return hooks;
}

void ResetWorkListsServices()
{
    workListsHooks() = WorkListsHooks();
    __global_timesupadvancedmins = 0;
}

bool RunCreateNotify(int x, int y, const TListJob &job)
{
    const auto &h = workListsHooks();
    return h.RunCreateNotify ? h.RunCreateNotify(x, y, job) : false;
}

bool RunQueryJob(int x, int y, TZELJob *job, query::TQuery *query)
{
    if (!job)
        return false;
    const auto &h = workListsHooks();
    return h.RunQueryJob ? h.RunQueryJob(x, y, job, query) : false;
}
