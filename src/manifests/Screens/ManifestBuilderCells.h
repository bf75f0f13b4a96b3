#pragma once

#include "board/grid/JobGridCells.h"
#include "board/grid/SJob.h"
#include "board/grid/TZELColumn.h"

#include <vector>

// The manifest builder's two job grids: the available jobs and the jobs of
// the chosen manifest. Both colour a row by the job's priority, highlight,
// advance mark, service and lateness, and show its contact marks in the
// first column.
class ManifestJobCells : public JobGridCells {
public:
    CellStyle style(const SJob &row, const TListJob &job, int kind) const override;
    QColor selectedBackground() const override;
    CellStyle headingStyle() const override;
    void paintExtras(QPainter &p, const QRect &cell, const SJob &row, const TListJob &job, int kind) const override;

protected:
    // The colours of a row before any column's own.
    CellStyle rowStyle(const TListJob &job) const;
};

class AvailableCells : public ManifestJobCells {
public:
    static constexpr int Columns = 19;
    static const TZELColumnDef *Defs();

    QString text(const SJob &row, const TListJob &job, int kind) const override;
    QString heading(int kind) const override;
    CellStyle style(const SJob &row, const TListJob &job, int kind) const override;
};

class ManifestCells : public ManifestJobCells {
public:
    static constexpr int Columns = 20;
    static const TZELColumnDef *Defs();

    QString text(const SJob &row, const TListJob &job, int kind) const override;
    QString heading(int kind) const override;
    CellStyle style(const SJob &row, const TListJob &job, int kind) const override;
    // An allocated job's row says whose it is.
    QString toolTip(const SJob &row, const TListJob &job, int kind) const override;
    void paintExtras(QPainter &p, const QRect &cell, const SJob &row, const TListJob &job, int kind) const override;

    // The chosen manifest's jobs in order (for the next job's window).
    const std::vector<TListJob> *jobs = nullptr;
    // Where a drag would drop: in front of this job, or below every job.
    JobKey dropKey;
    bool dropBelow = false;
};
