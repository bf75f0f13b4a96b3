#pragma once

#include <QDate>
#include <QDateTime>
#include <QRect>

#include <functional>
#include <vector>

class TdriverDetails;
class TListJob;

// The driver list's count of late and nearly late work, shared work and
// preallocated work per driver, and the red bars it draws from them.
namespace latework {

// Zeroes the counts of the drivers shown, then counts every active job for
// those of its drivers; with day valid only that day's jobs count.
void CountLateWork(const std::vector<TdriverDetails *> &shown, const QDateTime &now, const QDate &day);

// One job's counts for its drivers that counted(drno) takes (every driver
// when empty), as the count above makes them.
void CountJob(const TListJob &job, const QDateTime &now, const std::function<bool(int drno)> &counted = {});

// The two bars of a detailed cell; empty rectangles for none. jobs is the
// larger of the driver's job count and his allocated counter.
struct LateBars {
    QRect pickups;
    QRect drops;
};
LateBars LateBarRects(const QRect &cell, const TdriverDetails &d, int jobs);

}
