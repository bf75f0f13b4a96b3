#include "drivers/DeviceInstall.h"

#include "board/Frames/HeadingHooks.h"
#include "drivers/Screens/TFDeviceAccess.h"
#include "drivers/Screens/TFDriverHours.h"

void InstallDriverDevices()
{
    headingHooks().RunDriverDevices = [] { RunDriverDevices(); };
    headingHooks().ShowDriverHoursGraph = [] { ShowDriverHoursGraph(); };
}
