#include "jobs/ListCacheHooks.h"
#include "jobs/TListJob.h"

#include "jobs/DespatchCommandHooks.h"
#include "jobs/Distances.h"
#include "jobs/ListRefData.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/UnansweredJournal.h"
#include "jobs/WorkListsServices.h"
#include "link/SettingsServices.h"
#include "platform/StateReset.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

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

namespace {
// How often a check list waiting for a modal box looks again.
constexpr int kModalWaitMs = 200;
QPointer<QTimer> g_checkListWait;
}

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
    if (!settingsServices().ShowDespatchCheckList)
        return;
    // The check list stays on top of the console. Opened by a refresh that
    // ends while a modal box waits for the despatcher (the connection-lost
    // countdown above all, when the link comes back), it would cover the
    // box and leave the console unanswerable: it opens once no box is up.
    // At a start it also waits until what the last run left unanswered has
    // been looked up and said, which the first refresh often ends before.
    const auto mustWait = [] { return QApplication::activeModalWidget() || unanswered::StillToSay(); };
    if (g_checkListWait)
        return;
    if (!mustWait()) {
        settingsServices().ShowDespatchCheckList();
        return;
    }
    g_checkListWait = new QTimer(qApp);
    g_checkListWait->setInterval(kModalWaitMs);
    QObject::connect(g_checkListWait.data(), &QTimer::timeout, [mustWait] {
        if (mustWait())
            return;
        g_checkListWait->deleteLater();
        g_checkListWait = nullptr;
        if (settingsServices().ShowDespatchCheckList)
            settingsServices().ShowDespatchCheckList();
    });
    g_checkListWait->start();
}

}

void ResetJobsState()
{
    delete listhooks::g_checkListWait.data();
    ResetDespatchCommandHooks();
    InitSuburbs();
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
