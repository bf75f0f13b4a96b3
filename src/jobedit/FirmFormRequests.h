#pragma once

#include "jobedit/JobFormRequests.h"

#include <QDateTime>
#include <QString>

#include <optional>

class TNote;
class TZELJob;

// The job's two time sets as the firms' forms send them; the breaks go only
// when the form keeps breaks.
struct BroxTimes {
    QDateTime start1, finish1, start2, finish2;
    std::optional<int> break1, break2;
};

// `job` "broxtimes" to "despatch": the times of the job. Accepted unless the
// reply says FAILURE or FAILED.
SaveAnswer SendBroxTimes(const TZELJob &job, const BroxTimes &times);

// The firms' job replacement: `job` "replace" with the booking body, the
// change note (no code) and, when asked, no re-pricing and the pay override.
SaveAnswer SendFirmJobReplace(const TZELJob &job, const TNote &changeNote, bool noReprice, bool overridePay);

// `setvehicle` for the job's driver; accepted when the reply's first element
// is there and its status is not FAILED (reason in message).
SaveAnswer SendSetVehicle(int driver, const QString &rego, const QString &trego);
