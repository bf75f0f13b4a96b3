/*
 * Keeps drivers' pay sums in step with the job lists and writes them into the shared driver
 * records. EarningsFeed listens to both lists and passes their pushes to the tally's jobChanged or
 * clear, which return the drivers touched; apply then writes those drivers' figures and
 * driverChanged is emitted. Nothing is written until both lists have been replayed.
 * RecomputeEarnings reaches the figures by walking the lists instead, without the tally.
 */
#include "board/Frames/EarningsTally.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/TDListComms.h"
#include "link/ZELTools.h"

namespace {
bool CountsAsAllocated(const TListJob &job)
{
    // A valid time that falls exactly on the epoch also counts as not allocated.
    return job.time_a.isValid() && job.time_a.toMSecsSinceEpoch() != 0;
}

void ClearEarnings(TDriverListHandler &drivers)
{
    for (const auto &d : drivers.driverList()) {
        d->drEarn = Currency();
        d->drAEarn = Currency();
        d->drTodayEarn = Currency();
    }
}
}

QDate CompletionDay(const TListJob &job)
{
    return job.time_c.isValid() ? job.time_c.date() : QDate();
}

QList<int> EarningsTally::jobChanged(List list, const JobKey &key, const TListJob *job)
{
    QList<int> touched;
    Sums &s = sums(list);
    // The old share is taken back as it was stored, not as the job reads now, since driver, pay
    // and completion day may all have changed. A job moved from driver 4 to 7 is taken from 4 here
    // and added to 7 below, and both are returned.
    if (const auto it = s.shares.constFind(key); it != s.shares.cend()) {
        const auto sum = s.byDriver.find(it->drno);
        if (sum != s.byDriver.end())
            *sum = *sum - it->pay;
        Currency &daySum = s.byDriverDay[{it->drno, it->day}];
        daySum = daySum - it->pay;
        touched << it->drno;
        s.shares.erase(it);
    }
    if (!job || !CountsAsAllocated(*job))
        return touched;
    const QDate day = list == List::Completed ? CompletionDay(*job) : QDate();
    // Day 0 stands for no completion day, so such pay counts in byDriver but matches no real
    // today.
    const Share share{job->drno, job->pay, day.isValid() ? day.toJulianDay() : 0};
    s.shares.insert(key, share);
    Currency &sum = s.byDriver[share.drno];
    sum = sum + share.pay;
    Currency &daySum = s.byDriverDay[{share.drno, share.day}];
    daySum = daySum + share.pay;
    if (!touched.contains(job->drno))
        touched << job->drno;
    return touched;
}

QList<int> EarningsTally::clear(List list)
{
    // The keys are taken before the sums go, so the caller can still write zeros to these drivers.
    QList<int> had = sums(list).byDriver.keys();
    sums(list) = Sums();
    return had;
}

Currency EarningsTally::todayOf(int drno, const QDate &today) const
{
    Currency sum = m_active.byDriver.value(drno);
    if (const auto it = m_completed.byDriverDay.find({drno, today.toJulianDay()}); it != m_completed.byDriverDay.end())
        sum = sum + it->second;
    return sum;
}

void EarningsTally::apply(TDriverListHandler &drivers, const QDate &today) const
{
    // put adds to the fields, so they must start at zero; this also resets drivers that have no
    // sums.
    ClearEarnings(drivers);
    const auto put = [&](const Sums &s, Currency TdriverDetails::*field) {
        for (auto it = s.byDriver.cbegin(); it != s.byDriver.cend(); ++it)
            if (TdriverDetails *d = drivers.GetDriverDetails(it.key()))
                d->*field = d->*field + it.value();
    };
    put(m_active, &TdriverDetails::drAEarn);
    put(m_completed, &TdriverDetails::drEarn);
    for (const auto &d : drivers.driverList())
        d->drTodayEarn = todayOf(d->drNumber, today);
}

