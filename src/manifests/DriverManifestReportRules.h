#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class TListJob;

// What the driver's printed manifest says, without painting it.
namespace DriverManifestReportRules {

// By vehicle bay without regard to case, then by job number.
void SortForManifest(std::vector<TListJob> &jobs);

// One job line's cells, in the column order of the report.
struct DriverManifestLine {
    QString jobNo, jobDate, custCode, reference, bay, from, to, service, pcs, wgt, dwgt;
    bool shaded = false; // every other line, the first one included
};
DriverManifestLine LineOf(const TListJob &job, int index, bool referenceAsUserno);

struct DriverManifestTotals {
    qint64 pieces = 0, chargeWeight = 0, deadWeightGrams = 0;
};
DriverManifestTotals TotalsOf(const std::vector<TListJob> &jobs);
// "Pieces:", "Charge Weight:" and "Dead Weight:" values (the dead weight in
// whole kilograms).
QStringList TotalTexts(const DriverManifestTotals &t);

// The heading under the driver's name: "Manifest for driver %s  %s" with the
// driver number text and the day, or "Manifest for %s" with the day alone
// when the jobs' driver is 0.
QString ManifestHeading(int drno, const QString &driverNumber, const QDate &today);

}
