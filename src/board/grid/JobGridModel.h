#pragma once

#include "board/grid/ItemGridModel.h"
#include "board/grid/JobGridCells.h"

extern template class ItemGridModel<SJob, TListJob>;

// The model of every job grid: rows of SJob keyed by job, whose jobs are
// looked up in one of the job cache's lists (or where setJobLookup says)
// each time they are drawn or sorted.
class JobGridModel : public ItemGridModel<SJob, TListJob> {
public:
    using JobLookup = Lookup;

    explicit JobGridModel(const JobGridCells *cells, QObject *parent = nullptr)
        : JobGridModel(cells, JobListKind::Active, parent)
    {
    }
    JobGridModel(const JobGridCells *cells, JobListKind list, QObject *parent = nullptr);
    // The model owns the cells.
    JobGridModel(std::unique_ptr<const JobGridCells> cells, JobListKind list, QObject *parent = nullptr);

    void setJobLookup(JobLookup lookup) { setLookup(std::move(lookup)); }
    const TListJob *job(const JobKey &key) const { return item(key); }
    const TListJob *jobAt(int row) const { return itemAt(row); }
    // The job a row draws, a row held after its job left included.
    const TListJob *shownJobAt(int row) const { return shownItemAt(row); }
    // Job values changed with the rows in place.
    void jobsChanged(const QSet<JobKey> &changed) { itemsChanged(changed); }

protected:
    std::shared_ptr<const TListJob> copyOf(const TListJob &job) const override;
};

// The look-up of a job in one of the job cache's lists.
JobGridModel::JobLookup CachedJobLookup(JobListKind list);
