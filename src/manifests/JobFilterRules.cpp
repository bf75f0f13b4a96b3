/*
 * Tests jobs against filter conditions, describes the conditions, checks typed bounds and converts
 * templates to and from XML. A condition's type number ties this together: it indexes kFilterTypes
 * from 1, picks the test in IsMatch and finds the opposite bound in JobFilterRangeProblem, so the
 * enum and the table must keep the same order. DoesJobMatchFilter and DescribeJobFilter sort the
 * caller's list first, because both read it as runs of one type.
 */
#include "manifests/JobFilterRules.h"

#include "jobs/TListJob.h"
#include "link/FieldRules.h"
#include "link/LoginGlobals.h"
#include "link/ReferenceData.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/OlderComma.h"


#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

// The entry text is what JobFilterTypeNames returns and what messages about a bound use; the label
// appears in a filter's description.
struct FilterTypeDef {
    const char *entry;
    const char *label;
};

// In type order, from 1.
constexpr FilterTypeDef kFilterTypes[] = {
    {"Customer Code", "Customer"},
    {"Service Code", "Service"},
    {"Pickup Suburb", "Pickup Suburb"},
    {"Delivery Suburb", "Delivery Suburb"},
    {"Reference 1", "Reference 1"},
    {"Reference 2", "Reference 2"},
    {"Own Number", "Own Number"},
    {"Company", "Company"},
    {"Min Job Number", "Minimum Job#"},
    {"Max Job Number", "Maximum Job#"},
    {"Min Weight", "Min Weight"},
    {"Max Weight", "Max Weight"},
    {"Min Dead Weight", "Min Dead Weight"},
    {"Max Dead Weight", "Max Dead Weight"},
    {"Min Pieces", "Min Pieces"},
    {"Max Pieces", "Max Pieces"},
    {"Min Volume", "Min Volume"},
    {"Max Volume", "Max Volume"},
    {"Min Book Time", "Min Time"},
    {"Max Book Time", "Max Time"},
    {"Caller", "Caller"},
};

// Blanks around either text are ignored, so a blank value matches only a blank field.
bool sameText(const QString &field, const QString &value)
{
    return field.trimmed().compare(value.trimmed(), Qt::CaseInsensitive) == 0;
}

// An unreadable bound is -1: a minimum then passes every field of 0 or more
// and a maximum none of them.
qint64 wholeBound(const QString &value)
{
    // Only whole numbers are readable here: "1.5" fails and gives -1.
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok);
    return ok ? n : -1;
}

// The templates are kept in a server file every workstation reads: a point,
// or a comma where there is none.
double decimalBound(const QString &value)
{
    const QString t = platform::PointForOlderComma(value.trimmed());
    const double d = XMLTextToDouble(t);
    // 0 is what an unreadable text reads as too: only a written 0 is a bound of 0.
    const bool zero = XMLPlainDecimal(QStringView(t), QLatin1Char('.')).has_value();
    return d != 0 || zero ? d : -1;
}

bool companyMatches(const TListJob &job, const QString &value)
{
    // The condition filters only where there are at least two companies. A job whose company
    // number is outside the known range passes whatever the value, and the second check also keeps
    // the index within the list of codes.
    if (__global_companycount < 2 || job.company > __global_companycount)
        return true;
    if (job.company < 0 || job.company >= int(__global_companyCodes.size()))
        return true;
    return sameText(__global_companyCodes[size_t(job.company)], value);
}

// Booked times compare to the millisecond.
int compareTimes(const QDateTime &booked, const QDateTime &bound)
{
    if (booked.isValid() && bound.isValid()) {
        const qint64 a = booked.toMSecsSinceEpoch(), b = bound.toMSecsSinceEpoch();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    // If either time is unset, QDateTime's own order decides.
    return booked < bound ? -1 : (bound < booked ? 1 : 0);
}

}

QStringList JobFilterTypeNames()
{
    QStringList names;
    for (const FilterTypeDef &d : kFilterTypes)
        names << QString::fromLatin1(d.entry);
    return names;
}

QString JobFilterLabel(int type)
{
    // The range check guards the table index: type 21 reads the last entry, while 22 gives
    // "Unknown (22)".
    if (type < 1 || type > jfLastType)
        return QStringLiteral("Unknown (%1)").arg(type);
    return QString::fromLatin1(kFilterTypes[type - 1].label);
}

void SortJobFilter(std::vector<TJobFilter> &filter)
{
    std::stable_sort(filter.begin(), filter.end(), [](const TJobFilter &a, const TJobFilter &b) {
        // Matching relies only on equal types standing together. The order by value settles how
        // the alternatives are listed in a description.
        if (a.filter != b.filter)
            return a.filter < b.filter;
        return a.value.compare(b.value, Qt::CaseInsensitive) < 0;
    });
}

