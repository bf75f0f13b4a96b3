#pragma once

#include <QDate>
#include <QString>

#include <vector>

class TListJob;

namespace platform {
class Report;
}

// The driver's printed manifest: A4 landscape, the driver and the day on
// every page, one line per job (every other one shaded) with an optional
// line of barcodes under it, and the totals at the end. jobs come sorted.
void BuildDriverManifestReport(platform::Report &report, const std::vector<TListJob> &jobs, bool printBarcodes,
                               const QString &driverName, const QString &driverNumber, const QDate &today);

// Sorts a copy of the jobs by bay and job number, asks for their barcodes
// when printBarcodes is set, and previews the manifest. Nothing is printed
// for no jobs.
void DriverPrintManifest(const QString &driverName, const QString &driverNumber, const std::vector<TListJob> &jobs,
                         bool printBarcodes);
