#pragma once

#include "ftora700/ChildRecords.h"
#include "ftora700/clsBrokenRules.h"
#include "ftora700/clsPayment.h"

#include <functional>

// The payments of an event. ApplyEdit and CancelEdit work on the edit the event's BeginEdit
// opened (the payments dialog): ApplyEdit keeps the changes for the event's next save,
// CancelEdit drops them. Both raise the event's SummaryChanged.
class clsPayments : public ftora::ChildRecords<clsPayment> {
public:
    clsPayments();

    // A new payment at the end (numbered at once).
    Ptr Add(const QString &type, const QString &paymentDate, const QString &postedBy, const QString &method,
            const QString &referenceNum, Currency amount);
    void Remove(const QString &key);
    void Remove(int position);

    void ApplyEdit();
    void CancelEdit();

    // The rules broken by the new and changed payments ("Payment 2: ..."). Payments kept
    // from older versions may lack a date; unchanged ones are not held to the rules.
    std::shared_ptr<clsBrokenRules> BrokenRules() const;
    void addRules(clsBrokenRules &rules) const;

    // Payments and deposits less credits.
    Currency Total() const;

    // ---- for the event --------------------------------------------------------------
    void setNotify(QObject *owner, std::function<void()> onChange);
    void hookAll();

private:
    void hook(const Ptr &p);
    void notify() const;

    QObject *m_owner = nullptr;
    std::function<void()> m_onChange;
};
