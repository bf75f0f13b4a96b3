/*
 * Decides which jobs belong in the drop box, what their cells say and in what order they stand.
 * Rows carry keys, and jobOf turns a key into its job, or null once the job has gone. Sorting and
 * inserting share BoxJobBefore, which rests on CompareBoxJobs. AddHubGroups needs rows in that
 * order, because it starts a heading wherever the hub changes from one row to the next.
 */
#include "worklists/DropBoxRules.h"

#include "board/grid/JobCellPaint.h"
#include "board/grid/SortJobRows.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "worklists/DropBoxColumns.h"

#include <algorithm>

namespace dropbox {

namespace {

int BoxCompareText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

template <class T>
int BoxCompareValues(const T &a, const T &b)
{
    // Uses nothing but less-than, so there is no subtraction that could overflow.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int BoxCompareReady(const TListJob &a, const TListJob &b)
{
    // A job without a ready time comes first, as the time 0 would.
    const qint64 ta = a.time.isValid() ? a.time.toMSecsSinceEpoch() : 0;
    const qint64 tb = b.time.isValid() ? b.time.toMSecsSinceEpoch() : 0;
    return BoxCompareValues(ta, tb);
}

int BoxCompareJobNumber(const TListJob &a, const TListJob &b)
{
    // The day settles a tie, because a job is identified by number and day together.
    if (const int c = BoxCompareValues(a.book, b.book))
        return c;
    return BoxCompareValues(a.bday, b.bday);
}

}

bool IsBoxJob(const TListJob &job)
{
    return IsPending(job) || IsInBox(job);
}

bool IsPending(const TListJob &job)
{
    return job.boxstat == QLatin1String("P");
}

bool IsInBox(const TListJob &job)
{
    return job.boxstat == QLatin1String("B");
}

bool HubSelected(int boxno)
{
    return boxno >= 0 && boxno <= 100 && PrefHubsSelected[size_t(boxno)];
}

bool ShownInDropBox(const TListJob &job)
{
    return IsBoxJob(job) && HubSelected(job.boxno);
}

QString HubCaption(int boxno, const QStringList &hubs)
{
    // With three hub names, box 1 gives the second name and box 5 gives "5".
    return boxno >= 0 && boxno < hubs.size() ? hubs[boxno] : QString::number(boxno);
}

QString CellText(const TListJob &job, int kind, const QDateTime &now)
{
    switch (kind) {
    case DropBoxCol::Ready:
        // The whole date: a job of the same day of another month is not today's.
        return jobcell::ReadyTimeText(job, job.time.date() == now.date(), __global_usa);
    case DropBoxCol::JobNo: return job.ShownNumber();
    case DropBoxCol::Client: return PrefCustomerName ? QString(job.CustName) : QString(job.client);
    case DropBoxCol::From: return job.fromsub;
    case DropBoxCol::To:
        // With three or more stops the last one's suburb is shown, cut to 25 characters. The size
        // test also keeps back() off an empty list. Sorting by this column still goes by tosub.
        if (PrefShowFinalSuburb && job.stops.size() >= 3)
            return QStringLiteral(" -> ") + job.stops.back().sub.left(25);
        return job.tosub;
    case DropBoxCol::Service: return job.rate;
    case DropBoxCol::Driver:
        // Pending is tested first, so a pending job doesn't show its preallocated driver.
        if (IsPending(job))
            return QStringLiteral("PENDING");
        return job.drno2 > 0 ? QString::number(job.drno2) : QString();
    case DropBoxCol::Depot: return job.todepot;
    default: return QString();
    }
}

int CompareBoxJobs(const TListJob &a, const TListJob &b, int order)
{
    // The hub comes first in all orders, which keeps a hub's rows together for AddHubGroups.
    if (const int c = BoxCompareValues(a.boxno, b.boxno))
        return c;
    int c = 0;
    switch (order) {
    // The job number leads here, so the ready time breaks ties; the orders that leave the switch
    // by break use the job number for that.
    case 2:
        c = BoxCompareJobNumber(a, b);
        return c ? c : BoxCompareReady(a, b);
    case 3: c = BoxCompareText(a.client, b.client); break;
    case 4: c = BoxCompareText(a.fromsub, b.fromsub); break;
    case 5: c = BoxCompareText(a.tosub, b.tosub); break;
    case 6: c = BoxCompareText(a.rate, b.rate); break;
    case 7:
        c = BoxCompareValues(a.drno2, b.drno2);
        if (!c)
            c = BoxCompareJobNumber(a, b);
        return c ? c : BoxCompareReady(a, b);
    default:
        c = BoxCompareReady(a, b);
        break;
    }
    return c ? c : BoxCompareJobNumber(a, b);
}

namespace {
// Rows whose job has gone go last.
bool BoxJobBefore(const TListJob *a, const TListJob *b, int order)
{
    // A present job goes before a missing one, and two missing ones count as equal, as the sort's
    // strict ordering requires.
    if (!a || !b)
        return a && !b;
    return CompareBoxJobs(*a, *b, order) < 0;
}
}

void SortBoxRows(std::vector<SJob> &rows, const JobOfKey &jobOf, int order)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const SJob &x, const SJob &y) { return BoxJobBefore(jobOf(x.key), jobOf(y.key), order); });
}

