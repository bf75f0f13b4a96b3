#pragma once

#include <vector>

class TListJob;
namespace platform {
class Report;
}

// The drop box's connotes (consignment notes): one job to a page, with the
// connote number and its Code 128 barcode, the sender and receiver, the
// service, billing customer, pieces, weight and date, and the boxes the
// receiver fills in by hand.

// The pages of the jobs in their order, on the paper the site's
// "connotepaper" option names.
void BuildBoxConnotes(platform::Report &report, const std::vector<TListJob> &jobs);

// Sorts the jobs (by customer or by date) and previews their connotes, from
// where the despatcher prints them; boxno is the hub, -1 for all boxes. No
// jobs: says so and prints nothing.
void DropBoxPrintConnotes(int boxno, std::vector<TListJob> &jobs, bool byCustomer);
