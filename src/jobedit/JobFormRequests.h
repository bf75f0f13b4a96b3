#pragma once

#include <optional>
#include <vector>

#include <QString>

class TNote;
class TZELJob;
struct TCubic;

// The job form's requests on FZELP. None shows anything.

// The job of that number and day (the integer job day or YYYYMMDD), its day
// set from the number given; nothing for a bad day, no reply or an unreadable one.
std::optional<TZELJob> LoadJobByJobNo(int book, int bday);

struct SaveAnswer {
    bool replied = false; // false on a time-out or a lost connection
    bool accepted = false;
    int book = 0;         // the booked job's number
    QString message;      // the server's reason for a refusal
};

// A new job as a booking "ADD" to the module "booking".
SaveAnswer SendBooking(const TZELJob &job, bool overrideRating);

// A modified job as a `job` "replace" to the module "despatch", with the
// despatcher's note (when any), the change note and, when there are any, the
// cubic lines in a following `job` "cubic".
SaveAnswer SendJobReplace(const TZELJob &job, const TNote *usernote, const TNote &changeNote, bool overrideRating,
                          const std::vector<TCubic> &cubics);
// The Glimstrow form's replacement: never re-priced by the server, with the
// pay override when asked, and cubic lines of goods and weight only.
SaveAnswer SendGlimstrowReplace(const TZELJob &job, const TNote *usernote, const TNote &changeNote, bool overridePay,
                                const std::vector<TCubic> &cubics);
