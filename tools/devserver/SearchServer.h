#pragma once

namespace devserver {

class DevServer;
class JobStore;

// The development server's customer search (module "search", partial
// matches on code, name or phone) and frequent addresses (module
// "customer", type "common": a customer's own or the site's global ones).
// Register after the job handlers: the customer module here also answers
// their customer details.
void installSearchHandlers(DevServer &server, const JobStore &store);

}
