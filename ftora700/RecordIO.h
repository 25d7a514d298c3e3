#pragma once

#include "ftora700/FieldStore.h"

#include <QString>
#include <QVariant>

namespace dao {
class Database;
class Recordset;
}

// Reading and writing one row through dao. Table and column names come from the record
// classes' own definitions; every value travels as a bound parameter.
namespace ftora {

QString bracket(const QString &name);
// "[a], [b], ..." of the store's fields, without the skipped one.
QString columnList(const FieldStore &store, const QString &skip = {});

// Fills the store from the current row of a recordset (columns it lacks stay empty).
void readRow(const dao::Recordset &rs, FieldStore &store);
// The row whose keyField equals key; false when there is none. An empty keyField reads the
// table's first row (single-row tables).
bool loadRow(dao::Database &db, const QString &table, const QString &keyField, const QVariant &key,
             FieldStore &store);
// Inserts the store's fields except the auto-numbered key; returns the new key (0 without one).
qint64 insertRow(dao::Database &db, const QString &table, const QString &autoKey, const FieldStore &store);
// Updates the row with that key (every row when keyField is empty: single-row tables).
// With `stored` (the values last read or written) only the fields that differ from it are
// written, so a column another program changed meanwhile keeps its value. Returns the
// number of rows the key matched (0: the row is gone), also when nothing had to be written.
int updateRow(dao::Database &db, const QString &table, const QString &keyField, const QVariant &key,
              const FieldStore &store, const FieldValues *stored = nullptr);
// The value as dao takes it (null dates stay null, an empty optional text becomes null).
QVariant toDb(const FieldDef &def, const QVariant &value);

} // namespace ftora
