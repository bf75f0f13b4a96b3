#pragma once

#include "board/grid/DriverGridModel.h"

class TFrameDriverList;

// The list view's cells: the list's texts over the panel's choice of the
// earnings or the suburb columns, black on the grid's cream, the logged-on
// mark before the number, the selected row framed rather than filled.
class DriverListCells : public DriverGridCells {
public:
    explicit DriverListCells(const TFrameDriverList *panel) : m_panel(panel) {}

    QString heading(int kind) const override;
    bool headingsInGridFont() const override { return true; }
    QString text(const DriverRow &row, const TdriverDetails &d, int kind) const override;
    CellStyle style(const DriverRow &, const TdriverDetails &, int) const override;
    int textIndent(int kind) const override;
    void paintExtras(QPainter &p, const QRect &cell, const DriverRow &row, const TdriverDetails &d,
                     int kind) const override;
    QColor selectedBackground() const override;
    bool frameSelection() const override { return true; }

private:
    const TFrameDriverList *m_panel;
};
