#pragma once

#include <QString>

#include <vector>

class TListJob;

namespace allocated {

// The totals bar under the allocated grid: weights in whole kilograms (dead
// weights are kept in grams).
struct Totals {
    int weight = 0;            // charge weight
    int pieces = 0;
    int deadWeight = 0;
    int deadWeightOnBoard = 0; // picked up and not yet completed
};

// Sums over the jobs of the shown rows. The heading leaves box jobs out;
// the "Display totals at bottom" click counts them.
Totals SumTotals(const std::vector<const TListJob *> &jobs, bool countBoxJobs);

// Grid row height for a detail font size: 18 pixels at the design size 9.
int DetailRowHeight(int size);

// The vehicle line of the heading: the payload "%d kgs" (GVM less tare, only
// when both are known) and "GVM / tare" (when either is).
QString VehiclePayloadText(int gvm, int tare);
QString GvmTareText(int gvm, int tare);

}
