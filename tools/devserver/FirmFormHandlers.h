#pragma once

#include <functional>

namespace devserver {

class DevServer;
struct Reply;
struct Request;

// The development server's answers for the cubic calculator and the firms'
// job-modify forms (module "despatch"): the default cubic conversion, the
// job time sets, the driver's registrations and the forms' own time records
// (`OGUnote`, `sollennote`), which are loaded after a leading `version` and
// kept when a job replacement carries them. Other requests that lead with
// `version` go to versionFallback.
void installFirmFormHandlers(DevServer &server, std::function<Reply(const Request &)> versionFallback = {});

}
