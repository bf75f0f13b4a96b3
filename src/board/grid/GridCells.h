#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// How one cell looks; an invalid colour keeps the grid's own.
struct CellStyle {
    QColor background;
    QColor foreground;
    bool bold = false;
    bool italic = false;
};

// What one grid shows: the per-grid half of the grid layer. The model asks
// it for headings and the looks of group rows, by column kind; the typed
// half (ItemCells) adds what an item row shows. Every call is made while
// painting, so it reads only what is in memory.
class GridCells {
public:
    virtual ~GridCells() = default;

    virtual QString heading(int kind) const = 0;
    virtual bool headingBold(int) const { return false; }
    virtual CellStyle headingStyle() const { return {}; }
    // Group heading rows: fill and caption colour.
    virtual CellStyle groupStyle() const { return {}; }
    // The fill of a selected item row; invalid for the platform's highlight.
    virtual QColor selectedBackground() const { return {}; }
    // The text colour of a selected item row on selectedBackground; invalid
    // keeps the cell's own.
    virtual QColor selectedForeground() const { return {}; }
    // A selected item row framed in the palette's shadow colour.
    virtual bool frameSelection() const { return false; }
    // Whether a selected item row is filled as selected now (focused: its
    // grid has the keyboard); false keeps the row's own look, framed where
    // frameSelection says.
    virtual bool highlightSelection(bool) const { return true; }
    // Group heading rows drawn plain: the caption in the grid's font, no
    // rule under it.
    virtual bool plainGroups() const { return false; }
    // Headings in the grid's own font, so that they follow its size (such a
    // grid has no bold heading).
    virtual bool headingsInGridFont() const { return false; }
    // Room kept before a column's text for what paintExtras draws there.
    virtual int textIndent(int) const { return 0; }
    // paintExtras draws before the column's text, under it (a bar behind a figure).
    virtual bool extrasUnderText(int) const { return false; }

    // A detail row: an item row of this height is drawn whole by the typed
    // half's paintExpanded (0: the grid has none).
    virtual int expandedHeight() const { return 0; }
    // Every item cell drawn whole by paintExpanded, whatever its height: a
    // grid of tiles rather than of text rows.
    virtual bool wholeCells() const { return false; }
    struct ExpandedCell {
        QRect cell;
        int lineHeight = 18;   // the grid's default row height
        bool selected = false; // the row is the grid's current row
        bool active = false;   // the grid has the keyboard
        QFont font;
        QColor base; // the grid's background
    };
};

// The typed half of a grid's cells: what an item row of Row (the grid's row
// record) showing Item (the record it is keyed to, looked up when drawn)
// shows in the column of a kind.
template <class Row, class Item>
class ItemCells : public GridCells {
public:
    virtual QString text(const Row &row, const Item &item, int kind) const = 0;
    virtual CellStyle style(const Row &, const Item &, int) const { return {}; }
    virtual QString toolTip(const Row &, const Item &, int) const { return {}; }
    // Drawing after the fill and text (icons, boxes); cell is the cell's rectangle.
    virtual void paintExtras(QPainter &, const QRect &, const Row &, const Item &, int) const {}
    virtual void paintExpanded(QPainter &, const ExpandedCell &, const Row &, const Item &, int) const {}
};
