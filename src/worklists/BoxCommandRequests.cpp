/*
 * Forwards to PreAllocateBoxJob and returns its answer, adding no checks itself.
 */
#include "worklists/BoxCommandRequests.h"

#include "jobs/DespatchCommands.h"
#include "jobs/TListJob.h"

CommandAnswer PreallocateBoxJobToDroppedDriver(int drNumber, const TListJob &job)
{
    return PreAllocateBoxJob(drNumber, job);
}
