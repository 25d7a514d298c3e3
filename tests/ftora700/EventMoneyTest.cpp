// The event's arithmetic, checked side by side with every place of the library that computes
// an event's money: the saved queries qryBalanceDue and qryStatisticsForPeriod and the
// receivables' paid-in-full mark. All must arrive at the same cent. The printed documents
// are checked against the same table in tests/output/MoneyDocumentsTest.cpp.

#include "tests/ftora700/LibraryFixture.h"

#include "MoneyCases.h"

#include "ftora700/EventMoney.h"
#include "ftora700/clsAccountStatistics.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsReceivables.h"

#include "dao/schema/Schema700.h"
#include "platform/runtime/AppError.h"

#include <functional>
#include <limits>

namespace {

using moneycases::money;
using moneycases::MoneyCase;

// One instance per row of moneycases::cases(), on a fresh LibraryDb fixture.
class EventMoney : public LibraryDb, public ::testing::WithParamInterface<MoneyCase> {};

}  // namespace

TEST_P(EventMoney, TotalsOfTheObjectAndOfTheBalanceQueryAgreeToTheCent)
{
    const MoneyCase &c = GetParam();
    // One account per event, so the query's sum is this event's.
    insert("Accounts", {{"AccountID", "MONEY"}, {"AccountName", "Money test"}, {"Type", 0}});

    clsEvent ev;
    ev.setEventName(QStringLiteral("Money"));
    ev.setEventDate(QStringLiteral("11/1/2026"));
    ev.setStatus(4);
    // ChangeAccount returns false when the account key is not accepted.
    ASSERT_TRUE(ev.ChangeAccount(
        scalar(QStringLiteral("SELECT AccountNum FROM Accounts WHERE AccountID = 'MONEY'")).toLongLong()));
    // Fills the event's lines, rates and payments from the case row.
    moneycases::fill(ev, c);

    // Each figure the object computes must equal the case's expected text, read through money().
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
    // BalanceDue takes the account id; column 0 is the total due and column 1 the amount paid.
    auto rs = db().openRecordset(QString::fromLatin1(dao::schema::Queries::BalanceDue), {QStringLiteral("MONEY")});
    ASSERT_FALSE(rs->eof());
    const Currency due = Currency::fromString(rs->value(0).toString());
    const QVariant paidByQuery = rs->value(1);
    EXPECT_EQ(due, ev.TotalCharges()) << rs->value(0).toString().toStdString();
    // The paid column is null when there are no payments and counts as zero.
    EXPECT_EQ(paidByQuery.isNull() ? Currency() : Currency::fromString(paidByQuery.toString()), ev.TotalPayments());
    const auto paidInFull = [&] {
        return scalar(QStringLiteral("SELECT PaidInFull FROM Events WHERE EventNum = ?"), {ev.EventNum()}).toInt() != 0;
    };
    // The save marks PaidInFull nonzero exactly when the balance is zero or below.
    EXPECT_EQ(paidInFull(), ev.Balance() <= Currency());

    // The receivables refresh comes to the same mark, whatever was stored before.
    db().execute(QStringLiteral("UPDATE Events SET PaidInFull = ? WHERE EventNum = ?"),
                 {ev.Balance() <= Currency() ? 0 : -1, ev.EventNum()});
    // The mark was first set to the wrong value (0 when it should be paid, -1 when not), so
    // Refresh has to rewrite it to match.
    clsReceivables().Refresh();
    EXPECT_EQ(paidInFull(), ev.Balance() <= Currency());

    // The account statistics count the event's sales: the subtotal less the discount.
    auto stats = db().openRecordset(QString::fromLatin1(dao::schema::Queries::StatisticsForPeriod),
                                    {day(2026, 1, 1), day(2026, 12, 31), QStringLiteral("MONEY")});
    // SalesYTD for the whole year must equal the subtotal less the discount.
    ASSERT_FALSE(stats->eof());
    EXPECT_EQ(Currency::fromString(stats->value(QStringLiteral("SalesYTD")).toString()),
              ev.Subtotal() - ev.DiscountAmt())
        << stats->value(QStringLiteral("SalesYTD")).toString().toStdString();

    // Read back, the event reports the same figures.
    clsEvent again;
    // Reloading recomputes from the stored rows, so the totals must survive the round trip.
    again.Load(ev.EventNum());
    EXPECT_EQ(again.TotalCharges(), ev.TotalCharges());
    EXPECT_EQ(again.Balance(), ev.Balance());
}

