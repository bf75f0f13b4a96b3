#pragma once

// The libraries installed in build order, each filling what the earlier ones
// ask of it: the console's own start-up, and what the benches and the tests
// start from. A test that links only up to a library installs up to it; the
// installs of the libraries after it are never named, so never linked.

#include "board/BoardInstall.h"
#include "drivers/DriversInstall.h"
#include "jobactions/JobActionsInstall.h"
#include "jobedit/JobEditInstall.h"
#include "jobs/JobsInstall.h"
#include "link/LinkInstall.h"
#include "manifests/ManifestsInstall.h"
#include "platform/HookRecord.h"
#include "settings/SettingsInstall.h"
#include "timeprice/TimePriceInstall.h"
#include "worklists/WorkListsInstall.h"

// Every library from the link up to last, last included.
template <HookFiller last> void InstallUpTo()
{
    static_assert(last >= HookFiller::Link, "the platform has no install");
    InstallLink();
    if constexpr (last >= HookFiller::Jobs)
        InstallJobs();
    if constexpr (last >= HookFiller::Board)
        InstallBoard();
    if constexpr (last >= HookFiller::JobEdit)
        InstallJobEdit();
    if constexpr (last >= HookFiller::JobActions)
        InstallJobActions();
    if constexpr (last >= HookFiller::TimePrice)
        InstallTimePrice();
    if constexpr (last >= HookFiller::Drivers)
        InstallDrivers();
    if constexpr (last >= HookFiller::WorkLists)
        InstallWorkLists();
    if constexpr (last >= HookFiller::Manifests)
        InstallManifests();
    if constexpr (last >= HookFiller::Settings)
        InstallSettings();
}

// The whole console. Once a process.
inline void InstallConsole()
{
    InstallUpTo<HookFiller::Settings>();
}
