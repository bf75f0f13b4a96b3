#pragma once

#include "board/grid/JobGridCells.h"
#include "board/grid/TZELColumn.h"

// How the despatcher check list draws its rows: driver headings, and job
// rows of several lines (the addresses, the further services, the remote
// job number and the line information under the first line).
class CheckListCells : public JobGridCells {
public:
    static constexpr int JobRowHeight = 69;
    static constexpr int HeadingRowHeight = 18;
    static const TZELColumnDef Columns[];
    static const int ColumnCount;

    QString text(const SJob &row, const TListJob &job, int kind) const override;
    QColor selectedBackground() const override;
    QString heading(int kind) const override;
    CellStyle headingStyle() const override;
    CellStyle groupStyle() const override;
    int expandedHeight() const override { return JobRowHeight; }
    void paintExpanded(QPainter &p, const ExpandedCell &e, const SJob &row, const TListJob &job, int kind) const override;
};
