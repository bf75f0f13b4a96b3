#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QWidget>

namespace corvane::test {

// Windows the despatcher sees: not menus, tool tips or the pickers' frameless pop-ups.
inline bool IsWindow(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return w->isVisible() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool)
           && !w->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// Every window up now.
inline QSet<QWidget *> ShownWindows()
{
    QSet<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (IsWindow(w))
            out.insert(w);
    return out;
}

// The modal window up now, once any pop-up menu or list is closed; none
// when no modal window shows.
inline QWidget *ModalUp()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() ? modal : nullptr;
}

// The window up now with that title, or none.
inline QWidget *ShownWindow(const QString &title)
{
    for (QWidget *w : ShownWindows())
        if (w->windowTitle() == title)
            return w;
    return nullptr;
}

// The action of the menu, or of a menu within it, that reads text.
inline QAction *FindAction(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->menu())
            if (QAction *inner = FindAction(a->menu(), text))
                return inner;
        if (a->text().remove(QLatin1Char('&')) == text)
            return a;
    }
    return nullptr;
}

// The menu a button drops, or none.
inline QMenu *DroppedMenu(QAbstractButton *b)
{
    if (auto *tool = qobject_cast<QToolButton *>(b))
        return tool->menu();
    if (auto *push = qobject_cast<QPushButton *>(b))
        return push->menu();
    return nullptr;
}

// The enabled actions of a menu that act (no separators, no menus within).
inline QList<QAction *> ActingItems(const QMenu *menu)
{
    QList<QAction *> items;
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && !a->menu() && a->isEnabled())
            items << a;
    return items;
}

// A button's text as it reads, without its mnemonic mark.
inline QString ButtonText(const QAbstractButton *b)
{
    return b->text().remove(QLatin1Char('&'));
}

} // namespace corvane::test
