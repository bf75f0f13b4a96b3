#pragma once

#include <QtGlobal>

#include <limits>

class TListJob;

// When an allocated job turns late, as milliseconds since the epoch on the
// server's clock. They are worked out once when the job changes, so that its
// marks at any moment are integer comparisons: no clock reading and no
// local-time arithmetic per job.
namespace laterules {

constexpr qint64 Never = std::numeric_limits<qint64>::max();
constexpr qint64 Always = std::numeric_limits<qint64>::min();

struct LateTimes {
    qint64 lateishUntil = Always;  // lateish while now is at or before this
    qint64 due = Never;            // late for delivery once now is after this
    qint64 latePickupFrom = Never; // late for pickup once now reaches this
};

struct LateMarks {
    bool latePickup = false;
    bool lateDrop = false;
    bool lateish = false;
    bool operator==(const LateMarks &) const = default;
};

// A job that is not allocated is treated as if it were: callers decide
// which jobs count. Its pickup turns late no sooner than five minutes before
// its delayed ready time: the driver's counts wait for a delay.
LateTimes LateTimesOf(const TListJob &job);
LateMarks MarksAt(const LateTimes &t, qint64 now);
// The first moment after now at which the marks differ from those at now;
// Never when they stay.
qint64 NextTurn(const LateTimes &t, qint64 now);

// The last moment a job may be picked up on time, delay aside: its ready
// time with pickup kind "T" or "B", else the ready time plus its service's
// pickup allowance; Never with pickup kind "A" or once it is picked up. A
// job without a ready time counts from day 0.
qint64 PickupDue(const TListJob &job);
// Late for pickup as a row's text colour reads it: not picked up and now
// after PickupDue, with no regard to a delay; never without a ready time.
bool IsLatePickup(const TListJob &job, qint64 now);

}
