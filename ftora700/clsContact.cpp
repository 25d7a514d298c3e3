/*
 * Builds a contact record over the Contacts table and keeps its tasks in step with it. The
 * constructor declares the contact's own fields, then the name and address fields, and builds the
 * name and address objects on the same store. Load reads one row by ContactNum. The overrides add
 * the tasks' broken rules to the contact's and update m_tasks on the contact's load, save and
 * failed write. Each of those updates points the tasks at the contact's current key.
 */
#include "ftora700/clsContact.h"

#include "ftora700/MergeData.h"

using ftora::FieldKind;

clsContact::clsContact()
    : clsRecord(QStringLiteral("Contacts"), QStringLiteral("ContactNum"), QStringLiteral("contact"),
                QStringLiteral("Contacts"))
{
    QList<ftora::FieldDef> defs = {
        {QStringLiteral("ContactNum"), FieldKind::Long, 0, QStringLiteral("contact number")},
        {QStringLiteral("AccountNum"), FieldKind::Long, 0, QStringLiteral("account"), true},
        {QStringLiteral("Company"), FieldKind::Text, 50, QStringLiteral("company")},
        {QStringLiteral("Position"), FieldKind::Text, 40, QStringLiteral("position")},
        {QStringLiteral("Department"), FieldKind::Text, 40, QStringLiteral("department")},
        {QStringLiteral("Phone1"), FieldKind::Text, 15, QStringLiteral("first phone")},
        {QStringLiteral("Phone2"), FieldKind::Text, 15, QStringLiteral("second phone")},
        {QStringLiteral("Fax"), FieldKind::Text, 10, QStringLiteral("fax")},
        {QStringLiteral("email"), FieldKind::Text, 50, QStringLiteral("e-mail address")},
        {QStringLiteral("Website"), FieldKind::Text, 80, QStringLiteral("website")},
        {QStringLiteral("Default"), FieldKind::Long, 0, QStringLiteral("default mark")},
    };
    defs << clsName::fieldDefs({}, QStringLiteral("contact's"))
         << clsAddress::fieldDefs({}, QStringLiteral("contact's"));
    defineFields(defs);
    m_name = std::make_shared<clsName>(sharedStore(), QString());
    m_address = std::make_shared<clsAddress>(sharedStore(), QString());
    markCreated();
}

void clsContact::Load(qint64 contactNum)
{
    loadRecord(contactNum);
}

void clsContact::CreateMergeData(const QString &dataFile, int dataType, bool includeHeader, bool overwrite,
                                 const QString &reserved, const QString &criterion) const
{
    ftora::checkMergeArguments(dataType, includeHeader, overwrite, reserved);
    // An empty criterion falls back to this contact's own number, and ContactNum is the one field
    // name passed as allowed.
    const qint64 contactNum = ftora::mergeCriterionKey(criterion, {QStringLiteral("ContactNum")}, ContactNum());
    // The query reads the stored row rather than this object's unsaved fields, and renames email
    // so the merge column is EMail.
    ftora::writeMergeData(dataFile, dataType, includeHeader, overwrite,
                          QStringLiteral("SELECT Prefix, FirstName, MiddleName, LastName, Suffix, Company, Position, "
                                         "Department, Street, City, State, Zip, Phone1, Phone2, Fax, email AS EMail, "
                                         "Website FROM Contacts WHERE ContactNum = ?"),
                          {contactNum});
}

void clsContact::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    // Task rules join the contact's list, passed with the noun Task.
    m_tasks.addRules(rules, QStringLiteral("Task"));
}

void clsContact::loadChildren(dao::Database &db)
{
    m_tasks.load(db, RecordKey());
    m_tasks.adopt();
    // After the load, the tasks get as their owner the same key they were loaded by.
    m_tasks.setOwnerKey(RecordKey());
}

void clsContact::childrenStored()
{
    m_tasks.committed();
    // Setting the owner key again after the write keeps the tasks on the contact's key as it
    // stands after the save; a failed write does the same below.
    m_tasks.setOwnerKey(RecordKey());
}

void clsContact::childrenWriteFailed()
{
    m_tasks.writeFailed();
    m_tasks.setOwnerKey(RecordKey());
}
