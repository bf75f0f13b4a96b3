#include "platform/AltKeys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform {
namespace {

// A box that takes typing: a line (a spin box's and a list's own too) or a text box.
bool TakesTyping(const QObject *o)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(o))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(o))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(o))
        return !rich->isReadOnly();
    return qobject_cast<const QAbstractSpinBox *>(o) || qobject_cast<const QComboBox *>(o);
}

}

bool AltKeyTypesNothing(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // Ctrl+Alt is AltGr on some keyboards: its characters are typing.
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (!(mods & Qt::AltModifier) || (mods & Qt::ControlModifier) || key->text().isEmpty()
        || !key->text().at(0).isPrint() || !TakesTyping(watched))
        return false;
    // A mnemonic would have taken it before it came to the box.
    return true;
}

}
