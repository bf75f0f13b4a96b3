/*
 * Sorts pushed jobs into those available and those on a manifest, and keeps both sides in order.
 * ManifestJobHandler takes the events and passes them to keepJob and dropJob for the available
 * jobs and to AddToManifest for the manifests. The visible list holds pointers into m_kept, so a
 * job must leave that list before its entry is erased, and each entry's visible flag must agree
 * with the list. Signals about leaving jobs go out before the job is removed, while its old values
 * can still be read.
 */
#include "manifests/ManifestBuilderData.h"

#include "board/grid/SortedPlace.h"

#include "jobs/TJobListHandler.h"
#include "link/Clock.h"
#include "link/TDListComms.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "manifests/ManifestRequests.h"
#include "manifests/ManifestRules.h"

#include <algorithm>

namespace {

quint64 keyOf(int book, int bday)
{
    // Book fills the upper 32 bits and bday the lower. The casts through quint32 stop a negative
    // bday from spreading its sign over the book, and book is widened before the shift.
    return quint64(quint32(book)) << 32 | quint32(bday);
}

template <class List>
auto findKey(List &list, const TListJob &job)
{
    return std::find_if(list.begin(), list.end(), [&](const TListJob &j) { return j.book == job.book && j.bday == job.bday; });
}

bool bySequence(const TListJob &a, const TListJob &b)
{
    return a.manseq < b.manseq;
}

}

ManifestBuilderData::ManifestBuilderData(QObject *parent) : QObject(parent)
{
    // Both can be replaced. An empty describe is allowed for in addToManifest, but today must stay
    // callable, since isVisible calls it unchecked.
    today = [] { return LocalToday(); };
    describe = [](int manid) { return ManifestRequests::Description(manid); };
}

bool ManifestBuilderData::isVisible(const TListJob &job) const
{
    if (__global_companycount >= 2 && companyLine > 0 && job.company != companyLine - 1)
        return false;
    // The range test must come first, as areaVisible has 101 places, 0 to 100.
    if (job.sa < 0 || job.sa > 100 || !areaVisible[size_t(job.sa)])
        return false;
    if (jobFilter && !jobFilter(job))
        return false;
    return ManifestRules::DayVisible(job.time.date(), picker, today(), prefManShowOldJobs, onlyToday);
}

bool ManifestBuilderData::visibleBefore(const TListJob *a, const TListJob *b) const
{
    // Compares by the order the list is in, not by the one asked for, so m_sortedBy must hold a
    // real order before this is used.
    return ManifestRules::AvailableLess(*a, *b, m_sortedBy);
}

void ManifestBuilderData::RebuildUnallocatedList()
{
    std::vector<const TListJob *> &shown = visibleManifestJobs.m_jobs;
    shown.clear();
    for (auto &[key, k] : m_kept) {
        const bool visible = isVisible(k.job);
        // Sent before the flag changes, so visibleJob still finds the job for a listener.
        if (k.visible && !visible)
            emit visibleJobLeaving(k.job.book, k.job.bday);
        k.visible = visible;
        if (k.visible)
            shown.push_back(&k.job);
    }
    // The map gives its jobs in no useful order, so the refilled list counts as unsorted; during a
    // replay replayEnds does the sorting.
    m_sortedBy = NotSorted;
    if (!m_replaying)
        SortVisible();
}

void ManifestBuilderData::SortVisible()
{
    if (m_sortedBy == sortOrder)
        return;
    // Set before the sort because visibleBefore reads it.
    m_sortedBy = sortOrder;
    std::vector<const TListJob *> &shown = visibleManifestJobs.m_jobs;
    std::sort(shown.begin(), shown.end(), [this](const TListJob *a, const TListJob *b) { return visibleBefore(a, b); });
}

const TListJob *ManifestBuilderData::visibleJob(int book, int bday) const
{
    const auto it = m_kept.find(keyOf(book, bday));
    // A job that is kept but filtered out gives null here, while keptJob returns it.
    return it != m_kept.end() && it->second.visible ? &it->second.job : nullptr;
}

const TListJob *ManifestBuilderData::keptJob(int book, int bday) const
{
    const auto it = m_kept.find(keyOf(book, bday));
    return it == m_kept.end() ? nullptr : &it->second.job;
}

