#pragma once

#include "jobs/JobKey.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <limits>
#include <vector>

class TListJob;

// The late-job rules, without widgets and without the job cache: the late
// jobs monitor works on its own thread on snapshots of the jobs taken on
// the user-interface thread, so everything here reads only what it is
// given.

// A moment as milliseconds since the epoch; NoTime when the job has none.
inline constexpr qint64 NoTime = std::numeric_limits<qint64>::min();

// What the late rules and the result orders read of one job, with the job
// cache's estimates worked out when it was taken.
struct LateJobSnap {
    JobKey key;
    qint64 time = NoTime;    // ready
    qint64 time_p = NoTime;  // picked up
    qint64 time_ap = NoTime; // arrived at the pickup
    qint64 time_b = NoTime;  // booked
    qint64 time_a = NoTime;  // allocated
    qint64 lastArrive = NoTime; // arrival at the last stop
    qint64 readyDayStart = NoTime; // the local midnight that began the ready time's day
    bool hasStops = false;
    bool pri = false;
    int drno = 0;
    int company = 0;
    int sa = 0;
    QString rate, client, userno, fromsub, tosub;
    // GetETPTime, GetETDTime, GetETPSortTime, GetETDSortTime, and the
    // percentage forms for the percentage the snapshot was taken with.
    qint64 etp = NoTime, etd = NoTime;
    qint64 etpSort = NoTime, etdSort = NoTime;
    qint64 etpPerc = NoTime, etdPerc = NoTime;
};

qint64 LateMoment(const QDateTime &t);
// The job as the rules see it, for "Show jobs this percentage late" at
// percentage. Reads the job cache's estimates and the site's values, so it
// is taken on the user-interface thread.
LateJobSnap LateJobSnapshot(const TListJob &job, int percentage);

// The despatcher's options as the monitor reads them, with the site
// preferences they use as the user-interface thread last saw them.
struct LateJobOptions {
    int percentage = 80;
    bool onlyMyJobs = false;
    bool filterServiceCodes = false;
    QStringList serviceCodes;
    bool filterCustomerCodes = false;
    QStringList customerCodes;
    bool allJobsInPickup = false;
    bool showArrived = false;
    bool onlyLatePastReady = false;
    int pastReadyMins = 0;
    bool allJobsInDelivery = false;
    int puSortOrder = 0;
    bool puReverse = false;
    int delSortOrder = 0;
    bool delReverse = false;

    QStringList ignoreServices;
    QStringList ignoreDrivers;
    std::array<std::array<bool, 201>, 16> channelsSelected{};

    // The site preferences' current values (prefIgnoreServices,
    // PrefIgnoreDrivers, PrefChannelsSelected).
    void readSitePreferences();
};

// The three grids of the late jobs window, each with its own estimate.
enum class LateGrid { Pickup, Delivery, DriverJobs };

// The sort orders of the late grids.
namespace LateOrder {
enum : int {
    MinutesLate = 0,
    JobNumber = 1,
    OwnNumber = 2,
    CustomerCode = 3,
    DriverNumber = 4,
    FromSuburb = 5,
    ToSuburb = 6,
    Service = 7,
    RequiredTime = 8,
    BookingTime = 9,
    AllocatedTime = 10,
    Priority = 11,
    ArrivePickupTime = 12,
    PickupTime = 13,
    ArriveDropTime = 14,
    Count = 15,
};
}

// The name shown after "Late Pickups - by ": a reversed order adds
// " Descending", except "Minutes Late", which reads "Minutes Late Ascending".
QString GetSortType(int order, bool reverse);
// The order a grid takes: the driver's jobs know only some orders and sort
// the others as "Minutes Late".
int EffectiveOrder(LateGrid grid, int order);
// Negative, 0 or positive as a comes before, with or after b in the grid's
// order: the order's key (reverse turning it round), then the grid's
// estimate, then the ready time, both ascending.
int CompareLate(const LateJobSnap &a, const LateJobSnap &b, LateGrid grid, int order, bool reverse);
// The order of the window's own list: by delivery estimate, then job number.
bool CompareOverDue(const LateJobSnap &a, const LateJobSnap &b);
// Sorts keys in the grid's order; snap finds a key's job (keys without one
// go last).
void SortLateKeys(std::vector<JobKey> &keys, const std::function<const LateJobSnap *(const JobKey &)> &snap,
                  LateGrid grid, int order, bool reverse);

// The order a header click on a column of that kind chooses.
int PickupOrderOfKind(int kind);
int DeliveryOrderOfKind(int kind);
// The driver's jobs grid's columns 0 to 9.
int DriverJobsOrderOfColumn(int column);

// One run of the rules over the jobs (in the window's list order): the late
// pickups and the late deliveries, each in its grid's order. now is the
// server's time, localNow the workstation's (its date is "today"), both as
// milliseconds since the epoch: the run reads no time zone.
struct LateJobLists {
    std::vector<JobKey> lp;
    std::vector<JobKey> lj;
};
LateJobLists FigureLateJobs(const std::vector<const LateJobSnap *> &jobs, const LateJobOptions &options, qint64 now,
                            qint64 localNow);

// The driver's allocated jobs among the snapshots, by ready time and job number.
std::vector<JobKey> DriverLateJobs(const std::vector<const LateJobSnap *> &jobs, int drno);
