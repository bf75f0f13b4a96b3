#pragma once

#include <QDateTime>

#include <memory>
#include <vector>

class TFrameQueries;
class TListCommsHandler;
namespace pugi {
class xml_node;
}
namespace query {
class TQuery;
}

// The open queries that concern despatch, shared by every Queries panel and
// fed by the pushed list "query". The first panel makes the list and
// subscribes it; from then on it follows the server for the whole run,
// panels or none, and the main window subscribes it again after every
// refresh of the drivers.

// Null until the first panel; owns its records, at most one per query number.
extern std::unique_ptr<std::vector<std::unique_ptr<query::TQuery>>> QueryListmessages;
// The live panels, in creation order.
extern std::vector<TFrameQueries *> QueryListFrames;

// The handler of the list "query".
TListCommsHandler *QueriesHandler();
// Makes the shared list and subscribes the list "query" on DListComms; only
// the first call does anything.
void StartQueryList();
// The handler's work for one pushed item (list actions lcInsert...).
void QueriesListEvent(int func, const pugi::xml_node &item);
// The shared record of that number; null when none.
query::TQuery *FindSharedQuery(int id);
// Queries raised after this moment sound their alert: the console's start,
// so the bulk refresh at start is silent.
QDateTime QueryAlertsSince();
// The shared list, the panels and the subscription back to the start (tests).
void ResetQueries();
