#include "board/grid/RowChoice.h"

#include "board/grid/GridModel.h"
#include "board/grid/RowAnchor.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

#include <algorithm>
#include <utility>

namespace {

// How many item rows on each side keep the keyboard's place: enough for
// the neighbours of a job to leave with it.
constexpr int kPlaceRows = 8;

}

bool RowChoice::movesRow(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}

RowChoice::RowChoice(QAbstractItemView *view) : QObject(view), m_view(view), m_viewport(view->viewport())
{
    setObjectName(QStringLiteral("RowChoice"));
    view->installEventFilter(this);
    m_viewport->installEventFilter(this);
    // The view has handled the press (and made its move) when it says so.
    connect(view, &QAbstractItemView::pressed, this, [this] { m_pointer = QPersistentModelIndex(); });
}

RowChoice *RowChoice::watch(QAbstractItemView *view)
{
    RowChoice *choice = of(view);
    if (!choice)
        choice = new RowChoice(view);
    choice->followSelectionModel();
    return choice;
}

RowChoice *RowChoice::of(const QAbstractItemView *view)
{
    return view ? view->findChild<RowChoice *>(QStringLiteral("RowChoice"), Qt::FindDirectChildrenOnly) : nullptr;
}

void RowChoice::followSelectionModel()
{
    disconnect(m_current);
    for (const QMetaObject::Connection &c : m_model)
        disconnect(c);
    m_model.clear();
    m_chosen = QPersistentModelIndex();
    m_pointer = QPersistentModelIndex();
    m_pressed = QPersistentModelIndex();
    dropPlace();
    if (QItemSelectionModel *s = m_view->selectionModel())
        m_current = connect(s, &QItemSelectionModel::currentChanged, this,
                            [this](const QModelIndex &current) { currentChanged(current); });
    QAbstractItemModel *model = m_view->model();
    if (!model)
        return;
    m_model = {
        // A reset lets go of every row; the choice and the place go with them.
        connect(model, &QAbstractItemModel::modelReset, this,
                [this] {
                    forget();
                    dropPlace();
                }),
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { notePlace(); }),
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { keepPlace(); }),
    };
}

size_t RowChoice::identityOf(int row) const
{
    const auto *grid = qobject_cast<const GridModel *>(m_view->model());
    return grid ? grid->rowIdentity(row) : 0;
}

int RowChoice::chosenRow() const
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || !m_chosen.isValid() || m_chosen.row() != current.row())
        return -1;
    // Rows kept by their place (not by their item) show whatever comes to
    // stand there: the item must still be the one chosen.
    return identityOf(current.row()) == m_identity ? current.row() : -1;
}

void RowChoice::take(const QModelIndex &index)
{
    m_chosen = index.isValid() ? m_view->model()->index(index.row(), 0) : QModelIndex();
    m_identity = index.isValid() ? identityOf(index.row()) : 0;
}

void RowChoice::forget()
{
    m_chosen = QPersistentModelIndex();
    m_identity = 0;
}

void RowChoice::forgetRowsOf(QWidget *window)
{
    for (QTableView *grid : window->findChildren<QTableView *>()) {
        if (RowChoice *choice = of(grid))
            choice->forget();
        if (QItemSelectionModel *rows = grid->selectionModel()) {
            rows->clearSelection();
            rows->clearCurrentIndex();
        }
    }
}

void RowChoice::choose(int row)
{
    QAbstractItemModel *model = m_view->model();
    if (!model || row < 0 || row >= model->rowCount()) {
        forget();
        return;
    }
    chooseIndex(model->index(row, 0));
}

void RowChoice::chooseIndex(const QModelIndex &index)
{
    dropPlace();
    // Chosen before the view moves, so that the panel's own handlers of
    // the move already find the row chosen.
    take(index);
    // The view scrolls to show it: the despatcher's own choice.
    if (RowAnchor *anchor = RowAnchor::of(qobject_cast<QTableView *>(m_view)))
        anchor->scrolledForChoice();
    m_choosing = true;
    m_view->setCurrentIndex(index);
    m_choosing = false;
}

bool RowChoice::isItemRow(int row) const
{
    const QAbstractItemModel *model = m_view->model();
    if (!model || row < 0 || row >= model->rowCount())
        return false;
    const QModelIndex index = model->index(row, 0);
    if (!(index.flags() & Qt::ItemIsSelectable))
        return false;
    return !qobject_cast<const GridModel *>(model) || !index.data(GridModel::GroupRole).toBool();
}

