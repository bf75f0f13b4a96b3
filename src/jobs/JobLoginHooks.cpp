#include "jobs/JobLoginHooks.h"

#include "jobs/Distances.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "link/LoginLoad.h"

void InstallJobLoginHooks()
{
    LoginHooks &h = loginHooks();
    h.InitSuburbs = InitSuburbs;
    h.AddSuburbElements = [](int comp, const pugi::xml_node &list) { AddSuburbElements(comp, list); };
    h.InitDrivers = InitDrivers;
    h.LoadDistances = LoadDistances;
    h.LaunchDistanceApplication = LaunchDistanceApplication;
}