// One test per case, instantiated under the prefix Table.
INSTANTIATE_TEST_SUITE_P(Table, EventMoney, ::testing::ValuesIn(moneycases::cases()));

TEST(EventMoneyRounding, HalvesGoAwayFromZeroFromTheExactValue)
{
    namespace m = ftora::money;
    // Worked: 3 x 0.335 = 1.005 rounds to 1.01, 2.5 x 0.01 = 0.025 rounds to 0.03, and 0.0049
    // rounds to 0; ties go away from zero, so -0.005 gives -0.01.
    struct {
        double qty;
        const char *price;
        const char *extended;
    } lines[] = {{1, "0.005", "0.01"}, {1, "-0.005", "-0.01"}, {1, "0.0049", "0"},
                 {3, "0.335", "1.01"}, {0.01, "50", "0.5"},    {99999999.99, "100000", "9999999999000"},
                 {2.5, "0.01", "0.03"}};
    for (const auto &l : lines)
        EXPECT_EQ(m::extended(l.qty, money(l.price)), money(l.extended)) << l.qty << " x " << l.price;
    // Rates are percentages: 10.05 at 10 is 1.005, giving 1.01; 0.01 at 50 is 0.005, giving 0.01;
    // at 49.9999 it is just under half a cent, giving 0.
    struct {
        const char *amount, *rate, *result;
    } rates[] = {{"1.005", "100", "1.01"}, {"10.05", "10", "1.01"},  {"-10.05", "10", "-1.01"},
                 {"0.01", "50", "0.01"},   {"0.01", "49.9999", "0"}, {"1979", "10", "197.9"}};
    for (const auto &r : rates)
        EXPECT_EQ(m::percentOf(money(r.amount), money(r.rate)), money(r.result)) << r.amount << " @ " << r.rate;
    // 0.125 x 3 = 0.375, which rounds up to 0.38.
    EXPECT_EQ(m::times(money("0.125"), 3), money("0.38"));
}

