/*
 * Checks how long a map page waits before each reload after its renderer ends, and when reloading
 * stops, by playing short strings of events into one restart counter and comparing the waits it
 * gives.
 */
#include "board/map/MapPageWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// e: the renderer ended; u: the page stayed up; s: it settled. Each end
// answers with its wait, or 0 when the map stops.
std::vector<int> WaitsFor(const char *events)
{
    mapwindow::PageRestarts restarts;
    std::vector<int> waits;
    for (const char *e = events; *e; ++e) {
        if (*e == 'e')
            waits.push_back(restarts.ended().value_or(0));
        else if (*e == 'u')
            restarts.stayedUp();
        else if (*e == 's')
            restarts.settled();
    }
    return waits;
}

// Two things are counted apart. Staying up clears the run of ends but not the doubled wait, so
// eeeeueee goes on with 4000 after the stop; the ends that were answered with a stop did not
// double it. Settling puts the wait back to 1000.
TEST(MapPageRestarts, ReloadsWaitLongerEachTimeAndTheMapStopsAfterThreeEndsInARow)
{
    struct Case {
        const char *what;
        const char *events;
        std::vector<int> waits;
    };
    const Case cases[] = {
        {"three ends in a row stop the map", "eee", {1000, 2000, 0}},
        {"pages that stay up go on, each reload waiting twice as long, a minute at most", "eueueueueueueueue",
         {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000}},
        {"once stopped, every end stops it again until a page stays up", "eeeeueee", {1000, 2000, 0, 0, 4000, 8000, 0}},
        {"a page that settled makes the next reload wait a second again", "eueuseue", {1000, 2000, 1000, 2000}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WaitsFor(c.events), c.waits) << c.what;
}

}
