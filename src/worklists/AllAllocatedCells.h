#pragma once

#include "board/grid/JobCellPaint.h"
#include "board/grid/JobGridCells.h"

#include <QDateTime>
#include <QString>

#include <vector>

// The look of a work list grid beyond the job: its options and current sort.
struct WorkListLook : JobLook {
    WorkListLook() { sortorder = 16; }
    bool showZoneColours = false;
    // The completed grid: no zone colours, no icons, no manifest line, its
    // own ready time and kind 19 the completion time.
    bool completed = false;
};

// The cells of the all allocated work grid, and with look.completed those
// of the completed work grid: texts, colours, headings, marks and the
// detail row.
class AllAllocatedCells : public PanelJobCells<WorkListLook> {
public:
    QString text(const SJob &row, const TListJob &job, int kind) const override;
    CellStyle style(const SJob &row, const TListJob &job, int kind) const override;
    QColor selectedBackground() const override;
    QString heading(int kind) const override;
    bool headingBold(int kind) const override;
    void paintExtras(QPainter &p, const QRect &cell, const SJob &row, const TListJob &job, int kind) const override;
    void paintExpanded(QPainter &p, const ExpandedCell &e, const SJob &row, const TListJob &job, int kind) const override;

    // The text of a cell of a normal-height row by column kind; completed
    // gives the completed grid's texts.
    static QString JobGetText(const TListJob &job, int kind, bool completed = false);
    // The minutes to the due time, counted on the server's clock (now).
    static QString TimesUpText(const TListJob &job, const QDateTime &now);
    // The panel's ETD text.
    static QString GetETDTime(const TListJob &job);
    // The ready time: today's as "hh:nn", another day's with its date.
    static QString ReadyText(const TListJob &job, const QDateTime &now, bool forceFullDate);
    static QString MobileStatus(const TListJob &job);
    // The drawn heading of a column kind.
    static QString HeadingLabel(int kind, bool completed = false);

    using ExpandedLine = jobcell::ExpandedLine;
    static std::vector<ExpandedLine> ExpandedLines(const TListJob &job, int kind, bool completed = false);
};