// Money beyond the range of the run time's money (a service charge of up to 10000 % on lines
// of up to 99,999,999.99 x 100,000 each) is the run time's overflow: the event neither shows
// nor stores an amount that wrapped round to the other sign, and the stored event keeps the
// figures of its last good save.
TEST_F(LibraryDb, EventMoneyBeyondTheRangeIsAnOverflowAndNothingWrappedIsStored)
{
    namespace m = ftora::money;
    // The largest raw value Currency can hold.
    const Currency top = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());
    // Each of these must throw AppError 6 instead of returning a wrapped value; reaching
    // ADD_FAILURE means a value came back.
    for (const auto &overflow : std::vector<std::function<Currency()>>{
             [&] { return m::percentOf(money("9999999999550"), money("10000")); },
             [&] { return m::percentOf(top, money("100.01")); },
             [&] { return m::times(money("100000"), std::numeric_limits<std::int64_t>::max() / 1000); },
             [&] { return m::totalDue(top, money("0"), money("1")); }}) {
        try {
            const Currency r = overflow();
            ADD_FAILURE() << "gave " << r.raw();
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), 6);
        }
    }

    insert("Accounts", {{"AccountID", "BIG"}, {"AccountName", "Big tent"}, {"Type", 0}});
    // Worked: the chairs are 4.40 x 125 = 550 and one tent 100000 x 99999999.99 = 9999999999000,
    // so rental is 9999999999550; 18 % of it is 1799999999919, and 9000 % is 90 times it,
    // 899999999959500.
    const struct {
        const char *serviceRate;
        int tents;
        bool overflows;
        const char *rental, *service;
    } cases[] = {
        {"18", 1, false, "9999999999550", "1799999999919"},
        {"9000", 1, false, "9999999999550", "899999999959500"},
        {"10000", 1, true, nullptr, nullptr},
        {"0", 93, true, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.serviceRate) + " % on " + std::to_string(c.tents) + " tents");
        clsEvent ev;
        ev.setEventName(QStringLiteral("Marquee"));
        ev.setEventDate(QStringLiteral("11/1/2026"));
        ASSERT_TRUE(ev.ChangeAccount(
            scalar(QStringLiteral("SELECT AccountNum FROM Accounts WHERE AccountID = 'BIG'")).toLongLong()));
        ev.setUseDefaultPricing(1);
        ev.RentalItems().Add(QStringLiteral("Chairs"), QStringLiteral("cz"), {}, {}, {}, money("4.40"), 125, 0);
        ev.Payments().Add(QStringLiteral("Deposit"), QStringLiteral("10/1/2026"), {}, {}, {}, money("500"));
        // A first save with only chairs and a deposit gives the good figures the failing cases
        // must leave stored.
        ev.ApplyEdit();
        const qint64 num = ev.EventNum();
        const auto stored = [&](const char *field) {
            return Currency::fromString(
                scalar(QStringLiteral("SELECT %1 FROM Events WHERE EventNum = ?").arg(QLatin1String(field)), {num})
                    .toString());
        };
        ASSERT_EQ(stored("RentalTotal"), money("550"));

        clsEvent again;
        again.Load(num);
        // The rate and the service charge on rental are set on a reloaded copy, so only this
        // second save sees the tents.
        again.setServiceChgOnRental(1);
        again.setServiceChgRate(money(c.serviceRate));
        for (int i = 0; i < c.tents; ++i)
            again.RentalItems().Add(QStringLiteral("Tent"), QStringLiteral("cz"), {}, {}, {}, money("100000"),
                                    99999999.99, 0);
        if (!c.overflows) {
            EXPECT_EQ(again.RentalTotal(), money(c.rental));
            EXPECT_EQ(again.ServiceCharge(), money(c.service));
            again.ApplyEdit();
            EXPECT_EQ(stored("RentalTotal"), money(c.rental));
            EXPECT_EQ(stored("ServiceCharge"), money(c.service));
            // Payments of 500 against charges of 550 or more leave PaidInFull at 0.
            EXPECT_EQ(scalar(QStringLiteral("SELECT PaidInFull FROM Events WHERE EventNum = ?"), {num}).toInt(), 0);
            continue;
        }
        // In the overflowing cases each derived figure throws instead of showing an amount.
        for (const auto &figure : std::vector<std::function<Currency()>>{[&] { return again.Subtotal(); },
                                                                         [&] { return again.TotalCharges(); },
                                                                         [&] { return again.Balance(); }}) {
            try {
                const Currency r = figure();
                ADD_FAILURE() << "shown " << r.raw();
            } catch (const AppError &e) {
                EXPECT_EQ(e.number(), 6);
            }
        }
        // The failed save writes nothing: the first save's totals stay and EventItems still has
        // only the chairs row.
        EXPECT_THROW(again.ApplyEdit(), AppError);
        EXPECT_EQ(stored("RentalTotal"), money("550"));
        EXPECT_EQ(stored("ServiceCharge"), money("0"));
        EXPECT_EQ(stored("SubTotal"), money("550"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT PaidInFull FROM Events WHERE EventNum = ?"), {num}).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EventItems WHERE EventNum = ?"), {num}).toInt(), 1);
    }
}
