#include "worklists/WorkListOrder.h"

#include "jobs/TListJob.h"
#include "link/LoginGlobals.h"
#include "worklists/AllAllocatedColumns.h"

#include <algorithm>

namespace worklist {

namespace {

qint64 WloMs(const QDateTime &t)
{
    return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

template <class T>
int WloCmp(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int WloCmpText(const QString &a, const QString &b)
{
    const int r = QString::compare(a, b, Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int WloThenReady(int primary, const Item &a, const Item &b)
{
    return primary != 0 ? primary : CompareTime(a, b);
}

int WloThenDriver(int primary, const Item &a, const Item &b)
{
    return primary != 0 ? primary : CompareDriverNumber(a, b);
}

int CompareOverDue(const Item &a, const Item &b)
{
    if (const int r = WloCmp(a.overdue, b.overdue))
        return r;
    if (const int r = WloCmp(a.job->book, b.job->book))
        return r;
    return WloCmp(a.job->bday, b.job->bday);
}
int CompareServiceArea(const Item &a, const Item &b) { return WloThenReady(WloCmp(a.job->sa, b.job->sa), a, b); }
int CompareClient(const Item &a, const Item &b) { return WloThenReady(WloCmpText(a.job->client, b.job->client), a, b); }
int CompareService(const Item &a, const Item &b) { return WloThenReady(WloCmpText(a.job->rate, b.job->rate), a, b); }
int CompareTimeA(const Item &a, const Item &b)
{
    return WloThenReady(WloCmp(WloMs(a.job->time_a), WloMs(b.job->time_a)), a, b);
}
int CompareTimeC(const Item &a, const Item &b)
{
    return WloThenReady(WloCmp(WloMs(a.job->time_c), WloMs(b.job->time_c)), a, b);
}
int CompareTimeP(const Item &a, const Item &b)
{
    return WloThenReady(WloCmp(WloMs(a.job->time_p), WloMs(b.job->time_p)), a, b);
}
int CompareFromSuburb(const Item &a, const Item &b)
{
    return WloThenReady(WloCmpText(a.job->fromsub, b.job->fromsub), a, b);
}
int CompareToSuburb(const Item &a, const Item &b) { return WloThenReady(WloCmpText(a.job->tosub, b.job->tosub), a, b); }
int CompareTimeETD(const Item &a, const Item &b) { return WloThenReady(WloCmp(a.etd, b.etd), a, b); }
int CompareStatus(const Item &a, const Item &b)
{
    return WloThenReady(WloCmp(StatusRank(a.job->mobstat), StatusRank(b.job->mobstat)), a, b);
}
int CompareTruck(const Item &a, const Item &b)
{
    return WloThenDriver(WloCmpText(a.job->truck(0), b.job->truck(0)), a, b);
}
int CompareTrailer(const Item &a, const Item &b)
{
    return WloThenDriver(WloCmpText(a.job->trailer(0), b.job->trailer(0)), a, b);
}
int CompareEquip(const Item &a, const Item &b)
{
    return WloThenDriver(WloCmpText(a.job->equip(0), b.job->equip(0)), a, b);
}

}

qint64 OverdueMinutes(const QDateTime &etd, const QDateTime &now)
{
    if (!etd.isValid())
        return now.time().hour() * 60 + now.time().minute();
    // Whole minutes towards zero either side of the due time.
    return etd.secsTo(now) / 60;
}

Item MakeItem(const TListJob *job, const QDateTime &now)
{
    Item it;
    it.job = job;
    it.ready = WloMs(job->time);
    const QDateTime etd = job->GetETDTime();
    it.etd = WloMs(etd);
    it.overdue = OverdueMinutes(etd, now);
    return it;
}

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

Comparer ComparerOf(int order, Family family)
{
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
    default: break;
    }
    if (family == Family::Completed)
        return order == 19 ? CompareTimeC : nullptr;
    switch (order) {
    case 16: return CompareDriverNumber;
    case 17: return CompareTruck;
    case 18: return CompareTrailer;
    case 19: return CompareEquip;
    default: return nullptr;
    }
}

void SortRows(std::vector<SJob> &rows, const JobOfKey &jobOf, int order, bool reverse, Family family,
              const QDateTime &now)
{
    const Comparer cmp = ComparerOf(order, family);
    if (!cmp)
        return;
    std::vector<std::pair<Item, SJob>> keyed;
    keyed.reserve(rows.size());
    std::vector<SJob> gone;
    for (SJob &r : rows) {
        if (const TListJob *j = jobOf(r.key))
            keyed.emplace_back(MakeItem(j, now), std::move(r));
        else
            gone.push_back(std::move(r));
    }
    std::sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        return reverse ? cmp(b.first, a.first) < 0 : cmp(a.first, b.first) < 0;
    });
    rows.clear();
    for (auto &k : keyed)
        rows.push_back(std::move(k.second));
    for (SJob &r : gone)
        rows.push_back(std::move(r));
}

QString GetTimeDescription(const QDateTime &t, bool usa)
{
    if (!t.isValid())
        return QStringLiteral("No Time");
    return t.toString(usa ? QStringLiteral("ddd M/d/yyyy") : QStringLiteral("ddd d/M/yyyy"));
}

QString GroupKey(int order, Family family, const TListJob &j, bool usa, bool &grouped)
{
    grouped = true;
    switch (order) {
    case 1: return j.sa >= 0 && j.sa < int(__global_servareas.size()) ? __global_servareas[size_t(j.sa)] : QString();
    case 2: return j.client;
    case 5: return j.rate;
    default: break;
    }
    if (family == Family::AllAllocated) {
        switch (order) {
        case 6: return GetTimeDescription(j.time_a, usa);
        case 7: return GetTimeDescription(j.time_c, usa);
        case 8: return GetTimeDescription(j.time_p, usa);
        default: break;
        }
    }
    grouped = false;
    return QString();
}

std::vector<SJob> AddGroups(int order, Family family, const std::vector<SJob> &rows, const JobOfKey &jobOf, bool usa)
{
    std::vector<SJob> out;
    out.reserve(rows.size() + 16);
    QString last = QStringLiteral("ZZZZZZZZZZZZZ");
    for (const SJob &r : rows) {
        const TListJob *j = r.group ? nullptr : jobOf(r.key);
        if (j) {
            bool grouped = false;
            const QString key = GroupKey(order, family, *j, usa, grouped);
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
    const int order = HeadingClickOrder(kind, family);
    if (order != -1 && order != sortorder) {
        reverseSort = 0;
        sortorder = order;
    } else if (order == 1) {
        sortorder = kind == AllAllocCol::From ? 9 : 10;
    } else {
        reverseSort = 1 - reverseSort;
        sortorder = order;
    }
}

QString GetSortDescription(int order, bool reverse, Family family)
{
    QString s;
    switch (order) {
    case 0: s = QStringLiteral("Overdue Time"); break;
    case 1: s = QStringLiteral("Service Area"); break;
    case 2: s = QStringLiteral("Client Code"); break;
    case 3: s = QStringLiteral("Ready Time"); break;
    case 5: s = QStringLiteral("Service Code"); break;
    case 6: s = QStringLiteral("Allocated Time"); break;
    case 7: s = QStringLiteral("Completed Time"); break;
    case 8: s = QStringLiteral("Pickup Time"); break;
    case 9: s = QStringLiteral("From Suburb"); break;
    case 10: s = QStringLiteral("To Suburb"); break;
    case 14: s = QStringLiteral("ETD Time"); break;
    case 15: s = QStringLiteral("Mobile Status"); break;
    default: s = QStringLiteral("Job Number"); break;
    }
    if (family == Family::Completed) {
        if (order == 19)
            s = QStringLiteral("Completed Time");
    } else {
        switch (order) {
        case 16: s = QStringLiteral("Driver"); break;
        case 17: s = QStringLiteral("Truck"); break;
        case 18: s = QStringLiteral("Trailer"); break;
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
    if (!driverSelected)
        return QStringLiteral("        Completed Work");
    return QStringLiteral("        Completed Work by %1 %2").arg(GetSortDescription(order, reverse, Family::Completed),
                                                                 QString());
}

}
