/*
 * Keeps the single set of work-list services that the console calls through, with wrappers that
 * answer false while a service is unfilled.
 */
#include "jobs/WorkListsServices.h"

int __global_timesupadvancedmins = 0;

WorkListServices &workListServices()
{
    static WorkListServices services;
    return services;
}

void ResetWorkListsServices()
{
    workListServices() = WorkListServices();
    __global_timesupadvancedmins = 0;
}

bool RunCreateNotify(int x, int y, const TListJob &job)
{
    const auto &h = workListServices();
    return h.RunCreateNotify ? h.RunCreateNotify(x, y, job) : false;
}

bool RunQueryJob(int x, int y, TZELJob *job, query::TQuery *query)
{
    // Turned away before the service is looked up, so no null job is passed on.
    if (!job)
        return false;
    const auto &h = workListServices();
    return h.RunQueryJob ? h.RunQueryJob(x, y, job, query) : false;
}
