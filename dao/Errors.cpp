#include "dao/Errors.h"

#include "platform/runtime/AppError.h"

#include <algorithm>

namespace dao {

const std::vector<ErrorEntry> &errorTable()
{
    static const std::vector<ErrorEntry> table = [] {
        std::vector<ErrorEntry> entries = {
            {errInternal, "The database engine failed: %1"},
            {errInvalidArgument, "Invalid argument: %1"},
            {errTableExists, "Table '%1' already exists."},
            {errObjectExists, "Object '%1' already exists."},
            {errNoCurrentRecord, "No current record."},
            {errDuplicateKey,
             "The changes you requested to the table were not successful because they would create "
             "duplicate values in the index, primary key, or relationship (%1)."},
            {errFileNotFound, "Couldn't find file '%1'."},
            {errDiskFull, "Not enough space on disk."},
            {errReadOnly, "Cannot update. Database or object is read-only."},
            {errNoTransaction, "You tried to commit or rollback a transaction without first beginning a transaction."},
            {errFileInUse, "Couldn't use '%1'; file already in use."},
            {errDamaged, "The database file is damaged: %1"},
            {errCannotRecover, "The database '%1' holds a save that did not finish, which cannot be undone while %2."},
            {errCannotOpen, "The database engine cannot open the file '%1': %2"},
            {errNullInIndex, "Index or primary key '%1' cannot contain a Null value."},
            {errTooFewParameters, "Too few parameters. Expected %1."},
            {errUnknownName, "The database engine does not recognize '%1' as a valid field name or expression."},
            {errSyntax, "Syntax error in query expression: %1"},
            {errNoSuchTable, "The database engine cannot find the input table or query '%1'."},
            {errUndefinedFunction, "Undefined function '%1' in expression."},
            {errOrderConflictsDistinct, "ORDER BY clause (%1) conflicts with DISTINCT."},
            {errGroupOnStar, "Cannot group on fields selected with '*' (%1)."},
            {errNotAggregated,
             "You tried to execute a query that does not include the specified expression '%1' as "
             "part of an aggregate function."},
            {errInvalidName, "'%1' is not a valid name."},
            {errNotAStatement,
             "Invalid SQL statement; expected 'DELETE', 'INSERT', 'SELECT', 'TRANSFORM', 'UPDATE' or "
             "'CREATE INDEX': %1"},
            {errTextAfterEnd, "Characters found after end of SQL statement: %1"},
            {errFieldTooSmall, "The field '%1' is too small to accept the amount of data you attempted to add."},
            {errNoUniqueIndex, "No unique index found for the referenced field of the primary table '%1'."},
            {errFieldExists, "Can't define field '%1' more than once."},
            {errWriteConflict,
             "The database engine stopped the process because you and another user are attempting to "
             "change the same data at the same time (%1)."},
            {errNoFieldDefined, "No field defined; cannot append table '%1'."},
            {errRelatedRecordsExist,
             "The record cannot be deleted or changed because table '%1' includes related records."},
            {errRelatedRecordRequired,
             "You cannot add or change a record because a related record is required in table '%1'."},
            {errDatabaseExists, "Database '%1' already exists."},
            {errInvalidOperation, "Invalid operation: %1"},
            {errLocked, "Couldn't update; currently locked: %1"},
            {errItemNotFound, "Item not found in this collection: '%1'."},
            {errUnknownInsertField, "The INSERT INTO statement contains the following unknown field name: '%1'."},
            {errFieldInIndex, "Can't delete field '%1'. It is part of one or more indexes."},
            {errUsedInRelation, "Can't delete '%1'. It is used in a relationship."},
            {errPrimaryKeyExists, "Primary key already exists (%1)."},
            {errIndexExists, "Index '%1' already exists."},
            {errFieldInRelation, "Can't delete or change field '%1'. It is part of one or more relationships."},
            {errRequired,
             "The field '%1' cannot contain a Null value because the Required property for this field is set to True."},
            {errZeroLength, "Field '%1' cannot be a zero-length string."},
            {errUnrecognizedFormat, "Unrecognized database format '%1'.%2"},
            {errValueCount, "Number of query values and destination fields are not the same."},
            {errOverflow, "Numeric field overflow (%1)."},
            {errRelationFields, "Relationship '%1' must be on the same number of fields with the same data types."},
            {errDataBreaksRelation,
             "Can't create relationship '%1' to enforce referential integrity: existing data violates its rules."},
            {errObjectInvalid, "Object invalid or no longer set: %1"},
            {errConversion, "Data type conversion error: %1"},
            {errTypeMismatch, "Data type mismatch in criteria expression: %1"},
            {errDivisionByZero, "Division by zero."},
        };
        std::sort(entries.begin(), entries.end(),
                  [](const ErrorEntry &a, const ErrorEntry &b) { return a.number < b.number; });
        return entries;
    }();
    return table;
}

QString errorDescription(int number, const QString &detail)
{
    const auto &table = errorTable();
    const auto it =
        std::lower_bound(table.begin(), table.end(), number, [](const ErrorEntry &e, int n) { return e.number < n; });
    QString text = (it != table.end() && it->number == number)
        ? QString::fromUtf8(it->description)
        : QStringLiteral("Database engine error %1: %2").arg(number).arg(QStringLiteral("%1"));
    if (text.contains(QLatin1String("%2"))) {
        const int bar = detail.indexOf(QLatin1Char('|'));
        return text.arg(bar < 0 ? detail : detail.left(bar), bar < 0 ? QString() : detail.mid(bar + 1));
    }
    return text.contains(QLatin1String("%1")) ? text.arg(detail) : text;
}

void raise(int number, const QString &detail)
{
    throw AppError(number, errorDescription(number, detail), QStringLiteral("dao"));
}

}  // namespace dao
