#include "board/Frames/DriverShiftRules.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/ZELTools.h"

bool DriverOnShift(const TdriverDetails &d, const QDate &today, bool onMyChannel)
{
    if (d.drfinish.isValid() && today > d.drfinish)
        return false;
    if (d.drstart.isValid() && today < d.drstart)
        return false;
    return d.visible && onMyChannel;
}

QString DriverDisplayNo(const TdriverDetails &d)
{
    return d.despno.isEmpty() ? d.drno : d.despno;
}

QString DriverUpdatedText(const TdriverDetails &d, const QDate &today, bool hours24)
{
    if (!d.drUpdated.isValid() || d.drUpdated.date() != today)
        return {};
    const QTime t = d.drUpdated.time();
    if (hours24)
        return t.toString(QStringLiteral("hh:mm"));
    return QStringLiteral("%1:%2 %3")
        .arg((t.hour() + 11) % 12 + 1)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QLatin1Char('a') : QLatin1Char('p'));
}

QString DriverLocationText(const TdriverDetails &d, const QDate &today)
{
    if (!d.drUpdated.isValid() || d.drUpdated.date() != today)
        return QStringLiteral("   -    ");
    return d.drlocation;
}

void RecomputeEarnings(TDriverListHandler &drivers, const TJobListHandler &jobs)
{
    for (const auto &d : drivers.driverList()) {
        d->drEarn = Currency();
        d->drAEarn = Currency();
    }
    auto add = [&](const TListJob &job, Currency TdriverDetails::*field) {
        if (!job.time_a.isValid() || job.time_a.toMSecsSinceEpoch() == 0)
            return;
        if (TdriverDetails *d = drivers.GetDriverDetails(job.drno))
            d->*field = d->*field + job.pay;
    };
    jobs.ForEachActiveJob([&](const TListJob &job) { add(job, &TdriverDetails::drAEarn); });
    jobs.ForEachCompletedJob([&](const TListJob &job) { add(job, &TdriverDetails::drEarn); });
}

QString EarningsText(Currency amount)
{
    return amount > Currency() ? PrintDollar(amount) : QString();
}
