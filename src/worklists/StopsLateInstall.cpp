/*
 * Start-up wiring that connects the stops panel and the late jobs window to the board, with one
 * reset for the state both keep.
 */
#include "worklists/StopsLateInstall.h"

#include "board/TPanelFactory.h"
#include "jobs/WorkListsServices.h"
#include "platform/StateReset.h"
#include "worklists/AllocatedStopsSequence.h"
#include "worklists/Frames/TFrameAllocatedStops.h"
#include "worklists/LateMonitor.h"
#include "worklists/Screens/TFLateJobs.h"

void InstallStopsAndLateJobs()
{
    TPanelFactory::install(QStringLiteral("allocatedstops"), TPanelBase::Kind<TFrameAllocatedStops>());
    workListServices().ShowLateJobsWindow = ShowLateJobsWindow;
}

void ResetStopsAndLateJobs()
{
    ResetStopSequences();
    ResetLateJobsWindow();
    TLateJobThread::resetDelays();
}

namespace {
// The value itself is not read; initialising it is what registers the reset.
const bool stopsLateStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetStopsAndLateJobs);
}
