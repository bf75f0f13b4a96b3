#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

class TFrameDriverList;

// The vacant car grid: one row per entry of the list the panel shows (rank
// headings and cars), four columns; the first row stays put and cannot be
// chosen.
class VacantCarModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { HeadingRole = Qt::UserRole + 1, TextColourRole };

    VacantCarModel(TFrameDriverList *panel, QObject *parent);
    // The shown list changed: one reset.
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TFrameDriverList *m_panel;
};

// Rank headings in white on blue across the row; cars in the vehicle's
// vacant colour, the chosen one on blue with a frame.
class VacantCarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
