#pragma once

#include "board/grid/ItemGridModel.h"
#include "drivers/HoursBoardRules.h"

#include <functional>
#include <vector>

// One row of the hours board, keyed by its driver's number.
struct HoursRow {
    QString caption;
    bool group = false;
    int key = 0;
};

extern template class ItemCells<HoursRow, TDriverHours>;
extern template class ItemGridModel<HoursRow, TDriverHours>;

// What the hours board shows: the texts of a row at the workstation's clock,
// its driver looked up again whenever a cell is asked for (only the name
// while the driver is gone), cream rows with the selected one blue with
// yellow text, and in the Hours column a bar of the hours worked against the
// longest shift, red past the warning length, under the text.
class HoursBoardCells : public ItemCells<HoursRow, TDriverHours> {
public:
    HoursBoardCells(std::function<int()> maxHours, std::function<int()> warnHours);

    QString heading(int kind) const override;
    bool headingsInGridFont() const override { return true; }
    QString text(const HoursRow &row, const TDriverHours &hours, int kind) const override;
    QColor selectedBackground() const override { return QColor(0x3D, 0x95, 0xFF); }
    QColor selectedForeground() const override { return Qt::yellow; }
    bool frameSelection() const override { return true; }
    bool extrasUnderText(int kind) const override { return kind == hoursboard::ColHours; }
    void paintExtras(QPainter &p, const QRect &cell, const HoursRow &row, const TDriverHours &hours,
                     int kind) const override;

private:
    std::function<int()> m_maxHours;
    std::function<int()> m_warnHours;
};

// The hours board's rows, in the board's order; each row's hours stay here.
class HoursBoardModel : public ItemGridModel<HoursRow, TDriverHours> {
public:
    // cells outlives the model.
    explicit HoursBoardModel(const HoursBoardCells *cells, QObject *parent = nullptr);

    void setHours(std::vector<TDriverHours> hours);
    const std::vector<TDriverHours> &hours() const { return m_hours; }
    // Repaints every cell (the settings changed, or time passed).
    void repaint() { allRowsChanged(); }

private:
    std::vector<TDriverHours> m_hours;
    QHash<int, int> m_place; // driver number to index in m_hours
};
