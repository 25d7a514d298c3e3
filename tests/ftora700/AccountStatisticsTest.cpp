/*
 * Checks the sales figures that clsAccountStatistics gives for one account against events and
 * payments written straight into the database. The fixture sets the clock to 15 June 2026 at 10:00
 * and adds two accounts. event() and payment() insert rows for ACME with midnight dates, and
 * event() hands back the new event number so that a payment can point at it. Each test inserts its
 * rows before it builds the statistics object, then compares its figures.
 */
#include "LibraryFixture.h"

#include "ftora700/Session.h"
#include "ftora700/clsAccountStatistics.h"

#include "dao/Database.h"

namespace {

class AccountStatisticsTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // The expected figures below are worked from this date: it splits this year's events from
        // last year's and the past events from the coming ones.
        clock.set(2026, 6, 15, 10, 0);
        auto &db = ftora::database();
        db.execute(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES ('ACME', 'Acme')"));
        // A second account with no events, used to show that the figures are kept per account.
        db.execute(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES ('NONE', 'Nobody')"));
    }
    // discount is a percent of the subtotal, so 1000 at 10 counts as 900 in sales.
    qint64 event(const QDate &date, int status, double subTotal, double discount, int gty, int est)
    {
        auto &db = ftora::database();
        db.execute(
            QStringLiteral("INSERT INTO Events (AccountID, EventName, EventDate, Status, SubTotal, DiscountRate, "
                           "GtyCount, EstCount) VALUES ('ACME', 'E', ?, ?, ?, ?, ?, ?)"),
            {QDateTime(date, QTime(0, 0)), status, subTotal, discount, gty, est});
        // The EventNum just made, which payment() needs to tie a payment to its event.
        return db.lastAutoNumber();
    }
    void payment(qint64 eventNum, const QDate &date, double amount, const char *type)
    {
        ftora::database().execute(
            QStringLiteral("INSERT INTO Payments (EventNum, [Date], Amount, Type) VALUES (?, ?, ?, ?)"),
            {eventNum, QDateTime(date, QTime(0, 0)), amount, QString::fromLatin1(type)});
    }
};

TEST_F(AccountStatisticsTest, ExecutedEventsOfThisAndLastYearPaymentsAndTheEventsAround)
{
    // This year's executed events up to today are this one (1000 less 10% is 900, 50 guests), 1
    // May (500, 20 estimated guests) and 15 June (100, 4 estimated). That gives sales of 1500, 3
    // events, 74 guests and 500 per event.
    const qint64 e1 = event(QDate(2026, 2, 10), 4, 1000, 10, 50, 0);
    const qint64 e2 = event(QDate(2026, 5, 1), 4, 500, 0, 0, 20);
    event(QDate(2026, 7, 1), 1, 300, 0, 10, 0);
    event(QDate(2026, 6, 20), 3, 300, 0, 10, 0);  // cancelled: not the next event
    event(QDate(2025, 11, 11), 4, 2000, 0, 0, 0);  // no count: one guest
    event(QDate(2026, 6, 1), 2, 800, 0, 10, 0);  // booked, not executed: no sales
    event(QDate(2026, 6, 10), 3, 100, 0, 10, 0);  // cancelled: not the previous event
    event(QDate(2026, 6, 15), 4, 100, 0, 0, 4);  // today counts to this year
    payment(e1, QDate(2026, 3, 1), 150000, "Check");
    payment(e2, QDate(2026, 4, 1), 50, "Credit");

    const clsAccountStatistics s(QStringLiteral("ACME"));
    EXPECT_EQ(s.TotalChargesYTD(), Currency::fromDouble(1500));
    EXPECT_EQ(s.EventsYTD(), 3);
    EXPECT_EQ(s.GuestsYTD(), 74);
    EXPECT_EQ(s.AvgPerEventYTD(), Currency::fromDouble(500));
    EXPECT_EQ(s.AvgPerGuestYTD().toDouble(), Currency::fromDouble(1500.0 / 74).toDouble());
    // Last year holds only the 11 November 2025 event: 2000 for its one guest.
    EXPECT_EQ(s.TotalChargesLastYear(), Currency::fromDouble(2000));
    EXPECT_EQ(s.EventsLastYear(), 1);
    EXPECT_EQ(s.GuestsLastYear(), 1);
    EXPECT_EQ(s.AvgPerGuestLastYear(), Currency::fromDouble(2000));
    EXPECT_EQ(s.AvgPerEventLastYear(), Currency::fromDouble(2000));
    EXPECT_EQ(s.LastPaymentAmount(), Currency::fromDouble(150000));
    EXPECT_EQ(s.LastPaymentDate(), QStringLiteral("3/1/2026"));
    // The last event is the booked 1 June one because 10 June is cancelled. The next event is
    // today's, so an event dated today counts both to this year and as the coming one.
    EXPECT_EQ(s.LastEventDate(), QStringLiteral("6/1/2026"));
    EXPECT_EQ(s.NextEventDate(), QStringLiteral("6/15/2026"));
}

TEST_F(AccountStatisticsTest, AnAccountWithoutEventsHasZerosAndNoDates)
{
    // An executed ACME event exists, so the zeros below show that another account's events are not
    // counted.
    event(QDate(2026, 2, 10), 4, 1000, 10, 50, 0);
    const clsAccountStatistics s(QStringLiteral("NONE"));
    EXPECT_EQ(s.TotalChargesYTD(), Currency());
    EXPECT_EQ(s.EventsYTD(), 0);
    EXPECT_EQ(s.GuestsLastYear(), 0);
    EXPECT_EQ(s.AvgPerGuestYTD(), Currency());
    EXPECT_EQ(s.AvgPerEventLastYear(), Currency());
    EXPECT_EQ(s.LastPaymentAmount(), Currency());
    EXPECT_EQ(s.LastPaymentDate(), QString());
    EXPECT_EQ(s.LastEventDate(), QString());
    EXPECT_EQ(s.NextEventDate(), QString());
}

}  // namespace

