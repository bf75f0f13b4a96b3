#pragma once

// The all allocated work panel's rules with no widgets in them: which jobs
// it holds and shows, what its row toolbar offers, what its Complete and
// Deallocate buttons do, and the texts of its exported sheet.

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class TListJob;

namespace allalloc {

// The three check-state buttons of the heading bar, one of them down.
enum class CheckState { Active, FirstCheck, SecondCheck };

// What decides whether an allocated job is shown (else it waits hidden).
struct Filters {
    bool doubleCheck = false; // PrefDoubleCheckJobs
    bool singleCheck = false; // PrefSingleCheckJobs
    CheckState state = CheckState::Active;
    bool hideFinished = false;  // "Hide Finished Jobs"
    bool onlyFinished = false;  // "Show Only Finished Jobs"
    bool byDate = false;        // "Show jobs for certain dates"
    QDate picked;               // the date picker
    QDate today;                // the server's
};
bool IsVisibleJob(const TListJob &job, const Filters &f);
// The date rule: the picked day's work, or with today (or before) picked
// every job not dated after today.
bool DateRuleShows(const QDate &ready, const QDate &picked, const QDate &today);

// Finished: the mobile reported the job done ('F'); costed: checked once.
bool IsFinished(const TListJob &job);

// Whether the job is allocated work of a driver the panel holds: in the
// active list, allocated, not lying in a box, and its driver worked by the
// despatcher (driverWorked) or the panel's current driver.
bool BelongsToAllocatedWork(const TListJob &job, int currentDriver, const std::function<bool(int drno)> &driverWorked);

// The row toolbar for a job.
struct ButtonStates {
    bool completeEnabled = true;
    QString completeHint;
    QString deallocateHint;
    bool splitEnabled = true;
};
ButtonStates SetButtons(const TListJob &job, bool doubleCheck, bool singleCheck, bool multiSplit);

// What the Complete button does once the checks have passed.
enum class CompleteStep { MarkFinished, Complete };
CompleteStep CompleteButtonStep(const TListJob &job, bool doubleCheck);
// What the Deallocate button does.
enum class DeallocateStep { UnFinish, ClearCosted, Deallocate };
DeallocateStep DeallocateButtonStep(const TListJob &job, bool doubleCheck, bool singleCheck);

// The sheet row texts of a stop: suburb, name and address, at most 87 characters.
QString ExportStopText(const QString &suburb, const QString &name, const QString &address);

}
