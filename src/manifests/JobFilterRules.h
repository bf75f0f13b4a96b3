#pragma once

#include "link/Records.h"

#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <vector>

class TListJob;

// A condition (TJobFilter) holds its type, 1 to 21, and the text entered;
// the two time types hold "dd/mm/yyyy hh:mm".
enum JobFilterType {
    jfCustomer = 1,
    jfService,
    jfpuSuburb,
    jfdelSuburb,
    jfReference1,
    jfReference2,
    jfOwnno,
    jfCompany,
    jfMinJobno,
    jfMaxJobno,
    jfMinWeight,
    jfMaxWeight,
    jfMinDWeight,
    jfMaxDWeight,
    jfMinPieces,
    jfMaxPieces,
    jfMinVolume,
    jfMaxVolume,
    jfMinTime,
    jfMaxTime,
    jfCaller,
    jfLastType = jfCaller,
};

// A named filter of the site's templates file.
struct TJFtemplate {
    QString Name;
    std::vector<TJobFilter> filters;
};

// The "Selection Type" entries, in type order (entry n is type n + 1).
QStringList JobFilterTypeNames();
// The label a condition of the type shows in descriptions.
QString JobFilterLabel(int type);

// By type, then by value without regard to case.
void SortJobFilter(std::vector<TJobFilter> &filter);

// Whether the job passes one condition; a type outside 1 to 21 passes nothing.
bool IsMatch(const TListJob &job, const TJobFilter &condition);
// Conditions of one type are alternatives, conditions of different types
// must all hold; an empty filter passes every job. Sorts the list.
bool DoesJobMatchFilter(const TListJob &job, std::vector<TJobFilter> &filter);
// `Customer = "ABC" OR Customer = "XYZ" AND Min Weight = "10"`. Sorts the list.
QString DescribeJobFilter(std::vector<TJobFilter> &filter);
QString JobFilterGetText(const TJobFilter &condition);

// The value a condition keeps for what was typed: a bound of a number type
// read by the figure rules and kept as the file holds it ("1500", "2.5"),
// other types as typed; or why it cannot be one.
struct JobFilterValue {
    QString value;
    QString error; // empty when taken
};
JobFilterValue ReadJobFilterValue(int type, const QString &typed);

// Why adding the condition would leave a range no job can pass: the least
// "Min" bound of a kind above the greatest "Max" of the same kind (a
// number, a weight, a volume, a book time). Empty when it would not.
QString JobFilterRangeProblem(const std::vector<TJobFilter> &filter, const TJobFilter &adding);

// The templates file "despatchJobFilterTemplates.xml": read from its stored
// root (a `zel` holding the templates, or the first template itself), and
// the whole root written back.
inline constexpr const char *JobFilterTemplatesFile = "despatchJobFilterTemplates.xml";
std::vector<TJFtemplate> ReadJobFilterTemplates(const pugi::xml_node &stored);
void WriteJobFilterTemplates(const std::vector<TJFtemplate> &templates, pugi::xml_document &doc);
