#pragma once

#include "jobs/TListJob.h"
#include "jobs/TListJobStop.h"

#include <any>

// Small records the panels pass around with list jobs. Each is made and
// freed by the screen that uses it.

// One entry of a driver's stop sequence. The job is a copy: the cache's own
// may change or go while the sequence is shown.
struct SStop {
    TListJob job;
    TListJobStop stop;
    int seq = 0;
    int stopno = 0;

    void Assign(const SStop &d) { *this = d; }
};

// One action of a run-sheet stop.
struct TrsAction {
    int stopSequence = 0;
    int sequence = 0;
    int actionType = 0;
    std::any actionObject;
};

// One line of the run-sheet grid.
struct TrsDisplayLine {
    int Linetype = 0;
    std::any LineObject;
};

// One job of a drag of several jobs.
struct TMultijob {
    int book = 0;
    int bday = 0;
};
