#include "drivers/DeviceInstall.h"

#include "board/Frames/HeadingHooks.h"
#include "drivers/Screens/TFDeviceAccess.h"

void InstallDriverDevices()
{
    headingHooks().RunDriverDevices = [] { RunDriverDevices(); };
}
