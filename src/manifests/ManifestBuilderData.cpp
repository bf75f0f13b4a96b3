#include "manifests/ManifestBuilderData.h"

#include "jobs/TJobListHandler.h"
#include "link/TDListComms.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "manifests/ManifestRequests.h"
#include "manifests/ManifestRules.h"

#include <algorithm>

namespace {

bool sameKey(const TListJob &a, const TListJob &b)
{
    return a.book == b.book && a.bday == b.bday;
}

quint64 keyOf(int book, int bday)
{
    return quint64(quint32(book)) << 32 | quint32(bday);
}

template <class List>
auto findKey(List &list, const TListJob &job)
{
    return std::find_if(list.begin(), list.end(), [&](const TListJob &j) { return sameKey(j, job); });
}

}

ManifestBuilderData::ManifestBuilderData(QObject *parent) : QObject(parent)
{
    today = [] { return QDate::currentDate(); };
    describe = [](int manid) { return ManifestRequests::Description(manid); };
}

bool ManifestBuilderData::isVisible(const TListJob &job) const
{
    if (__global_companycount >= 2 && companyLine > 0 && job.company != companyLine - 1)
        return false;
    if (job.sa < 0 || job.sa > 100 || !areaVisible[size_t(job.sa)])
        return false;
    if (jobFilter && !jobFilter(job))
        return false;
    return ManifestRules::DayVisible(job.time.date(), picker, today(), prefManShowOldJobs, onlyToday);
}

void ManifestBuilderData::RebuildUnallocatedList()
{
    visibleManifestJobs.clear();
    for (const TListJob &j : manifestJobs)
        if (isVisible(j))
            visibleManifestJobs.push_back(j);
    m_indexDirty = true;
}

void ManifestBuilderData::SortVisible()
{
    const int order = sortOrder;
    std::sort(visibleManifestJobs.begin(), visibleManifestJobs.end(),
              [order](const TListJob &a, const TListJob &b) { return ManifestRules::AvailableLess(a, b, order); });
    m_indexDirty = true;
}

void ManifestBuilderData::indexVisible() const
{
    if (!m_indexDirty)
        return;
    m_visibleIndex.clear();
    for (size_t i = 0; i < visibleManifestJobs.size(); ++i)
        m_visibleIndex.insert(keyOf(visibleManifestJobs[i].book, visibleManifestJobs[i].bday), int(i));
    m_indexDirty = false;
}

const TListJob *ManifestBuilderData::visibleJob(int book, int bday) const
{
    indexVisible();
    const auto it = m_visibleIndex.constFind(keyOf(book, bday));
    return it == m_visibleIndex.cend() ? nullptr : &visibleManifestJobs[size_t(*it)];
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
    emit manifestAppended(int(manifests.size()) - 1);
}

void ManifestBuilderData::removeManifestAt(int index)
{
    if (index >= 0 && index < int(manifests.size()))
        manifests.erase(manifests.begin() + index);
}

void ManifestBuilderData::clearManifests()
{
    manifests.clear();
    visibleManifestJobs.clear();
    m_indexDirty = true;
}

void ManifestBuilderData::ManifestJobHandler(int action, const TListJob *job)
{
    switch (action) {
    case lcInsert: {
        if (!ManifestRules::ShouldDisplayThisJob(job))
            return;
        const TListJob copy = *job;
        if (copy.manid > 0) {
            AddToManifest(copy, Add);
            return;
        }
        AddToManifest(copy, Remove);
        if (findKey(manifestJobs, copy) != manifestJobs.end()) {
            handleChange(copy);
            return;
        }
        manifestJobs.push_back(copy);
        if (isVisible(copy)) {
            visibleManifestJobs.push_back(copy);
            m_indexDirty = true;
        }
        emit availableChanged();
        return;
    }
    case lcDelete: {
        if (!job)
            return;
        if (auto it = findKey(manifestJobs, *job); it != manifestJobs.end())
            manifestJobs.erase(it);
        if (auto it = findKey(visibleManifestJobs, *job); it != visibleManifestJobs.end()) {
            visibleManifestJobs.erase(it);
            m_indexDirty = true;
        }
        emit availableChanged();
        return;
    }
    case lcClear:
        manifestJobs.clear();
        visibleManifestJobs.clear();
        m_indexDirty = true;
        emit availableChanged();
        return;
    case lcModify:
        if (job)
            handleChange(*job);
        return;
    default:
        return;
    }
}

void ManifestBuilderData::handleChange(const TListJob &job)
{
    const TListJob copy = job;
    const bool shown = ManifestRules::ShouldDisplayThisJob(&copy);
    const bool onManifest = copy.manid > 0;
    if (auto it = findKey(manifestJobs, copy); it != manifestJobs.end()) {
        if (!shown) {
            manifestJobs.erase(it);
        } else if (!onManifest) {
            *it = copy;
            AddToManifest(copy, Remove);
        } else {
            manifestJobs.erase(it);
            AddToManifest(copy, Change);
        }
    } else if (shown) {
        if (!onManifest) {
            AddToManifest(copy, Remove);
            manifestJobs.push_back(copy);
        } else {
            AddToManifest(copy, Change);
        }
    }
    if (auto it = findKey(visibleManifestJobs, copy); it != visibleManifestJobs.end()) {
        if (!shown || !isVisible(copy) || onManifest)
            visibleManifestJobs.erase(it);
        else
            *it = copy;
        m_indexDirty = true;
    } else if (shown && isVisible(copy) && !onManifest) {
        visibleManifestJobs.push_back(copy);
        m_indexDirty = true;
    }
    emit availableChanged();
}

void ManifestBuilderData::AddToManifest(const TListJob &job, int mode)
{
    if (mode == Remove) {
        for (BuilderManifest &m : manifests) {
            if (auto it = findKey(m.jobs, job); it != m.jobs.end()) {
                m.jobs.erase(it);
                ManifestRules::SortBySequence(m.jobs);
                emit manifestChanged(m.man.manid);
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
        if (m.man.manid == job.manid) {
            *it = job;
            ManifestRules::SortBySequence(m.jobs);
            emit manifestChanged(m.man.manid);
            return;
        }
        m.jobs.erase(it);
        const int left = m.man.manid;
        emit manifestChanged(left);
        if (job.manid > 0)
            addToManifest(job);
        return;
    }
    addToManifest(job);
}

void ManifestBuilderData::addToManifest(const TListJob &job)
{
    if (indexOf(job.manid) < 0) {
        tman m;
        m.manid = job.manid;
        m.manno = job.manid;
        // Named by the server; a manifest it cannot name keeps its id.
        if (describe) {
            if (const std::optional<tman> d = describe(job.manid)) {
                if (d->manno > 0)
                    m.manno = d->manno;
                m.manDate = d->manDate;
                m.manDescription = d->manDescription;
                m.manStartSuburb = d->manStartSuburb;
                m.manFinishSuburb = d->manFinishSuburb;
                m.manCompany = d->manCompany;
            }
        }
        // The request waited: another push may have brought the manifest meanwhile.
        if (indexOf(job.manid) < 0)
            appendManifest(std::move(m));
    }
    BuilderManifest *m = manifest(job.manid);
    if (auto it = findKey(m->jobs, job); it != m->jobs.end()) {
        *it = job;
    } else {
        m->jobs.push_back(job);
    }
    ManifestRules::SortBySequence(m->jobs);
    emit manifestChanged(job.manid);
}
