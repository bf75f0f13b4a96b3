/*
 * Works out what a drop box cell says and how it looks, going by the column kind and the job. Text
 * comes from dropbox::CellText, while style stacks the highlight colours into one background.
 * paintExtras then adds what text and colour can't show: the service marks, the tick and the frame
 * of a marked row. The fields active, firstKind and lastKind are read here but set from outside.
 */
#include "worklists/DropBoxCells.h"

#include "board/BoardColours.h"
#include "board/grid/JobCellPaint.h"
#include "jobs/TListJob.h"
#include "link/Clock.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"
#include "worklists/DropBoxColumns.h"
#include "worklists/DropBoxRules.h"

#include <QPainter>

namespace {

// The despatcher's selection: white-on-blue becomes yellow on this blue.
constexpr int DropBoxSelectedValue = 0xFF953D;

// The range test comes before the index, so a job with area 0 or 50 never reaches the table.
bool BoxZoneColouredArea(int sa)
{
    return PrefZoneColouringAndSorting && sa >= 1 && sa <= 49 && __global_colourareas[size_t(sa)];
}

jobcell::MarkedField BoxFieldOf(int kind)
{
    switch (kind) {
    case DropBoxCol::JobNo: return jobcell::MarkedField::JobNo;
    case DropBoxCol::Client: return jobcell::MarkedField::Client;
    case DropBoxCol::Service: return jobcell::MarkedField::Service;
    default: return jobcell::MarkedField::Other;
    }
}

// A tick in a small box: the row goes with a drag of several.
void PaintBoxMarkedPicture(QPainter &p, const QRect &cell)
{
    // For a cell at (0, 0) the box covers x 1 to 12 and y 3 to 14, and the tick runs (3, 9), (6,
    // 12), (10, 5).
    const QRect box(cell.left() + 1, cell.top() + 3, 12, 12);
    p.setPen(QColor(0, 90, 0));
    p.setBrush(QColor(220, 245, 220));
    p.drawRect(box);
    QPen tick(QColor(0, 120, 0));
    tick.setWidth(2);
    p.setPen(tick);
    p.drawLine(box.left() + 2, box.top() + 6, box.left() + 5, box.bottom() - 2);
    p.drawLine(box.left() + 5, box.bottom() - 2, box.right() - 2, box.top() + 2);
}

}

QString DropBoxCells::text(const SJob &row, const TListJob &job, int kind) const
{
    // The first column of a marked row carries its mark instead of the time.
    if (row.selected && kind == DropBoxCol::Ready)
        return QString();
    return dropbox::CellText(job, kind, GetTimeNow());
}

CellStyle DropBoxCells::style(const SJob &, const TListJob &job, int kind) const
{
    using jobcell::SetColour;
    CellStyle s;
    // The steps run from weakest to strongest: a colour set later replaces an earlier one, so
    // reordering them changes which highlight wins. Dangerous goods come last.
    QColor b = boardcolour::Cream;
    if (job.pri)
        SetColour(b, PrefPriorityColour);
    if (job.highlight)
        SetColour(b, PrefHighlightColour);
    if (jobcell::Has(job.bflags, 'A'))
        SetColour(b, PrefAdvancedAndPermJobsColour);
    if (job.svc)
        SetColour(b, job.svc->lineColour);
    // The two suburb cells look up their own suburb, so one row can show two zone colours. A
    // suburb without a zone record keeps the colour reached so far.
    if ((kind == DropBoxCol::From || kind == DropBoxCol::To) && BoxZoneColouredArea(job.sa))
        if (const TSuburbZoneColour *z = jobcell::ZoneColours(kind == DropBoxCol::From ? job.frs : job.tos))
            SetColour(b, z->bcolour);
    if (!job.dg.isEmpty())
        SetColour(b, PrefDangerousGoodsColour);
    QColor f = Qt::black;
    jobcell::FieldLook(job, BoxFieldOf(kind), s.bold, s.italic, f);
    s.background = b;
    s.foreground = f;
    return s;
}

void DropBoxCells::paintExtras(QPainter &p, const QRect &cell, const SJob &row, const TListJob &job, int kind) const
{
    // These marks are painted before the test for a marked row, so unmarked rows get them too.
    if (kind == DropBoxCol::Service) {
        jobcell::MarkColumns marks;
        marks.contact = -1;
        marks.jobNo = -1;
        marks.service = DropBoxCol::Service;
        jobcell::PaintMarks(p, cell, cell.top(), job, kind, marks, true);
    }
    if (!row.selected)
        return;
    if (kind == DropBoxCol::Ready)
        PaintBoxMarkedPicture(p, cell);
    // A marked row is framed as the selected one is.
    p.setPen(boardcolour::ButtonShadow);
    // Neighbouring cells' lines join into one frame. The sides close at firstKind and lastKind, so
    // these must follow the columns shown: lastKind is 6 when the depot column is hidden.
    p.drawLine(cell.topLeft(), cell.topRight());
    p.drawLine(cell.bottomLeft(), cell.bottomRight());
    if (kind == firstKind)
        p.drawLine(cell.topLeft(), cell.bottomLeft());
    if (kind == lastKind)
        p.drawLine(cell.topRight(), cell.bottomRight());
}

QString DropBoxCells::heading(int kind) const
{
    // The table's closing entry has kind -1 and an empty heading, so -1 and an unknown kind both
    // give an empty text.
    for (const TZELColumnDef &c : DropBoxColumnTable)
        if (c.kind == kind)
            return QString::fromLatin1(c.heading);
    return QString();
}

CellStyle DropBoxCells::headingStyle() const
{
    return jobcell::HeadingStyle();
}

CellStyle DropBoxCells::groupStyle() const
{
    CellStyle s;
    s.background = boardcolour::Cream;
    s.foreground = Qt::black;
    return s;
}

QColor DropBoxCells::selectedBackground() const
{
    // Both selection colours hang on active and so change together; an invalid QColor stands for
    // no colour.
    return active ? ColourOf(DropBoxSelectedValue) : QColor();
}

QColor DropBoxCells::selectedForeground() const
{
    return active ? QColor(Qt::yellow) : QColor();
}
