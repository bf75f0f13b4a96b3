#pragma once

#include "link/Figures.h"

class QLineEdit;

// A box that shows a figure keeps the exact value it showed and reads its text
// only once someone has typed in it: an amount shown as "1,103.00" comes back
// as 1103.0000 in any locale, and the places a box does not show are kept.

void ShowAmountIn(QLineEdit *edit, Currency amount);
void ShowFigureIn(QLineEdit *edit, Currency value, int decimals);
void ShowFigureIn(QLineEdit *edit, qint64 whole);
// Shows an empty box that holds 0.
void ShowEmptyFigureIn(QLineEdit *edit);

// Whether the box's text is other than the figure it last showed: someone
// typed in it (or it never showed one). A box only passed through changes nothing.
bool FigureTyped(const QLineEdit *edit);

// Whether leaving the box changes its figure: its text, read by the rule, is
// other than the figure it holds (ReadsAsHeld). A text that reads as the
// held figure in another form ("27.77" where "$27.77" showed) is shown as
// before and changes nothing; a text the rule refuses changes, so that the
// exit takes it and says why.
bool FigureChanged(QLineEdit *edit, const FigureRule &rule);

// The box's value: what it holds while its text is what it showed, else its
// text read by the rule.
FigureReading FieldFigure(const QLineEdit *edit, const FigureRule &rule);

// As FieldFigure. A refusal is said in an error box (when interactive); the
// box then shows again what it held and takes the focus with its text chosen.
bool TakeFieldFigure(QLineEdit *edit, const FigureRule &rule, Currency &out, bool interactive = true);
bool TakeFieldWhole(QLineEdit *edit, FigureRule rule, qint64 &out, bool interactive = true);
