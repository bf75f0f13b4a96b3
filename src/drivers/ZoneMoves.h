#pragma once

#include <QString>

#include <functional>
#include <vector>

// The changes to the server's per-zone driver lists that the channel menus
// and the direct driver window make, as plain rules: which list loses the
// driver and which gains him. Sending them is DriverRequests'.
namespace zonemoves {

struct ZoneChange {
    enum Kind {
        Delete,  // a `mydrvs` "delete" command
        Insert,  // a `mydrvs` "insert" command
        Request, // an insert asked for on the list channel
    };
    Kind kind = Delete;
    int list = 0;
    bool operator==(const ZoneChange &) const = default;
};
using ZoneChanges = std::vector<ZoneChange>;
// Whether the driver is in zone list i.
using InZone = std::function<bool(int zone)>;

// Copy menu: a checked zone (the driver is in it) is left, any other joined.
ZoneChanges CopyToZone(bool inZone, int zone);

// Move menu: the driver leaves every zone of the channels worked that holds
// him, other than the target, and joins the target unless he is in it;
// target -1 ("Driver Unavailable") joins nothing. Zones of channels not
// worked are left alone.
ZoneChanges MoveToZone(const InZone &inZone, const std::function<bool(int zone)> &zoneWorked, int zones, int target);

// Move of a driver chosen in the selection panel: out of every zone that
// holds him, then into the target, even when he was in it.
ZoneChanges MoveSelectedToZone(const InZone &inZone, int zones, int target);

// The direct driver window's move to the zone of a suburb: out of every other
// zone, into that one when he is not in it yet (asked on the list channel).
// A suburb without a zone (-1) changes nothing.
ZoneChanges MoveToSuburbZone(const InZone &inZone, int zones, int suburbZone);

}
