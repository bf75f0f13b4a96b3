#pragma once

#include "drivers/DriverHoursRules.h"
#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

// A driver's shift replaced on the hours page goes in two requests, the old
// one deleted and then the new one added, and the server keeps one shift
// per start, so the new one cannot go in first. From before the delete
// until the driver is known to hold a shift again, the replacement is on
// file as one act: the delete, the new shift, and the old shift put back
// should the despatcher decline the new one. A console ended between the
// two says at its next start what the server holds; with no shift of that
// start there, nothing goes before he is told: the new shift is offered
// (No ready), and the old one put back only if he declines it.
namespace shiftreplacement {

inline constexpr char Kind[] = "shift";

// How the replacement is on file from before its delete goes, as the words
// of the shift added: its parts, the look-up that finishes it at the next
// start, and what it reads. replaced is the shift as listed, when the page
// listed one.
void OnFile(UnansweredSend::Send &words, const QString &driverText, const QDate &day, const QDateTime &start,
            const std::optional<driverhours::TDrHours> &replaced, const std::vector<driverhours::HoursElement> &added);

// Where the parts of a replacement stand among the act's.
inline constexpr std::size_t DeletePart = 0;
inline constexpr std::size_t AddPart = 1;
inline constexpr std::size_t PutBackPart = 2;

// What the server holds of the replaced shift's start, read only: the
// words for the despatcher and where each part stands, or nothing when the
// server did not answer.
std::optional<unanswered::Finding> Settle(const unanswered::Entry &entry);

// The look-up that finishes a replacement at the next start, and the
// sender of its shifts once the despatcher has said which.
void RegisterLookUp();

}
