#pragma once

namespace platform {

// Call before anything reads local time: with TZ unset the C library checks
// /etc/localtime on every local-time conversion (tens of thousands a second
// on a busy board); naming the file once makes it read the zone a single
// time. Leaves a TZ the user set alone. Returns whether it set TZ.
bool ReadTimeZoneOnce(const char *zoneFile = "/etc/localtime");

}
