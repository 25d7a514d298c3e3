#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>

// Money as the run time keeps it: a 64-bit count of ten-thousandths.
// Conversions from floating point round half to even, as the run time does.
class Currency {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static Currency fromDouble(double value);
    // Parses "1234.5", "-3", "$1,234.56", "(12.00)"; ok is false for anything else.
    static Currency fromString(const QString &text, bool *ok = nullptr);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / kScale; }
    // Plain decimal text with as many decimals as needed (at most four): "12.5", "-3", "0.0001".
    QString toString() const;

    Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency operator-() const { return fromRaw(-m_raw); }
    Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    // Scaling by a rate or a quantity rounds the result to four decimals.
    Currency operator*(double factor) const;
    Currency operator/(double divisor) const;

    constexpr auto operator<=>(const Currency &) const = default;

private:
    std::int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
