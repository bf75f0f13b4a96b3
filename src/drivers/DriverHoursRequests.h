#pragma once

#include "drivers/DriverHoursRules.h"
#include "link/CommandAnswer.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The hours page's requests: the `drhours` family and `setrosteredtime`.
// driverText is the number as the window's label shows it ("%.4d").
namespace driverhours {

// A `drhours` add or delete is taken when a `drhours` element comes back
// with a STATUS other than "FAILED"; a refusal's reason is its ERROR.
CommandAnswer DeleteHours(const QString &driverText, const QDateTime &start, bool withSeconds);
// One document with an element per entry to add.
CommandAnswer AddHours(const QString &driverText, const std::vector<HoursElement> &elements);

// The driver's entries of the day: a search, then further batches while
// full ones come. Stops with what came so far when a request fails or going
// on returns false after a wait. answered, when given, tells whether every
// batch asked for was answered (an empty list then means none on file).
std::vector<TDrHours> SearchHours(const QString &driverText, const QDate &day, const QString &basis, int hourlyCents,
                                  const std::function<bool()> &goOn = {}, bool *answered = nullptr);

// The rostered start (hours * 100 + minutes): taken when the reply's first
// element has a STATUS other than "FAILED"; the reason is its `reason`.
CommandAnswer SetRosteredTime(int drno, int startTime);

}