bool IsMatch(const TListJob &job, const TJobFilter &c)
{
    switch (c.filter) {
    case jfCustomer: return sameText(job.client, c.value);
    case jfService: return sameText(job.rate, c.value);
    case jfpuSuburb: return sameText(job.fromsub, c.value);
    case jfdelSuburb: return sameText(job.tosub, c.value);
    case jfReference1: return sameText(job.cref1, c.value);
    case jfReference2: return sameText(job.cref2, c.value);
    case jfOwnno: return sameText(job.userno, c.value);
    case jfCaller: return sameText(job.caller, c.value);
    case jfCompany: return companyMatches(job, c.value);
    // Bounds are inclusive: a minimum and a maximum of 100 together pass job 100.
    case jfMinJobno: return job.book >= wholeBound(c.value);
    case jfMaxJobno: return job.book <= wholeBound(c.value);
    case jfMinWeight: return job.wgt >= wholeBound(c.value);
    case jfMaxWeight: return job.wgt <= wholeBound(c.value);
    // Dead weight is held in grams and its bound in kilograms, hence the division.
    case jfMinDWeight: return job.dwgt / 1000 >= wholeBound(c.value);
    case jfMaxDWeight: return job.dwgt / 1000 <= wholeBound(c.value);
    case jfMinPieces: return job.pcs >= wholeBound(c.value);
    case jfMaxPieces: return job.pcs <= wholeBound(c.value);
    case jfMinVolume: return job.vol >= decimalBound(c.value);
    case jfMaxVolume: return job.vol <= decimalBound(c.value);
    case jfMinTime: return compareTimes(job.time_b, ValidateDateTime(c.value, false)) >= 0;
    case jfMaxTime: return compareTimes(job.time_b, ValidateDateTime(c.value, false)) <= 0;
    default: return false;
    }
}

bool DoesJobMatchFilter(const TListJob &job, std::vector<TJobFilter> &filter)
{
    SortJobFilter(filter);
    size_t i = 0;
    while (i < filter.size()) {
        const int type = filter[i].filter;
        bool passed = false;
        // The loop runs to the end of the type's run even after a match, because i must reach the
        // next type. With Customer ABC, Customer XYZ and Min Weight 10, a job for XYZ weighing 12
        // passes both runs, while one weighing 8 fails the second.
        for (; i < filter.size() && filter[i].filter == type; ++i)
            if (!passed && IsMatch(job, filter[i]))
                passed = true;
        if (!passed)
            return false;
    }
    return true;
}

QString JobFilterGetText(const TJobFilter &condition)
{
    return JobFilterLabel(condition.filter) + QStringLiteral(" = \"") + condition.value + QLatin1Char('"');
}

QString DescribeJobFilter(std::vector<TJobFilter> &filter)
{
    SortJobFilter(filter);
    QString text;
    for (size_t i = 0; i < filter.size(); ++i) {
        if (i > 0)
            text += filter[i].filter == filter[i - 1].filter ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        text += JobFilterGetText(filter[i]);
    }
    return text;
}

std::vector<TJFtemplate> ReadJobFilterTemplates(const pugi::xml_node &stored)
{
    std::vector<TJFtemplate> templates;
    // Without a zel root, the walk starts at the stored element itself and goes on from there.
    const pugi::xml_node first = XMLNameIs(stored, u"zel") ? XMLFirstElement(stored) : stored;
    for (pugi::xml_node e = first; e; e = XMLNextElement(e)) {
        if (!XMLNameIs(e, u"JFtemplate"))
            continue;
        TJFtemplate t;
        t.Name = XMLGetNodeString(e, u"name");
        // Each child element is read as a condition, whatever its name. The braces fill TJobFilter
        // in member order, the value before the type.
        for (const pugi::xml_node &c : XMLChildElements(e))
            t.filters.push_back({XMLGetNodeString(c, u"value"), XMLGetNodeInteger(c, u"type")});
        templates.push_back(std::move(t));
    }
    return templates;
}

void WriteJobFilterTemplates(const std::vector<TJFtemplate> &templates, pugi::xml_document &doc)
{
    // Clearing first keeps a reused document from ending up with two roots. With no templates the
    // zel root is still written, and it reads back as an empty list.
    doc.reset();
    pugi::xml_node root = doc.append_child("zel");
    for (const TJFtemplate &t : templates) {
        pugi::xml_node e = root.append_child("JFtemplate");
        // The attribute names here must stay the ones ReadJobFilterTemplates asks for.
        XMLSetAttribute(e, u"name", t.Name);
        for (const TJobFilter &f : t.filters) {
            pugi::xml_node c = e.append_child("filter");
            XMLSetAttribute(c, u"type", QString::number(f.filter));
            XMLSetAttribute(c, u"value", f.value);
        }
    }
}

