/*
 * Holds the suburbs of companies 0 to maxCompanies in one static store and looks them up by
 * number, name or code. AddSuburb fills a company's list and sorted names, AddCompanySuburb its
 * number table, and AddSuburbElements both from XML. SetMySuburbList then copies pointers from one
 * company's list into a working list, which SortSuburbs must put in code order before
 * GetSuburbByZipCode can search it. What the lookups return belongs to the store, so no pointer
 * may be used after InitSuburbs.
 */
#include "jobs/Suburbs.h"

#include "jobs/ElementAttributes.h"
#include "link/LayoutOptions.h"
#include "link/ReferenceData.h"
#include "link/XMLValues.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Owns two separate sets of suburbs: owned holds those that list and names point to, byNumber its
// own. Each suburb is allocated by itself, so its address stays the same when a vector grows.
struct CompanySuburbs {
    std::vector<std::unique_ptr<TSuburb>> owned;
    QList<const TSuburb *> list;
    QList<TSuburbName> names;
    // Indexed by suburb number, as long as the highest number held: a table
    // for every possible number in every company would be megabytes of
    // memory written at each login.
    std::vector<std::unique_ptr<TSuburb>> byNumber;
};

// The extra entry is there because company numbers run from 0 to maxCompanies inclusive. The
// pointers in mine are borrowed from one company's owned suburbs.
struct SuburbStore {
    std::array<CompanySuburbs, maxCompanies + 1> companies;
    QList<const TSuburb *> mine;
};

SuburbStore &store()
{
    static SuburbStore s;
    return s;
}

int ci(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

const QList<const TSuburb *> &noSuburbs()
{
    static const QList<const TSuburb *> none;
    return none;
}

// Order 1 sorts by abbreviation or postcode, any other value by name and then abbreviation. Equal
// suburbs must give false both ways, as the standard sorts require.
bool sortBefore(const TSuburb *a, const TSuburb *b, int order)
{
    if (order == 1) {
        if (__global_usa)
            return ci(a->abbrev, b->abbrev) < 0;
        return a->postcode < b->postcode;
    }
    const int byName = ci(a->name, b->name);
    return byName != 0 ? byName < 0 : ci(a->abbrev, b->abbrev) < 0;
}

} // namespace

namespace {

// In the order of the names in suburbAttributes(); the two must be changed together.
enum SuburbSlot { sCode, sUses, sName, sAbbrev, sPostcode, sZone, sSiteid, sLat, sLong };

const AttributeNames &suburbAttributes()
{
    static const AttributeNames names{"code", "uses", "name", "abbrev", "postcode", "zone", "siteid", "lat", "long"};
    return names;
}

}

TSuburb TSuburb::Create(const pugi::xml_node &element)
{
    // A suburb list has tens of thousands of these: one pass over each
    // element's attributes, read as the XMLGetNode readers read them.
    const ElementAttributes a(element, suburbAttributes());
    TSuburb s;
    s.code = a.integer(sCode);
    s.use = a.integer(sUses);
    s.name = a.cut(sName, 30);
    s.abbrev = a.cut(sAbbrev, 10);
    s.postcode = a.integer(sPostcode);
    s.zone = a.integer(sZone);
    // This is what SetMySuburbList filters on; the company whose tables take the suburb is passed
    // to the add functions separately.
    s.comp = a.integer(sSiteid);
    s.slat = a.real(sLat);
    s.slong = a.real(sLong);
    return s;
}

// The key that names are sorted and matched by. The postcode is not padded here: 800 gives "Darwin
// 800", where GetSuburbName gives "Darwin 0800", so the two texts are not interchangeable.
QString SuburbNameKey(const TSuburb &sub)
{
    if (__global_usa)
        return sub.name + u' ' + sub.abbrev;
    if (sub.postcode != 0)
        return sub.name + u' ' + QString::number(sub.postcode);
    return sub.name;
}

void InitSuburbs()
{
    for (CompanySuburbs &c : store().companies) {
        c.owned.clear();
        c.list.clear();
        c.names.clear();
        c.byNumber.clear();
    }
    // These pointers led to suburbs freed in the loop above.
    store().mine.clear();
}

