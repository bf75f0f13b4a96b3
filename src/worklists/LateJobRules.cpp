/*
 * Decides which jobs are late for pickup or delivery and puts them in the order of a grid.
 * LateJobSnapshot turns a job into plain values, FigureLateJobs filters such snapshots into two
 * lists, and CompareLate gives the order both for these lists and for keys sorted later by
 * SortLateKeys. No state is kept here, and only LateJobSnapshot and readSitePreferences reach for
 * values they are not given. Snapshots are handled by pointer and must outlive the call.
 */
#include "worklists/LateJobRules.h"

#include "jobs/TListJob.h"
#include "link/Preferences.h"

#include <algorithm>

namespace latejobrules {

int Sign(qint64 a, qint64 b)
{
    // Compares rather than subtracts, since NoTime is the smallest qint64 and a difference with it
    // could overflow.
    return a < b ? -1 : a > b ? 1 : 0;
}

int Text(const QString &a, const QString &b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

qint64 Estimate(const LateJobSnap &j, LateGrid grid)
{
    // The driver's jobs grid shares the pickup estimate with the pickup grid.
    return grid == LateGrid::Delivery ? j.etdSort : j.etpSort;
}

int Key(const LateJobSnap &a, const LateJobSnap &b, LateGrid grid, int order)
{
    switch (order) {
    case LateOrder::JobNumber: return Sign(a.key.book, b.key.book);
    case LateOrder::OwnNumber: return Text(a.userno, b.userno);
    case LateOrder::CustomerCode: return Text(a.client, b.client);
    case LateOrder::DriverNumber: return Sign(a.drno, b.drno);
    case LateOrder::FromSuburb: return Text(a.fromsub, b.fromsub);
    case LateOrder::ToSuburb: return Text(a.tosub, b.tosub);
    case LateOrder::Service: return Text(a.rate, b.rate);
    case LateOrder::RequiredTime: return Sign(a.time, b.time);
    case LateOrder::BookingTime: return Sign(a.time_b, b.time_b);
    case LateOrder::AllocatedTime: return Sign(a.time_a, b.time_a);
    case LateOrder::Priority:
        // Priority jobs come after the others here, so it is the reversed order that brings them
        // to the top; reversing also turns the job numbers round.
        if (a.pri != b.pri)
            return a.pri ? 1 : -1;
        return Sign(a.key.book, b.key.book);
    case LateOrder::ArrivePickupTime: return Sign(a.time_ap, b.time_ap);
    case LateOrder::PickupTime: return Sign(a.time_p, b.time_p);
    case LateOrder::ArriveDropTime: {
        // Jobs without stops come first, then by the arrival at the last stop.
        if (a.hasStops != b.hasStops)
            return a.hasStops ? 1 : -1;
        return Sign(a.lastArrive, b.lastArrive);
    }
    default: return Sign(Estimate(a, grid), Estimate(b, grid));
    }
}

bool Listed(const QStringList &list, const QString &value)
{
    return list.contains(value, Qt::CaseInsensitive);
}

// The codes of a filter list, trimmed, without the blank ones.
QStringList Codes(const QStringList &codes)
{
    QStringList out;
    for (const QString &c : codes)
        if (const QString t = c.trimmed(); !t.isEmpty())
            out << t;
    return out;
}

bool ChannelSelected(const LateJobOptions &o, int company, int sa)
{
    // sa counts from 1 and the table from 0: sa 1 reads position 0 and sa 201 the last one, 200. A
    // value outside the table, such as sa 0, counts as not selected.
    const int position = sa - 1;
    if (company < 0 || company >= int(o.channelsSelected.size()) || position < 0
        || position >= int(o.channelsSelected[0].size()))
        return false;
    return o.channelsSelected[size_t(company)][size_t(position)];
}

// The moment has come when the server time is at or after it; a moment the
// job cache could not work out counts as long past.
bool Reached(qint64 now, qint64 moment)
{
    return moment == NoTime || now >= moment;
}

std::vector<JobKey> Keys(const std::vector<const LateJobSnap *> &jobs)
{
    std::vector<JobKey> keys;
    keys.reserve(jobs.size());
    for (const LateJobSnap *j : jobs)
        keys.push_back(j->key);
    return keys;
}

void SortSnaps(std::vector<const LateJobSnap *> &jobs, LateGrid grid, int order, bool reverse)
{
    // Stable, so that jobs which tie on the key, the estimate and the ready time keep the order
    // they came in.
    std::stable_sort(jobs.begin(), jobs.end(), [&](const LateJobSnap *a, const LateJobSnap *b) {
        return CompareLate(*a, *b, grid, order, reverse) < 0;
    });
}

}

qint64 LateMoment(const QDateTime &t)
{
    // An invalid time becomes NoTime, the lowest value, and so sorts before real times.
    return t.isValid() ? t.toMSecsSinceEpoch() : NoTime;
}

LateJobSnap LateJobSnapshot(const TListJob &job, int percentage)
{
    LateJobSnap s;
    s.key = JobKey{job.book, job.bday};
    s.time = LateMoment(job.time);
    s.time_p = LateMoment(job.time_p);
    s.time_ap = LateMoment(job.time_ap);
    s.time_b = LateMoment(job.time_b);
    s.time_a = LateMoment(job.time_a);
    s.hasStops = !job.stops.empty();
    // back() needs a list that is not empty; without stops lastArrive stays NoTime.
    if (s.hasStops)
        s.lastArrive = LateMoment(job.stops.back().time_ad);
    // Midnight is worked out here so that the run itself compares plain numbers: a job ready
    // tomorrow at 09:00 gets tomorrow's 00:00.
    if (job.time.isValid())
        s.readyDayStart = QDateTime(job.time.date(), QTime(0, 0)).toMSecsSinceEpoch();
    s.pri = job.pri;
    s.drno = job.drno;
    s.company = job.company;
    s.sa = job.sa;
    s.rate = job.rate;
    s.client = job.client;
    s.userno = job.userno;
    s.fromsub = job.fromsub;
    s.tosub = job.tosub;
    s.etp = LateMoment(job.GetETPTime());
    s.etd = LateMoment(job.GetETDTime());
    s.etpSort = LateMoment(job.GetETPSortTime());
    s.etdSort = LateMoment(job.GetETDSortTime());
    // These two depend on the percentage, so snapshots taken with another percentage are stale
    // once it changes.
    s.etpPerc = LateMoment(job.GetETPSortTimePerc(percentage));
    s.etdPerc = LateMoment(job.GetETDSortTimePerc(percentage));
    return s;
}

void LateJobOptions::readSitePreferences()
{
    ignoreServices = prefIgnoreServices;
    ignoreDrivers = PrefIgnoreDrivers;
    channelsSelected = PrefChannelsSelected;
}

QString GetSortType(int order, bool reverse)
{
    static const char *const names[LateOrder::Count] = {
        "Minutes Late",  "Job Number",   "Own Number",     "Customer Code", "Driver Number",
        "From Suburb",   "To Suburb",    "Service",        "Required Time", "Booking Time",
        "Allocated Time", "Priority",    "Arrive Pickup Time", "Pickup Time", "Arrive Drop Time"};
    // An unknown order is named as Minutes Late, the same fallback that EffectiveOrder uses for
    // the sorting.
    if (order < 0 || order >= LateOrder::Count)
        order = LateOrder::MinutesLate;
    const QString name = QString::fromLatin1(names[order]);
    if (!reverse)
        return name;
    // Unreversed, the earliest estimate and so the longest overdue job comes first. Reversing puts
    // the fewest minutes late first, hence Ascending for this one order.
    return order == LateOrder::MinutesLate ? name + QStringLiteral(" Ascending") : name + QStringLiteral(" Descending");
}

int EffectiveOrder(LateGrid grid, int order)
{
    if (order < 0 || order >= LateOrder::Count)
        return LateOrder::MinutesLate;
    if (grid != LateGrid::DriverJobs)
        return order;
    switch (order) {
    case LateOrder::CustomerCode:
    case LateOrder::FromSuburb:
    case LateOrder::ToSuburb:
    case LateOrder::Service:
    case LateOrder::RequiredTime:
    case LateOrder::BookingTime:
    case LateOrder::AllocatedTime:
    case LateOrder::Priority:
    case LateOrder::PickupTime: return order;
    default: return LateOrder::MinutesLate;
    }
}

int CompareLate(const LateJobSnap &a, const LateJobSnap &b, LateGrid grid, int order, bool reverse)
{
    using namespace latejobrules;
    // Only the key is turned round. Sorted by customer code in reverse, two jobs of the same
    // customer still come with the earlier estimate first.
    int c = Key(a, b, grid, EffectiveOrder(grid, order));
    if (reverse)
        c = -c;
    if (c != 0)
        return c;
    if (const int e = Sign(Estimate(a, grid), Estimate(b, grid)))
        return e;
    return Sign(a.time, b.time);
}

bool CompareOverDue(const LateJobSnap &a, const LateJobSnap &b)
{
    if (a.etdSort != b.etdSort)
        return a.etdSort < b.etdSort;
    return a.key.book < b.key.book;
}

void SortLateKeys(std::vector<JobKey> &keys, const std::function<const LateJobSnap *(const JobKey &)> &snap,
                  LateGrid grid, int order, bool reverse)
{
    std::stable_sort(keys.begin(), keys.end(), [&](const JobKey &x, const JobKey &y) {
        const LateJobSnap *a = snap(x);
        const LateJobSnap *b = snap(y);
        // A key without a job goes last whatever reverse says. Two such keys count as equal, which
        // keeps the ordering consistent, as std::stable_sort requires.
        if (!a || !b)
            return a && !b;
        return CompareLate(*a, *b, grid, order, reverse) < 0;
    });
}

int PickupOrderOfKind(int kind)
{
    // Indexed by the kind less 2: kind 4 reads entry 2, which is 11 (Priority), and kind 12 reads
    // the last entry, 10 (AllocatedTime).
    static constexpr int byKind[] = {1, 2, 11, 3, 4, 5, 6, 7, 8, 9, 10}; // kinds 2 to 12
    if (kind >= 2 && kind <= 12)
        return byKind[kind - 2];
    if (kind == 13)
        return LateOrder::ArrivePickupTime;
    if (kind == 14)
        return LateOrder::PickupTime;
    return LateOrder::MinutesLate;
}

int DeliveryOrderOfKind(int kind)
{
    // Kinds 13 and 14 choose other orders here than in the pickup grid; the remaining kinds are
    // shared with it.
    if (kind == 13)
        return LateOrder::PickupTime;
    if (kind == 14)
        return LateOrder::ArriveDropTime;
    return PickupOrderOfKind(kind);
}

int DriverJobsOrderOfColumn(int column)
{
    // Column 1 gives 11 (Priority) and column 9 gives 13 (PickupTime). The values must be orders
    // that EffectiveOrder lets through for this grid, or a click would sort by Minutes Late.
    static constexpr int byColumn[] = {0, 11, 3, 5, 6, 7, 8, 9, 10, 13};
    return column >= 0 && column < 10 ? byColumn[column] : LateOrder::MinutesLate;
}

LateJobLists FigureLateJobs(const std::vector<const LateJobSnap *> &jobs, const LateJobOptions &o, qint64 nowMs,
                            qint64 localNow)
{
    using namespace latejobrules;
    // Blank codes are dropped, so a filter that is switched on but holds only blanks leaves no job
    // out.
    const QStringList services = o.filterServiceCodes ? Codes(o.serviceCodes) : QStringList();
    const QStringList customers = o.filterCustomerCodes ? Codes(o.customerCodes) : QStringList();

    std::vector<const LateJobSnap *> lp, lj;
    for (const LateJobSnap *j : jobs) {
        // Ready on a later day than today.
        if (j->readyDayStart != NoTime && j->readyDayStart > localNow)
            continue;
        if (Listed(o.ignoreServices, j->rate))
            continue;
        if (!services.isEmpty() && !Listed(services, j->rate))
            continue;
        if (!customers.isEmpty() && !Listed(customers, j->client))
            continue;
        // The list holds driver numbers as text, so drno 12 matches an entry "12" but not "012".
        if (Listed(o.ignoreDrivers, QString::number(j->drno)))
            continue;
        if (o.onlyMyJobs && !ChannelSelected(o, j->company, j->sa))
            continue;

        // With this option a job is taken without an estimate, and even when it is already picked
        // up or the driver is at the pickup. The delivery test below still applies, so one job can
        // be in both lists.
        if (o.allJobsInPickup) {
            lp.push_back(j);
        } else if (j->etp != NoTime && j->time_p == NoTime) {
            // A driver standing at the pickup is not late for it, nor
            // reported late for the delivery, unless asked for.
            if (!o.showArrived && j->time_ap != NoTime)
                continue;
            // The ready-time test is strict: with 15 minutes, a job ready at 10:00 is not yet late
            // at exactly 10:15 but is one millisecond later. Without that option the percentage
            // estimate decides, and reaching it is enough.
            const bool late = o.onlyLatePastReady
                                  ? j->time != NoTime && nowMs > j->time + qint64(o.pastReadyMins) * 60000
                                  : Reached(nowMs, j->etpPerc);
            if (late)
                lp.push_back(j);
        }

        // A job without a delivery estimate is left out even when all jobs are asked for. A job
        // already picked up is still tested here.
        if (j->etd != NoTime && (o.allJobsInDelivery || Reached(nowMs, j->etdPerc)))
            lj.push_back(j);
    }
    SortSnaps(lp, LateGrid::Pickup, o.puSortOrder, o.puReverse);
    SortSnaps(lj, LateGrid::Delivery, o.delSortOrder, o.delReverse);
    return LateJobLists{Keys(lp), Keys(lj)};
}

std::vector<JobKey> DriverLateJobs(const std::vector<const LateJobSnap *> &jobs, int drno)
{
    std::vector<const LateJobSnap *> mine;
    // A job that names the driver but has no allocation time is left out.
    for (const LateJobSnap *j : jobs)
        if (j->drno == drno && j->time_a != NoTime)
            mine.push_back(j);
    // Jobs without a ready time hold NoTime and so come first.
    std::stable_sort(mine.begin(), mine.end(), [](const LateJobSnap *a, const LateJobSnap *b) {
        if (a->time != b->time)
            return a->time < b->time;
        return a->key.book < b->key.book;
    });
    return latejobrules::Keys(mine);
}
