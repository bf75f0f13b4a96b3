#include "drivers/DeviceInstall.h"

#include "board/DriverServices.h"
#include "drivers/DeviceAccessOnFile.h"
#include "drivers/Screens/TFAddSignature.h"
#include "drivers/Screens/TFDeviceAccess.h"
#include "drivers/Screens/TFDriverHours.h"
#include "drivers/Screens/TFDriverMods.h"

void InstallDriverDevices()
{
    DriverServices &services = driverServices();
    services.RunDriverDevices = [] { RunDriverDevices(); };
    services.ShowDriverHoursGraph = [] { ShowDriverHoursGraph(); };
    services.RunDriverModsScreen = [] { RunDriverModsScreen(); };
    services.RunAddSignature = [] { RunAddSignature(); };
    services.RunAddSignatureByJob = [](int book, const QDate &bday) { RunAddSignatureByJob(book, bday); };
    // A device's Save or a despatch users' change cut by the console's end
    // is read back at its next start.
    deviceaccess::RegisterLookUps();
}
