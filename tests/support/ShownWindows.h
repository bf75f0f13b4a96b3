#pragma once

#include <QWidget>

namespace corvane::test {

// Windows the despatcher sees: not menus, tool tips or the pickers' frameless pop-ups.
inline bool IsWindow(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return w->isVisible() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool)
           && !w->windowFlags().testFlag(Qt::FramelessWindowHint);
}

} // namespace corvane::test
