/*
 * Keeps one employee row of Employees. The constructor defines the employee's own fields plus the
 * name and address fields, then builds clsName and clsAddress on the same shared store, so they
 * read and write this record's columns. Dates are stored as a date at midnight and shown and taken
 * as short-date text. A blank employee ID is stored as no value. The rules add one check to the
 * base rules: a salesperson must have an ID.
 */
#include "ftora700/clsEmployee.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsBrokenRules.h"

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"

using ftora::FieldKind;

clsEmployee::clsEmployee()
    : clsRecord(QStringLiteral("Employees"), QStringLiteral("EmployeeNum"), QStringLiteral("employee"),
                QStringLiteral("Employees"))
{
    QList<ftora::FieldDef> defs = {
        {QStringLiteral("EmployeeNum"), FieldKind::Long, 0, QStringLiteral("employee number")},
        {QStringLiteral("EmployeeId"), FieldKind::Text, 3, QStringLiteral("employee ID"), true},
        {QStringLiteral("Position"), FieldKind::Text, 40, QStringLiteral("position")},
        {QStringLiteral("Department"), FieldKind::Text, 40, QStringLiteral("department")},
        {QStringLiteral("PayRate"), FieldKind::Currency, 0, QStringLiteral("pay rate")},
        {QStringLiteral("IsSalesperson"), FieldKind::Long, 0, QStringLiteral("salesperson flag")},
        {QStringLiteral("Phone1"), FieldKind::Text, 15, QStringLiteral("first phone")},
        {QStringLiteral("Phone2"), FieldKind::Text, 15, QStringLiteral("second phone")},
        {QStringLiteral("Fax"), FieldKind::Text, 10, QStringLiteral("fax")},
        {QStringLiteral("EMail"), FieldKind::Text, 50, QStringLiteral("e-mail address")},
        {QStringLiteral("SocialSecurityNum"), FieldKind::Text, 9, QStringLiteral("social security number")},
        {QStringLiteral("DOB"), FieldKind::Date, 0, QStringLiteral("date of birth")},
        {QStringLiteral("DateHired"), FieldKind::Date, 0, QStringLiteral("date hired")},
        {QStringLiteral("Strength"), FieldKind::Long, 0, QStringLiteral("strength")},
    };
    // The name and address field lists join the same list, so a single defineFields call covers
    // every column before the parts are built on sharedStore.
    defs << clsName::fieldDefs({}, QStringLiteral("employee's"))
         << clsAddress::fieldDefs({}, QStringLiteral("employee's"));
    defineFields(defs);
    m_name = std::make_shared<clsName>(sharedStore(), QString());
    m_address = std::make_shared<clsAddress>(sharedStore(), QString());
    // A new employee starts with Strength 1, set before markCreated.
    setStrength(1);
    markCreated();
}

void clsEmployee::Load(qint64 employeeNum)
{
    loadRecord(employeeNum);
}

// The ID is trimmed, and a blank one becomes a null value, so any number of employees without a
// code never collide on the column. For example, " AB " is stored as "AB" and "   " as null.
void clsEmployee::setEmployeeID(const QString &v)
{
    const QString id = v.trimmed();
    setValue(QStringLiteral("EmployeeId"), id.isEmpty() ? QVariant() : QVariant(id));
}

// A null or invalid stored value gives an empty text; any other value is formatted by
// vb::formatShortDate from its date part alone.
QString clsEmployee::date(const char *field) const
{
    const QDateTime d = value(QLatin1String(field)).toDateTime();
    return d.isValid() ? vb::formatShortDate(d.date()) : QString();
}

// A blank text clears the field. Text that vb::parseDate cannot read raises invalid argument,
// quoting at most 40 characters of it, and leaves the stored value unchanged. A readable date is
// stored at midnight, so any time of day is dropped.
void clsEmployee::setDate(const char *field, const QString &text)
{
    if (text.trimmed().isEmpty()) {
        setValue(QLatin1String(field), QVariant());
        return;
    }
    const auto d = vb::parseDate(text);
    if (!d)
        ftora::raise(ftora::kErrInvalidArgument,
                     QStringLiteral("\"%1\" is not a date the employee can take.").arg(text.left(40)),
                     QStringLiteral("clsEmployee"));
    setValue(QLatin1String(field), QDateTime(*d, QTime(0, 0)));
}

QString clsEmployee::DOB() const
{
    return date("DOB");
}

void clsEmployee::setDOB(const QString &v)
{
    setDate("DOB", v);
}

QString clsEmployee::DateHired() const
{
    return date("DateHired");
}

void clsEmployee::setDateHired(const QString &v)
{
    setDate("DateHired", v);
}

// The rule is filed under the key "SalespersonID" and is broken only for an employee marked as
// salesperson with no ID.
void clsEmployee::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    // Accounts and events name their salesperson by this I.D.: without one, the salesperson
    // chosen for them could not be told from another and would read back as none.
    rules.Assert(IsSalesperson() && EmployeeID().isEmpty(), QStringLiteral("SalespersonID"),
                 QStringLiteral("A salesperson needs an employee ID."));
}
