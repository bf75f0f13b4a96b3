#pragma once

#include "board/grid/JobCellPaint.h"
#include "board/grid/JobGridCells.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <vector>

// The allocated grid's look; its panel starts in sort order 3.
struct AllocLook : JobLook {
    AllocLook() { sortorder = 3; }
    int preallocColour = boardcolour::GreyValue;
    bool showZoneColours = false;
};

// The allocated panel's cells: texts, colours, headings and icons.
class AllocatedCells : public PanelJobCells<AllocLook> {
public:
    QString text(const SJob &row, const TListJob &job, int kind) const override;
    CellStyle style(const SJob &row, const TListJob &job, int kind) const override;
    QColor selectedBackground() const override;
    QString heading(int kind) const override;
    bool headingBold(int kind) const override;
    void paintExtras(QPainter &p, const QRect &cell, const SJob &row, const TListJob &job, int kind) const override;
    void paintExpanded(QPainter &p, const ExpandedCell &e, const SJob &row, const TListJob &job, int kind) const override;

    using ExpandedLine = jobcell::ExpandedLine;
    // The lines under an expanded cell's top line, by column kind.
    static std::vector<ExpandedLine> ExpandedLines(const TListJob &job, int kind);

    // The text of a cell by column kind (normal-height rows).
    static QString JobGetText(const TListJob &job, int kind);
    // The panel's ETD text.
    static QString GetETDTime(const TListJob &job);
    static QString MobileStatus(const TListJob &job);
    static bool getlateDelivery(const TListJob &job);
    static QString HeadingLabel(int kind);
};
