#pragma once

#include <QDateTime>
#include <QString>

class TListJob;
class TdriverDetails;

// The checks DCPreallocate and DCConfirm make before they send. Each shows
// its own box or question and returns false when the allocation must stop.
// Checks that read the driver record are passed null when the driver is not
// in the driver cache, and then allow.
namespace allocation {

// ---- before a preallocation ----
bool CheckDriverNotFinished(const TdriverDetails *driver);
bool CheckSameCompany(const TListJob &job, const TdriverDetails *driver);

// ---- before a confirmation, in DCConfirm's order ----
// A job with no driver has nobody to be allocated to: refused in words,
// before anything is asked or sent.
bool CheckHasDriver(const TListJob &job);
// Mixed freight: a driver holding a confirmed job of one listed customer gets
// no job of another listed customer for the same day.
bool CheckMixedLoad(const TListJob &job);
bool CheckMaxDistance(const TListJob &job);
bool CheckFutureDate(const TListJob &job);
bool CheckDespatchNote(const TListJob &job);
bool CheckDriverStillWorking(const TdriverDetails *driver);
bool CheckCarryWeight(const TListJob &job, const TdriverDetails *driver);
bool CheckDangerousGoods(const TListJob &job, const TdriverDetails *driver);
// Asks the server how long the driver has worked today, and asks the
// despatcher when it reaches PrefCheckMinutesOnAllocation.
bool CheckDriverHours(const TListJob &job, const TdriverDetails *driver);

// What the payload check counts of the driver's other confirmed, uncompleted
// jobs: on board (picked up) and still to pick up, weights in whole tonnes
// of dead weight as the server keeps them (dwgt div 1000).
struct PayloadTally {
    int onBoardCount = 0;
    int onBoardWeight = 0;
    int pendingCount = 0;
    int pendingWeight = 0;
    int allocatedWeight() const { return onBoardWeight + pendingWeight; }
    int count() const { return onBoardCount + pendingCount; }
};
PayloadTally TallyPayload(const TListJob &job);

// The first line of every question before a confirmation: the job's number
// (with its own number), from and to, so that on a board that moved while
// the question was up the despatcher knows what Yes allocates.
QString AllocationJobText(const TListJob &job);

// The question of the hours check. available may be negative.
QString DriverHoursText(const TdriverDetails &driver, const QDateTime &start, int workedMinutes, int availableMinutes,
                        const QDateTime &now);

}
