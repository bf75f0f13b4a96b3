#pragma once

#include "board/grid/GridCells.h"
#include "board/grid/TZELColumn.h"
#include "jobs/JobKey.h"

#include <QAbstractTableModel>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The model of every grid of the board, whatever its rows hold: rows in
// display order (group headings and item rows), one column per active column
// record. The rows themselves, their keys, the look-up of what each row
// shows and the cells' answers by role belong to the typed model above it
// (ItemGridModel); this half keeps the columns and headings and makes the
// two kinds of update a grid needs: a dataChanged over the changed rows (the
// whole table when more than half changed) while the rows stay in place, or
// one layout change when they move, so that selections follow their rows.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // int: the column's kind
        GroupRole,                   // bool: a group heading row
        SelectedBackgroundRole,      // QColor: the fill of a selected item row
    };

    const GridCells *gridCells() const { return m_cells; }

    void setColumns(std::vector<TZELColumn> active);
    const std::vector<TZELColumn> &columns() const { return m_columns; }
    int kindOf(int column) const;
    // The grid column showing that kind; -1 when it is not shown.
    int columnOfKind(int kind) const;
    // Headings (and their bold column) to be asked again.
    void headingsChanged();
    // What every row shows changed, with the rows in place: one dataChanged.
    void allRowsChanged();
    // The first rows stay put as the grid's fixed rows: shown, never selected.
    void setFixedRows(int rows) { m_fixedRows = std::max(0, rows); }
    int fixedRows() const { return m_fixedRows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The drawing of an item row beyond its text (false: not an item row,
    // or its item is gone).
    virtual bool paintExtras(QPainter &p, const QRect &cell, int row, int kind) const = 0;
    virtual bool paintExpanded(QPainter &p, const GridCells::ExpandedCell &e, int row, int kind) const = 0;
    // An item row's colours and font in one call, so that painting a cell
    // works its style out once (false: not an item row; ask the roles).
    virtual bool cellStyle(int, int, CellStyle &) const { return false; }

    // What a row stands for (its item, or its group's caption), so that a
    // view can tell a row that only moved from one whose look changed.
    virtual size_t rowIdentity(int row) const = 0;
    // While a dataChanged or layoutChanged is being signalled: the rows whose
    // items changed, when the model knows them one by one (the signal's own
    // range may be wider); false when every row in its range is to be drawn again.
    bool changedRowsKnown() const { return m_changedKnown; }
    const std::vector<int> &changedRows() const { return m_changed; }

    // Rows held still under the despatcher's hand (RowAnchor asks it): while
    // wanted says so, rows listed anew leave the rows shown where they are.
    // Rows that come wait, rows that go stay in their place, drawn as gone
    // and taking no press, and no row moves; values change in place. A model
    // that can hold its rows says so; the others show every change at once.
    virtual bool canHoldRows() const { return false; }
    void setHoldWanted(std::function<bool()> wanted) { m_holdWanted = std::move(wanted); }
    // The rows shown are not those listed last: they wait for the hold to end.
    bool rowsHeld() const { return m_rowsHeld; }
    // Listed item rows not shown yet.
    int rowsWaiting() const { return m_rowsWaiting; }
    // The hold is over: the rows listed last show.
    virtual void showListedRows() {}
    // What waited shows while the hand still rests on the rows: the rows
    // listed last show, but those that left at or above row stay drawn as
    // gone where they stand, and the hold goes on for them.
    virtual void showListedRowsKeepingGoneAbove(int) { showListedRows(); }
    // The rows (by their number now) that the last change brought into the
    // list by the despatcher's own act, while that change is being laid out:
    // the grid shows him one of them where he can see it.
    const std::vector<int> &rowsFromHand() const { return m_rowsFromHand; }

signals:
    // The rows began or stopped waiting, or their count changed.
    void heldRowsChanged();

protected:
    bool holdWanted() const { return m_holdWanted && m_holdWanted(); }
    // The jobs the despatcher's own requests are changing (link/OwnJobChanges)
    // whose change has not reached this list yet: a listing that brings one
    // of them, or moves it, is his own doing and shows at once, while what
    // others did still waits under his hand. A job's day 0: any day.
    // A model whose rows are jobs' awaits them (awaitOwnChanges).
    void awaitOwnChanges();
    QSet<JobKey> &awaitedOwnChanges() { return m_awaitedOwn; }
    // The rows held, jobs were named as his own changes: what waits is
    // looked at again.
    virtual void ownChangesNamed() {}
    void setRowsFromHand(std::vector<int> rows) { m_rowsFromHand = std::move(rows); }
    void setHeld(bool held, int waiting);

    // cells outlives the model, unless the model keeps them.
    explicit GridModel(const GridCells *cells, QObject *parent = nullptr);
    // The model keeps the cells it was made with for as long as it lives.
    void keepCells(std::unique_ptr<const GridCells> cells);

    virtual int rowsSize() const = 0;
    // The roles of a group heading row, and those of an item row's style.
    QVariant groupData(const QString &caption, int role) const;
    static QVariant styleData(const CellStyle &style, int role)
    {
        if (role != Qt::FontRole) {
            const QColor &c = role == Qt::BackgroundRole ? style.background : style.foreground;
            return c.isValid() ? QVariant(c) : QVariant();
        }
        if (!style.bold && !style.italic)
            return {};
        QFont f;
        f.setBold(style.bold);
        f.setItalic(style.italic);
        return f;
    }

    // Rows that may move: the typed model replaces its rows between the two
    // calls; newRowOf gives an old row's new row (-1: gone).
    void beginRelayout();
    // changed: the new rows whose items changed (all: every row did).
    void endRelayout(const std::function<int(int oldRow)> &newRowOf, std::vector<int> changed = {}, bool all = true);
    // Rows first..last changed in place: one dataChanged over them; exact,
    // when given, the changed rows among them.
    void emitRowsChanged(int first, int last, const std::vector<int> *exact = nullptr);

private:
    const GridCells *m_cells;
    std::unique_ptr<const GridCells> m_keptCells;
    std::vector<TZELColumn> m_columns;
    QModelIndexList m_before;
    int m_fixedRows = 0;
    std::vector<int> m_changed;
    bool m_changedKnown = false;
    std::function<bool()> m_holdWanted;
    bool m_rowsHeld = false;
    int m_rowsWaiting = 0;
    QSet<JobKey> m_awaitedOwn;
    std::vector<int> m_rowsFromHand;
};
