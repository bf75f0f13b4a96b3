#include "worklists/StopsLateInstall.h"

#include "board/Frames/HeadingHooks.h"
#include "board/TPanelFactory.h"
#include "jobactions/Screens/TFDriverSplitJobAdvanced.h"
#include "platform/StateReset.h"
#include "worklists/AllocatedStopsSequence.h"
#include "worklists/Frames/TFrameAllocatedStops.h"
#include "worklists/LateMonitor.h"
#include "worklists/Screens/TFLateJobs.h"

void InstallStopsAndLateJobs()
{
    TPanelFactory::install(QStringLiteral("allocatedstops"), TPanelBase::Kind<TFrameAllocatedStops>());
    allocatedStopsHooks().GetSplitJobDriverAdvanced = [](const QPoint &at, const TListJob &job, int &perc, bool &move,
                                                         const QString &despno, int drno) {
        return GetSplitJobDriverAdvanced(at, job, perc, move, despno, drno);
    };
    headingHooks().ShowLateJobsWindow = ShowLateJobsWindow;
}

void ResetStopsAndLateJobs()
{
    ResetStopSequences();
    allocatedStopsHooks() = AllocatedStopsHooks();
    ResetLateJobsWindow();
    TLateJobThread::resetDelays();
}

namespace {
const bool stopsLateStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetStopsAndLateJobs);
}
