/*
 * Exercises clsReceivables::Refresh on events and payments inserted straight into the database,
 * with the clock fixed at one morning. The tests expect the following. Booked events (status 1 or
 * 2) dated up to that day move to 4, and WhenUpdated is left alone. PaidInFull is set from
 * payments less credits against the total due. Events with no stored totals get totals computed
 * from their lines. A user without Receivables level 1 or 2 is refused. Each helper writes through
 * the application's own connection, so Refresh sees the rows at once.
 */
#include "LibraryFixture.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "ftora700/clsPermissions.h"
#include "ftora700/clsReceivables.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"
#include "ftora700/clsUsers.h"
#include "platform/runtime/Currency.h"

namespace {

class ReceivablesTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // Every "up to today" decision is made against this fixed moment, so results do not depend
        // on when the tests run.
        clock.set(2026, 12, 15, 10, 30);
    }
    // Inserts an event with PaidInFull left NULL and WhenUpdated set to a fixed old moment, so the
    // tests can see whether Refresh writes either one. It returns the new AutoNumber key.
    qint64 addEvent(int status, const QDate &date, double subTotal = 0, double discountRate = 0, double tax = 0)
    {
        app->database().execute(
            QStringLiteral("INSERT INTO Events (EventName, EventDate, Status, SubTotal, DiscountRate, SalesTax, "
                           "WhenUpdated, PaidInFull) VALUES ('E', ?, ?, ?, ?, ?, ?, NULL)"),
            {QDateTime(date, QTime(0, 0)), status, subTotal, discountRate, tax,
             QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))});
        return app->database().lastAutoNumber();
    }
    // The default type is Check. A "Credit" payment counts against the amount paid, as the
    // paid-in-full cases show.
    void pay(qint64 event, double amount, const char *type = "Check")
    {
        app->database().execute(QStringLiteral("INSERT INTO Payments (EventNum, Type, Amount) VALUES (?, ?, ?)"),
                                {event, QString::fromLatin1(type), amount});
    }
    // The column name is formatted into the statement text, while the event key is bound.
    QVariant field(qint64 event, const char *name)
    {
        auto rs = app->database().openRecordset(
            QStringLiteral("SELECT %1 FROM Events WHERE EventNum = ?").arg(QLatin1String(name)), {event});
        return rs->value(0);
    }
};

}  // namespace

