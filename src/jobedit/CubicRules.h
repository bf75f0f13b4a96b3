#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

struct TCubic;

// The cubic calculator's arithmetic and texts, apart from its dialog.

// The calculator has ten lines; callers' lists and DIM notes beyond them are
// not shown.
constexpr int CubicLineCount = 10;

// "12.00 kg" above 1000 g, else "500 g", in the regional form
// ("1.500,00 kg", "1,500.00 kg").
QString GetWeightString(double grams);
// A weight text as the calculator shows it back in grams: " kg" after the
// number means kilograms, " g" or nothing grams; anything else 0.
double GetWeightFromString(const QString &text);
// A weight typed into a line, in grams: kilograms unless it says " g". The
// figure (in the regional form, "1,5" where the point is a comma) must
// stand alone or be followed by a blank. Empty is 0; nothing when it is no
// weight ("12kg", "abc") or below nothing.
std::optional<double> ReadWeightEntry(const QString &text);
// The same, 0 for what is no weight.
double ParseWeightEntry(const QString &text);
// A whole number typed into items or a dimension ("1,200" too); 0 when
// empty or no number.
qint64 ParseWholeEntry(const QString &text);

// Cubic metres of all the line's items.
double CubicArea(const TCubic &line);
// Two decimals in the regional form ("6.000,00").
QString CubicAreaText(double area);
// The dimensional weight of the line in grams at its conversion; nothing
// when length x width x height x conversion does not fit 64 bits.
std::optional<double> CubicWeightGrams(const TCubic &line);
// The chargeable weight in grams: the larger of the dead and cubic weights
// (the dead weight on a tie, and when the cubic weight cannot be worked out).
double ChargeWeightGrams(const TCubic &line);
// The whole kilograms handed back for a total in grams, half up.
int CubicTotalKg(double grams);

// Reads a DIM note's text into line; false when its position is outside the
// ten lines. index is the line it fills, from 0.
bool ParseDIM(const QString &text, TCubic &line, int &index);
