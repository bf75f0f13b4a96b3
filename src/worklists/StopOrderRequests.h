#pragma once

#include "link/CommandAnswer.h"
#include "jobs/ListJobRecords.h"

#include <QString>

#include <vector>

namespace pugi {
class xml_node;
}
class TdriverDetails;

// The stops panel's requests of the server: the driver's stops in a new
// order for his device, and an optimised run worked out by the server.

// The answer in the reply's element of that name (not one whose command is
// "ERROR"): taken with status "SUCCESS", silent without the element, a
// refusal's reason its ERROR. root is the reply's `zel` root; empty when no
// reply came.
CommandAnswer ReadStopOrderReply(const pugi::xml_node &root, const char *element);

// The `drivermessage` element of a re-sequencing: one `stop` per entry of
// order, its place counted from 0.
void WriteResequence(pugi::xml_node drivermessage, int drno, const std::vector<SStop> &order);
// The `optimise` element: the driver's position when he is known, then each
// of his jobs of the active list that has a stop to do, with those stops;
// a stop's seq is its job's place in the whole active list.
void WriteOptimise(pugi::xml_node optimise, int drno, const TdriverDetails *driver,
                   const std::vector<const TListJob *> &activeJobs);

// Sends the driver's stops in this order to his device ("despatch", 25 s).
CommandAnswer SendResequence(int drno, const std::vector<SStop> &order);
// Asks the server to optimise the driver's run from the active jobs
// ("despatch", 180 s).
CommandAnswer SendOptimise(int drno);
