/*
 * Does no work of its own beyond calling the four work-list installers in turn at start-up.
 */
#include "worklists/WorkListsInstall.h"

#include "worklists/AllocatedListsInstall.h"
#include "worklists/DropBoxInstall.h"
#include "worklists/QueriesInstall.h"
#include "worklists/StopsLateInstall.h"

void InstallWorkLists()
{
    InstallAllocatedLists();
    InstallQueries();
    InstallDropBox();
    InstallStopsAndLateJobs();
}
