/*
 * Holds the process-wide record of main window hooks and returns the board's shared state to its
 * starting values. ResetBoardState is registered with the platform's state resets during static
 * initialisation, so no board code has to call it by name.
 */
#include "board/TMainWindowHooks.h"

#include "board/DriverServices.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/HeadingHooks.h"
#include "board/Frames/JobActionHooks.h"
#include "board/Frames/UnallocatedHooks.h"
#include "board/JobFormHooks.h"
#include "board/ManifestServices.h"
#include "board/TFZELDespatch.h"
#include "board/TPanelFactory.h"
#include "board/WindowPlacement.h"
#include "board/map/TFMapMain.h"
#include "platform/DialogOwner.h"
#include "platform/StateReset.h"

TMainWindowHooks &mainWindowHooks()
{
    static TMainWindowHooks hooks;
    return hooks;
}

void ResetMainWindowHooks()
{
    mainWindowHooks() = TMainWindowHooks();
}

void ResetBoardState()
{
    ResetMainWindowHooks();
    ResetJobFormHooks();
    ResetHeadingHooks();
    allocatedHooks() = AllocatedHooks();
    unallocatedHooks() = UnallocatedHooks();
    jobActionHooks() = JobActionHooks();
    mapHooks() = TMapHooks();
    driverServices() = DriverServices();
    manifestServices() = ManifestServices();
    TPanelFactory::reset();
    frameHMenu = nullptr;
    // Deleting the filter also drops its queued frame checks, so none of them can store a frame
    // again after the next line clears the remembered one.
    RemoveWindowFitting();
    NoteWindowFrame(QMargins());
    platform::RemoveDialogOwners();
}

namespace {
const bool boardStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetBoardState);
}
