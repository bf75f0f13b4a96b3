#pragma once

namespace devserver {

class DespatchListStore;
class DevServer;
class JobStore;

// The development server's side of the pricing summary's in-grid edits:
// `instantprice` "pelkoprice" takes a kept job's new waits, items, weight,
// times and minutes, prices its weight and time lines again, and the job's
// new values reach the job lists as the despatch server sends them; an
// unknown job, or a value below nothing, is refused with its reason.
class InstantPriceServer {
public:
    // store must outlive the registration.
    void install(DevServer &server, JobStore &store);
    // The lists whose held job takes the new values; without them only the
    // booking changes.
    void followLists(DespatchListStore &lists) { m_lists = &lists; }

private:
    DespatchListStore *m_lists = nullptr;
};

}
