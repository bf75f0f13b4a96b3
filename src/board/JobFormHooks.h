#pragma once

#include "platform/HookRecord.h"

#include <functional>

class TListJob;
class TZELJob;

// The job form's entries, which the board's buttons open; the job form fills
// these when it starts. An empty hook opens nothing and answers false.
struct TJobFormHooks {
    // A new job (book 0) or a copy of the job book/bday; both receive the
    // form's job number and integer job day.
    std::function<bool(int &book, int &bday)> RunBookJob;
    // A new job made from the job book/bday.
    std::function<bool(int &book, int &bday)> RunAddJob;
    std::function<bool(const TListJob &lj, bool fromcompletedwork, bool fromdocket)> RunModifyListJob;
    std::function<bool(const TZELJob &job, bool fromcompletedwork, bool fromdocket)> RunModifyJob;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("RunBookJob", RunBookJob, HookFiller::JobEdit);
        fn("RunAddJob", RunAddJob, HookFiller::JobEdit);
        fn("RunModifyListJob", RunModifyListJob, HookFiller::JobEdit);
        fn("RunModifyJob", RunModifyJob, HookFiller::JobEdit);
    }
};

TJobFormHooks &jobFormHooks();
void ResetJobFormHooks();

// The heading bar's "Book Job" opens the job form on a new job.
void ConnectBookJobButton();
