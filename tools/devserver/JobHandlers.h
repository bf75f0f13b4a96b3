#pragma once

namespace devserver {

class DevServer;
class JobStore;

// Registers the development server's answers about full jobs: the booking
// load, add and quote (module "booking"), the job replacement, pay pricing,
// job start and finish times and return minutes (module "despatch") and the
// customer details (module "customer"), all from store, which must outlive
// the registration.
void installJobHandlers(DevServer &server, JobStore &store);

}