JobFilterValue ReadJobFilterValue(int type, const QString &typed)
{
    // This relies on the enum order: the types from jfMinJobno to jfMaxPieces, 9 to 16, take whole
    // numbers. Book times are in neither group, so they come back as typed, unchecked.
    const bool whole = type >= jfMinJobno && type <= jfMaxPieces;
    const bool decimal = type == jfMinVolume || type == jfMaxVolume;
    if (!whole && !decimal)
        return {typed, {}};
    const QString name = JobFilterTypeNames().value(type - 1);
    FigureRule rule = type == jfMinJobno || type == jfMaxJobno
                          ? JobNumberRule(name)
                          : WholeNumberRule(name, std::numeric_limits<qint32>::max());
    // A blank entry must not turn into a bound of 0.
    rule.emptyIsZero = false;
    if (decimal) {
        // Volumes start from the whole number rule and are then opened to decimals.
        rule.wholeOnly = false;
        rule.noun.clear();
    }
    const FigureReading r = ReadFigureAs(typed, rule);
    if (!r.ok())
        return {{}, r.error};
    // The text is written afresh from the number read, so the condition holds one plain form
    // however it was typed.
    return {r.value->toString(FigureDecimals(*r.value, 4)), {}};
}

namespace {

// A bound's place on its scale: numbers as they read, book times as moments.
std::optional<double> boundKey(const TJobFilter &f)
{
    // Milliseconds since 1970 fit a double exactly, so times and numbers can share one comparison.
    // A value that cannot be read gives no key and takes no part in the range check.
    if (f.filter == jfMinTime || f.filter == jfMaxTime) {
        const QDateTime t = QDateTime::fromString(f.value.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm"));
        return t.isValid() ? std::optional<double>(double(t.toMSecsSinceEpoch())) : std::nullopt;
    }
    bool ok = false;
    const double v = f.value.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

}

QString JobFilterRangeProblem(const std::vector<TJobFilter> &filter, const TJobFilter &adding)
{
    if (adding.filter < jfMinJobno || adding.filter > jfMaxTime)
        return QString();
    // Types 9 to 20 alternate Min and Max, so an even distance from jfMinJobno means a Min. Max
    // Weight is 12, and 12 - 9 = 3 is odd, so its pair is 11 and 12.
    const bool addingMin = (adding.filter - jfMinJobno) % 2 == 0;
    const int minType = addingMin ? adding.filter : adding.filter - 1;
    const int maxType = minType + 1;
    // Bounds of one type are alternatives: the range is from the least Min
    // to the greatest Max.
    std::optional<std::pair<double, QString>> least, greatest;
    const auto take = [&](const TJobFilter &f) {
        const std::optional<double> key = boundKey(f);
        if (!key)
            return;
        // The strict comparison keeps the text of the first of equal bounds.
        if (f.filter == minType && (!least || *key < least->first))
            least = std::make_pair(*key, f.value.trimmed());
        if (f.filter == maxType && (!greatest || *key > greatest->first))
            greatest = std::make_pair(*key, f.value.trimmed());
    };
    for (const TJobFilter &f : filter)
        take(f);
    // The new bound is judged together with those already there. With Min Weight 50 and Max Weight
    // 100, adding a Min of 200 is no problem, because the least Min stays 50. With only the Max of
    // 100, it is refused. Equal bounds are allowed.
    take(adding);
    if (!least || !greatest || least->first <= greatest->first)
        return QString();
    const QString minName = JobFilterTypeNames().value(minType - 1);
    const QString maxName = JobFilterTypeNames().value(maxType - 1);
    const bool time = minType == jfMinTime;
    const QString word = addingMin ? (time ? QStringLiteral("after") : QStringLiteral("above"))
                                   : (time ? QStringLiteral("before") : QStringLiteral("below"));
    // The message opens with the kind being added, but quotes the deciding bounds: adding a Min of
    // 200 beside a Min of 150 and a Max of 100 names 150.
    return addingMin ? QStringLiteral("%1 (%2) is %3 %4 (%5): no job could pass both.")
                           .arg(minName, least->second, word, maxName, greatest->second)
                     : QStringLiteral("%1 (%2) is %3 %4 (%5): no job could pass both.")
                           .arg(maxName, greatest->second, word, minName, least->second);
}
