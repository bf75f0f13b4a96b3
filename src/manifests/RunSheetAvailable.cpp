#include "manifests/RunSheetAvailable.h"

#include "link/TDListComms.h"
#include "manifests/ManifestBuilderData.h"
#include "manifests/ManifestRules.h"

#include <algorithm>

namespace {

auto FindRunSheetJob(std::vector<TListJob> &list, const TListJob &job)
{
    return std::find_if(list.begin(), list.end(), [&](const TListJob &j) { return j.book == job.book && j.bday == job.bday; });
}

void RunSheetJobChanged(ManifestBuilderData &data, const TListJob &copy)
{
    const bool shown = ManifestRules::ShouldDisplayThisJob(&copy);
    const bool onManifest = copy.manid > 0;
    if (auto it = FindRunSheetJob(data.manifestJobs, copy); it != data.manifestJobs.end()) {
        if (shown && !onManifest)
            *it = copy;
        else
            data.manifestJobs.erase(it);
    } else if (shown && !onManifest) {
        data.manifestJobs.push_back(copy);
    }
    const bool visible = shown && !onManifest && data.isVisible(copy);
    if (auto it = FindRunSheetJob(data.visibleManifestJobs, copy); it != data.visibleManifestJobs.end()) {
        if (visible)
            *it = copy;
        else
            data.visibleManifestJobs.erase(it);
    } else if (visible) {
        data.visibleManifestJobs.push_back(copy);
    }
}

}

void RunSheetJobHandler(ManifestBuilderData &data, int action, const TListJob *job)
{
    switch (action) {
    case lcInsert: {
        if (!job || job->manid > 0)
            return;
        const TListJob copy = *job;
        if (FindRunSheetJob(data.manifestJobs, copy) != data.manifestJobs.end()) {
            RunSheetJobChanged(data, copy);
        } else {
            data.manifestJobs.push_back(copy);
            if (data.isVisible(copy))
                data.visibleManifestJobs.push_back(copy);
        }
        break;
    }
    case lcDelete:
        if (!job)
            return;
        if (auto it = FindRunSheetJob(data.manifestJobs, *job); it != data.manifestJobs.end())
            data.manifestJobs.erase(it);
        if (auto it = FindRunSheetJob(data.visibleManifestJobs, *job); it != data.visibleManifestJobs.end())
            data.visibleManifestJobs.erase(it);
        break;
    case lcClear:
        data.manifestJobs.clear();
        data.visibleManifestJobs.clear();
        break;
    case lcModify:
        if (!job)
            return;
        RunSheetJobChanged(data, TListJob(*job));
        break;
    default:
        return;
    }
    // The visible list's look-up is made anew from its order.
    data.SortVisible();
    emit data.availableChanged();
}
