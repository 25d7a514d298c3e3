#pragma once

#include "ftora700/clsEventContact.h"
#include "ftora700/clsEventItems.h"
#include "ftora700/clsPayments.h"
#include "ftora700/clsRecord.h"
#include "ftora700/clsReservation.h"
#include "ftora700/clsTasks.h"

#include "platform/runtime/Currency.h"

#include <QDateTime>
#include <QHash>

#include <memory>
#include <optional>

class clsAccount;

// An event (a catering order): its header, the people and place, the pricing inputs and the
// totals computed from them, its lines, reservations, payments and tasks. Every write that
// changes a total raises SummaryChanged (never while loading); windows do no arithmetic.
//
// Amounts are Currency, each rounded to cents half away from zero:
//   Extended = Qty x Price; category total = sum of its lines' Extended;
//   FoodTotal = the food lines' total with line-item pricing (UseDefaultPricing 1), else
//     PricePerPerson x guests + the food lines typed in by hand ("az"), guests = GtyCount
//     when above 0, else EstCount;
//   ServiceCharge = ServiceChgRate % of the category totals whose switch is on;
//   Subtotal = the five totals + ServiceCharge; DiscountAmt = DiscountRate % of Subtotal;
//   TaxableAmt = 0 when TaxExempt, else food (TaxOnFood) + labour (TaxOnLabor) + the
//     taxable beverage, rental and miscellaneous lines + ServiceCharge (TaxOnServiceChg);
//   SalesTax = SalesTaxRate % of TaxableAmt; TotalCharges = Subtotal - DiscountAmt + SalesTax;
//   TotalPayments = payments and deposits less credits; Balance = TotalCharges - TotalPayments.
// The saved query qryBalanceDue reaches the same TotalCharges from the stored totals.
class clsEvent : public clsRecord {
    Q_OBJECT
public:
    static constexpr int kMaxCount = 30000;

    clsEvent();
    ~clsEvent() override;

    void Load(qint64 eventNum);

