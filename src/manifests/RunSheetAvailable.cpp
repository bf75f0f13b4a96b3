/*
 * Applies job-list events to the ManifestBuilderData passed in. A modify, or an insert of a job
 * already kept, goes through one keep-or-drop test; an insert of a new job needs only to be on no
 * manifest.
 */
#include "manifests/RunSheetAvailable.h"

#include "link/TDListComms.h"
#include "manifests/ManifestBuilderData.h"
#include "manifests/ManifestRules.h"

namespace {

// May also add: a job dropped while manid was 7 comes back once manid is 0.
void RunSheetJobChanged(ManifestBuilderData &data, const TListJob &copy)
{
    if (ManifestRules::ShouldDisplayThisJob(&copy) && copy.manid <= 0)
        data.keepJob(copy, data.isVisible(copy));
    else
        data.dropJob(copy.book, copy.bday);
}

}

void RunSheetJobHandler(ManifestBuilderData &data, int action, int book, int bday, const TListJob *job)
{
    switch (action) {
    case lcInsert:
        if (!job || job->manid > 0)
            return;
        if (data.keptJob(job->book, job->bday))
            RunSheetJobChanged(data, *job);
        else
            data.keepJob(*job, data.isVisible(*job));
        return;
    case lcDelete: data.dropJob(book, bday); return;
    case lcClear: data.clearJobs(); return;
    case lcModify:
        if (job)
            RunSheetJobChanged(data, *job);
        return;
    case lcStart: data.replayStarts(); return;
    case lcFinish: data.replayEnds(); return;
    default: return;
    }
}
