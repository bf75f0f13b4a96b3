#include "worklists/QueryGridModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

QueryGridModel::QueryGridModel(const QueryRowSource &source, QObject *parent)
    : QAbstractTableModel(parent), m_source(source)
{
}

void QueryGridModel::reload()
{
    beginResetModel();
    endResetModel();
}

int QueryGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_source.queryRowCount();
}

int QueryGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_source.queryColumnCount();
}

QVariant QueryGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_source.queryRowCount())
        return {};
    return m_source.queryCellText(index.row(), index.column());
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_source.queryHeading(section);
    return {};
}

QColor QueryColour(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void SetUpQueryGrid(QTableView *grid, int rowHeight)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(false);
    grid->setWordWrap(false);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Sky blue with white captions, a white edge at the left and top and a
    // shadow at the right and bottom.
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: #A6CAF0; color: white; padding-left: 3px;"
                       " border-left: 1px solid white; border-top: 1px solid white;"
                       " border-right: 1px solid #A0A0A0; border-bottom: 1px solid #A0A0A0; }"));
}

void PaintQueryCellText(QPainter &p, const QRect &cell, const QString &text, const QFont &font, const QColor &colour)
{
    const QRect r = cell.adjusted(4, 0, -2, 0);
    p.setFont(font);
    p.setPen(colour);
    const QString shown = QFontMetrics(font).elidedText(QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))
                                                            .replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                                        Qt::ElideRight, r.width());
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
