#pragma once

#include "devserver/DevServer.h"

namespace devserver {

class DespatchCommandServer;
class ListServer;

// The server's side of the all allocated and completed work panels and the
// completed job check (module "despatch"): the job mask "jobcosted" that
// sets or clears a job's checked mark, all of a driver's work into a hub's
// box ("boxalljobs"), and the texts to drivers' mobiles ("brelvinmobile"
// "sendmessage"). Each change pushes the job as the real server does.
class AllocatedListsServer {
public:
    AllocatedListsServer(ListServer &lists, DespatchCommandServer &despatch);

    // Masks of other modes go on to the handler registered before this one.
    void install(DevServer &server);

    // Takes the checked mark off every n-th completed job, so that the day
    // has work waiting for its check; the number of jobs changed.
    int uncheckCompleted(int every);

private:
    Reply mask(const Request &request, const Handler &others);
    Reply boxAllJobs(const Request &request);

    ListServer &m_lists;
    DespatchCommandServer &m_despatch;
};

}
