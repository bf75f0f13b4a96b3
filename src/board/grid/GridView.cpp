#include "board/grid/GridView.h"

#include "board/BoardColours.h"
#include "board/grid/GridDelegate.h"
#include "board/grid/GridModel.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

// A change of a range of rows repaints only the rows of it that are on
// screen: the item views repaint the whole viewport for any range, and a
// pushed job would otherwise redraw every visible cell of the grid.
class GridTableView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override
    {
        if (!topLeft.isValid() || !bottomRight.isValid() || topLeft == bottomRight || !isVisible()) {
            QTableView::dataChanged(topLeft, bottomRight, roles);
            return;
        }
        const int height = viewport()->height();
        const int top = rowAt(0);
        if (top < 0)
            return; // no rows on screen
        const int bottom = rowAt(height - 1) < 0 ? model()->rowCount() - 1 : rowAt(height - 1);
        const int first = std::max(topLeft.row(), top);
        const int last = std::min(bottomRight.row(), bottom);
        if (first > last)
            return;
        const int y0 = rowViewportPosition(first);
        const int y1 = rowViewportPosition(last) + rowHeight(last);
        viewport()->update(QRect(0, y0, viewport()->width(), y1 - y0));
    }
};

}

QTableView *MakeGridView(QWidget *parent, GridModel *model, const QColor &base)
{
    auto *view = new GridTableView(parent);
    view->setModel(model);
    view->setItemDelegate(new GridDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setMinimumSectionSize(1);
    StyleGridHeadings(view->horizontalHeader());
    QPalette p = view->palette();
    if (base.isValid())
        p.setColor(QPalette::Base, base);
    view->setPalette(p);
    return view;
}

void StyleGridHeadings(QHeaderView *header)
{
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; color: white; padding-left: 4px;"
                                         " border: 1px solid %2; }")
                              .arg(boardcolour::SkyBlue.name(), boardcolour::HeadingFrame.name()));
}
