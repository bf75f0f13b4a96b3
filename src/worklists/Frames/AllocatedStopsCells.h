#pragma once

#include "board/grid/ItemGridModel.h"
#include "jobs/JobKey.h"
#include "jobs/ListJobRecords.h"

#include <QHashFunctions>

// A stop of a driver's run wherever the stops panel lists it: its job and
// its index among the job's stops.
struct StopKey {
    JobKey job;
    int stopno = 0;

    friend bool operator==(const StopKey &a, const StopKey &b) { return a.job == b.job && a.stopno == b.stopno; }
};

inline size_t qHash(const StopKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.job.book, k.job.bday, k.stopno);
}

// One card row of a stops grid: the stop's key and its place in the list.
struct StopRow {
    StopKey key;
    bool group = false;
    QString caption;
    int index = 0;
};

// A stops grid's one column: each row is a stop card drawn whole.
class StopCardCells : public ItemCells<StopRow, SStop> {
public:
    static constexpr int CardHeight = 80;

    explicit StopCardCells(bool device) : m_device(device) {}

    // What the panel decides about the cards: the job whose cards are
    // marked, the card being dragged (greyed), and for the device list the
    // rows its sequence covers.
    JobKey marked;
    int draggedStopId = 0;
    int drawnRows = 0;

    QString heading(int) const override { return {}; }
    QString text(const StopRow &, const SStop &, int) const override { return {}; }
    int expandedHeight() const override { return CardHeight; }
    void paintExpanded(QPainter &p, const ExpandedCell &e, const StopRow &row, const SStop &stop, int kind) const override;

private:
    bool m_device;
};

extern template class ItemCells<StopRow, SStop>;
extern template class ItemGridModel<StopRow, SStop>;
using StopGridModel = ItemGridModel<StopRow, SStop>;

// The rows of a list of entries, in its order.
std::vector<StopRow> StopRows(const std::vector<SStop> &entries);
// A darker colour: each of red, green and blue lowered by amount, not below 0.
QColor DarkenColorBy(const QColor &c, int amount);
