#pragma once

#include "link/CommandAnswer.h"

#include <QString>

#include <utility>
#include <vector>

class TListJob;

namespace pugi {
class xml_node;
}

// What the allocated panel's print buttons print and what they ask the
// server's printers to print.
namespace allocated {

// The jobs of the shown rows that are printed: those with a driver, and
// with pickedUpOnly only those picked up. Copies, in row order.
std::vector<TListJob> PrintedJobs(const std::vector<const TListJob *> &jobs, bool pickedUpOnly);

// The jobs split by driver, each driver's jobs in their order, drivers in
// the order of their first job: a manifest names one driver.
std::vector<std::pair<int, std::vector<TListJob>>> JobsByDriver(const std::vector<TListJob> &jobs);

// One "printconnote" job element per job under root. Labels carry their
// print type and, one label per piece, the job's pieces as copies.
void AddPrintElements(pugi::xml_node root, const std::vector<TListJob> &jobs, const QString &printer, bool labels,
                      bool labelPerPiece);

// The request on the main connection, sent even without jobs. Printed only
// when the server's reply says so; its reason when it says it could not.
CommandAnswer SendPrintRequest(const std::vector<TListJob> &jobs, const QString &printer, bool labels,
                               bool labelPerPiece);

// What the despatcher is told of a print on a server printer: where it went,
// or why it did not go; empty when no reply came (the panel's "Failed").
QString PrintOutcomeText(const CommandAnswer &answer, const QString &printer, bool labels, int jobs);

// The print sent and its outcome told: "Failed" when no reply came, the
// server's reason when it could not print, that it may not have printed when
// the reply does not say, else where it went.
void PrintOnServerPrinter(const std::vector<TListJob> &jobs, const QString &printer, bool labels, bool labelPerPiece);

}
