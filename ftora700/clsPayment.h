#pragma once

#include "ftora700/NumberedRecord.h"

#include "platform/runtime/Currency.h"

#include <QDateTime>

// A payment, deposit or credit taken for an event. A credit counts against the payments.
class clsPayment : public clsNumberedRecord {
    Q_OBJECT
public:
    static constexpr int kMaxAmount = 1000000;

    clsPayment();

    qint64 PaymentNum() const { return RecordKey(); }
    // "Payment", "Deposit" or "Credit".
    QString Type() const { return text(QStringLiteral("Type")); }
    void setType(const QString &v) { write(QStringLiteral("Type"), v.trimmed()); }
    // "M/d/yyyy", empty when not set; writing takes any date text the run time reads.
    QString PaymentDate() const;
    void setPaymentDate(const QString &v);
    QDateTime PaymentDateValue() const { return value(QStringLiteral("Date")).toDateTime(); }
    QString PostedBy() const { return text(QStringLiteral("PostedBy")); }
    void setPostedBy(const QString &v) { setText(QStringLiteral("PostedBy"), v); }
    QString Method() const { return text(QStringLiteral("Method")); }
    void setMethod(const QString &v) { setText(QStringLiteral("Method"), v); }
    QString ReferenceNum() const { return text(QStringLiteral("ReferenceNum")); }
    void setReferenceNum(const QString &v) { setText(QStringLiteral("ReferenceNum"), v); }
    Currency Amount() const { return currency(QStringLiteral("Amount")); }
    void setAmount(Currency v) { write(QStringLiteral("Amount"), QVariant::fromValue(v)); }
    // What the payment counts toward the event's payments: a credit negative.
    Currency Counted() const;

    // Keeps a change of this payment for the event's next save (445 on a broken rule).
    void ApplyEdit() { acceptChildEdit(); }

signals:
    void Changed();

protected:
    void addRules(clsBrokenRules &rules) const override;

private:
    friend class clsPayments;
    void write(const QString &field, const QVariant &v);
    QString m_badDate;  // a date text that could not be read, until it is replaced
};
