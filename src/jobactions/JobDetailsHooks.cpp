/*
 * Keeps the one shared set of job details hooks, and registers a state reset that empties both it
 * and the project window's hooks.
 */
#include "jobactions/JobDetailsHooks.h"

#include "jobactions/Screens/TFProjectInfo.h"
#include "platform/StateReset.h"

JobDetailsHooks &jobDetailsHooks()
{
    static JobDetailsHooks hooks;
    return hooks;
}

void ResetJobDetailsHooks()
{
    jobDetailsHooks() = JobDetailsHooks();
}

namespace {

void ResetJobActionsState()
{
    ResetJobDetailsHooks();
    projectWindowHooks() = ProjectWindowHooks();
}

const bool jobActionsStateRegistered = platform::addStateReset(platform::StateLayer::JobActions, ResetJobActionsState);

}
