#pragma once

#include "ftora700/FieldStore.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace dao {
class Database;
class Recordset;
}  // namespace dao

// Reading and writing one row through dao. Table and column names come from the record
// classes' own definitions; every value travels as a bound parameter.
namespace ftora {

QString bracket(const QString &name);
// "[a], [b], ..." of the store's fields, without the skipped one.
QString columnList(const FieldStore &store, const QString &skip = {});

// Fills the store from the current row of a recordset (columns it lacks stay empty).
void readRow(const dao::Recordset &rs, FieldStore &store);
// The same for a row whose columns are the store's fields in their order (a SELECT of
// columnList(store)).
void readRowInOrder(const dao::Recordset &rs, FieldStore &store);
// The row whose keyField equals key; false when there is none. An empty keyField reads the
// table's first row (single-row tables).
bool loadRow(dao::Database &db, const QString &table, const QString &keyField, const QVariant &key, FieldStore &store);
// Inserts the store's fields except the auto-numbered key; returns the new key (0 without one).
qint64 insertRow(dao::Database &db, const QString &table, const QString &autoKey, const FieldStore &store);
// The INSERT of insertRow and the values it binds, for many rows in one executeRows.
QString insertSql(const QString &table, const QString &autoKey, const FieldStore &store);
QVariantList insertValues(const QString &autoKey, const FieldStore &store);
// Updates the row with that key (every row when keyField is empty: single-row tables).
// With `stored` (the values last read or written) only the fields that differ from it are
// written, so a column another program changed meanwhile keeps its value. Returns the
// number of rows the key matched (0: the row is gone), also when nothing had to be written.
int updateRow(dao::Database &db, const QString &table, const QString &keyField, const QVariant &key,
              const FieldStore &store, const FieldValues *stored = nullptr);
// What a checked write found.
enum class WriteOutcome {
    Written,  // the row was there as it was read, and is written (or deleted) now
    Gone,  // no row with that key any more
    Changed,  // another program changed a field this write would overwrite; nothing written
};
// Optimistic update: like updateRow with `stored`, but each written field must still hold
// in the database the value it held when read (or already the new one); the test is part
// of the UPDATE's condition, so nothing can slip in between. Fields named in `unchecked`
// (stamps, totals worked out afresh) are written without that test. Without a key field
// (single-row tables) the one row is meant; Gone then means the table is empty.
WriteOutcome updateChecked(dao::Database &db, const QString &table, const QString &keyField, const QVariant &key,
                           const FieldStore &store, const FieldValues &stored, const QStringList &unchecked = {});
// Deletes the row when every field still holds its stored value.
WriteOutcome deleteChecked(dao::Database &db, const QString &table, const QString &keyField, const QVariant &key,
                           const FieldStore &store, const FieldValues &stored);
// A condition that the column holds the value (in the store's normal form: an empty text
// matches null too, and text is compared case for case); appends the value to params.
QString sameValueCondition(const FieldDef &def, const QVariant &value, QVariantList &params);

// The value as dao takes it (null dates stay null, an empty optional text becomes null).
QVariant toDb(const FieldDef &def, const QVariant &value);

}  // namespace ftora
