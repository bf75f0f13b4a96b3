#pragma once

#include <QObject>
#include <QPersistentModelIndex>

#include <vector>

class QAbstractItemView;
class QMouseEvent;
class QWidget;

// Which row of a grid the despatcher chose. A row is chosen by a click on
// it, by an arrow or page key that moves the current row, or by choose()
// (a select-job broadcast, the main window's focus key). Whatever else moves
// the current row (a removal, a regroup, a re-sort, a reload, a panel
// stepping the selection up a row) leaves no row chosen, and so does the
// chosen row coming to show another item than the one chosen. A panel's
// action keys and its row toolbar act only on the chosen row, never on a
// row the grid moved to by itself. A double click acts on the row its
// first press chose, wherever the second one lands. A key that moves the
// choice leaves the row it chose in view.
//
// When the current row's item leaves, no row is current, yet the keyboard
// keeps its place: Down chooses the item that stood below the one gone and
// Up the one above it (never a group heading), until a row is current again.
// An arrow, Home or End never stops on a group heading either: with nothing
// chosen in a grouped list, Down chooses its first job, not its first heading.
class RowChoice : public QObject {
    Q_OBJECT
public:
    // The choice kept for the view, made the first time; the view owns it.
    // It must watch the view's selection before the panel connects its own
    // handlers, so that they already see the new choice: call it right
    // after the view's model is set (the board's grid view does).
    static RowChoice *watch(QAbstractItemView *view);
    // The view's choice; null when nothing watches it.
    static RowChoice *of(const QAbstractItemView *view);
    // The keys with which a view moves its current row.
    static bool movesRow(int key);

    // The current row when the despatcher chose it and it still shows what
    // was chosen; -1 otherwise.
    int chosenRow() const;
    // Makes row current as the despatcher's own choice; -1 chooses nothing.
    void choose(int row);
    void forget();
    // A window kept between openings, shown again, opens as a fresh one: no
    // row of its grids chosen, current or selected.
    static void forgetRowsOf(QWidget *window);

signals:
    // A press chose the current row, which the grid had moved to by itself:
    // no move follows, so this stands for the click a move would have been.
    // Sent once the view has handled the press.
    void currentChosen(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit RowChoice(QAbstractItemView *view);
    void followSelectionModel();
    void currentChanged(const QModelIndex &current);
    void take(const QModelIndex &index);
    // A double click whose second press landed on another row than its
    // first (a row came or went between the two) goes to the first one's.
    bool redirectDoubleClick(const QMouseEvent &event, const QModelIndex &at);
    size_t identityOf(int row) const;
    // Scrolls the chosen row into view, its top first where it is taller
    // than the view.
    void showChosen();
    void chooseIndex(const QModelIndex &index);

    // The keyboard's place when the current row's item leaves.
    // Before rows move: the item rows nearest the current row (or the
    // place kept), which move with their items.
    void notePlace();
    // After: the current row gone, its place is kept.
    void keepPlace();
    void dropPlace();
    // The item the arrow chooses from the place kept; invalid when none.
    QModelIndex fromPlace(bool down) const;
    bool isItemRow(int row) const;
    // The first row from row on, stepping by step, that the grid shows; -1 for none.
    int shownRowFrom(int row, int step) const;
    // Where an arrow, Home or End chooses when the view's own move would
    // land on a group heading: the nearest item beyond it that way, or the
    // current row when there is none; invalid when the view's move chooses
    // an item itself.
    QModelIndex itemForKey(int key, Qt::KeyboardModifiers modifiers) const;
    // Up to a few item rows from row on (row included), stepping by step.
    std::vector<QPersistentModelIndex> itemRowsFrom(int row, int step) const;

    QAbstractItemView *m_view;
    // Kept, not asked of the view: the view may be half gone when its last
    // events pass.
    QWidget *m_viewport;
    QPersistentModelIndex m_chosen;
    size_t m_identity = 0;
    // The row under the press the view is handling: the view makes it
    // current as it handles it.
    QPersistentModelIndex m_pointer;
    // The row of the last press: a double click acts on it.
    QPersistentModelIndex m_pressed;
    bool m_redirecting = false;
    // A key that moves the current row is being handled.
    bool m_keyMove = false;
    bool m_choosing = false;
    // A row was current as rows were about to move; the item rows then
    // nearest it (or the place kept) below and above, nearest first.
    bool m_hadCurrent = false;
    std::vector<QPersistentModelIndex> m_below, m_above;
    int m_placeColumn = 0;
    // The current row's item has gone and no row is current since.
    bool m_placeKept = false;
    QMetaObject::Connection m_current;
    std::vector<QMetaObject::Connection> m_model;
};
