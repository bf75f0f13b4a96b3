#pragma once

#include "link/CommandAnswer.h"

#include <optional>
#include <vector>

#include <QString>

class TNote;
class TZELJob;
struct TCubic;

// The job form's requests on FZELP. None shows anything.

// The job of that number and day (the integer job day or YYYYMMDD), its day
// set from the number given; nothing for a bad day, no reply or an unreadable one.
// answered, when given, says whether the server answered: nothing from an
// answer is a job the server does not hold.
std::optional<TZELJob> LoadJobByJobNo(int book, int bday, bool *answered = nullptr);

// The saves take the reply's `message` as the reason.

// A new job as a booking "ADD" to the module "booking", taken when the answer
// says "BOOKED"; its value is the booked job's number.
CommandAnswerWith<int> SendBooking(const TZELJob &job, bool overrideRating);

// A modified job as a `job` "replace" to the module "despatch", with the
// despatcher's note (when any), the change note and, when there are any, the
// cubic lines in a following `job` "cubic". Taken unless the answer says
// "FAILURE".
CommandAnswer SendJobReplace(const TZELJob &job, const TNote *usernote, const TNote &changeNote, bool overrideRating,
                             const std::vector<TCubic> &cubics);
// The Glimstrow form's replacement: never re-priced by the server, with the
// pay override when asked, and cubic lines of goods and weight only.
CommandAnswer SendGlimstrowReplace(const TZELJob &job, const TNote *usernote, const TNote &changeNote, bool overridePay,
                                   const std::vector<TCubic> &cubics);
