#include "worklists/WorkListsInstall.h"

#include "worklists/DropBoxInstall.h"
#include "worklists/QueriesInstall.h"
#include "worklists/StopsLateInstall.h"

void InstallWorkLists()
{
    InstallQueries();
    InstallDropBox();
    InstallStopsAndLateJobs();
}
