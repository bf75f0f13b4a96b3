#pragma once

#include "board/grid/ItemGridModel.h"
#include "board/map/VacantCars.h"

#include <vector>

// One row of the vacant car grid: a rank heading (its caption) or a car,
// keyed by its driver's number, which a list holds once.
struct VacantCarRow {
    QString caption;
    bool group = false;
    int key = 0;
};

using VacantCarCells = ItemCells<VacantCarRow, TVacantCar>;
extern template class ItemCells<VacantCarRow, TVacantCar>;
extern template class ItemGridModel<VacantCarRow, TVacantCar>;

// The vacant car grid: one row per entry of the list the panel shows (rank
// headings and cars); the first row stays put and cannot be chosen. It shows
// the list as it was at the last reload, so that the grid and its rows
// always agree.
class VacantCarModel : public ItemGridModel<VacantCarRow, TVacantCar> {
public:
    explicit VacantCarModel(const VacantCarCells *cells, QObject *parent = nullptr);

    // The shown list now: one update.
    void reload(const std::vector<TVacantCar> &cars);
    // The car of a row; null for a heading or no row.
    const TVacantCar *carAt(int row) const;

private:
    std::vector<TVacantCar> m_cars; // parallel to the rows
};
