#include "jobs/JobAct.h"

#include "jobs/DriverDropRule.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"

#include <QHash>

#include <algorithm>

namespace {

std::vector<const JobAct *> &liveActs()
{
    static std::vector<const JobAct *> acts;
    return acts;
}

// A preallocation an act under way made itself: to whom, and from whom as
// the job stood when the answer came (none, or the driver it was
// preallocated to).
struct OwnPreallocation {
    int to = 0;
    int from = 0;
};
QHash<JobKey, OwnPreallocation> &preallocatedHere()
{
    static QHash<JobKey, OwnPreallocation> here;
    return here;
}

// A job without a confirmed driver that the act itself preallocated stands
// as preallocated to him, whether the push saying so has come or not.
TListJob AsPreallocatedHere(TListJob job)
{
    const auto it = preallocatedHere().constFind(JobKey{job.book, job.bday});
    if (it != preallocatedHere().cend() && !job.time_a.isValid() && (job.drno == 0 || job.drno == it->from || job.drno == it->to)) {
        job.drno = it->to;
        job.despno = GetDriverDisplayNumber(it->to);
    }
    return job;
}

}

JobTaken::JobTaken(const JobKey &key) : JobTaken(std::vector<JobKey>{key}) {}

JobTaken::JobTaken(const std::vector<JobKey> &keys)
{
    if (!jlHandler)
        return;
    for (const JobKey &key : keys) {
        if (const TListJob *active = jlHandler->FindActiveJob(key.book, key.bday))
            m_jobs.push_back({key, *active, false});
        else if (const TListJob *completed = jlHandler->FindCompletedJob(key.book, key.bday))
            m_jobs.push_back({key, *completed, true});
    }
}

bool JobTaken::holds(const JobKey &key) const
{
    return std::any_of(m_jobs.begin(), m_jobs.end(), [&](const Held &h) { return h.key == key; });
}

QString JobTaken::moved() const
{
    for (const Held &h : m_jobs) {
        const TListJob *now = !jlHandler         ? nullptr
                              : h.completed ? jlHandler->FindCompletedJob(h.key.book, h.key.bday)
                                            : jlHandler->FindActiveJob(h.key.book, h.key.bday);
        const std::optional<TListJob> seen = now ? std::optional<TListJob>(AsPreallocatedHere(*now)) : std::nullopt;
        const QString why = driverdroprule::JobMovedSince(AsPreallocatedHere(h.then), seen ? &*seen : nullptr);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

JobAct::JobAct(JobTaken taken) : m_taken(std::move(taken))
{
    liveActs().push_back(this);
}

JobAct::~JobAct()
{
    std::vector<const JobAct *> &acts = liveActs();
    acts.erase(std::remove(acts.begin(), acts.end(), this), acts.end());
    // What an act preallocated itself is no longer taken for granted once no act for the job is under way.
    for (auto it = preallocatedHere().begin(); it != preallocatedHere().end();) {
        const JobKey key = it.key();
        if (std::none_of(acts.begin(), acts.end(), [&](const JobAct *a) { return a->m_taken.holds(key); }))
            it = preallocatedHere().erase(it);
        else
            ++it;
    }
}

QString JobAct::moved() const
{
    return m_taken.moved();
}

void JobAct::Preallocated(const JobKey &key, int drno)
{
    const std::vector<const JobAct *> &acts = liveActs();
    if (std::none_of(acts.begin(), acts.end(), [&](const JobAct *a) { return a->m_taken.holds(key); }))
        return;
    // The push that tells of it comes after the answer: the list still has the job as it stood.
    const TListJob *before = jlHandler ? jlHandler->FindActiveJob(key.book, key.bday) : nullptr;
    preallocatedHere().insert(key, {drno, before && !before->time_a.isValid() ? before->drno : 0});
}
