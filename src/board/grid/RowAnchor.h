#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <vector>

class QAbstractItemModel;
class QLabel;
class QTableView;
class QTimer;

// Keeps the rows a grid shows where they stand on screen while its model's
// rows come, go and move. A view scrolls by row number (or by pixel), so
// rows inserted or removed above the first one in view would slide every
// row in view under the pointer; instead the grid scrolls by what came or
// went above it, and a press lands on the row drawn there. What changes in
// view (a row leaving, one coming in between) moves the rows below it only,
// and a list sorted anew as a whole (few rows keep a neighbour) scrolls
// nowhere.
//
// A list at its top stays at its top, so that what comes first shows,
// except while the pointer is over the rows or a press on them is under
// way: then the lines that come above the rows in view wait there, hidden,
// a mark on the grid counting them, and show once the pointer has left.
// A hand that rests (no move or press over the rows for a while) or goes
// to the keyboard ends the hold too: new work never waits unseen for long.
class RowAnchor : public QObject {
    Q_OBJECT
public:
    // The anchor of the view, made the first time; it follows the view's
    // model as it is now (call it again after setModel). The view owns it.
    static RowAnchor *keep(QTableView *view);
    // The view's anchor; null when it has none.
    static RowAnchor *of(const QTableView *view);

    // The pointer moved over the rows and is still there, or a press on
    // them is under way.
    bool holding() const { return m_pointerIn || m_pressed; }
    // The lines waiting above the rows in view.
    int waiting() const;

signals:
    // The pointer has left the rows with no press under way; the lines that
    // waited show.
    void holdEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit RowAnchor(QTableView *view);
    void follow(QAbstractItemModel *model);
    // Before the rows change: the rows in view, with the one above and the
    // one below them, and where each stands.
    void take();
    // After: the first row in view that kept a neighbour stands where it stood.
    void restore();
    struct Shown {
        QPersistentModelIndex index;
        int row = 0;   // before the change
        int above = 0; // rows shown above it, before the change
        int top = 0;   // in the viewport, before the change
        bool inView = false;
    };
    // The scroll value that puts the row where it stood.
    int scrollValueFor(const Shown &anchor) const;
    void scrollTo(int value);
    // The rows shown (not waiting) above row.
    int shownAbove(int row) const;
    // At the top while held: what came above the anchor waits, hidden.
    void holdAbove(const Shown &anchor, const std::vector<Shown> &shown);
    void endHold();
    // The hand went to the keyboard or has rested: the hold ends even with
    // the pointer still over the rows.
    void letGo();
    // The waiting lines show, the rows in view staying where they are
    // unless the list is at its top.
    void releaseWaiting();
    void markWaiting();

    QTableView *m_view;
    QPointer<QAbstractItemModel> m_model;
    std::vector<QMetaObject::Connection> m_connections;
    std::vector<Shown> m_shown;
    int m_value = 0; // the scroll value before the change
    bool m_taken = false;
    bool m_atTop = false; // taken at the top while held
    bool m_pointerIn = false;
    bool m_pressed = false;
    std::vector<QPersistentModelIndex> m_waiting;
    QLabel *m_mark = nullptr;
    QTimer *m_rest = nullptr;
};
