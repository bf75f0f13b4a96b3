#include "worklists/BoxCommandRequests.h"

#include "jobs/DespatchCommands.h"
#include "jobs/TListJob.h"

BoxAnswer PreallocateBoxJobToDroppedDriver(int drNumber, const TListJob &job)
{
    return PreAllocateBoxJob(drNumber, job);
}
