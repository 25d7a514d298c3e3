/*
 * Turns error numbers into descriptions from a table sorted by number, fills in their details, and
 * throws AppError tagged "dao". The detail functions build the engine's own sentences from fixed
 * fragments, and remedyOf matches those same fragments at a sentence's start and end to choose
 * advice. A builder and the reader share each constant, so a fragment changed in one place changes
 * both sides. remedyOf only recognises sentences that kept the exact fixed words these builders
 * produce.
 */
#include "dao/Errors.h"

#include "platform/runtime/AppError.h"

#include <algorithm>

namespace dao {

const std::vector<ErrorEntry> &errorTable()
{
    // Built once, on the first call, as a function-local static; later calls return the same
    // sorted vector.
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
        // The sort is needed because the entries are not listed in number order (3093 comes before
        // 3085, 3264 before 3200), and descriptionOf relies on order for its binary search.
        std::sort(entries.begin(), entries.end(),
                  [](const ErrorEntry &a, const ErrorEntry &b) { return a.number < b.number; });
        return entries;
    }();
    return table;
}

namespace {

QString descriptionOf(int number)
{
    const auto &table = errorTable();
    // lower_bound finds the first entry not below the number; the equality check below rejects a
    // number that is absent from the table.
    const auto it =
        std::lower_bound(table.begin(), table.end(), number, [](const ErrorEntry &e, int n) { return e.number < n; });
    // For an unknown number, arg(number) fills "%1" and the second arg puts a literal "%1" back in
    // place of "%2", so the detail can still be filled: 9999 with detail "x" gives "Database
    // engine error 9999: x".
    return (it != table.end() && it->number == number)
        ? QString::fromUtf8(it->description)
        : QStringLiteral("Database engine error %1: %2").arg(number).arg(QStringLiteral("%1"));
}

}  // namespace

QString errorDescription(int number, const QString &detail)
{
    const QString text = descriptionOf(number);
    // A two-part text is filled in one multi-argument arg call with an empty reason; a single call
    // does not rescan the inserted detail, so a "%2" inside a name is not replaced.
    if (text.contains(QLatin1String("%2")))
        return text.arg(detail, QString());
    // A text with no placeholder, such as errDivisionByZero, is returned unchanged and the detail
    // is dropped; checking first avoids calling arg on a string with no marker.
    return text.contains(QLatin1String("%1")) ? text.arg(detail) : text;
}

QString errorDescription(int number, const QString &detail, const QString &reason)
{
    const QString text = descriptionOf(number);
    // One call fills both: a "%2" in the name stays as it is written.
    if (text.contains(QLatin1String("%2")))
        return text.arg(detail, reason);
    // A text with only "%1" drops the reason; one with no marker drops both.
    return text.contains(QLatin1String("%1")) ? text.arg(detail) : text;
}

void raise(int number, const QString &detail)
{
    throw AppError(number, errorDescription(number, detail), QStringLiteral("dao"));
}

void raise(int number, const QString &detail, const QString &reason)
{
    throw AppError(number, errorDescription(number, detail, reason), QStringLiteral("dao"));
}

// The sentence is used verbatim rather than looked up, for sentences built by the detail functions
// below.
void raiseSaying(int number, const QString &sentence)
{
    throw AppError(number, sentence, QStringLiteral("dao"));
}

// The sentences below keep their kind in their fixed words: remedyOf reads it from there, at the
// start and the end of the sentence, which no name in between can change.
namespace {

// kSaveStart and kSaveMiddle match the 3050 table text around its quoted "%1", so the table-filled
// form and the hand-built form share the same start and middle.
const QLatin1String kSaveStart("The database '");
const QLatin1String kSaveMiddle(" holds a save that did not finish, which cannot be undone while ");
// The ending of a 3050 sentence for a leftover that another user owns.
const QLatin1String kOwnedEnd(" belongs to another user and cannot be removed.");
const QLatin1String kLeftoverStart("The file '");
const QLatin1String kLeftoverOwnedEnd(" and cannot be removed while it belongs to another user.");
// Starts with the quote that closes the folder's name.
const QLatin1String kLeftoverFolderEnd("' cannot be written.");
const QLatin1String kNewStart("A new database cannot be made at \"");
const QLatin1String kNewUnwritableEnd("\" cannot be written.");
const QLatin1String kNewMissingEnd("\" does not exist.");
// What kept the engine itself from undoing a save, where the rights do not say it.
const QLatin1String kNoRoom("the disk that holds it has no room");
const QLatin1String kDiskFails("writing to the disk that holds it fails (");
const QLatin1String kEngineFails("the database engine fails (");

// The database named as asked and, through a link, with the file it reaches.
QString databaseNamed(const QString &name, const QString &file)
{
    // With "a.db" reaching "b.db" this gives "'a.db', which is the file 'b.db',"; the trailing
    // comma lets the sentence continue.
    return name == file ? QStringLiteral("'%1'").arg(name)
                        : QStringLiteral("'%1', which is the file '%2',").arg(name, file);
}

// The owner in the advice, for the leftover the sentence ends with.
QString askTheOwner(const QString &sentence, const QString &end)
{
    // The suffix just before the ending names the leftover: "x.db-journal'" gives journal,
    // "x.db-wal'" gives write-ahead log, and anything else gives file.
    const QString kind = sentence.endsWith(QLatin1String("-journal'") + end) ? QStringLiteral("journal")
        : sentence.endsWith(QLatin1String("-wal'") + end)                    ? QStringLiteral("write-ahead log")
                                                                             : QStringLiteral("file");
    return QStringLiteral("Ask the owner of that %1 to remove it, or the owner of the folder to let others remove "
                          "its files")
        .arg(kind);
}

// Whether the 3050 sentence ends with the failure that starts with `cause`: the system's or
// the engine's words in brackets, which hold no quote (a name is always quoted).
bool endsWithFailure(const QString &sentence, QLatin1String cause)
{
    // lastIndexOf takes the last match. A match inside the quoted name is followed by that name's
    // closing quote and is rejected, and so is a reason that holds a quote, which then falls back
    // to the default advice.
    const qsizetype at = sentence.lastIndexOf(QString(kSaveMiddle) + cause);
    return at >= 0 && sentence.endsWith(QLatin1String(").")) && sentence.indexOf(QLatin1Char('\''), at) < 0;
}

}  // namespace

