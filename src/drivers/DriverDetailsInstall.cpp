#include "drivers/DriverDetailsInstall.h"

#include "board/Frames/AllocatedHooks.h"
#include "board/TMainWindowHooks.h"
#include "drivers/DriversHooks.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "platform/StateReset.h"

void InstallDriverDetails()
{
    driversHooks().ShowDriverDetails = [](int drno) { ShowDriverDetails(drno); };
    allocatedHooks().ShowDriverDetails = [](int drno) { ShowDriverDetails(drno); };
    TMainWindowHooks &main = mainWindowHooks();
    main.DriverDetailsWindow = []() -> QWidget * { return FDriverDetails.data(); };
    main.DriverDetailsSetDriver = [](int drno) {
        if (FDriverDetails)
            FDriverDetails->SetDriver(drno);
    };
}

namespace {
const bool driverDetailsStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetDriverDetails);
}
