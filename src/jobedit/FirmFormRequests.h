#pragma once

#include "jobedit/JobFormRequests.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <pugixml.hpp>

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
CommandAnswer SendBroxTimes(const TZELJob &job, const BroxTimes &times);

// The firms' job replacement: `job` "replace" with the booking body, the
// change note (no code) and, when asked, no re-pricing and the pay override.
// withDriverTimes writes the lines' driver times too; extra, when given,
// appends the form's own record after the `job` element, in the same request.
CommandAnswer SendFirmJobReplace(const TZELJob &job, const TNote &changeNote, bool noReprice, bool overridePay,
                                 bool withDriverTimes = false,
                                 const std::function<void(pugi::xml_node root)> &extra = {});

// A form's own record of job times (`OGUnote`, `sollennote`): the values of
// the named attributes of the reply's first element, trimmed (empty when
// absent, all empty when the reply has no element); nothing without a reply.
using FirmNoteValues = std::vector<std::pair<QString, QString>>;
std::optional<FirmNoteValues> LoadFirmNote(const char *element, int book, const QDate &day,
                                           const std::vector<const char *> &names);
// The record's "add" element for the job, its values in the order given.
void AppendFirmNote(pugi::xml_node root, const char *element, const TZELJob &job, const FirmNoteValues &values);
// The date a job's record is kept under: its booked day, else its job day.
QDate FirmNoteDay(const QDateTime &booked, const QDate &jobDay);

// The stops' new arrive and leave times that differ from the recorded ones,
// as `stoptime` elements; false when there was nothing to send. The reply is
// not read.
bool SendNewStopTimes(const TZELJob &job);
