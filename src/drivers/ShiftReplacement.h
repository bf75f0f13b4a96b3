#pragma once

#include "drivers/DriverHoursRules.h"
#include "link/UnansweredSend.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>

// A driver's shift replaced on the hours page goes in two requests, the old
// one deleted and then the new one added, and the server keeps one shift
// per start, so the new one cannot go in first. From before the delete
// until the driver is known to hold a shift again, what is owed (the shift
// to put back, the one not added) is on file; a console ended between the
// two finishes it at its next start: the shift is looked for and, gone,
// put back, and the despatcher is told.
namespace shiftreplacement {

inline constexpr char Kind[] = "shift";

// How the replacement is on file from before its delete goes, as the words
// of the shift added: the look-up that finishes it at the next start, and
// what it reads. replaced is the shift as listed, when the page listed one.
void OnFile(UnansweredSend::Send &words, const QString &driverText, const QDate &day, const QDateTime &start,
            const std::optional<driverhours::TDrHours> &replaced, const driverhours::HoursElement &added);

// What the server holds of the replaced shift's start, and the put-back
// when it holds none: the words for the despatcher, or nothing when the
// server did not answer.
std::optional<QString> Settle(const QJsonObject &record);

// The look-up that finishes a replacement at the next start.
void RegisterLookUp();

}
