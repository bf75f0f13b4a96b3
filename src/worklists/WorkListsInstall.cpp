#include "worklists/WorkListsInstall.h"

#include "worklists/AllocatedListsInstall.h"
#include "worklists/DropBoxInstall.h"
#include "worklists/QueriesInstall.h"

void InstallWorkLists()
{
    InstallAllocatedLists();
    InstallQueries();
    InstallDropBox();
}
