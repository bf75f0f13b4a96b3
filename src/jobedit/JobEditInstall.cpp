#include "jobedit/JobEditInstall.h"

#include "jobedit/FirmFormHooks.h"
#include "jobedit/JobMod.h"

void InstallJobEdit()
{
    InstallJobFormHooks();
    InstallFirmFormHooks();
}
