#pragma once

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

// The request on the main connection, sent even without jobs; false when
// no reply came. The reply is not examined.
bool SendPrintRequest(const std::vector<TListJob> &jobs, const QString &printer, bool labels, bool labelPerPiece);

}
