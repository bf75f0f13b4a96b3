/*
 * Turns a numeric sort order and a panel family into sorted job rows, group headings and heading
 * texts. MakeItem works out a job's sort key, ComparerOf picks the comparer that reads it, and
 * SortRows and InsertRows hand both to the shared row sorter; AddGroups then puts a heading before
 * each run of the sorted rows. The order numbers recur in several switches, so a changed order has
 * to agree in MakeItem, ComparerOf, GroupKey, HasGroups and the heading functions. Nothing is kept
 * between calls, and the clock comes in as an argument.
 */
#include "worklists/WorkListOrder.h"

#include "board/grid/SortJobRows.h"
#include "board/grid/WorkOrder.h"
#include "jobs/TListJob.h"
#include "link/LoginGlobals.h"
#include "worklists/AllAllocatedColumns.h"

#include <QHash>

#include <algorithm>
#include <climits>

namespace worklist {

namespace {

// Wall-clock milliseconds from the date and time parts: ordering local
// times this way needs no time-zone conversion per job. No time sorts first.
qint64 WloMs(const QDateTime &t)
{
    // Whole days times their milliseconds, so for present dates the remainder by 86400000 is the
    // time of day, which OverdueMinutes relies on.
    return t.isValid() ? t.date().toJulianDay() * 86400000LL + t.time().msecsSinceStartOfDay() : LLONG_MIN;
}

template <class T>
int WloCmp(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int WloThenReady(int primary, const Item &a, const Item &b)
{
    return primary != 0 ? primary : CompareTime(a, b);
}

int WloThenDriver(int primary, const Item &a, const Item &b)
{
    return primary != 0 ? primary : CompareDriverNumber(a, b);
}

// Jobs overdue by the same whole minute go straight to job number and day; the ready time plays no
// part.
int CompareOverDue(const Item &a, const Item &b)
{
    if (const int r = WloCmp(a.key, b.key))
        return r;
    if (const int r = WloCmp(a.job->book, b.job->book))
        return r;
    return WloCmp(a.job->bday, b.job->bday);
}
// Orders by the area's number, not by the name GroupKey shows for it.
int CompareServiceArea(const Item &a, const Item &b) { return WloThenReady(WloCmp(a.job->sa, b.job->sa), a, b); }
// The order's text or time, then the ready order.
int CompareTextThenReady(const Item &a, const Item &b) { return WloThenReady(WloCmp(a.text, b.text), a, b); }
int CompareKeyThenReady(const Item &a, const Item &b) { return WloThenReady(WloCmp(a.key, b.key), a, b); }
int CompareStatus(const Item &a, const Item &b)
{
    return WloThenReady(WloCmp(StatusRank(a.job->mobstat), StatusRank(b.job->mobstat)), a, b);
}
int CompareTextThenDriver(const Item &a, const Item &b) { return WloThenDriver(WloCmp(a.text, b.text), a, b); }

}

qint64 OverdueMinutes(const QDateTime &etd, const QDateTime &now)
{
    return OverdueMinutes(WloMs(etd), WloMs(now));
}

// Due at 10:00, a job counts 1 at 10:01:30 and -1 at 9:58:30; less than a minute either way counts
// 0.
qint64 OverdueMinutes(qint64 etd, qint64 now)
{
    // With no due time the job counts as due at the last midnight: at 08:30 it is 510 minutes
    // overdue.
    if (etd == LLONG_MIN)
        return (now % 86400000LL) / 60000;
    // Whole minutes towards zero either side of the due time.
    return (now - etd) / 60000;
}

Item MakeItem(const TListJob *job, int order, Family family, const QDateTime &now)
{
    Item it;
    it.job = job;
    it.ready = WloMs(job->time);
    const bool allocated = family == Family::AllAllocated;
    // Only the field the order's comparer reads is filled; orders 1, 3, 15 and 16 need none, as
    // their comparers read the job or the ready time directly.
    switch (order) {
    case 0: it.key = OverdueMinutes(job->GetETDWallMs(), WloMs(now)); break;
    case 2: it.text = QString(job->client).toCaseFolded(); break;
    case 5: it.text = QString(job->rate).toCaseFolded(); break;
    case 6: it.key = WloMs(job->time_a); break;
    case 7: it.key = WloMs(job->time_c); break;
    case 8: it.key = WloMs(job->time_p); break;
    case 9: it.text = QString(job->fromsub).toCaseFolded(); break;
    case 10: it.text = QString(job->tosub).toCaseFolded(); break;
    case 14: it.key = job->GetETDWallMs(); break;
    case 17: it.text = allocated ? job->truck(0).toCaseFolded() : QString(); break;
    case 18: it.text = allocated ? job->trailer(0).toCaseFolded() : QString(); break;
    // Order 19 is the equipment text for allocated work but the completion time for completed
    // work. ComparerOf has to pick a comparer of the same field, or the items all tie on it and
    // fall through to the tie-breaks.
    case 19:
        if (allocated)
            it.text = job->equip(0).toCaseFolded();
        else
            it.key = WloMs(job->time_c);
        break;
    default: break;
    }
    return it;
}

// The result is 0 only when ready time, job number and day all match, so two different jobs have a
// settled order.
int CompareTime(const Item &a, const Item &b)
{
    if (const int r = WloCmp(a.ready, b.ready))
        return r;
    if (const int r = WloCmp(a.job->book, b.job->book))
        return r;
    return WloCmp(a.job->bday, b.job->bday);
}

int CompareDriverNumber(const Item &a, const Item &b)
{
    return WloThenReady(WloCmp(a.job->drno, b.job->drno), a, b);
}

Comparer ComparerOf(int order, Family family)
{
    switch (order) {
    case 0: return CompareOverDue;
    case 1: return CompareServiceArea;
    case 2:
    case 5:
    case 9:
    case 10: return CompareTextThenReady;
    case 3: return CompareTime;
    case 6:
    case 7:
    case 8:
    case 14: return CompareKeyThenReady;
    case 15: return CompareStatus;
    default: break;
    }
    // For completed work orders 16 to 18 end here with no comparer, so its rows stay as added, and
    // 19 compares the time in key instead of the text.
    if (family == Family::Completed)
        return order == 19 ? CompareKeyThenReady : nullptr;
    switch (order) {
    case 16: return CompareDriverNumber;
    case 17:
    case 18:
    case 19: return CompareTextThenDriver;
    default: return nullptr;
    }
}

void SortRows(std::vector<SJob> &rows, const JobOfKey &jobOf, int order, bool reverse, Family family,
              const QDateTime &now)
{
    const Comparer cmp = ComparerOf(order, family);
    if (!cmp)
        return;
    SortJobRows(rows, jobOf, [&](const TListJob *j) { return MakeItem(j, order, family, now); }, cmp, reverse);
}

void InsertRows(std::vector<SJob> &sorted, std::vector<SJob> added, const JobOfKey &jobOf, int order, bool reverse,
                Family family, const QDateTime &now)
{
    const Comparer cmp = ComparerOf(order, family);
    if (!cmp) {
        for (SJob &r : added)
            sorted.push_back(std::move(r));
        return;
    }
    InsertJobRows(sorted, std::move(added), jobOf, [&](const TListJob *j) { return MakeItem(j, order, family, now); },
                  cmp, reverse);
}

bool RowsStayInPlace(const std::vector<SJob> &grid, const QSet<JobKey> &touched,
                     const std::function<int(const JobKey &)> &gridRowOf,
                     const std::function<std::optional<SJob>(const JobKey &)> &rowOf, const JobOfKey &jobOf, int order,
                     bool reverse, Family family, const QDateTime &now, bool usa)
{
    const Comparer cmp = ComparerOf(order, family);
    if (!cmp)
        return false;
    const auto before = [&](const SJob &a, const SJob &b) {
        const TListJob *x = jobOf(a.key), *y = jobOf(b.key);
        // A row whose job is gone goes after one that still has its job. This is settled before
        // the reversal, so such rows stay last in both directions, and two of them count as equal.
        if (!x || !y)
            return x && !y;
        const int c = cmp(MakeItem(x, order, family, now), MakeItem(y, order, family, now));
        // Reversal flips the tie-breaks too: jobs 5 and 7 with all else equal stand as 7, then 5.
        return reverse ? c > 0 : c < 0;
    };
    const auto keyOf = [&](const SJob &r) {
        const TListJob *j = jobOf(r.key);
        bool grouped = false;
        return j ? GroupKey(order, family, *j, usa, grouped) : QString();
    };
    return TouchedStayInPlace(grid, touched, gridRowOf, rowOf, before, HasGroups(order, family), keyOf);
}

QDateTime GroupTime(int order, Family family, const TListJob &j, bool &grouped)
{
    grouped = family == Family::AllAllocated && order >= 6 && order <= 8;
    if (!grouped)
        return QDateTime();
    return order == 6 ? j.time_a : order == 7 ? j.time_c : j.time_p;
}

QString GroupKey(int order, Family family, const TListJob &j, bool usa, bool &grouped)
{
    grouped = true;
    switch (order) {
    // An area number outside the list gives an empty text but still counts as grouped, so its jobs
    // get a blank heading.
    case 1: return j.sa >= 0 && j.sa < int(__global_servareas.size()) ? __global_servareas[size_t(j.sa)] : QString();
    case 2: return j.client;
    case 5: return j.rate;
    default: break;
    }
    const QDateTime t = GroupTime(order, family, j, grouped);
    return grouped ? GetTimeDescription(t, usa) : QString();
}

bool HasGroups(int order, Family family)
{
    // Has to name the same orders for which GroupKey sets grouped: AddGroups returns early on
    // false, so an order left out here gets no headings.
    return order == 1 || order == 2 || order == 5 || (family == Family::AllAllocated && order >= 6 && order <= 8);
}

std::vector<SJob> AddGroups(int order, Family family, const std::vector<SJob> &rows, const JobOfKey &jobOf, bool usa)
{
    if (!HasGroups(order, family))
        return rows;
    std::vector<SJob> out;
    out.reserve(rows.size() + 16);
    // A start value that no ordinary key equals, so the first job opens a group even when its key
    // is empty.
    QString last = QStringLiteral("ZZZZZZZZZZZZZ");
    // A day's description is made once: there are few days among many jobs.
    QHash<QDate, QString> days;
    for (const SJob &r : rows) {
        // Group rows and rows whose job is gone pass through without a key and leave last as it
        // was, so they do not split a run.
        const TListJob *j = r.group ? nullptr : jobOf(r.key);
        if (j) {
            bool grouped = false;
            QString key;
            const QDateTime t = GroupTime(order, family, *j, grouped);
            if (grouped) {
                const QDate day = t.isValid() ? t.date() : QDate();
                auto it = days.constFind(day);
                if (it == days.constEnd())
                    it = days.insert(day, GetTimeDescription(t, usa));
                key = *it;
            } else {
                key = GroupKey(order, family, *j, usa, grouped);
            }
            // Case is ignored to match the folded texts of the sort: clients ACME, Acme and Best
            // give two headings, the first reading ACME.
            if (grouped && key.compare(last, Qt::CaseInsensitive) != 0) {
                out.push_back(SJob::Group(key));
                last = key;
            }
        }
        out.push_back(r);
    }
    return out;
}

int HeadingClickOrder(int kind, Family family)
{
    using namespace AllAllocCol;
    switch (kind) {
    case TimesUp: return 0;
    case From:
    case To: return 1;
    case Client: return 2;
    case Ready: return 3;
    case Service: return 5;
    case Allocated: return 6;
    case Pickup: return 8;
    case Etd: return 14;
    case MobileStatus: return 15;
    default: break;
    }
    if (family == Family::Completed)
        return kind == AllAllocCol::Completed ? 19 : -1;
    switch (kind) {
    case Driver: return 16;
    case Truck: return 17;
    case Trailer: return 18;
    case Equip: return 19;
    default: return -1;
    }
}

// Not the inverse of HeadingClickOrder: a click on To asks for order 1, which makes From bold,
// while To is bold only under order 10. Order 7 has no column here and gives -1.
int BoldKindOfOrder(int order, Family family)
{
    using namespace AllAllocCol;
    switch (order) {
    case 0: return TimesUp;
    case 1: return From;
    case 2: return Client;
    case 3: return Ready;
    case 5: return Service;
    case 6: return Allocated;
    case 8: return Pickup;
    case 9: return From;
    case 10: return To;
    case 14: return Etd;
    case 15: return MobileStatus;
    default: break;
    }
    if (family == Family::Completed)
        return order == 19 ? AllAllocCol::Completed : -1;
    switch (order) {
    case 16: return Driver;
    case 17: return Truck;
    case 18: return Trailer;
    case 19: return Equip;
    default: return -1;
    }
}

void HeadingClick(int kind, Family family, int &sortorder, int &reverseSort)
{
    // A column that asks for no order still passes its -1 on. The flag tells From apart from To,
    // as both ask for order 1.
    workorder::HeadingClick(HeadingClickOrder(kind, family), kind == AllAllocCol::From, sortorder, reverseSort);
}

QString GetSortDescription(int order, bool reverse, Family family)
{
    QString s = workorder::SortName(order);
    if (family == Family::Completed) {
        if (order == 19)
            s = QStringLiteral("Completed Time");
    } else {
        switch (order) {
        case 16: s = QStringLiteral("Driver"); break;
        case 17: s = QStringLiteral("Truck"); break;
        case 18: s = QStringLiteral("Trailer"); break;
        // Returns at once because the reversed name is spelled out in full; the common ending
        // below would give "Equip Reverse Order".
        case 19: return reverse ? QStringLiteral("Equipment Reverse Order") : QStringLiteral("Equip");
        default: break;
        }
    }
    return reverse ? s + QStringLiteral(" Reverse Order") : s;
}

QString AllAllocatedHeading(int order, bool reverse)
{
    return QStringLiteral("        All Allocated Work by %1 %2")
        .arg(GetSortDescription(order, reverse, Family::AllAllocated), QString());
}

QString CompletedHeading(int order, bool reverse, bool driverSelected)
{
    // Until a driver is selected the heading names no order, whatever order and reverse hold.
    if (!driverSelected)
        return QStringLiteral("        Completed Work");
    return QStringLiteral("        Completed Work by %1 %2").arg(GetSortDescription(order, reverse, Family::Completed),
                                                                 QString());
}

}
