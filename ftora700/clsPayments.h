#pragma once

#include "ftora700/ChildRecords.h"
#include "ftora700/clsBrokenRules.h"
#include "ftora700/clsPayment.h"

// The payments of an event. ApplyEdit and CancelEdit work on the edit the event's BeginEdit
// opened (the payments dialog): ApplyEdit keeps the changes for the event's next save,
// CancelEdit drops them. Both raise the event's SummaryChanged.
class clsPayments : public ftora::NotifyingChildRecords<clsPayment> {
public:
    clsPayments();

    // A new payment at the end (numbered at once).
    Ptr Add(const QString &type, const QString &paymentDate, const QString &postedBy, const QString &method,
            const QString &referenceNum, Currency amount);

    void ApplyEdit();
    void CancelEdit();

    // The rules broken by the new and changed payments ("Payment 2: ..."). Payments kept
    // from older versions may lack a date; unchanged ones are not held to the rules.
    std::shared_ptr<clsBrokenRules> BrokenRules() const;
    void addRules(clsBrokenRules &rules) const;

    // Payments and deposits less credits.
    Currency Total() const;
};
