/*
 * Lists the money cases as one table that several test files share, plus two helpers: money parses
 * a decimal text into a Currency and fails the test when it cannot, and fill copies a case's
 * inputs into a clsEvent. Each MoneyCase keeps every amount and rate as text, passed through
 * money, so expected figures such as "1905.10" stay exact. A test that runs the table calls fill
 * on an event whose account and date it has set, then compares the event's figures with the case's
 * expected fields. PrintTo names a case by its name in test output.
 */
#pragma once

// The table of an event's money cases, shared by every place that computes an event's money:
// the event object, the saved queries and the receivables (tests/ftora700/EventMoneyTest.cpp)
// and the printed documents (tests/output/MoneyDocumentsTest.cpp). Each case gives the
// event's inputs and the figures the client is charged.

#include "ftora700/clsEvent.h"

#include "platform/runtime/Currency.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace moneycases {

inline Currency money(const char *text)
{
    bool ok = false;
    // Returns whatever fromString produced, after recording a failure when the text did not parse.
    const Currency c = Currency::fromString(QString::fromLatin1(text), &ok);
    EXPECT_TRUE(ok) << text;
    return c;
}

// One item line. The first letter of code picks the list the line is added to, and taxable is
// passed as the line's taxable flag.
struct Line {
    const char *code;
    double qty;
    const char *price;
    int taxable;
};

struct Payment {
    const char *type;
    const char *amount;
};

// The fields through payments are inputs, in the order fill reads them. The fields after the
// marker are the expected figures, all as decimal text.
struct MoneyCase {
    const char *name;
    std::vector<Line> lines;
    int lineItemPricing;
    const char *perPerson;
    int est, gty;
    const char *serviceRate;
    int scFood, scBev, scRental, scMisc, scLabor;
    const char *taxRate;
    int taxFood, taxLabor, taxService, exempt;
    const char *discount;
    std::vector<Payment> payments;
    // expected
    const char *food, *service, *subtotal, *taxable, *tax, *discountAmt, *total, *paid, *balance;
};

