/*
 * Paints one list view cell from scratch: background, logged-on mark, text, then its part of the
 * selection frame. The text comes from the model's display role, while the mark needs the driver
 * itself, found by the number the model gives.
 */
#include "drivers/Frames/DriverListDelegate.h"

#include "drivers/Frames/DriverGridModel.h"
#include "drivers/Frames/DriverStatePictures.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"

#include <QAbstractItemView>
#include <QPainter>

void DriverListDelegate::paint(QPainter *g, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = option.rect;
    g->fillRect(cell, option.palette.color(QPalette::Base));
    int indent = 4;
    if (index.column() == 0) {
        const TdriverDetails *d = GetDriverDetails(index.data(DriverGridModel::DriverRole).toInt());
        if (d && d->drloggedon != dsLoggedOff)
            g->drawPixmap(cell.x() + 1, cell.y() + 3, DriverStatePicture(false, 3));
        // Added with or without a mark, so each number starts 20 pixels in; the other columns
        // start at 4.
        indent += 16;
    }
    g->setFont(option.font);
    g->setPen(Qt::black);
    const QRect text = cell.adjusted(indent, 0, -2, 0);
    g->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    if (option.state & QStyle::State_Selected) {
        g->setPen(option.palette.color(QPalette::Dark));
        // Each cell draws its own top and bottom edges, and only the first and last columns add a
        // side, so together they form one frame around the row.
        g->drawLine(cell.topLeft(), cell.topRight());
        g->drawLine(cell.bottomLeft(), cell.bottomRight());
        if (index.column() == 0)
            g->drawLine(cell.topLeft(), cell.bottomLeft());
        if (index.column() == index.model()->columnCount() - 1)
            g->drawLine(cell.topRight(), cell.bottomRight());
    }
}