QString remedyOf(const AppError &error)
{
    const QString sentence = error.description();
    if (error.number() == errCannotRecover) {
        // A 3050 that does not begin with the fixed start gets the general advice to allow
        // writing.
        if (!sentence.startsWith(kSaveStart))
            return QStringLiteral("Let the program write to it");
        if (sentence.endsWith(kOwnedEnd))
            return askTheOwner(sentence, kOwnedEnd);
        // The no-room cause has no brackets, so the whole ending is compared exactly.
        if (sentence.endsWith(QString(kSaveMiddle) + kNoRoom + QLatin1Char('.')))
            return QStringLiteral("Make room on the disk that holds it");
        if (endsWithFailure(sentence, kDiskFails) || endsWithFailure(sentence, kEngineFails))
            return QStringLiteral("Have the disk that holds it checked");
        return QStringLiteral("Let the program write to it");
    }
    // Only 3050 and 3051 carry a remedy; every other number gives an empty string.
    if (error.number() != errCannotOpen)
        return {};
    // The sentence is cut just after the leftover's closing quote, for example "...x.db-wal'", so
    // askTheOwner with an empty ending reads its suffix. The search starts past the opening quote
    // of kLeftoverStart.
    if (sentence.startsWith(kLeftoverStart) && sentence.endsWith(kLeftoverOwnedEnd))
        return askTheOwner(
            sentence.left(sentence.indexOf(QLatin1String("' is left beside"), kLeftoverStart.size()) + 1), {});
    // The middle words tell this form apart from the owned form, since both begin with
    // kLeftoverStart.
    if (sentence.startsWith(kLeftoverStart) && sentence.endsWith(kLeftoverFolderEnd)
        && sentence.contains(QLatin1String(" and cannot be removed while its folder '")))
        return QStringLiteral("Let the program write to that folder");
    if (sentence.startsWith(kNewStart) && sentence.endsWith(kNewUnwritableEnd))
        return QStringLiteral("Let the program write to that folder");
    if (sentence.startsWith(kNewStart) && sentence.endsWith(kNewMissingEnd))
        return QStringLiteral("Make that folder reachable");
    return {};
}

namespace detail {

// When the name and the file are the same, the table text is used. Otherwise the same fixed start
// and middle are built around both names, because kSaveStart already holds the opening quote that
// databaseNamed would add.
QString unfinishedSaveSentence(const QString &name, const QString &file, const QString &cause)
{
    if (name == file)
        return errorDescription(errCannotRecover, name, cause);
    return QString(kSaveStart) + QStringLiteral("%1', which is the file '%2',").arg(name, file) + kSaveMiddle + cause
        + QLatin1Char('.');
}

QString noRoomCause()
{
    return QString(kNoRoom);
}

QString diskFailsCause(const QString &reason)
{
    // The closing bracket makes the finished sentence end with ")." as endsWithFailure requires.
    return QString(kDiskFails) + reason + QLatin1Char(')');
}

QString engineFailsCause(const QString &reason)
{
    return QString(kEngineFails) + reason + QLatin1Char(')');
}

QString leftoverSentence(const QString &name, const QString &file, const QString &leftover, const QString &folder)
{
    // Example: "The file 'a.db-wal' is left beside the database 'a.db' and cannot be removed while
    // it belongs to another user."
    const QString start =
        QStringLiteral("The file '%1' is left beside the database %2").arg(leftover, databaseNamed(name, file));
    // With a folder, the folder's name is closed by the quote that starts kLeftoverFolderEnd:
    // "...while its folder 'dir' cannot be written."
    return folder.isEmpty()
        ? start + kLeftoverOwnedEnd
        : start + QStringLiteral(" and cannot be removed while its folder '%1").arg(folder) + kLeftoverFolderEnd;
}

QString newDatabaseSentence(const QString &name, const QString &linkedTo, const QString &folder, bool folderThere)
{
    // Example: A new database cannot be made at "n": it links to "t", and the folder "f" does not
    // exist. The link clause appears only when linkedTo is not empty.
    const QString start = QString(kNewStart) + name + QStringLiteral("\": ")
        + (linkedTo.isEmpty() ? QString() : QStringLiteral("it links to \"%1\", and ").arg(linkedTo))
        + QStringLiteral("the folder \"") + folder;
    // folderThere selects the ending, and remedyOf reads that ending back to choose its advice.
    return start + (folderThere ? kNewUnwritableEnd : kNewMissingEnd);
}

}  // namespace detail

}  // namespace dao
