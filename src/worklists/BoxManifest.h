#pragma once

#include <QDate>

#include <vector>

class TListJob;
namespace platform {
class Report;
}

// The drop box's manifest: the jobs in rows on A4 landscape, a new page for
// each driver they are preallocated to, each page headed by the company
// logo, its title naming that driver, the column headings and the hub.

// The pages of the jobs in their order (the caller sorts them), titled with
// today's date.
void BuildBoxManifest(platform::Report &report, int boxno, const std::vector<TListJob> &jobs, const QDate &today);

// Sorts the jobs (by date, else by customer) and previews their manifest,
// from where the despatcher prints it; boxno is the hub, -1 for all boxes.
// No jobs: says so and prints nothing.
void DropBoxPrintManifest(int boxno, std::vector<TListJob> &jobs, bool byDate);
