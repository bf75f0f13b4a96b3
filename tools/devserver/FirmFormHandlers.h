#pragma once

namespace devserver {

class DevServer;

// The development server's answers for the cubic calculator and the firms'
// job-modify forms (module "despatch"): the default cubic conversion, the
// job time sets and the driver's registrations.
void installFirmFormHandlers(DevServer &server);

}
