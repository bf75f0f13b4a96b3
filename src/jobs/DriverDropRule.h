#pragma once

#include <QString>

class TListJob;

// A driver (or an asset) dragged onto a job's row in any list of jobs: the
// one rule for what such a drop may do with the job, and for a drop that
// may do nothing, the words that tell the despatcher why. The words name
// the job as the lists show it.
namespace driverdroprule {

// How a list of jobs takes a driver dropped on one of them.
enum class DriverOnJob {
    Offered, // the unallocated work: a job without a driver is preallocated
             // to him, one of another driver shared where several may be
    Refused, // the allocated work: no driver is dropped on a job there
};

// Why a driver (by number) dropped on the job sends nothing; empty when the
// drop goes on to the job.
QString DriverDropRefused(const TListJob &job, int driver, DriverOnJob list);

// Why a drop on the row of a job that left the list while the drag was on
// its way (the row held in place, greyed) sends nothing.
QString JobLeftBeforeDrop(const TListJob &job);

}
