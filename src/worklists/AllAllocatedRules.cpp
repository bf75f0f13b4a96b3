/*
 * Decides from a job and the panel's settings which allocated jobs are shown, how the row buttons
 * read and what they do. The functions keep no state, so the caller supplies filters, driver and
 * dates on each call. Whether the job is finished feeds the visibility filter, the button hints
 * and both button steps alike, so a change to a hint needs the matching step function changed with
 * it.
 */
#include "worklists/AllAllocatedRules.h"

#include "jobs/TListJob.h"
#include "link/ZELTools.h"

namespace allalloc {

bool IsFinished(const TListJob &job)
{
    return job.mobstat == QLatin1Char('F');
}

bool DateRuleShows(const QDate &ready, const QDate &picked, const QDate &today)
{
    // Tested first so that a future day can show its own work: with today the 10th and the 12th
    // picked, a job for the 12th shows and one for the 11th does not.
    if (ready.isValid() && ready == picked)
        return true;
    if (picked > today)
        return false;
    return !ready.isValid() || ready <= today;
}

bool IsVisibleJob(const TListJob &job, const Filters &f)
{
    const bool finished = IsFinished(job);
    if (f.doubleCheck) {
        if (f.state == CheckState::Active && finished)
            return false;
        // With both settings on, isCosted plays no part: FirstCheck lets everything through and
        // SecondCheck only finished jobs.
        if (f.singleCheck)
            return f.state != CheckState::SecondCheck || finished;
        if (f.state != CheckState::Active && !finished)
            return false;
        if (f.state == CheckState::FirstCheck && job.isCosted)
            return false;
        if (f.state == CheckState::SecondCheck && !job.isCosted)
            return false;
    } else {
        if (f.hideFinished && finished)
            return false;
        if (f.onlyFinished && !finished)
            return false;
    }
    return !f.byDate || DateRuleShows(job.time.date(), f.picked, f.today);
}

bool BelongsToAllocatedWork(const TListJob &job, int currentDriver, const std::function<bool(int drno)> &driverWorked)
{
    if (!job.time_a.isValid() || job.drno == 0)
        return false;
    if (job.boxstat.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
        return false;
    // The current driver is compared first, so his jobs need no callback; an empty driverWorked
    // counts as a no.
    return job.drno == currentDriver || (driverWorked && driverWorked(job.drno));
}

ButtonStates SetButtons(const TListJob &job, bool doubleCheck, bool singleCheck, bool multiSplit)
{
    ButtonStates b;
    const bool finished = IsFinished(job);
    b.completeHint = QStringLiteral("Complete (F3)");
    if (doubleCheck && !finished)
        b.completeHint = QStringLiteral("Finish Job");
    else if (singleCheck && finished)
        b.completeHint = QStringLiteral("Complete (F3)");
    else if (doubleCheck && finished && !job.isCosted)
        b.completeEnabled = false;

    b.deallocateHint = QStringLiteral("Deallocate Job (F5)");
    if (doubleCheck && singleCheck) {
        if (finished)
            b.deallocateHint = QStringLiteral("Un-Finish Job");
    } else if (doubleCheck && finished) {
        b.deallocateHint = job.isCosted ? QStringLiteral("Un-Clost Job") : QStringLiteral("Un-Finish Job");
    }
    b.splitEnabled = job.drno2 < 1 || multiSplit;
    return b;
}

CompleteStep CompleteButtonStep(const TListJob &job, bool doubleCheck)
{
    return doubleCheck && !IsFinished(job) ? CompleteStep::MarkFinished : CompleteStep::Complete;
}

DeallocateStep DeallocateButtonStep(const TListJob &job, bool doubleCheck, bool singleCheck)
{
    // Undoes the latest step first: a finished, costed job loses its costed mark, the next press
    // un-finishes it, and one more deallocates it. Under singleCheck the costed stage is skipped.
    if (!doubleCheck || !IsFinished(job))
        return DeallocateStep::Deallocate;
    if (singleCheck || !job.isCosted)
        return DeallocateStep::UnFinish;
    return DeallocateStep::ClearCosted;
}

QString ExportStopText(const QString &suburb, const QString &name, const QString &address)
{
    // The cut falls at the end, so a long stop loses part of its address before its suburb or
    // name.
    return (suburb + QStringLiteral(", ") + name + QStringLiteral(", ") + address).left(87);
}

}