TEST_F(ReceivablesTest, BookedEventsUpToTodayBecomeExecutedOthersStay)
{
    struct Case {
        int status;
        QDate date;
        int after;
    };
    // Status 1 or 2 dated on or before the clock day ends as 4. Status 2 a day later stays 2, and
    // statuses 0, 3 and 4 keep their value.
    const Case cases[] = {
        {1, QDate(2026, 12, 15), 4}, {2, QDate(2026, 11, 1), 4}, {2, QDate(2026, 12, 16), 2},
        {0, QDate(2026, 1, 1), 0},   {3, QDate(2026, 1, 1), 3},  {4, QDate(2026, 12, 20), 4},
    };
    std::vector<qint64> keys;
    for (const Case &c : cases)
        keys.push_back(addEvent(c.status, c.date));
    clsReceivables().Refresh();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(field(keys[i], "Status").toInt(), cases[i].after) << i;
        // WhenUpdated keeps its fixed old value, so the status change is not stamped as an edit.
        EXPECT_EQ(field(keys[i], "WhenUpdated").toDateTime(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    }
}

TEST_F(ReceivablesTest, PaidInFullWhenPaymentsLessCreditsCoverTheTotalDue)
{
    // Due is the subtotal less the discount rate plus tax: 100 - 10 + 8 = 98, covered exactly by
    // 50 + 48.
    const qint64 exact = addEvent(4, QDate(2026, 1, 1), 100, 10, 8);  // due 98
    pay(exact, 50);
    pay(exact, 48);
    const qint64 credited = addEvent(4, QDate(2026, 1, 1), 100, 10, 8);
    pay(credited, 100);
    pay(credited, 10, "Credit");  // 90 paid
    // 100 is due and nothing is paid, so PaidInFull must be written as 0 and not left NULL.
    const qint64 none = addEvent(4, QDate(2026, 1, 1), 100, 0, 0);
    const qint64 halfCent = addEvent(4, QDate(2026, 1, 1), 100.05, 10, 0);  // discount 10.005 -> 10.01, due 90.04
    pay(halfCent, 90.04);
    const qint64 booked = addEvent(1, QDate(2026, 12, 1), 50, 0, 0);  // becomes executed, then counted
    pay(booked, 50);
    // With every amount at 0 nothing is due, so an event with no payments already counts as paid
    // in full.
    const qint64 nothingDue = addEvent(4, QDate(2026, 1, 1));
    clsReceivables().Refresh();
    EXPECT_EQ(field(exact, "PaidInFull").toInt(), 1);
    EXPECT_EQ(field(credited, "PaidInFull").toInt(), 0);
    EXPECT_FALSE(field(none, "PaidInFull").isNull());
    EXPECT_EQ(field(none, "PaidInFull").toInt(), 0);
    EXPECT_EQ(field(halfCent, "PaidInFull").toInt(), 1);
    EXPECT_EQ(field(booked, "PaidInFull").toInt(), 1);
    EXPECT_EQ(field(nothingDue, "PaidInFull").toInt(), 1);
    // A later credit takes the mark back.
    pay(exact, 1, "Credit");
    clsReceivables().Refresh();
    EXPECT_EQ(field(exact, "PaidInFull").toInt(), 0);
}

// An event whose totals were never stored (an older file) owes what its lines give: a missing
// total is not 0 owed. Its totals are stored as a save stores them.
TEST_F(ReceivablesTest, AnEventWithoutStoredTotalsOwesWhatItsLinesGive)
{
    struct Case {
        const char *name;
        double paid;
        bool paidInFull;
    };
    // Each event owes 110 from its lines: 50 paid and nothing paid leave it owing, while 110
    // covers it.
    const Case cases[] = {{"owes", 50, false}, {"nothing paid", 0, false}, {"paid", 110, true}};
    std::vector<qint64> keys;
    for (const Case &c : cases) {
        // Food lines 2 x 40.00 + 1 x 20.00, taxed at 10 %: 110.00.
        app->database().execute(
            QStringLiteral("INSERT INTO Events (EventName, EventDate, Status, UseDefaultPricing, SalesTaxRate, "
                           "TaxOnFood, SubTotal, SalesTax, PaidInFull) VALUES (?, ?, 4, 1, 10, 1, NULL, NULL, 0)"),
            {QString::fromLatin1(c.name), QDateTime(QDate(2026, 1, 1), QTime(0, 0))});
        const qint64 e = app->database().lastAutoNumber();
        for (const auto &[qty, price] : {std::pair{2, 40}, std::pair{1, 20}})
            app->database().execute(QStringLiteral("INSERT INTO EventItems (EventNum, CategoryCode, Description, Qty, "
                                                   "Price) VALUES (?, 'aa', 'Dish', ?, ?)"),
                                    {e, qty, price});
        if (c.paid > 0)
            pay(e, c.paid);
        keys.push_back(e);
    }
    clsReceivables().Refresh();
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(field(keys[i], "PaidInFull").toInt() != 0, cases[i].paidInFull);
        // Stored totals are read as text and parsed with Currency::fromString so they compare as
        // exact money amounts.
        EXPECT_EQ(Currency::fromString(field(keys[i], "SubTotal").toString()), Currency::fromDouble(100));
        EXPECT_EQ(Currency::fromString(field(keys[i], "SalesTax").toString()), Currency::fromDouble(10));
        EXPECT_EQ(Currency::fromString(field(keys[i], "FoodTotal").toString()), Currency::fromDouble(100));
    }
}

TEST_F(ReceivablesTest, NeedsReceivablesLevelOneOrTwo)
{
    auto s = app->Security();
    s->Users()
        ->Add(QStringLiteral("Anna"), QStringLiteral("Tulip#Garden9"), QStringLiteral("Tulip#Garden9"))
        ->setSysAdmin(1);
    s->Users()
        ->Add(QStringLiteral("Reader"), QStringLiteral("Violet*Road4"), QStringLiteral("Violet*Road4"))
        ->Permissions()
        ->Item(QStringLiteral("Receivables"))
        ->setLevel(2);
    // This user gets no Receivables grant at all.
    s->Users()->Add(QStringLiteral("Nobody"), QStringLiteral("Violet*Road4"), QStringLiteral("Violet*Road4"));
    // Security is enabled and saved before the restart, so the next start asks for a sign-in.
    s->setEnabled(true);
    s->Save();
    const qint64 e = addEvent(1, QDate(2026, 12, 1));
    startAppExpectingSignIn();
    app->CurrentUser()->Login(QStringLiteral("Nobody"), QStringLiteral("Violet*Road4"));
    ASSERT_TRUE(app->Initialize(QString()));
    // Without a grant, Refresh raises kErrNoPermission and the booked event keeps status 1.
    libraryError([] { clsReceivables().Refresh(); }, ftora::kErrNoPermission);
    EXPECT_EQ(field(e, "Status").toInt(), 1);
    startAppExpectingSignIn();
    app->CurrentUser()->Login(QStringLiteral("Reader"), QStringLiteral("Violet*Road4"));
    ASSERT_TRUE(app->Initialize(QString()));
    clsReceivables().Refresh();
    // Level 2 is enough: the same event, dated before the clock day, moves to status 4.
    EXPECT_EQ(field(e, "Status").toInt(), 4);
}
