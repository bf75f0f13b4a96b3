#pragma once

#include "board/grid/JobGridCells.h"

#include <QColor>
#include <QRect>
#include <QString>

// What the unallocated grid's look depends on besides the job: the panel's
// options and its current sort.
struct UnallocLook {
    int sortorder = 1;
    int fontSize = 9;
    int bgColour = 0xCCF7FF;       // cream, 0x00BBGGRR
    int textColour = 0;
    int headingColour = 0x1FFFFFFF; // none: the grid's colour
    int advJobColour = 0x1FFFFFFF;
    int permJobColour = 0x1FFFFFFF;
    bool hideIcons = false;
    bool hideMapIcon = false;
    bool showName = false;          // "Display Name in place of suburb"
    bool toolbarVisible = false;
};

// A colour value (0x00BBGGRR) as a colour; invalid for none and for values
// that are not colours.
QColor ColourOf(int value);

// The unallocated panel's cells: texts, colours, headings and the icons and
// suggested-driver boxes.
class UnallocatedCells : public JobGridCells {
public:
    UnallocLook look;

    QString text(const SJob &row, const TListJob &job, int kind) const override;
    CellStyle style(const SJob &row, const TListJob &job, int kind) const override;
    QColor selectedBackground() const override;
    QString heading(int kind) const override;
    bool headingBold(int kind) const override;
    CellStyle headingStyle() const override;
    CellStyle groupStyle() const override;
    void paintExtras(QPainter &p, const QRect &cell, const SJob &row, const TListJob &job, int kind) const override;

    // The text of a cell (the grid's JobGetText), before the display options.
    static QString JobGetText(const TListJob &job, int sa, int company, int kind, bool expanded);
    static QString GetETDTime(const TListJob &job);
    static bool GetLateDelivery(const TListJob &job);
    static QString HeadingLabel(int kind);
};
