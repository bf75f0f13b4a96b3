#pragma once

#include "manifests/DGManifestRules.h"

namespace platform {
class Report;
}

// The dangerous-goods manifest ("Dangerous Goods Summary"): A4 landscape,
// the driver or box and the days on every page, the lines grouped by class
// under the class's pictogram, each group closed by its weight, and the
// total weight at the end.
void BuildDGManifestReport(platform::Report &report, const DGManifestRules::DGGathered &gathered,
                           const QString &driverName, const QString &driverNumber, const QDate &today);

// Asks the server for the dangerous goods of the jobs and previews them,
// or says there are none.
void PrintDGManifest(const QString &driverName, const QString &driverNumber, const std::vector<TListJob> &jobs);
// A depot drop box's: no driver number.
void PrintDGDropBoxManifest(const QString &boxName, const std::vector<TListJob> &jobs);
