#pragma once

#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"

#include "link/CommandAnswer.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}
namespace query {
class TQuery;
}

// The query requests to the module "despatch" (each a `query` element),
// the thread history, the customer mark of Query Job and the texts that go
// to drivers' mobiles. Every `query` request carries the despatcher's login
// as `fromoptr`.

// How a `query` request went, read from the reply root's child named
// element: refused for a STATUS other than "SUCCESS" (or none), with its
// ERROR; a reply without the element is silent and counts as taken. The
// value is the new query's number, when the answer gives one.
CommandAnswerWith<int> ReadQueryReply(const pugi::xml_node &root, bool answered, const char *element = "job");
// "Failed to send query to the main system. Contact support" without a
// reply, "Failed to send query [<ERROR>]" for a refusal; nothing otherwise,
// nor for an answer said already (may have gone through, or not sent again).
void ReportQueryFailure(const CommandAnswer &answer);

// Query Job: a query to bookings, a log entry, and a query to the job's
// driver (status 0 closes it at once). day: the day the dialog chose.
CommandAnswerWith<int> SendNewQueryToBookings(int book, const QDate &day, const QString &msg);
CommandAnswerWith<int> SendLogQuery(int book, const QDate &day, const QString &msg);
// Its value is the new query's number from the reply's `query` element.
CommandAnswerWith<int> SendNewQueryToDriver(int book, const QDate &day, bool keepOpen, int driver, const QString &msg);

// Query Handler, on the query's own job number and job day.
CommandAnswerWith<int> SendReplyQuery(const query::TQuery &q, const QString &msg);
CommandAnswerWith<int> SendDriverReply(const query::TQuery &q, const QString &tooptr, int destination,
                                       const QString &msg);
CommandAnswerWith<int> SendForwardToBookings(const query::TQuery &q, const QString &msg);
CommandAnswerWith<int> SendForwardToDriver(const query::TQuery &q, bool keepOpen, int driver, const QString &msg);
CommandAnswerWith<int> SendHandlerDelete(const query::TQuery &q, const QString &msg);
// The Queries panel's delete of a query (by its number on the wire, said
// as the panel shows it).
CommandAnswerWith<int> SendPanelDelete(const query::TQuery &q);
// The extras of a job for bookings; the three whole numbers may be empty.
CommandAnswerWith<int> SendExtrasQuery(int book, int bday, const QString &weight, const QString &pickupWait,
                                       const QString &deliveryWait, const QString &msg);

// The lines of one query (id) or of every query of the job (id -1); none
// when no reply came.
std::optional<std::vector<query::TQuery>> RequestQueryHistory(int book, const QDate &day, int id);
// The lines of a history reply: the child elements of the root's first
// child, in order; none when the root's status is "failed".
std::vector<query::TQuery> ReadQueryHistory(const pugi::xml_node &root);
// One history line as a query record.
query::TQuery QueryFromHistoryLine(const pugi::xml_node &line);

// Marks the job for the customer to be rung (module "latejobs"); the reply
// is not read.
void SendQueryCustomerMask(int book, const QDate &day);
// A text to a driver's mobile (module "brelvinmobile"): answered, and
// taken, when its reply came; no reply, it may have gone.
CommandAnswer SendQueryTextToDriver(const QString &driver, const QString &message);
// Such a text as the part of an act that follows what it tells of (whose:
// "the reply"), sent again at the next start when it never went.
unanswered::Part QueryTextPart(const QString &driver, const QString &message, const QString &whose);
// A text to the driver that names a new query: it hangs on the query's
// answer (part `query` of the act), whose number its reference takes.
unanswered::Part NumberedQueryTextPart(const QString &driver, int book, int yyyymmdd, const QString &message,
                                       std::size_t query);
// The query's number as that part takes it from the query's answer.
QJsonObject QueryNumberAnswer(int id);
// The text it sends: the query's reference, then the message.
QString NumberedQueryText(int book, int yyyymmdd, int id, const QString &message);
// Query Job's forward on file with what its look-up needs: at the next
// start, a query whose answer never came is looked for on the job, and
// found, its text to the driver is offered with its number.
void ForwardOnFile(UnansweredSend::Send &words, int book, const QDate &logDay, const QString &text);
// The senders of these parts, and the forward's look-up.
void RegisterQueryTextSender();
// A new query to bookings as the part of an act that follows the customer's
// mask, sent again at the next start when it never went.
unanswered::Part NewQueryPart(int book, const QDate &day, const QString &text);
