#pragma once

#include <QString>

#include <vector>

class AppError;

// The engine's errors: plain numbers in the desktop database engine's tradition,
// each with one description. Every failure of dao is an AppError with one of them.
namespace dao {

enum ErrorNumber : int {
    errInternal = 3000,  // unexpected failure of the storage engine
    errInvalidArgument = 3001,
    errTableExists = 3010,
    errObjectExists = 3012,
    errNoCurrentRecord = 3021,
    errDuplicateKey = 3022,
    errFileNotFound = 3024,
    errDiskFull = 3026,
    errReadOnly = 3027,
    errNoTransaction = 3034,
    errFileInUse = 3045,
    errDamaged = 3049,  // a database of this engine whose pages are damaged
    errCannotRecover = 3050,  // a save that did not finish cannot be undone (detail: what cannot be written)
    errCannotOpen = 3051,
    errNullInIndex = 3058,
    errTooFewParameters = 3061,
    errUnknownName = 3070,
    errSyntax = 3075,
    errNoSuchTable = 3078,
    errOrderConflictsDistinct = 3093,
    errUndefinedFunction = 3085,
    errGroupOnStar = 3121,
    errNotAggregated = 3122,
    errInvalidName = 3125,
    errUnknownInsertField = 3127,
    errNotAStatement = 3129,
    errTextAfterEnd = 3142,
    errFieldTooSmall = 3163,
    errNoUniqueIndex = 3173,
    errFieldExists = 3191,
    errWriteConflict = 3197,
    errNoFieldDefined = 3264,
    errRelatedRecordsExist = 3200,
    errRelatedRecordRequired = 3201,
    errDatabaseExists = 3204,
    errInvalidOperation = 3219,
    errLocked = 3260,
    errItemNotFound = 3265,
    errFieldInIndex = 3280,
    errUsedInRelation = 3281,
    errPrimaryKeyExists = 3283,
    errIndexExists = 3284,
    errFieldInRelation = 3303,
    errRequired = 3314,
    errZeroLength = 3315,
    errUnrecognizedFormat = 3343,
    errValueCount = 3346,
    errOverflow = 3349,
    errRelationFields = 3368,
    errDataBreaksRelation = 3378,
    errObjectInvalid = 3420,
    errConversion = 3421,
    errTypeMismatch = 3464,
    errDivisionByZero = 3485,
};

struct ErrorEntry {
    int number;
    const char *description;  // "%1" is replaced by the detail (a name, a value)
};

// The whole table, in number order (for documentation and tests).
const std::vector<ErrorEntry> &errorTable();
// The description of a number with its detail filled in.
QString errorDescription(int number, const QString &detail = {});
// The same for a description of two parts ("%1" a name, "%2" the reason), kept apart so that a
// name may hold any character.
QString errorDescription(int number, const QString &detail, const QString &reason);
// Throws AppError(number, description, "dao").
[[noreturn]] void raise(int number, const QString &detail = {});
[[noreturn]] void raise(int number, const QString &detail, const QString &reason);
// Throws AppError(number, sentence, "dao") for a case the engine says in a sentence of its own.
[[noreturn]] void raiseSaying(int number, const QString &sentence);

// What to do about a save that did not finish (3050) or about files left beside a database
// that cannot be removed (3051), as the start of the sentence that follows the engine's; the
// calling program ends it (", then start again."). Empty for any other error.
QString remedyOf(const AppError &error);

namespace detail {
// The engine's sentences that remedyOf knows again. `name` is the name asked for, `file` the
// file it reaches; where they differ, both are said.
QString unfinishedSaveSentence(const QString &name, const QString &file, const QString &cause);
// Causes of that sentence for an undo that SQLite began and could not finish, where the rights
// show nothing in the way: a full disk, a write the disk refused (with the system's reason), or
// another failure of the engine (with its reason).
QString noRoomCause();
QString diskFailsCause(const QString &reason);
QString engineFailsCause(const QString &reason);
// A file left beside the database that holds no save and cannot be removed: it belongs to
// another user, or (with `folder`) its folder cannot be written.
QString leftoverSentence(const QString &name, const QString &file, const QString &leftover, const QString &folder = {});
// A new database refused before anything is written: its folder does not exist or cannot be
// written; `linkedTo` is the file a link at `name` points to.
QString newDatabaseSentence(const QString &name, const QString &linkedTo, const QString &folder, bool folderThere);
}  // namespace detail

}  // namespace dao
