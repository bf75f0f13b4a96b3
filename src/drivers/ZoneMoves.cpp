/*
 * Works out, without sending anything, which zone lists a driver must leave and join. The moves
 * ask inZone about the zones from 0 upwards and return the changes in the order the caller is to
 * read them; an empty result means nothing has to change.
 */
#include "drivers/ZoneMoves.h"

namespace zonemoves {

ZoneChanges CopyToZone(bool inZone, int zone)
{
    return {{inZone ? ZoneChange::Delete : ZoneChange::Insert, zone}};
}

ZoneChanges MoveToZone(const InZone &inZone, const std::function<bool(int)> &zoneWorked, int zones, int target)
{
    ZoneChanges out;
    bool held = false;
    for (int i = 0; i < zones; ++i) {
        if (!zoneWorked(i) || !inZone(i))
            continue;
        if (i == target)
            held = true;
        else
            out.push_back({ZoneChange::Delete, i});
    }
    // Target -1 matches no zone, so held stays false and the second test is what prevents an
    // insert.
    if (!held && target >= 0)
        out.push_back({ZoneChange::Insert, target});
    return out;
}

ZoneChanges MoveSelectedToZone(const InZone &inZone, int zones, int target)
{
    ZoneChanges out;
    for (int i = 0; i < zones; ++i)
        if (inZone(i))
            out.push_back({ZoneChange::Delete, i});
    if (target >= 0)
        out.push_back({ZoneChange::Insert, target});
    return out;
}

ZoneChanges MoveToSuburbZone(const InZone &inZone, int zones, int suburbZone)
{
    ZoneChanges out;
    // Without a zone there is nowhere to move him: taking him out of every
    // list would leave him off the board.
    if (suburbZone < 0)
        return out;
    // In zones 1 and 3 with suburb zone 2, this gives Delete 1, Request 2, Delete 3.
    for (int i = 0; i < zones; ++i) {
        const bool in = inZone(i);
        if (in && i != suburbZone)
            out.push_back({ZoneChange::Delete, i});
        else if (!in && i == suburbZone)
            out.push_back({ZoneChange::Request, i});
    }
    return out;
}

}
