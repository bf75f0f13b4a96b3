/*
 * Presents a borrowed list of suburbs as a two-column, read-only table. The model keeps only the
 * pointer, so after the list changes the owner must call listChanged before the view reads it
 * again.
 */
#include "board/Screens/SuburbListModel.h"

SuburbListModel::SuburbListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void SuburbListModel::setList(const QList<TSuburbName> *list)
{
    beginResetModel();
    m_list = list;
    endResetModel();
}

void SuburbListModel::listChanged()
{
    // A full reset makes views read everything again, and drops their selection and current row.
    beginResetModel();
    endResetModel();
}

int SuburbListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent counts zero, as Qt expects of a flat table.
    return parent.isValid() || !m_list ? 0 : int(m_list->size());
}

int SuburbListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SuburbListModel::data(const QModelIndex &index, int role) const
{
    if (!m_list || !index.isValid() || index.row() >= m_list->size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const TSuburb *s = (*m_list)[index.row()].suburb;
    // An entry without a suburb keeps its row but shows blank cells.
    if (!s)
        return QString();
    if (index.column() == 0)
        return s->name;
    return s->postcode ? QString::number(s->postcode) : QString();
}

QVariant SuburbListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Suburb Name") : QStringLiteral("Postcode");
    return QAbstractTableModel::headerData(section, orientation, role);
}
