#include "drivers/Frames/VacantCarModel.h"

#include "board/grid/JobGridCells.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"

#include <QPainter>

VacantCarModel::VacantCarModel(TFrameDriverList *panel, QObject *parent)
    : QAbstractTableModel(parent), m_panel(panel)
{
}

void VacantCarModel::reload()
{
    beginResetModel();
    m_cars = m_panel->vacant.shown();
    endResetModel();
}

int VacantCarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cars.size());
}

int VacantCarModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant VacantCarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_cars.size()))
        return {};
    const TVacantCar &c = m_cars[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return m_panel->vacantCarText(c, index.column());
    case HeadingRole: return c.group;
    case TextColourRole: {
        const TdriverDetails *d = GetDriverDetails(c.drno);
        return ColourOr(d ? d->GetVacantColour(0) : 0, Qt::black);
    }
    default: return {};
    }
}

Qt::ItemFlags VacantCarModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void VacantCarDelegate::paint(QPainter *g, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = option.rect;
    const auto text = [&](const QString &t, const QColor &colour) {
        g->setFont(option.font);
        g->setPen(colour);
        const QRect r = cell.adjusted(4, 0, -2, 0);
        g->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, option.fontMetrics.elidedText(t, Qt::ElideRight, r.width()));
    };
    if (index.data(VacantCarModel::HeadingRole).toBool()) {
        // A heading row is one cell across the grid.
        g->fillRect(cell, QColor(0x48, 0x7A, 0xFF));
        text(index.data().toString(), Qt::white);
        return;
    }
    const bool chosen = option.state & QStyle::State_Selected;
    g->fillRect(cell, chosen ? QColor(0x3D, 0x95, 0xFF) : option.palette.color(QPalette::Base));
    text(index.data().toString(), chosen ? option.palette.color(QPalette::WindowText)
                                         : index.data(VacantCarModel::TextColourRole).value<QColor>());
    if (chosen) {
        g->setPen(option.palette.color(QPalette::Dark));
        g->drawLine(cell.topLeft(), cell.topRight());
        g->drawLine(cell.bottomLeft(), cell.bottomRight());
        if (index.column() == 0)
            g->drawLine(cell.topLeft(), cell.bottomLeft());
        if (index.column() == 3)
            g->drawLine(cell.topRight(), cell.bottomRight());
    }
}
