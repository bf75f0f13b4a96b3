#pragma once

#include "jobs/JobKey.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TListJob;
class TAsset;
struct SJob;

// What the unallocated panel's row toolbar, mouse and drops do to a job.
// Every action names its job by key and takes a fresh copy from the job
// cache just before each command, because the commands and dialogs pump the
// event loop and the cache may change or drop the job meanwhile: a job that
// has gone from the cache is left alone.
namespace unallocated {

// The job cache's present copy of the job; none when it is not there.
std::optional<TListJob> CachedJob(const JobKey &key);

// The entries of the "Move Job to new service area" menu: every named area
// from 1 up to the first unnamed one, in area order, but the job's own.
std::vector<std::pair<int, QString>> ServiceAreaMenuEntries(int ownArea);

// Whether "Send job back to remote system" is offered for the job.
bool GiveBackOffered(const TListJob &job);

// The job rows of the list preallocated to drno, in list order.
std::vector<JobKey> DriversJobs(const std::vector<SJob> &rows,
                                const std::function<const TListJob *(const JobKey &)> &jobOf, int drno);

// What comes before a confirmation from this panel: a job with no driver is
// refused in words, then the times question is asked of a job flagged "T"
// (with the preference). False when the allocation stops there.
bool ReadyToConfirm(const TListJob &job);

// Allocate: ReadyToConfirm, then the confirmation.
void AllocateJob(const JobKey &key, bool override);
// Confirms each of the jobs in order; a job that left the cache or the
// driver meanwhile is skipped.
void AllocateJobs(const std::vector<JobKey> &keys, int drno);
// Asks, then cancels the job as given back; says so when that fails.
void GiveBackJob(const JobKey &key);
// The job's text to its driver's mobile; nothing without a known driver.
void SmsJob(const JobKey &key);
// The job form on the job; true when it closed with OK.
bool ModifyJob(const JobKey &key);
// A driver dropped on a job (see the panel's drop): the split dialog where
// several drivers may share it, then the preallocation of a job without one.
void DropDriverOnJob(int drno, const JobKey &key, QPoint dialogAt);

}
