#include "jobedit/FirmFormHooks.h"

#include "jobedit/JobEditHooks.h"
#include "jobedit/Screens/TFCubicDimentions.h"

void InstallFirmFormHooks()
{
    TJobFormExtensions &x = jobFormExtensions();
    x.RunCubicDimentions = RunCubicDimentions;
}
