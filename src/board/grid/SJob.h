#pragma once

#include "jobs/JobKey.h"

#include <QString>

// Which of the job cache's lists a job grid shows.
enum class JobListKind { Active, Completed };

// One row of a job grid: a group heading (group set, a caption, no job) or a
// job row, which keeps only the job's key; the job itself stays in the cache
// and is looked up when the row is drawn or sorted.
struct SJob {
    QString caption;
    bool visible = false;
    bool group = false;
    bool selected = false;
    JobKey key;
    // The panel's own view of the job's service area and company, corrected
    // for display without touching the cached job.
    int sa = 0;
    int company = 0;

    static SJob Group(const QString &caption)
    {
        SJob r;
        r.group = true;
        r.caption = caption;
        return r;
    }
};
