#pragma once

#include "jobactions/ActionRequests.h"
#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"

#include <QDate>

#include <optional>
#include <vector>

// A change to a job's stop times left unanswered keeps every time as typed,
// and the next start reads the job to say, time by time, whether the server
// holds it.
inline constexpr char StopTimesLookUpKind[] = "stop-times";

void StopTimesOnFile(UnansweredSend::Send &words, int book, const QDate &day, const std::vector<StopTimeChange> &changes);
std::optional<unanswered::Finding> LookUpStopTimes(const unanswered::Entry &entry);
void RegisterStopTimesLookUp();
