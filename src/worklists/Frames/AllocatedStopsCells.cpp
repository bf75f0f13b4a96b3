/*
 * Turns a list of stops into grid rows and paints a row as a card. StopRows gives a row its key
 * and its place in the list; paintExpanded then draws the stop with that row. What a card looks
 * like also depends on marked, draggedStopId and drawnRows, which are set on the cells from
 * outside before painting.
 */
#include "worklists/Frames/AllocatedStopsCells.h"

#include "board/grid/ItemGridModelImpl.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

// These match the extern template lines in the header: other files rely on the instantiations made
// here and would not link without them.
template class ItemCells<StopRow, SStop>;
template class ItemGridModel<StopRow, SStop>;

namespace allocatedstopscells {

const QColor Cream(255, 251, 240);   // clCream
const QColor Silver(192, 192, 192);  // clSilver
const QColor MarkBar(108, 255, 182); // the marked job's bar

// A shadow under and beside r: lines darkened more towards r, drawn with
// the pen masking what lies under it.
void PaintShadow(QPainter &p, const QRect &r, const QColor &brush)
{
    // The raster operation would otherwise stay in force for the bar and the texts drawn after the
    // shadow.
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    for (int n = 6; n >= 0; --n) {
        // The outermost line, n = 6, is darkened by 10 and the one at the card's edge, n = 0, by
        // 34.
        p.setPen(DarkenColorBy(brush, (6 - n) * 4 + 10));
        p.drawLine(r.left() + n, r.bottom() + n, r.right() + n + 1, r.bottom() + n);
    }
    for (int n = 6; n >= 0; --n) {
        p.setPen(DarkenColorBy(brush, (6 - n) * 4 + 10));
        p.drawLine(r.right() + n, r.top() + n, r.right() + n, r.bottom() + n);
    }
    p.restore();
}

QFont CardFont(int points)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    return f;
}

// Draws text at (x, y) as its top-left corner and returns the next line's y.
int Line(QPainter &p, int x, int y, int right, const QString &text, int points)
{
    // The same font measures and draws, so the text is shortened to fit what is painted. A right
    // edge left of x gives width 0, not a negative one.
    const QFont f = CardFont(points);
    p.setFont(f);
    const QFontMetrics fm(f);
    p.drawText(QRect(x, y, std::max(0, right - x), fm.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               fm.elidedText(text, Qt::ElideRight, std::max(0, right - x)));
    return y + fm.height() + 2;
}

}

QColor DarkenColorBy(const QColor &c, int amount)
{
    // The floor of 0 matters because QColor is invalid with a component out of range. Cream, (255,
    // 251, 240), lowered by 10 gives (245, 241, 230).
    return QColor(std::max(0, c.red() - amount), std::max(0, c.green() - amount), std::max(0, c.blue() - amount));
}

std::vector<StopRow> StopRows(const std::vector<SStop> &entries)
{
    std::vector<StopRow> rows;
    rows.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        StopRow r;
        // The stop number keeps several stops of one job apart.
        r.key = StopKey{JobKey{entries[i].job.book, entries[i].job.bday}, entries[i].stopno};
        r.index = int(i);
        rows.push_back(r);
    }
    return rows;
}

void StopCardCells::paintExpanded(QPainter &p, const ExpandedCell &e, const StopRow &row, const SStop &s, int) const
{
    using namespace allocatedstopscells;
    const QRect cell = e.cell;
    // The cell is filled before the early return, so device rows from drawnRows on come out blank.
    p.fillRect(cell, e.selected ? QApplication::palette().color(QPalette::Highlight) : QColor(Qt::white));
    if (m_device && row.index >= drawnRows)
        return;
    // A marked key with book 0 marks no card.
    const bool isMarked = marked == JobKey{s.job.book, s.job.bday} && marked.book != 0;
    // Greying is for the list that isn't the device's; a draggedStopId of 0 means no drag.
    const bool dragged = !m_device && draggedStopId != 0 && s.stop.stopid == draggedStopId;
    const QColor ink = dragged ? Silver : QColor(Qt::black);

    p.setRenderHint(QPainter::Antialiasing, false);
    // The card ends 6 pixels short of the cell's right and bottom edges, which is as far as the
    // shadow's lines are shifted.
    const QRect card(QPoint(cell.left() + 5, cell.top() + 5), QPoint(cell.right() - 6, cell.bottom() - 6));
    p.setBrush(Cream);
    p.setPen(QPen(isMarked && !dragged ? QColor(Qt::black) : Silver, 1));
    p.drawRoundedRect(card, 5, 5);
    if (isMarked) {
        PaintShadow(p, card, Cream);
        p.setBrush(dragged ? Silver : MarkBar);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRect(QPoint(cell.left() + 6, cell.top() + 6), QPoint(cell.left() + 15, cell.bottom() - 7)), 5,
                          5);
        p.setBrush(Cream);
    }

    p.setPen(ink);
    const int right = card.right() - 3;
    int y = cell.top() + 8;
    // The number column ends at 58, two pixels before the address column starts, or sooner on a
    // narrow card.
    const int numberRight = std::min(cell.left() + 58, right);
    y = Line(p, cell.left() + 20, y, numberRight, QString::number(s.job.book), 10);
    y = Line(p, cell.left() + 20, y, numberRight, s.job.rate, 10);
    // Pieces and weight on a line each: together they are wider than the
    // number's column and would be cut before the weight.
    y = Line(p, cell.left() + 20, y, numberRight, QStringLiteral("%1pc").arg(s.job.pcs), 7);
    Line(p, cell.left() + 20, y, numberRight, QStringLiteral("%1kg").arg(s.job.wgt), 7);

    int textRight = right;
    // Stop 0 carries "PU" in the corner. The suburb's right edge moves in to leave a gap of 4
    // pixels before it.
    if (s.stopno == 0) {
        p.setFont(CardFont(10));
        const QString pu = QStringLiteral("PU");
        const int w = QFontMetrics(p.font()).horizontalAdvance(pu);
        // drawText with a point takes the baseline, so the ascent is added to line up with the
        // other top-aligned texts.
        p.drawText(QPoint(cell.right() - w - 10, cell.top() + 8 + QFontMetrics(p.font()).ascent()), pu);
        textRight = cell.right() - w - 14;
    }
    // y goes back to the top for the second column.
    y = Line(p, cell.left() + 60, cell.top() + 8, textRight, s.stop.sub, 10);
    y = Line(p, cell.left() + 60, y, right, s.stop.name, 7);
    y = Line(p, cell.left() + 60, y, right, s.stop.addr, 7);
    if (s.stopno == 0)
        Line(p, cell.left() + 60, y, right, s.job.finstr, 7);

    if (e.selected) {
        QPen focus(QColor(Qt::black), 1, Qt::DotLine);
        p.setPen(focus);
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past its rectangle at the right and bottom, so the
        // rectangle is made smaller to stay inside the cell.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}
