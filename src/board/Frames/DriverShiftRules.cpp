#include "board/Frames/DriverShiftRules.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/ZELTools.h"

bool DriverOnShift(const TdriverDetails &d, const QDate &today, bool onMyChannel)
{
    if (d.drfinish.isValid() && today > d.drfinish)
        return false;
    if (d.drstart.isValid() && today < d.drstart)
        return false;
    return d.visible && onMyChannel;
}

QString DriverDisplayNo(const TdriverDetails &d)
{
    return d.despno.isEmpty() ? d.drno : d.despno;
}

QString DriverUpdatedText(const TdriverDetails &d, const QDate &today, bool hours24)
{
    if (!d.drUpdated.isValid() || d.drUpdated.date() != today)
        return {};
    const QTime t = d.drUpdated.time();
    if (hours24)
        return t.toString(QStringLiteral("hh:mm"));
    return QStringLiteral("%1:%2 %3")
        .arg((t.hour() + 11) % 12 + 1)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QLatin1Char('a') : QLatin1Char('p'));
}

QString DriverLocationText(const TdriverDetails &d, const QDate &today)
{
    if (!d.drUpdated.isValid() || d.drUpdated.date() != today)
        return QStringLiteral("   -    ");
    return d.drlocation;
}

namespace {
bool CountsAsAllocated(const TListJob &job)
{
    return job.time_a.isValid() && job.time_a.toMSecsSinceEpoch() != 0;
}
}

void RecomputeEarnings(TDriverListHandler &drivers, const TJobListHandler &jobs)
{
    for (const auto &d : drivers.driverList()) {
        d->drEarn = Currency();
        d->drAEarn = Currency();
    }
    auto add = [&](const TListJob &job, Currency TdriverDetails::*field) {
        if (!CountsAsAllocated(job))
            return;
        if (TdriverDetails *d = drivers.GetDriverDetails(job.drno))
            d->*field = d->*field + job.pay;
    };
    jobs.ForEachActiveJob([&](const TListJob &job) { add(job, &TdriverDetails::drAEarn); });
    jobs.ForEachCompletedJob([&](const TListJob &job) { add(job, &TdriverDetails::drEarn); });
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
    for (const auto &d : drivers.driverList()) {
        d->drEarn = Currency();
        d->drAEarn = Currency();
    }
    const auto put = [&](const Sums &s, Currency TdriverDetails::*field) {
        for (auto it = s.byDriver.cbegin(); it != s.byDriver.cend(); ++it)
            if (TdriverDetails *d = drivers.GetDriverDetails(it.key()))
                d->*field = d->*field + it.value();
    };
    put(m_active, &TdriverDetails::drAEarn);
    put(m_completed, &TdriverDetails::drEarn);
}

QString EarningsText(Currency amount)
{
    return amount > Currency() ? PrintDollar(amount) : QString();
}
