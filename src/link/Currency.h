#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

// Money: a signed count of ten-thousandths, exact like the server's fixed
// point money. Never a double.
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t tenThousandths) { return Currency(tenThousandths); }
    static constexpr Currency fromCents(std::int64_t cents) { return Currency(cents * 100); }
    static constexpr Currency fromUnits(std::int64_t units) { return Currency(units * Scale); }
    // Rounds half away from zero to the nearest ten-thousandth.
    static Currency fromDouble(double value);
    // "12.5", "-3", "1,234.56", " 7.00 ", "$4.20": digits with one optional
    // '.' (or the given decimal separator), an optional sign, thousands
    // separators and a leading currency symbol. Empty on anything else.
    static std::optional<Currency> parse(QStringView text, QChar decimalPoint = QLatin1Char('.'));

    constexpr std::int64_t raw() const { return m_value; }
    // Whole cents, rounded down (toward minus infinity) as the wire wants.
    std::int64_t floorCents() const;
    double toDouble() const { return double(m_value) / Scale; }
    // Fixed decimals (0..4), rounded half away from zero, '.' as the point.
    QString toString(int decimals = 2) const;
    Currency rounded(int decimals) const;

    constexpr bool isZero() const { return m_value == 0; }
    constexpr Currency operator-() const { return Currency(-m_value); }
    constexpr Currency operator+(Currency o) const { return Currency(m_value + o.m_value); }
    constexpr Currency operator-(Currency o) const { return Currency(m_value - o.m_value); }
    Currency &operator+=(Currency o) { m_value += o.m_value; return *this; }
    Currency &operator-=(Currency o) { m_value -= o.m_value; return *this; }
    constexpr Currency operator*(std::int64_t n) const { return Currency(m_value * n); }
    // Multiplies by a real quantity (hours, kilometres), rounding to the nearest ten-thousandth.
    Currency times(double factor) const;
    // Divides by a whole divisor, rounding half away from zero; zero divisor gives zero.
    Currency dividedBy(std::int64_t divisor) const;
    constexpr auto operator<=>(const Currency &) const = default;

private:
    constexpr explicit Currency(std::int64_t v) : m_value(v) {}
    std::int64_t m_value = 0;
};
