#pragma once

#include <QStyledItemDelegate>

// A list view row: cream, black text 4 pixels in (the number column further
// in, after the logged-on mark), the selected row framed.
class DriverListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
