#pragma once

#include "ftora700/clsRecord.h"

#include <QDateTime>

// An event (its header row). The event editor brings the rest of the members; here are
// what the shell and printing need now.
class clsEvent : public clsRecord {
    Q_OBJECT
public:
    clsEvent();

    void Load(qint64 eventNum);

    qint64 EventNum() const { return RecordKey(); }
    QString EventName() const { return text(QStringLiteral("EventName")); }
    void setEventName(const QString &v) { setText(QStringLiteral("EventName"), v); }
    QDateTime EventDate() const { return value(QStringLiteral("EventDate")).toDateTime(); }
    void setEventDate(const QDateTime &v) { setValue(QStringLiteral("EventDate"), v); }
    QString AccountID() const { return text(QStringLiteral("AccountID")); }
    void setAccountID(const QString &v) { setText(QStringLiteral("AccountID"), v); }
    // 0 Proposal, 1 Booked - No Contract, 2 Booked - With Contract, 3 Cancelled, 4 Executed.
    static constexpr int kStatusProposal = 0;
    static constexpr int kStatusExecuted = 4;
    int Status() const { return longValue(QStringLiteral("Status")); }
    void setStatus(int v) { setLongValue(QStringLiteral("Status"), v); }
    // 0 while the event has no invoice number.
    int InvoiceNum() const { return longValue(QStringLiteral("InvoiceNum")); }
    QDateTime InvoiceDate() const { return value(QStringLiteral("InvoiceDate")).toDateTime(); }

    // Gives the event an invoice number unless it has one: in one transaction the number is
    // Master.NextInvoice, NextInvoice goes up by one and the invoice date is today. An event
    // that has a number keeps it (a reprint). True when the event has a number afterwards.
    // When this object holds that event, its values follow.
    bool AssignInvoiceNumber(qint64 eventNum);

protected:
    void addRules(clsBrokenRules &rules) const override;
};