std::vector<QPersistentModelIndex> RowChoice::itemRowsFrom(int row, int step) const
{
    std::vector<QPersistentModelIndex> out;
    const QAbstractItemModel *model = m_view->model();
    for (; model && row >= 0 && row < model->rowCount() && int(out.size()) < kPlaceRows; row += step)
        if (isItemRow(row))
            out.emplace_back(model->index(row, 0));
    return out;
}

void RowChoice::notePlace()
{
    const QModelIndex current = m_view->currentIndex();
    m_hadCurrent = current.isValid();
    if (m_hadCurrent) {
        m_placeColumn = current.column();
        m_below = itemRowsFrom(current.row() + 1, 1);
        m_above = itemRowsFrom(current.row() - 1, -1);
        return;
    }
    if (!m_placeKept)
        return;
    // The neighbours may leave in their turn: the place is kept by the
    // nearest of them still there, and those beyond it.
    const auto renew = [this](std::vector<QPersistentModelIndex> &rows, int step) {
        const auto left = std::find_if(rows.begin(), rows.end(), [](const QPersistentModelIndex &r) { return r.isValid(); });
        rows = left == rows.end() ? std::vector<QPersistentModelIndex>() : itemRowsFrom(left->row(), step);
    };
    renew(m_below, 1);
    renew(m_above, -1);
}

void RowChoice::keepPlace()
{
    if (std::exchange(m_hadCurrent, false) && !m_view->currentIndex().isValid())
        m_placeKept = true;
    if (!m_placeKept)
        dropPlace();
}

void RowChoice::dropPlace()
{
    m_placeKept = false;
    m_hadCurrent = false;
    m_below.clear();
    m_above.clear();
}

int RowChoice::shownRowFrom(int row, int step) const
{
    const auto *table = qobject_cast<const QTableView *>(m_view);
    const QAbstractItemModel *model = m_view->model();
    for (; model && row >= 0 && row < model->rowCount(); row += step)
        if (!table || !table->isRowHidden(row))
            return row;
    return -1;
}

QModelIndex RowChoice::itemForKey(int key, Qt::KeyboardModifiers modifiers) const
{
    const QAbstractItemModel *model = m_view->model();
    if (!model || model->rowCount() == 0 || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return {};
    const QModelIndex current = m_view->currentIndex();
    // Where the view's own move lands, and the way on from there.
    int lands = -1, step = 1;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        step = key == Qt::Key_Down ? 1 : -1;
        // With no row current the view goes to the first row, either way.
        lands = current.isValid() ? shownRowFrom(current.row() + step, step) : shownRowFrom(0, 1);
        if (!current.isValid())
            step = 1;
        break;
    case Qt::Key_Home: lands = shownRowFrom(0, 1); break;
    case Qt::Key_End:
        step = -1;
        lands = shownRowFrom(model->rowCount() - 1, -1);
        break;
    default: return {};
    }
    if (lands < 0 || isItemRow(lands))
        return {};
    for (int row = shownRowFrom(lands, step); row >= 0; row = shownRowFrom(row + step, step))
        if (isItemRow(row))
            return model->index(row, current.isValid() ? current.column() : 0);
    // No item that way: the choice stays where it is.
    return current.isValid() ? current : QModelIndex();
}

QModelIndex RowChoice::fromPlace(bool down) const
{
    const auto *table = qobject_cast<const QTableView *>(m_view);
    const auto nearest = [&](const std::vector<QPersistentModelIndex> &rows) -> QModelIndex {
        for (const QPersistentModelIndex &r : rows)
            if (r.isValid() && isItemRow(r.row()) && !(table && table->isRowHidden(r.row())))
                return r.model()->index(r.row(), std::min(m_placeColumn, r.model()->columnCount() - 1));
        return {};
    };
    // At an end of the list the arrow chooses the item on the other side.
    const QModelIndex to = nearest(down ? m_below : m_above);
    return to.isValid() ? to : nearest(down ? m_above : m_below);
}

void RowChoice::currentChanged(const QModelIndex &current)
{
    // A row current again, whoever made it so, is where the keyboard is.
    if (current.isValid())
        dropPlace();
    if (m_choosing)
        return;
    const bool pointed = m_pointer.isValid() && current.isValid() && current.row() == m_pointer.row();
    if (pointed || (m_keyMove && current.isValid())) {
        // Only the first move of a key press is the key's; a move while its
        // handling waits on the server is the panel's.
        m_keyMove = false;
        take(current);
        return;
    }
    if (!current.isValid() || !m_chosen.isValid() || current.row() != m_chosen.row())
        forget();
}

