/*
 * Refreshes line edits without wiping out what is being typed. Each typed variant hands its own
 * setter to ShowAgain, which first asks keepsTyping. That decision rests on the box's modified
 * flag and on a dynamic property set by AwaitTaking.
 */
#include "link/TypedBoxes.h"

#include "link/FigureFields.h"

#include <QLineEdit>
#include <QVariant>

namespace {

const char *const AwaitsTaking = "awaitsTaking";

bool holdsKeyboard(const QLineEdit *box)
{
    return box->window()->focusWidget() == box;
}

bool keepsTyping(const QLineEdit *box, TypedKept kept)
{
    if (!box->isModified())
        return false;
    return kept == TypedKept::All ||
           (kept == TypedKept::Held && (holdsKeyboard(box) || box->property(AwaitsTaking).toBool()));
}

}

void ShowAgain(QLineEdit *box, TypedKept kept, const std::function<void()> &show)
{
    if (keepsTyping(box, kept))
        return;
    // Read before show(), since setting the text moves the cursor and drops the selection.
    const QString before = box->text();
    const int cursor = box->cursorPosition(), chosenFrom = box->selectionStart(),
              chosen = int(box->selectedText().size());
    show();
    // Needed even when show() left an equal text alone and so did not reset the flag.
    box->setModified(false);
    if (!holdsKeyboard(box))
        return;
    // A cursor at the selection's start means it was made backwards: 3 characters from 2 are
    // restored as 5 and -3, leaving the cursor at 2.
    if (box->text() != before)
        box->selectAll();
    else if (chosenFrom < 0)
        box->setCursorPosition(cursor);
    else if (cursor == chosenFrom)
        box->setSelection(chosenFrom + chosen, -chosen);
    else
        box->setSelection(chosenFrom, chosen);
}

void AwaitTaking(QLineEdit *box, bool awaits)
{
    // An invalid QVariant removes the dynamic property.
    box->setProperty(AwaitsTaking, awaits ? QVariant(true) : QVariant());
}

void ShowTextAgain(QLineEdit *box, const QString &text, TypedKept kept)
{
    ShowAgain(box, kept, [box, &text] {
        if (box->text() != text)
            box->setText(text);
    });
}

void ShowAmountAgain(QLineEdit *box, Currency amount, TypedKept kept)
{
    ShowAgain(box, kept, [box, amount] { ShowAmountIn(box, amount); });
}

void ShowFigureAgain(QLineEdit *box, Currency value, TypedKept kept)
{
    ShowAgain(box, kept, [box, value] { ShowFigureIn(box, value, FigureDecimals(value, 4)); });
}
