#pragma once

#include "link/CommandAnswer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}
class TListJob;
struct CommandAnswer;

// The despatch board's own requests on the main connection, with the
// reading of their replies.

// The layout file "despatch.xml" (`xml` to "zelpsmallfiles", 25 s): layout
// gets its stored `zel` root, or an empty `zel` when the reply holds none.
// False when no reply came.
bool FetchLayoutFile(pugi::xml_document &layout);

// ---- the clock check ------------------------------------------------------------------

struct TimeCheckReply {
    QDateTime serverTime; // invalid when missing, zero or unreadable
    int newmail = 0;
};
// Sends an empty `version` and `timecheck` with the login name and, when ip
// is not empty, the address, to "despatch" (10 s) without waiting; done runs
// with the answer, none when no reply came or it holds no element. False
// when it could not be sent.
bool PostClockCheck(const QString &user, const QString &ip,
                    std::function<void(const std::optional<TimeCheckReply> &answer)> done);
// Reads the first child element of the reply's root; none when there is no such child.
std::optional<TimeCheckReply> ReadTimeCheckReply(const pugi::xml_node &root);

// ---- heading bar ------------------------------------------------------------------------

// `permanent` from the login name to "despatch": the next business day's
// permanent jobs. Taken when the server generated them: its `permanent`
// element came without a STATUS or with "SUCCESS".
CommandAnswer GenerateTomorrowsPermanents();

// ---- allocated panel --------------------------------------------------------------------

// One `complete` per job (with the times to base them on when
// overrideTimes: the allocation times when basedOnAllocate, else the ready
// times). The jobs the server did not complete, as "job reason" lines, or
// "no reply from the server"; empty when all were completed, and when no
// answer came after all and that was said (or it was not sent again).
QStringList CompleteJobs(const std::vector<TListJob> &jobs, bool overrideTimes, bool basedOnAllocate);
// The failures of a `complete` reply read against the jobs in their order.
QStringList ReadCompleteFailures(const pugi::xml_node &root, const std::vector<TListJob> &jobs);

// `sendmessage` to the driver's mobile ("brelvinmobile"), the text without
// blanks at its ends. Taken unless the reply's element refuses it.
CommandAnswer SendQuickMessage(int drno, const QString &message);

// `boxalljobs` of the driver to the hub (its index), said as the despatcher
// sees it: the driver's work, by the jobs his panel lists, to the hub by its
// name. Taken when an answer came, as the reply is not read.
CommandAnswer SendAllWorkToBox(int drno, int hub, const std::vector<int> &jobs);