// Adds or updates one available job and brings the visible list into line. Updating in place keeps
// the job's address, which the list points to, and k.visible holds the former state until the end
// because the steps between depend on it.
void ManifestBuilderData::keepJob(const TListJob &job, bool visible)
{
    std::vector<const TListJob *> &shown = visibleManifestJobs.m_jobs;
    const auto [it, added] = m_kept.try_emplace(keyOf(job.book, job.bday), Kept{job, false});
    Kept &k = it->second;
    // Has to precede the overwrite below, so that listeners to the leaving signal still see the
    // old job.
    if (k.visible && !visible)
        hide(&k.job);
    if (!added)
        k.job = job;
    if (visible) {
        if (!k.visible)
            shown.push_back(&k.job);
        // A job already shown is searched for by address, since its changed values may no longer
        // fit its place; a new one sits last.
        const size_t at = k.visible ? size_t(std::find(shown.begin(), shown.end(), &k.job) - shown.begin())
                                    : shown.size() - 1;
        // Outside a replay the list stays in order: the job goes to its place
        // in the order the list is in (sortOrder, once sorted again below).
        if (!m_replaying && m_sortedBy != NotSorted)
            PlaceSorted(shown, at, [this](const TListJob *a, const TListJob *b) { return visibleBefore(a, b); });
        else
            m_sortedBy = NotSorted;
    }
    k.visible = visible;
    // Returns at once if the order is already right, and sorts the whole list when sortOrder has
    // changed or the list was unsorted.
    if (!m_replaying)
        SortVisible();
}

// Leaves the visible flag alone; keepJob sets it afterwards and dropJob erases the entry.
void ManifestBuilderData::hide(const TListJob *job)
{
    std::vector<const TListJob *> &shown = visibleManifestJobs.m_jobs;
    if (const auto it = std::find(shown.begin(), shown.end(), job); it != shown.end()) {
        emit visibleJobLeaving(job->book, job->bday);
        shown.erase(it);
    }
}

void ManifestBuilderData::dropJob(int book, int bday)
{
    const auto it = m_kept.find(keyOf(book, bday));
    if (it == m_kept.end())
        return;
    // The list points at this entry, so it must let go before the erase destroys the job.
    if (it->second.visible)
        hide(&it->second.job);
    m_kept.erase(it);
}

void ManifestBuilderData::clearJobs()
{
    // The signal comes first, while the jobs exist, and the pointers are cleared before the map
    // that owns them.
    emit visibleJobsLeaving();
    visibleManifestJobs.m_jobs.clear();
    m_kept.clear();
}

void ManifestBuilderData::replayStarts()
{
    // Nothing is emptied here; old jobs go only when lcClear arrives.
    m_replaying = true;
    m_sortedBy = NotSorted;
}

void ManifestBuilderData::replayEnds()
{
    m_replaying = false;
    SortVisible();
    // Jobs taken in during the replay were merely added or overwritten, so the manifests need a
    // full sort too.
    for (BuilderManifest &m : manifests)
        ManifestRules::SortBySequence(m.jobs);
}

int ManifestBuilderData::indexOf(int manid) const
{
    for (size_t i = 0; i < manifests.size(); ++i)
        if (manifests[i].man.manid == manid)
            return int(i);
    return -1;
}

BuilderManifest *ManifestBuilderData::manifest(int manid)
{
    const int i = indexOf(manid);
    // Points into the vector, so it holds only until a manifest is added or removed.
    return i < 0 ? nullptr : &manifests[size_t(i)];
}

const TListJob *ManifestBuilderData::manifestJob(int manid, int book, int bday) const
{
    const int i = indexOf(manid);
    if (i < 0)
        return nullptr;
    for (const TListJob &j : manifests[size_t(i)].jobs)
        if (j.book == book && j.bday == bday)
            return &j;
    return nullptr;
}

void ManifestBuilderData::appendManifest(tman &&m)
{
    BuilderManifest b;
    b.man = std::move(m);
    manifests.push_back(std::move(b));
    // Sent after the manifest is in, so a listener can read it at that index; its jobs may still
    // be to come.
    emit manifestAppended(int(manifests.size()) - 1);
}

void ManifestBuilderData::removeManifestAt(int index)
{
    // An index outside the list is ignored. Later manifests move down by one, so indexes held
    // elsewhere no longer fit.
    if (index >= 0 && index < int(manifests.size()))
        manifests.erase(manifests.begin() + index);
}

void ManifestBuilderData::clearManifests()
{
    manifests.clear();
    emit visibleJobsLeaving();
    visibleManifestJobs.m_jobs.clear();
    // The kept jobs stay, but their flags must follow the emptied list: keepJob would otherwise
    // look for a job there instead of adding it.
    for (auto &[key, k] : m_kept)
        k.visible = false;
}

void ManifestBuilderData::ManifestJobHandler(int action, int book, int bday, const TListJob *job)
{
    switch (action) {
    case lcInsert: {
        if (!job)
            return;
        if (!ManifestRules::ShouldDisplayThisJob(job)) {
            keepAllocatedOnManifest(*job);
            return;
        }
        // Copied because AddToManifest may wait on describe while other pushes come in, and the
        // pointer belongs to the caller.
        const TListJob copy = *job;
        if (copy.manid > 0) {
            AddToManifest(copy, Add);
            return;
        }
        // A job now on no manifest is first taken off the one that may still hold it, then kept as
        // available.
        AddToManifest(copy, Remove);
        if (keptJob(copy.book, copy.bday)) {
            handleChange(copy);
            return;
        }
        keepJob(copy, isVisible(copy));
        return;
    }
    case lcDelete:
        // The cache tells a removal by key alone.
        dropJob(book, bday);
        return;
    case lcClear:
        clearJobs();
        return;
    case lcStart: replayStarts(); return;
    case lcFinish: replayEnds(); return;
    case lcModify:
        if (job)
            handleChange(*job);
        return;
    default:
        return;
    }
}

