#include "drivers/DeviceInstall.h"

#include "board/Frames/HeadingHooks.h"
#include "drivers/Screens/TFAddSignature.h"
#include "drivers/Screens/TFDeviceAccess.h"
#include "drivers/Screens/TFDriverHours.h"
#include "drivers/Screens/TFDriverMods.h"
#include "jobactions/JobDetailsHooks.h"

void InstallDriverDevices()
{
    HeadingHooks &heading = headingHooks();
    heading.RunDriverDevices = [] { RunDriverDevices(); };
    heading.ShowDriverHoursGraph = [] { ShowDriverHoursGraph(); };
    heading.RunDriverModsScreen = [] { RunDriverModsScreen(); };
    heading.RunAddSignature = [] { RunAddSignature(); };
    jobDetailsHooks().RunAddSignatureByJob = [](int book, const QDate &bday) { RunAddSignatureByJob(book, bday); };
}
