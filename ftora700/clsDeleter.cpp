/*
 * Deletes one stored record of a given type by its number, or a menu category by its code, inside
 * one transaction. A table of kinds maps each type to its table, key column, rights area and noun.
 * Delete checks rights, turns the key into a number or code and confirms the row exists. It then
 * removes dependent rows, or refuses when other records still point at this one, and finally
 * deletes the row itself and commits. Failures raise a library error whose source is clsDeleter.
 */
#include "ftora700/clsDeleter.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"

namespace {

QString source()
{
    return QStringLiteral("clsDeleter");
}

struct Kind {
    int type;
    const char *table;
    const char *keyField;
    const char *area;  // empty: no right needed
    const char *noun;
};

// kindOf finds entries here by a linear scan; a type missing from this table can never be deleted,
// even if Delete's switch names it.
constexpr Kind kKinds[] = {
    {clsDeleter::Event, "Events", "EventNum", "Events", "event"},
    {clsDeleter::Task, "Tasks", "TaskNum", "", "task"},
    {clsDeleter::Contact, "Contacts", "ContactNum", "Contacts", "contact"},
    {clsDeleter::Account, "Accounts", "AccountNum", "Accounts", "account"},
    {clsDeleter::Employee, "Employees", "EmployeeNum", "Employees", "employee"},
    {clsDeleter::Venue, "Venues", "VenueNum", "Venues", "venue"},
    {clsDeleter::SelectionItem, "Items", "ItemNum", "Selections", "menu item"},
    {clsDeleter::SelectionCategory, "ItemCategories", "Key", "Selections", "menu category"},
    {clsDeleter::Reservation, "Reservations", "ReservationNum", "Events", "reservation"},
};

const Kind &kindOf(int type)
{
    for (const Kind &k : kKinds)
        if (k.type == type)
            return k;
    ftora::raise(ftora::kErrInvalidArgument,
                 QStringLiteral("Records of type %1 cannot be deleted: the library knows no such type.").arg(type),
                 source());
}

// A record number from what the windows hand over: a number, or its text ("12", "12*").
qint64 numberOf(const QVariant &key, const Kind &kind)
{
    bool ok = false;
    qint64 n = 0;
    if (key.typeId() == QMetaType::QString) {
        QString t = key.toString().trimmed();
        // Strips the trailing * of a collection key, so "12*" and " 12 " both give 12.
        if (t.endsWith(QLatin1Char('*')))
            t.chop(1);
        n = t.toLongLong(&ok);
    } else if (key.isValid() && !key.isNull()) {
        n = key.toLongLong(&ok);
    }
    // Zero and negative numbers fail here, including the negative keys newRecordKey gives to
    // unstored children: "-3*" becomes -3 and raises.
    if (!ok || n <= 0)
        ftora::raise(
            ftora::kErrInvalidArgument,
            QStringLiteral("The %1 to delete was not given by its number.").arg(QString::fromLatin1(kind.noun)),
            source());
    return n;
}

QString br(const char *name)
{
    return QLatin1Char('[') + QString::fromLatin1(name) + QLatin1Char(']');
}

int countOf(dao::Database &db, const char *table, const char *field, const QVariant &value)
{
    // Table and field names are bracketed into the text, and only the value is bound as a
    // parameter.
    auto rs = db.openRecordset(QStringLiteral("SELECT Count(*) AS [N] FROM %1 WHERE %2 = ?").arg(br(table), br(field)),
                               {value});
    return rs->eof() ? 0 : rs->value(0).toInt();
}

int run(dao::Database &db, const QString &sql, const QVariant &value)
{
    // Returns execute's count, which Delete compares with 1 for the final row.
    return db.execute(sql, {value});
}

[[noreturn]] void inUse(const QString &sentence)
{
    ftora::raise(ftora::kErrInUse, sentence, source());
}

}  // namespace

