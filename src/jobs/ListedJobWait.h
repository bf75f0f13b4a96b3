#pragma once

#include "jobs/TListJob.h"

#include <optional>

// The job of that key as the job lists hold it, active or completed; a
// console just started waits for it (the event loop turning) until it is
// listed or the completed list has been sent, at most limitMs: the lists
// come a moment after the login. Nothing when it is not listed by then, or
// at once when the completed list is already in and it is on neither.
std::optional<TListJob> WaitForListedJob(int book, int bday, int limitMs);
