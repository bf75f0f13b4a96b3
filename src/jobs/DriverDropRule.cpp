#include "jobs/DriverDropRule.h"

#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/Preferences.h"

namespace driverdroprule {

namespace {

QString DriverShown(const TListJob &job)
{
    const QString shown = job.despno.trimmed();
    return shown.isEmpty() ? QString::number(job.drno) : shown;
}

QString Held(const TListJob &job)
{
    return job.time_a.isValid() ? QStringLiteral("allocated") : QStringLiteral("preallocated");
}

// One wording whatever the list: the job's driver named as the lists show him.
QString HeldBy(const TListJob &job)
{
    return QStringLiteral("Job %1 is %2 to driver %3").arg(job.ShownNumber(), Held(job), DriverShown(job));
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
    return HeldBy(job);
}

QString JobLeftBeforeDrop(const TListJob &job)
{
    return QStringLiteral("Job %1 has left the list").arg(job.ShownNumber());
}

QString DraggedJobMoved(const TListJob &then, const TListJob *now, DraggedFrom from)
{
    if (!now)
        return JobLeftBeforeDrop(then);
    if (now->drno != then.drno || now->time_a.isValid() != then.time_a.isValid()) {
        if (now->drno > 0)
            return HeldBy(*now);
        return QStringLiteral("Job %1 is no longer %2 to driver %3").arg(then.ShownNumber(), Held(then), DriverShown(then));
    }
    const bool stayed = from == DraggedFrom::Manifests ? now->manid == then.manid
                        : from == DraggedFrom::Box
                            ? now->drno2 == then.drno2 && QString(now->boxstat) == QString(then.boxstat)
                            : true;
    return stayed ? QString() : JobLeftBeforeDrop(then);
}

QString JobMovedSince(const TListJob &then, const TListJob *now)
{
    if (!now)
        return JobLeftBeforeDrop(then);
    // Into a box, out of one or into another's: it left the list it was in
    // (the work, or the hub's), whatever became of its driver.
    const bool boxed = !QString(then.boxstat).trimmed().isEmpty();
    if (QString(now->boxstat) != QString(then.boxstat) || (boxed && now->boxno != then.boxno))
        return JobLeftBeforeDrop(then);
    if (const QString driver = DraggedJobMoved(then, now, DraggedFrom::Work); !driver.isEmpty())
        return driver;
    if (now->drno2 != then.drno2) {
        // In a box the second driver is the one the box job waits for.
        if (boxed)
            return JobLeftBeforeDrop(then);
        return now->drno2 > 0 ? QStringLiteral("Job %1 is already split").arg(then.ShownNumber())
                              : QStringLiteral("Job %1 is no longer split").arg(then.ShownNumber());
    }
    return now->manid != then.manid ? JobLeftBeforeDrop(then) : QString();
}

QString DriverMoved(const TdriverDetails &driver, bool listed, bool loggedOffThen)
{
    if (!listed)
        return QStringLiteral("Driver %1 has left the list").arg(driver.GetDriverDisplayNumber());
    if (driver.drloggedon == dsLoggedOff && !loggedOffThen)
        return QStringLiteral("Driver %1 has logged off").arg(driver.GetDriverDisplayNumber());
    return {};
}

}
