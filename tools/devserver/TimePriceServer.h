#pragma once

namespace devserver {

class DevServer;
class JobStore;

// The development server's side of the Set Time save: `pricepay` "update"
// writes the lines' times, quantities, prices and pays into the stored job.
class TimePriceServer {
public:
    // store must outlive the registration.
    void install(DevServer &server, JobStore &store);
};

}
