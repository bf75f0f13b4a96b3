/*
 * Paints one whole tile per driver, in layers that cover one another: background, number, the
 * small line under it, late bars and the selection frame. The driver is found from the line, order
 * and kind of the cell, and the panel tells which driver is selected, his allocated count and the
 * colour to use. What the small line says is decided by DetailedCellText; the code here only
 * places and colours it.
 */
#include "drivers/Frames/DetailedDriverCells.h"

#include "board/BoardColours.h"
#include "drivers/DriverListRules.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "drivers/LateWork.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/ZELTools.h"

#include <QCheckBox>
#include <QPainter>

namespace {

// Null both for a place without a driver (number 0) and for a number GetDriverDetails does not
// know, so callers need a single test.
const TdriverDetails *TileDriver(const DriverLine &line, const DriverOrder &order, int kind)
{
    const int drno = DriverLineModel::DriverOf(line, order, kind);
    return drno ? GetDriverDetails(drno) : nullptr;
}

}

QString DetailedDriverCells::text(const DriverLine &line, const DriverOrder &order, int kind) const
{
    const TdriverDetails *d = TileDriver(line, order, kind);
    return d ? d->despno : QString();
}

void DetailedDriverCells::paintExpanded(QPainter &g, const ExpandedCell &e, const DriverLine &line,
                                        const DriverOrder &order, int kind) const
{
    const QRect cell = e.cell;
    // The base colour is filled before the driver is looked up, so that a tile without a driver is
    // still painted.
    g.fillRect(cell, e.base);
    const TdriverDetails *d = TileDriver(line, order, kind);
    if (!d)
        return;
    const bool isSelected = d->drNumber == m_panel->selectedDriver();
    if (isSelected)
        g.fillRect(cell, m_panel->selectedColour());
    const int allocated = m_panel->allocatedOf(d->drNumber);
    const driverlist::DetailedCell text = driverlist::DetailedCellText(
        *d, allocated, m_panel->ShowGPSSuburb && m_panel->ShowGPSSuburb->isChecked(), GetTimeNow().date());

    const QColor numberColour = d->drloggedon == dsLoggedOff ? QColor(Qt::red) : QColor(Qt::black);
    QFont big(QStringLiteral("Arial"));
    big.setPointSize(isSelected ? 15 : 12);
    big.setBold(isSelected);
    g.setFont(big);
    g.setPen(numberColour);
    const int numberHeight = QFontMetrics(big).height();
    g.drawText(QRect(cell.x(), cell.y() + 2, cell.width(), numberHeight), Qt::AlignHCenter | Qt::AlignTop, text.number);

    QFont small(QStringLiteral("Arial"));
    small.setPointSize(7);
    const QFontMetrics sm(small);
    // The small line ends 7 pixels above the tile's bottom: in a tile at y 100 and 50 high,
    // lineBottom is 143.
    const int lineBottom = cell.y() + cell.height() - 7;
    const QRect under(cell.x(), lineBottom - sm.height(), cell.width(), sm.height());
    const int centre = cell.x() + cell.width() / 2;
    // Right-aligns the text to end 3 pixels short of the centre. A text too wide for that starts
    // at the tile's left edge and runs past the centre instead, so its beginning stays visible:
    // with the tile at 0 and centre 40, a width of 30 ends at 37 and a width of 50 ends at 50.
    const auto leftOfCentre = [&](const QString &t) {
        const int right = std::max(cell.x() + sm.horizontalAdvance(t), centre - 3);
        g.drawText(QRect(cell.x(), under.y(), right - cell.x(), under.height()), Qt::AlignRight | Qt::AlignVCenter, t);
    };
    const auto rightOfCentre = [&](const QString &t) {
        g.drawText(QRect(centre + 3, under.y(), cell.right() - centre - 3, under.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, t);
    };
    switch (text.line) {
    case driverlist::DetailedCell::Line::HeadingTo:
        small.setBold(true);
        g.setFont(small);
        g.setPen(boardcolour::Green);
        leftOfCentre(text.left);
        rightOfCentre(text.right);
        break;
    case driverlist::DetailedCell::Line::Free:
        small.setBold(true);
        g.setFont(small);
        g.setPen(boardcolour::Green);
        g.drawText(under, Qt::AlignHCenter | Qt::AlignVCenter, text.centre);
        break;
    case driverlist::DetailedCell::Line::Working:
        small.setBold(isSelected);
        g.setFont(small);
        g.setPen(numberColour);
        leftOfCentre(text.left);
        if (!text.right.isEmpty())
            rightOfCentre(text.right);
        break;
    }

    if (d->drJobs > 0) {
        // Bars are drawn only for a driver with jobs in drJobs. LateBarRects gets the larger of
        // the two counts, so 3 jobs and 5 allocated pass 5.
        const latework::LateBars bars = latework::LateBarRects(cell, *d, std::max(d->drJobs, allocated));
        if (!bars.pickups.isEmpty())
            g.fillRect(bars.pickups, Qt::red);
        if (!bars.drops.isEmpty())
            g.fillRect(bars.drops, Qt::red);
    }
    // Drawn last so that no fill covers it. A one-pixel pen draws drawRect one pixel beyond the
    // rectangle's width and height, hence -2: in a tile spanning 0 to 79 the frame runs from 1 to
    // 78.
    if (isSelected) {
        g.setPen(QPen(Qt::black, 1, Qt::DotLine));
        g.drawRect(cell.adjusted(1, 1, -2, -2));
    }
}
