/*
 * Stores the stop sequences pushed by the server and refreshes the panels showing the driver
 * concerned. The list is registered when the first panel joins and unregistered when the last one
 * leaves, so DListComms has to exist by the time the first panel is added. Sequences stay in
 * driverSeq when panels go; only the reset empties them.
 */
#include "worklists/AllocatedStopsSequence.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/TDListComms.h"
#include "worklists/Frames/TFrameAllocatedStops.h"

#include <algorithm>

DriverSequences driverSeq;
std::vector<TFrameAllocatedStops *> stopsFrames;

namespace allocatedstopssequence {

const QString SeqList = QStringLiteral("seq");

}

void SequenceHandler(int func, const pugi::xml_node &item, int)
{
    if (func != lcInsert)
        return;
    std::optional<SequenceItem> s = ReadSequenceItem(item);
    if (!s)
        return;
    if (TdriverDetails *d = GetDriverDetails(s->drno)) {
        d->battery = s->battery;
        d->carrier = s->carrier;
        d->device = s->device;
    }
    // Stored before the panels refresh, and even when the driver has no details record. The move
    // empties only the stop ids, so s->drno can still be used below.
    driverSeq.set(s->slot, s->drno, std::move(s->stopids));
    // A panel may go while another shows the driver again (it broadcasts).
    const std::vector<TFrameAllocatedStops *> frames = stopsFrames;
    // The loop walks a copy, and the search in the live list must come before f is dereferenced,
    // since an earlier refresh may have removed that panel.
    for (TFrameAllocatedStops *f : frames)
        if (std::find(stopsFrames.begin(), stopsFrames.end(), f) != stopsFrames.end() && f->currentDriver == s->drno)
            f->RefreshDriver(s->drno);
}

TListCommsHandler *SequenceListHandler()
{
    static TListCommsFunction handler(SequenceHandler);
    return &handler;
}

void AddStopsFrame(TFrameAllocatedStops *frame)
{
    if (std::find(stopsFrames.begin(), stopsFrames.end(), frame) != stopsFrames.end())
        return;
    // Has to be read before the push, after which the list is never empty.
    const bool first = stopsFrames.empty();
    stopsFrames.push_back(frame);
    if (first && DListComms)
        DListComms->RegisterList(allocatedstopssequence::SeqList, SequenceListHandler(), true);
}

void RemoveStopsFrame(TFrameAllocatedStops *frame)
{
    const auto it = std::find(stopsFrames.begin(), stopsFrames.end(), frame);
    if (it == stopsFrames.end())
        return;
    stopsFrames.erase(it);
    if (stopsFrames.empty() && DListComms)
        DListComms->UnregisterList(allocatedstopssequence::SeqList);
}

void ResetStopSequences()
{
    driverSeq.clear();
    if (!stopsFrames.empty() && DListComms)
        DListComms->UnregisterList(allocatedstopssequence::SeqList);
    stopsFrames.clear();
}
