#include "board/grid/RowToolbarPlace.h"

#include "board/grid/GridModel.h"
#include "platform/PressGuard.h"

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <vector>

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

void ShowRowToolbar(QWidget &bar, const QTableView &view, int row, QPoint at)
{
    const auto *grid = qobject_cast<const GridModel *>(view.model());
    platform::ToolbarActsOn(bar, grid ? grid->rowIdentity(row) : 0);
    bar.move(at);
    bar.show();
    bar.raise();
}

namespace {

// The buttons the "»" button stands for: those shown whose right edge its
// left edge cuts.
std::vector<QToolButton *> CutButtons(const QWidget &bar, const QToolButton *more, int from)
{
    std::vector<QToolButton *> out;
    for (QToolButton *b : bar.findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (b != more && !b->isHidden() && b->geometry().right() >= from)
            out.push_back(b);
    return out;
}

// Filled as it opens, from the buttons cut then. An entry clicks its button
// once the menu has closed and returned: what the button does (a dialog, a
// wait on the server, a push that moves or hides the toolbar, a re-lay of
// it) then never pulls the menu or its entries from under the menu still
// delivering the click.
void FillOverflowMenu(QWidget &bar, QToolButton &more, QMenu &menu)
{
    menu.clear();
    for (QToolButton *b : CutButtons(bar, &more, more.x())) {
        QAction *a = b->menu() ? menu.addMenu(b->menu()) : menu.addAction(b->text(), b, [b] {
            QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
        });
        a->setText(b->text());
        a->setToolTip(b->toolTip());
        a->setEnabled(b->isEnabled());
    }
}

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
        auto *menu = new QMenu(more);
        QObject::connect(menu, &QMenu::aboutToShow, more, [&bar, more, menu] { FillOverflowMenu(bar, *more, *menu); });
        more->setMenu(menu);
    }
    if (QLayout *layout = bar.layout())
        layout->activate();
    // It covers the whole of every button it cuts, so that no half button
    // shows beside it.
    const int width = more->sizeHint().width();
    int x = std::max(0, room - width);
    for (const QToolButton *b : CutButtons(bar, more, x))
        x = std::min(x, b->x());
    more->setGeometry(x, 0, std::max(width, room - x), bar.height());
    more->show();
    more->raise();
}

namespace {

class FootCommandsFit : public QObject {
public:
    FootCommandsFit(QWidget &foot, QWidget &bar) : QObject(&foot), m_foot(foot), m_bar(bar)
    {
        foot.installEventFilter(this);
        bar.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((watched == &m_foot && event->type() == QEvent::Resize)
            || (watched == &m_bar && event->type() == QEvent::LayoutRequest))
            fit();
        return QObject::eventFilter(watched, event);
    }

    void fit()
    {
        const QSize hint = m_bar.sizeHint();
        m_foot.setFixedHeight(hint.height());
        m_bar.setGeometry(0, 0, hint.width(), hint.height());
        ShowToolbarOverflow(m_bar, m_foot.width());
    }

private:
    QWidget &m_foot;
    QWidget &m_bar;
};

}

void FitCommandsToFoot(QWidget &foot, QWidget &bar)
{
    (new FootCommandsFit(foot, bar))->fit();
}
