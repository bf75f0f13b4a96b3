#pragma once

namespace devserver {

class DevServer;
class JobStore;

// The development server's side of the pricing summary's in-grid edits:
// `instantprice` "pelkoprice" accepts a kept job's new waits, items,
// weight, times and minutes, and refuses an unknown job with its reason.
class InstantPriceServer {
public:
    // store must outlive the registration.
    void install(DevServer &server, JobStore &store);
};

}
