/*
 * Keeps the exact figure behind a line edit whose text may show it rounded. The Show functions
 * store the text and the raw value as properties of the widget. Reading gives back the stored
 * value while the text still matches, and otherwise parses the text by the rule.
 */
#include "link/FigureFields.h"

#include "platform/Dialogs.h"

#include <QLineEdit>
#include <QVariant>

namespace {

constexpr const char *kFigureShown = "corvaneFigureShown";
constexpr const char *kFigureHeld = "corvaneFigureHeld";

void holdFigure(QLineEdit *edit, Currency value, const QString &text)
{
    edit->setText(text);
    edit->setProperty(kFigureShown, text);
    edit->setProperty(kFigureHeld, QVariant::fromValue<qint64>(value.raw()));
}

std::optional<Currency> heldFigure(const QLineEdit *edit)
{
    // The validity test tells a box never filled from one shown empty: an unset property also
    // converts to an empty string, and would match an empty box as a held zero.
    const QVariant shown = edit->property(kFigureShown);
    if (!shown.isValid() || shown.toString() != edit->text())
        return std::nullopt;
    return Currency::fromRaw(edit->property(kFigureHeld).toLongLong());
}

}

void ShowAmountIn(QLineEdit *edit, Currency amount)
{
    holdFigure(edit, amount, ShowAmount(amount));
}

void ShowFigureIn(QLineEdit *edit, Currency value, int decimals)
{
    holdFigure(edit, value, ShowFigure(value, decimals));
}

void ShowFigureIn(QLineEdit *edit, qint64 whole)
{
    holdFigure(edit, Currency::fromUnits(whole), ShowFigure(whole));
}

void ShowEmptyFigureIn(QLineEdit *edit)
{
    holdFigure(edit, Currency(), QString());
}

bool FigureTyped(const QLineEdit *edit)
{
    return !heldFigure(edit);
}

bool FigureChanged(QLineEdit *edit, const FigureRule &rule)
{
    const QVariant shown = edit->property(kFigureShown);
    if (!shown.isValid())
        return true;
    if (shown.toString() == edit->text())
        return false;
    const Currency held = Currency::fromRaw(edit->property(kFigureHeld).toLongLong());
    if (!ReadsAsHeld(ReadFigureAs(edit->text(), rule).value, held, ReadFigureAs(shown.toString(), rule).value))
        return true;
    // Putting the shown text back makes heldFigure match again, so a held 12.346 shown as "12.35"
    // and retyped as "12.350" is not replaced by the rounded figure.
    edit->setText(shown.toString());
    return false;
}

FigureReading FieldFigure(const QLineEdit *edit, const FigureRule &rule)
{
    // A held value is returned without being tested against the rule; only typed text is.
    if (const std::optional<Currency> value = heldFigure(edit))
        return {value, {}};
    return ReadFigureAs(edit->text(), rule);
}

bool TakeFieldFigure(QLineEdit *edit, const FigureRule &rule, Currency &out, bool interactive)
{
    const FigureReading reading = FieldFigure(edit, rule);
    // out is written only on success, so a refused box leaves the caller's value as it was.
    if (reading.ok()) {
        out = *reading.value;
        return true;
    }
    if (interactive) {
        const QVariant shown = edit->property(kFigureShown);
        platform::Dialogs::errorIn(edit, reading.error, shown.isValid() ? std::optional(shown.toString()) : std::nullopt);
    }
    return false;
}

bool TakeFieldWhole(QLineEdit *edit, FigureRule rule, qint64 &out, bool interactive)
{
    rule.wholeOnly = true;
    Currency value;
    if (!TakeFieldFigure(edit, rule, value, interactive))
        return false;
    // The raw value counts units times Scale, so the division gives back whole units, dropping any
    // fraction towards zero.
    out = value.raw() / Currency::Scale;
    return true;
}
