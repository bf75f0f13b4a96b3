/*
 * Supplies the columns, cell contents and painting of three run sheet grids, with kind telling
 * which column a cell belongs to. The parked legs and the list of run sheets are plain text
 * obtained from RunSheetRules. The run sheet's own lines are painted cell by cell, looking up
 * their place in the layout by key. Row heights are set by line number, so SizeRunSheetRows has to
 * run again when the layout's lines change.
 */
#include "manifests/Screens/RunSheetGrids.h"

#include "board/grid/ItemGridModelImpl.h"
#include "manifests/RunSheetRules.h"

#include <QHeaderView>
#include <QWidget>
#include <QPainter>
#include <QTableView>

// The header declares these templates extern, so their code is generated here; leaving one out
// would break linking for its users.
template class ItemCells<RunSheetLineRow, TrsDisplayLine>;
template class ItemCells<PreallocLegRow, TrsJob>;
template class ItemCells<RunSheetListRow, TRunSheet>;
template class ItemGridModel<RunSheetLineRow, TrsDisplayLine>;
template class ItemGridModel<PreallocLegRow, TrsJob>;
template class ItemGridModel<RunSheetListRow, TRunSheet>;

namespace {

// Must equal the widths in the run sheet line table below, because a stop's band finds its left
// edge by multiplying this by kind.
constexpr int kRunSheetColumnWidth = 100;

constexpr TZELColumnDef kRunSheetLineColumns[] = {
    {"STOP", "STOP", 0, true, 100},     {"TYPE", "TYPE", 1, true, 100},     {"#", "#", 2, true, 100},
    {"PU/DEL", "PU/DEL", 3, true, 100}, {"CONTACTED", "CONTACTED", 4, true, 100}, {"CUST", "CUST", 5, true, 100},
    {"OWN NO.", "OWN NO.", 6, true, 100}, {"REF 1", "REF 1", 7, true, 100}, {"REF 2", "REF 2", 8, true, 100},
    {"CALLER", "CALLER", 9, true, 100}, {"RATE", "RATE", 10, true, 100},    {"PCS", "PCS", 11, true, 100},
    {"WGT", "WGT", 12, true, 100},      {"CHGQTY", "CHGQTY", 13, true, 100}, {"REQTIME", "REQTIME", 14, true, 100},
};
constexpr TZELColumnDef kPreallocLegColumns[] = {
    {"JOB", "JOB", 0, true, 60}, {"LEG", "LEG", 1, true, 40}, {"ADDRESS", "ADDRESS", 2, true, 320}};
constexpr TZELColumnDef kRunSheetListColumns[] = {{"ID", "ID", 0, true, 104},
                                                  {"Driver", "Driver", 1, true, 104},
                                                  {"Date", "Date", 2, true, 104},
                                                  {"Active", "Active", 3, true, 104},
                                                  {"Last Updated", "Last Updated", 4, true, 104}};

// The fold, edit and remove buttons of a stop line.
void PaintStopButtons(QPainter &p, int left, int top, bool expanded)
{
    p.setPen(QPen(QColor(Qt::white), 1.5));
    p.setBrush(Qt::NoBrush);
    // The buttons span 20 to 31, 52 to 67 and 77 to 92 from the band's left, so they fit inside
    // the first 100 pixel column.
    const QRect fold(left + 20, top + 8, 12, 12);
    p.drawRect(fold);
    p.drawLine(fold.left() + 3, fold.center().y(), fold.right() - 3, fold.center().y());
    // The upright turns the minus of an open stop into the plus of a folded one.
    if (!expanded)
        p.drawLine(fold.center().x(), fold.top() + 3, fold.center().x(), fold.bottom() - 3);
    const QRect edit(left + 52, top + 6, 16, 16);
    p.drawLine(edit.bottomLeft() + QPoint(2, -2), edit.topRight() + QPoint(-3, 3));
    p.drawLine(edit.bottomLeft() + QPoint(2, -2), edit.bottomLeft() + QPoint(6, -2));
    const QRect remove(left + 77, top + 6, 16, 16);
    p.setPen(QPen(QColor(0xE0, 0x50, 0x50), 2.5));
    p.drawLine(remove.topLeft() + QPoint(3, 3), remove.bottomRight() - QPoint(3, 3));
    p.drawLine(remove.topRight() + QPoint(-3, 3), remove.bottomLeft() + QPoint(3, -3));
}

}

QString RunSheetLineCells::heading(int kind) const
{
    return RunSheetRules::RunSheetTitle(kind);
}

