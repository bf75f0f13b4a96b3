#include "drivers/DriverDetailsInstall.h"

#include "board/DriverServices.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "platform/StateReset.h"

void InstallDriverDetails()
{
    DriverServices &services = driverServices();
    services.ShowDriverDetails = [](int drno) { ShowDriverDetails(drno); };
    services.DriverDetailsWindow = []() -> QWidget * { return FDriverDetails.data(); };
    services.DriverDetailsSetDriver = [](int drno) {
        if (FDriverDetails)
            FDriverDetails->SetDriver(drno);
    };
}

namespace {
const bool driverDetailsStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetDriverDetails);
}
