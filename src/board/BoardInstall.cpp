#include "board/BoardInstall.h"

#include "board/FormEscape.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/HeadingPanels.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/JobFormHooks.h"
#include "board/TFZELDespatch.h"
#include "board/WindowPlacement.h"
#include "board/geofence/GeofenceInstall.h"
#include "board/map/TFMapMain.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "platform/CellTips.h"
#include "platform/DialogOwner.h"
#include "platform/SpinBoxWords.h"
#include "platform/TabKey.h"

void InstallBoard()
{
    InstallWindowFitting([]() -> const QWidget * { return FZELDespatch; });
    platform::InstallDialogOwners([]() -> QWidget * { return FZELDespatch; });
    platform::InstallSpinBoxWords();
    platform::InstallTabLeavesTextBoxes();
    platform::InstallCellTips();
    formescape::Install();
    InstallMainWindowHooks();
    InstallMapHooks();
    TFrameUnallocated::Install();
    TFrameAllocated::Install();
    InstallHeadingPanels();
    InstallGeofenceWindows();
    ConnectBookJobButton();

    // "Only Show My Jobs" plots a job only when the main window's
    // unallocated panel would show it; without that panel the map keeps to
    // its own hour ahead.
    mapHooks().IsVisibleJob = [](const TListJob &job) -> std::optional<bool> {
        const auto *panel = FZELDespatch ? qobject_cast<const TFrameUnallocated *>(FZELDespatch->unallocatedData) : nullptr;
        if (!panel)
            return std::nullopt;
        return panel->IsVisibleJob(job);
    };
    // A click on the allocated panel's driver centres the map on the driver.
    allocatedHooks().MoveMapTo = [](double lat, double lng, int drno) {
        if (FMapMain && FMapMain->isVisible())
            FMapMain->MoveTo(lat, lng, GetDriverDetails(drno), true);
    };
}