namespace {

bool knownCompany(int company, const TSuburb &sub)
{
    if (company >= 0 && company <= maxCompanies)
        return true;
    ReportReferenceProblem(QStringLiteral("Suburb %1 of company %2: no such company").arg(sub.code).arg(company));
    return false;
}

const TSuburb *keep(CompanySuburbs &c, std::unique_ptr<TSuburb> sub)
{
    const TSuburb *s = sub.get();
    c.owned.push_back(std::move(sub));
    c.list.append(s);
    return s;
}

// Names the suburbs, in the order given, in the company's sorted name list:
// a key already named (without regard to case) keeps its first suburb. All
// at once, so a whole suburb list costs a sort and a merge, not one sorted
// insert per suburb.
void nameSuburbs(CompanySuburbs &c, const std::vector<const TSuburb *> &added)
{
    const auto less = [](const TSuburbName &a, const TSuburbName &b) { return ci(a.key, b.key) < 0; };
    std::vector<TSuburbName> fresh;
    fresh.reserve(added.size());
    for (const TSuburb *s : added)
        fresh.push_back(TSuburbName{SuburbNameKey(*s), s});
    // The sort must be stable: unique() keeps the first of equal keys, which is then the first one
    // given.
    std::stable_sort(fresh.begin(), fresh.end(), less);
    fresh.erase(std::unique(fresh.begin(), fresh.end(),
                            [](const TSuburbName &a, const TSuburbName &b) { return ci(a.key, b.key) == 0; }),
                fresh.end());
    QList<TSuburbName> merged;
    merged.reserve(c.names.size() + qsizetype(fresh.size()));
    auto old = c.names.cbegin();
    // Merges two sorted lists. With "A" and "C" held, adding "B" and "c" gives "A", "B", "C": the
    // "c" is skipped, and the held "C" is copied by a later step or by the loop at the end.
    for (TSuburbName &n : fresh) {
        for (; old != c.names.cend() && ci(old->key, n.key) < 0; ++old)
            merged.append(*old);
        if (old != c.names.cend() && ci(old->key, n.key) == 0)
            continue;
        merged.append(std::move(n));
    }
    for (; old != c.names.cend(); ++old)
        merged.append(*old);
    c.names = std::move(merged);
}

} // namespace

bool AddSuburb(int company, std::unique_ptr<TSuburb> sub)
{
    if (!sub || !knownCompany(company, *sub))
        return false;
    CompanySuburbs &c = store().companies[company];
    const TSuburb *s = keep(c, std::move(sub));
    const QString key = SuburbNameKey(*s);
    // The binary search needs the names sorted without regard to case, as this insert and
    // nameSuburbs leave them.
    auto at = std::lower_bound(c.names.begin(), c.names.end(), key,
                               [](const TSuburbName &n, const QString &k) { return ci(n.key, k) < 0; });
    if (at == c.names.end() || ci(at->key, key) != 0)
        c.names.insert(at, TSuburbName{key, s});
    // Also true when the name was already taken: the suburb is in the company's list all the same.
    return true;
}

bool AddCompanySuburb(int comp, std::unique_ptr<TSuburb> sub)
{
    if (!sub)
        return false;
    // A negative company means table 0 here and in GetSuburbByNumber, while AddSuburb refuses it.
    if (comp < 0)
        comp = 0;
    if (comp > maxCompanies || sub->code < 1 || sub->code > maxSuburbs) {
        ReportReferenceProblem(QStringLiteral("Suburb %1 of company %2 lies outside the suburb tables")
                                   .arg(sub->code)
                                   .arg(comp));
        return false;
    }
    CompanySuburbs &c = store().companies[comp];
    // Code 5 in an empty table makes six entries, of which the other five are null; entry 0 stays
    // unused.
    if (std::size_t(sub->code) >= c.byNumber.size())
        c.byNumber.resize(std::size_t(sub->code) + 1);
    // A second suburb with the same number replaces and frees the first, so a pointer got earlier
    // for that number must not be used afterwards.
    c.byNumber[std::size_t(sub->code)] = std::move(sub);
    return true;
}

int AddSuburbElements(int company, const pugi::xml_node &list)
{
    std::vector<const TSuburb *> added;
    for (pugi::xml_node e = list.first_child(); e; e = e.next_sibling()) {
        if (!XMLNameIs(e, "suburb"))
            continue;
        const TSuburb s = TSuburb::Create(e);
        if (s.name.trimmed().isEmpty())
            continue;
        // The list and the number table each get a copy of their own, as each owns what it holds.
        if (knownCompany(company, s))
            added.push_back(keep(store().companies[company], std::make_unique<TSuburb>(s)));
        AddCompanySuburb(company, std::make_unique<TSuburb>(s));
    }
    // The test also keeps an unknown company from being used as an index, since added is filled
    // only after knownCompany has passed. The count returned is of the list's suburbs alone.
    if (!added.empty())
        nameSuburbs(store().companies[company], added);
    return int(added.size());
}

