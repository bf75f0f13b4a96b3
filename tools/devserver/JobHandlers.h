#pragma once

namespace devserver {

struct Reply;
struct Request;

class DevServer;
class JobStore;
class ListServer;

// Registers the development server's answers about full jobs: the booking
// load, add and quote (module "booking"), the job replacement, pay pricing,
// job start and finish times and return minutes (module "despatch") and the
// customer details (module "customer"), all from store, which must outlive
// the registration.
void installJobHandlers(DevServer &server, JobStore &store);

// The customer details answer (module "customer", type "details").
Reply customerDetails(const JobStore &store, const Request &r);

// Puts the store's open queries into the list "query" of the list port.
void publishQueries(ListServer &lists, const JobStore &store);

}
