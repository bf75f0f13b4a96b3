/*
 * Keeps the site's suburbs divided between the available list and the groups while they are
 * edited. Load deals them out from the file's numbers, the move and delete methods carry them
 * between the lists, and FileGroups turns the groups back into numbers. The methods keep available
 * in the order availableBefore gives, because insertAvailable finds its place by binary search.
 * Rows and group numbers are plain list indexes, so they can shift after a change.
 */
#include "settings/SuburbGroups.h"

#include <QHash>

#include <algorithm>

namespace {

// Numbers this far above the site's highest suburb number cannot be its own.
constexpr int GroupNumberMargin = 1000;

bool nameBefore(const TSuburbName &a, const TSuburbName &b)
{
    return a.key.compare(b.key, Qt::CaseInsensitive) < 0;
}

int postcodeOf(const TSuburbName &s)
{
    return s.suburb ? s.suburb->postcode : 0;
}

int codeOf(const TSuburbName &s)
{
    return s.suburb ? s.suburb->code : 0;
}

}

void SuburbGroups::Load(const QList<TSuburbName> &names, const QList<TSuburbGroup> &file)
{
    available = names;
    std::stable_sort(available.begin(), available.end(), nameBefore);
    groups.clear();
    m_byPostcode = false;
    int highest = 0;
    // The highest number sets the limit for the file's numbers: with 500 as the highest, 1499 is
    // still looked at and 1500 is passed over.
    for (const TSuburbName &n : names)
        highest = std::max(highest, codeOf(n));
    QHash<int, int> owner;
    for (int g = 0; g < file.size(); ++g) {
        groups.append(SuburbGroup{file[g].name, file[g].colour, file[g].bcolour, {}, false});
        for (int n : file[g].suburbs)
            if (n >= 0 && n < highest + GroupNumberMargin)
                owner.insert(n, g);
    }
    QList<TSuburbName> left;
    // Going through the sorted list puts each group in name order, whatever order its numbers had
    // in the file. An entry without a suburb record stays available, even when the file lists the
    // 0 that codeOf gives it.
    for (const TSuburbName &s : std::as_const(available)) {
        const auto g = owner.constFind(codeOf(s));
        if (s.suburb && g != owner.constEnd())
            groups[*g].suburbs.append(s);
        else
            left.append(s);
    }
    available = left;
}

QList<TSuburbGroup> SuburbGroups::FileGroups() const
{
    QList<TSuburbGroup> out;
    for (const SuburbGroup &g : groups) {
        TSuburbGroup f;
        f.name = g.name.trimmed();
        f.colour = g.colour;
        f.bcolour = g.bcolour;
        for (const TSuburbName &s : g.suburbs)
            if (s.suburb)
                f.suburbs.append(s.suburb->code);
        // A group from the file goes out by number, so 30, 4, 12 is written as 4, 12, 30. An added
        // group keeps the name order MoveToGroup gave it.
        if (!g.added)
            std::sort(f.suburbs.begin(), f.suburbs.end());
        out.append(f);
    }
    return out;
}

bool SuburbGroups::availableBefore(const TSuburbName &a, const TSuburbName &b) const
{
    if (m_byPostcode && postcodeOf(a) != postcodeOf(b))
        return postcodeOf(a) < postcodeOf(b);
    return nameBefore(a, b);
}

int SuburbGroups::insertAvailable(const TSuburbName &s)
{
    // upper_bound places the suburb after those that compare equal to it.
    const auto at = std::upper_bound(available.begin(), available.end(), s,
                                     [this](const TSuburbName &a, const TSuburbName &b) { return availableBefore(a, b); });
    const int row = int(at - available.begin());
    available.insert(row, s);
    return row;
}

void SuburbGroups::SetPostcodeOrder(bool on)
{
    // The flag is set before sorting because availableBefore reads it.
    m_byPostcode = on;
    std::stable_sort(available.begin(), available.end(),
                     [this](const TSuburbName &a, const TSuburbName &b) { return availableBefore(a, b); });
}

int SuburbGroups::MoveToGroup(int group, int availableRow)
{
    if (group < 0 || group >= groups.size() || availableRow < 0 || availableRow >= available.size())
        return -1;
    SuburbGroup &g = groups[group];
    const TSuburbName s = available.takeAt(availableRow);
    // A group from the file takes the suburb at its end; an added one is searched for the place by
    // name.
    if (!g.added) {
        g.suburbs.append(s);
        return int(g.suburbs.size()) - 1;
    }
    const auto at = std::upper_bound(g.suburbs.begin(), g.suburbs.end(), s, nameBefore);
    const int row = int(at - g.suburbs.begin());
    g.suburbs.insert(row, s);
    return row;
}

int SuburbGroups::MoveToAvailable(int group, int groupRow)
{
    if (group < 0 || group >= groups.size() || groupRow < 0 || groupRow >= groups[group].suburbs.size())
        return -1;
    return insertAvailable(groups[group].suburbs.takeAt(groupRow));
}

int SuburbGroups::AddGroup(const QString &name)
{
    groups.append(SuburbGroup{name, ColourNone, 0, {}, true});
    return int(groups.size()) - 1;
}

void SuburbGroups::DeleteGroup(int group)
{
    if (group < 0 || group >= groups.size())
        return;
    // The suburbs are copied back before removeAt destroys the list they are read from.
    for (const TSuburbName &s : std::as_const(groups[group].suburbs))
        insertAvailable(s);
    groups.removeAt(group);
}

bool SuburbGroups::MoveGroup(int group, int delta)
{
    // With three groups, moving group 2 by +1 aims at index 3 and is refused, leaving the order
    // alone.
    const int to = group + delta;
    if (group < 0 || group >= groups.size() || to < 0 || to >= groups.size())
        return false;
    groups.move(group, to);
    return true;
}
