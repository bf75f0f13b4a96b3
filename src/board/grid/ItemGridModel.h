#pragma once

#include "board/grid/GridModel.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

// A grid model over rows of Row, each row either a group heading or an item
// row keyed to an Item that is looked up (by the row's key) when it is drawn,
// so the model never holds the item itself. Row has `key` (hashable, the
// item's identity), `group` and `caption` (a group heading's text). Rows are
// found by key in constant time. The panel decides the rows (its own
// visibility, sorting and grouping) and hands them over once per event-loop
// turn with the keys whose items changed; the model then makes one update.
//
// The model holds its rows still while its grid asks it to (GridModel): the
// panel's rows are then listed, and the grid shows the rows it showed, those
// whose items went drawn as gone, until the hold ends.
//
// The member functions are defined in ItemGridModelImpl.h: a grid family
// instantiates the model once, in its own .cpp (see JobGridModel).
template <class Row, class Item>
class ItemGridModel : public GridModel {
public:
    using Key = decltype(Row::key);
    using Cells = ItemCells<Row, Item>;
    using Lookup = std::function<const Item *(const Key &)>;

    ItemGridModel(const Cells *cells, Lookup lookup, QObject *parent = nullptr);
    // A model that owns its cells: the view's header asks them while the
    // widget holding the grid closes, after that widget's members have gone.
    ItemGridModel(std::unique_ptr<const Cells> cells, Lookup lookup, QObject *parent = nullptr);

    // Where the items come from.
    void setLookup(Lookup lookup) { m_lookup = std::move(lookup); }
    const Item *item(const Key &key) const { return m_lookup ? m_lookup(key) : nullptr; }
    // The item of an item row; null for a group row, no row, a gone item or
    // a row held in place after its item left the list.
    const Item *itemAt(int row) const;
    const Cells *cells() const { return m_cells; }

    // The new rows; changed holds the keys whose items changed.
    void setRows(std::vector<Row> rows, const QSet<Key> &changed);
    // Items changed with the rows in place.
    void itemsChanged(const QSet<Key> &changed);
    // New rows that follow none of the old ones: what pointed at a row (the
    // selection, the current row) is let go. For rows keyed by their place
    // in a list that was replaced whole.
    void resetRows(std::vector<Row> rows);

    // The rows as the panel listed them last, which the grid shows unless
    // it holds its rows.
    const std::vector<Row> &rows() const { return rowsHeld() ? m_listed : m_rows; }
    // The grid's row; null for none and for a row held in place after its
    // item left the list.
    const Row *rowAt(int row) const;
    // The grid's row as it is drawn, a row held after its item left included.
    const Row *shownRowAt(int row) const;
    int rowOf(const Key &key) const; // the grid row; -1 when the item has none, or left the list while held
    // The row drawn for the key, a row held after its item left included; -1 for none.
    int shownRowOf(const Key &key) const { return m_index.value(key, -1); }
    // A row held in place after its item left the list.
    bool goneAt(int row) const;
    // The item a row draws: a row held after its item left draws it as it
    // was. Null for a group row or no row.
    const Item *shownItemAt(int row) const;

    // The item of the key is about to leave the list it is looked up in (the
    // cache deleting it): a row that shows it keeps a copy of it, so that
    // the row, held in place after its item left, still draws what it held.
    void itemLeaving(const Key &key);
    // Every item is about to leave (the list is cleared).
    void allItemsLeaving();

    bool canHoldRows() const override { return true; }
    void showListedRows() override;
    void showListedRowsKeepingGoneAbove(int row) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QVariant data(const QModelIndex &index, int role) const override;
    bool paintExtras(QPainter &p, const QRect &cell, int row, int kind) const override;
    bool paintExpanded(QPainter &p, const GridCells::ExpandedCell &e, int row, int kind) const override;
    bool cellStyle(int row, int kind, CellStyle &style) const override;
    size_t rowIdentity(int row) const override;

protected:
    int rowsSize() const override { return int(m_rows.size()); }
    // A copy of an item that leaves, for the row that shows it (itemLeaving);
    // null where the grid keeps none.
    virtual std::shared_ptr<const Item> copyOf(const Item &) const { return nullptr; }

private:
    void reindex();
    bool sameLayout(const std::vector<Row> &rows) const;
    // The same rows in the same order: headings by caption, items by key.
    static bool sameOrder(const std::vector<Row> &rows, const std::vector<Row> &others);
    // The keys of the rows listed that bring a job the despatcher's own
    // request changed, or move one among the rows shown: his own change.
    // Jobs whose change reached the list (come, or gone from it) are
    // awaited no more here, nor are those whose change settled.
    QSet<Key> takeOwnRows(const std::vector<Row> &rows);
    // Where each job row of rows stands in it, by key.
    static QHash<Key, int> listedPlaces(const std::vector<Row> &rows);
    // The rows held, the despatcher's own rows show at once where they are
    // listed among the rows shown; what others brought still waits, and
    // what left stays drawn as gone.
    void showOwnRows(std::vector<Row> rows, const QSet<Key> &own, const QSet<Key> &changed);
    void ownChangesNamed() override;
    void emitChanged(const QSet<Key> &changed);
    // The grid shows rows at once.
    void showRows(std::vector<Row> rows, const QSet<Key> &changed);
    // The grid holds its rows: rows are listed, and the shown ones follow
    // only in their values.
    void listRows(std::vector<Row> rows, const QSet<Key> &changed);
    // The hold is over: rows show, those held as gone drawn again.
    void showHeld(std::vector<Row> rows, QSet<Key> repaint);
    // The item of a row, or the copy kept as it left; null for neither.
    const Item *drawnItem(const Key &key) const;
    void keepCopy(const Key &key);
    // Copies of items no row draws any more go.
    void dropUnusedCopies();

    const Cells *m_cells;
    Lookup m_lookup;
    std::vector<Row> m_rows; // as the grid shows them
    QHash<Key, int> m_index; // of m_rows
    std::vector<Row> m_listed; // while held: the rows as listed
    QSet<Key> m_gone;          // while held: shown rows whose items left the list
    // Items that left the list while a row showed them, as they were.
    QHash<Key, std::shared_ptr<const Item>> m_left;
};
