#pragma once

#include "jobs/TListJob.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace pugi {
class xml_node;
}

// The dangerous-goods manifest without painting it: the lines the server
// returned for the listed jobs, grouped by class, with their weights.
namespace DGManifestRules {

// A job of the list with one dangerous-goods line of the server's.
struct DGLine {
    TListJob job; // without its stops
    QString dgclass, dgunnumber, dgqty, dgload, dgwgt, description, dgdescription;
};

struct DGGathered {
    std::vector<DGLine> lines;
    QDateTime fromdate, todate; // earliest and latest ready time of the lines' jobs
};
// Each child of the reply's first element that names a job of the list (by
// job number and day, the first such job) gives a line, in reply order;
// the others are left out. The lines come sorted.
DGGathered GatherLines(const pugi::xml_node &replyFirst, const std::vector<TListJob> &jobs);
// By class without regard to case, then by job number.
void SortLines(std::vector<DGLine> &lines);

// A weight as the server writes it (a dot before the decimals, whatever
// the desk's own number format); 0 when it is no number.
double DGWeight(const QString &text);

// The pictogram of a class: the first entry of its class digit, then the
// entry of its class and division when the text has a third character;
// -1 for none. Entries count from 0 in the table's order.
int PictogramIndex(const QString &dgclass);
// The class and division of each entry ("1", "1.4", ... "9").
QString PictogramClass(int index);
constexpr int PictogramCount = 18;

// The report, group by group.
struct DGRow {
    QString connote, details, qty, weight, unNumber, type;
    QColor background;
};
struct DGGroup {
    QString caption; // class, " - ", its description
    int pictogram = -1;
    std::vector<DGRow> rows;
    double weight = 0;
};
struct DGPlan {
    std::vector<DGGroup> groups;
    double total = 0;
};
DGPlan PlanReport(const std::vector<DGLine> &lines);
// "%.2f".
QString WeightText(double kg);

// "Summary for driver %s %s" with the driver number text and the day, or
// "Summary for %s" when the first line's driver is 0.
QString SummaryHeading(int drno, const QString &driverNumber, const QDate &today);
// "Summary for <day>" when the lines are of one day, else "Summary from
// <first> To <last>".
QString SummaryDays(const QDateTime &from, const QDateTime &to);

}
