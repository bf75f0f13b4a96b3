#pragma once

#include "jobs/JobKey.h"
#include "link/Currency.h"

#include <QHash>

class TDriverListHandler;
class TJobListHandler;
class TListJob;

// Every driver's pay of allocated work, kept from the job lists' pushes:
// active jobs sum into drAEarn, completed jobs into drEarn; jobs not
// allocated (or preallocated only) and jobs of drivers not in the cache add
// nothing. Each pushed job takes back what it added before and adds what it
// adds now, so a tick costs a walk of the drivers, not of the day's jobs.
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

// The same sums worked out afresh from every job the lists hold.
void RecomputeEarnings(TDriverListHandler &drivers, const TJobListHandler &jobs);
