#pragma once

#include "link/UnansweredJournal.h"
#include "link/tman.h"

#include <QJsonObject>

#include <optional>

// A manifest's docket left unanswered is looked for at the next start: the
// manifest as the server now holds it says whether it was billed.
inline constexpr char DocketLookUpKind[] = "docket";

// What the look-up reads: the manifest's id and number.
QJsonObject DocketRecord(const tman &manifest);
// Whether the manifest holds a docket now; nothing when the server did not answer.
std::optional<unanswered::Finding> LookUpDocket(const unanswered::Entry &entry);
void RegisterDocketLookUp();
