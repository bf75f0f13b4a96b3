/*
 * Draws one cell of the detailed driver grid in layers. The model gives only a place in the
 * panel's order; the driver, the selection, its colour and the allocated count are read from the
 * panel at each paint, and the wording comes from the driver list rules. Each layer goes over the
 * one before: base fill, selection fill, number, small line, late bars, dotted frame.
 */
#include "drivers/Frames/DriverCellDelegate.h"

#include "drivers/DriverListRules.h"
#include "drivers/Frames/DriverCellGridModel.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "drivers/LateWork.h"
#include "jobs/TdriverDetails.h"
#include "link/ZELTools.h"

#include <QCheckBox>
#include <QPainter>
#include <QStyle>

namespace {

const QColor kGreen(0, 128, 0);

}

DriverCellDelegate::DriverCellDelegate(TFrameDriverList *panel, QObject *parent)
    : QStyledItemDelegate(parent), m_panel(panel)
{
}

void DriverCellDelegate::paint(QPainter *g, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = option.rect;
    const QColor gridColour = option.palette.color(QPalette::Base);
    // A cell past the last driver carries -1, so it gets the base fill and nothing more.
    const int i = index.data(DriverCellGridModel::DriverIndexRole).toInt();
    const TdriverDetails *d = i >= 0 ? m_panel->driverAt(i) : nullptr;
    g->fillRect(cell, gridColour);
    if (!d)
        return;
    const bool isSelected = i == m_panel->selected;
    if (isSelected)
        g->fillRect(cell, m_panel->selectedColour());
    const int allocated = m_panel->allocatedOf(d->drNumber);
    const driverlist::DetailedCell text = driverlist::DetailedCellText(
        *d, allocated, m_panel->ShowGPSSuburb && m_panel->ShowGPSSuburb->isChecked(), GetTimeNow().date());

    const QColor numberColour = d->drloggedon == dsLoggedOff ? QColor(Qt::red) : QColor(Qt::black);
    QFont big(QStringLiteral("Arial"));
    big.setPointSize(isSelected ? 15 : 12);
    big.setBold(isSelected);
    g->setFont(big);
    g->setPen(numberColour);
    // Measured from the font just chosen, so the box fits both the 12 point number and the bold 15
    // point one.
    const int numberHeight = QFontMetrics(big).height();
    g->drawText(QRect(cell.x(), cell.y() + 2, cell.width(), numberHeight), Qt::AlignHCenter | Qt::AlignTop,
                text.number);

    QFont small(QStringLiteral("Arial"));
    small.setPointSize(7);
    const QFontMetrics sm(small);
    // The small line ends 7 pixels above the bottom of the cell, which keeps it clear of the foot.
    const int lineBottom = cell.y() + cell.height() - 7;
    const QRect line(cell.x(), lineBottom - sm.height(), cell.width(), sm.height());
    const int centre = cell.x() + cell.width() / 2;
    const auto leftOfCentre = [&](const QString &t) {
        // A text too wide for its half starts at the cell's left edge and runs past the centre, so
        // its beginning is never cut. In a 75 pixel cell at x 0 the centre is 37: a 20 pixel text
        // ends at 34, a 50 pixel one at 50.
        const int right = std::max(cell.x() + sm.horizontalAdvance(t), centre - 3);
        g->drawText(QRect(cell.x(), line.y(), right - cell.x(), line.height()), Qt::AlignRight | Qt::AlignVCenter, t);
    };
    const auto rightOfCentre = [&](const QString &t) {
        g->drawText(QRect(centre + 3, line.y(), cell.right() - centre - 3, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    t);
    };
    switch (text.line) {
    case driverlist::DetailedCell::Line::HeadingTo:
        small.setBold(true);
        g->setFont(small);
        g->setPen(kGreen);
        leftOfCentre(text.left);
        rightOfCentre(text.right);
        break;
    case driverlist::DetailedCell::Line::Free:
        small.setBold(true);
        g->setFont(small);
        g->setPen(kGreen);
        g->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, text.centre);
        break;
    case driverlist::DetailedCell::Line::Working:
        small.setBold(isSelected);
        g->setFont(small);
        g->setPen(numberColour);
        leftOfCentre(text.left);
        if (!text.right.isEmpty())
            rightOfCentre(text.right);
        break;
    }

    if (d->drJobs > 0) {
        // The larger of the two counts is passed, so it is at least 1 here and never below the
        // driver's own job count.
        const latework::LateBars bars = latework::LateBarRects(cell, *d, std::max(d->drJobs, allocated));
        if (!bars.pickups.isEmpty())
            g->fillRect(bars.pickups, Qt::red);
        if (!bars.drops.isEmpty())
            g->fillRect(bars.drops, Qt::red);
    }
    if (isSelected) {
        g->setPen(QPen(Qt::black, 1, Qt::DotLine));
        // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // so -2 there matches the 1 at the left and top.
        g->drawRect(cell.adjusted(1, 1, -2, -2));
    }
}
