#pragma once

#include "ftora700/clsAddress.h"
#include "ftora700/clsName.h"
#include "ftora700/clsRecord.h"
#include "ftora700/clsTasks.h"

#include <memory>

class clsAccountContacts;

// A contact person, on its own or one of an account's contacts. Its own ApplyEdit stores it
// at once; the link to an account and the default mark are written with the account's save.
class clsContact : public clsRecord {
    Q_OBJECT
public:
    clsContact();

    void Load(qint64 contactNum);

    qint64 ContactNum() const { return RecordKey(); }
    // The account the contact belongs to; 0 for none.
    qint64 AccountNum() const { return value(QStringLiteral("AccountNum")).toLongLong(); }

    std::shared_ptr<clsName> Name() const { return m_name; }
    std::shared_ptr<clsAddress> Address() const { return m_address; }
    QString Company() const { return text(QStringLiteral("Company")); }
    void setCompany(const QString &v) { setText(QStringLiteral("Company"), v); }
    QString Position() const { return text(QStringLiteral("Position")); }
    void setPosition(const QString &v) { setText(QStringLiteral("Position"), v); }
    QString Department() const { return text(QStringLiteral("Department")); }
    void setDepartment(const QString &v) { setText(QStringLiteral("Department"), v); }
    // Phones and fax as their digits.
    QString Phone1() const { return text(QStringLiteral("Phone1")); }
    void setPhone1(const QString &v) { setText(QStringLiteral("Phone1"), v); }
    QString Phone2() const { return text(QStringLiteral("Phone2")); }
    void setPhone2(const QString &v) { setText(QStringLiteral("Phone2"), v); }
    QString Fax() const { return text(QStringLiteral("Fax")); }
    void setFax(const QString &v) { setText(QStringLiteral("Fax"), v); }
    QString EMail() const { return text(QStringLiteral("email")); }
    void setEMail(const QString &v) { setText(QStringLiteral("email"), v); }
    QString Website() const { return text(QStringLiteral("Website")); }
    void setWebsite(const QString &v) { setText(QStringLiteral("Website"), v); }
    // The default contact of its account (stored as -1, as the primary-contact query reads it).
    bool IsDefault() const { return longValue(QStringLiteral("Default")) != 0; }

    // The contact's tasks. A removed task is deleted with the contact's next save.
    clsTasks &Tasks() { return m_tasks; }
    // Writes the merge data of the stored contact that the criterion names ("ContactNum = n";
    // empty: this contact) into dataFile. Only 1, True, True and "" are taken for the middle
    // arguments.
    void CreateMergeData(const QString &dataFile, int dataType, bool includeHeader, bool overwrite,
                         const QString &reserved = {}, const QString &criterion = {}) const;

protected:
    void addRules(clsBrokenRules &rules) const override;
    void loadChildren(dao::Database &db) override;
    void storeChildren(dao::Database &db) override { m_tasks.store(db, RecordKey()); }
    bool childrenDirty() const override { return m_tasks.IsDirty(); }
    void beginEditChildren() override { m_tasks.beginEdit(); }
    void cancelEditChildren(bool toStored) override { m_tasks.cancelEdit(toStored); }
    void childrenStored() override;
    void childrenWriteFailed() override;

private:
    friend class clsAccountContacts;
    void setIsDefault(bool v) { setLongValue(QStringLiteral("Default"), v ? -1 : 0); }
    void setAccountNum(qint64 v) { setValue(QStringLiteral("AccountNum"), v > 0 ? QVariant(v) : QVariant()); }
    // The account's save wrote the link and the mark: they are the stored state now.
    void linkStored() { markFieldsStored({QStringLiteral("AccountNum"), QStringLiteral("Default")}); }

    std::shared_ptr<clsName> m_name;
    std::shared_ptr<clsAddress> m_address;
    clsTasks m_tasks{QStringLiteral("ContactNum"), clsTasks::StoreAtOnce};
};
