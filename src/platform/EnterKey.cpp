#include "platform/EnterKey.h"

#include "platform/Dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <cstring>
#include <vector>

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

namespace platform {

const EnterRule *EnterRuleOf(const QWidget *window)
{
    if (!window)
        return nullptr;
    for (const QMetaObject *m = window->metaObject(); m; m = m->superClass())
        for (const EnterRule &rule : EnterRules())
            if (std::strcmp(rule.form, m->className()) == 0)
                return &rule;
    return nullptr;
}

bool HasOwnEnter(const EnterRule &rule, const QWidget *box)
{
    if (!rule.ownBoxes || !box || box->objectName().isEmpty())
        return false;
    return QString::fromLatin1(rule.ownBoxes).split(QLatin1Char('|')).contains(box->objectName());
}

namespace {

// The grid a widget is, or is typed into.
QAbstractItemView *GridOf(QWidget *w)
{
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            return view;
    return nullptr;
}

// A text box of several lines that takes typing.
bool IsTypedTextBox(const QWidget *w)
{
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(w))
        return !rich->isReadOnly();
    return false;
}

class EnterWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!IsEnterPress(event) || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *w = static_cast<QWidget *>(watched);
        QWidget *window = w->window();
        const EnterRule *rule = EnterRuleOf(window);
        if (!rule || rule->boxes != EnterDoes::MovesOn)
            return false;
        if (w != window) {
            // On its way to the control that holds the window's keyboard:
            // what the box does with it comes first (its exit, a picker's choice).
            if (w != window->focusWidget())
                return false;
            noteArrival(key);
            if (HasOwnEnter(*rule, w))
                return false;
            if (IsTypedTextBox(w) && rule->textBoxes == TextBoxEnter::MovesOn)
                return spend(key, EnterMovesFocus(window, event));
            // A list that takes typing keeps Return for itself: what is typed
            // stays in it as the keyboard goes on.
            if (const auto *list = qobject_cast<QComboBox *>(w); list && list->isEditable())
                return spend(key, EnterMovesFocus(window, event));
            if (rule->cellsMoveOn && GridOf(w)) {
                // The cell typed into is taken and the next one opened, as
                // Tab in it does; on the grid, the next cell is chosen.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(w, &tab);
                return spend(key, true);
            }
            return false;
        }
        // Come back unanswered from the control that holds the keyboard.
        QWidget *focus = window->focusWidget();
        if (focus && (GridOf(focus) || HasOwnEnter(*rule, focus)))
            return false;
        if (qobject_cast<QPushButton *>(focus) || qobject_cast<QToolButton *>(focus)) {
            // The button the hand is on is the one it means.
            auto *button = static_cast<QAbstractButton *>(focus);
            if (button->isEnabled())
                button->click();
            return spend(key, true);
        }
        // A box that refused what it holds, in words, keeps the keyboard.
        if (saidSinceArrival(key))
            return spend(key, true);
        return spend(key, EnterMovesFocus(window, event));
    }

private:
    static bool spend(QKeyEvent *key, bool spent)
    {
        if (spent)
            key->accept();
        return spent;
    }

    // How many boxes had been said when a press reached its control. Keyed
    // by the event, which is the same all along its way up to the window; an
    // entry of a press that ended in its control is replaced by the next
    // press of that address.
    struct Arrival {
        const QEvent *event;
        unsigned said;
    };
    void noteArrival(const QEvent *event)
    {
        for (Arrival &a : m_arrivals)
            if (a.event == event) {
                a.said = Dialogs::boxesShown();
                return;
            }
        if (m_arrivals.size() >= 16)
            m_arrivals.erase(m_arrivals.begin());
        m_arrivals.push_back({event, Dialogs::boxesShown()});
    }
    bool saidSinceArrival(const QEvent *event)
    {
        for (auto it = m_arrivals.begin(); it != m_arrivals.end(); ++it)
            if (it->event == event) {
                const bool said = it->said != Dialogs::boxesShown();
                m_arrivals.erase(it);
                return said;
            }
        return false;
    }

    std::vector<Arrival> m_arrivals;
};

}

QObject *MakeEnterWatch(QObject *parent)
{
    return new EnterWatch(parent);
}

}
