#pragma once

#include "jobs/DragRoute.h"

#include <QPoint>
#include <QTableView>

#include <functional>

class QMimeData;
class TDragDrop;

// A job grid of the manifest builder that jobs are dragged from and
// dropped on. Row -1 is below the last row.
class BuilderJobView : public QTableView {
    Q_OBJECT
public:
    explicit BuilderJobView(QWidget *parent = nullptr);

    // The drag object for the selected row; null cancels the drag.
    std::function<TDragDrop *()> startDrag;
    // Whether a drag is taken over row; called as it moves.
    std::function<bool(const TDragDrop &drag, int row)> dragOver;
    std::function<void(const TDragDrop &drag, int row)> dropped;
    // A drag left the grid, or one started here ended.
    std::function<void()> dragEnded;
    // Enter on the grid.
    std::function<void()> enterPressed;
    // A drop lands on the job of the row under it (not only on the grid):
    // a row held in place after its job left takes nothing, and says why.
    bool dropsOnJobRow = false;

    int rowAtPoint(const QPoint &p) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;

private:
    dragroute::Arm m_dragArm;
};
