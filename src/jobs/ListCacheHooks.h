#pragma once

#include "platform/HookRecord.h"

#include <QDateTime>
#include <QString>

#include <functional>

class TListJob;

// What the job and driver caches ask of the despatch board (main window and
// driver map), which comes later in the build order and fills these when it
// starts; an empty hook does nothing and answers the neutral value.
struct ListCacheHooks {
    // The driver map window is open (FMapMain exists).
    std::function<bool()> MapOpen;
    // Draws, moves or removes the job's dots on the map; keeps no reference to the job.
    std::function<void(const TListJob &job)> PlotJob;
    std::function<void(const TListJob &job, bool unplotstops)> UnPlotJob;
    // The map's "Show not just my Drivers" box.
    std::function<bool()> ShowAllDrivers;
    std::function<void(int drno, double lat, double lng, const QString &name, const QDateTime &updated, bool vacant)>
        SetDriverLocation;
    std::function<void(int drno)> DeleteDriver;

    // Main window broadcasts.
    std::function<void()> RefreshDriverStatus;
    std::function<void(int visibleDrivers)> RefreshAvailableDrivers;
    // The count given to the last RefreshAvailableDrivers.
    std::function<int()> lastDriverCount;
    // "mydrvs" has been refreshed: the board subscribes the message lists.
    std::function<void()> AfterDriversHaveLoaded;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("MapOpen", MapOpen, HookFiller::Board);
        fn("PlotJob", PlotJob, HookFiller::Board);
        fn("UnPlotJob", UnPlotJob, HookFiller::Board);
        fn("ShowAllDrivers", ShowAllDrivers, HookFiller::Board);
        fn("SetDriverLocation", SetDriverLocation, HookFiller::Board);
        fn("DeleteDriver", DeleteDriver, HookFiller::Board);
        fn("RefreshDriverStatus", RefreshDriverStatus, HookFiller::Board);
        fn("RefreshAvailableDrivers", RefreshAvailableDrivers, HookFiller::Board);
        fn("lastDriverCount", lastDriverCount, HookFiller::Board);
        fn("AfterDriversHaveLoaded", AfterDriversHaveLoaded, HookFiller::Board);
    }
};

ListCacheHooks &listCacheHooks();
void ResetListCacheHooks();
// Every family of the jobs library's process-wide state (caches, commands,
// suburbs, distances, hooks) back to the start, with fresh empty caches.
void ResetJobsState();

// Safe callers of the hooks: nothing when empty.
namespace listhooks {
bool mapOpen();
void plotJob(const TListJob &job);
void unPlotJob(const TListJob &job, bool unplotstops);
bool showAllDrivers();
void setDriverLocation(int drno, double lat, double lng, const QString &name, const QDateTime &updated, bool vacant);
void deleteDriver(int drno);
void refreshDriverStatus();
void refreshAvailableDrivers(int visibleDrivers);
int lastDriverCount();
void afterDriversHaveLoaded();
void showDespatchCheckList();
}
