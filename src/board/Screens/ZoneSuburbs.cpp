/*
 * Keeps every suburb in exactly one place, either the available list or one zone, and moves them
 * between the two. Load deals the names out by the saved definitions, and Definitions turns the
 * result back into numbers for saving. Zone lists stay in key order while the available list
 * follows m_byPostcode; inserts rely on their list already being sorted that way.
 */
#include "board/Screens/ZoneSuburbs.h"

#include <algorithm>
#include <functional>

namespace {

// Suburb numbers this far above the highest one company 0 has cannot be its own.
constexpr int SuburbNumberMargin = 1000;

bool keyBefore(const TSuburbName &a, const TSuburbName &b)
{
    return a.key.compare(b.key, Qt::CaseInsensitive) < 0;
}

int postcodeOf(const TSuburbName &s)
{
    // A name without a suburb record counts as postcode 0 and so comes ahead of positive
    // postcodes.
    return s.suburb ? s.suburb->postcode : 0;
}

int insertSorted(QList<TSuburbName> &list, const TSuburbName &s,
                 const std::function<bool(const TSuburbName &, const TSuburbName &)> &before)
{
    // upper_bound puts a newcomer behind its equals: B added to A, B, B gets row 3. The list must
    // already be in the order of before.
    const auto at = std::upper_bound(list.begin(), list.end(), s, before);
    const int row = int(at - list.begin());
    list.insert(row, s);
    return row;
}

}

void ZoneSuburbs::Load(const QList<TSuburbName> &names, const QList<TZoneDefinition> &definitions)
{
    available.clear();
    zones.clear();
    // The names arrive in key order, so the flag has to agree before anything is inserted.
    m_byPostcode = false;
    int highest = 0;
    for (const TSuburbName &n : names)
        if (n.suburb)
            highest = std::max(highest, n.suburb->code);
    // One entry per definition in the same order, so the indexes in zoneOf fit zones too.
    for (const TZoneDefinition &d : definitions)
        zones.append(TZoneEntry{d.name, d.advNotice, {}});
    const QHash<int, int> zoneOf = ZoneOfSuburbs(definitions, highest + SuburbNumberMargin);
    for (const TSuburbName &n : names) {
        // A name without a record has no number to look up and goes to the available list.
        const auto z = n.suburb ? zoneOf.constFind(n.suburb->code) : zoneOf.constEnd();
        if (z == zoneOf.constEnd())
            available.append(n);
        else
            zones[*z].suburbs.append(n);
    }
}

QList<TZoneDefinition> ZoneSuburbs::Definitions() const
{
    QList<TZoneDefinition> out;
    for (const TZoneEntry &z : zones) {
        TZoneDefinition d;
        d.name = z.name;
        d.advNotice = z.advNotice;
        for (const TSuburbName &s : z.suburbs)
            if (s.suburb)
                d.suburbs.append(s.suburb->code);
        // The suburbs stand in key order; the saved numbers go in rising order, so 12, 7, 30
        // becomes 7, 12, 30.
        std::sort(d.suburbs.begin(), d.suburbs.end());
        out.append(d);
    }
    return out;
}

bool ZoneSuburbs::availableBefore(const TSuburbName &a, const TSuburbName &b) const
{
    // Equal postcodes fall through to the key: 3000 B, 2000 C, 3000 A sorts as 2000 C, 3000 A,
    // 3000 B.
    if (m_byPostcode && postcodeOf(a) != postcodeOf(b))
        return postcodeOf(a) < postcodeOf(b);
    return keyBefore(a, b);
}

int ZoneSuburbs::insertAvailable(const TSuburbName &s)
{
    return insertSorted(available, s, [this](const TSuburbName &a, const TSuburbName &b) {
        return availableBefore(a, b);
    });
}

void ZoneSuburbs::SetPostcodeOrder(bool on)
{
    // Set before sorting, as the comparison reads the flag.
    m_byPostcode = on;
    std::stable_sort(available.begin(), available.end(),
                     [this](const TSuburbName &a, const TSuburbName &b) { return availableBefore(a, b); });
}

int ZoneSuburbs::MoveToZone(int zone, int availableRow)
{
    if (zone < 0 || zone >= zones.size() || availableRow < 0 || availableRow >= available.size())
        return -1;
    const TSuburbName s = available.takeAt(availableRow);
    return insertSorted(zones[zone].suburbs, s, keyBefore);
}

int ZoneSuburbs::MoveToAvailable(int zone, int zoneRow)
{
    if (zone < 0 || zone >= zones.size() || zoneRow < 0 || zoneRow >= zones[zone].suburbs.size())
        return -1;
    return insertAvailable(zones[zone].suburbs.takeAt(zoneRow));
}

int ZoneSuburbs::AddZone(const QString &name)
{
    zones.append(TZoneEntry{name, 0, {}});
    return int(zones.size()) - 1;
}

void ZoneSuburbs::DeleteZone(int zone)
{
    if (zone < 0 || zone >= zones.size())
        return;
    // The suburbs are put back before the entry is removed, or they would be lost with it. Zones
    // behind it then move down by one index.
    for (const TSuburbName &s : std::as_const(zones[zone].suburbs))
        insertAvailable(s);
    zones.removeAt(zone);
}
