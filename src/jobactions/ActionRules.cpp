/*
 * Holds the decisions and texts behind the job action dialogs as functions of their arguments.
 * Today and now are passed in, not read from the clock, so the same input gives the same result.
 * Unset times are expected, and the functions that pick a starting time name their fallback for
 * them.
 */
#include "jobactions/ActionRules.h"

#include "jobs/TListJob.h"
#include "link/ZELTools.h"

std::optional<EtdChange> ChangeEtd(const QDateTime &timeR, const QDateTime &timeB, QTime selected, const QDate &today)
{
    if (!selected.isValid())
        return std::nullopt;
    const QDate day = timeR.isValid() && timeR.date() > today ? timeR.date() : today;
    EtdChange change;
    change.etd = QDateTime(day, QTime(selected.hour(), selected.minute()));
    // Ready at 14:00 today and 13:30 typed gives -30 minutes. Ready at 10:00:30 and 10:05 typed is
    // 270 seconds, which gives 4. With neither time set, minutes stays 0.
    const QDateTime &from = timeR.isValid() ? timeR : timeB;
    if (from.isValid())
        change.minutes = int(from.secsTo(change.etd) / 60);
    return change;
}

QString DelayNoteText(int minutes, const QString &reason)
{
    // The reason goes in last, so a "%1" typed in it is left as it is.
    return QStringLiteral("Delay Added %1 Mins : %2").arg(minutes).arg(reason);
}

QString DelayQueryText(int minutes, const QString &reason)
{
    return QStringLiteral("Delay added %1 Mins : %2").arg(minutes).arg(reason);
}

QString EtdNoteText(const QDateTime &etd, const QString &reason)
{
    return QStringLiteral("ETD Changed to %1 : %2").arg(ZELPrintDateTime(etd, true), reason);
}

QString PODQueryText(const QString &name, const QDateTime &t)
{
    // Both values go in with one call, so a "%2" within the name is not replaced by the time.
    return QStringLiteral("POD Taken, please notify customer. Signed for by %1 at %2").arg(name, ZELPrintTime(t));
}

DateAndTime PODStart(const QDateTime &t, const QString &name, const QDateTime &timePod, const QString &podName,
                     const QDateTime &now)
{
    // A name without a time does not take the recorded values: it is kept and paired with now.
    if (!t.isValid() && name.isEmpty() && timePod.isValid())
        return {timePod.date(), timePod.time(), podName};
    const QDateTime from = t.isValid() ? t : now;
    return {from.date(), from.time(), name};
}

DateAndTime CompleteStart(const QDateTime &t, const QDateTime &timeC, const QDateTime &timePod, const QDateTime &now)
{
    // A completed job without a proof-of-delivery time starts at now, not at its completion time.
    const QDateTime from = t.isValid() ? t : (timeC.isValid() && timePod.isValid() ? timePod : now);
    return {from.date(), from.time(), QString()};
}

QDateTime ApplyStopTime(const QDateTime &current, StopTimePart part, const QDateTime &entered)
{
    if (!entered.isValid())
        return current;
    // A stop at 3 May 22:15 given the date 4 May becomes 4 May 22:15.
    if (part == StopTimePart::Date)
        return QDateTime(entered.date(), current.isValid() ? current.time() : QTime(0, 0));
    if (!current.isValid())
        return entered;
    return QDateTime(current.date(), entered.time());
}

QString AdvanceTimeRefusal(const QDateTime &newTime, const QDateTime &now)
{
    if (newTime < now)
        return QStringLiteral("Can not set date to the past");
    // The limit runs to the same time of day: from Monday 10:00, Friday 10:00 passes and 10:01 is
    // refused.
    if (newTime > now.addDays(4))
        return QStringLiteral("Can not set date to more then 4 days ahead");
    return QString();
}

bool AdvanceTimeListed(const TListJob &job, const QString &jobAreaName, const QString &areaName,
                       const QString &customerFilter, bool byName)
{
    if (jobAreaName.compare(areaName, Qt::CaseInsensitive) != 0)
        return false;
    if (job.time_a.isValid() || job.drno > 0)
        return false;
    const QString filter = customerFilter.trimmed();
    if (filter.isEmpty())
        return true;
    if (byName)
        return job.CustName.left(customerFilter.size()).compare(customerFilter, Qt::CaseInsensitive) == 0;
    return job.client.trimmed().compare(customerFilter, Qt::CaseInsensitive) == 0;
}

int EventWhenList(const QString &when)
{
    // The position in this array is the number returned, so the order must stay; "pod" gives 2.
    static const char *const names[] = {"Pickup", "Delivery", "POD", "Any Time"};
    for (int i = 0; i < 4; ++i)
        if (when.compare(QLatin1StringView(names[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