// Settles a changed job on one side. Not offered: dropped from the available jobs and left to
// keepAllocatedOnManifest. Offered with a manifest: dropped and put there. Offered without one:
// kept as available and removed from its old manifest.
void ManifestBuilderData::handleChange(const TListJob &job)
{
    const TListJob copy = job;
    const bool shown = ManifestRules::ShouldDisplayThisJob(&copy);
    const bool onManifest = copy.manid > 0;
    if (!shown || onManifest)
        dropJob(copy.book, copy.bday);
    else
        keepJob(copy, isVisible(copy));
    if (shown)
        AddToManifest(copy, onManifest ? Change : Remove);
    else
        keepAllocatedOnManifest(copy);
}

void ManifestBuilderData::keepAllocatedOnManifest(const TListJob &job)
{
    // Allocated but still on a manifest of the box: the manifest holds it
    // (marked as allocated), so that it can be allocated or emptied. An
    // allocated manifest is not in the box, and its jobs do not bring it back.
    if (job.manid > 0 && indexOf(job.manid) >= 0)
        AddToManifest(job, Change);
    else
        AddToManifest(job, Remove);
}

void ManifestBuilderData::placeOnManifest(BuilderManifest &m, std::size_t at)
{
    // A replay sorts each manifest once, at its finish.
    if (!m_replaying)
        PlaceSorted(m.jobs, at, bySequence);
}

// Remove searches all manifests by book and bday, because the pushed job no longer names the one
// it was on. Add goes straight to the manifest named. Change finds where the job is now and
// overwrites it, moves it or adds it.
void ManifestBuilderData::AddToManifest(const TListJob &job, int mode)
{
    if (mode == Remove) {
        for (BuilderManifest &m : manifests) {
            if (auto it = findKey(m.jobs, job); it != m.jobs.end()) {
                emit manifestJobLeaving(m.man.manid, job.book, job.bday);
                m.jobs.erase(it);
                return;
            }
        }
        return;
    }
    if (mode == Add) {
        addToManifest(job);
        return;
    }
    for (BuilderManifest &m : manifests) {
        auto it = findKey(m.jobs, job);
        if (it == m.jobs.end())
            continue;
        // Still on the same manifest: overwritten in place, then moved if its sequence changed.
        if (m.man.manid == job.manid) {
            *it = job;
            placeOnManifest(m, size_t(it - m.jobs.begin()));
            return;
        }
        emit manifestJobLeaving(m.man.manid, job.book, job.bday);
        m.jobs.erase(it);
        // A job going from manifest 7 to 9 has left 7 and is added to 9. The loop must end after
        // this, as addToManifest may append to manifests and so invalidate m.
        if (job.manid > 0)
            addToManifest(job);
        return;
    }
    // Found on no manifest. The callers in this class use Change only with a manid above 0, so no
    // manifest with id 0 arises from them.
    addToManifest(job);
}

void ManifestBuilderData::addToManifest(const TListJob &job)
{
    if (indexOf(job.manid) < 0) {
        tman m;
        m.manid = job.manid;
        // The id stands in as the number until the server gives one: manid 512 shows as 512, or as
        // 7 once it is named so.
        m.manno = job.manid;
        // Named by the server; a manifest it cannot name keeps its id.
        if (describe) {
            if (const CommandAnswerWith<tman> named = describe(job.manid)) {
                const tman &d = named.value;
                if (d.manno > 0)
                    m.manno = d.manno;
                m.manDate = d.manDate;
                m.manDescription = d.manDescription;
                m.manStartSuburb = d.manStartSuburb;
                m.manFinishSuburb = d.manFinishSuburb;
                m.manCompany = d.manCompany;
            }
        }
        // The request waited: another push may have brought the manifest meanwhile.
        if (indexOf(job.manid) < 0)
            appendManifest(std::move(m));
    }
    // Looked up only now, because a pointer taken before the wait or the append could have gone
    // stale.
    BuilderManifest *m = manifest(job.manid);
    if (auto it = findKey(m->jobs, job); it != m->jobs.end()) {
        *it = job;
        placeOnManifest(*m, size_t(it - m->jobs.begin()));
    } else {
        m->jobs.push_back(job);
        // The new job is last, so its index is the size less one; placeOnManifest moves it from
        // there unless a replay is running.
        placeOnManifest(*m, m->jobs.size() - 1);
    }
}
