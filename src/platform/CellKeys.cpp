#include "platform/CellKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace platform {

QAbstractItemView *GridTypedInto(const QWidget *w)
{
    for (const QWidget *child = w; child && !child->isWindow(); child = child->parentWidget()) {
        QWidget *rows = child->parentWidget();
        auto *grid = rows ? qobject_cast<QAbstractItemView *>(rows->parentWidget()) : nullptr;
        if (!grid || rows != grid->viewport())
            continue;
        const QModelIndex cell = grid->indexAt(child->geometry().center());
        return cell.isValid() && grid->indexWidget(cell) == child ? grid : nullptr;
    }
    return nullptr;
}

namespace {

// Set on a grid whose window gave the keyboard to another: its cells wait
// for the hand to choose one again.
const char *const WaitsForHand = "corvaneCellsWaitForHand";

// A key the grid would open its chosen cell with: text typed, or F2.
bool OpensCell(const QAbstractItemView *grid, const QKeyEvent *key)
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || grid->indexWidget(current) || !(current.flags() & Qt::ItemIsEditable))
        return false;
    if (key->key() == Qt::Key_F2)
        return grid->editTriggers() & QAbstractItemView::EditKeyPressed;
    const QString text = key->text();
    return (grid->editTriggers() & QAbstractItemView::AnyKeyPressed) && !text.isEmpty() && text.front().isPrint()
           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// A key by which the hand chooses a cell: a move to another, or F2 to open it.
bool ChoosesCell(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_F2: return true;
    default: return false;
    }
}

}

bool CellKeyGoesPast(QObject *watched, QEvent *event)
{
    // The event's type first: most events go to objects that are no
    // widget, some of them the web engine's own.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::WindowDeactivate:
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: break;
    default: return false;
    }
    if (!watched->isWidgetType())
        return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // A click on the rows chooses a cell.
        auto *rows = static_cast<QWidget *>(watched);
        if (auto *grid = rows->parentWidget() ? qobject_cast<QAbstractItemView *>(rows->parentWidget()) : nullptr;
            grid && grid->viewport() == rows)
            grid->setProperty(WaitsForHand, false);
        return false;
    }
    auto *grid = qobject_cast<QAbstractItemView *>(watched);
    if (!grid)
        return false;
    switch (event->type()) {
    case QEvent::WindowDeactivate:
        grid->setProperty(WaitsForHand, true);
        return false;
    case QEvent::FocusIn:
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason: grid->setProperty(WaitsForHand, false); break;
        default: break;
        }
        return false;
    default: break;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    QWidget *focus = QApplication::focusWidget();
    if (focus == grid) {
        if (ChoosesCell(key)) {
            grid->setProperty(WaitsForHand, false);
            return false;
        }
        if (!grid->property(WaitsForHand).toBool() || !OpensCell(grid, key))
            return false;
    } else if (!focus || !grid->isAncestorOf(focus) || GridTypedInto(focus) == grid || !OpensCell(grid, key)) {
        return false;
    }
    // Not the grid's: on past it to its window.
    key->ignore();
    return true;
}

}
