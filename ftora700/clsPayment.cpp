/*
 * Implements clsPayment, a numbered record in Payments linked to an event by EventNum, and
 * clsPayments, an event's list of payments. Date text that cannot be read is kept in m_badDate
 * while the stored date becomes null, so the getter shows the typed text and addRules names it.
 * Type and Amount are written through write, which emits Changed only when the stored value really
 * differs. The list sums Counted values and numbers the broken rules of new or changed payments.
 */
#include "ftora700/clsPayment.h"

#include "ftora700/clsBrokenRules.h"
#include "ftora700/clsPayments.h"

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"

using ftora::FieldKind;

clsPayment::clsPayment()
    : clsNumberedRecord(QStringLiteral("Payments"), QStringLiteral("PaymentNum"), QStringLiteral("payment"),
                        QStringLiteral("Events"))
{
    defineFields({
        {QStringLiteral("PaymentNum"), FieldKind::Long, 0, QStringLiteral("payment number")},
        {QStringLiteral("EventNum"), FieldKind::Long, 0, QStringLiteral("event"), true},
        {QStringLiteral("Type"), FieldKind::Text, 20, QStringLiteral("type")},
        {QStringLiteral("Date"), FieldKind::Date, 0, QStringLiteral("payment date")},
        {QStringLiteral("ReferenceNum"), FieldKind::Text, 20, QStringLiteral("reference number")},
        {QStringLiteral("PostedBy"), FieldKind::Text, 3, QStringLiteral("posted-by initials")},
        {QStringLiteral("Method"), FieldKind::Text, 25, QStringLiteral("method")},
        {QStringLiteral("Amount"), FieldKind::Currency, 0, QStringLiteral("amount")},
    });
    markCreated();
}

QString clsPayment::PaymentDate() const
{
    // Unreadable text is returned as typed, so the window keeps showing it.
    if (!m_badDate.isEmpty())
        return m_badDate;
    const QDateTime d = PaymentDateValue();
    return d.isValid() ? vb::formatShortDate(d.date()) : QString();
}

void clsPayment::setPaymentDate(const QString &v)
{
    m_badDate.clear();
    // Blank text clears the date, and addRules then reports the date as missing.
    if (v.trimmed().isEmpty()) {
        setValue(QStringLiteral("Date"), QVariant());
        return;
    }
    const auto d = vb::parseDate(v);
    if (d) {
        // A parsed date is stored at midnight.
        setValue(QStringLiteral("Date"), QDateTime(*d, QTime(0, 0)));
    } else {
        // Kept aside so the rules can name it; nothing unreadable reaches the database.
        m_badDate = v.left(40);
        setValue(QStringLiteral("Date"), QVariant());
    }
}

Currency clsPayment::Counted() const
{
    // The type match ignores case. A "Credit" of 50.00 counts as -50.00, and any other type counts
    // as the amount itself.
    return Type().compare(QLatin1String("Credit"), Qt::CaseInsensitive) == 0 ? -Amount() : Amount();
}

void clsPayment::write(const QString &field, const QVariant &v)
{
    const QVariant before = value(field);
    setValue(field, v);
    // Compares with the field's definition after setValue, so writing an equal value emits
    // nothing.
    if (!ftora::FieldStore::same(*store().def(field), before, value(field)))
        emit Changed();
}

void clsPayment::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    // Unreadable date text is reported instead of a missing date, never both.
    if (!m_badDate.isEmpty())
        rules.Add(QStringLiteral("Date"), QStringLiteral("\"%1\" is not a payment date.").arg(m_badDate));
    else
        rules.Assert(PaymentDateValue().isNull(), QStringLiteral("Date"), QStringLiteral("The payment needs a date."));
    // kMaxAmount is widened to 64 bits before it is multiplied by kScale, giving 1,000,000.00.
    const Currency limit = Currency::fromRaw(std::int64_t(kMaxAmount) * Currency::kScale);
    // Zero or negative amounts are reported; a credit is entered as a positive amount with type
    // Credit.
    rules.Assert(Amount() <= Currency(), QStringLiteral("Amount"), QStringLiteral("The payment needs an amount."));
    rules.Assert(Amount() > limit, QStringLiteral("Amount"),
                 QStringLiteral("The payment amount can be at most 1,000,000."));
    rules.Assert(Type().isEmpty(), QStringLiteral("Type"), QStringLiteral("The payment needs a type."));
}

// ---------------------------------------------------------------------------------------

clsPayments::clsPayments() : ftora::NotifyingChildRecords<clsPayment>(QStringLiteral("EventNum"))
{
}

clsPayments::Ptr clsPayments::Add(const QString &type, const QString &paymentDate, const QString &postedBy,
                                  const QString &method, const QString &referenceNum, Currency amount)
{
    auto p = std::make_shared<clsPayment>();
    p->takeNumber();
    p->setType(type);
    p->setPaymentDate(paymentDate);
    p->setPostedBy(postedBy);
    p->setMethod(method);
    p->setReferenceNum(referenceNum);
    p->setAmount(amount);
    return NotifyingChildRecords::Add(p);
}

void clsPayments::ApplyEdit()
{
    acceptEdit();
    notify();
}

void clsPayments::CancelEdit()
{
    // Without an open edit this goes back to the stored payments.
    cancelEdit(!isEditing());
    hookAll();
    notify();
}

std::shared_ptr<clsBrokenRules> clsPayments::BrokenRules() const
{
    auto rules = std::make_shared<clsBrokenRules>();
    addRules(*rules);
    return rules;
}

void clsPayments::addRules(clsBrokenRules &rules) const
{
    // n counts every payment, clean ones included, so the third payment's rules carry number 3
    // even when the first two have none.
    int n = 0;
    for (const Ptr &p : *this) {
        ++n;
        if (p->IsNew() || p->IsDirty())
            rules.AddNumbered(QStringLiteral("Payment"), n, *p->BrokenRules());
    }
}

Currency clsPayments::Total() const
{
    Currency sum;
    // A Deposit of 100, a Payment of 50 and a Credit of 30 total 120.
    for (const Ptr &p : *this)
        sum += p->Counted();
    return sum;
}
