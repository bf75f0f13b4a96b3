/*
 * Decides which completed jobs are listed, what their cells say, how they sort and what a pushed
 * change does to a row. OnChange applies the same costed test to single changes as Listed does to
 * a full load, so the two must agree or rows would differ after a reload. A heading click goes
 * through OrderOfColumn to an order number, which Sort passes on to Compare; those numbers are
 * matched by hand in both switches.
 */
#include "worklists/CompletedCheckRules.h"

#include "jobs/TListJob.h"
#include "link/Preferences.h"
#include "link/TDListComms.h"
#include "link/ZELTools.h"

#include <algorithm>

namespace completedcheck {

namespace {

template <class T>
int CcCmp(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CcText(const QString &a, const QString &b)
{
    const int r = QString::compare(a, b, Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

qint64 CcMs(const QDateTime &t)
{
    // An unset time counts as 0, so such jobs come ahead of those with a present-day time.
    return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

}

bool IsCosted(const TListJob &job)
{
    return job.bflags.contains(QLatin1Char('o'));
}

bool Listed(const TListJob &job, bool showAll)
{
    return showAll || !IsCosted(job);
}

QString ColumnText(const TListJob &j, int column)
{
    switch (column) {
    case JobNo: return PrefShowOwnNo ? QString(j.userno) : QString::number(j.book);
    case Client: return j.client;
    case Driver: return QString::number(j.drno);
    case FromCompany: return j.fname;
    case From: return j.fromsub;
    case ToCompany: return j.tname;
    case To: return j.tosub;
    case Rate:
        // The flag letters are case-sensitive, and "F" is looked at first: a job with both "F" and
        // "R" shows only " f".
        if (j.bflags.contains(QLatin1Char('F')))
            return j.rate + QStringLiteral(" f");
        if (j.bflags.contains(QLatin1Char('R')))
            return j.rate + QStringLiteral(" ret");
        return j.rate;
    case Qty: return j.qty >= 1 ? j.GetQTY() : QString();
    case Ready: return PrintShortTime(j.time);
    case Alloc: return PrintShortTime(j.time_a);
    case Pickup: return PrintShortTime(j.time_p);
    case Complete: return PrintShortTime(j.time_c);
    case Costed: return IsCosted(j) ? QStringLiteral("*") : QString();
    default: return QString();
    }
}

bool CanChange(const TListJob &job)
{
    return !job.invoiced && !job.paid;
}

bool RemoteJobBlocked(const TListJob &job, bool noModifyRemoteJobs)
{
    const QString id = job.remoteId;
    // A remote id of "0" counts as none, just like an empty one.
    return noModifyRemoteJobs && !id.isEmpty() && id != QLatin1String("0");
}

Step OnChange(int action, const TListJob *job, bool hasRow, bool showAll)
{
    switch (action) {
    case lcClear: return Step::Clear;
    case lcDelete: return hasRow ? Step::Delete : Step::Nothing;
    case lcInsert:
    case lcModify: {
        if (!job)
            return Step::Nothing;
        // A job without an allocation time does not belong here: a modify takes its row away,
        // while an insert is ignored even if a row exists.
        if (!job->time_a.isValid())
            return action == lcModify && hasRow ? Step::Delete : Step::Nothing;
        // With "Show All Jobs" off, a listed job that becomes costed is deleted, and one that
        // loses the mark is added again; with it on, both just refill the row.
        const bool costed = IsCosted(*job);
        if (hasRow)
            return !showAll && costed ? Step::Delete : Step::Refill;
        return !showAll && costed ? Step::Nothing : Step::Add;
    }
    default: return Step::Nothing;
    }
}

// Up to Rate the order is the column number plus one; Qty has no order of its own, so from Ready
// (9) on the two numbers are equal.
int OrderOfColumn(int column, int current)
{
    switch (column) {
    case JobNo: return 1;
    case Client: return 2;
    case Driver: return 3;
    case FromCompany: return 4;
    case From: return 5;
    case ToCompany: return 6;
    case To: return 7;
    case Rate: return 8;
    case Ready: return 9;
    case Alloc: return 10;
    case Pickup: return 11;
    case Complete: return 12;
    case Costed: return 13;
    default: return current;
    }
}

int Compare(const TListJob &a, const TListJob &b, int order)
{
    int r = 0;
    switch (order) {
    // Left at 0 so that the tie-break does all the work: job number order is really by day first,
    // then by number.
    case 1: break;
    case 2: r = CcText(a.client, b.client); break;
    case 3: r = CcCmp(a.drno, b.drno); break;
    case 4: r = CcText(a.fname, b.fname); break;
    case 5: r = CcText(a.fromsub, b.fromsub); break;
    case 6: r = CcText(a.tname, b.tname); break;
    case 7: r = CcText(a.tosub, b.tosub); break;
    case 8: r = CcText(a.rate, b.rate); break;
    case 9: r = CcCmp(CcMs(a.time), CcMs(b.time)); break;
    case 10: r = CcCmp(CcMs(a.time_a), CcMs(b.time_a)); break;
    case 11: r = CcCmp(CcMs(a.time_p), CcMs(b.time_p)); break;
    case 13: r = CcCmp(IsCosted(a), IsCosted(b)); break;
    // Takes order 12, and also any number not listed above, as completion time.
    default: r = CcCmp(CcMs(a.time_c), CcMs(b.time_c)); break;
    }
    if (r != 0)
        return r;
    if (const int d = CcCmp(a.bday, b.bday))
        return d;
    return CcCmp(a.book, b.book);
}

void Sort(std::vector<JobKey> &rows, const JobOfKey &jobOf, int order)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const JobKey &x, const JobKey &y) {
        const TListJob *a = jobOf(x), *b = jobOf(y);
        // Two missing jobs compare as equal, which keeps the ordering consistent for the sort and
        // leaves them in their previous order.
        if (!a || !b)
            return a && !b; // rows whose job has gone go last
        return Compare(*a, *b, order) < 0;
    });
}

}
