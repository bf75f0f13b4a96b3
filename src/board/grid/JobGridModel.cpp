/*
 * Builds the job grid's model on a look-up that goes to the job cache by booking number and day at
 * each call, keeping no job pointer between calls.
 */
#include "board/grid/JobGridModel.h"

#include "board/grid/ItemGridModelImpl.h"
#include "jobs/TJobListHandler.h"

// The headers declare these two instantiations extern, so other files rely on this one to emit
// them.
template class ItemCells<SJob, TListJob>;
template class ItemGridModel<SJob, TListJob>;

JobGridModel::JobGridModel(const JobGridCells *cells, JobListKind list, QObject *parent)
    : ItemGridModel(cells, CachedJobLookup(list), parent)
{
}

JobGridModel::JobGridModel(std::unique_ptr<const JobGridCells> cells, JobListKind list, QObject *parent)
    : ItemGridModel(std::move(cells), CachedJobLookup(list), parent)
{
}

std::shared_ptr<const TListJob> JobGridModel::copyOf(const TListJob &job) const
{
    // A full copy, which stays readable after the cached job has gone.
    return std::make_shared<const TListJob>(job);
}

JobGridModel::JobLookup CachedJobLookup(JobListKind list)
{
    return [list](const JobKey &key) -> const TListJob * {
        // Tested at each call, so a model may be built before the handler exists and simply finds
        // no jobs.
        if (!jlHandler)
            return nullptr;
        const auto *jobs = static_cast<const TJobListHandler *>(jlHandler);
        return list == JobListKind::Active ? jobs->FindActiveJob(key.book, key.bday)
                                           : jobs->FindCompletedJob(key.book, key.bday);
    };
}
