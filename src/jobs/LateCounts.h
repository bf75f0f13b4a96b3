#pragma once

#include "jobs/LateRules.h"

#include <optional>

// Each driver's late counts (drlatep, drlatedrop, drlateishp), kept from the
// late marks of his allocated active jobs. A job's marks are worked out when
// it changes and again only when its next late minute comes (one timer at
// the earliest such minute), and the counts follow from those changes: the
// cost follows what changed, not the size of the day.
namespace latecounts {

// The active job (book, bday) was added, changed or is being removed: its
// marks are refigured when the event loop next turns, with the job as it is
// then, so a burst of pushed items costs one pass.
void JobChanged(int book, int bday);
// The active list is being cleared.
void JobsCleared();

// Brings the counts up to date now: the jobs changed since the last pass and
// every late minute that has come. "Now" is read once. The driver-status
// displays are refreshed when a count changed.
void Refigure();

// The held marks of an allocated active job as of now (server milliseconds
// since the epoch); none when the job is not counted.
std::optional<laterules::LateMarks> MarksOf(int book, int bday, qint64 now);

// When the next late minute is due (server milliseconds since the epoch);
// laterules::Never when no counted job turns.
qint64 NextTurn();

void Reset();

}
