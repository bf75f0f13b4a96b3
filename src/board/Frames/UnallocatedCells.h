#pragma once

#include "board/grid/JobGridCells.h"

#include <QColor>
#include <QRect>
#include <QString>

// The unallocated grid's look.
struct UnallocLook : JobLook {
    int fontSize = 9;
    int advJobColour = 0x1FFFFFFF;
    int permJobColour = 0x1FFFFFFF;
    bool showName = false; // "Display Name in place of suburb"
};

// The unallocated panel's cells: texts, colours, headings and the icons and
// suggested-driver boxes.
class UnallocatedCells : public PanelJobCells<UnallocLook> {
public:
    QString text(const SJob &row, const TListJob &job, int kind) const override;
    CellStyle style(const SJob &row, const TListJob &job, int kind) const override;
    QColor selectedBackground() const override;
    QString heading(int kind) const override;
    bool headingBold(int kind) const override;
    void paintExtras(QPainter &p, const QRect &cell, const SJob &row, const TListJob &job, int kind) const override;
    void paintExpanded(QPainter &p, const ExpandedCell &e, const SJob &row, const TListJob &job, int kind) const override;
    // The suggested-driver boxes of the detail row last drawn (empty when
    // not drawn), so that a click on one can be matched to its driver.
    mutable QRect dr1, dr2, dr3;

    // The text of a cell (the grid's JobGetText), before the display options.
    static QString JobGetText(const TListJob &job, int sa, int company, int kind, bool expanded);
    static QString GetETDTime(const TListJob &job);
    static bool GetLateDelivery(const TListJob &job);
    static QString HeadingLabel(int kind);
};
