#pragma once

#include "link/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class TdriverDetails;

// A driver is listed while on shift by date (no start, or started; no
// finish, or not yet finished), visible and on the despatcher's channels.
bool DriverOnShift(const TdriverDetails &d, const QDate &today, bool onMyChannel);

// The location panel's cells.
QString DriverDisplayNo(const TdriverDetails &d);
QString DriverUpdatedText(const TdriverDetails &d, const QDate &today, bool hours24);
QString DriverLocationText(const TdriverDetails &d, const QDate &today);

// "Today" (completed + active) and "This Week" (active + the server's pay
// counter); empty when 0 or less.
QString EarningsText(Currency amount);
