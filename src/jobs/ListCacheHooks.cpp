#include "jobs/ListCacheHooks.h"
#include "jobs/TListJob.h"

#include "jobs/DespatchCommandHooks.h"
#include "jobs/Distances.h"
#include "jobs/ListRefData.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/WorkListsServices.h"
#include "link/SettingsServices.h"
#include "platform/StateReset.h"

ListCacheHooks &listCacheHooks()
{
    static ListCacheHooks hooks;
    return hooks;
}

void ResetListCacheHooks()
{
    listCacheHooks() = ListCacheHooks();
}

namespace listhooks {

bool mapOpen()
{
    const auto &h = listCacheHooks();
    return h.MapOpen && h.MapOpen();
}

void plotJob(const TListJob &job)
{
    const auto &h = listCacheHooks();
    if (h.PlotJob && mapOpen())
        h.PlotJob(job);
}

void unPlotJob(const TListJob &job, bool unplotstops)
{
    const auto &h = listCacheHooks();
    if (h.UnPlotJob && mapOpen())
        h.UnPlotJob(job, unplotstops);
}

bool showAllDrivers()
{
    const auto &h = listCacheHooks();
    return h.ShowAllDrivers && h.ShowAllDrivers();
}

void setDriverLocation(int drno, double lat, double lng, const QString &name, const QDateTime &updated, bool vacant)
{
    const auto &h = listCacheHooks();
    if (h.SetDriverLocation)
        h.SetDriverLocation(drno, lat, lng, name, updated, vacant);
}

void deleteDriver(int drno)
{
    const auto &h = listCacheHooks();
    if (h.DeleteDriver)
        h.DeleteDriver(drno);
}

void refreshDriverStatus()
{
    const auto &h = listCacheHooks();
    if (h.RefreshDriverStatus)
        h.RefreshDriverStatus();
}

void refreshAvailableDrivers(int visibleDrivers)
{
    const auto &h = listCacheHooks();
    if (h.RefreshAvailableDrivers)
        h.RefreshAvailableDrivers(visibleDrivers);
}

int lastDriverCount()
{
    const auto &h = listCacheHooks();
    return h.lastDriverCount ? h.lastDriverCount() : 0;
}

void afterDriversHaveLoaded()
{
    const auto &h = listCacheHooks();
    if (h.AfterDriversHaveLoaded)
        h.AfterDriversHaveLoaded();
}

void showDespatchCheckList()
{
    const auto &s = settingsServices();
    if (s.ShowDespatchCheckList)
        s.ShowDespatchCheckList();
}

}

void ResetJobsState()
{
    ResetDespatchCommandHooks();
    ResetSuburbs();
    distances::Reset();
    listref::ResetLoginValues();
    ResetWorkListsServices();
    ResetListCacheHooks();
    InitJobListHandler();
    ResetDriverListHandler();
    ResetListJobToday();
}

namespace {
const bool jobsStateRegistered = platform::addStateReset(platform::StateLayer::Jobs, ResetJobsState);
}
