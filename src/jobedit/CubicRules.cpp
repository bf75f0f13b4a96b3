/*
 * Converts weights between grams and text, works out volume and dimensional weight, and fills a
 * calculator line from a DIM note. Weights are held in grams and dimensions in hundredths of a
 * metre, and the arithmetic relies on both. ParseDIM reads its numbers through numberAfter, which
 * gives ten-thousandths, and scales each one down to the unit its field needs.
 */
#include "jobedit/CubicRules.h"

#include "jobedit/TCubic.h"
#include "link/Figures.h"

#include <cmath>
#include <limits>

namespace {

bool readDecimal(const QString &text, double &value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

// The length of the run of digits and points at from.
qsizetype numberRun(const QString &text, qsizetype from)
{
    // Signs and commas end the run: "-5" gives an empty run and so reads as 0, and "1,200" reads
    // as 1. "1.2.3" is one run that fails to convert and also gives 0.
    qsizetype end = from;
    while (end < text.size() && (text.at(end).isDigit() || text.at(end) == u'.'))
        ++end;
    return end - from;
}

// The number right after the first occurrence of label in ten-thousandths,
// as the note's values are read; 0 without one. Out-of-range values are held
// at the largest fixed-point value rather than wrapped.
qint64 numberAfter(const QString &text, const QString &label)
{
    const qsizetype at = text.indexOf(label);
    if (at < 0)
        return 0;
    const qsizetype from = at + label.size();
    double v = 0;
    if (!readDecimal(text.mid(from, numberRun(text, from)), v))
        return 0;
    // 1.25 becomes 12500; digits past the fourth decimal are rounded.
    const double fixed = std::round(v * 10000.0);
    // Casting a double beyond the 64-bit range is undefined, so the limit is tested first, a
    // little below the largest qint64.
    if (!(fixed < 9.2e18))
        return std::numeric_limits<qint64>::max();
    return qint64(fixed);
}

QString textAfter(const QString &text, const QString &label)
{
    const qsizetype at = text.indexOf(label);
    if (at < 0)
        return QString();
    const qsizetype from = at + label.size();
    qsizetype end = from;
    while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
        ++end;
    return text.mid(from, end - from).trimmed();
}


}

QString GetWeightString(double grams)
{
    // In the regional form the weight is typed in ("1.500,00 kg" in Germany).
    if (!std::isfinite(grams))
        return QStringLiteral("0 g");
    // Exactly 1000 g is still shown in grams; 1500 g is shown as 1.50 kg.
    if (grams > 1000) {
        const double kg = grams / 1000.0;
        // Beyond what a figure holds: the plain form rather than a wrong one.
        if (kg >= 9e14)
            return QString::asprintf("%.2f kg", kg);
        return ShowFigure(Currency::fromDouble(kg), 2) + QLatin1String(" kg");
    }
    return ShowFigure(qint64(std::llround(grams))) + QLatin1String(" g");
}

double GetWeightFromString(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // What GetWeightString shows, in the regional form or the plain one.
    const auto figure = [](const QString &number) {
        const std::optional<Currency> v = ReadFigure(number.trimmed());
        return v ? v->toDouble() : 0.0;
    };
    qsizetype at = t.indexOf(QLatin1String(" kg"));
    if (at >= 0)
        return figure(t.left(at)) * 1000;
    at = t.indexOf(QLatin1String(" g"));
    if (at >= 0)
        return figure(t.left(at));
    return figure(t);
}

// A bare number means kilograms here, unlike in GetWeightFromString: "500" gives 500000 g here and
// 500 g there.
std::optional<double> ReadWeightEntry(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    const bool grams = t.contains(QLatin1String(" g"));
    // Takes the text up to the first blank, so in "12 kg" only "12" is read as a figure, while
    // "12kg" is tried whole.
    const std::optional<Currency> v = ReadFigure(t.section(QLatin1Char(' '), 0, 0));
    if (!v || *v < Currency())
        return std::nullopt;
    return grams ? v->toDouble() : v->toDouble() * 1000;
}

double ParseWeightEntry(const QString &text)
{
    return ReadWeightEntry(text).value_or(0);
}

qint64 ParseWholeEntry(const QString &text)
{
    return ReadWholeFigure(text).value_or(0);
}

double CubicArea(const TCubic &line)
{
    // Each factor is turned into a double before multiplying, so large entries cannot overflow an
    // integer. 100 x 50 x 40 with 3 items gives 1.0 x 0.5 x 0.4 x 3 = 0.6.
    return double(line.length) / 100.0 * (double(line.width) / 100.0) * (double(line.height) / 100.0) *
           double(line.items);
}

QString CubicAreaText(double area)
{
    if (!std::isfinite(area) || std::fabs(area) >= 9e14)
        return QString::asprintf("%.2f", area);
    return ShowFigure(Currency::fromDouble(area), 2);
}

std::optional<double> CubicWeightGrams(const TCubic &line)
{
    qint64 p = 0;
    // Each product is checked before the next factor is applied; the number of items stays out of
    // it, as it is multiplied as a double below.
    if (__builtin_mul_overflow(line.length, line.width, &p) || __builtin_mul_overflow(p, line.height, &p) ||
        __builtin_mul_overflow(p, line.conv, &p))
        return std::nullopt;
    // 100 x 50 x 40 at a conversion of 250 is 50,000,000, so 50,000 g for one item and 150,000 g
    // for three.
    return double(p) / 1000.0 * double(line.items);
}

double ChargeWeightGrams(const TCubic &line)
{
    const std::optional<double> cubic = CubicWeightGrams(line);
    if (!cubic || line.weight >= *cubic)
        return line.weight;
    return *cubic;
}

int CubicTotalKg(double grams)
{
    // 1499 g gives 1 and 1500 g gives 2.
    const double kg = std::floor(grams / 1000.0 + 0.5);
    // Written as a negation so that a total that is not a number also ends here instead of
    // reaching the cast.
    if (!(kg < 2147483647.0))
        return std::numeric_limits<int>::max();
    return int(kg);
}

bool ParseDIM(const QString &text, TCubic &line, int &index)
{
    const QString position = QStringLiteral("Position: ");
    // A note without a position reads as 0 and fills the first line. A fraction is dropped, so 2.9
    // gives 2.
    const qint64 pos = numberAfter(text, position) / 10000;
    if (pos < 0 || pos >= CubicLineCount)
        return false;
    // Nothing is written to index or line before the position has passed, so a refused note leaves
    // both as they were.
    index = int(pos);
    line.items = numberAfter(text, QStringLiteral("Items: ")) / 10000;

    const QString weightLabel = QStringLiteral("Weight: ");
    double weight = double(numberAfter(text, weightLabel)) / 10000.0;
    const qsizetype w = text.indexOf(weightLabel);
    // The unit is looked for in the 999 characters from the label on: 12.5 with " kg" there
    // becomes 12500 g, otherwise the number is taken as grams.
    if (weight > 0 && w >= 0 && text.mid(w, 999).contains(QLatin1String(" kg")))
        weight *= 1000;
    line.weight = weight;

    const QString dims = QStringLiteral("Dimensions: ");
    const QString by = QStringLiteral(" x ");
    // Dividing ten-thousandths by 100 leaves hundredths: 1.20 in the note becomes 120, which
    // CubicArea divides by 100 again.
    line.height = numberAfter(text, dims) / 100;
    const qsizetype d = text.indexOf(dims);
    if (d >= 0) {
        // The note gives height, width, length in that order. For "0.40 x 0.50 x 1.00" the height
        // is 40, the number after the first " x " makes the width 50, and the one after the second
        // makes the length 100.
        const QString rest = text.mid(d + dims.size() + 1, 99);
        line.width = numberAfter(rest, by) / 100;
        const qsizetype x = rest.indexOf(by);
        line.length = x >= 0 ? numberAfter(text.mid(d + dims.size() + 1 + x + by.size(), 99), by) / 100 : 0;
    }
    line.conv = numberAfter(text, QStringLiteral("Cubic Conversion: ")) / 10000;
    // A label the note lacks gives an empty text, so old values in these four fields are cleared.
    line.description = textAfter(text, QStringLiteral("Description: "));
    line.dgClass = textAfter(text, QStringLiteral("DG Class: "));
    line.dgUN = textAfter(text, QStringLiteral("DG UN#: "));
    line.dgQty = textAfter(text, QStringLiteral("DG QTY: "));
    return true;
}
