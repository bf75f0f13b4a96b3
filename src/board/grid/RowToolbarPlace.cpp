#include "board/grid/RowToolbarPlace.h"

#include <QHeaderView>
#include <QTableView>

std::optional<QPoint> RowToolbarPlace(const QTableView &view, int row, QSize toolbar, const RowToolbarRule &rule)
{
    const QAbstractItemModel *model = view.model();
    if (!model || row < 0 || row >= model->rowCount() || view.isRowHidden(row))
        return std::nullopt;
    const int top = view.rowViewportPosition(row);
    const int height = view.rowHeight(row);
    const int room = view.viewport()->height();
    if (top + height <= 0 || top >= room)
        return std::nullopt;
    const int column = view.columnAt(0);
    const int left = column >= 0 ? view.columnViewportPosition(column) : 0;
    const auto fits = [&](int y) { return y >= 0 && y + toolbar.height() <= room; };
    if (rule.insideExpanded) {
        if (height <= view.verticalHeader()->defaultSectionSize())
            return std::nullopt;
        // A low grid shows the toolbar cut short, while most of it is in view.
        const int y = top + height - 2 - toolbar.height();
        const bool inView = y >= 0 && y + toolbar.height() / 2 <= room;
        return inView ? std::optional<QPoint>(QPoint(left + rule.inset, y)) : std::nullopt;
    }
    const int below = top + height;
    if (fits(below))
        return QPoint(left, below);
    const int above = top + 2 - toolbar.height();
    return fits(above) ? std::optional<QPoint>(QPoint(left, above)) : std::nullopt;
}
