/*
 * Holds the two hook records the job form calls through, each built on first use, and registers
 * one reset that empties both.
 */
#include "jobedit/JobEditHooks.h"

#include "jobedit/TCubic.h"
#include "platform/StateReset.h"

TJobEditPickers &jobEditPickers()
{
    static TJobEditPickers hooks;
    return hooks;
}

void ResetJobEditPickers()
{
    // Assigning an empty record keeps references already handed out valid.
    jobEditPickers() = TJobEditPickers();
}

TJobFormExtensions &jobFormExtensions()
{
    static TJobFormExtensions hooks;
    return hooks;
}

void ResetJobFormExtensions()
{
    jobFormExtensions() = TJobFormExtensions();
}

namespace {

void ResetJobEditState()
{
    ResetJobEditPickers();
    ResetJobFormExtensions();
}

// Initialising this constant is what performs the registration.
const bool jobEditStateRegistered = platform::addStateReset(platform::StateLayer::JobEdit, ResetJobEditState);

}