void clsDeleter::Delete(int objectType, const QVariant &key)
{
    const Kind &kind = kindOf(objectType);
    const QString noun = QString::fromLatin1(kind.noun);
    // Task has an empty area, so deleting a task needs no right; every other kind needs level 1 in
    // its area.
    if (*kind.area)
        ftora::requireLevel(QString::fromLatin1(kind.area), 1, QStringLiteral("delete this %1").arg(noun));

    QVariant k;
    // Categories are keyed by a text code, so numberOf, which demands a positive number, is
    // skipped for them.
    if (objectType == SelectionCategory) {
        QString code = key.toString().trimmed();
        if (code.isEmpty())
            ftora::raise(ftora::kErrInvalidArgument, QStringLiteral("The menu category to delete was not named."),
                         source());
        k = code;
    } else {
        k = numberOf(key, kind);
    }

    dao::Database &db = ftora::database();
    ftora::guardEngine(QStringLiteral("Deleting the %1").arg(noun), [&] {
        dao::Transaction t(db);
        // This check runs inside the transaction, so a row already gone gives not-found instead of
        // a zero-row delete.
        if (countOf(db, kind.table, kind.keyField, k) == 0)
            ftora::raise(ftora::kErrNotFound,
                         QStringLiteral("The %1 does not exist any more; it may have been deleted already.").arg(noun),
                         source());
        const QString byKey = QStringLiteral(" WHERE %1 = ?").arg(br(kind.keyField));
        switch (objectType) {
        case Event:
            // Dependent rows go before the event row itself.
            for (const char *child : {"EventItems", "Payments", "Reservations", "Tasks"})
                run(db, QStringLiteral("DELETE FROM %1 WHERE [EventNum] = ?").arg(br(child)), k);
            break;
        case Contact:
            run(db, QStringLiteral("DELETE FROM [Tasks] WHERE [ContactNum] = ?"), k);
            break;
        case Account: {
            auto rs =
                db.openRecordset(QStringLiteral("SELECT [AccountID] FROM [Accounts] WHERE [AccountNum] = ?"), {k});
            const QVariant code = rs->value(0);
            const QString codeText = code.toString();
            // Events refer to accounts by the AccountID code rather than AccountNum, so an account
            // without a code skips this check.
            if (!codeText.isEmpty() && countOf(db, "Events", "AccountID", codeText) > 0)
                inUse(QStringLiteral("The account cannot be deleted because events still use it. "
                                     "Delete those events or give them another account first."));
            // Each contact's tasks are removed first, then the contacts themselves: an account's
            // contacts are deleted with it, not unlinked.
            auto contacts =
                db.openRecordset(QStringLiteral("SELECT [ContactNum] FROM [Contacts] WHERE [AccountNum] = ?"), {k});
            for (; !contacts->eof(); contacts->moveNext())
                run(db, QStringLiteral("DELETE FROM [Tasks] WHERE [ContactNum] = ?"), contacts->value(0));
            run(db, QStringLiteral("DELETE FROM [Contacts] WHERE [AccountNum] = ?"), k);
            break;
        }
        case Employee: {
            // Accounts and events name their salesperson by the employee's ID; deleting the
            // employee under them would leave a code that points nowhere.
            auto rs =
                db.openRecordset(QStringLiteral("SELECT [EmployeeId] FROM [Employees] WHERE [EmployeeNum] = ?"), {k});
            // An empty or blank ID counts as unreferenced, and nothing else is deleted along with
            // an employee.
            const QString id = rs->value(0).toString().trimmed();
            if (!id.isEmpty()
                && (countOf(db, "Accounts", "EmployeeId", id) > 0 || countOf(db, "Events", "EmployeeID", id) > 0))
                inUse(QStringLiteral("The employee cannot be deleted because accounts or events name him or her "
                                     "as their salesperson. Give them another salesperson first."));
            break;
        }
        case Venue:
            if (countOf(db, "Reservations", "VenueNum", k) > 0)
                inUse(QStringLiteral("The venue cannot be deleted because events have reservations for it. "
                                     "Remove those reservations first."));
            break;
        case SelectionCategory: {
            auto rs = db.openRecordset(QStringLiteral("SELECT [ParentKey] FROM [ItemCategories] WHERE [Key] = ?"), {k});
            const QString parent = rs->value(0).toString();
            // A parent of H, compared without regard to case, or no parent at all marks a
            // top-level category.
            if (parent.compare(QStringLiteral("H"), Qt::CaseInsensitive) == 0 || parent.isEmpty())
                inUse(QStringLiteral("A top-level menu category cannot be deleted."));
            if (countOf(db, "Items", "CategoryCode", k) > 0)
                inUse(QStringLiteral("The menu category cannot be deleted because it still holds menu items. "
                                     "Move or delete them first."));
            if (countOf(db, "ItemCategories", "ParentKey", k) > 0)
                inUse(QStringLiteral("The menu category cannot be deleted because it still holds other categories."));
            break;
        }
        // Task, SelectionItem and Reservation have no dependents to clear or check.
        default:
            break;
        }
        const int n = run(db, QStringLiteral("DELETE FROM %1").arg(br(kind.table)) + byKey, k);
        // For a category any row count passes; for every other kind exactly one row must go, or
        // the error is raised before the commit.
        if (n != 1 && objectType != SelectionCategory)
            ftora::raise(ftora::kErrDatabase, QStringLiteral("Deleting the %1 failed: it was not found.").arg(noun),
                         source());
        // Commit is the last step, so any raise above leaves before it.
        t.commit();
    });
}
