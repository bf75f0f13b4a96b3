/*
 * Gives the text, colours, tooltips and extra marks of the cells in the two job grids. Each cell
 * is asked for by column kind, a number that is also the index into the grid's table of columns.
 * Text is looked for first among the leading columns both grids share, then in the block of rate
 * and load columns, then in the grid's own switch. Styles start from rowStyle, which the two grids
 * share, and each grid then changes single cells. ManifestCells also reads its list of jobs, to
 * compare a job with the next, and the drop place set while a drag passes.
 */
#include "manifests/Screens/ManifestBuilderCells.h"

#include "board/grid/JobCellPaint.h"
#include "board/grid/SJob.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TListJob.h"
#include "link/Clock.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "manifests/ManifestRules.h"
#include "manifests/Screens/ManifestMarks.h"

#include <QPainter>

#include <optional>

namespace {

// The number in each entry equals its place, and headingOf indexes the table by it. Moving a
// column means changing the cases in text and style, the 9 to 14 load range and the sort limit of
// 16 in AvailableJobsPane with it.
constexpr TZELColumnDef kAvailableDefs[] = {
    {"Contacted", "Contacted", 0, true, 64}, {"Job No", "Job No", 1, true, 64}, {"Cust", "Cust", 2, true, 64},
    {"Own No", "Own No", 3, true, 64},       {"Ref 1", "Ref 1", 4, true, 64},   {"Ref 2", "Ref 2", 5, true, 64},
    {"Drno", "Drno", 6, true, 64},           {"From", "From", 7, true, 64},     {"To", "To", 8, true, 64},
    {"Rate", "Rate", 9, true, 64},           {"Pcs", "Pcs", 10, true, 64},      {"Wgt", "Wgt", 11, true, 64},
    {"DWgt", "DWgt", 12, true, 64},          {"Vol", "Vol", 13, true, 64},      {"ChgQty", "ChgQty", 14, true, 64},
    {"ReqTime", "ReqTime", 15, true, 64},    {"BTime", "BTime", 16, true, 64},  {"LC%", "LC%", 17, true, 64},
    {"", "", 18, true, 64},
};

// Kinds 1 to 5 mean the same here as in the available grid, but from 6 on they part: 8 is To there
// and Rate here. A kind from one grid must not be used with the other.
constexpr TZELColumnDef kManifestDefs[] = {
    {"Contacted", "Contacted", 0, true, 64}, {"Job No", "Job No", 1, true, 64},     {"Cust", "Cust", 2, true, 64},
    {"Own No", "Own No", 3, true, 64},       {"Ref 1", "Ref 1", 4, true, 64},       {"Ref 2", "Ref 2", 5, true, 64},
    {"Caller", "Caller", 6, true, 64},       {"Suburb", "Suburb", 7, true, 64},     {"Rate", "Rate", 8, true, 64},
    {"Pcs", "Pcs", 9, true, 64},             {"Wgt", "Wgt", 10, true, 64},          {"DWgt", "DWgt", 11, true, 64},
    {"Vol", "Vol", 12, true, 64},            {"ChgQty", "ChgQty", 13, true, 64},    {"Dist", "Dist", 14, true, 64},
    {"Travel", "Travel", 15, true, 64},      {"ReqTime", "ReqTime", 16, true, 64},  {"DW Start", "DW Start", 17, true, 64},
    {"DW Finish", "DW Finish", 18, true, 64}, {"HT", "HT", 19, true, 64},
};

// Zero and below give an empty cell, so the grid shows only figures that say something.
QString count(int n)
{
    return n >= 1 ? QString::number(n) : QString();
}

// Whole kilograms, rounded down: 2999 grams show 2, 999 show 0, and only a weight below 1 gram is
// blank.
QString deadWeight(int grams)
{
    return grams >= 1 ? QString::number(grams / 1000) : QString();
}

// Three decimals, so 1.25 reads 1.250; a volume too small for them still shows as 0.000 and not as
// a blank.
QString volume(double v)
{
    return v > 0 ? QString::asprintf("%.3f", v) : QString();
}

QString customer(const TListJob &j)
{
    return PrefCustomerName ? j.CustName.str() : j.client.str();
}

// A grid's heading of a column kind from its table, but for the number
// column, which says which number it shows.
QString headingOf(const TZELColumnDef *defs, int columns, int kind, const QString &smsCaption)
{
    if (kind == 3)
        return prefManShowSMSNumber ? smsCaption : QStringLiteral("Own No");
    return kind >= 0 && kind < columns ? QString::fromLatin1(defs[kind].heading) : QString();
}

// The columns both grids lead with, of the same kinds: the job number, the
// customer, the SMS or own number and the two references.
std::optional<QString> leadingText(const TListJob &j, int kind)
{
    // No value means the kind is not a leading column, and the caller looks further. An empty
    // reference is still an answer, so the search ends there with a blank cell.
    switch (kind) {
    case 1: return QString::number(j.book);
    case 2: return customer(j);
    case 3: return prefManShowSMSNumber ? j.sms.str() : j.userno.str();
    case 4: return j.cref1;
    case 5: return j.cref2;
    default: return std::nullopt;
    }
}

// The rate and the load after it, in the same order in both grids; counted
// from the rate's column.
QString loadText(const TListJob &j, int fromRate)
{
    // The callers subtract their own rate column: kind 11 is 2, the weight, in the available grid,
    // and 3, the dead weight, in the manifest grid.
    switch (fromRate) {
    case 0: return j.rate;
    case 1: return count(j.pcs);
    case 2: return count(j.wgt);
    case 3: return deadWeight(j.dwgt);
    case 4: return volume(j.vol);
    case 5: return count(j.qty);
    default: return {};
    }
}

// The stop a job's manifest place stands for.
const TListJobStop *manifestStop(const TListJob &j)
{
    if (IsPickupOnly(j))
        return j.stops.empty() ? nullptr : &j.stops[0];
    return j.stops.size() > 1 ? &j.stops[1] : nullptr;
}

// The late colours of the ready time, by the server's clock.
void lateColours(const TListJob &j, CellStyle &s)
{
    // Without a ready time there is nothing to be late against, and the row keeps its plain text
    // colour.
    if (!j.time.isValid())
        return;
    const QDateTime now = GetTimeNow();
    // True once the clock is past the ready time by more than the minutes; a negative number moves
    // the mark ahead of the ready time.
    const auto later = [&](int minutes) { return now > j.time.addSecs(qint64(minutes) * 60); };
    if (PrefUnallocatedMins1 != -9999 && PrefUnallocatedMins1 >= 0 && PrefUnallocatedColour1 != ColourNone
        && later(PrefUnallocatedMins1))
        s.foreground = ColourOf(PrefUnallocatedColour1);
    // Tested after the first limit, so it wins when both have passed: with limits of 10 and 20
    // minutes, a job 25 minutes late has the second colour.
    if (PrefUnallocatedMins2 != -9999 && PrefUnallocatedMins2 >= 0 && PrefUnallocatedColour2 != ColourNone
        && later(PrefUnallocatedMins2))
        s.foreground = ColourOf(PrefUnallocatedColour2);
    // An advanced job counts its limits back from the ready time: ready at 10:00 with a limit of
    // 30, the colour applies from just after 09:30. These tests come last and replace the colours
    // set above; both limits must be set for either to count.
    if (j.advanced && PrefUnallocatedMins1 != -9999 && PrefUnallocatedMins2 != -9999) {
        if (PrefUnallocatedMins1 >= 0 && later(-PrefUnallocatedMins1))
            s.foreground = ColourOr(PrefUnallocatedColour2, s.foreground);
        if (PrefUnallocatedMins2 >= 0 && later(-PrefUnallocatedMins2))
            s.foreground = ColourOr(PrefUnallocatedColour1, s.foreground);
    }
}

}

