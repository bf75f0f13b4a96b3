#pragma once

#include "link/Figures.h"

#include <limits>

class QLineEdit;
class QWidget;

// The boxes that take or show an amount the server keeps: what they may hold
// and how wide they are.

// The largest amount the server keeps: its money fields hold whole cents in
// 32 bits ($21,474,836.47). A box takes nothing larger.
inline constexpr Currency LargestAmount = Currency::fromCents(std::numeric_limits<qint32>::max());

// A box that takes an amount for the server: a figure, at most LargestAmount,
// not below nothing unless negatives (a credit) are allowed.
FigureRule AmountRule(const QString &name, bool negatives = false);

// The width a line edit of the widget's font and style needs to show every
// amount up to LargestAmount whole, in the regional form with its sign
// ("21.474.836,47 €", "$21,474,836.47"; the minus too with negatives).
int AmountBoxWidth(const QWidget *widget, bool negatives = false);
// Sizes a box of a laid-out form: never narrower than AmountBoxWidth, never
// wider than the widest of that and the form's usual width.
void FitAmountBox(QLineEdit *edit, int usualWidth, bool negatives = false);