    qint64 EventNum() const { return RecordKey(); }
    QString EventName() const { return text(QStringLiteral("EventName")); }
    void setEventName(const QString &v) { setText(QStringLiteral("EventName"), v); }
    QDateTime EventDate() const { return value(QStringLiteral("EventDate")).toDateTime(); }
    void setEventDate(const QDateTime &v);
    // "M/d/yyyy" (or the text that could not be read); writing takes any date text.
    QString EventDateText() const { return dateText(QStringLiteral("EventDate")); }
    void setEventDate(const QString &v) { setDateText(QStringLiteral("EventDate"), v); }
    // The four times as "h:nn AM/PM"; writing takes any time text.
    QString Time1() const { return timeText(QStringLiteral("Time1"), m_badText); }
    void setTime1(const QString &v) { setTimeText(QStringLiteral("Time1"), v, m_badText); }
    QString Time2() const { return timeText(QStringLiteral("Time2"), m_badText); }
    void setTime2(const QString &v) { setTimeText(QStringLiteral("Time2"), v, m_badText); }
    QString Time3() const { return timeText(QStringLiteral("Time3"), m_badText); }
    void setTime3(const QString &v) { setTimeText(QStringLiteral("Time3"), v, m_badText); }
    QString Time4() const { return timeText(QStringLiteral("Time4"), m_badText); }
    void setTime4(const QString &v) { setTimeText(QStringLiteral("Time4"), v, m_badText); }
    int EstCount() const { return longValue(QStringLiteral("EstCount")); }
    void setEstCount(int v) { setCount(QStringLiteral("EstCount"), v); }
    int GtyCount() const { return longValue(QStringLiteral("GtyCount")); }
    void setGtyCount(int v) { setCount(QStringLiteral("GtyCount"), v); }
    // 0 Proposal, 1 Booked - No Contract, 2 Booked - With Contract, 3 Cancelled, 4 Executed.
    static constexpr int kStatusProposal = 0;
    static constexpr int kStatusExecuted = 4;
    int Status() const { return longValue(QStringLiteral("Status")); }
    void setStatus(int v) { setLongValue(QStringLiteral("Status"), v); }
    QString SalespersonID() const { return text(QStringLiteral("EmployeeID")); }
    void setSalespersonID(const QString &v)
    {
        setValue(QStringLiteral("EmployeeID"), v.trimmed().isEmpty() ? QVariant() : QVariant(v.trimmed()));
    }
    QString ClientNotes() const { return text(QStringLiteral("ClientNotes")); }
    void setClientNotes(const QString &v) { setText(QStringLiteral("ClientNotes"), v); }
    QString SalesNotes() const { return text(QStringLiteral("SalesNotes")); }
    void setSalesNotes(const QString &v) { setText(QStringLiteral("SalesNotes"), v); }
    QString ServiceNotes() const { return text(QStringLiteral("ServiceNotes")); }
    void setServiceNotes(const QString &v) { setText(QStringLiteral("ServiceNotes"), v); }
    QString SetupNotes() const { return text(QStringLiteral("SetupNotes")); }
    void setSetupNotes(const QString &v) { setText(QStringLiteral("SetupNotes"), v); }
    QString KitchenNotes() const { return text(QStringLiteral("KitchenNotes")); }
    void setKitchenNotes(const QString &v) { setText(QStringLiteral("KitchenNotes"), v); }
    QString PONmbr() const { return text(QStringLiteral("PONmbr")); }
    void setPONmbr(const QString &v) { setText(QStringLiteral("PONmbr"), v); }
    QString DueDate() const { return dateText(QStringLiteral("DueDate")); }
    void setDueDate(const QString &v) { setDateText(QStringLiteral("DueDate"), v); }
    QString InvoiceTerms() const { return text(QStringLiteral("InvoiceTerms")); }
    void setInvoiceTerms(const QString &v) { setText(QStringLiteral("InvoiceTerms"), v); }
    QString InvoiceMsg() const { return text(QStringLiteral("InvoiceMsg")); }
    void setInvoiceMsg(const QString &v) { setText(QStringLiteral("InvoiceMsg"), v); }
    // 0 while the event has no invoice number.
    int InvoiceNum() const { return longValue(QStringLiteral("InvoiceNum")); }
    QDateTime InvoiceDate() const { return value(QStringLiteral("InvoiceDate")).toDateTime(); }
    // Days since the invoice date (0 without an invoice or when nothing is owed).
    int Aged() const;

    // ---- place ----------------------------------------------------------------------
    bool OnPremise() const { return value(QStringLiteral("OnPremise")).toBool(); }
    // A real change clears the side that is left: the reservations when the event goes off
    // premise, the delivery name, address, phones and location when it comes on premise.
    void setOnPremise(bool v);
    clsReservations &Reservations() { return m_reservations; }
    clsEventContact &DeliverTo() { return m_deliverTo; }
    QString DeliverToLocation() const { return text(QStringLiteral("DeliverToLocation")); }
    void setDeliverToLocation(const QString &v) { setText(QStringLiteral("DeliverToLocation"), v); }
    QString RoomViewerFile() const { return text(QStringLiteral("RoomViewerFile")); }
    void setRoomViewerFile(const QString &v) { setText(QStringLiteral("RoomViewerFile"), v); }

    // ---- people ---------------------------------------------------------------------
    QString AccountID() const { return text(QStringLiteral("AccountID")); }
    // Names the account by its code without taking its defaults (ChangeAccount takes them).
    void setAccountID(const QString &v) { setText(QStringLiteral("AccountID"), v.trimmed()); }
    // The event's account (an empty new account while the event has none).
    std::shared_ptr<clsAccount> Account();
    // Moves the event to the account with that number and takes its defaults. False (and
    // nothing changed) when there is no such account.
    bool ChangeAccount(qint64 accountNum);
    clsEventContact &Contact() { return m_contact; }
    QString ContactPosition() const { return text(QStringLiteral("ContactPosition")); }
    void setContactPosition(const QString &v) { setText(QStringLiteral("ContactPosition"), v); }

