#pragma once

#include "drivers/Frames/DriverLineModel.h"

class TFrameDriverList;

// The detailed view's tiles, each drawn whole: the driver's number large,
// where he is or heads under it small, the late bars at the foot; the
// selected driver's tile in the "Selected Dr:" colour with a focus frame.
class DetailedDriverCells : public DriverLineCells {
public:
    explicit DetailedDriverCells(const TFrameDriverList *panel) : m_panel(panel) {}

    QString heading(int) const override { return {}; }
    bool wholeCells() const override { return true; }
    // The driver's display number.
    QString text(const DriverLine &line, const DriverOrder &order, int kind) const override;
    void paintExpanded(QPainter &p, const ExpandedCell &e, const DriverLine &line, const DriverOrder &order,
                       int kind) const override;

private:
    const TFrameDriverList *m_panel;
};
