#pragma once

#include "board/Frames/WorkPanelExport.h"

#include <vector>

namespace platform {
class Workbook;
}

// The all allocated panel's "Export to Excel": the listed work, its group
// headings as bold merged rows, and sums of pieces and weights under it.
namespace allalloc {

void WriteAllAllocatedSheet(platform::Workbook &book, const std::vector<workexport::ExportRow> &rows);

}
