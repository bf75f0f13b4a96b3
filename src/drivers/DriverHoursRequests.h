#pragma once

#include "drivers/DriverHoursRules.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The hours page's requests: the `drhours` family and `setrosteredtime`.
// driverText is the number as the window's label shows it ("%.4d").
namespace driverhours {

// What the server made of a `drhours` add or delete.
struct HoursAnswer {
    bool element = false; // a `drhours` element came back
    bool refused = false; // its STATUS was "FAILED"
    QString error;        // the refusal's ERROR
};
HoursAnswer DeleteHours(const QString &driverText, const QDateTime &start, bool withSeconds);
// One document with an element per entry to add.
HoursAnswer AddHours(const QString &driverText, const std::vector<HoursElement> &elements);

// The driver's entries of the day: a search, then further batches while
// full ones come. Stops with what came so far when a request fails or going
// on returns false after a wait.
std::vector<TDrHours> SearchHours(const QString &driverText, const QDate &day, const QString &basis, int hourlyCents,
                                  const std::function<bool()> &goOn = {});

// The rostered start (hours * 100 + minutes).
struct RosterAnswer {
    bool exchanged = false;
    bool refused = false; // "FAILED" or no element
    QString reason;
};
RosterAnswer SetRosteredTime(int drno, int startTime);

}
