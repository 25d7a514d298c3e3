// The event's arithmetic, checked side by side with the saved query qryBalanceDue that the
// receivables view and the reports read: both must arrive at the same cent.

#include "Ftora2Fixture.h"

#include "ftora700/EventMoney.h"
#include "ftora700/clsEvent.h"

#include "dao/schema/Schema700.h"

using namespace ftora2test;

namespace {

Currency money(const char *text)
{
    bool ok = false;
    const Currency c = Currency::fromString(QString::fromLatin1(text), &ok);
    EXPECT_TRUE(ok) << text;
    return c;
}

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

const MoneyCase kCases[] = {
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
    {"credits count against the payments", {{"e1", 1, "1000", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0, 0, "0", 0, 0, 0,
     0, "0", {{"Deposit", "700"}, {"Payment", "400"}, {"Credit", "150"}},
     "0", "0", "1000", "0", "0", "0", "1000", "950", "50"},
    {"overpaid", {{"e1", 1, "10", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0, 0, "0", 0, 0, 0, 0, "0", {{"Payment", "12"}},
     "0", "0", "10", "0", "0", "0", "10", "12", "-2"},
    {"half-cent discount rounds away from zero", {{"aa", 1, "0.05", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0, 0, "0", 0,
     0, 0, 0, "50", {}, "0.05", "0", "0.05", "0", "0", "0.03", "0.02", "0", "0.02"},
    {"a discount that binary fractions would round down (1.005)", {{"e1", 1, "10.05", 0}}, 1, "0", 0, 0, "0", 0, 0,
     0, 0, 0, "0", 0, 0, 0, 0, "10", {}, "0", "0", "10.05", "0", "0", "1.01", "9.04", "0", "9.04"},
    {"half-cent discount of a negative subtotal", {{"e1", 1, "-0.05", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0, 0, "0", 0,
     0, 0, 0, "50", {}, "0", "0", "-0.05", "0", "0", "-0.03", "-0.02", "0", "-0.02"},
    {"half-cent service charge and tax on it", {{"aa", 1, "0.25", 0}}, 1, "0", 0, 0, "10", 1, 0, 0, 0, 0, "10", 0,
     0, 1, 0, "0", {}, "0.25", "0.03", "0.28", "0.03", "0", "0", "0.28", "0", "0.28"},
    {"half-cent tax on a taxable rental", {{"c1", 1, "0.50", 1}, {"c2", 3, "1", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0,
     0, "5", 0, 0, 0, 0, "0", {}, "0", "0", "3.50", "0.50", "0.03", "0", "3.53", "0", "3.53"},
    {"half-cent extended line", {{"e1", 0.5, "0.05", 0}}, 1, "0", 0, 0, "0", 0, 0, 0, 0, 0, "0", 0, 0, 0, 0, "0", {},
     "0", "0", "0.03", "0", "0", "0", "0.03", "0", "0.03"},
    {"labour and service charge taxable, fractional rates", {{"d1", 7.5, "18.33", 0}, {"e1", 3, "19.99", 1}}, 1, "0",
     0, 0, "17.5", 0, 0, 0, 1, 1, "8.375", 0, 1, 1, 0, "12.5", {{"Deposit", "99.99"}},
     // labour 137.475 -> 137.48; misc 59.97; service 17.5% of 197.45 = 34.55375 -> 34.55;
     // subtotal 232.00; taxable 137.48 + 59.97 + 34.55 = 232.00; tax 8.375% = 19.43;
     // discount 12.5% of 232.00 = 29.00; total 222.43
     "0", "34.55", "232", "232", "19.43", "29", "222.43", "99.99", "122.44"},
};

void PrintTo(const MoneyCase &c, std::ostream *os)
{
    *os << c.name;
}

class EventMoney : public LibraryDb, public ::testing::WithParamInterface<MoneyCase> {};

} // namespace

TEST_P(EventMoney, TotalsOfTheObjectAndOfTheBalanceQueryAgreeToTheCent)
{
    const MoneyCase &c = GetParam();
    // One account per event, so the query's sum is this event's.
    insert("Accounts", {{"AccountID", "MONEY"}, {"AccountName", "Money test"}, {"Type", 0}});

    clsEvent ev;
    ev.setEventName(QStringLiteral("Money"));
    ev.setEventDate(QStringLiteral("11/1/2026"));
    ev.setStatus(4);
    ASSERT_TRUE(ev.ChangeAccount(scalar(QStringLiteral("SELECT AccountNum FROM Accounts WHERE AccountID = 'MONEY'"))
                                     .toLongLong()));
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
    for (const Line &l : c.lines)
        ev.ItemsOf(QLatin1Char(l.code[0]))
            ->Add(QStringLiteral("Line"), QString::fromLatin1(l.code), {}, QStringLiteral("Each"), {}, money(l.price),
                  l.qty, l.taxable);
    for (const Payment &p : c.payments)
        ev.Payments().Add(QString::fromLatin1(p.type), QStringLiteral("10/1/2026"), {}, QStringLiteral("Check"), {},
                          money(p.amount));

    EXPECT_EQ(ev.FoodTotal(), money(c.food));
    EXPECT_EQ(ev.ServiceCharge(), money(c.service));
    EXPECT_EQ(ev.Subtotal(), money(c.subtotal));
    EXPECT_EQ(ev.TaxableAmt(), money(c.taxable));
    EXPECT_EQ(ev.SalesTax(), money(c.tax));
    EXPECT_EQ(ev.DiscountAmt(), money(c.discountAmt));
    EXPECT_EQ(ev.TotalCharges(), money(c.total));
    EXPECT_EQ(ev.TotalPayments(), money(c.paid));
    EXPECT_EQ(ev.Balance(), money(c.balance));

    ev.ApplyEdit();
    auto rs = db().openRecordset(QString::fromLatin1(dao::schema::Queries::BalanceDue), {QStringLiteral("MONEY")});
    ASSERT_FALSE(rs->eof());
    const Currency due = Currency::fromString(rs->value(0).toString());
    const QVariant paidByQuery = rs->value(1);
    EXPECT_EQ(due, ev.TotalCharges()) << rs->value(0).toString().toStdString();
    EXPECT_EQ(paidByQuery.isNull() ? Currency() : Currency::fromString(paidByQuery.toString()), ev.TotalPayments());
    EXPECT_EQ(scalar(QStringLiteral("SELECT PaidInFull FROM Events WHERE EventNum = ?"), {ev.EventNum()}).toInt(),
              ev.Balance() <= Currency() ? -1 : 0);

    // Read back, the event reports the same figures.
    clsEvent again;
    again.Load(ev.EventNum());
    EXPECT_EQ(again.TotalCharges(), ev.TotalCharges());
    EXPECT_EQ(again.Balance(), ev.Balance());
}

INSTANTIATE_TEST_SUITE_P(Table, EventMoney, ::testing::ValuesIn(kCases));

TEST(EventMoneyRounding, HalvesGoAwayFromZeroFromTheExactValue)
{
    namespace m = ftora::money;
    struct {
        double qty;
        const char *price;
        const char *extended;
    } lines[] = {{1, "0.005", "0.01"}, {1, "-0.005", "-0.01"}, {1, "0.0049", "0"}, {3, "0.335", "1.01"},
                 {0.01, "50", "0.5"}, {99999999.99, "100000", "9999999999000"}, {2.5, "0.01", "0.03"}};
    for (const auto &l : lines)
        EXPECT_EQ(m::extended(l.qty, money(l.price)), money(l.extended)) << l.qty << " x " << l.price;
    struct {
        const char *amount, *rate, *result;
    } rates[] = {{"1.005", "100", "1.01"}, {"10.05", "10", "1.01"}, {"-10.05", "10", "-1.01"},
                 {"0.01", "50", "0.01"}, {"0.01", "49.9999", "0"}, {"1979", "10", "197.9"}};
    for (const auto &r : rates)
        EXPECT_EQ(m::percentOf(money(r.amount), money(r.rate)), money(r.result)) << r.amount << " @ " << r.rate;
    EXPECT_EQ(m::times(money("0.125"), 3), money("0.38"));
}
