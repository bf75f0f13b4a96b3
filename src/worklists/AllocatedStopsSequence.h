#pragma once

#include "worklists/StopOrderRules.h"

#include <vector>

namespace pugi {
class xml_node;
}
class TFrameAllocatedStops;
class TListCommsHandler;

// The drivers' stop sequences as the list "seq" pushes them, shared by every
// stops panel, and the live panels themselves. GUI thread only.
extern DriverSequences driverSeq;
// The live stops panels in creation order (not owned).
extern std::vector<TFrameAllocatedStops *> stopsFrames;

// The handler of the list "seq": Insert items only; each stores the
// driver's sequence of its slot, copies the device's details into his
// record, and has every panel that shows him show him again.
void SequenceHandler(int func, const pugi::xml_node &item, int id);
TListCommsHandler *SequenceListHandler();

// A panel joins the live ones; the first registers "seq" with a refresh on
// the first list connection.
void AddStopsFrame(TFrameAllocatedStops *frame);
// A panel leaves; the last unregisters "seq".
void RemoveStopsFrame(TFrameAllocatedStops *frame);

// The sequences and the panel list emptied, "seq" unregistered.
void ResetStopSequences();
