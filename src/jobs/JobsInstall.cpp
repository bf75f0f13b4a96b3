/*
 * Plugs the jobs code into the link layer by storing functions in shared hook tables. Nothing is
 * loaded here: each function runs when the hook's owner calls it, so the tables must be filled
 * before start-up and login use them.
 */
#include "jobs/JobsInstall.h"

#include "jobs/Distances.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/UnansweredJournal.h"
#include "link/LoginLoad.h"
#include "link/Preferences.h"
#include "link/ProgramHooks.h"

void InstallJobs()
{
    programHooks().CreateJobCache = InitJobListHandler;
    programHooks().SayLeftUnanswered = unanswered::SayLeftFromBefore;
    preferenceHooks().reserviceJobs = ReserviceHeldJobs;

    LoginHooks &h = loginHooks();
    h.InitSuburbs = InitSuburbs;
    h.AddSuburbElements = [](int comp, const pugi::xml_node &list) { AddSuburbElements(comp, list); };
    h.InitDrivers = InitDrivers;
    h.LoadDistances = LoadDistances;
    h.LaunchDistanceApplication = LaunchDistanceApplication;
}
