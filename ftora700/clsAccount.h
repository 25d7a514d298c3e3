/*
 * Declares the account record as a clsRecord whose fields live in one store. The getters and
 * setters read and write store fields by column name, some of them normalising the value on the
 * way in. The name and address objects work on that same store under the BillTo/DeliverTo
 * prefixes. The protected child hooks forward each stage of the record's load, save, edit and
 * cancel cycle to the contacts collection, so the account and its contact links commit or roll
 * back together.
 */
#pragma once

#include "ftora700/clsAccountContacts.h"
#include "ftora700/clsAccountStatistics.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsContact.h"
#include "ftora700/clsName.h"
#include "ftora700/clsRecord.h"

#include "platform/runtime/Currency.h"

#include <memory>

// A client account: name, code, type, salesperson, bill-to and deliver-to blocks, invoicing
// defaults and its contacts. Events refer to it by AccountID.
class clsAccount : public clsRecord {
    Q_OBJECT
public:
    // Defines all fields and builds the four name and address objects, so their pointers are set
    // for the object's whole life.
    clsAccount();

    void Load(qint64 accountNum);
    // True when an account with that number exists.
    static bool Exists(qint64 accountNum);

    // The record key is the AccountNum column.
    qint64 AccountNum() const { return RecordKey(); }
    QString AccountID() const { return text(QStringLiteral("AccountID")); }
    // Trimmed on the way in, so addRules's empty test and the uniqueness query see the same text
    // that is stored.
    void setAccountID(const QString &v) { setText(QStringLiteral("AccountID"), v.trimmed()); }
    QString AccountName() const { return text(QStringLiteral("AccountName")); }
    void setAccountName(const QString &v) { setText(QStringLiteral("AccountName"), v); }
    // 0 corporate, 1 social.
    int AccountType() const { return longValue(QStringLiteral("Type")); }
    void setAccountType(int v) { setLongValue(QStringLiteral("Type"), v); }
    QString SalespersonID() const { return text(QStringLiteral("EmployeeId")); }
    // Trimmed like the account I.D.
    void setSalespersonID(const QString &v) { setText(QStringLiteral("EmployeeId"), v.trimmed()); }

    // Built on the record's own store with the BillTo prefix, so the name is kept in the account's
    // BillTo columns rather than in a separate object.
    clsName &BillToName() { return *m_billToName; }
    clsAddress &BillToAddress() { return *m_billToAddress; }
    QString BillToDepartment() const { return text(QStringLiteral("BillToDepartment")); }
    void setBillToDepartment(const QString &v) { setText(QStringLiteral("BillToDepartment"), v); }
    QString BillToPhone1() const { return text(QStringLiteral("BillToPhone1")); }
    // The phone and fax setters store only what setDigits makes of the value.
    void setBillToPhone1(const QString &v) { setDigits(QStringLiteral("BillToPhone1"), v); }
    QString BillToPhone2() const { return text(QStringLiteral("BillToPhone2")); }
    void setBillToPhone2(const QString &v) { setDigits(QStringLiteral("BillToPhone2"), v); }
    QString BillToFax() const { return text(QStringLiteral("BillToFax")); }
    void setBillToFax(const QString &v) { setDigits(QStringLiteral("BillToFax"), v); }

    clsName &DeliverToName() { return *m_deliverToName; }
    clsAddress &DeliverToAddress() { return *m_deliverToAddress; }
    QString DeliverToLocation() const { return text(QStringLiteral("DeliverToLocation")); }
    void setDeliverToLocation(const QString &v) { setText(QStringLiteral("DeliverToLocation"), v); }
    QString DeliverToPhone1() const { return text(QStringLiteral("DeliverToPhone1")); }
    void setDeliverToPhone1(const QString &v) { setDigits(QStringLiteral("DeliverToPhone1"), v); }
    QString DeliverToPhone2() const { return text(QStringLiteral("DeliverToPhone2")); }
    void setDeliverToPhone2(const QString &v) { setDigits(QStringLiteral("DeliverToPhone2"), v); }
    QString DeliverToFax() const { return text(QStringLiteral("DeliverToFax")); }
    void setDeliverToFax(const QString &v) { setDigits(QStringLiteral("DeliverToFax"), v); }

    // 1 exempt, 0 not.
    int TaxExempt() const { return longValue(QStringLiteral("TaxExempt")) != 0 ? 1 : 0; }
    // Any nonzero input is stored as 1, and the getter also maps any stored nonzero to 1.
    void setTaxExempt(int v) { setLongValue(QStringLiteral("TaxExempt"), v != 0 ? 1 : 0); }
    QString ExemptNum() const { return text(QStringLiteral("TaxExemptNum")); }
    void setExemptNum(const QString &v) { setText(QStringLiteral("TaxExemptNum"), v); }
    // Sales-tax and discount percentages.
    Currency TaxRate() const { return currency(QStringLiteral("SalesTaxRate")); }
    void setTaxRate(Currency v) { setCurrency(QStringLiteral("SalesTaxRate"), v); }
    Currency DiscountPercent() const { return currency(QStringLiteral("DiscountRate")); }
    void setDiscountPercent(Currency v) { setCurrency(QStringLiteral("DiscountRate"), v); }
    QString Terms() const { return text(QStringLiteral("Terms")); }
    void setTerms(const QString &v) { setText(QStringLiteral("Terms"), v); }

    clsAccountContacts &Contacts() { return m_contacts; }
    // The contact marked as the account's default, or null when none is.
    std::shared_ptr<clsContact> DefaultContact() const;
    // The account's sales figures, computed afresh from its stored AccountID.
    std::shared_ptr<clsAccountStatistics> Statistics() const;
    // Writes the account's merge data (the stored account with its default contact) into
    // dataFile: dataType 1 is a tab-separated text file.
    void CreateMergeData(const QString &dataFile, int dataType, bool includeHeader, bool overwrite,
                         const QString &reserved = {}, const QString &criterion = {}) const;

protected:
    void addRules(clsBrokenRules &rules) const override;
    // The contacts are read after the account row, using its key.
    void loadChildren(dao::Database &db) override { m_contacts.load(db, RecordKey()); }
    // Runs with the account's key, which for a new account is the one the save just produced.
    void storeChildren(dao::Database &db) override { m_contacts.store(db, RecordKey()); }
    // Makes the account dirty when only the contact links or the default changed.
    bool childrenDirty() const override { return m_contacts.IsDirty(); }
    void beginEditChildren() override { m_contacts.beginEdit(); }
    // toStored drops every contact change since the last load or save; otherwise only the changes
    // since beginEditChildren are dropped.
    void cancelEditChildren(bool toStored) override { m_contacts.cancelEdit(toStored); }
    void childrenStored() override { m_contacts.committed(); }
    void childrenWriteFailed() override { m_contacts.writeFailed(); }

private:
    // Shared by the six phone and fax setters.
    void setDigits(const QString &field, const QString &v);

    std::unique_ptr<clsName> m_billToName;
    std::unique_ptr<clsAddress> m_billToAddress;
    std::unique_ptr<clsName> m_deliverToName;
    std::unique_ptr<clsAddress> m_deliverToAddress;
    // Holds the membership and default marks, not the contacts' own data.
    clsAccountContacts m_contacts;
};