void EarningsTally::apply(TDriverListHandler &drivers, int drno, const QDate &today) const
{
    if (TdriverDetails *d = drivers.GetDriverDetails(drno)) {
        // value() gives a default Currency for a driver without sums, so old figures are
        // overwritten without a clear.
        d->drAEarn = m_active.byDriver.value(drno);
        d->drEarn = m_completed.byDriver.value(drno);
        d->drTodayEarn = todayOf(drno, today);
    }
}

void RecomputeEarnings(TDriverListHandler &drivers, const TJobListHandler &jobs, const QDate &today)
{
    ClearEarnings(drivers);
    // The inner today is a flag that hides the date of the same name.
    auto add = [&](const TListJob &job, Currency TdriverDetails::*field, bool today) {
        if (!CountsAsAllocated(job))
            return;
        if (TdriverDetails *d = drivers.GetDriverDetails(job.drno)) {
            d->*field = d->*field + job.pay;
            if (today)
                d->drTodayEarn = d->drTodayEarn + job.pay;
        }
    };
    jobs.ForEachActiveJob([&](const TListJob &job) { add(job, &TdriverDetails::drAEarn, true); });
    jobs.ForEachCompletedJob(
        [&](const TListJob &job) { add(job, &TdriverDetails::drEarn, CompletionDay(job) == today); });
}

// ---- the feed the panels share --------------------------------------------------------

std::shared_ptr<EarningsFeed> EarningsFeed::share()
{
    // The weak pointer does not keep the feed alive: once the last panel lets go, lock() gives
    // null and the next call builds a new feed.
    static std::weak_ptr<EarningsFeed> shared;
    if (std::shared_ptr<EarningsFeed> feed = shared.lock())
        return feed;
    if (!jlHandler)
        return nullptr;
    std::shared_ptr<EarningsFeed> feed(new EarningsFeed);
    shared = feed;
    return feed;
}

EarningsFeed::EarningsFeed()
{
    using List = EarningsTally::List;
    const auto follower = [this](List list) {
        return [this, list](int action, int book, int bday, TListJob *job) { follow(list, action, JobKey{book, bday}, job); };
    };
    // Each replay comes whole before the figures are written: the active
    // list's ends before the completed list is even listened to.
    m_activeListener = jlHandler->AddJobListHandler(follower(List::Active), true);
    m_completedListener = jlHandler->AddCompletedJobListHandler(follower(List::Completed), true);
    // Must be set before the call below, as applyAll does nothing without it.
    m_bothIn = true;
    applyAll();
}

EarningsFeed::~EarningsFeed()
{
    // The listeners' lambdas hold this, so they are removed before the feed goes; without a
    // handler there is nothing to remove them from.
    if (jlHandler) {
        jlHandler->RemoveJobListHandler(m_activeListener);
        jlHandler->RemoveCompletedJobListHandler(m_completedListener);
    }
}

void EarningsFeed::applyAll()
{
    if (m_bothIn && dlHandler)
        m_tally.apply(*dlHandler, GetTimeNow().date());
}

void EarningsFeed::follow(EarningsTally::List list, int action, const JobKey &key, const TListJob *job)
{
    QList<int> touched;
    switch (action) {
    case lcInsert:
    // Insert and modify share one path because jobChanged first takes back what the key already
    // held, so a repeated insert does not count twice.
    case lcModify: touched = m_tally.jobChanged(list, key, job); break;
    case lcDelete: touched = m_tally.jobChanged(list, key, nullptr); break;
    case lcClear: touched = m_tally.clear(list); break;
    default: return;
    }
    if (!m_bothIn || !dlHandler)
        return;
    const QDate today = GetTimeNow().date();
    for (int drno : std::as_const(touched)) {
        // Written before the signal, so a directly connected slot reads the new figures.
        m_tally.apply(*dlHandler, drno, today);
        emit driverChanged(drno);
    }
}
