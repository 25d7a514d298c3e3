#pragma once

#include "ftora700/clsAddress.h"
#include "ftora700/clsName.h"
#include "ftora700/clsRecord.h"

#include "platform/runtime/Currency.h"

#include <memory>

// An employee; those marked as salespersons are the salespersons of accounts and events.
class clsEmployee : public clsRecord {
    Q_OBJECT
public:
    clsEmployee();

    void Load(qint64 employeeNum);

    qint64 EmployeeNum() const { return RecordKey(); }
    // The three-character code accounts and events refer to; empty for none (stored as no
    // value, as the column takes each code once).
    QString EmployeeID() const { return text(QStringLiteral("EmployeeId")); }
    void setEmployeeID(const QString &v);

    std::shared_ptr<clsName> Name() const { return m_name; }
    std::shared_ptr<clsAddress> Address() const { return m_address; }
    QString Position() const { return text(QStringLiteral("Position")); }
    void setPosition(const QString &v) { setText(QStringLiteral("Position"), v); }
    QString Department() const { return text(QStringLiteral("Department")); }
    void setDepartment(const QString &v) { setText(QStringLiteral("Department"), v); }
    QString EMail() const { return text(QStringLiteral("EMail")); }
    void setEMail(const QString &v) { setText(QStringLiteral("EMail"), v); }
    // Digits only.
    QString Phone1() const { return text(QStringLiteral("Phone1")); }
    void setPhone1(const QString &v) { setText(QStringLiteral("Phone1"), v); }
    QString Phone2() const { return text(QStringLiteral("Phone2")); }
    void setPhone2(const QString &v) { setText(QStringLiteral("Phone2"), v); }
    QString Fax() const { return text(QStringLiteral("Fax")); }
    void setFax(const QString &v) { setText(QStringLiteral("Fax"), v); }
    QString SocialSecurityNum() const { return text(QStringLiteral("SocialSecurityNum")); }
    void setSocialSecurityNum(const QString &v) { setText(QStringLiteral("SocialSecurityNum"), v); }
    // 1 salesperson, 0 not.
    int IsSalesperson() const { return longValue(QStringLiteral("IsSalesperson")) != 0 ? 1 : 0; }
    void setIsSalesperson(int v) { setLongValue(QStringLiteral("IsSalesperson"), v != 0 ? 1 : 0); }
    // "M/d/yyyy"; empty when not set. Writing takes a date text; an empty text clears it.
    QString DOB() const;
    void setDOB(const QString &date);
    QString DateHired() const;
    void setDateHired(const QString &date);
    Currency PayRate() const { return currency(QStringLiteral("PayRate")); }
    void setPayRate(Currency v) { setCurrency(QStringLiteral("PayRate"), v); }
    int Strength() const { return longValue(QStringLiteral("Strength")); }
    void setStrength(int v) { setLongValue(QStringLiteral("Strength"), v); }

protected:
    void addRules(clsBrokenRules &rules) const override;

private:
    void setDate(const char *field, const QString &date);
    QString date(const char *field) const;

    std::shared_ptr<clsName> m_name;
    std::shared_ptr<clsAddress> m_address;
};
