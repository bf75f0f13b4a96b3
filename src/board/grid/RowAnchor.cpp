#include "board/grid/RowAnchor.h"

#include "board/grid/GridView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <utility>

RowAnchor::RowAnchor(QTableView *view) : QObject(view), m_view(view)
{
    setObjectName(QStringLiteral("RowAnchor"));
}

RowAnchor *RowAnchor::keep(QTableView *view)
{
    auto *anchor = view->findChild<RowAnchor *>(QStringLiteral("RowAnchor"), Qt::FindDirectChildrenOnly);
    if (!anchor)
        anchor = new RowAnchor(view);
    anchor->follow(view->model());
    return anchor;
}

void RowAnchor::follow(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_shown.clear();
    m_taken = false;
    m_model = model;
    if (!model)
        return;
    const auto before = [this] { take(); };
    const auto after = [this] { restore(); };
    m_connections = {
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, before),
        connect(model, &QAbstractItemModel::layoutChanged, this, after),
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, before),
        connect(model, &QAbstractItemModel::rowsInserted, this, after),
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, before),
        connect(model, &QAbstractItemModel::rowsRemoved, this, after),
        connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, before),
        connect(model, &QAbstractItemModel::rowsMoved, this, after),
        // A reset lets go of every row: nothing to hold on to.
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] {
                    m_shown.clear();
                    m_taken = false;
                }),
    };
}

void RowAnchor::take()
{
    if (m_taken)
        return;
    m_taken = true;
    m_shown.clear();
    if (!m_model || m_view->model() != m_model)
        return;
    // At the top of the list the grid stays there: what comes first shows.
    const int first = m_view->rowAt(0);
    if (first < 0 || m_view->verticalScrollBar()->value() == m_view->verticalScrollBar()->minimum())
        return;
    const int rows = m_model->rowCount(m_view->rootIndex());
    const int room = m_view->viewport()->height();
    m_value = m_view->verticalScrollBar()->value();
    const auto add = [&](int row, bool inView) {
        m_shown.push_back({QPersistentModelIndex(m_model->index(row, 0, m_view->rootIndex())), row,
                           m_view->rowViewportPosition(row), inView});
    };
    if (first > 0)
        add(first - 1, false);
    for (int row = first; row < rows; ++row) {
        const bool inView = m_view->rowViewportPosition(row) < room;
        add(row, inView);
        if (!inView)
            break;
    }
}

void RowAnchor::restore()
{
    if (!m_taken)
        return;
    m_taken = false;
    const std::vector<Shown> shown = std::exchange(m_shown, {});
    if (!m_model || m_view->model() != m_model || shown.size() < 2)
        return;
    // Rows that kept a neighbour: two that stood one after the other still do.
    std::vector<bool> kept(shown.size(), false);
    size_t survivors = 0, keeping = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].index.isValid())
            ++survivors;
        if (i + 1 < shown.size() && shown[i].index.isValid() && shown[i + 1].index.isValid()
            && shown[i + 1].index.row() == shown[i].index.row() + 1)
            kept[i] = kept[i + 1] = true;
    }
    for (bool k : kept)
        keeping += k ? 1 : 0;
    if (keeping == 0 || keeping * 2 < survivors)
        return;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (!shown[i].inView || !kept[i])
            continue;
        QScrollBar *bar = m_view->verticalScrollBar();
        const int value = scrollValueFor(shown[i]);
        if (value == bar->value())
            return;
        if (auto *grid = qobject_cast<GridTableView *>(m_view)) {
            grid->scrollKeepingRows(value);
        } else {
            // The range follows the rows only when the view lays itself out again.
            if (value > bar->maximum())
                bar->setMaximum(value);
            bar->setValue(value);
        }
        return;
    }
}

int RowAnchor::scrollValueFor(const Shown &anchor) const
{
    if (m_view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel)
        return std::max(0, m_view->verticalHeader()->sectionPosition(anchor.index.row()) - anchor.top);
    // By rows, by as many rows as came or went before it; a grid scrolled to
    // its end (its last row at its foot) stays at its end.
    return std::max(0, m_value + anchor.index.row() - anchor.row);
}
