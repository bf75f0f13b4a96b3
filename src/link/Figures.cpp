#include "link/Figures.h"

#include <QLocale>

namespace {

bool figIsSpace(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

QStringView figTrimmed(QStringView s)
{
    while (!s.isEmpty() && figIsSpace(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && figIsSpace(s.back()))
        s.chop(1);
    return s;
}

bool figIsMinus(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2212);
}

// A group separator that prints as a space is typed as a plain one too.
bool figSameSeparator(QChar typed, QChar regional)
{
    return typed == regional || (figIsSpace(regional) && figIsSpace(typed))
           || (regional == QChar(0x2019) && typed == QLatin1Char('\''));
}

// Digits with the given point and grouping into "1234.5"; empty when a group
// is misplaced (a group of other than three digits, or one after the point).
std::optional<QString> figPlainDigits(QStringView s, QChar point, QChar group)
{
    QString whole;
    QString fraction;
    bool seenPoint = false;
    bool grouped = false;
    int sinceGroup = 0;
    int digits = 0;
    for (QChar c : s) {
        if (c.isDigit() && c.unicode() < 128) {
            (seenPoint ? fraction : whole).append(c);
            ++digits;
            ++sinceGroup;
        } else if (c == point && !seenPoint) {
            if (grouped && sinceGroup != 3)
                return std::nullopt;
            seenPoint = true;
        } else if (figSameSeparator(c, group) && !seenPoint) {
            if (whole.isEmpty() || (grouped && sinceGroup != 3) || (!grouped && sinceGroup > 3))
                return std::nullopt;
            grouped = true;
            sinceGroup = 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || (grouped && !seenPoint && sinceGroup != 3))
        return std::nullopt;
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

// Takes a currency symbol off either end.
QStringView figWithoutSymbol(QStringView s, const QString &symbol)
{
    for (const QString &sym : {symbol, QStringLiteral("$")}) {
        if (sym.isEmpty())
            continue;
        if (s.startsWith(sym))
            return figTrimmed(s.mid(sym.size()));
        if (s.endsWith(sym))
            return figTrimmed(s.left(s.size() - sym.size()));
    }
    return s;
}

// The figure as a whole number; empty when it has a fraction (or is none).
std::optional<qint64> figWhole(const std::optional<Currency> &value)
{
    if (!value || value->raw() % Currency::Scale != 0)
        return std::nullopt;
    return value->raw() / Currency::Scale;
}

QString figGroupedWhole(const QLocale &locale, qint64 whole)
{
    QLocale grouping = locale;
    grouping.setNumberOptions(grouping.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouping.toString(whole);
}

}

QString ShowFigure(Currency value, int decimals)
{
    const QLocale locale;
    const Currency shown = value.rounded(decimals);
    const bool negative = shown < Currency();
    const QString plain = (negative ? -shown : shown).toString(decimals);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    QString out = figGroupedWhole(locale, plain.left(point < 0 ? plain.size() : point).toLongLong());
    if (point >= 0)
        out += locale.decimalPoint() + plain.mid(point + 1);
    return negative ? locale.negativeSign() + out : out;
}

QString ShowFigure(qint64 whole)
{
    const QLocale locale;
    const QString digits = figGroupedWhole(locale, whole < 0 ? -whole : whole);
    return whole < 0 ? locale.negativeSign() + digits : digits;
}

int FigureDecimals(Currency value, int maxDecimals)
{
    const QString fixed = value.rounded(maxDecimals).toString(maxDecimals);
    int decimals = maxDecimals;
    while (decimals > 0 && fixed.at(fixed.size() - 1 - (maxDecimals - decimals)) == QLatin1Char('0'))
        --decimals;
    return decimals;
}

QString ShowFigureTrimmed(Currency value, int maxDecimals)
{
    return ShowFigure(value, FigureDecimals(value, maxDecimals));
}

QString ShowAmount(Currency amount)
{
    const QLocale locale;
    const bool negative = amount.rounded(2) < Currency();
    const QString number = ShowFigure(negative ? -amount : amount, 2);
    // The locale's own pattern (symbol place, sign or brackets) around our exact digits.
    QString shown = locale.toCurrencyString(negative ? -1.0 : 1.0, QString(), 2);
    shown.replace(locale.toString(1.0, 'f', 2), number);
    return shown;
}

std::optional<Currency> ReadFigure(QStringView text)
{
    const QLocale locale;
    QStringView s = figTrimmed(text);
    bool negative = false;
    if (s.size() >= 2 && s.front() == QLatin1Char('(') && s.back() == QLatin1Char(')')) {
        negative = true;
        s = figTrimmed(s.mid(1, s.size() - 2));
    }
    // A sign may stand either side of the symbol, or after the digits.
    for (int pass = 0; pass < 2; ++pass) {
        if (!s.isEmpty() && (figIsMinus(s.front()) || s.front() == QLatin1Char('+'))) {
            if (negative && figIsMinus(s.front()))
                return std::nullopt;
            negative = negative || figIsMinus(s.front());
            s = figTrimmed(s.mid(1));
        } else if (!s.isEmpty() && figIsMinus(s.back())) {
            if (negative)
                return std::nullopt;
            negative = true;
            s = figTrimmed(s.left(s.size() - 1));
        }
        if (pass == 0)
            s = figWithoutSymbol(s, locale.currencySymbol());
    }
    if (s.isEmpty())
        return std::nullopt;

    const QChar point = locale.decimalPoint().at(0);
    const QChar group = locale.groupSeparator().isEmpty() ? QChar() : locale.groupSeparator().at(0);
    std::optional<QString> plain = figPlainDigits(s, point, group);
    // Figures typed the C way ("1234.50") read under a comma locale too, where
    // the regional reading cannot make sense of them.
    if (!plain && point != QLatin1Char('.'))
        plain = figPlainDigits(s, QLatin1Char('.'), QLatin1Char(','));
    if (!plain)
        return std::nullopt;
    const std::optional<Currency> value = Currency::parse(*plain);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

std::optional<qint64> ReadWholeFigure(QStringView text)
{
    return figWhole(ReadFigure(text));
}

FigureReading ReadFigureAs(QStringView text, const FigureRule &rule)
{
    const QString name = rule.name.isEmpty() ? QStringLiteral("This field") : rule.name;
    if (figTrimmed(text).isEmpty()) {
        if (rule.emptyIsZero)
            return {Currency(), {}};
        return {std::nullopt, QStringLiteral("%1 must be filled in.").arg(name)};
    }
    const std::optional<Currency> value = ReadFigure(text);
    const QString example = rule.wholeOnly ? ShowFigure(qint64(1500)) : ShowFigure(Currency::fromCents(123450), 2);
    if (!value)
        return {std::nullopt, QStringLiteral("%1: \"%2\" is not a figure. Please enter a figure such as %3.")
                                  .arg(name, text.toString().trimmed(), example)};
    if (rule.wholeOnly && value->raw() % Currency::Scale != 0)
        return {std::nullopt, QStringLiteral("%1: please enter a valid whole number, such as %2.").arg(name, example)};
    if (!rule.allowNegative && *value < Currency())
        return {std::nullopt, QStringLiteral("%1 cannot be negative.").arg(name)};
    if (rule.maximum && *value > *rule.maximum)
        return {std::nullopt, QStringLiteral("%1 cannot be more than %2.")
                                  .arg(name, ShowFigureTrimmed(*rule.maximum, 4))};
    return {value, {}};
}

std::optional<qint64> WholeOf(const FigureReading &reading)
{
    return figWhole(reading.value);
}
