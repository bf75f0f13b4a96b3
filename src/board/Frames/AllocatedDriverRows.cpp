/*
 * Keeps each driver's jobs sorted by time key in one map and records in a second, by job key, the
 * driver and time key each row was filed under. The two must change together, which is why a row
 * enters and leaves through place and remove. gridRows then walks the sorted blocks and emits
 * group and job rows without comparing jobs again. The caption cache at the end stands apart: it
 * makes a text again only when a value it compares has changed.
 */
#include "board/Frames/AllocatedDriverRows.h"

#include "board/Frames/AllocatedOrder.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"

#include <algorithm>

namespace allocated {

bool DriverRows::Before(const Entry &a, const Entry &b)
{
    return CompareTimeKeys(a.time, b.time) < 0;
}

int DriverRows::place(const JobKey &key, const TListJob &job)
{
    // The old row must go before the insert: it is found through the time key stored at its last
    // placing, which m_driverOf.insert overwrites.
    const int was = remove(key);
    std::vector<Entry> &rows = m_drivers[job.drno];
    const Entry e{TimeKeyOf(job), key};
    rows.insert(std::upper_bound(rows.begin(), rows.end(), e, Before), e);
    m_driverOf.insert(key, Placed{job.drno, e.time});
    return was;
}

int DriverRows::remove(const JobKey &key)
{
    const auto it = m_driverOf.constFind(key);
    if (it == m_driverOf.cend())
        return -1;
    // Copied out because erase invalidates the iterator, while the driver and time key are still
    // needed below.
    const Placed placed = *it;
    m_driverOf.erase(it);
    const auto block = m_drivers.find(placed.drno);
    if (block != m_drivers.end()) {
        // The row sits among those of its own key (one, as keys are unique).
        std::vector<Entry> &rows = block->second;
        // Searching with the stored time key finds the row at its old place even when the job's
        // own times have changed since.
        auto [first, last] = std::equal_range(rows.begin(), rows.end(), Entry{placed.time, key}, Before);
        const auto at = std::find_if(first, last, [&](const Entry &e) { return e.key == key; });
        if (at != last)
            rows.erase(at);
        // hasRows, between and gridRows take a block's presence to mean the driver has rows, so an
        // empty block must not stay.
        if (rows.empty())
            m_drivers.erase(block);
    }
    return placed.drno;
}

void DriverRows::clear()
{
    m_drivers.clear();
    m_driverOf.clear();
}

std::vector<JobKey> DriverRows::rowsOf(int drno) const
{
    std::vector<JobKey> out;
    const auto block = m_drivers.find(drno);
    if (block != m_drivers.end())
        for (const Entry &e : block->second)
            out.push_back(e.key);
    return out;
}

bool DriverRows::between(int drno) const
{
    // Strict at both ends: with blocks for drivers 3 and 9, driver 5 lies between, but 3, 9 and 12
    // do not.
    return !m_drivers.empty() && m_drivers.begin()->first < drno && drno < m_drivers.rbegin()->first;
}

std::vector<SJob> DriverRows::gridRows(bool reverse, const CaptionOf &caption, const Vacant &vacant) const
{
    std::vector<SJob> out;
    out.reserve(size_t(m_driverOf.size() + qsizetype(m_drivers.size())));
    int lastDriver = -1;
    const auto job = [&](const Entry &e) {
        SJob r;
        r.key = e.key;
        out.push_back(std::move(r));
    };
    const auto block = [&](int drno, const std::vector<Entry> &rows) {
        if (drno != lastDriver) {
            // With blocks 3 and 9 and vacant drivers 2, 5, 7 and 12, the rows for 5 and 7 go in
            // ahead of 9's group. The search needs vacant in ascending order. In reverse the
            // numbers fall, so this test fails and no vacant rows appear.
            if (lastDriver > 0 && lastDriver < drno) {
                auto v = std::upper_bound(vacant.begin(), vacant.end(), lastDriver,
                                          [](int n, const auto &d) { return n < d.first; });
                for (; v != vacant.end() && v->first < drno; ++v)
                    out.push_back(SJob::Group(v->second));
            }
            const QString c = caption ? caption(drno) : QString();
            out.push_back(SJob::Group(c.isEmpty() ? QStringLiteral("Unknown Driver") : c));
            lastDriver = drno;
        }
        if (reverse)
            std::for_each(rows.rbegin(), rows.rend(), job);
        else
            std::for_each(rows.begin(), rows.end(), job);
    };
    if (reverse)
        for (auto it = m_drivers.rbegin(); it != m_drivers.rend(); ++it)
            block(it->first, it->second);
    else
        for (const auto &[drno, rows] : m_drivers)
            block(drno, rows);
    return out;
}

bool DriverCaptions::groupChanged(const TdriverDetails &d) const
{
    const auto it = m_group.constFind(d.drNumber);
    return it == m_group.cend() || it->caption.isEmpty() || it->despno != d.despno || it->drname != d.drname
           || it->drlocation != d.drlocation || it->drfromsub != d.drfromsub || it->drtosub != d.drtosub;
}

QString DriverCaptions::group(const TdriverDetails &d)
{
    // A driver not met before gets an empty entry here, and its empty caption makes groupChanged
    // true, so the first call fills it.
    Shown &s = m_group[d.drNumber];
    if (groupChanged(d)) {
        s.despno = d.despno;
        s.drname = d.drname;
        s.drlocation = d.drlocation;
        s.drfromsub = d.drfromsub;
        s.drtosub = d.drtosub;
        s.caption = DriverGroupCaption(d);
    }
    return s.caption;
}

QString DriverCaptions::vacant(const TdriverDetails &d, const QDateTime &since, const QDate &serverDay)
{
    Shown &s = m_vacant[d.drNumber];
    // serverDay is not passed to VacantCaptionSince but is compared, so a new day makes the
    // caption again even when since is unchanged.
    if (s.caption.isEmpty() || s.since != since || s.day != serverDay || s.despno != d.despno || s.drname != d.drname
        || s.drlocation != d.drlocation) {
        s.despno = d.despno;
        s.drname = d.drname;
        s.drlocation = d.drlocation;
        s.since = since;
        s.day = serverDay;
        s.caption = VacantCaptionSince(d, since);
    }
    return s.caption;
}

void DriverCaptions::clear()
{
    m_group.clear();
    m_vacant.clear();
}

}
