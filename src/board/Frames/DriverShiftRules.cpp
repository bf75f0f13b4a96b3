/*
 * Decides whether a driver is listed and formats his cells from the driver record and the caller's
 * arguments, with no state of its own.
 */
#include "board/Frames/DriverShiftRules.h"

#include "jobs/TdriverDetails.h"
#include "link/ZELTools.h"

bool DriverOnShift(const TdriverDetails &d, const QDate &today, bool onMyChannel)
{
    // The finish day itself still counts as on shift, as does the start day below.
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
    // Hour 0 gives 11 % 12 + 1 = 12 and hour 13 gives 24 % 12 + 1 = 1, so 13:05 reads "1:05 p".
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

QString EarningsText(Currency amount)
{
    return amount > Currency() ? PrintDollar(amount) : QString();
}
