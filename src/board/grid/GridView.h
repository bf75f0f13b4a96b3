#pragma once

#include <QTableView>

#include <vector>

class GridDelegate;
class GridModel;
class QColor;
class QHeaderView;
class QWidget;

// The table view of every grid of the board. A pushed change costs what it
// touched on screen: a change of some rows repaints those of them that are
// shown, a change that moves rows repaints only the shown rows that moved or
// changed, and the scroll bars and headings are laid out again only when the
// rows' count, sizes or the view's size changed. (The item views would
// repaint the whole viewport and both scroll bars for any of these.)
class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void doItemsLayout() override;
    // A row whose top is in view but whose foot the grid cuts is scrolled
    // up until its foot shows (its top at the grid's top when it is taller
    // than the grid); the columns stay where they are.
    void revealRowFoot(int row);
    // A row wholly out of view is scrolled into view, as the rows stand now
    // (a row chosen by another panel, in rows just rebuilt); the columns
    // stay where they are.
    void bringRowIntoView(int row);
    // Scrolls to value to make up for rows that came or went above the
    // view, which leaves every row on screen where it is drawn: nothing
    // moves on screen, and only what changed there is drawn again.
    void scrollKeepingRows(int value);
    // Whole rows selected: showing a row scrolls up or down only.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // No type-ahead: a character typed in a grid is its panel's key (a
    // driver number, an action), and must not move the row chosen.
    void keyboardSearch(const QString &) override {}

signals:
    // The scroll bars and headings were laid out again: rows may stand elsewhere.
    void laidOut();

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override;
    // A press selects the row it made current, the row drawn under it,
    // even when the press's own handling (a row above it closing) slid
    // another row under the pointer. A press on no row (below the last, or
    // on a row held in place after its item left) leaves the choice and
    // its highlight as they were.
    void mousePressEvent(QMouseEvent *event) override;
    // With one row chosen at a time, a held button does not carry the
    // current row over the rows: the press chose the row under it, and a
    // drag (the panels' own) carries that row's job.
    void mouseMoveEvent(QMouseEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A shown row: where it was drawn and what it stood for.
    struct ShownRow {
        int top = 0;
        int height = 0;
        size_t identity = 0;
    };
    std::vector<ShownRow> shownRows() const;
    void aboutToMoveRows();
    void rowsMoved();
    void layoutWhole();
    void repaintRow(int row);
    bool onScreen(int row) const;

    GridModel *m_grid = nullptr;
    std::vector<QMetaObject::Connection> m_modelConnections;
    // Taken when rows are about to move, until the layout that follows.
    bool m_moving = false;
    bool m_whole = false;
    std::vector<ShownRow> m_before;
    int m_beforeTop = 0, m_beforeLeft = 0;
    QSize m_beforeSize;
    std::vector<size_t> m_changed; // the identities of rows whose items changed meanwhile
    // What the scroll bars and headings were last laid out for.
    std::vector<int> m_geometryKey;
    bool m_keepingRows = false; // scrolling to keep the rows where they are drawn
};

// The model drawn in a view by the layer's delegate (or a grid's own kind of
// it, made with the view for its parent), whole rows selected one at a time,
// the rows on screen kept where they stand as rows come and go above them
// (RowAnchor): what every grid of the board starts from, its view and the
// rest of its look its own.
void SetGridModel(QTableView *view, QAbstractItemModel *model, GridDelegate *delegate = nullptr);
// A table view set up as every grid of the board is: the model drawn by the
// layer's delegate, whole rows selected one at a time, no grid lines, one
// line per row, no row headings, the sky-blue heading row and a background
// of base.
QTableView *MakeGridView(QWidget *parent, GridModel *model, const QColor &base);
// The board grids' sky-blue heading row with white captions.
void StyleGridHeadings(QHeaderView *header);
// A press at the point lands on a row that can be chosen: not below the last
// row, nor on a row held in place after its item left. Only such a press
// starts a drag, which carries the row it chose.
bool PressOnItem(const QAbstractItemView *view, QPoint at);

// How many shown rows fit whole in room pixels at the foot of the rows,
// the last row up: the view's scroll range ends that many rows short.
int RowsWholeAtFoot(const QHeaderView *rows, int room);
