#pragma once

#include "jobs/JobKey.h"
#include "link/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

class TdriverDetails;
class TDriverListHandler;
class TJobListHandler;
class TListJob;

// A driver is listed while on shift by date (no start, or started; no
// finish, or not yet finished), visible and on the despatcher's channels.
bool DriverOnShift(const TdriverDetails &d, const QDate &today, bool onMyChannel);

// The location panel's cells.
QString DriverDisplayNo(const TdriverDetails &d);
QString DriverUpdatedText(const TdriverDetails &d, const QDate &today, bool hours24);
QString DriverLocationText(const TdriverDetails &d, const QDate &today);

// Puts every driver's pay of allocated work: active jobs into drAEarn,
// completed jobs into drEarn; jobs not allocated (or preallocated only) and
// jobs of drivers not in the cache add nothing.
void RecomputeEarnings(TDriverListHandler &drivers, const TJobListHandler &jobs);
// The same sums kept from the job lists' pushes: each pushed job takes back
// what it added before and adds what it adds now, so a tick costs a walk of
// the drivers, not of the day's jobs.
class EarningsTally {
public:
    enum class List { Active, Completed };
    // A job as pushed to the list; null when it left the list.
    void jobChanged(List list, const JobKey &key, const TListJob *job);
    void clear(List list);
    // drAEarn and drEarn of every driver in the cache from the sums.
    void apply(TDriverListHandler &drivers) const;

private:
    struct Share {
        int drno = 0;
        Currency pay;
    };
    struct Sums {
        QHash<JobKey, Share> shares;
        QHash<int, Currency> byDriver;
    };
    Sums &sums(List list) { return list == List::Active ? m_active : m_completed; }
    Sums m_active, m_completed;
};

// "Today" (completed + active) and "This Week" (active + the server's pay
// counter); empty when 0 or less.
QString EarningsText(Currency amount);