void InsertBoxRows(std::vector<SJob> &sorted, std::vector<SJob> added, const JobOfKey &jobOf, int order)
{
    // The same test as in SortBoxRows, so an added row lands where a full sort with that order
    // would put it.
    InsertSortedRows(
        sorted, std::move(added), [&](const SJob &r) { return jobOf(r.key); },
        [&](const TListJob *a, const TListJob *b) { return BoxJobBefore(a, b, order); });
}

std::vector<SJob> AddHubGroups(const std::vector<SJob> &rows, const JobOfKey &jobOf, const QStringList &hubs)
{
    std::vector<SJob> out;
    out.reserve(rows.size() + 8);
    // Needed because hub starts at 0, a real index: without the flag the rows of hub 0 would get
    // no heading.
    bool first = true;
    int hub = 0;
    for (const SJob &r : rows) {
        // Old headings are dropped and made anew, so the function can be run on its own result.
        if (r.group)
            continue;
        const TListJob *j = jobOf(r.key);
        if (!j)
            continue;
        if (first || j->boxno != hub) {
            out.push_back(SJob::Group(HubCaption(j->boxno, hubs)));
            hub = j->boxno;
            first = false;
        }
        out.push_back(r);
    }
    return out;
}

int HeadingClickOrder(int kind)
{
    // Ready, kind 0, gives 1, which CompareBoxJobs takes as its default; Driver, kind 6, gives 7;
    // Depot gives -1.
    return kind >= DropBoxCol::Ready && kind <= DropBoxCol::Driver ? kind + 1 : -1;
}

std::vector<JobKey> HubJobs(const std::vector<SJob> &rows, const JobOfKey &jobOf, int hub)
{
    std::vector<JobKey> out;
    for (const SJob &r : rows) {
        if (r.group)
            continue;
        const TListJob *j = jobOf(r.key);
        // Even with a negative hub, a row whose job has gone is left out.
        if (j && (hub < 0 || j->boxno == hub))
            out.push_back(r.key);
    }
    return out;
}

QString BoxName(int hub, const QStringList &hubs)
{
    // Unlike HubCaption, an index without a name gives "Depot" and not the number.
    return hub >= 0 && hub < hubs.size() ? hubs[hub] : QStringLiteral("Depot");
}

std::vector<JobKey> MarkedJobs(const std::vector<SJob> &rows)
{
    std::vector<JobKey> out;
    // Goes by the rows alone without looking up the job, so a returned key may belong to a job
    // that has gone.
    for (const SJob &r : rows)
        if (!r.group && r.selected)
            out.push_back(r.key);
    return out;
}

}
