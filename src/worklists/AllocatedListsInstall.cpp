/*
 * Connects the two panels and two windows to the program and clears their state again. The reset
 * is registered by a constant's initialiser, so it does not depend on the installer having run.
 */
#include "worklists/AllocatedListsInstall.h"

#include "jobs/WorkListsServices.h"
#include "platform/StateReset.h"
#include "worklists/Frames/TFrameAllAllocated.h"
#include "worklists/Frames/TFrameCompleted.h"
#include "worklists/Screens/TFCheckCompleted.h"
#include "worklists/Screens/TFLastAllocated.h"

void InstallAllocatedLists()
{
    TFrameAllAllocated::Install();
    TFrameCompleted::Install();
    WorkListServices &services = workListServices();
    services.RunCheckCompletedWork = [] { RunCheckCompletedWork(); };
    services.ShowLastAllocated = [] { ShowLastAllocated(); };
}

void ResetAllocatedListsState()
{
    ResetAllAllocatedRepeatGuard();
    // A null pointer needs no test, since deleting null does nothing.
    delete FCheckCompleted.data();
    delete FLastAllocated.data();
}

namespace {
const bool allocatedListsStateRegistered =
    platform::addStateReset(platform::StateLayer::Board, ResetAllocatedListsState);
}