// A database that still stores the first text of qryStatisticsForPeriod (unrounded discounts)
// counts the same sales: each event's subtotal less its discount rounded to the cent.
TEST_F(AccountStatisticsTest, SalesTakeEachDiscountToTheCentWhateverTextTheDatabaseStores)
{
    event(QDate(2026, 2, 10), 4, 1230.15, 3.3, 10, 0);  // discount 40.59495 -> 40.59
    event(QDate(2026, 3, 10), 4, 1.07, 8.875, 10, 0);  // discount 0.0949625 -> 0.09
    const QString firstText = QStringLiteral(
        " PARAMETERS datStart DateTime, datEnd DateTime, strAccountId Text; "
        " SELECT (Sum(SubTotal) - Sum(IIF(IsNull(DiscountRate), 0, (DiscountRate/100) * SubTotal))) AS SalesYTD,"
        " Count(EventNum) AS EventsYTD, Sum(IIF(IsNull(GtyCount) OR GtyCount = 0, IIF(IsNull(EstCount) OR"
        " EstCount = 0, 1, EstCount), GtyCount)) AS GuestsYTD, (SalesYTD/GuestsYTD) AS AvgPerPersonYTD,"
        " (SalesYTD/EventsYTD) AS AvgPerEventYTD "
        " From Events Where AccountId = strAccountId AND (EventDate BETWEEN datStart AND datEnd) AND Status = 4; ");
    // The first pass runs with the query the database already holds. The second overwrites
    // qryStatisticsForPeriod with firstText, and both passes must give the same figures.
    for (bool stored : {false, true}) {
        if (stored) {
            ftora::database().queryDefs().item(QStringLiteral("qryStatisticsForPeriod")).setSql(firstText);
            ASSERT_EQ(ftora::database().queryDefs().item(QStringLiteral("qryStatisticsForPeriod")).sql(), firstText);
        }
        const clsAccountStatistics s(QStringLiteral("ACME"));
        // 1230.15 - 40.59 + 1.07 - 0.09 = 1190.54. Subtracting the unrounded 40.6899125 would give
        // 1190.5300875, which reads as 1190.53.
        EXPECT_EQ(s.TotalChargesYTD(), Currency::fromString(QStringLiteral("1190.54"))) << stored;
        // Two events: 1190.54 / 2 = 595.27.
        EXPECT_EQ(s.AvgPerEventYTD(), Currency::fromString(QStringLiteral("595.27"))) << stored;
    }
}
