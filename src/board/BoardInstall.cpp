#include "board/BoardInstall.h"

#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/HeadingPanels.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/JobFormHooks.h"
#include "board/TFZELDespatch.h"
#include "board/geofence/GeofenceInstall.h"
#include "board/map/TFMapMain.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"

void InstallBoard()
{
    InstallMainWindowHooks();
    InstallMapHooks();
    TFrameUnallocated::Install();
    TFrameAllocated::Install();
    InstallHeadingPanels();
    InstallGeofenceWindows();
    ConnectBookJobButton();

    // The map plots an unallocated job only when the main window's
    // unallocated panel would show it.
    mapHooks().IsVisibleJob = [](const TListJob &job) {
        const auto *panel = FZELDespatch ? qobject_cast<const TFrameUnallocated *>(FZELDespatch->unallocatedData) : nullptr;
        return panel ? panel->IsVisibleJob(job) : true;
    };
    // A click on the allocated panel's driver centres the map on the driver.
    allocatedHooks().MoveMapTo = [](double lat, double lng, int drno) {
        if (FMapMain && FMapMain->isVisible())
            FMapMain->MoveTo(lat, lng, GetDriverDetails(drno), true);
    };
}
