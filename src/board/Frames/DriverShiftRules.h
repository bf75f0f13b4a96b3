#pragma once

#include "link/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class TdriverDetails;
class TDriverListHandler;
class TJobListHandler;

// A driver is listed while on shift by date (no start, or started; no
// finish, or not yet finished), visible and on the despatcher's channels.
bool DriverOnShift(const TdriverDetails &d, const QDate &today, bool onMyChannel);

// The location panel's cells.
QString DriverDisplayNo(const TdriverDetails &d);
QString DriverUpdatedText(const TdriverDetails &d, const QDate &today, bool hours24);
QString DriverLocationText(const TdriverDetails &d, const QDate &today);

// Puts every driver's pay of allocated work: active jobs into drAEarn,
// completed jobs into drEarn; jobs not allocated (or preallocated only) and
// jobs of drivers not in the cache add nothing.
void RecomputeEarnings(TDriverListHandler &drivers, const TJobListHandler &jobs);
// "Today" (completed + active) and "This Week" (active + the server's pay
// counter); empty when 0 or less.
QString EarningsText(Currency amount);
