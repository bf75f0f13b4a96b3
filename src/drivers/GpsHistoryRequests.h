#pragma once

#include "drivers/GpsHistoryRules.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace gpshistory {

// The positions the driver's mobile reported on the day; nothing when the
// exchange failed.
std::optional<std::vector<TGPS>> ListPositions(int drno, const QDate &day, bool usa);

// The address look-up service's base address (the machine setting
// "AddressLookupURL"; the development server's stand-in when unset).
QString AddressLookupUrl();
// One batch of the look-up: the form of LookupForm posted to "/bulk"; the
// addresses of the reply, nothing when the post or the reply failed.
std::optional<std::vector<std::optional<QString>>> LookupAddresses(const QList<QPair<QString, QString>> &form,
                                                                   int count);

}
