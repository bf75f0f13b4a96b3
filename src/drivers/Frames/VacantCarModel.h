#pragma once

#include "board/map/VacantCars.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <vector>

class TFrameDriverList;

// The vacant car grid: one row per entry of the list the panel shows (rank
// headings and cars), four columns; the first row stays put and cannot be
// chosen. It shows the list as it was at the last reload, so that the grid
// and its rows always agree.
class VacantCarModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { HeadingRole = Qt::UserRole + 1, TextColourRole };

    VacantCarModel(TFrameDriverList *panel, QObject *parent);
    // The shown list changed: one reset.
    void reload();
    const std::vector<TVacantCar> &cars() const { return m_cars; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TFrameDriverList *m_panel;
    std::vector<TVacantCar> m_cars;
};

// Rank headings in white on blue across the row; cars in the vehicle's
// vacant colour, the chosen one on blue with a frame.
class VacantCarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
