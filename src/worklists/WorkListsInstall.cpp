#include "worklists/WorkListsInstall.h"

#include "worklists/QueriesInstall.h"

void InstallWorkLists()
{
    InstallQueries();
}
