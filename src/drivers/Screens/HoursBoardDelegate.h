#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Paints the hours board: cream rows, the selected one blue with yellow
// text, and in the Hours column a bar of the hours worked, red past the
// warning length, under the text.
class HoursBoardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    HoursBoardDelegate(std::function<int()> maxHours, std::function<int()> warnHours, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static QColor cream() { return QColor(0xFF, 0xFB, 0xF0); }
    static QColor selectedBlue() { return QColor(0x3D, 0x95, 0xFF); }

private:
    std::function<int()> m_maxHours;
    std::function<int()> m_warnHours;
};
