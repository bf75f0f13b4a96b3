#include "jobactions/JobDetailsHooks.h"

JobDetailsHooks &jobDetailsHooks()
{
    static JobDetailsHooks hooks;
    return hooks;
}

void ResetJobDetailsHooks()
{
    jobDetailsHooks() = JobDetailsHooks();
}
