/*
 * Does the arithmetic and text conversion of money held as whole ten-thousandths. Text is parsed
 * digit by digit in integers, so no binary fraction creeps in; only fromDouble and times go
 * through a double. Rounding to fewer decimals and dividing share roundDiv, while floorCents
 * rounds down instead.
 */
#include "link/Currency.h"

#include <cmath>
#include <limits>

namespace {

// Division in C++ cuts toward zero, so a remainder of half the divisor or more moves the quotient
// one further from zero: -150 by 100 gives -1 remainder -50, hence -2. The divisor must not be
// zero.
std::int64_t roundDiv(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t q = value / divisor;
    const std::int64_t r = value % divisor;
    if (2 * std::llabs(r) >= std::llabs(divisor))
        return q + (((value < 0) != (divisor < 0)) ? -1 : 1);
    return q;
}

constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000};

}

Currency Currency::fromDouble(double value)
{
    if (!std::isfinite(value))
        return Currency();
    const double scaled = std::round(value * Scale);
    // Just under the 64-bit limit of about 9.22e18; casting a larger double would be undefined, so
    // it becomes zero, as do infinity and NaN.
    if (std::fabs(scaled) >= 9.2e18)
        return Currency();
    return Currency(static_cast<std::int64_t>(scaled));
}

std::optional<Currency> Currency::parse(QStringView text, QChar decimalPoint)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1).trimmed();
    }
    if (!text.isEmpty() && text.front() == QLatin1Char('$'))
        text = text.mid(1).trimmed();
    // Takes the sign after the symbol too, so "$-4.20" reads like "-$4.20"; a second minus is left
    // to fail in the loop.
    if (!negative && !text.isEmpty() && text.front() == QLatin1Char('-')) {
        negative = true;
        text = text.mid(1);
    }
    const QChar group = decimalPoint == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    bool roundUp = false;
    for (QChar c : text) {
        if (c == decimalPoint && !seenPoint) {
            seenPoint = true;
        } else if (c == group && !seenPoint) {
            continue;
        } else if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
            const int d = c.unicode() - '0';
            if (!seenPoint) {
                // Leaves room for one more digit and the later multiplication by Scale, so neither
                // can overflow.
                if (whole > (std::numeric_limits<std::int64_t>::max() / Scale - 9) / 10)
                    return std::nullopt;
                whole = whole * 10 + d;
            } else if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (fracDigits == 4) {
                // Only the fifth decimal decides the rounding: "1.23456" keeps 2345 and rounds up
                // to 12346 ten-thousandths. Later digits are checked but not counted.
                roundUp = d >= 5;
                ++fracDigits;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    std::int64_t value = whole * Scale + frac + (roundUp ? 1 : 0);
    return Currency(negative ? -value : value);
}

std::int64_t Currency::floorCents() const
{
    std::int64_t q = m_value / 100;
    // The quotient was cut toward zero, so a negative rest needs one cent less: -150 gives -1,
    // then -2.
    if (m_value % 100 < 0)
        --q;
    return q;
}

Currency Currency::rounded(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const std::int64_t unit = kPow10[4 - decimals];
    return Currency(roundDiv(m_value, unit) * unit);
}

QString Currency::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const std::int64_t scaled = roundDiv(m_value, kPow10[4 - decimals]);
    // Adding one before negating keeps the lowest 64-bit value from overflowing.
    const std::uint64_t mag = scaled < 0 ? std::uint64_t(-(scaled + 1)) + 1 : std::uint64_t(scaled);
    const std::uint64_t unit = std::uint64_t(kPow10[decimals]);
    QString out = QString::number(mag / unit);
    if (decimals > 0)
        out += QLatin1Char('.') + QString::number(mag % unit).rightJustified(decimals, QLatin1Char('0'));
    // Tests the rounded figure, so -0.001 at two decimals shows "0.00" without a minus.
    if (scaled < 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

Currency Currency::times(double factor) const
{
    return fromDouble(toDouble() * factor);
}

Currency Currency::dividedBy(std::int64_t divisor) const
{
    if (divisor == 0)
        return Currency();
    return Currency(roundDiv(m_value, divisor));
}
