#pragma once

#include "platform/runtime/Currency.h"

#include <cstdint>

// The arithmetic of an event's charges. Every amount is rounded to whole cents, half away
// from zero, from the exact product (never from a rounded or floating intermediate), so the
// event object and the saved balance query arrive at the same cent. This is the only C++
// code that rounds money to cents; dao/schema/MoneySql.h writes the same rule in SQL.
namespace ftora::money {

// numerator / divisor rounded half away from zero (divisor > 0).
std::int64_t divideRounded(__int128 numerator, std::int64_t divisor);
// An amount rounded to whole cents.
Currency roundCents(Currency amount);
// Quantity x price, rounded to cents. The quantity counts in hundredths (the grids take two
// decimals); a finer quantity is first rounded to hundredths.
Currency extended(double qty, Currency price);
// amount x rate / 100, rounded to cents (service charge, tax, discount).
Currency percentOf(Currency amount, Currency rate);
// unit x count, rounded to cents (per-person pricing).
Currency times(Currency unit, std::int64_t count);
// What the client is charged: subtotal - discount (discountRate % of the subtotal, rounded
// to cents) + sales tax.
Currency totalDue(Currency subTotal, Currency discountRate, Currency salesTax);

}  // namespace ftora::money
