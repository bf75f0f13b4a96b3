#pragma once

#include <QObject>
#include <QPersistentModelIndex>

class QAbstractItemView;
class QMouseEvent;

// Which row of a grid the despatcher chose. A row is chosen by a click on
// it, by an arrow or page key that moves the current row, or by choose()
// (a select-job broadcast, the main window's focus key). Whatever else moves
// the current row (a removal, a regroup, a re-sort, a reload, a panel
// stepping the selection up a row) leaves no row chosen, and so does the
// chosen row coming to show another item than the one chosen. A panel's
// action keys and its row toolbar act only on the chosen row, never on a
// row the grid moved to by itself. A double click acts on the row its
// first press chose, wherever the second one lands.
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

    // The current row when the despatcher chose it and it still shows what
    // was chosen; -1 otherwise.
    int chosenRow() const;
    // Makes row current as the despatcher's own choice; -1 chooses nothing.
    void choose(int row);
    void forget();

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
    QMetaObject::Connection m_current;
    QMetaObject::Connection m_model;
};
