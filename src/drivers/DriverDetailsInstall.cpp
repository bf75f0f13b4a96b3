/*
 * Connects the driver details window to the service hooks the board calls, and registers its state
 * reset and the shift replacement look-up.
 */
#include "drivers/DriverDetailsInstall.h"
#include "drivers/ShiftReplacement.h"

#include "board/DriverServices.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "platform/StateReset.h"

void InstallDriverDetails()
{
    // A replacement a console ended between its requests is finished at the next start.
    shiftreplacement::RegisterLookUp();
    DriverServices &services = driverServices();
    services.ShowDriverDetails = [](int drno) { ShowDriverDetails(drno); };
    services.DriverDetailsWindow = []() -> QWidget * { return FDriverDetails.data(); };
    // With no window open the change of driver is ignored; it does not open one.
    services.DriverDetailsSetDriver = [](int drno) {
        if (FDriverDetails)
            FDriverDetails->SetDriver(drno);
    };
}

namespace {
// Registered during static initialisation, before InstallDriverDetails is called; the constant
// exists only to run the call.
const bool driverDetailsStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetDriverDetails);
}
