#pragma once

#include "drivers/DriverListRules.h"
#include "jobs/DragRoute.h"

#include <QPoint>
#include <QWidget>

class TDragDrop;
class TFrameDriverList;

// The grouped view: a button per driver in rows under the vehicle group
// headings, drawn in one widget so that a fleet of thousands lays out and
// paints in a moment. Clicks, right clicks, drags and drops go to the panel
// by the index of the driver under the mouse. Each button stands for its
// driver by number, so that a layout the panel keeps while a drag is under
// way shows every driver where he was, one who left the list greyed.
class DriverButtonBoard : public QWidget {
    Q_OBJECT
public:
    explicit DriverButtonBoard(TFrameDriverList *panel, QWidget *parent = nullptr);

    void setLayout(driverlist::GroupedLayout layout);
    const driverlist::GroupedLayout &layoutItems() const { return m_layout; }
    // The driver index under a point of the board; -1 for none, and for a
    // driver who left the list since the board was laid out.
    int driverAt(QPoint p) const;
    // The number of the driver whose button is drawn at the point; 0 for none.
    int driverNumberAt(QPoint p) const;
    // A driver's button, empty when it has none.
    QRect buttonRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Whether a drag (null when not ours) is welcome at the point.
    bool hovers(const TDragDrop *d, QPoint p) const;
    // The items whose top lies between the two heights, by binary search.
    std::pair<size_t, size_t> itemsBetween(int top, int bottom) const;
    // The button drawn at the point; null for none.
    const driverlist::GroupedItem *buttonAt(QPoint p) const;

    TFrameDriverList *m_panel;
    driverlist::GroupedLayout m_layout;
    std::vector<int> m_buttonOf; // driver number -> item index
    dragroute::Arm m_dragArm;
    int m_pressed = -1;
};
