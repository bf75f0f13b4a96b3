#include "jobs/DriverDropRule.h"

#include "jobs/TListJob.h"
#include "link/Preferences.h"

namespace driverdroprule {

namespace {

QString DriverShown(const TListJob &job)
{
    const QString shown = job.despno.trimmed();
    return shown.isEmpty() ? QString::number(job.drno) : shown;
}

}

QString DriverDropRefused(const TListJob &job, int driver, DriverOnJob list)
{
    if (job.drno <= 0)
        return list == DriverOnJob::Offered
                   ? QString()
                   : QStringLiteral("Job %1 takes no driver dropped here").arg(job.ShownNumber());
    // Where several drivers may share a job, the unallocated work asks how
    // another driver shares it.
    if (list == DriverOnJob::Offered && PrefAllowMultiDriver && job.drno != driver)
        return {};
    // One wording whether the driver dropped is the job's own or another:
    // the job's own is named.
    const QString held = job.time_a.isValid() ? QStringLiteral("allocated") : QStringLiteral("preallocated");
    return QStringLiteral("Job %1 is %2 to driver %3").arg(job.ShownNumber(), held, DriverShown(job));
}

QString JobLeftBeforeDrop(const TListJob &job)
{
    return QStringLiteral("Job %1 has left the list").arg(job.ShownNumber());
}

}
