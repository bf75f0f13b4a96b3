/*
 * Decides which jobs the unallocated panel shows, in what order and under which headings, without
 * touching a widget. One UnallocRules snapshot feeds a whole pass, so every row is measured
 * against the same clock and options. Sorting turns each row into an UnallocItem with its time
 * keys worked out once, then orders the items with the comparator picked by the order number.
 * Grouping runs on the sorted rows, because it only compares neighbouring keys. The same order
 * numbers tie together the comparators, group keys, heading clicks, bold headings and
 * descriptions, so a new order has to be added to each of these.
 */
#include "board/Frames/UnallocatedOrder.h"

#include "board/Frames/UnallocatedColumns.h"
#include "board/grid/SortJobRows.h"
#include "jobs/TListJob.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <climits>

UnallocRules UnallocRules::Current()
{
    UnallocRules r;
    r.now = GetTimeNow();
    r.advancedSortMins = PrefAdvancedSortMins;
    r.advancedNotice = PrefAdvancedNotice;
    r.sortByPostcode = PrefSortByPostcode;
    r.showUnallocETD = PrefShowUnallocETD;
    return r;
}

namespace {

int Sign(qint64 v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Ordinal comparison of the upper-cased texts, without making copies.
int CompareUpper(const QString &a, const QString &b)
{
    // Only the common length is compared here; when that part is equal, the shorter text sorts
    // first. For "abc" and "ABD" the first two letters match and 67 against 68 gives -1.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t p = a[i].unicode(), q = b[i].unicode();
        if (p == q)
            continue;
        // ASCII letters are converted by arithmetic and skip the Unicode lookup, as this runs for
        // each differing character of a sort.
        const char32_t x = p < 128 ? char32_t(p >= 'a' && p <= 'z' ? p - 32 : p) : QChar::toUpper(char32_t(p));
        const char32_t y = q < 128 ? char32_t(q >= 'a' && q <= 'z' ? q - 32 : q) : QChar::toUpper(char32_t(q));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return Sign(a.size() - b.size());
}

// Wall-clock milliseconds from the date and time parts: ordering local times
// this way avoids a time-zone conversion per job.
qint64 TimeKey(const QDateTime &t)
{
    // An invalid time gets the lowest value and so sorts before any valid one. Do not subtract
    // from that value, as it would overflow; the callers test validity first.
    return t.isValid() ? t.date().toJulianDay() * 86400000LL + t.time().msecsSinceStartOfDay() : LLONG_MIN;
}

// A "B" job is placed by its second time, and falls back to the first when the second is not
// valid.
QDateTime SortTime(const TListJob &j, const UnallocRules &)
{
    if (j.pickupbat == QLatin1String("B") && j.time_b.isValid())
        return j.time_b;
    return j.time;
}

// The seconds a job's time moves by under the advanced sort minutes, 0 when
// its qualifier takes none. The sort and the visibility test move a ready-time
// job ("T") alone, earlier; the time headings take any qualifier starting with
// "T" or "B" (`byPrefix`) and lengthen the time left by them.
qint64 AdvanceShiftSecs(const QString &pickupbat, const UnallocRules &r, bool byPrefix)
{
    if (r.advancedSortMins <= 0)
        return 0;
    const bool takes = byPrefix
                           ? pickupbat.startsWith(QLatin1Char('T')) || pickupbat.startsWith(QLatin1Char('B'))
                           : pickupbat == QLatin1String("T");
    return takes ? 60LL * r.advancedSortMins : 0;
}

// With 30 advanced sort minutes a "T" job ready at 10:00 gets the key of 9:30. The shift needs a
// valid time, which also keeps the lowest value of TimeKey from being reduced further.
qint64 SortKey(const TListJob &j, const UnallocRules &r)
{
    const QDateTime t = SortTime(j, r);
    const bool shifts = t == j.time && j.time.isValid();
    return TimeKey(t) - (shifts ? 1000 * AdvanceShiftSecs(j.pickupbat, r, false) : 0);
}

int AreaOrder(int sa)
{
    // Areas below 1 share the place of area 1, and areas past the end of the table go last.
    // Because INT_MAX can come back, callers widen to qint64 before they subtract.
    const int s = sa < 1 ? 1 : sa;
    return s < int(__global_quick_sa.size()) ? __global_quick_sa[size_t(s)] : INT_MAX;
}

int DespatchGroup(const TListJob &j)
{
    // A job without a service ranks as group 50.
    return j.svc ? j.svc->grouping : 50;
}

int ZoneOf(int subno)
{
    return subno >= 0 && subno < int(__global_zonecolours.size()) ? __global_zonecolours[size_t(subno)].zone : -1;
}

bool SortsByZone(int sa)
{
    return sa >= 0 && sa < int(__global_sortareas.size()) && __global_sortareas[size_t(sa)];
}

int OverdueMinutes(const TListJob &j, const UnallocRules &r)
{
    const QDateTime due = r.showUnallocETD ? j.GetETDTime() : j.time;
    // Both times must be valid before the subtraction, since TimeKey gives LLONG_MIN for an
    // invalid one. Such a job counts 0 minutes.
    if (!due.isValid() || !r.now.isValid())
        return 0;
    const qint64 secs = std::abs(TimeKey(due) - TimeKey(r.now)) / 1000 % 86400;
    // Seconds are cut off, not rounded: 5430 seconds give 1 * 60 + 30 = 90 minutes.
    return int(secs / 3600) * 60 + int(secs % 3600 / 60);
}

// The service area comes first in both suburb orders, so the area headings stay in one piece.
// Postcodes, when the option is on, rank ahead of the suburb name, then the despatch group and the
// time decide.
int CompareSuburb(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r, bool from)
{
    const TListJob &x = *a.job, &y = *b.job;
    if (int c = Sign(qint64(AreaOrder(a.sa)) - AreaOrder(b.sa)))
        return c;
    if (r.sortByPostcode)
        if (int c = from ? Sign(x.frp - y.frp) : Sign(x.top - y.top))
            return c;
    if (int c = from ? CompareUpper(x.fromsub, y.fromsub) : CompareUpper(x.tosub, y.tosub))
        return c;
    if (int c = Sign(DespatchGroup(x) - DespatchGroup(y)))
        return c;
    return CompareTime(a, b, r);
}

}

UnallocItem MakeUnallocItem(const TListJob *job, int sa, const UnallocRules &r)
{
    UnallocItem i;
    i.job = job;
    i.sa = sa;
    // Without a job the keys stay 0. They are never compared, as RowBefore settles such rows
    // before it calls a comparator.
    if (job) {
        i.sortTime = SortKey(*job, r);
        i.overdue = OverdueMinutes(*job, r);
    }
    return i;
}

// Uses the key stored in the item, so items must come from MakeUnallocItem under the current
// rules. Equal times fall back to the job number, which gives the many orders ending here a
// repeatable result.
int CompareTime(const UnallocItem &a, const UnallocItem &b, const UnallocRules &)
{
    const qint64 ta = a.sortTime, tb = b.sortTime;
    if (ta != tb)
        return ta < tb ? -1 : 1;
    return Sign(qint64(a.job->book) - b.job->book);
}

int CompareJobNum(const UnallocItem &a, const UnallocItem &b, const UnallocRules &)
{
    return Sign(qint64(a.job->book) - b.job->book);
}

// Within a service area the smallest minute count comes first, and the job number settles ties.
int CompareOverDue(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r)
{
    if (int c = Sign(qint64(AreaOrder(a.sa)) - AreaOrder(b.sa)))
        return c;
    if (int c = Sign(a.overdue - b.overdue))
        return c;
    return CompareJobNum(a, b, r);
}

int CompareServiceArea(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r)
{
    // Areas outside 1..50 sort after the others, by the same keys among
    // themselves, so the order stays a strict weak ordering.
    const auto outside = [](int sa) { return sa < 1 || sa > 50 ? 1 : 0; };
    // This test has to precede AreaOrder, which treats an area below 1 as area 1 and would mix
    // those jobs in with that area.
    if (int c = outside(a.sa) - outside(b.sa))
        return c;
    if (int c = Sign(qint64(AreaOrder(a.sa)) - AreaOrder(b.sa)))
        return c;
    // Zones only rank jobs whose areas both sort by zone.
    if (SortsByZone(a.sa) && SortsByZone(b.sa))
        if (int c = Sign(ZoneOf(a.job->frs) - ZoneOf(b.job->frs)))
            return c;
    if (int c = Sign(DespatchGroup(*a.job) - DespatchGroup(*b.job)))
        return c;
    return CompareTime(a, b, r);
}

int CompareFromSuburb(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r)
{
    return CompareSuburb(a, b, r, true);
}

int CompareToSuburb(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r)
{
    return CompareSuburb(a, b, r, false);
}

int CompareClient(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r)
{
    if (int c = CompareUpper(a.job->CustName, b.job->CustName))
        return c;
    if (int c = Sign(DespatchGroup(*a.job) - DespatchGroup(*b.job)))
        return c;
    return CompareTime(a, b, r);
}

// Number 0 sorts ahead of the positive driver numbers, which puts the "No Driver Assigned" group
// before theirs.
int CompareDriver(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r)
{
    if (int c = Sign(qint64(a.job->drno) - b.job->drno))
        return c;
    if (int c = Sign(DespatchGroup(*a.job) - DespatchGroup(*b.job)))
        return c;
    return CompareTime(a, b, r);
}

int CompareService(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r)
{
    if (int c = Sign(DespatchGroup(*a.job) - DespatchGroup(*b.job)))
        return c;
    // The service code is compared before the time so that jobs with the same code within a
    // despatch group stay together under one heading.
    if (int c = CompareUpper(a.job->rate, b.job->rate))
        return c;
    return CompareTime(a, b, r);
}

int CompareDespnote(const UnallocItem &a, const UnallocItem &b, const UnallocRules &)
{
    return CompareUpper(a.job->despnote, b.job->despnote);
}

int CompareOwnNumber(const UnallocItem &a, const UnallocItem &b, const UnallocRules &r)
{
    if (int c = CompareUpper(a.job->userno, b.job->userno))
        return c;
    return CompareTime(a, b, r);
}

bool UnallocClockOrdered(int order)
{
    // Order 0 sorts by minutes counted from now. Order 3 sorts by fixed times, but its headings,
    // such as "Less than an hour", depend on now.
    return order == 0 || order == 3;
}

bool UnallocOrderHolds(int order, const UnallocRules &sorted, const UnallocRules &now)
{
    // Rows sorted at 10:05:01 still hold at 10:05:59 but not at 10:06:00. An invalid present time
    // never holds for a clock order, so two invalid clocks do not pass as the same minute.
    const auto minute = [](const QDateTime &t) { return t.isValid() ? TimeKey(t) / 60000 : LLONG_MIN; };
    return sorted.advancedSortMins == now.advancedSortMins && sorted.sortByPostcode == now.sortByPostcode
           && sorted.showUnallocETD == now.showUnallocETD && sorted.advancedNotice == now.advancedNotice
           && (!UnallocClockOrdered(order) || (now.now.isValid() && minute(sorted.now) == minute(now.now)));
}

UnallocComparator UnallocComparatorOf(int order)
{
    switch (order) {
    case 0: return CompareOverDue;
    case 1:
    // Orders 1 and 6 sort alike, but only 1 gets group headings.
    case 6: return CompareServiceArea;
    case 2: return CompareClient;
    case 3: return CompareTime;
    case 4: return CompareDriver;
    case 5: return CompareService;
    case 7: return CompareFromSuburb;
    case 8: return CompareToSuburb;
    case 10: return CompareJobNum;
    case 11: return CompareDespnote;
    case 12: return CompareOwnNumber;
    // Order 9 and numbers outside the list have no comparator; callers must test for null before
    // use.
    default: return nullptr;
    }
}

namespace {

// Rows whose job has gone from the cache go last, until their removal arrives.
bool RowBefore(const UnallocItem &a, const UnallocItem &b, UnallocComparator cmp, bool reverse, const UnallocRules &r)
{
    // Decided before the reversal, so rows without a job stay last in both directions. Two such
    // rows count as equal, and the comparators can rely on both jobs being present.
    if (!a.job || !b.job)
        return a.job && !b.job;
    const int c = cmp(a, b, r);
    // The reversal swaps the sign test and leaves ties as ties. Negating the forward result
    // instead would put equal rows before each other, which std::sort does not allow.
    return reverse ? c > 0 : c < 0;
}

}

void InsertUnallocated(std::vector<SJob> &sorted, std::vector<SJob> added, const JobOfKey &jobOf, int order,
                       bool reverse, const UnallocRules &r)
{
    const UnallocComparator cmp = UnallocComparatorOf(order);
    // Without a comparator there is no place to search for, so the added rows go to the end in the
    // order given.
    if (!cmp) {
        for (SJob &row : added)
            sorted.push_back(std::move(row));
        return;
    }
    InsertSortedRows(
        sorted, std::move(added), [&](const SJob &row) { return MakeUnallocItem(jobOf(row.key), row.sa, r); },
        [&](const UnallocItem &a, const UnallocItem &b) { return RowBefore(a, b, cmp, reverse, r); });
}

// Sorts small entries of keys and indexes instead of the rows, so each job is looked up once and
// each row is moved once at the end. An order without a comparator leaves the rows as they are.
void SortUnallocated(std::vector<SJob> &rows, const JobOfKey &jobOf, int order, bool reverse, const UnallocRules &r)
{
    const UnallocComparator cmp = UnallocComparatorOf(order);
    if (!cmp)
        return;
    struct Entry {
        UnallocItem item;
        size_t index;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        entries.push_back({MakeUnallocItem(jobOf(rows[i].key), rows[i].sa, r), i});
    std::sort(entries.begin(), entries.end(),
              [&](const Entry &a, const Entry &b) { return RowBefore(a.item, b.item, cmp, reverse, r); });
    std::vector<SJob> sorted;
    sorted.reserve(rows.size());
    for (const Entry &e : entries)
        sorted.push_back(std::move(rows[e.index]));
    rows = std::move(sorted);
}

namespace {
// The group key of a job row under a grouped order; null when its job has gone.
QString GroupKeyOf(int order, const SJob &row, const TListJob *j, const UnallocRules &r)
{
    if (!j)
        return QString();
    QString key;
    switch (order) {
    case 2: key = j->client; break;
    case 3: key = GetTimeDescription(j->pickupbat, j->time, r); break;
    case 4: key = QString::number(j->drno); break;
    case 5: key = j->rate; break;
    default: {
        // An area outside the usable range takes the heading of entry 0, and the last entry counts
        // as outside. With 60 entries, areas 0 to 58 keep their own text, while 59 and -1 use
        // entry 0.
        const int sa = row.sa < 0 || row.sa >= int(__global_servareas.size()) - 1 ? 0 : row.sa;
        key = __global_servareas[size_t(sa)];
        break;
    }
    }
    // AddUnallocGroups gives a null key no heading. A job whose client or service code is a null
    // string must still open a group, so its key becomes empty but not null.
    if (key.isNull())
        key = QLatin1String(""); // null means no job
    return key;
}

bool Grouped(int order)
{
    // Orders 6, 10, 11 and 12 stay flat lists.
    return (order >= 0 && order <= 5) || order == 7 || order == 8;
}
}

// The stored group keys change only when the answer is true. On false they are left alone, and the
// caller's regroup has to name the touched jobs to refresh them.
bool UnallocRowsStayInPlace(const std::vector<SJob> &grid, const QSet<JobKey> &touched,
                            const std::function<int(const JobKey &)> &gridRowOf,
                            const std::function<std::optional<SJob>(const JobKey &)> &rowOf, const JobOfKey &jobOf,
                            int order, bool reverse, const UnallocRules &r, UnallocGroupKeys &known)
{
    const UnallocComparator cmp = UnallocComparatorOf(order);
    if (!cmp)
        return false;
    const auto before = [&](const SJob &a, const SJob &b) {
        // The items are built anew for each comparison, so they carry the jobs' present values;
        // that suits a few touched rows, not a full sort.
        return RowBefore(MakeUnallocItem(jobOf(a.key), a.sa, r), MakeUnallocItem(jobOf(b.key), b.sa, r), cmp, reverse, r);
    };
    const auto keyOf = [&](const SJob &row) { return GroupKeyOf(order, row, jobOf(row.key), r); };
    if (!TouchedStayInPlace(grid, touched, gridRowOf, rowOf, before, Grouped(order), keyOf))
        return false;
    // The next regroup reads the touched rows' keys as they are now.
    if (known.order == order)
        for (const JobKey &k : touched)
            if (const auto row = rowOf(k); row && known.keys.contains(k))
                known.keys.insert(k, keyOf(*row));
    return true;
}

std::vector<SJob> AddUnallocGroups(int order, const std::vector<SJob> &rows, const JobOfKey &jobOf,
                                   const UnallocRules &r)
{
    // A throwaway store and no touched set make the full version work out every key.
    UnallocGroupKeys known;
    return AddUnallocGroups(order, rows, jobOf, r, known, nullptr);
}

std::vector<SJob> AddUnallocGroups(int order, const std::vector<SJob> &rows, const JobOfKey &jobOf,
                                   const UnallocRules &r, UnallocGroupKeys &known, const QSet<JobKey> *touched)
{
    // A flat order returns before the store is looked at, so known keeps the keys of the last
    // grouped order.
    if (!Grouped(order))
        return rows;
    // Keys belong to one order: a client code kept from order 2 would be a wrong heading under
    // order 4. After the clearing, even untouched rows miss the store and are worked out below.
    if (!touched || known.order != order) {
        known.keys.clear();
        known.order = order;
    }
    // The group key of a job row; null for a row whose job has gone.
    const auto keyOf = [&](const SJob &row) -> QString {
        if (!touched || touched->contains(row.key)) {
            const QString key = GroupKeyOf(order, row, jobOf(row.key), r);
            known.keys.insert(row.key, key);
            return key;
        }
        auto it = known.keys.find(row.key);
        if (it == known.keys.end())
            it = known.keys.insert(row.key, GroupKeyOf(order, row, jobOf(row.key), r));
        return *it;
    };
    std::vector<SJob> out;
    out.reserve(rows.size() + rows.size() / 4);
    // Stands for no previous group, so the first key that differs from it opens a heading.
    QString previous = QStringLiteral("ZZZZZZZZZZZZZ");
    for (const SJob &row : rows) {
        // Rows whose job has gone have a null key; they pass through under the current heading and
        // do not end its run.
        const QString key = row.group ? QString() : keyOf(row);
        // Case is ignored as in CompareUpper, so "abc" next to "ABC" stays in one group. Keys A,
        // A, B give two headings, but A, B, A would give three, hence the need for sorted input.
        if (!key.isNull() && key.compare(previous, Qt::CaseInsensitive) != 0) {
            out.push_back(SJob::Group(order == 4 && key == QLatin1String("0") ? QStringLiteral("No Driver Assigned") : key));
            // Keeps the key and not the caption; with "No Driver Assigned" stored here, each
            // further job of driver 0 would open another heading.
            previous = key;
        }
        out.push_back(row);
    }
    return out;
}

QString GetTimeDescription(const QString &pickupbat, const QDateTime &t, const UnallocRules &r)
{
    if (!t.isValid())
        return QStringLiteral("No Required Time");
    // Wall-clock arithmetic: a local-time conversion per job would cost more
    // than the whole regroup.
    const qint64 tk = TimeKey(t), nowk = TimeKey(r.now);
    // Lateness is judged on the plain times, before the advanced minutes are added, and leaves
    // only jobs due now or later for the steps below.
    if (tk < nowk)
        return QStringLiteral("Running Late");
    const qint64 s = AdvanceShiftSecs(pickupbat, r, true);
    // The job is not before now, so the difference is zero or negative and taking off the shift
    // makes it larger in size. At 10:00 a "T" job for 10:20 with 30 advanced minutes gives 1200 +
    // 1800 = 3000 seconds, which is 50 minutes and so "Less than an hour".
    const qint64 d = std::abs((nowk - tk) / 1000 - s) % 86400;
    // Counts calendar days, not spans of 24 hours: at 23:50 a job for 00:10 is already tomorrow's.
    const qint64 days = t.date().toJulianDay() - r.now.date().toJulianDay();
    if (days == 0) {
        const qint64 h = d / 3600, m = d % 3600 / 60;
        if (h == 0 && m <= 29)
            return QStringLiteral("Less than 30 minutes");
        if (h == 0)
            return QStringLiteral("Less than an hour");
        if (h == 1)
            return QStringLiteral("Less than 2 hours");
        return QStringLiteral("Later today");
    }
    if (days == 1)
        return t.time().hour() >= 12 ? QStringLiteral("Tomorrow Afternoon") : QStringLiteral("Tomorrow Morning");
    // Days 2 to 7 get a heading per date in the default locale's long format; days 8 to 13 and 14
    // onwards share one each.
    if (days <= 7)
        return QLocale().toString(t.date(), QLocale::LongFormat);
    if (days <= 13)
        return QStringLiteral("In A Week");
    return QStringLiteral("More than 2 weeks away");
}

int HeadingClickOrder(int kind)
{
    switch (kind) {
    case UnallocCol::TimesUp: return 0;
    case UnallocCol::Ready: return 3;
    case UnallocCol::JobNo: return 10;
    case UnallocCol::Client: return 2;
    case UnallocCol::From:
    case UnallocCol::To:
    case UnallocCol::Company: return 1;
    case UnallocCol::Service: return 5;
    case UnallocCol::Driver: return 4;
    case UnallocCol::DespatchNote: return 11;
    case UnallocCol::OwnNumber: return 12;
    default: return -1;
    }
}

void HeadingClick(int kind, int &sortorder, int &reverseSort)
{
    // Clicks on From switch between orders 1 and 7, and on To between 1 and 8, because both ask
    // for order 1 from any other order. This test must come first, or the second click would
    // reverse order 1 as it does for Company.
    if ((kind == UnallocCol::From || kind == UnallocCol::To) && sortorder == 1) {
        sortorder = kind == UnallocCol::From ? 7 : 8;
        reverseSort = 0;
        return;
    }
    const int order = HeadingClickOrder(kind);
    if (order == sortorder) {
        reverseSort = reverseSort == 1 ? 0 : 1;
    } else {
        sortorder = order;
        reverseSort = 0;
    }
}

// Not the exact inverse of HeadingClickOrder: order 1 can come from three columns, but only From
// is shown bold for it.
int BoldKindOfOrder(int order)
{
    switch (order) {
    case 0: return UnallocCol::TimesUp;
    case 1:
    case 7: return UnallocCol::From;
    case 2: return UnallocCol::Client;
    case 3: return UnallocCol::Ready;
    case 4: return UnallocCol::Driver;
    case 5: return UnallocCol::Service;
    case 8: return UnallocCol::To;
    case 10: return UnallocCol::JobNo;
    case 11: return UnallocCol::DespatchNote;
    case 12: return UnallocCol::OwnNumber;
    default: return -1;
    }
}

QString GetSortDescription(int order, bool reverse, bool sortByPostcode)
{
    QString d;
    switch (order) {
    case 0: d = QStringLiteral("Overdue Time"); break;
    case 1: d = QStringLiteral("Service Area"); break;
    case 2: d = QStringLiteral("Client Code"); break;
    case 3: d = QStringLiteral("Ready Time"); break;
    case 4: d = QStringLiteral("Preallocated Driver"); break;
    case 5: d = QStringLiteral("Service Code"); break;
    case 7:
        d = sortByPostcode && !reverse ? QStringLiteral("Serv Area/From Postcode")
                                       : QStringLiteral("Serv Area/From Suburb");
        break;
    case 8: d = QStringLiteral("Serv Area/To Suburb"); break;
    case 11: d = QStringLiteral("Despatch Note"); break;
    case 12: d = QStringLiteral("Own Number"); break;
    default: d = QStringLiteral("Job Number"); break;
    }
    return reverse ? d + QStringLiteral(" Reverse Order") : d;
}

QString UnallocHeading(int order, bool reverse, bool sortByPostcode, int jobCount)
{
    return QStringLiteral("        Unallocated Work by ") + GetSortDescription(order, reverse, sortByPostcode)
           + QStringLiteral(": %1 Jobs").arg(jobCount);
}

namespace {

const std::array<const char *, 16> TrackCaptions = {"1 hr",   "2 hrs",  "3 hrs",  "4 hrs",  "5 hrs",  "6 hrs",
                                                    "12 hrs", "18 hrs", "24 hrs", "2 days", "3 days", "4 days",
                                                    "5 days", "1 week", "2 weeks", "1 month"};
// Shares its positions with TrackCaptions, so both must change together: position 6 is "12 hrs"
// and 43200 seconds. The extra last span, 3650 days, belongs to position 16, whose caption
// TrackBarCaption supplies itself.
const std::array<qint64, 17> TrackSpans = {3600,       7200,       10800,      14400,      18000,     21600,
                                           43200,      64800,      86399,      2 * 86400,  3 * 86400, 4 * 86400,
                                           5 * 86400,  7 * 86400,  14 * 86400, 32 * 86400, 3650LL * 86400};

}

QString TrackBarCaption(int position)
{
    if (position >= 0 && position < int(TrackCaptions.size()))
        return QStringLiteral("Advanced for next ") + QLatin1String(TrackCaptions[size_t(position)]);
    if (position == 16)
        return QStringLiteral("Show All Advanced Jobs");
    return QString();
}

qint64 TrackBarSpanSeconds(int position)
{
    return position >= 0 && position < int(TrackSpans.size()) ? TrackSpans[size_t(position)] : -1;
}

int RowHeightForFontSize(int size)
{
    // Each division cuts off, so the order of the steps matters: size 9 gives 100 and then 18,
    // size 10 gives 111 and then 19.
    return size * 100 / 9 * 1800 / 10000;
}

int SuggestBoxWidth(int size)
{
    // Works like the row height with another factor: size 9 gives 32 and size 12 gives 133 and
    // then 42.
    return size * 100 / 9 * 3200 / 10000;
}

bool IsVisibleJob(const TListJob &job, const UnallocVisibility &v, const UnallocRules &r)
{
    QDateTime ref = job.time;
    if (job.pickupbat == QLatin1String("B"))
        ref = job.time_b;
    else if (job.time.isValid())
        ref = job.time.addSecs(-AdvanceShiftSecs(job.pickupbat, r, false));
    qint64 m = 0;
    if (ref.isValid() && r.now.isValid()) {
        m = std::abs(r.now.secsTo(ref)) / 60;
        if (m > INT_MAX)
            m = 0;
    }
    const bool after = ref.isValid() && ref > r.now;

    // Hides jobs that lie ahead by at least the notice. With a notice of 60, a job 59 minutes
    // ahead shows and one 60 minutes ahead does not; a job without a valid reference time shows.
    if (!v.showAdvanced)
        return !(after && m >= r.advancedNotice);
    // Uses the date of the job's plain time, not the shifted reference. If today is the 10th,
    // picking the 12th shows that day alone, while picking the 8th shows the 8th and everything up
    // to the 10th.
    if (v.advanceOption == 5) {
        const QDate jobDate = job.time.date();
        if (jobDate == v.pickedDate)
            return true;
        const QDate today = r.now.date();
        if (v.pickedDate > today)
            return false;
        return !(jobDate > today);
    }
    if (v.advanceOption == 2) {
        const qint64 span = TrackBarSpanSeconds(v.trackPosition);
        // A position outside the track bar makes now the horizon, which hides all jobs still
        // ahead.
        const QDateTime horizon = span < 0 ? r.now : r.now.addSecs(span);
        if (ref.isValid() && ref > horizon)
            return false;
        // At 10:00 with a two-hour span and a notice of 60, a job for 12:30 is already hidden, one
        // for 11:30 is advanced, and one for 10:30 is not and shows only while onlyAdvanced is
        // off.
        const bool advanced = !((ref.isValid() && ref < r.now) || m < r.advancedNotice);
        if (!advanced)
            return !v.onlyAdvanced;
        return true;
    }
    return true;
}
