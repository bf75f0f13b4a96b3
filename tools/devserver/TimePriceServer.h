#pragma once

namespace devserver {

class DevServer;
class JobStore;

// The development server's side of the Set Time save: `pricepay` "update"
// writes the lines' times, quantities, prices and pays into the stored job;
// a line sent without a pay (0) keeps the pay it has.
class TimePriceServer {
public:
    // store must outlive the registration.
    void install(DevServer &server, JobStore &store);
};

}
