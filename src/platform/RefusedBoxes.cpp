/*
 * Remembers, on the box itself, the text a form has refused, and stops the form's buttons while
 * that text still stands. HoldRefusal stores the text and the words as two dynamic properties;
 * RefusalStopsPress asks RefusingBox for a box whose present text equals the stored one. Nothing
 * clears the properties: other text lifts the refusal, and the same text typed again brings it
 * back.
 */
#include "platform/RefusedBoxes.h"

#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVariant>

#include <optional>

namespace platform {
namespace {

const char *const RefusedText = "corvaneRefusedText";
const char *const RefusedWords = "corvaneRefusedWords";

bool StillRefuses(const QWidget *box);

}

std::optional<QString> TypedText(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(box))
        return spin->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(box))
        return rich->toPlainText();
    if (const auto *combo = qobject_cast<const QComboBox *>(box))
        return combo->currentText();
    return std::nullopt;
}

namespace {

bool StillRefuses(const QWidget *box)
{
    // A hidden or disabled box never blocks, as the user could not correct it.
    const QVariant refused = box->property(RefusedText);
    if (!refused.isValid() || !box->isVisible() || !box->isEnabled())
        return false;
    return TypedText(box) == refused.toString();
}

}

void HoldRefusal(QWidget *box, const QString &words)
{
    const std::optional<QString> held = TypedText(box);
    if (!held)
        return;
    box->setProperty(RefusedText, *held);
    box->setProperty(RefusedWords, words);
}

QWidget *RefusingBox(const QWidget *window)
{
    if (!window)
        return nullptr;
    window = window->window();
    // findChildren also reaches into dialogs parented to this window; the window() test leaves
    // their boxes out.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && StillRefuses(w))
            return w;
    return nullptr;
}

bool RefusalStopsPress(const QAbstractButton *button)
{
    // Guarded, because the box may be gone once the message has been shown.
    const QPointer<QWidget> box = RefusingBox(button);
    if (!box)
        return false;
    const QString words = box->property(RefusedWords).toString();
    if (auto *line = qobject_cast<QLineEdit *>(box.data())) {
        Dialogs::errorIn(line, words);
        return true;
    }
    Dialogs::error(words);
    if (box)
        box->setFocus();
    return true;
}

}
