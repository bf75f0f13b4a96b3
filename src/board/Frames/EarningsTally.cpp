#include "board/Frames/EarningsTally.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"

namespace {
bool CountsAsAllocated(const TListJob &job)
{
    return job.time_a.isValid() && job.time_a.toMSecsSinceEpoch() != 0;
}

void ClearEarnings(TDriverListHandler &drivers)
{
    for (const auto &d : drivers.driverList()) {
        d->drEarn = Currency();
        d->drAEarn = Currency();
    }
}
}

void EarningsTally::jobChanged(List list, const JobKey &key, const TListJob *job)
{
    Sums &s = sums(list);
    if (const auto it = s.shares.constFind(key); it != s.shares.cend()) {
        const auto sum = s.byDriver.find(it->drno);
        if (sum != s.byDriver.end())
            *sum = *sum - it->pay;
        s.shares.erase(it);
    }
    if (!job || !CountsAsAllocated(*job))
        return;
    s.shares.insert(key, Share{job->drno, job->pay});
    Currency &sum = s.byDriver[job->drno];
    sum = sum + job->pay;
}

void EarningsTally::clear(List list)
{
    sums(list) = Sums();
}

void EarningsTally::apply(TDriverListHandler &drivers) const
{
    ClearEarnings(drivers);
    const auto put = [&](const Sums &s, Currency TdriverDetails::*field) {
        for (auto it = s.byDriver.cbegin(); it != s.byDriver.cend(); ++it)
            if (TdriverDetails *d = drivers.GetDriverDetails(it.key()))
                d->*field = d->*field + it.value();
    };
    put(m_active, &TdriverDetails::drAEarn);
    put(m_completed, &TdriverDetails::drEarn);
}

void RecomputeEarnings(TDriverListHandler &drivers, const TJobListHandler &jobs)
{
    ClearEarnings(drivers);
    auto add = [&](const TListJob &job, Currency TdriverDetails::*field) {
        if (!CountsAsAllocated(job))
            return;
        if (TdriverDetails *d = drivers.GetDriverDetails(job.drno))
            d->*field = d->*field + job.pay;
    };
    jobs.ForEachActiveJob([&](const TListJob &job) { add(job, &TdriverDetails::drAEarn); });
    jobs.ForEachCompletedJob([&](const TListJob &job) { add(job, &TdriverDetails::drEarn); });
}
