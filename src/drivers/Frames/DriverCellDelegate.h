#pragma once

#include <QStyledItemDelegate>

class TFrameDriverList;

// A detailed view cell: the driver's number large, where he is or heads
// under it small, the late bars at the foot; the selected driver's cell in
// the "Selected Dr:" colour with a focus frame.
class DriverCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DriverCellDelegate(TFrameDriverList *panel, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TFrameDriverList *m_panel;
};