CellStyle ManifestJobCells::rowStyle(const TListJob &j) const
{
    // The order of the tests is the order of precedence, since each one that holds replaces the
    // background before it. A priority job that is also highlighted shows the highlight colour,
    // and a line colour of its service covers both.
    CellStyle s;
    s.background = ColourOf(PrefManBackground);
    s.foreground = ColourOf(PrefManFont);
    if (j.pri && PrefPriorityColour != ColourNone)
        s.background = ColourOf(PrefPriorityColour);
    if (j.highlight && PrefHighlightColour != ColourNone)
        s.background = ColourOf(PrefHighlightColour);
    if (j.bflags.contains(QLatin1Char('A')) && PrefAdvancedAndPermJobsColour != ColourNone)
        s.background = ColourOf(PrefAdvancedAndPermJobsColour);
    if (j.svc && j.svc->lineColour != ColourNone)
        s.background = ColourOr(j.svc->lineColour, s.background);
    // Only the text colour can change here, so lateness shows on whatever background the row has.
    lateColours(j, s);
    // The last background test, so this code covers every colour chosen above, in capitals or not.
    if (j.tolvanCode.compare(QLatin1String("RTG"), Qt::CaseInsensitive) == 0)
        s.background = QColor(130, 236, 162);
    return s;
}

CellStyle ManifestJobCells::style(const SJob &, const TListJob &job, int) const
{
    return rowStyle(job);
}

QColor ManifestJobCells::selectedBackground() const
{
    return QColor(61, 149, 255);
}

CellStyle ManifestJobCells::headingStyle() const
{
    return jobcell::HeadingStyle();
}

void ManifestJobCells::paintExtras(QPainter &p, const QRect &cell, const SJob &, const TListJob &job, int kind) const
{
    // The marks go in the Contacted column alone, from the job's flags.
    if (kind == 0)
        ManifestMarks::Paint(p, cell, job.bflags, ManifestMarks::Places{});
}

// ---- the available jobs ----------------------------------------------------------

const TZELColumnDef *AvailableCells::Defs()
{
    return kAvailableDefs;
}

QString AvailableCells::heading(int kind) const
{
    return headingOf(kAvailableDefs, Columns, kind, QStringLiteral("SMS No"));
}

