#pragma once

#include "board/grid/TZELColumn.h"

// The drop box grid's columns. A kind is also the column's position: the
// stored widths name columns by it ("col%d").
namespace DropBoxCol {
enum Kind : int {
    Ready = 0,
    JobNo = 1,
    Client = 2,
    From = 3,
    To = 4,
    Service = 5,
    Driver = 6,
    Depot = 7, // only where the site names the job's depot
    Count
};
}

// The drop box grid's column table; the depot column is shown only with the
// layout's "dropboxdepot" option.
inline constexpr TZELColumnDef DropBoxColumnTable[] = {
    {"Ready Time", "Ready Time", DropBoxCol::Ready, true, 62},
    {"Job No", "Job No", DropBoxCol::JobNo, true, 51},
    {"Client", "Client", DropBoxCol::Client, true, 66},
    {"From", "From", DropBoxCol::From, true, 88},
    {"To", "To", DropBoxCol::To, true, 82},
    {"Svc", "Svc", DropBoxCol::Service, true, 64},
    {"Driver", "Driver", DropBoxCol::Driver, true, 64},
    {"Depot", "Depot", DropBoxCol::Depot, false, 64},
    {"", "", -1, false, 0},
};