const TSuburb *GetSuburbByNumber(int comp, int subno)
{
    if (comp < 0)
        comp = 0;
    if (comp > maxCompanies || subno < 1 || subno > maxSuburbs)
        return nullptr;
    const CompanySuburbs &c = store().companies[comp];
    // The table ends at the highest number held, so a valid number may lie beyond it; a gap within
    // it gives null as well.
    return std::size_t(subno) < c.byNumber.size() ? c.byNumber[std::size_t(subno)].get() : nullptr;
}

QString GetSuburbName(int comp, int subno)
{
    const TSuburb *s = GetSuburbByNumber(comp, subno);
    if (!s)
        return {};
    if (__global_usa)
        return s->abbrev;
    const QString name = s->name.trimmed();
    return s->postcode != 0 ? name + u' ' + QString::asprintf("%04d", s->postcode) : name;
}

QString GetSuburbPostCode(int comp, int subno)
{
    const TSuburb *s = GetSuburbByNumber(comp, subno);
    if (!s)
        return {};
    if (__global_usa)
        return s->abbrev;
    return s->postcode != 0 ? QString::number(s->postcode) : QString();
}

QString GetSuburbAbbrev(int comp, int subno)
{
    const TSuburb *s = GetSuburbByNumber(comp, subno);
    return s ? s->abbrev : QString();
}

QString GetSuburbZipCode(int comp, int subno)
{
    return GetSuburbAbbrev(comp, subno);
}

const QList<const TSuburb *> &suburbList(int company)
{
    if (company < 0 || company > maxCompanies)
        return noSuburbs();
    // A reference to the store's own list, so later adds and sorts show through it.
    return store().companies[company].list;
}

const QList<TSuburbName> &suburbNames(int company)
{
    static const QList<TSuburbName> none;
    if (company < 0 || company > maxCompanies)
        return none;
    return store().companies[company].names;
}

void SortSuburbs(int company, int order)
{
    auto less = [order](const TSuburb *a, const TSuburb *b) { return sortBefore(a, b, order); };
    if (company >= 0 && company <= maxCompanies) {
        QList<const TSuburb *> &list = store().companies[company].list;
        std::stable_sort(list.begin(), list.end(), less);
    }
    // The working list is sorted whatever the company, even one out of range. The names keep their
    // own order.
    std::stable_sort(store().mine.begin(), store().mine.end(), less);
}

void SetMySuburbList(int comp, bool allsubs)
{
    store().mine.clear();
    // Takes the pointers in the list's present order; suburbs added later are missing until this
    // is called again.
    for (const TSuburb *s : suburbList(comp < 0 ? 0 : comp))
        if (allsubs || s->comp == 0)
            store().mine.append(s);
}

const QList<const TSuburb *> &mySuburbList()
{
    return store().mine;
}

const TSuburb *GetSuburbByZipCode(int, const QString &zipcode)
{
    // Stops at the first abbreviation not below the one sought, so the list must be in ascending
    // order of abbreviation. With 10001 and 10003 held, 10002 stops at 10003 and gives null.
    for (const TSuburb *s : std::as_const(store().mine)) {
        const int c = ci(s->abbrev, zipcode);
        if (c >= 0)
            return c == 0 ? s : nullptr;
    }
    return nullptr;
}

QString GetState(int code)
{
    // Leaves 1 to 999 and 2000 to 7999; the tests below count on that and on their order.
    if (code <= 0 || code >= 8000 || (code >= 1000 && code <= 1999))
        return {};
    if (code <= 199 || (code >= 300 && code <= 999))
        return QStringLiteral("NT");
    // Only 200 to 299 can still get here among the codes below 1000.
    if (code <= 299)
        return QStringLiteral("ACT");
    // So 2615 is ACT and 2620 is NSW.
    if (code <= 2999)
        return (code >= 2600 && code <= 2619) || (code >= 2900 && code <= 2920) ? QStringLiteral("ACT")
                                                                                : QStringLiteral("NSW");
    static const char *const states[] = {"VIC", "QLD", "SA", "WA", "TAS"};
    // The thousands digit picks the state: 3000 gives entry 0, VIC, and 7250 gives 7 - 3 = 4, TAS.
    return QString::fromLatin1(states[code / 1000 - 3]);
}
