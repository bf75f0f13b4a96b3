/*
 * Turns the server's dangerous-goods answer into lines tied to known jobs, and those lines into a
 * report grouped by class with weights summed. GatherLines ends with SortLines, and PlanReport
 * depends on that order: it opens a group whenever the class changes, so unsorted lines would
 * spread one class over several groups. The remaining functions map classes to pictograms and word
 * the headings.
 */
#include "manifests/DGManifestRules.h"

#include "link/XMLValues.h"
#include "link/ZELTools.h"


#include <algorithm>

namespace DGManifestRules {

namespace {

struct PictogramEntry {
    int major, minor;
};
// The position in this table is the index that PictogramIndex returns and PictogramClass takes
// back. The first entry of each major is also its fallback, so reordering changes both.
constexpr PictogramEntry kPictograms[PictogramCount] = {{1, 0}, {1, 4}, {1, 5}, {1, 6}, {2, 1}, {2, 2},
                                                        {2, 3}, {3, 0}, {4, 1}, {4, 2}, {4, 3}, {5, 1},
                                                        {5, 2}, {6, 1}, {6, 2}, {7, 0}, {8, 0}, {9, 0}};

QString Cut(const QString &text, int longest)
{
    return text.left(longest);
}

// Ignores case just as SortLines does; a stricter test here would split a class that was sorted
// together.
bool SameClass(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}

DGGathered GatherLines(const pugi::xml_node &replyFirst, const std::vector<TListJob> &jobs)
{
    DGGathered g;
    for (const pugi::xml_node &e : XMLChildElements(replyFirst)) {
        const int book = XMLGetNodeInteger(e, "book");
        const int bday = XMLGetNodeInteger(e, "bday");
        const auto job = std::find_if(jobs.begin(), jobs.end(),
                                      [&](const TListJob &j) { return j.book == book && j.bday == bday; });
        // Goods of a job that is not in the list are left out.
        if (job == jobs.end())
            continue;
        DGLine l;
        l.job = *job;
        // Only the copy in the line loses its stops; the caller's job keeps them.
        l.job.stops.clear();
        l.dgclass = Cut(XMLGetNodeString(e, "dgclass"), 40);
        l.dgunnumber = Cut(XMLGetNodeString(e, "dgunnumber"), 40);
        l.dgqty = Cut(XMLGetNodeString(e, "dgqty"), 40);
        l.dgload = Cut(XMLGetNodeString(e, "dgload"), 40);
        l.dgwgt = Cut(XMLGetNodeString(e, "dgwgt"), 20);
        l.description = Cut(XMLGetNodeString(e, "description"), 90);
        l.dgdescription = Cut(XMLGetNodeString(e, "dgdescription"), 60);
        const QDateTime ready = job->time;
        if (!g.fromdate.isValid())
            g.fromdate = g.todate = ready;
        // Qt orders an invalid date-time before every valid one, so it must be kept out here,
        // while in the test against todate it can never win.
        if (ready.isValid() && ready < g.fromdate)
            g.fromdate = ready;
        if (ready > g.todate)
            g.todate = ready;
        g.lines.push_back(std::move(l));
    }
    SortLines(g.lines);
    return g;
}

void SortLines(std::vector<DGLine> &lines)
{
    // Being stable, the sort keeps several lines of one job in the order of the reply.
    std::stable_sort(lines.begin(), lines.end(), [](const DGLine &a, const DGLine &b) {
        const int c = a.dgclass.compare(b.dgclass, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.job.book < b.job.book;
    });
}

double DGWeight(const QString &text)
{
    return XMLTextToDouble(text);
}

// Looks only at the first and third characters: "2.2" gives index 5, and "1.4S" gives 1. An
// unlisted minor falls back to the first entry of its major, so "2.9" gives 4. Text that doesn't
// start with a listed digit gives -1.
int PictogramIndex(const QString &dgclass)
{
    if (dgclass.isEmpty() || !dgclass[0].isDigit())
        return -1;
    const int major = dgclass[0].digitValue();
    int found = -1;
    for (int i = 0; i < PictogramCount && found < 0; ++i)
        if (kPictograms[i].major == major)
            found = i;
    if (found >= 0 && dgclass.size() >= 3 && dgclass[2].isDigit()) {
        const int minor = dgclass[2].digitValue();
        for (int i = 0; i < PictogramCount; ++i)
            if (kPictograms[i].major == major && kPictograms[i].minor == minor)
                return i;
    }
    return found;
}

QString PictogramClass(int index)
{
    // The -1 of an unknown class ends here too and gives empty text.
    if (index < 0 || index >= PictogramCount)
        return {};
    const PictogramEntry &e = kPictograms[index];
    return e.minor ? QStringLiteral("%1.%2").arg(e.major).arg(e.minor) : QString::number(e.major);
}

DGPlan PlanReport(const std::vector<DGLine> &lines)
{
    DGPlan plan;
    QString currentClass;
    for (const DGLine &l : lines) {
        const double kg = DGWeight(l.dgwgt);
        // The test for no groups is needed when the first line has an empty class: it would equal
        // the empty currentClass, and back() would have no group to return.
        if (plan.groups.empty() || !SameClass(l.dgclass, currentClass)) {
            currentClass = l.dgclass;
            DGGroup g;
            g.caption = l.dgclass + QStringLiteral(" - ") + l.dgdescription;
            g.pictogram = PictogramIndex(l.dgclass);
            plan.groups.push_back(std::move(g));
        }
        DGGroup &g = plan.groups.back();
        // The sums use the converted number, while the row shows the weight text as it was
        // received.
        g.weight += kg;
        plan.total += kg;
        DGRow r;
        const QString userno = l.job.userno;
        r.connote = userno.isEmpty() ? QString::number(l.job.book) : userno;
        r.details = l.description;
        r.qty = l.dgqty;
        r.weight = l.dgwgt;
        r.unNumber = l.dgunnumber;
        r.type = l.dgload;
        // Each group starts on a light blue line.
        r.background = g.rows.size() % 2 == 0 ? QColor(0xDF, 0xF4, 0xFF) : QColor(Qt::white);
        g.rows.push_back(std::move(r));
    }
    return plan;
}

QString WeightText(double kg)
{
    return QString::asprintf("%.2f", kg);
}

QString SummaryHeading(int drno, const QString &driverNumber, const QDate &today)
{
    const QString day = today.toString(QStringLiteral("dd/MM/yyyy"));
    // drno only selects the wording; the number shown is driverNumber.
    return drno != 0 ? QStringLiteral("Summary for driver %1 %2").arg(driverNumber, day)
                     : QStringLiteral("Summary for %1").arg(day);
}

QString SummaryDays(const QDateTime &from, const QDateTime &to)
{
    // Compares days without times, so 08:00 and 17:00 on one date give the single-day form.
    if (from.date() != to.date())
        return QStringLiteral("Summary from ") + ZELDisplayDate(from) + QStringLiteral(" To ") + ZELDisplayDate(to);
    return QStringLiteral("Summary for ") + ZELDisplayDate(from);
}

}
