#include "jobedit/JobEditInstall.h"
#include "jobedit/UnansweredBooking.h"

#include "jobedit/FirmFormHooks.h"
#include "jobedit/JobMod.h"

void InstallJobEdit()
{
    InstallJobFormHooks();
    // A booking or change a console ended before its answer is looked up at the next start.
    RegisterJobFormLookUps();
    InstallFirmFormHooks();
}
