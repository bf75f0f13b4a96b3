#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
class QRect;
class TListJob;
struct SJob;

// A colour value (0x00BBGGRR) as a colour; invalid for none and for values
// that are not colours.
QColor ColourOf(int value);
// The same, or fallback when the value is none or not a colour.
QColor ColourOr(int value, const QColor &fallback);
// The fill of a selected job's detail row: the site's selected-job colour,
// else the console's own blue.
QColor SelectedJobFill();

// What a job grid's look depends on besides the job: the panel's options
// and its current sort.
struct JobLook {
    int sortorder = 1;
    int bgColour = 0xCCF7FF;        // cream, 0x00BBGGRR
    int textColour = 0;
    int headingColour = 0x1FFFFFFF; // none: the grid's colour
    bool hideIcons = false;
    bool hideMapIcon = false;
    bool toolbarVisible = false;
};

// How one cell looks; an invalid colour keeps the grid's own.
struct CellStyle {
    QColor background;
    QColor foreground;
    bool bold = false;
    bool italic = false;
};

// What one panel's grid shows: the per-panel half of the grid layer. The
// model asks it for texts and styles by column kind; the delegate asks it for
// the drawing a plain text cell cannot give. Every call is made while
// painting, so it reads only what is in memory.
class JobGridCells {
public:
    virtual ~JobGridCells() = default;

    virtual QString text(const SJob &row, const TListJob &job, int kind) const = 0;
    virtual CellStyle style(const SJob &, const TListJob &, int) const { return {}; }
    // The fill of a selected job row; invalid for the platform's highlight.
    virtual QColor selectedBackground() const { return {}; }

    virtual QString heading(int kind) const = 0;
    virtual bool headingBold(int) const { return false; }
    virtual CellStyle headingStyle() const { return {}; }
    // Group heading rows: fill and caption colour.
    virtual CellStyle groupStyle() const { return {}; }

    // Drawing after the fill and text (icons, boxes); cell is the cell's rectangle.
    virtual void paintExtras(QPainter &, const QRect &, const SJob &, const TListJob &, int) const {}

    // A detail row: a job row of this height is drawn whole by paintExpanded
    // (0: the grid has none).
    virtual int expandedHeight() const { return 0; }
    struct ExpandedCell {
        QRect cell;
        int lineHeight = 18;   // the grid's default row height
        bool selected = false; // the row is the grid's current row
        bool active = false;   // the grid has the keyboard
        QFont font;
    };
    virtual void paintExpanded(QPainter &, const ExpandedCell &, const SJob &, const TListJob &, int) const {}
};
