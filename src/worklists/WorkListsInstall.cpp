#include "worklists/WorkListsInstall.h"

#include "worklists/DropBoxInstall.h"
#include "worklists/QueriesInstall.h"

void InstallWorkLists()
{
    InstallQueries();
    InstallDropBox();
}
