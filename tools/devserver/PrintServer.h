#pragma once

namespace devserver {

class DevServer;
class RefDataServer;

// The server's printers: "printconnote" job commands (labels and connotes
// printed on a named printer), one answer per request. With the site's
// reference data, a printer its printers list does not hold, or holds with
// online="False" (one that is not there to print on), is refused with the
// reason; without it every printer prints.
void installPrintHandlers(DevServer &server, const RefDataServer *refData = nullptr);

}
