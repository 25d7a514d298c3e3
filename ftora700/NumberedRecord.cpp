/*
 * Implements the numbered child record. takeNumber fills the key once from the table's counter and
 * marks the record created. acceptChildEdit closes an edit only when no rule is broken. A save of
 * the child alone is refused, while storeRecord inserts the row under the number it was given.
 */
#include "ftora700/NumberedRecord.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/RecordIO.h"
#include "ftora700/Session.h"

#include "dao/Database.h"

clsNumberedRecord::clsNumberedRecord(QString table, QString keyField, QString noun, QString area)
    : clsRecord(std::move(table), std::move(keyField), std::move(noun), std::move(area))
{
}

void clsNumberedRecord::takeNumber()
{
    // A record that already holds a positive key keeps it, so later calls take no further number.
    if (RecordKey() > 0)
        return;
    dao::Database &db = ftora::database();
    const qint64 number = ftora::guardEngine([this] { return QStringLiteral("Numbering the new %1").arg(noun()); },
                                             [&] { return db.takeAutoNumber(table()); });
    // The key is set before markCreated, so insertsOwnRow sees a new record with a positive key
    // when the parent stores it.
    setValue(keyField(), number);
    markCreated();
}

void clsNumberedRecord::acceptChildEdit()
{
    // Only the first broken rule's description is shown; Item counts from 1.
    const auto rules = BrokenRules();
    if (rules->Count() > 0)
        throw AppError(AppError::kBrokenRules,
                       QStringLiteral("The %1 cannot be kept: %2").arg(noun(), rules->Item(1)->Description()),
                       metaObject()->className());
    endEdit();
}

void clsNumberedRecord::checkSaveRights() const
{
    ftora::raise(ftora::kErrNotChangeable,
                 QStringLiteral("A %1 is saved with its event: save the event to store it.").arg(noun()),
                 metaObject()->className());
}

void clsNumberedRecord::storeRecord(dao::Database &db)
{
    // No auto key is passed to insertRow, so the key column is written like any other field and
    // keeps the taken number; any other save goes through the base class.
    if (insertsOwnRow())
        ftora::insertRow(db, table(), QString(), store());
    else
        clsRecord::storeRecord(db);
}