void RowChoice::showChosen()
{
    auto *table = qobject_cast<QTableView *>(m_view);
    const int row = chosenRow();
    if (!table || row < 0 || table->isRowHidden(row))
        return;
    const int top = table->rowViewportPosition(row);
    const int room = m_viewport->height();
    if (top >= 0 && top + std::min(table->rowHeight(row), room) <= room)
        return;
    if (RowAnchor *anchor = RowAnchor::of(table))
        anchor->scrolledForChoice();
    table->scrollTo(m_view->currentIndex(), QAbstractItemView::EnsureVisible);
}

bool RowChoice::redirectDoubleClick(const QMouseEvent &event, const QModelIndex &at)
{
    const QPersistentModelIndex first = m_pressed;
    // A first press on nothing, or on a row gone since, chose nothing to act on.
    if (!first.isValid() || (at.isValid() && at.row() == first.row()))
        return false;
    const QRect rows = m_viewport->rect();
    QRect drawn = m_view->visualRect(m_view->model()->index(first.row(), std::max(0, at.column()), first.parent()));
    if (!drawn.intersects(rows))
        drawn = m_view->visualRect(first);
    if (!drawn.intersects(rows)) {
        // Scrolled away meanwhile: it is still the row pressed.
        emit m_view->doubleClicked(first);
        return true;
    }
    const QPointF onFirst(drawn.center().x(), std::clamp(drawn.center().y(), rows.top(), rows.bottom()));
    QMouseEvent again(QEvent::MouseButtonDblClick, onFirst, m_viewport->mapToGlobal(onFirst), event.button(),
                      event.buttons(), event.modifiers(), event.pointingDevice());
    again.setTimestamp(event.timestamp());
    m_redirecting = true;
    QCoreApplication::sendEvent(m_viewport, &again);
    m_redirecting = false;
    return true;
}

bool RowChoice::eventFilter(QObject *watched, QEvent *event)
{
    // The grid's window closed (kept to be shown again): it opens again as
    // a fresh one, no row chosen and no press to pair with.
    if (watched == m_view && event->type() == QEvent::Hide && !event->spontaneous() && !m_view->window()->isVisible()) {
        forget();
        dropPlace();
        m_pressed = m_pointer = QPersistentModelIndex();
    }
    if (watched == m_viewport && !m_redirecting
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto *me = static_cast<QMouseEvent *>(event);
        const QModelIndex at = m_view->indexAt(me->position().toPoint());
        if (event->type() == QEvent::MouseButtonDblClick && redirectDoubleClick(*me, at))
            return true;
        if (event->type() == QEvent::MouseButtonPress)
            m_pressed = at;
        m_pointer = at;
        // A press on the current row moves nothing, yet chooses it.
        bool newlyChosen = false;
        if (at.isValid() && (at.flags() & Qt::ItemIsEnabled) && at.row() == m_view->currentIndex().row()) {
            newlyChosen = chosenRow() != at.row();
            take(at);
        }
        // The press counts for the move the view makes while it handles it,
        // and for nothing after, however the press ends (a release
        // elsewhere, a menu, a drag, the focus going).
        QMetaObject::invokeMethod(
            this,
            [this, newlyChosen] {
                m_pointer = QPersistentModelIndex();
                if (newlyChosen && chosenRow() >= 0)
                    emit currentChosen(chosenRow());
            },
            Qt::QueuedConnection);
    } else if (watched == m_view && event->type() == QEvent::KeyPress && movesRow(static_cast<QKeyEvent *>(event)->key())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (m_placeKept && (key == Qt::Key_Down || key == Qt::Key_Up) && !m_view->currentIndex().isValid()) {
            const QModelIndex to = fromPlace(key == Qt::Key_Down);
            dropPlace();
            if (to.isValid()) {
                chooseIndex(to);
                QMetaObject::invokeMethod(this, [this] { showChosen(); }, Qt::QueuedConnection);
                return true;
            }
        }
        // A move that would land on a group heading (the first row of a
        // grouped list, with nothing chosen yet) goes on to the item beyond.
        if (const QModelIndex to = itemForKey(key, static_cast<QKeyEvent *>(event)->modifiers()); to.isValid()) {
            dropPlace();
            chooseIndex(to);
            QMetaObject::invokeMethod(this, [this] { showChosen(); }, Qt::QueuedConnection);
            return true;
        }
        m_keyMove = true;
        // The key's own move happens while it is handled; later ones are not
        // the key's. Once the view and the panel have handled it, the row the
        // key chose is in view, whatever opened, closed or scrolled meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_keyMove = false;
                showChosen();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
