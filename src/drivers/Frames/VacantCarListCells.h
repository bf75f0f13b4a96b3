#pragma once

#include "drivers/Frames/VacantCarModel.h"

class TFrameDriverList;

// The vacant car grid's cells: rank headings in white on blue across the
// row; cars in their vehicle's vacant colour, the chosen one on blue with a
// frame.
class VacantCarListCells : public VacantCarCells {
public:
    explicit VacantCarListCells(const TFrameDriverList *panel) : m_panel(panel) {}

    QString heading(int) const override { return {}; }
    CellStyle groupStyle() const override;
    bool plainGroups() const override { return true; }
    QString text(const VacantCarRow &row, const TVacantCar &car, int kind) const override;
    CellStyle style(const VacantCarRow &row, const TVacantCar &car, int kind) const override;
    QColor selectedBackground() const override;
    QColor selectedForeground() const override { return Qt::black; }
    bool frameSelection() const override { return true; }

private:
    const TFrameDriverList *m_panel;
};
