#include "worklists/AllocatedListsInstall.h"

#include "board/Frames/HeadingHooks.h"
#include "platform/StateReset.h"
#include "worklists/AllocatedListsHooks.h"
#include "worklists/Frames/TFrameAllAllocated.h"
#include "worklists/Frames/TFrameCompleted.h"
#include "worklists/Screens/TFCheckCompleted.h"
#include "worklists/Screens/TFLastAllocated.h"

AllocatedListsHooks &allocatedListsHooks()
{
    static AllocatedListsHooks hooks;
    return hooks;
}

void InstallAllocatedLists()
{
    TFrameAllAllocated::Install();
    TFrameCompleted::Install();
    HeadingHooks &heading = headingHooks();
    heading.RunCheckCompletedWork = [] { RunCheckCompletedWork(); };
    heading.ShowLastAllocated = [] { ShowLastAllocated(); };
}

void ResetAllocatedListsState()
{
    ResetAllAllocatedRepeatGuard();
    allocatedListsHooks() = AllocatedListsHooks();
    delete FCheckCompleted.data();
    delete FLastAllocated.data();
}

namespace {
const bool allocatedListsStateRegistered =
    platform::addStateReset(platform::StateLayer::Board, ResetAllocatedListsState);
}
