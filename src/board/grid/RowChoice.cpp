#include "board/grid/RowChoice.h"

#include "board/grid/GridModel.h"
#include "board/grid/RowAnchor.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

#include <algorithm>

namespace {

// The keys with which a view moves its current row.
bool MovesRow(int key)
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
    disconnect(m_model);
    m_chosen = QPersistentModelIndex();
    m_pointer = QPersistentModelIndex();
    m_pressed = QPersistentModelIndex();
    if (QItemSelectionModel *s = m_view->selectionModel())
        m_current = connect(s, &QItemSelectionModel::currentChanged, this,
                            [this](const QModelIndex &current) { currentChanged(current); });
    // A reset lets go of every row; the choice goes with them.
    if (QAbstractItemModel *model = m_view->model())
        m_model = connect(model, &QAbstractItemModel::modelReset, this, [this] { forget(); });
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

void RowChoice::choose(int row)
{
    QAbstractItemModel *model = m_view->model();
    if (!model || row < 0 || row >= model->rowCount()) {
        forget();
        return;
    }
    // Chosen before the view moves, so that the panel's own handlers of
    // the move already find the row chosen.
    const QModelIndex index = model->index(row, 0);
    take(index);
    // The view scrolls to show it: the despatcher's own choice.
    if (RowAnchor *anchor = RowAnchor::of(qobject_cast<QTableView *>(m_view)))
        anchor->scrolledForChoice();
    m_choosing = true;
    m_view->setCurrentIndex(index);
    m_choosing = false;
}

void RowChoice::currentChanged(const QModelIndex &current)
{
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
    } else if (watched == m_view && event->type() == QEvent::KeyPress && MovesRow(static_cast<QKeyEvent *>(event)->key())) {
        m_keyMove = true;
        // The key's own move happens while it is handled; later ones are not the key's.
        QMetaObject::invokeMethod(this, [this] { m_keyMove = false; }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
