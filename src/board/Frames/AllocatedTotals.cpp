/*
 * Adds up the shown jobs' weights and pieces, and works out the row height and the vehicle texts,
 * all from the arguments alone.
 */
#include "board/Frames/AllocatedTotals.h"

#include "jobs/TListJob.h"

namespace allocated {

Totals SumTotals(const std::vector<const TListJob *> &jobs, bool countBoxJobs)
{
    Totals t;
    // Grams are summed first and divided once: two jobs of 600 g give 1 kg, where dividing each
    // would give 0.
    qint64 dead = 0, onBoard = 0;
    for (const TListJob *j : jobs) {
        if (!j || (!countBoxJobs && j->boxstat.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0))
            continue;
        t.weight += j->wgt;
        t.pieces += j->pcs;
        dead += j->dwgt;
        if (j->time_p.isValid() && !j->time_c.isValid())
            onBoard += j->dwgt;
    }
    t.deadWeight = int(dead / 1000);
    t.deadWeightOnBoard = int(onBoard / 1000);
    return t;
}

int DetailRowHeight(int size)
{
    // Each division drops its fraction: size 10 gives 1000 / 9 = 111, then 199800 / 10000 = 19.
    return ((size * 100) / 9 * 1800) / 10000;
}

QString VehiclePayloadText(int gvm, int tare)
{
    return gvm >= 1 && tare >= 1 ? QStringLiteral("%1 kgs").arg(gvm - tare) : QString();
}

QString GvmTareText(int gvm, int tare)
{
    return gvm > 0 || tare > 0 ? QStringLiteral("%1 / %2").arg(gvm).arg(tare) : QString();
}

}
