/*
 * Orders, groups and captions the rows of a work panel and decides which of its lists a job
 * belongs to. MakeItem converts a job's ready time and ETD once, and the comparators work on the
 * resulting items, nearly all settling ties through CompareTime. ComparatorOf picks the comparator
 * for both SortRows and InsertRows, so rows are inserted by the rule they were sorted with,
 * provided order, reverse and allDrivers are the same. AddGroups expects rows already sorted by
 * the same order, since it starts a heading wherever the key differs from the row before.
 */
#include "board/Frames/AllocatedOrder.h"

#include "board/Frames/AllocatedColumns.h"
#include "board/grid/SortJobRows.h"
#include "board/grid/WorkOrder.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/ZELTools.h"

#include <algorithm>
#include <limits>

namespace allocated {

namespace {

// A missing time counts as 0, so in ascending order it comes ahead of any time after the start of
// 1970.
qint64 Ms(const QDateTime &t)
{
    return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

template <class T>
int Cmp(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CmpText(const QString &a, const QString &b)
{
    const int r = QString::compare(a, b, Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The tie-break that keeps equal rows in a settled order: two jobs of one client, for example,
// fall back to CompareTime.
int Then(int primary, const Item &a, const Item &b)
{
    return primary != 0 ? primary : CompareTime(a, b);
}

}

// The item keeps the job pointer without owning it, so the job must outlive the item and must not
// be null. Overdue minutes drop the fraction: an ETD 90 seconds ago gives 1, one 90 seconds ahead
// gives -1.
Item MakeItem(const TListJob *job, const QDateTime &now)
{
    Item it;
    it.job = job;
    it.ready = Ms(job->time);
    const QDateTime etd = job->GetETDTime();
    it.etd = Ms(etd);
    // Signed whole minutes, days included: a job a day overdue sorts after
    // one an hour overdue, and work not yet due before both. A job without
    // an ETD has no overdue time and sorts first, like any missing time.
    it.overdue = etd.isValid() ? etd.secsTo(now) / 60 : std::numeric_limits<qint64>::min();
    return it;
}

// Takes the same fields as CompareTime below, so that rows kept by DriverRows and rows sorted here
// fall in the same order. A field added to one must be added to the other.
TimeKey TimeKeyOf(const TListJob &job)
{
    return TimeKey{job.manid, job.manseq, Ms(job.time), job.book, job.bday};
}

// Two jobs with a manid above 0 go by manid and then manseq, and their ready times are not looked
// at: manid 4 with manseq 1 precedes manid 4 with manseq 2 even if it is ready later. A manid of 0
// precedes a positive one whatever the times, and two zeros go by ready time.
int CompareTimeKeys(const TimeKey &a, const TimeKey &b)
{
    const int m1 = a.manid, m2 = b.manid;
    if (m1 > 0 && m2 > 0) {
        if (const int r = Cmp(m1, m2))
            return r;
        if (const int r = Cmp(a.manseq, b.manseq))
            return r;
    } else if (m1 == 0 && m2 > 0) {
        return -1;
    } else if (m1 > 0 && m2 == 0) {
        return 1;
    } else if (const int r = Cmp(a.ready, b.ready)) {
        return r;
    }
    // book and bday settle what is still equal, so 0 means the same book on the same day.
    if (const int r = Cmp(a.book, b.book))
        return r;
    return Cmp(a.bday, b.bday);
}

int CompareTime(const Item &a, const Item &b)
{
    // The item's ready time is already taken: the rest are plain fields.
    const TListJob &x = *a.job, &y = *b.job;
    return CompareTimeKeys(TimeKey{x.manid, x.manseq, a.ready, x.book, x.bday},
                           TimeKey{y.manid, y.manseq, b.ready, y.book, y.bday});
}

// Ties go straight to book and bday, without manid or ready time. The least overdue job comes
// first, and the most overdue one leads only in reverse.
int CompareOverDue(const Item &a, const Item &b)
{
    if (const int r = Cmp(a.overdue, b.overdue))
        return r;
    if (const int r = Cmp(a.job->book, b.job->book))
        return r;
    return Cmp(a.job->bday, b.job->bday);
}

int CompareServiceArea(const Item &a, const Item &b) { return Then(Cmp(a.job->sa, b.job->sa), a, b); }
int CompareClient(const Item &a, const Item &b) { return Then(CmpText(a.job->client, b.job->client), a, b); }
int CompareService(const Item &a, const Item &b) { return Then(CmpText(a.job->rate, b.job->rate), a, b); }
int CompareTimeA(const Item &a, const Item &b) { return Then(Cmp(Ms(a.job->time_a), Ms(b.job->time_a)), a, b); }
int CompareTimeC(const Item &a, const Item &b) { return Then(Cmp(Ms(a.job->time_c), Ms(b.job->time_c)), a, b); }
int CompareTimeP(const Item &a, const Item &b) { return Then(Cmp(Ms(a.job->time_p), Ms(b.job->time_p)), a, b); }
int CompareFromSuburb(const Item &a, const Item &b) { return Then(CmpText(a.job->fromsub, b.job->fromsub), a, b); }
int CompareToSuburb(const Item &a, const Item &b) { return Then(CmpText(a.job->tosub, b.job->tosub), a, b); }
// Uses the ETD MakeItem has stored, so GetETDTime is not called again for each comparison.
int CompareTimeETD(const Item &a, const Item &b) { return Then(Cmp(a.etd, b.etd), a, b); }
int CompareOwnNumber(const Item &a, const Item &b) { return Then(CmpText(a.job->userno, b.job->userno), a, b); }
int CompareDriverNumber(const Item &a, const Item &b) { return Then(Cmp(a.job->drno, b.job->drno), a, b); }

// The letters are matched in upper case only. Anything else ranks 0 and so sorts ahead of 'A'.
int StatusRank(QChar s)
{
    switch (s.unicode()) {
    case 'A': return 1;
    case 'R': return 2;
    case 'E': return 5;
    case 'P': return 6;
    case 'F': return 7;
    default: return 0;
    }
}

int CompareStatus(const Item &a, const Item &b)
{
    return Then(Cmp(StatusRank(a.job->mobstat), StatusRank(b.job->mobstat)), a, b);
}

// Tests the sign rather than negating, which would overflow for the lowest int.
int ReverseIt(int r)
{
    return r < 0 ? 1 : (r > 0 ? -1 : 0);
}

// With allDrivers the order number is ignored. A number without a comparator, such as 4, gives
// null, which callers must test for.
Comparator ComparatorOf(int order, bool allDrivers)
{
    if (allDrivers)
        return CompareDriverNumber;
    switch (order) {
    case 0: return CompareOverDue;
    case 1: return CompareServiceArea;
    case 2: return CompareClient;
    case 3: return CompareTime;
    case 5: return CompareService;
    case 6: return CompareTimeA;
    case 7: return CompareTimeC;
    case 8: return CompareTimeP;
    case 9: return CompareFromSuburb;
    case 10: return CompareToSuburb;
    case 14: return CompareTimeETD;
    case 15: return CompareStatus;
    case 16: return CompareOwnNumber;
    default: return nullptr;
    }
}

void SortRows(std::vector<SJob> &rows, const JobOfKey &jobOf, int order, bool reverse, bool allDrivers,
              const QDateTime &now)
{
    const Comparator cmp = ComparatorOf(order, allDrivers);
    if (!cmp)
        return;
    // One now serves the whole sort, so overdue minutes are measured from the same moment for
    // every row.
    SortJobRows(rows, jobOf, [&](const TListJob *j) { return MakeItem(j, now); }, cmp, reverse);
}

void InsertRows(std::vector<SJob> &sorted, std::vector<SJob> added, const JobOfKey &jobOf, int order, bool reverse,
                bool allDrivers, const QDateTime &now)
{
    const Comparator cmp = ComparatorOf(order, allDrivers);
    // With no comparator there is no place to look for, so the added rows go to the end in the
    // order given.
    if (!cmp) {
        for (SJob &r : added)
            sorted.push_back(std::move(r));
        return;
    }
    InsertJobRows(sorted, std::move(added), jobOf, [&](const TListJob *j) { return MakeItem(j, now); }, cmp, reverse);
}

// The text holds the day but no clock time, so all jobs of one day give the same key and share one
// heading in AddGroups. Day 3 of month 2 reads 3/2, or 2/3 with usa.
QString GetTimeDescription(const QDateTime &t, bool usa)
{
    if (!t.isValid())
        return QStringLiteral("No Time");
    return t.toString(usa ? QStringLiteral("ddd M/d/yyyy") : QStringLiteral("ddd d/M/yyyy"));
}

// DriverCaptions::groupChanged compares the fields used here. A further field shown here must be
// compared there too, or the cached caption goes stale.
QString DriverGroupCaption(const TdriverDetails &d)
{
    const QString number = d.despno.isEmpty() ? QString::number(d.drNumber) : d.despno;
    return number + QStringLiteral(" - ") + d.drname + QString(9, QLatin1Char(' ')) + d.drlocation
           + QString(5, QLatin1Char(' ')) + d.drfromsub + QStringLiteral(" -> ") + d.drtosub;
}

QDateTime VacantSince(const TdriverDetails &d, const QDate &today)
{
    QDateTime vacant;
    if (d.drClearTime.isValid() && d.drClearTime.date() == today)
        vacant = d.drClearTime;
    // Tested second, so a drUpdated of today replaces a drClearTime of today, whichever is later.
    // With neither of today the result stays invalid.
    if (d.drUpdated.isValid() && d.drUpdated.date() == today)
        vacant = d.drUpdated;
    return vacant;
}

QString VacantCaptionSince(const TdriverDetails &d, const QDateTime &since)
{
    const bool byDespno = !d.despno.isEmpty();
    return (byDespno ? d.despno : QString::number(d.drNumber)) + QStringLiteral(" - ") + d.drname
           + (byDespno ? QStringLiteral("        VACANT: ") : QStringLiteral("         VACANT: ")) + d.drlocation
           + QLatin1Char(' ') + ZELPrintDateTime(since);
}

QString VacantCaption(const TdriverDetails &d, const QDate &today)
{
    const QDateTime since = VacantSince(d, today);
    // An empty text tells the caller that the driver has no vacant time today.
    return since.isValid() ? VacantCaptionSince(d, since) : QString();
}

std::vector<SJob> AddGroups(int order, const std::vector<SJob> &rows, const JobOfKey &jobOf, bool preallocated,
                            const GroupContext &g)
{
    std::vector<SJob> out;
    out.reserve(rows.size() + 8);
    // Starts as a text no real key is likely to equal. Starting empty would leave a first job with
    // an empty client or rate without its heading.
    QString lastKey = QStringLiteral("ZZZZZZZZZZZZZ");
    int lastDriver = -1;
    for (const SJob &r : rows) {
        const TListJob *j = r.group ? nullptr : jobOf(r.key);
        if (!j) {
            // Group rows, and rows whose job is not found, pass through and leave lastDriver and
            // lastKey as they were, so they do not split a group.
            out.push_back(r);
            continue;
        }
        if (g.allDrivers) {
            if (j->drno != lastDriver) {
                // Going from driver 4 to driver 9 puts in the vacant drivers 5 to 8. Nothing is
                // put in before the first driver, or when the numbers descend. Unlike
                // DriverRows::gridRows, this scan tests every vacant entry.
                if (lastDriver > 0 && lastDriver < j->drno)
                    for (const auto &[drno, caption] : g.vacant)
                        if (drno > lastDriver && drno < j->drno)
                            out.push_back(SJob::Group(caption));
                const QString caption = g.driverCaption ? g.driverCaption(j->drno) : QString();
                out.push_back(SJob::Group(caption.isEmpty() ? QStringLiteral("Unknown Driver") : caption));
                lastDriver = j->drno;
            }
        } else {
            bool grouped = true;
            QString key;
            switch (order) {
            case 1: key = g.areaName ? g.areaName(j->sa) : QString(); break;
            case 2: key = j->client; break;
            case 3:
                grouped = g.showDates;
                key = (preallocated ? QStringLiteral("Preallocated ") : QString()) + GetTimeDescription(j->time, g.usa);
                break;
            case 5: key = j->rate; break;
            default: grouped = false; break;
            }
            // Ignores case as CmpText does in the sort, so "north" and "NORTH" share one heading,
            // spelt as in the first of the rows.
            if (grouped && key.compare(lastKey, Qt::CaseInsensitive) != 0) {
                out.push_back(SJob::Group(key));
                lastKey = key;
            }
        }
        out.push_back(r);
    }
    return out;
}

// Several orders may share a column: 1 and 9 both give From. Order 7 can be sorted by but has no
// column here, so it gives -1.
int BoldKindOfOrder(int order)
{
    switch (order) {
    case 0: return AllocCol::TimesUp;
    case 1: return AllocCol::From;
    case 2: return AllocCol::Client;
    case 3: return AllocCol::Ready;
    case 5: return AllocCol::Service;
    case 6: return AllocCol::Allocated;
    case 8: return AllocCol::Pickup;
    case 9: return AllocCol::From;
    case 10: return AllocCol::To;
    case 14: return AllocCol::Etd;
    case 15: return AllocCol::MobileStatus;
    case 16: return AllocCol::OwnNumber;
    default: return -1;
    }
}

// Not the inverse of BoldKindOfOrder: From and To both give 1, never 9 or 10.
int HeadingClickOrder(int kind)
{
    switch (kind) {
    case AllocCol::TimesUp: return 0;
    case AllocCol::Client: return 2;
    case AllocCol::From:
    case AllocCol::To: return 1;
    case AllocCol::Service: return 5;
    case AllocCol::MobileStatus: return 15;
    case AllocCol::Ready: return 3;
    case AllocCol::Allocated: return 6;
    case AllocCol::Pickup: return 8;
    case AllocCol::Etd: return 14;
    case AllocCol::OwnNumber: return 16;
    default: return -1;
    }
}

void HeadingClick(int kind, int &sortorder, int &reverseSort)
{
    // From is flagged separately because its order number alone cannot tell it from To.
    workorder::HeadingClick(HeadingClickOrder(kind), kind == AllocCol::From, sortorder, reverseSort);
}

QString GetSortDescription(int order, bool reverse)
{
    const QString s = order == 16 ? QStringLiteral("Own Number") : workorder::SortName(order);
    return reverse ? s + QStringLiteral(" Reverse Order") : s;
}

bool IsPreallocDriver(const TListJob &job, const Membership &m)
{
    if (m.currentDriver == 0)
        return false;
    if (job.drno == m.currentDriver)
        return true;
    if (!m.allowMultiDriver)
        return false;
    // Starts at 1, so slot 0 of mdrno is not compared. With mdrno {7, 3, 5}, drivers 3 and 5 match
    // here, while 7 matches only through drno above.
    for (size_t i = 1; i < job.mdrno.size(); ++i)
        if (job.mdrno[i] == m.currentDriver)
            return true;
    return false;
}

// A job of the panel's own driver is Allocated once it has time_a and is not boxed, or Advanced
// when it is not visible; without time_a it is Preallocated. With allDrivers a job without time_a
// gets no place.
Place PlaceOnRebuild(const TListJob &job, bool visible, const Membership &m)
{
    const bool boxed = job.boxstat.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0;
    const bool belongs = m.allDrivers ? (m.driverShown && m.driverShown(job.drno)) : job.drno == m.currentDriver;
    if (belongs) {
        if (!m.allDrivers && job.drno >= 1 && !job.time_a.isValid() && IsPreallocDriver(job, m))
            return visible ? Place::Preallocated : Place::None;
        if (!job.time_a.isValid() || boxed)
            return Place::None;
        return visible ? Place::Allocated : Place::Advanced;
    }
    // From here the job's drno is another driver's, and it counts only if MultiDriverAlloc accepts
    // the current one. Such a job, when not visible, gets no place rather than Advanced.
    if (m.allDrivers || !job.MultiDriverAlloc(m.currentDriver))
        return Place::None;
    if (job.time_a.isValid() && !boxed)
        return visible ? Place::Multi : Place::None;
    if (!boxed && visible)
        return Place::Preallocated;
    return Place::None;
}

// An insert counts once the job has a driver the panel shows, allocated or not. Any other change
// needs time_a and an unboxed job, and with allDrivers it then counts without asking driverShown.
bool RefreshesWithoutRow(bool insert, const TListJob &job, const Membership &m)
{
    if (insert)
        return job.drno != 0 && (m.allDrivers ? m.driverShown && m.driverShown(job.drno) : job.drno == m.currentDriver);
    const bool boxed = job.boxstat.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0;
    return job.time_a.isValid() && !boxed && (m.allDrivers || job.drno == m.currentDriver);
}

}
