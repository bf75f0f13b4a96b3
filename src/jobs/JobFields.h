#pragma once

#include "link/UnansweredJournal.h"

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

}