void RunSheetLineCells::paintExpanded(QPainter &p, const ExpandedCell &e, const RunSheetLineRow &row,
                                      const TrsDisplayLine &line, int kind) const
{
    const QColor frame(0x64, 0x64, 0x64), face(0xF0, 0xF0, 0xF0);
    const QRect cell = e.cell;
    QFont font(QStringLiteral("Calibri"));
    font.setPointSize(10);
    // Keeps each cell to its own slice of what is drawn below.
    p.setClipRect(cell);
    // The row holds just a key, so its line number is searched for; -1 means the key is no longer
    // in the layout.
    const int rowIndex = [&] {
        for (int r = 0; r < int(m_layout.displayList.size()); ++r)
            if (RunSheetLayout::keyOf(m_layout.displayList[size_t(r)]) == row.key)
                return r;
        return -1;
    }();
    if (line.Linetype == lineTypeStop) {
        // The cast throws std::bad_any_cast unless the line holds exactly a TrsStop pointer, so
        // Linetype and LineObject have to be set together.
        const TrsStop *stop = std::any_cast<TrsStop *>(line.LineObject);
        // One band over the whole row: each cell draws its slice of it.
        const int left = cell.left() - kind * kRunSheetColumnWidth;
        const int top = cell.top();
        p.fillRect(cell, frame);
        p.setPen(face);
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRect(left + 3, top + 3, 20, 20), Qt::AlignLeft | Qt::AlignTop, QString::number(m_layout.stopNumber(rowIndex)));
        PaintStopButtons(p, left, top, stop->expanded);
        p.setPen(face);
        QFont small = font;
        small.setPointSize(8);
        p.setFont(small);
        // The box ends at 305, just short of the suburb at 310; the two address lines stack within
        // the 28 pixel row.
        p.drawText(QRect(left + 110, top + 1, 195, 13), Qt::AlignLeft | Qt::AlignTop, stop->address1);
        p.drawText(QRect(left + 110, top + 13, 195, 13), Qt::AlignLeft | Qt::AlignTop, RunSheetRules::StopAddressLine2(*stop));
        QFont big = font;
        big.setPointSize(12);
        big.setBold(true);
        p.setFont(big);
        p.drawText(QRect(left + 310, top + 3, 195, 22), Qt::AlignLeft | Qt::AlignTop, RunSheetRules::StopSuburbText(*stop));
        p.setFont(font);
        // Drawing at a point puts the text's baseline there, so 19 is measured to the foot of the
        // letters, not to their top.
        p.drawText(QPoint(left + 510, top + 19), QStringLiteral("Actions: %1").arg(stop->totalActions));
        p.drawText(QPoint(left + 710, top + 19), QStringLiteral("DW: "));
        p.drawText(QPoint(left + 910, top + 19), QStringLiteral("Dist from last: "));
        p.drawText(QPoint(left + 1110, top + 19), QStringLiteral("Dist from start: "));
    } else if (line.Linetype == lineTypeAction) {
        const TrsAction *action = std::any_cast<TrsAction *>(line.LineObject);
        // The first column of an action stays dark, as a margin beside its light cells.
        p.fillRect(cell, kind == 0 ? frame : face);
        if (kind > 0) {
            p.setPen(Qt::gray);
            // An outline one pixel wide is drawn one pixel beyond the rectangle's right and
            // bottom, hence the shrinking.
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            const RunSheetRules::ActionCell c = RunSheetRules::ActionCellText(*action, kind);
            QFont bold = font;
            bold.setBold(true);
            p.setPen(Qt::black);
            int x = cell.left() + 3;
            if (!c.bold.isEmpty()) {
                p.setFont(bold);
                p.drawText(QRect(x, cell.top(), cell.width(), cell.height()), Qt::AlignLeft | Qt::AlignVCenter, c.bold);
                // Measured in the bold font it was drawn in, so the plain text starts right where
                // the bold part ends.
                x += QFontMetrics(bold).horizontalAdvance(c.bold);
            }
            p.setFont(font);
            // With the cell's clip still on, a wider text box would be cut at the cell's edge.
            p.setClipping(false);
            // An address runs on over the empty cells after it.
            const int width = kind == 3 ? cell.width() * 8 : cell.right() - x;
            p.drawText(QRect(x, cell.top(), width, cell.height()), Qt::AlignLeft | Qt::AlignVCenter, c.text);
        }
    } else {
        p.fillRect(cell, frame);
    }
    // Turns clipping back on after the action branch switched it off.
    p.setClipRect(cell);
    // Without the check for a negative index, a row not found (-1) would match a dropRow of -1,
    // which means no drop.
    if (kind == 0 && rowIndex >= 0 && rowIndex == dropRow) {
        p.setPen(QPen(Qt::black, 3));
        // Four pixels inside the edge, so the three pixel bar isn't cut by the clip.
        const int y = dropBelow ? cell.bottom() - 4 : cell.top() + 4;
        p.drawLine(cell.left(), y, cell.right() - 10, y);
    } else if (e.selected && dropRow < 0) {
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawLine(cell.topLeft(), cell.topRight());
        p.drawLine(cell.bottomLeft(), cell.bottomRight());
    }
}

QString PreallocLegCells::heading(int kind) const
{
    return RunSheetRules::PreallocTitle(kind);
}

QString PreallocLegCells::text(const PreallocLegRow &, const TrsJob &leg, int kind) const
{
    return RunSheetRules::PreallocCellText(leg, kind);
}

CellStyle PreallocLegCells::style(const PreallocLegRow &, const TrsJob &, int) const
{
    CellStyle s;
    s.background = QColor(0xF0, 0xF0, 0xF0);
    return s;
}

QString RunSheetListCells::heading(int kind) const
{
    return RunSheetRules::RunSheetListTitle(kind);
}

QString RunSheetListCells::text(const RunSheetListRow &, const TRunSheet &rs, int kind) const
{
    return RunSheetRules::RunSheetListCell(rs, kind);
}

std::vector<TZELColumn> RunSheetLineColumns()
{
    return ActiveColumns(MakeColumnTable(kRunSheetLineColumns, int(std::size(kRunSheetLineColumns))));
}

std::vector<TZELColumn> PreallocLegColumns()
{
    return ActiveColumns(MakeColumnTable(kPreallocLegColumns, int(std::size(kPreallocLegColumns))));
}

std::vector<TZELColumn> RunSheetListColumns()
{
    return ActiveColumns(MakeColumnTable(kRunSheetListColumns, int(std::size(kRunSheetListColumns))));
}

void SizeRunSheetRows(QTableView *view, const RunSheetLayout &layout)
{
    // QHeaderView ignores sections it doesn't have, so the model must hold its rows first. A stop
    // with two actions takes 28 + 20 + 20 = 68 pixels.
    for (int r = 0; r < int(layout.displayList.size()); ++r)
        view->verticalHeader()->resizeSection(r, layout.lineType(r) == lineTypeStop ? 28 : 20);
}
