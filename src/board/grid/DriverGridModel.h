#pragma once

#include "board/grid/ItemGridModel.h"

#include <QObject>
#include <QSet>

class GridFeed;
class TdriverDetails;

// One row of a driver grid: a group heading (a caption, no driver) or a
// driver row, which keeps only the driver's number; the driver stays in the
// driver cache and is looked up when the row is drawn.
struct DriverRow {
    QString caption;
    bool group = false;
    int key = 0; // driver number
};

using DriverGridCells = ItemCells<DriverRow, TdriverDetails>;
extern template class ItemCells<DriverRow, TdriverDetails>;
extern template class ItemGridModel<DriverRow, TdriverDetails>;

// The model of a driver grid, its drivers looked up in the driver cache
// (or where setLookup says).
class DriverGridModel : public ItemGridModel<DriverRow, TdriverDetails> {
public:
    explicit DriverGridModel(const DriverGridCells *cells, QObject *parent = nullptr);

    // Rows of these drivers, in this order.
    void setDrivers(const std::vector<int> &drivers);
};

// The grid layer's adapter on the driver cache: the numbers of the drivers
// that changed reach flush once per event-loop turn.
class DriverListFeed : public QObject {
    Q_OBJECT
public:
    using FlushFn = std::function<void(const QSet<int> &drivers)>;

    explicit DriverListFeed(FlushFn flush, QObject *parent = nullptr);
    ~DriverListFeed() override;

    void subscribe();
    void unsubscribe();
    bool subscribed() const { return m_listening; }
    // A change of the grid's own besides the drivers': the flush runs on the
    // next turn all the same, with whatever drivers changed meanwhile.
    void changed();
    // Runs a waiting flush now.
    void flushNow();

private:
    FlushFn m_flush;
    GridFeed *m_turns;
    quint64 m_listener = 0;
    bool m_listening = false;
    QSet<int> m_touched;
};
