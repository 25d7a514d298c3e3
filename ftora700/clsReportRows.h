#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The rows of a report's data sets, read for the report engine (which never opens the
// database itself). A statement is one SELECT, optionally after a PARAMETERS declaration
// whose names (prmEventNum, prmFromDate, prmToDate) are bound from the given values, never pasted.
// Documents printed for events (types 1, 2, 3 and 6) need level 1 or 2 in "Events",
// reports (4, 5, 7 and 8) in "Reporting".
// Money comes from three sources a statement may use as tables (with AS and a name), so that
// no report file does its own arithmetic: EventMoney (one row per event: SubTotal,
// DiscountRate, DiscountAmt, Sales, SalesTax, TotalDue, Payments, Credits, PaidAmount,
// BalanceDue), EventLines (the lines as charged: Amount, CostAmount, CategoryTotal) and
// EventPayments (Amount with credits negative); see dao/schema/MoneySql.h.
class clsReportRows {
public:
    explicit clsReportRows(int documentType);

    QStringList Columns() const { return m_columns; }
    const QList<QVariantList> &Rows() const { return m_rows; }

    // Runs the statement; a refused statement or a missing right raises a library error.
    void Open(const QString &statement, const QVariantMap &values);

    // The statement with the money sources written out as subqueries.
    static QString WithMoneySources(const QString &statement);

    // The names declared by the statement's PARAMETERS, in order (empty without one).
    static QStringList DeclaredParameters(const QString &statement);

private:
    int m_documentType;
    QStringList m_columns;
    QList<QVariantList> m_rows;
};
