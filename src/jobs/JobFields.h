#pragma once

#include "link/UnansweredJournal.h"

#include <vector>

class TZELJob;

// A job as the job forms show it, field by field in their captions, for
// what a booking or a change keeps on file and the next start says back
// (and, read from the server, what it holds now beside each).
namespace unanswered {

// Customer, caller, references, ready time, return, each stop's address,
// and each delivery's pieces, weight and service lines.
Fields BookingFields(const TZELJob &job);
// The times and prices of every line, customer's and driver's.
Fields TimeFields(const TZELJob &job);

// Jobs as a sentence names them: "job 10201", "jobs 10201, 10202 and 10203".
QString JobsInWords(const std::vector<int> &books);
// The same as a field lists them: "10201, 10202, 10203".
QString JobNumbersField(const std::vector<int> &books);

}