QString AvailableCells::text(const SJob &, const TListJob &j, int kind) const
{
    if (std::optional<QString> leading = leadingText(j, kind))
        return *leading;
    if (kind >= 9 && kind <= 14)
        return loadText(j, kind - 9);
    switch (kind) {
    // The driver shows only on a job that has a driver number, even where despno holds text.
    case 6: return j.drno != 0 ? j.despno : QString();
    case 7: return j.fromsub;
    case 8: return j.tosub;
    case 15: return ManifestRules::ReadyTimeText(j, LocalToday());
    case 16: return ManifestRules::GridTime(j.time_b, LocalToday());
    case 17: return j.GetGetcodeConfidence();
    default: return {};
    }
}

CellStyle AvailableCells::style(const SJob &, const TListJob &j, int kind) const
{
    CellStyle s = rowStyle(j);
    // The second reference takes the job's own colour in place of the late colour; white stands
    // for no colour of its own.
    if (kind == 5 && j.colour != ListJobColour::White) {
        s.bold = true;
        s.foreground = ColourOf(j.colour);
    }
    return s;
}

// ---- the chosen manifest's jobs ------------------------------------------------------

const TZELColumnDef *ManifestCells::Defs()
{
    return kManifestDefs;
}

QString ManifestCells::heading(int kind) const
{
    return headingOf(kManifestDefs, Columns, kind, QStringLiteral("SMS Number"));
}

QString ManifestCells::text(const SJob &, const TListJob &j, int kind) const
{
    if (std::optional<QString> leading = leadingText(j, kind))
        return *leading;
    if (kind >= 8 && kind <= 13)
        return loadText(j, kind - 8);
    switch (kind) {
    case 6: return j.caller;
    case 7: return IsPickupOnly(j) ? QStringLiteral("P/U - ") + j.fromsub.str() : j.tosub.str();
    case 14: return count(j.mandist);
    case 15: return ManifestRules::HoursMinutes(j.mantime);
    case 16: return ManifestRules::ReadyTimeText(j, LocalToday());
    case 17: return PrintTimeHHMM(j.mandws);
    case 18: return PrintTimeHHMM(j.mandwf);
    case 19: {
        const TListJobStop *stop = manifestStop(j);
        // The two parts are added before the test, so 10 and -10 leave the cell blank, while 10
        // and 5 show 15.
        const int minutes = stop ? stop->handletime + stop->handletimemod : 0;
        return minutes != 0 ? QString::number(minutes) : QString();
    }
    default: return {};
    }
}

CellStyle ManifestCells::style(const SJob &, const TListJob &j, int kind) const
{
    CellStyle s = rowStyle(j);
    // A job the server has allocated already stays on its manifest, marked.
    if (j.time_a.isValid()) {
        // Replaces the late colour, so an allocated job no longer shows as late.
        s.italic = true;
        s.foreground = Qt::darkGray;
    }
    // The Travel and ReqTime cells warn when this job's times and the next one's do not follow.
    // Without a list to look in, there is no check.
    if ((kind == 15 || kind == 16) && jobs) {
        const TListJob *next = nullptr;
        // Comparing i + 1 with the size keeps the loop off an empty list, where size less one
        // would wrap round to a huge number. The last job finds no next one, and the rule is asked
        // with null.
        for (size_t i = 0; i + 1 < jobs->size(); ++i)
            if ((*jobs)[i].book == j.book && (*jobs)[i].bday == j.bday)
                next = &(*jobs)[i + 1];
        if (ManifestRules::WindowsOutOfOrder(j, next)) {
            // Set after the allocated marking, so the warning colours win; the italics of an
            // allocated job remain.
            s.background = Qt::red;
            s.foreground = Qt::yellow;
            s.bold = true;
        }
    }
    return s;
}

QString ManifestCells::toolTip(const SJob &, const TListJob &j, int) const
{
    if (!j.time_a.isValid())
        return {};
    // The job's own driver text comes first; the display number is looked up only when that is
    // empty.
    return j.drno != 0 ? QStringLiteral("Allocated to driver %1").arg(j.despno.isEmpty() ? GetDriverDisplayNumber(j.drno) : j.despno)
                       : QStringLiteral("Allocated");
}

void ManifestCells::paintExtras(QPainter &p, const QRect &cell, const SJob &row, const TListJob &job, int kind) const
{
    ManifestJobCells::paintExtras(p, cell, row, job, kind);
    // The base marks are already painted by now, so the bar lies over them. It is drawn only in
    // the first column kind of the row whose key is dropKey.
    if (kind != 0 || !(row.key == dropKey))
        return;
    // Where the dragged job would go: a bar over the row, or under the last.
    p.save();
    p.setPen(QPen(Qt::black, 3));
    // In a row 18 high from 100 to 117, the bar runs at 104, or at 113 when the job would go
    // below. Four pixels in, the 3 wide pen stays inside the cell.
    const int y = dropBelow ? cell.bottom() - 4 : cell.top() + 4;
    p.drawLine(cell.left(), y, cell.right() - 10, y);
    // Puts the painter's pen back, so cells painted after this one do not inherit the thick black
    // line.
    p.restore();
}
