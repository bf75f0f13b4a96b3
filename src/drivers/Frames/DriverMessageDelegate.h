#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Draws a message row in one colour: its kind's (the grid's cream when none)
// or, selected in a grid that has the keyboard on the main screen, blue with
// yellow text; a selected row is framed. Texts sit 4 pixels in, on one line,
// cut with an ellipsis; recent messages in bold.
class DriverMessageDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // active: whether the grid is the main window's focused control now.
    DriverMessageDelegate(std::function<bool()> active, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::function<bool()> m_active;
};
