#pragma once

#include "platform/runtime/Currency.h"

// The receivables of the business: executed events and whether they are paid in full.
class clsReceivables {
public:
    // In one transaction: booked events (status 1 and 2) dated today or earlier become
    // executed (4); every executed event is marked paid in full (1) when its payments, a
    // credit counted negative, cover its total due, else 0. Needs "Receivables" level 1
    // or 2; the events' last-change stamps stay as they are.
    void Refresh();

    // An event's total due as the receivables and reports count it: the subtotal less the
    // discount (rounded to the cent, halves away from zero) plus the sales tax.
    static Currency TotalDue(Currency subTotal, double discountRate, Currency salesTax);
};
