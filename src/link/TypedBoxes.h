#pragma once

#include "link/Currency.h"

#include <functional>

class QLineEdit;
class QString;

// A form shows its values again in its boxes (a price came, a change was
// pushed, another box was left) while the despatcher may be typing in one.

// Which boxes keep what the despatcher typed in them since they last showed
// a value.
enum class TypedKept {
    // A fresh showing (another leg, another job): every box shows its value.
    None,
    // The box that holds its window's keyboard, and every box left while
    // its form could not take it yet (AwaitTaking): the form takes every
    // other box as it is left.
    Held,
    // Every box typed in and not taken yet: the form marks a box it takes as
    // shown (setModified(false)).
    All,
};

// Shows the form's value in the box by show(), unless kept says the box
// keeps what was typed in it: then its text, cursor and selection stay as
// the despatcher left them, for the form to take when he leaves the box.
// A box shown counts as shown. One that holds the keyboard and changes has
// its new value chosen, so that what is typed next replaces it, as tabbing
// into it chose it; one that does not change keeps its cursor and selection.
void ShowAgain(QLineEdit *box, TypedKept kept, const std::function<void()> &show);
// A box typed in and left while its form could not take it (a price was on
// its way): it keeps what was typed, as the box holding the keyboard does,
// until the form takes it (awaits false).
void AwaitTaking(QLineEdit *box, bool awaits);
void ShowTextAgain(QLineEdit *box, const QString &text, TypedKept kept);
void ShowAmountAgain(QLineEdit *box, Currency amount, TypedKept kept);
// A figure with as many decimals as it has (up to four): "40", "1,250.5".
void ShowFigureAgain(QLineEdit *box, Currency value, TypedKept kept);