    // ---- pricing inputs ---------------------------------------------------------------
    // 1 line-item pricing, 0 one price per person.
    int UseDefaultPricing() const { return flag("UseDefaultPricing"); }
    void setUseDefaultPricing(int v) { setFlag("UseDefaultPricing", v); }
    Currency PricePerPerson() const { return currency(QStringLiteral("PricePerPerson")); }
    void setPricePerPerson(Currency v) { setMoney(QStringLiteral("PricePerPerson"), v); }
    Currency ServiceChgRate() const { return currency(QStringLiteral("ServiceChgRate")); }
    void setServiceChgRate(Currency v) { setMoney(QStringLiteral("ServiceChgRate"), v); }
    int ServiceChgOnFood() const { return flag("ServiceChgOnFood"); }
    void setServiceChgOnFood(int v) { setFlag("ServiceChgOnFood", v); }
    int ServiceChgOnBeverages() const { return flag("ServiceChgOnBeverages"); }
    void setServiceChgOnBeverages(int v) { setFlag("ServiceChgOnBeverages", v); }
    int ServiceChgOnRental() const { return flag("ServiceChgOnRental"); }
    void setServiceChgOnRental(int v) { setFlag("ServiceChgOnRental", v); }
    int ServiceChgOnMiscellaneous() const { return flag("ServiceChgOnMiscellaneous"); }
    void setServiceChgOnMiscellaneous(int v) { setFlag("ServiceChgOnMiscellaneous", v); }
    int ServiceChgOnLabor() const { return flag("ServiceChgOnLabor"); }
    void setServiceChgOnLabor(int v) { setFlag("ServiceChgOnLabor", v); }
    Currency SalesTaxRate() const { return currency(QStringLiteral("SalesTaxRate")); }
    void setSalesTaxRate(Currency v) { setMoney(QStringLiteral("SalesTaxRate"), v); }
    int TaxOnFood() const { return flag("TaxOnFood"); }
    void setTaxOnFood(int v) { setFlag("TaxOnFood", v); }
    int TaxOnLabor() const { return flag("TaxOnLabor"); }
    void setTaxOnLabor(int v) { setFlag("TaxOnLabor", v); }
    int TaxOnServiceChg() const { return flag("TaxOnServiceChg"); }
    void setTaxOnServiceChg(int v) { setFlag("TaxOnServiceChg", v); }
    int TaxExempt() const { return flag("TaxExempt"); }
    void setTaxExempt(int v) { setFlag("TaxExempt", v); }
    Currency DiscountRate() const { return currency(QStringLiteral("DiscountRate")); }
    void setDiscountRate(Currency v) { setMoney(QStringLiteral("DiscountRate"), v); }

    // ---- computed ---------------------------------------------------------------------
    Currency FoodTotal() const;
    Currency BeverageTotal() const { return linesTotal(m_beverage); }
    Currency RentalTotal() const { return linesTotal(m_rental); }
    Currency LaborTotal() const { return linesTotal(m_labor); }
    Currency MiscTotal() const { return linesTotal(m_misc); }
    Currency ServiceCharge() const;
    Currency Subtotal() const;
    Currency TaxableAmt() const;
    Currency SalesTax() const;
    Currency DiscountAmt() const;
    Currency TotalCharges() const;
    Currency TotalPayments() const { return m_payments.Total(); }
    Currency Balance() const { return TotalCharges() - TotalPayments(); }
    // The guests the per-person figures count: GtyCount when above 0, else EstCount.
    int Guests() const { return GtyCount() > 0 ? GtyCount() : EstCount(); }

    // ---- children ---------------------------------------------------------------------
    clsEventItems &FoodItems() { return m_food; }
    clsEventItems &BeverageItems() { return m_beverage; }
    clsEventItems &RentalItems() { return m_rental; }
    clsEventItems &LaborItems() { return m_labor; }
    clsEventItems &MiscItems() { return m_misc; }
    // The lines of a category letter (a to e); null for any other letter.
    clsEventItems *ItemsOf(QChar letter);
    clsTasks &Tasks() { return m_tasks; }
    clsPayments &Payments() { return m_payments; }

    // With save True: stores a copy of this event (header, account, contact, delivery,
    // pricing, notes and lines; no payments, tasks, reservations, invoice or diagram; status
    // Proposal) and this object becomes the copy.
    void Copy(bool save);

