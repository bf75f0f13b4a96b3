/*
 * Orders the jobs of a driver's manifest and turns them into the report's texts. LineOf shades by
 * the index it is given, so the jobs must be sorted before they are numbered. TotalsOf adds up the
 * raw fields and TotalTexts formats the sums, apart from the line cells.
 */
#include "manifests/DriverManifestReportRules.h"

#include "jobs/TListJob.h"

#include <algorithm>

namespace DriverManifestReportRules {

void SortForManifest(std::vector<TListJob> &jobs)
{
    // The sort is stable, so jobs with the same bay and number keep the order they came in.
    std::stable_sort(jobs.begin(), jobs.end(), [](const TListJob &a, const TListJob &b) {
        const int bay = QString::compare(a.vehicle, b.vehicle, Qt::CaseInsensitive);
        return bay != 0 ? bay < 0 : a.book < b.book;
    });
}

namespace {

// A name with its suburb after it, or the suburb alone for a blank name.
QString NameAndSuburb(const QString &name, const QString &suburb, bool trimSuburbAlone)
{
    const QString n = name.trimmed();
    if (!n.isEmpty())
        return n + QStringLiteral(", ") + suburb;
    return trimSuburbAlone ? suburb.trimmed() : suburb;
}

}

DriverManifestLine LineOf(const TListJob &job, int index, bool referenceAsUserno)
{
    DriverManifestLine l;
    l.jobNo = QString::number(job.book);
    // The day number ends in month and day: 20240305 gives 5 and then 3, shown as "5/3" without
    // leading zeros.
    l.jobDate = QStringLiteral("%1/%2").arg(job.bday % 100).arg(job.bday / 100 % 100);
    l.custCode = job.client;
    l.reference = referenceAsUserno ? QString(job.userno) : QString(job.cref1);
    l.bay = job.vehicle;
    l.from = NameAndSuburb(job.fname, job.fromsub, true);
    l.to = NameAndSuburb(job.tname, job.tosub, false);
    l.service = job.rate;
    // Zero pieces leave the cell blank, while a zero weight shows as a dot.
    l.pcs = job.pcs == 0 ? QString() : QString::number(job.pcs);
    l.wgt = job.wgt == 0 ? QStringLiteral(".") : QString::number(job.wgt);
    l.dwgt = job.dwgt == 0 ? QStringLiteral(".") : QString::number(job.dwgt / 1000);
    l.shaded = index % 2 == 0;
    return l;
}

DriverManifestTotals TotalsOf(const std::vector<TListJob> &jobs)
{
    DriverManifestTotals t;
    for (const TListJob &j : jobs) {
        t.pieces += j.pcs;
        t.chargeWeight += j.wgt;
        t.deadWeightGrams += j.dwgt;
    }
    return t;
}

QStringList TotalTexts(const DriverManifestTotals &t)
{
    // Grams are summed first and divided once, dropping the remainder: three jobs of 600 g give
    // 1800 g, shown as "1".
    return {QString::number(t.pieces), QString::number(t.chargeWeight), QString::number(t.deadWeightGrams / 1000)};
}

QString ManifestHeading(int drno, const QString &driverNumber, const QDate &today)
{
    const QString day = today.toString(QStringLiteral("dd/MM/yyyy"));
    return drno != 0 ? QStringLiteral("Manifest for driver %1  %2").arg(driverNumber, day)
                     : QStringLiteral("Manifest for %1").arg(day);
}

}
