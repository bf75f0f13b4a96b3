#pragma once

#include "link/TDrivMods.h"

#include <QDateTime>

#include <vector>

namespace platform {
class Report;
}

// The printed list of driver modifications: A4 portrait, Arial, a heading
// with the printing time and page, the column captions under a rule, one
// line per modification in the list's order.
void BuildDriverModsReport(platform::Report &report, const std::vector<TDrivMods> &lines, const QDateTime &printed);

// The report's print preview, from which it is printed or saved as PDF,
// text or CSV.
void ReportDriverMods(const std::vector<TDrivMods> &lines);
