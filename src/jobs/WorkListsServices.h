#pragma once

#include "platform/HookRecord.h"

#include <functional>

class QDate;
class QPoint;
class TListCommsHandler;
class TListJob;
class TZELJob;
namespace query {
class TQuery;
}

// What the console uses of the work lists, late jobs, drop box and queries,
// which come later in the build order.

// Minutes taken off the allowance of jobs booked in advance; 0 until the
// late-jobs window sets it from its per-user setting "advmin".
extern int __global_timesupadvancedmins;

// Filled by that subsystem when it starts; an empty service does nothing
// and answers false (or null).
struct WorkListServices {
    // "Notify Customer of Extra Charges" for the job at (x, y), or centred
    // with "&Not Now" when both are 0; true when closed with OK.
    std::function<bool(int x, int y, const TListJob &job)> RunCreateNotify;
    // "Query Job" on the job, or a reply to query when given; false at once
    // for no job. The caller keeps ownership of the job.
    std::function<bool(int x, int y, TZELJob *job, query::TQuery *query)> RunQueryJob;
    // "Queries For Job" at the point: the query threads of the job.
    std::function<void(const QPoint &at, int book, const QDate &bday)> ShowAllJobQueries;
    // The handler of the list "query"; null until a queries panel has made
    // the shared query list.
    std::function<TListCommsHandler *()> QueriesHandler;
    // The completed-job check, the recently allocated jobs and the late-jobs windows.
    std::function<void()> RunCheckCompletedWork;
    std::function<void()> ShowLastAllocated;
    std::function<void()> ShowLateJobsWindow;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("RunCreateNotify", RunCreateNotify, HookFiller::WorkLists);
        fn("RunQueryJob", RunQueryJob, HookFiller::WorkLists);
        fn("ShowAllJobQueries", ShowAllJobQueries, HookFiller::WorkLists);
        fn("QueriesHandler", QueriesHandler, HookFiller::WorkLists);
        fn("RunCheckCompletedWork", RunCheckCompletedWork, HookFiller::WorkLists);
        fn("ShowLastAllocated", ShowLastAllocated, HookFiller::WorkLists);
        fn("ShowLateJobsWindow", ShowLateJobsWindow, HookFiller::WorkLists);
    }
};

WorkListServices &workListServices();
// Empties the services and sets __global_timesupadvancedmins back to 0.
void ResetWorkListsServices();

bool RunCreateNotify(int x, int y, const TListJob &job);
bool RunQueryJob(int x, int y, TZELJob *job, query::TQuery *query);
