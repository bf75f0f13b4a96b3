#pragma once

#include "board/grid/JobGridCells.h"

#include <QColor>

// What the drop box grid shows: the texts of the job rows by column, their
// colours by the site's highlight rules, the hub headings, the mark of a
// job chosen for a drag of several and the notes and dangerous-goods marks.
class DropBoxCells : public JobGridCells {
public:
    QString text(const SJob &row, const TListJob &job, int kind) const override;
    CellStyle style(const SJob &row, const TListJob &job, int kind) const override;
    void paintExtras(QPainter &p, const QRect &cell, const SJob &row, const TListJob &job, int kind) const override;
    QString heading(int kind) const override;
    CellStyle headingStyle() const override;
    CellStyle groupStyle() const override;
    QColor selectedBackground() const override;
    QColor selectedForeground() const override;
    bool frameSelection() const override { return true; }

    // The selected row is drawn in the despatcher's colours only while the
    // grid has the keyboard.
    bool active = false;
    // The first and last columns shown, where a marked row's frame closes.
    int firstKind = 0;
    int lastKind = 0;
};
