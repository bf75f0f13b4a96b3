#pragma once

// Every library installed, each filling what the earlier ones ask of it, in
// build order: the console's own start-up, and what the benches and the
// whole-program tests start from. Once a process.

#include "board/BoardInstall.h"
#include "drivers/DriversInstall.h"
#include "jobactions/JobActionsInstall.h"
#include "jobedit/JobEditInstall.h"
#include "jobs/JobsInstall.h"
#include "link/LinkInstall.h"
#include "manifests/ManifestsInstall.h"
#include "settings/SettingsInstall.h"
#include "timeprice/TimePriceInstall.h"
#include "worklists/WorkListsInstall.h"

inline void InstallConsole()
{
    InstallLink();
    InstallJobs();
    InstallBoard();
    InstallJobEdit();
    InstallJobActions();
    InstallTimePrice();
    InstallDrivers();
    InstallWorkLists();
    InstallManifests();
    InstallSettings();
}
