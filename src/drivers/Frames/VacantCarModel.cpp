/*
 * Feeds the vacant car grid by turning each list entry into a row and keeping a copy of the cars
 * at the same indexes.
 */
#include "drivers/Frames/VacantCarModel.h"

#include "board/grid/ItemGridModelImpl.h"

template class ItemCells<VacantCarRow, TVacantCar>;
template class ItemGridModel<VacantCarRow, TVacantCar>;

VacantCarModel::VacantCarModel(const VacantCarCells *cells, QObject *parent) : ItemGridModel(cells, {}, parent)
{
    // The pointer returned goes into m_cars, so it must not be kept across a reload.
    setLookup([this](const int &drno) -> const TVacantCar * {
        const int row = rowOf(drno);
        return row >= 0 && row < int(m_cars.size()) ? &m_cars[size_t(row)] : nullptr;
    });
    setFixedRows(1);
}

void VacantCarModel::reload(const std::vector<TVacantCar> &cars)
{
    std::vector<VacantCarRow> rows;
    rows.reserve(cars.size());
    QSet<int> keys;
    for (const TVacantCar &c : cars) {
        VacantCarRow r;
        r.group = c.group;
        r.caption = c.group ? c.location : QString();
        // Headings carry key 0 and stay out of keys, so the set holds driver numbers only.
        r.key = c.group ? 0 : c.drno;
        if (!c.group)
            keys.insert(c.drno);
        rows.push_back(std::move(r));
    }
    // The cars change with their rows: the view asks for neither before the
    // rows are in.
    m_cars = cars;
    setRows(std::move(rows), keys);
}

const TVacantCar *VacantCarModel::carAt(int row) const
{
    return itemAt(row);
}
