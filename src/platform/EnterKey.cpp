#include "platform/EnterKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

bool IsEnterPress(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool EnterMovesFocus(QWidget *window, const QEvent *event)
{
    if (!IsEnterPress(event))
        return false;
    // Tab reaches the window's own focus chain, as focusNextChild() would.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &tab);
    return true;
}
