#include "ftora700/EventMoney.h"

#include <cmath>
#include <limits>

namespace ftora::money {

namespace {

// A count of cents as money; beyond the range of money it is the run time's overflow.
Currency fromCents(std::int64_t cents)
{
    std::int64_t raw;
    if (__builtin_mul_overflow(cents, std::int64_t(100), &raw))
        Currency::raiseOverflow();
    return Currency::fromRaw(raw);
}

}  // namespace

std::int64_t divideRounded(__int128 numerator, std::int64_t divisor)
{
    const bool negative = numerator < 0;
    const __int128 magnitude = negative ? -numerator : numerator;
    const __int128 q = (magnitude + divisor / 2) / divisor;
    if (q > std::numeric_limits<std::int64_t>::max())
        Currency::raiseOverflow();
    return static_cast<std::int64_t>(negative ? -q : q);
}

Currency roundCents(Currency amount)
{
    return fromCents(divideRounded(amount.raw(), 100));
}

Currency extended(double qty, Currency price)
{
    const auto hundredths = static_cast<std::int64_t>(std::llround(qty * 100.0));
    // price (1/10000) x qty (1/100) counts millionths; cents are 10^4 of them.
    return fromCents(divideRounded(static_cast<__int128>(price.raw()) * hundredths, 10000));
}

Currency percentOf(Currency amount, Currency rate)
{
    // amount (1/10000) x rate (1/10000 percent) / 100 counts 10^-10; cents are 10^8 of them.
    return fromCents(divideRounded(static_cast<__int128>(amount.raw()) * rate.raw(), 100000000));
}

Currency times(Currency unit, std::int64_t count)
{
    return fromCents(divideRounded(static_cast<__int128>(unit.raw()) * count, 100));
}

Currency totalDue(Currency subTotal, Currency discountRate, Currency salesTax)
{
    return subTotal - percentOf(subTotal, discountRate) + salesTax;
}

}  // namespace ftora::money
