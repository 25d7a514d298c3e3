/*
 * Computes an account's figures once, in the constructor, from its AccountID. Two calls of period
 * run the saved statistics query for this year to date and for the whole previous year. Three more
 * queries find the latest non-credit payment and the previous and next non-cancelled event dates
 * around today's midnight. All these reads run under one guardEngine label, and dates are
 * formatted as short-date text, empty when there is none.
 */
#include "ftora700/clsAccountStatistics.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/schema/Schema700.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Format.h"

#include <QDateTime>

namespace {

QString dateText(const QVariant &v)
{
    const QDateTime d = v.toDateTime();
    // A null or invalid date becomes empty text.
    return d.isValid() ? vb::formatShortDate(d.date()) : QString();
}

Currency money(const QVariant &v)
{
    // A missing amount counts as 0.
    if (v.isNull() || !v.isValid())
        return Currency();
    return Currency::fromDouble(v.toDouble());
}

}  // namespace

clsAccountStatistics::clsAccountStatistics(const QString &accountId)
{
    const QDate today = Clock::today();
    ftora::guardEngine(QStringLiteral("Reading the account's statistics"), [&] {
        m_ytd = period(accountId, QDate(today.year(), 1, 1), today);
        // The whole previous calendar year, from 1 January to 31 December.
        m_lastYear = period(accountId, QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31));
        dao::Database &db = ftora::database();
        // Events before today's midnight count as previous, and those from today on count as next,
        // so an event later today is the next one.
        const QDateTime midnight(today, QTime(0, 0));
        auto pay = db.openRecordset(
            QStringLiteral(
                "SELECT P.Amount, P.[Date] FROM Payments AS P INNER JOIN Events AS E ON P.EventNum = E.EventNum "
                "WHERE E.AccountID = ? AND (P.Type IS NULL OR P.Type <> 'Credit') "
                "ORDER BY P.[Date] DESC, P.PaymentNum DESC"),
            {accountId});
        if (!pay->eof()) {
            m_lastPayment = money(pay->value(0));
            m_lastPaymentDate = dateText(pay->value(1));
        }
        // Cancelled events (status 3) are neither the previous nor the next one.
        auto last =
            db.openRecordset(QStringLiteral("SELECT Max(EventDate) FROM Events WHERE AccountID = ? AND Status <> 3 "
                                            "AND EventDate < ?"),
                             {accountId, midnight});
        // Max over no rows still returns one null row, which dateText turns into empty text.
        if (!last->eof())
            m_lastEventDate = dateText(last->value(0));
        auto next =
            db.openRecordset(QStringLiteral("SELECT Min(EventDate) FROM Events WHERE AccountID = ? AND Status <> 3 "
                                            "AND EventDate >= ?"),
                             {accountId, midnight});
        if (!next->eof())
            m_nextEventDate = dateText(next->value(0));
    });
}

clsAccountStatistics::Period clsAccountStatistics::period(const QString &accountId, const QDate &from, const QDate &to)
{
    Period p;
    // The text of the saved query qryStatisticsForPeriod as this version writes it, so that a
    // database that still stores the first text (unrounded discounts) counts the same sales.
    // It takes its parameters in the order it declares them.
    auto rs = ftora::database().openRecordset(dao::schema::Queries::statisticsForPeriodSql(),
                                              {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0)), accountId});
    if (rs->eof())
        return p;
    // The result columns are named ...YTD for every period, the last year's included.
    p.events = rs->value(rs->fieldIndex(QStringLiteral("EventsYTD"))).toInt();
    if (p.events == 0)
        return p;  // no executed event: every figure 0
    p.sales = money(rs->value(rs->fieldIndex(QStringLiteral("SalesYTD"))));
    p.guests = rs->value(rs->fieldIndex(QStringLiteral("GuestsYTD"))).toInt();
    // Average sale per event, for example sales of 1000 over 4 events give 250.
    p.perEvent = Currency::fromDouble(p.sales.toDouble() / p.events);
    // Without guests perGuest keeps its default rather than dividing by zero.
    if (p.guests > 0)
        p.perGuest = Currency::fromDouble(p.sales.toDouble() / p.guests);
    return p;
}