inline const std::vector<MoneyCase> &cases()
{
    // In the first case the table expects 279 service, which is 18% of 1,550 (the aa and b1 lines
    // together). The subtotal is 1,979 and the tax is 8% of 1,550 = 124. The discount is 10% of
    // 1,979 = 197.90, giving a total of 1,979 + 124 − 197.90 = 1,905.10, and a balance of 1,405.10
    // after the 500 deposit.
    static const std::vector<MoneyCase> table = {
        {"worked example",
         {{"aa", 100, "12.50", 0}, {"b1", 2, "150", 1}, {"c1", 10, "5", 0}, {"d1", 4, "25", 0}},
         1, "0", 0, 0, "18", 1, 1, 0, 0, 0, "8", 1, 0, 0, 0, "10", {{"Deposit", "500"}},
         "1250", "279", "1979", "1550", "124", "197.90", "1905.10", "500", "1405.10"},
        {"worked example, tax exempt",
         {{"aa", 100, "12.50", 0}, {"b1", 2, "150", 1}, {"c1", 10, "5", 0}, {"d1", 4, "25", 0}},
         1, "0", 0, 0, "18", 1, 1, 0, 0, 0, "8", 1, 0, 0, 1, "10", {{"Deposit", "500"}},
         "1250", "279", "1979", "0", "0", "197.90", "1781.10", "500", "1281.10"},
        {"per person on the estimated count", {}, 0, "25", 120, 0, "0", 0, 0, 0, 0, 0, "0", 0, 0, 0, 0, "0", {},
         "3000", "0", "3000", "0", "0", "0", "3000", "0", "3000"},
        {"per person on the guaranteed count, menu lines included, typed lines on top",
         {{"aa", 100, "9.99", 0}, {"az", 1, "40", 0}}, 0, "25", 120, 100, "0", 0, 0, 0, 0, 0, "0", 0, 0, 0, 0, "0", {},
         "2540", "0", "2540", "0", "0", "0", "2540", "0", "2540"},
        {"per person with a discount and a rental",
         {{"aa", 100, "9.99", 0}, {"az", 2, "20.25", 0}, {"c1", 3, "12.5", 0}}, 0, "33.125", 150, 0, "0", 0, 0, 0, 0,
         0, "0", 0, 0, 0, 0, "10", {{"Deposit", "1000"}},
         // food 33.125 x 150 = 4968.75 + 40.50 = 5009.25; subtotal 5046.75; discount 504.675 -> 504.68
         "5009.25", "0", "5046.75", "0", "0", "504.68", "4542.07", "1000", "3542.07"},
        {"credits count against the payments", {{"e1", 1, "1000", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0, 0, "0", 0, 0, 0,
         0, "0", {{"Deposit", "700"}, {"Payment", "400"}, {"Credit", "150"}},
         "0", "0", "1000", "0", "0", "0", "1000", "950", "50"},
        {"a credit of 200.00 on a discounted, taxed event", {{"aa", 100, "20", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0, 0,
         "8", 1, 0, 0, 0, "10", {{"Deposit", "1000"}, {"Credit", "200"}},
         "2000", "0", "2000", "2000", "160", "200", "1960", "800", "1160"},
        {"overpaid", {{"e1", 1, "10", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0, 0, "0", 0, 0, 0, 0, "0", {{"Payment", "12"}},
         "0", "0", "10", "0", "0", "0", "10", "12", "-2"},
        {"half-cent discount rounds away from zero", {{"aa", 1, "0.05", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0, 0, "0", 0,
         0, 0, 0, "50", {}, "0.05", "0", "0.05", "0", "0", "0.03", "0.02", "0", "0.02"},
        {"a discount that binary fractions would round down (1.005)", {{"e1", 1, "10.05", 0}}, 1, "0", 0, 0, "0", 0,
         0, 0, 0, 0, "0", 0, 0, 0, 0, "10", {}, "0", "0", "10.05", "0", "0", "1.01", "9.04", "0", "9.04"},
        {"1,230.15 at 3.3 % with 1,189.55 paid leaves a cent owing", {{"e1", 1, "1230.15", 0}}, 1, "0", 0, 0, "0", 0,
         0, 0, 0, 0, "0", 0, 0, 0, 0, "3.3", {{"Payment", "1189.55"}},
         "0", "0", "1230.15", "0", "0", "40.59", "1189.56", "1189.55", "0.01"},
        {"1.07 at 8.875 % (a three-decimal rate)", {{"e1", 1, "1.07", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0, 0, "0", 0, 0,
         0, 0, "8.875", {}, "0", "0", "1.07", "0", "0", "0.09", "0.98", "0", "0.98"},
        {"half-cent discount of a negative subtotal", {{"e1", 1, "-0.05", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0, 0, "0", 0,
         0, 0, 0, "50", {}, "0", "0", "-0.05", "0", "0", "-0.03", "-0.02", "0", "-0.02"},
        {"half-cent service charge and tax on it", {{"aa", 1, "0.25", 0}}, 1, "0", 0, 0, "10", 1, 0, 0, 0, 0, "10", 0,
         0, 1, 0, "0", {}, "0.25", "0.03", "0.28", "0.03", "0", "0", "0.28", "0", "0.28"},
        {"half-cent tax on a taxable rental", {{"c1", 1, "0.50", 1}, {"c2", 3, "1", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0,
         0, "5", 0, 0, 0, 0, "0", {}, "0", "0", "3.50", "0.50", "0.03", "0", "3.53", "0", "3.53"},
        {"half-cent extended line", {{"e1", 0.5, "0.05", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0, 0, "0", 0, 0, 0, 0, "0", {},
         "0", "0", "0.03", "0", "0", "0", "0.03", "0", "0.03"},
        {"food lines whose half cents add up (15.075 + 30.625)", {{"aa", 1.5, "10.05", 0}, {"ab", 2.5, "12.25", 0}}, 1,
         "0", 0, 0, "0", 0, 0, 0, 0, 0, "0", 0, 0, 0, 0, "0", {},
         "45.71", "0", "45.71", "0", "0", "0", "45.71", "0", "45.71"},
        {"labour and service charge taxable, fractional rates", {{"d1", 7.5, "18.33", 0}, {"e1", 3, "19.99", 1}}, 1,
         "0", 0, 0, "17.5", 0, 0, 0, 1, 1, "8.375", 0, 1, 1, 0, "12.5", {{"Deposit", "99.99"}},
         // labour 137.475 -> 137.48; misc 59.97; service 17.5% of 197.45 = 34.55375 -> 34.55;
         // subtotal 232.00; taxable 137.48 + 59.97 + 34.55 = 232.00; tax 8.375% = 19.43;
         // discount 12.5% of 232.00 = 29.00; total 222.43
         "0", "34.55", "232", "232", "19.43", "29", "222.43", "99.99", "122.44"},
        {"a large amount", {{"e1", 117999.99, "99999.99", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0, 0, "0", 0, 0, 0, 0, "0",
         {{"Deposit", "1000000"}},
         "0", "0", "11799997820", "0", "0", "0", "11799997820", "1000000", "11798997820"},
    };
    // The credit cases show credits lowering the amount paid: 700 + 400 − 150 = 950, and 1,000 −
    // 200 = 800. The half-cent cases expect rounding away from zero, so 0.025 becomes 0.03 and
    // −0.025 becomes −0.03.
    return table;
}

inline void PrintTo(const MoneyCase &c, std::ostream *os)
{
    *os << c.name;
}

// Gives the event the case's inputs, lines and payments (the account and the date are the
// caller's).
inline void fill(clsEvent &ev, const MoneyCase &c)
{
    // On-premise is switched off for every case before the case's own inputs are set.
    ev.setOnPremise(false);
    ev.setUseDefaultPricing(c.lineItemPricing);
    ev.setPricePerPerson(money(c.perPerson));
    ev.setEstCount(c.est);
    ev.setGtyCount(c.gty);
    ev.setServiceChgRate(money(c.serviceRate));
    ev.setServiceChgOnFood(c.scFood);
    ev.setServiceChgOnBeverages(c.scBev);
    ev.setServiceChgOnRental(c.scRental);
    ev.setServiceChgOnMiscellaneous(c.scMisc);
    ev.setServiceChgOnLabor(c.scLabor);
    ev.setSalesTaxRate(money(c.taxRate));
    ev.setTaxOnFood(c.taxFood);
    ev.setTaxOnLabor(c.taxLabor);
    ev.setTaxOnServiceChg(c.taxService);
    ev.setTaxExempt(c.exempt);
    ev.setDiscountRate(money(c.discount));
    // A line's list is chosen by its code's first letter, so "b1" is added to ItemsOf('b'). The
    // line's name is "Line " plus its code.
    for (const Line &l : c.lines)
        ev.ItemsOf(QLatin1Char(l.code[0]))
            ->Add(QStringLiteral("Line %1").arg(QString::fromLatin1(l.code)), QString::fromLatin1(l.code), {},
                  QStringLiteral("Each"), {}, money(l.price), l.qty, l.taxable);
    // Each payment is added with the case's type and amount. The other arguments are the same for
    // every payment.
    for (const Payment &p : c.payments)
        ev.Payments().Add(QString::fromLatin1(p.type), QStringLiteral("10/1/2026"), {}, QStringLiteral("Check"), {},
                          money(p.amount));
}

}  // namespace moneycases
