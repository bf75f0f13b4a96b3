/*
 * Decides which jobs the check list holds, how they are ordered and what each cell says. Both
 * sorting and inserting go through RowBefore, which looks jobs up by key and hands them to
 * ListedBefore, so the two agree on the order. CellText chooses the text by column and leaves
 * times, services and hubs to the helpers. The texts also depend on global preferences, so the
 * same job can read differently once those change.
 */
#include "settings/CheckListRules.h"

#include "board/grid/JobCellPaint.h"
#include "board/grid/SortJobRows.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"

#include <algorithm>
#include <cstdlib>

namespace checklist {

namespace {

QString DriverText(const QString &despno)
{
    // Pads on the left to five characters, so "42" becomes "   42"; a longer text is not cut.
    return QString::asprintf("%5s", despno.toLatin1().constData());
}

QString ServiceText(const TListJob &j)
{
    QString s = j.rate;
    // At most one of the three endings is added, the R flag first. The plus sign comes on top of
    // it, so a job flagged both R and N ends in " ret+".
    if (jobcell::Has(j.bflags, 'R'))
        s += QStringLiteral(" ret");
    else if (PrefCheckReturnFlag && jobcell::IsReturnTrip(j))
        s += QStringLiteral(" rtn");
    else if (jobcell::Has(j.bflags, 'F'))
        s += QStringLiteral(" f");
    if (jobcell::Has(j.bflags, 'N'))
        s += QLatin1Char('+');
    return s;
}

QString MobileText(QChar status)
{
    switch (status.unicode()) {
    case 'A': return PrefMobileRcv;
    case 'E': return PrefMobileEnroute;
    case 'F': return PrefMobileDrp;
    case 'P': return PrefMobilePup;
    case 'R': return PrefMobileAck;
    default: return QString();
    }
}

}

bool Qualifies(const TListJob &job)
{
    return QString(job.bflags).contains(QLatin1Char('D')) && job.drno != 0 && job.time_a.isValid();
}

bool DriverBefore(const TListJob &a, const TListJob &b)
{
    if (a.drno != b.drno)
        return a.drno < b.drno;
    return a.time < b.time;
}

bool TimeBefore(const TListJob &a, const TListJob &b)
{
    if (a.time != b.time)
        return a.time < b.time;
    return a.drno < b.drno;
}

bool ListedBefore(const TListJob &a, const TListJob &b, bool byDriver)
{
    if (byDriver ? DriverBefore(a, b) : TimeBefore(a, b))
        return true;
    // Asking the other way round finds a tie: when neither job comes first, the job number decides
    // and then the day.
    if (byDriver ? DriverBefore(b, a) : TimeBefore(b, a))
        return false;
    return a.book != b.book ? a.book < b.book : a.bday < b.bday;
}

namespace {
// Rows whose job has gone go last.
bool RowBefore(const TListJob *a, const TListJob *b, bool byDriver)
{
    // Two missing jobs count as equal, as a sort needs: neither may come before the other.
    if (!a || !b)
        return a && !b;
    return ListedBefore(*a, *b, byDriver);
}
}

void SortListed(std::vector<SJob> &rows, const JobOfKey &jobOf, bool byDriver)
{
    // Rows that compare equal keep the order they had. jobOf is asked at each comparison, so its
    // answers must not change during the sort.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const SJob &x, const SJob &y) { return RowBefore(jobOf(x.key), jobOf(y.key), byDriver); });
}

void InsertListed(std::vector<SJob> &sorted, std::vector<SJob> added, const JobOfKey &jobOf, bool byDriver)
{
    // sorted must already be in the order for the same byDriver, since only the added rows are
    // placed.
    InsertSortedRows(
        sorted, std::move(added), [&](const SJob &r) { return jobOf(r.key); },
        [&](const TListJob *a, const TListJob *b) { return RowBefore(a, b, byDriver); });
}

QString TimesUpText(const TListJob &j, const QDateTime &now)
{
    if (j.timesup <= 0)
        return QString();
    const int total = j.timesup + j.delay;
    // Only the hours are capped, the minutes stay: an allowance of 1510 minutes is 25:10 and
    // becomes 23:10.
    const int hours = std::min(total / 60, 23);
    const QDateTime due = j.time.isValid() ? j.time.addSecs(qint64(hours * 60 + total % 60) * 60) : QDateTime();
    if (!due.isValid() || !now.isValid())
        return QStringLiteral("0");
    // The division drops the part minute towards zero: 330 seconds past due gives -5, and 59
    // seconds gives 0.
    const qint64 minutes = now.secsTo(due) / 60;
    // Less than a whole minute past due is no minute over: "0", never "-0".
    return now <= due || minutes == 0 ? QString::number(std::abs(minutes)) : QStringLiteral("-%1").arg(-minutes);
}

bool IsHubJob(const TListJob &j)
{
    // The range check on boxno is what lets CellText index __global_hubs without one of its own.
    return QString(j.boxstat).compare(QLatin1String("P"), Qt::CaseInsensitive) == 0 && j.boxno >= 0
           && j.boxno < __global_hubs.size();
}

QString CellText(const TListJob &j, int column, const QDateTime &now)
{
    switch (column) {
    case TimesUp:
        return TimesUpText(j, now);
    case JobNo:
        // The user's own number is shown only when it is not blank; otherwise the booking number
        // stands in.
        return PrefShowOwnNo && !QString(j.userno).trimmed().isEmpty() ? QString(j.userno) : QString::number(j.book);
    case Client:
        return PrefCustomerName ? QString(j.CustName) : QString(j.client);
    case From:
        return j.fromsub;
    case To:
        // The hub comes before the final suburb, so a job in a drop box shows the box however many
        // stops it has.
        if (IsHubJob(j))
            return QStringLiteral("DROP BOX - %1").arg(__global_hubs[j.boxno]);
        if (PrefShowFinalSuburb && j.stops.size() >= 3)
            return QStringLiteral(" -> ") + j.stops.back().sub.left(25);
        return j.tosub;
    case Serv:
        return ServiceText(j);
    case St:
        return MobileText(j.mobstat);
    case Veh:
        return j.vehicle;
    case Driver:
        return j.drno >= 1 ? DriverText(j.despno) : QString();
    case Ready:
        // The time alone for a job of today; another day shows its date too.
        return jobcell::ReadyTimeText(j, j.time.date() == now.date(), __global_usa);
    case Alloc:
        return j.time_a.isValid() ? j.time_a.toString(QStringLiteral("hh:mm")) : QString();
    case PUp:
        return j.time_p.isValid() ? j.time_p.toString(QStringLiteral("hh:mm")) : QString();
    case Split:
        // For a hub job this hides the second driver, if there is one.
        if (IsHubJob(j))
            return QStringLiteral("*HUB*");
        return j.drno2 >= 1 ? DriverText(j.despno2) : QString();
    case DespatchNote:
        return j.despnote;
    default:
        return QString();
    }
}

}
