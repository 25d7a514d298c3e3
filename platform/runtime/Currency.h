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
    static constexpr Currency fromRaw(std::int64_t raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    static Currency fromDouble(double value);
    // Parses "1234.5", "-3", "$1,234.56", "(12.00)"; ok is false for anything else.
    static Currency fromString(const QString &text, bool *ok = nullptr);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / kScale; }
    // Plain decimal text with as many decimals as needed (at most four): "12.5", "-3", "0.0001".
    QString toString() const;

    // Beyond the 64-bit range the run time reports an overflow (error 6), never a wrapped sum.
    Currency operator+(Currency o) const
    {
        std::int64_t r;
        if (__builtin_add_overflow(m_raw, o.m_raw, &r))
            raiseOverflow();
        return fromRaw(r);
    }
    Currency operator-(Currency o) const
    {
        std::int64_t r;
        if (__builtin_sub_overflow(m_raw, o.m_raw, &r))
            raiseOverflow();
        return fromRaw(r);
    }
    Currency operator-() const { return Currency() - *this; }
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    // Scaling by a rate or a quantity rounds the result to four decimals.
    Currency operator*(double factor) const;
    Currency operator/(double divisor) const;

    constexpr auto operator<=>(const Currency &) const = default;

    // Throws the run time's overflow error (6, "Overflow").
    [[noreturn]] static void raiseOverflow();

private:
    std::int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
