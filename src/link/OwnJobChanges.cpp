/*
 * Counts, by job number and job day, the requests still out, and keeps the time of the last
 * answer. Building a Change raises the counts through going(), which also emits changing; its
 * answered(), called by hand or by the destructor, lowers them and stamps the time. awaited()
 * reads both.
 */
#include "link/OwnJobChanges.h"

#include "platform/SteadyClock.h"

#include <algorithm>
#include <utility>

OwnJobChanges &OwnJobChanges::instance()
{
    // Never deleted, so a Change destroyed while the program ends still finds it.
    static OwnJobChanges *changes = new OwnJobChanges;
    return *changes;
}

OwnJobChanges::Change::Change(std::vector<Job> jobs, bool changes)
    : m_jobs(changes ? std::move(jobs) : std::vector<Job>{}), m_open(changes)
{
    if (!m_jobs.empty())
        instance().going(m_jobs);
}

void OwnJobChanges::Change::answered(const std::vector<Job> &answerNames)
{
    // Just the first call settles; the destructor's later call finds m_open false and does
    // nothing.
    if (!std::exchange(m_open, false))
        return;
    std::vector<Job> jobs = std::exchange(m_jobs, {});
    std::vector<Job> more;
    for (const Job &j : answerNames)
        if (std::none_of(jobs.begin(), jobs.end(), [&](const Job &k) { return k.book == j.book; }))
            more.push_back(j);
    // Jobs first named by the answer are counted as going before they settle: answered() passes
    // over a job without an entry, and listeners get changing for them too.
    if (!more.empty()) {
        instance().going(more);
        jobs.insert(jobs.end(), more.begin(), more.end());
    }
    if (!jobs.empty())
        instance().answered(jobs);
}

void OwnJobChanges::going(const std::vector<Job> &jobs)
{
    forgetSettled();
    for (const Job &j : jobs) {
        std::vector<Pending> &days = m_pending[j.book];
        auto it = std::find_if(days.begin(), days.end(), [&](const Pending &p) { return p.day == j.day; });
        if (it == days.end())
            it = days.insert(days.end(), Pending{j.day});
        ++it->going;
    }
    emit changing(jobs);
}

void OwnJobChanges::answered(const std::vector<Job> &jobs)
{
    const qint64 now = platform::SteadyMSecs();
    for (const Job &j : jobs) {
        const auto at = m_pending.find(j.book);
        if (at == m_pending.end())
            continue;
        // The test of going keeps the count from dropping below zero after a reset.
        for (Pending &p : *at)
            if (p.day == j.day && p.going > 0) {
                --p.going;
                p.settledAt = now;
            }
    }
}

bool OwnJobChanges::awaited(int book, int day) const
{
    const auto at = m_pending.constFind(book);
    if (at == m_pending.cend())
        return false;
    const qint64 now = platform::SteadyMSecs();
    return std::any_of(at->begin(), at->end(), [&](const Pending &p) {
        // Day 0 on either side matches any day. Answered at 5000 ms, a job is awaited until just
        // before 15000.
        return (p.day == 0 || day == 0 || p.day == day) && (p.going > 0 || now - p.settledAt < SettleMs);
    });
}

void OwnJobChanges::forgetSettled()
{
    const qint64 now = platform::SteadyMSecs();
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        std::vector<Pending> &days = *it;
        days.erase(std::remove_if(days.begin(), days.end(),
                                  [&](const Pending &p) { return p.going == 0 && now - p.settledAt >= SettleMs; }),
                   days.end());
        it = days.empty() ? m_pending.erase(it) : std::next(it);
    }
}

void ResetOwnJobChanges()
{
    OwnJobChanges::instance().m_pending.clear();
}
