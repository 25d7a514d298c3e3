/*
 * Brings the receivables up to date in the database, all inside one transaction. Booked events
 * that are past or dated today become executed. Executed events that never had totals get them
 * stored. Then each executed event's paid-in-full flag is worked out again from its totals and the
 * sum of its payments.
 */
#include "ftora700/clsReceivables.h"

#include "ftora700/EventMoney.h"
#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/schema/MoneySql.h"
#include "platform/runtime/Clock.h"

#include <QDateTime>

namespace {

Currency money(const QVariant &v)
{
    // A null or missing amount counts as a default Currency; this covers the Paid column of an
    // event with no payments, which the left join leaves null.
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    return Currency::fromDouble(v.toDouble());
}

}  // namespace

void clsReceivables::Refresh()
{
    ftora::requireLevel(QStringLiteral("Receivables"), 2, QStringLiteral("bring the receivables up to date"));
    dao::Database &db = ftora::database();
    ftora::guardEngine(QStringLiteral("Bringing the receivables up to date"), [&] {
        dao::Transaction t(db);
        // Midnight at the start of tomorrow, so "< tomorrow" takes in an event dated today at any
        // hour.
        const QDateTime tomorrow(Clock::today().addDays(1), QTime(0, 0));
        db.execute(QStringLiteral("UPDATE [Events] SET [Status] = 4 WHERE [Status] IN (1, 2) AND [EventDate] < ?"),
                   {tomorrow});
        // A total never stored is no amount owed: such an event (of an older file) owes what
        // its lines give, so its totals are worked out and stored first, as a save would.
        QVariantList unstored;
        // The event numbers are gathered first, and this recordset is released when the loop ends,
        // before the statements that store totals run.
        for (auto missing = db.openRecordset(QStringLiteral("SELECT EventNum FROM Events WHERE Status = 4 AND"
                                                            " (SubTotal Is Null OR SalesTax Is Null)"));
             !missing->eof(); missing->moveNext())
            unstored << missing->value(0);
        for (const QVariant &event : unstored)
            for (const QString &statement : dao::schema::money::storeTotalsStatements(QStringLiteral("EventNum = ?")))
                db.execute(statement, {event});
        auto rs = db.openRecordset(
            QStringLiteral("SELECT E.EventNum, E.SubTotal, E.DiscountRate, E.SalesTax, E.PaidInFull, P.Paid "
                           "FROM Events AS E LEFT JOIN (SELECT PP.EventNum, Sum(%1) AS Paid "
                           "FROM Payments AS PP GROUP BY PP.EventNum) AS P ON E.EventNum = P.EventNum "
                           "WHERE E.Status = 4")
                .arg(dao::schema::money::signedAmount(QStringLiteral("PP"))));
        for (; !rs->eof(); rs->moveNext()) {
            // Columns are 0 EventNum, 1 SubTotal, 2 DiscountRate, 3 SalesTax, 4 PaidInFull and 5
            // Paid. Example: a due of 500.00 against payments of 600.00 less a 100.00 credit gives
            // 1; one cent less gives 0.
            const Currency due = ftora::money::totalDue(money(rs->value(1)), money(rs->value(2)), money(rs->value(3)));
            const int paid = money(rs->value(5)) >= due ? 1 : 0;
            const QVariant stored = rs->value(4);
            // Only events whose flag is missing or different are written; the others get no
            // statement.
            if (stored.isNull() || !stored.isValid() || stored.toInt() != paid)
                db.execute(QStringLiteral("UPDATE [Events] SET [PaidInFull] = ? WHERE [EventNum] = ?"),
                           {paid, rs->value(0)});
        }
        // The commit comes last, after every status, total and flag statement has run.
        t.commit();
    });
}
