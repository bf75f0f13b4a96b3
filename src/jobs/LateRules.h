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
// which jobs count.
LateTimes LateTimesOf(const TListJob &job);
LateMarks MarksAt(const LateTimes &t, qint64 now);
// The first moment after now at which the marks differ from those at now;
// Never when they stay.
qint64 NextTurn(const LateTimes &t, qint64 now);

}
