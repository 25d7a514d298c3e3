/*
 * Declares the company record as typed accessors over named fields of clsRecord. Each getter and
 * setter pair reaches one field by its column name through text/setText or longValue/setLongValue,
 * so these names must match the ones the constructor defines. Save is only ApplyEdit, and the
 * protected overrides supply the rules, the rights check and the row write for the inherited save.
 * Address hands out the clsAddress that the constructor built on this record's store.
 */
#pragma once

#include "ftora700/clsAddress.h"
#include "ftora700/clsRecord.h"

#include <memory>

// The caterer's own company data: the single row of Master. Save needs a system
// administrator; the schema version in the same row is never written here.
class clsCompany : public clsRecord {
    Q_OBJECT
public:
    clsCompany();

    void Load();
    void Save() { ApplyEdit(); }

    QString CompanyName() const { return text(QStringLiteral("CompanyName")); }
    void setCompanyName(const QString &v) { setText(QStringLiteral("CompanyName"), v); }
    std::shared_ptr<clsAddress> Address() const { return m_address; }
    QString Phone1() const { return text(QStringLiteral("Phone1")); }
    void setPhone1(const QString &v) { setText(QStringLiteral("Phone1"), v); }
    QString Phone2() const { return text(QStringLiteral("Phone2")); }
    void setPhone2(const QString &v) { setText(QStringLiteral("Phone2"), v); }
    QString Fax() const { return text(QStringLiteral("Fax")); }
    void setFax(const QString &v) { setText(QStringLiteral("Fax"), v); }
    QString EMail() const { return text(QStringLiteral("EMail")); }
    void setEMail(const QString &v) { setText(QStringLiteral("EMail"), v); }
    QString Website() const { return text(QStringLiteral("Website")); }
    void setWebsite(const QString &v) { setText(QStringLiteral("Website"), v); }
    // This is read as an int, and addRules holds a saved value between 1 and 99999.
    int NextInvoice() const { return longValue(QStringLiteral("NextInvoice")); }
    void setNextInvoice(int v) { setLongValue(QStringLiteral("NextInvoice"), v); }
    QString Time1Label() const { return text(QStringLiteral("Time1Label")); }
    void setTime1Label(const QString &v) { setText(QStringLiteral("Time1Label"), v); }
    QString Time2Label() const { return text(QStringLiteral("Time2Label")); }
    void setTime2Label(const QString &v) { setText(QStringLiteral("Time2Label"), v); }
    QString Time3Label() const { return text(QStringLiteral("Time3Label")); }
    void setTime3Label(const QString &v) { setText(QStringLiteral("Time3Label"), v); }
    QString Time4Label() const { return text(QStringLiteral("Time4Label")); }
    void setTime4Label(const QString &v) { setText(QStringLiteral("Time4Label"), v); }

protected:
    void addRules(clsBrokenRules &rules) const override;
    void checkSaveRights() const override;
    void storeRecord(dao::Database &db) override;

private:
    // Only the constructor assigns this, so the same pointer is handed out for the object's whole
    // life.
    std::shared_ptr<clsAddress> m_address;
};
