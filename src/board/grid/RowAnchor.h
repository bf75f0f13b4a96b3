#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <vector>

class QAbstractItemModel;
class QTableView;

// Keeps the rows a grid shows where they stand on screen while its model's
// rows come, go and move. A view scrolls by row number (or by pixel), so
// rows inserted or removed above the first one in view would slide every
// row in view under the pointer; instead the grid scrolls by what came or
// went above it, and a press lands on the row drawn there. What changes in
// view (a row leaving, one coming in between) moves the rows below it only,
// and a list sorted anew as a whole (few rows keep a neighbour) scrolls
// nowhere.
class RowAnchor : public QObject {
    Q_OBJECT
public:
    // The anchor of the view, made the first time; it follows the view's
    // model as it is now (call it again after setModel). The view owns it.
    static RowAnchor *keep(QTableView *view);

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
        int row = 0; // before the change
        int top = 0; // in the viewport, before the change
        bool inView = false;
    };
    // The scroll value that puts the row where it stood.
    int scrollValueFor(const Shown &anchor) const;

    QTableView *m_view;
    QPointer<QAbstractItemModel> m_model;
    std::vector<QMetaObject::Connection> m_connections;
    std::vector<Shown> m_shown;
    int m_value = 0; // the scroll value before the change
    bool m_taken = false;
};
