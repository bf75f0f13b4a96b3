#pragma once

namespace devserver {

class DevServer;

// The server's printers: "printconnote" job commands (labels and connotes
// printed on a named printer) are accepted, one answer per request.
void installPrintHandlers(DevServer &server);

}
