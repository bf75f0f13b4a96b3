#pragma once

#include "link/Currency.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// Figures as the console shows them and as a person types them back, in the default
// QLocale's digits, point, grouping and currency pattern, worked out once per locale.
// One rule both ways: what a field shows reads back to itself in every locale.

// Money in the regional currency form: "$1,234.50", "($5.00)", "1.234,50 €".
QString ShowAmount(Currency amount);
// A figure with the regional grouping and decimal point, no symbol:
// "1,234.50", "1.234,5", "-3". Rounded half away from zero to decimals (0..4).
QString ShowFigure(Currency value, int decimals);
QString ShowFigure(qint64 whole);
// Drops the trailing zeros of the fraction ("2.50" → "2.5", "3.00" → "3").
QString ShowFigureTrimmed(Currency value, int maxDecimals);
// The decimals ShowFigureTrimmed shows: the fewest, up to maxDecimals, that
// show the value rounded to maxDecimals whole.
int FigureDecimals(Currency value, int maxDecimals);

// Reads a shown or typed figure: the locale's or ASCII digits, with or without the
// regional grouping; the regional point (or '.' where the text cannot be read regionally:
// "1234.50" reads under a comma locale, "1234.567" not where '.' groups); a sign, a
// trailing sign or brackets; the regional currency symbol, code or '$' either side;
// direction marks passed over. Empty text, a misplaced group or anything else: empty.
std::optional<Currency> ReadFigure(QStringView text);
// A whole figure ("1,500", "1.500" under a comma locale); empty on a fraction.
std::optional<qint64> ReadWholeFigure(QStringView text);

// What a field that takes a figure accepts.
struct FigureRule {
    FigureRule() = default;
    explicit FigureRule(QString label) : name(std::move(label)) {}

    QString name;                // the field's label as the despatcher reads it: "Driver Pay"
    bool allowNegative = false;
    bool wholeOnly = false;
    bool emptyIsZero = true;     // an empty field reads as 0 rather than refused
    std::optional<Currency> maximum;
    std::optional<Currency> minimum; // with allowNegative
    // What the field takes and an example of it, as a refusal names them
    // ("is not a postcode. Please enter a postcode such as 2000."); empty:
    // a figure, such as 1,234.50 (1,500 for whole figures) in the region's form.
    QString noun;
    QString example;
};

// The checked reading of a typed text: the value, or the reason in words.
struct FigureReading {
    std::optional<Currency> value;
    QString error;
    bool ok() const { return value.has_value(); }
};
FigureReading ReadFigureAs(QStringView text, const FigureRule &rule);
// Whole figures through the same rule (wholeOnly implied).
std::optional<qint64> WholeOf(const FigureReading &reading);

// Whether what a box reads leaves its line as it was: the typed value is the
// value held, or the value of the text shown for it (a shown text may round
// it). A box is measured by the value it reads, not by how it was typed:
// "300" for "5:00", "27.77" for "$27.77". An unread text changes.
bool ReadsAsHeld(const std::optional<Currency> &typed, Currency held, const std::optional<Currency> &shown);