    // Gives the event an invoice number unless it has one: in one transaction the number is
    // Master.NextInvoice, NextInvoice goes up by one and the invoice date is today. An event
    // that has a number keeps it (a reprint). True when the event has a number afterwards.
    // When this object holds that event, its values follow.
    bool AssignInvoiceNumber(qint64 eventNum);
    // After a save refused because another user deleted a line, payment or reservation of
    // this event: takes every part of it that is no longer stored out of the event, so that
    // the rest of the changes save (nothing is deleted for those parts; they are gone). Gives
    // the noun of each part taken out ("line", "payment", "reservation").
    QStringList DropDeletedParts();
    // True when the database holds an event of that number.
    static bool Exists(qint64 eventNum);
    // Takes the invoice number and date the stored event has now (printing gives them),
    // without making this object dirty. Nothing for an event never stored.
    void ReadInvoiceNumber();

    // Writes the merge data of the stored event the criterion names ("EventNum = n"; empty:
    // this event) into dataFile: header fields, contact name and address, account, totals
    // and balance. Only 1, True, True and "" are taken for the middle arguments.
    void CreateMergeData(const QString &dataFile, int dataType, bool includeHeader, bool overwrite,
                         const QString &reserved = {}, const QString &criterion = {}) const;

signals:
    void SummaryChanged();
    void QuantitiesChanged();
    // A guest count changed and some line counts per person; set update to true to give
    // those lines the new count.
    void GuestCountChanged(bool &update);

protected:
    void addRules(clsBrokenRules &rules) const override;
    void checkSaveRights() const override;
    void storeRecord(dao::Database &db) override;
    void loadChildren(dao::Database &db) override;
    void storeChildren(dao::Database &db) override;
    bool childrenDirty() const override;
    void beginEditChildren() override;
    void editReopened() override;
    void cancelEditChildren(bool toStored) override;
    void childrenStored() override;
    void childrenWriteFailed() override;

private:
    int flag(const char *field) const { return longValue(QLatin1String(field)) != 0 ? 1 : 0; }
    void setFlag(const char *field, int v);
    void setMoney(const QString &field, Currency v);
    // False when an amount of the event passes the range of money.
    bool totalsFit() const;
    // Makes the change; when it carries the amounts past the range of money, undoes it and
    // refuses with the sentence.
    void keepAmountsInRange(const std::function<void()> &change, const std::function<void()> &undo,
                            const QString &sentence);
    // "The <field> is too large for the amounts of this event. ..."
    QString tooLarge(const QString &field) const;
    void setCount(const QString &field, int v);
    QString dateText(const QString &field) const;
    void setDateText(const QString &field, const QString &v);
    void summaryChanged();
    void applyDefaults();
    void forEachItems(const std::function<void(clsEventItems &)> &f);
    bool onlyPaymentsChanged() const;
    // The stored totals (FoodTotal ... SalesTax, PaidInFull) and their fields.
    static QStringList totalFields();
    void setStoredTotals();
    void storeTotals(dao::Database &db);
    void takeInvoiceNumber(const QVariant &number, const QVariant &date);
    // The sums of lines the totals are worked out from, per category a to e.
    struct LineSums {
        Currency total[5];
        Currency taxable[5];
        Currency typedFood;  // food lines typed in by hand ("az")
    };
    static LineSums storedLineSums(dao::Database &db, qint64 eventNum);
    Currency linesTotal(const clsEventItems &items) const;
    Currency taxableTotal(const clsEventItems &items) const;

    clsEventItems m_food{QLatin1Char('a')};
    clsEventItems m_beverage{QLatin1Char('b')};
    clsEventItems m_rental{QLatin1Char('c')};
    clsEventItems m_labor{QLatin1Char('d')};
    clsEventItems m_misc{QLatin1Char('e')};
    clsReservations m_reservations;
    clsPayments m_payments;
    clsTasks m_tasks{QStringLiteral("EventNum")};
    clsEventContact m_contact;
    clsEventContact m_deliverTo;
    std::shared_ptr<clsAccount> m_account;
    QHash<QString, QString> m_badText;  // date and time texts that could not be read
    bool m_loading = false;
    // Set on a copy read for its stored totals: the sums of the stored lines stand in for
    // line objects.
    std::optional<LineSums> m_storedLines;
};
