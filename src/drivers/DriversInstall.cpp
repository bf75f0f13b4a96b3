/*
 * Installs the driver list panel and the library's other parts at start-up, and registers, during
 * static initialisation, a reset that puts the shared state back.
 */
#include "drivers/DriversInstall.h"

#include "drivers/DriversHooks.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "drivers/DeviceInstall.h"
#include "drivers/TrailAssetInstall.h"
#include "drivers/MessagingInstall.h"
#include "platform/StateReset.h"

void InstallDrivers()
{
    TFrameDriverList::Install();
    InstallTrailAndAssets();
    InstallDriverDevices();
    InstallMessaging();
}

void ResetDriversState()
{
    // A fresh record also drops the functions that were installed in the old one.
    driversHooks() = DriversHooks();
    frmRefreshDriversRunning = false;
    vacantDriversFirst = false;
    TFrameDriverList::ResetTurnClock();
}

namespace {
const bool driversStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetDriversState);
}
