/*
 * Supplies the check list's columns, texts and colours, and paints the cells of an expanded row.
 * Texts come from checklist::CellText, both through text and for the first line that paintExpanded
 * draws. paintExpanded works from the bottom up: the lines below are drawn in the plain font while
 * the column settles the font and colour of the first line, which is drawn last.
 */
#include "settings/Frames/CheckListCells.h"

#include "board/grid/JobCellPaint.h"
#include "jobs/TListJob.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "settings/CheckListRules.h"

#include <QPainter>

namespace {

const QColor CheckListCream(255, 251, 240);

void SetIfColour(QColor &c, int value)
{
    // A value that gives no valid colour leaves c as it was, so the caller sets its fallback
    // beforehand.
    const QColor v = ColourOf(value);
    if (v.isValid())
        c = v;
}

}

// heading uses the column number as an index into this table, so the entries have to stand in the
// order of checklist::Column.
const TZELColumnDef CheckListCells::Columns[] = {
    {"Times Up", "Times Up", checklist::TimesUp, true, 55}, {"Job No", "Job No", checklist::JobNo, true, 54},
    {"Client", "Client", checklist::Client, true, 58},       {"From", "From", checklist::From, true, 150},
    {"To", "To", checklist::To, true, 151},                  {"Serv", "Serv", checklist::Serv, true, 30},
    {"St", "St", checklist::St, true, 29},                   {"Veh", "Veh", checklist::Veh, true, 42},
    {"Driver", "Driver", checklist::Driver, true, 44},       {"Ready", "Ready", checklist::Ready, true, 57},
    {"Alloc", "Alloc", checklist::Alloc, true, 53},          {"P/Up", "P/Up", checklist::PUp, true, 45},
    {"Split", "Split", checklist::Split, true, 74},          {"Despatch Note", "Despatch Note", checklist::DespatchNote, true, 64},
};
const int CheckListCells::ColumnCount = int(std::size(Columns));

QString CheckListCells::text(const SJob &, const TListJob &job, int kind) const
{
    // The time is read again at each call, so Times Up counts to the moment the text is asked for.
    return checklist::CellText(job, kind, GetTimeNow());
}

QColor CheckListCells::selectedBackground() const
{
    // paintExpanded fills a selected cell with this same colour.
    return SelectedJobFill();
}

QString CheckListCells::heading(int kind) const
{
    return kind >= 0 && kind < ColumnCount ? QString::fromLatin1(Columns[kind].heading) : QString();
}

CellStyle CheckListCells::headingStyle() const
{
    return jobcell::HeadingStyle();
}

CellStyle CheckListCells::groupStyle() const
{
    CellStyle s;
    s.background = CheckListCream;
    s.foreground = Qt::black;
    return s;
}

void CheckListCells::paintExpanded(QPainter &p, const ExpandedCell &e, const SJob &row, const TListJob &j, int kind) const
{
    const QRect cell = e.cell;
    const bool lit = e.selected;
    const QColor ink = lit ? QColor(Qt::yellow) : QColor(Qt::black);
    p.setClipRect(cell);
    p.fillRect(cell, lit ? SelectedJobFill() : CheckListCream);

    // Starts plain whatever the row's font is; the switch below may make it bold or italic for the
    // first line only.
    QFont first = e.font;
    first.setBold(false);
    first.setItalic(false);
    QColor firstColour = ink;
    const QRect area = cell.adjusted(4, 0, -1, 0);
    const auto draw = [&](const QRect &r, const QString &t, Qt::Alignment align) {
        p.drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(t, Qt::ElideRight, r.width()));
    };
    // The painter takes a copy of the font, so later changes to first have no effect on the lines
    // below until setFont is called again.
    p.setFont(first);
    p.setPen(ink);
    const int step = p.fontMetrics().height();
    switch (kind) {
    case checklist::JobNo:
        if (j.remotebook > 0)
            draw(QRect(area.left(), cell.top() + step, area.width(), step), QStringLiteral("RJ# %1").arg(j.remotebook),
                 Qt::AlignLeft);
        // Job numbers below __global_first_jobno take the style set for permanent jobs.
        if (j.book < __global_first_jobno) {
            first.setBold(PrefPermanentBold);
            first.setItalic(PrefPermanentItalic);
        }
        break;
    case checklist::Client:
        if (!j.lineinfo.trimmed().isEmpty())
            draw(QRect(area.left(), cell.top() + step, area.width(), step), j.lineinfo.trimmed(), Qt::AlignLeft);
        if (j.colour != ListJobColour::White) {
            // The job's colour replaces the yellow ink too, so it also shows on a selected row.
            first.setBold(true);
            SetIfColour(firstColour, j.colour);
        }
        break;
    case checklist::From:
    case checklist::To: {
        const QStringList block = jobcell::AddressBlock(j, kind == checklist::To);
        // The block starts 14 pixels below the cell's top and ends just above its bottom. Its
        // lines are not shortened with dots like the others; the clip cuts them at the cell's
        // edge.
        const QRect r(area.left(), cell.top() + 18 - 4, area.width(), cell.bottom() - 2 - (cell.top() + 14));
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop, block.join(u'\n'));
        break;
    }
    case checklist::Serv: {
        const int line = p.fontMetrics().height() + 2;
        // Entries run from 1 to 5 and stop at the first blank one, so anything after a gap is not
        // drawn.
        for (int n = 1; n <= 5 && !j.extra[size_t(n)].trimmed().isEmpty(); ++n) {
            const QRect r(area.left(), cell.top() + n * line, area.width(), line);
            draw(r, j.extra[size_t(n)].trimmed(), Qt::AlignLeft);
            // An entry without a driver of its own shows the job's driver. The number is filled to
            // four digits, 7 as 0007.
            if (PrefAllowMultiDriver)
                draw(r, QString::asprintf("%.4d", j.mdrno[size_t(n)] >= 1 ? j.mdrno[size_t(n)] : j.drno), Qt::AlignRight);
        }
        // The service may be missing, and the first line then stays plain. The vehicle is handled
        // the same way below.
        if (j.svc) {
            first.setItalic(j.svc->Italic);
            SetIfColour(firstColour, j.svc->color);
        }
        break;
    }
    case checklist::Veh:
        if (j.veh) {
            first.setBold(j.veh->Bold);
            first.setItalic(j.veh->Italic);
            SetIfColour(firstColour, j.veh->color);
        }
        break;
    default:
        break;
    }
    p.setFont(first);
    p.setPen(firstColour);
    QString top = text(row, j, kind);
    const QRect firstLine(area.left(), cell.top(), area.width(), 18);
    // When extra lines with drivers follow, the first line carries the job's driver at the right
    // as they do, provided despno is not blank.
    if (kind == checklist::Serv && PrefAllowMultiDriver && !j.extra[1].trimmed().isEmpty()) {
        top = top.trimmed();
        if (!j.despno.trimmed().isEmpty())
            draw(firstLine, QString::asprintf("%.4d", j.drno), Qt::AlignRight);
    }
    draw(firstLine, top, Qt::AlignLeft);
}
