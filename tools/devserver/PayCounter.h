#pragma once

#include "link/Currency.h"

#include <QString>

namespace pugi {
class xml_node;
}

namespace devserver {

class ListServer;

// A driver's pay counter on the list "counter" (kind 6): how many jobs he
// has completed this week and their driver pay, which the earnings panel
// adds to his active work for "This Week".
struct PayCounter {
    static constexpr int Kind = 6;
    int jobs = 0;
    Currency pay;

    // The counter's record as the list carries it.
    QString xml(int drno) const;
    // The counter the list holds for the driver; zero when it holds none.
    static PayCounter held(const ListServer &lists, int drno);
};

// One completed job's share of a pay counter: its driver (0 for none) and pay.
struct PayShare {
    int driver = 0;
    Currency pay;

    // A list job's share: its `driver` and its `pay` in cents.
    static PayShare of(const pugi::xml_node &job);
};

// A completed job's pay moves between counters, each changed counter pushed:
// completing gives from = {} and to = the job's share, uncompleting the
// reverse, a new price or driver both.
void MovePay(ListServer &lists, const PayShare &from, const PayShare &to);

}
