#include "board/grid/RowToolbarPlace.h"

#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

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
        // A row taller than the grid never shows its foot: the toolbar
        // stands at the grid's foot while the row fills it there.
        if (height > room) {
            const int y = room - 2 - toolbar.height();
            return y >= std::max(top, 0) ? std::optional<QPoint>(QPoint(left + rule.inset, y)) : std::nullopt;
        }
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

void ShowToolbarOverflow(QWidget &bar, int room)
{
    static const QString kMore = QStringLiteral("moreButtons");
    auto *more = bar.findChild<QToolButton *>(kMore, Qt::FindDirectChildrenOnly);
    if (bar.width() <= room) {
        if (more)
            more->hide();
        return;
    }
    if (!more) {
        // Outside the bar's layout: it stands over the buttons it stands for.
        more = new QToolButton(&bar);
        more->setObjectName(kMore);
        more->setText(QStringLiteral("\u00BB"));
        more->setToolTip(QStringLiteral("More"));
        more->setAutoFillBackground(true);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setMenu(new QMenu(more));
    }
    if (QLayout *layout = bar.layout())
        layout->activate();
    const int width = more->sizeHint().width();
    const int x = std::max(0, room - width);
    more->setGeometry(x, 0, width, bar.height());
    QMenu *menu = more->menu();
    menu->clear();
    for (QToolButton *b : bar.findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (b == more || b->isHidden() || b->geometry().right() < x)
            continue;
        QAction *a = b->menu() ? menu->addMenu(b->menu()) : menu->addAction(b->text(), b, [b] { b->click(); });
        a->setText(b->text());
        a->setToolTip(b->toolTip());
        a->setEnabled(b->isEnabled());
    }
    more->show();
    more->raise();
}
