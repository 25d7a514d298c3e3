/*
 * Builds and runs the bracketed SQL that moves a FieldStore to and from one table row, binding
 * every value as a parameter. loadRow reads a row by key into the store in field order. insertRow,
 * updateRow, updateChecked and deleteChecked write a row, converting each value with toDb. The
 * checked writes add conditions that the row still holds the values last read. When no row is
 * affected, a count of rows with the key tells a row changed elsewhere from a missing one.
 */
#include "ftora700/RecordIO.h"

#include "dao/Database.h"

namespace ftora {

QString bracket(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Columns follow the store's field order, which readRowInOrder relies on; the skipped name is
// compared without regard to case.
QString columnList(const FieldStore &store, const QString &skip)
{
    QStringList cols;
    for (const FieldDef &d : store.defs())
        if (d.name.compare(skip, Qt::CaseInsensitive) != 0)
            cols << bracket(d.name);
    return cols.join(QStringLiteral(", "));
}

QVariant toDb(const FieldDef &def, const QVariant &value)
{
    // Invalid and null values both become a null parameter.
    if (!value.isValid() || value.isNull())
        return QVariant();
    // An empty text in a nullable text field is stored as null, so "" and null read back alike.
    if (def.kind == FieldKind::Text && def.nullable && value.toString().isEmpty())
        return QVariant();
    if (def.kind == FieldKind::Bool)
        return value.toBool() ? -1 : 0;  // Yes/No as the engine keeps it
    return value;
}

void readRow(const dao::Recordset &rs, FieldStore &store)
{
    for (const FieldDef &d : store.defs()) {
        // Columns are matched by name; a field the recordset lacks is set to an invalid QVariant.
        const int i = rs.fieldIndex(d.name);
        store.set(d.name, i < 0 ? QVariant() : rs.value(i));
    }
}

void readRowInOrder(const dao::Recordset &rs, FieldStore &store)
{
    const QList<FieldDef> &defs = store.defs();
    // Takes recordset column i as field i, which holds because loadRow selects columnList(store)
    // in the same order.
    for (qsizetype i = 0; i < defs.size(); ++i)
        store.setAt(int(i), rs.value(int(i)));
}

bool loadRow(dao::Database &db, const QString &table, const QString &keyField, const QVariant &key, FieldStore &store)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columnList(store), bracket(table));
    QVariantList params;
    // With no key field the statement has no WHERE and reads the first row returned, and the key
    // is not bound.
    if (!keyField.isEmpty()) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(bracket(keyField));
        params << key;
    }
    auto rs = db.openRecordset(sql, params);
    // False when no row matches; the store is then left unchanged.
    if (rs->eof())
        return false;
    readRowInOrder(*rs, store);
    return true;
}

QString insertSql(const QString &table, const QString &autoKey, const FieldStore &store)
{
    QString sql = QStringLiteral("INSERT INTO ");
    sql += bracket(table);
    sql += QStringLiteral(" (");
    QString marks;
    for (const FieldDef &d : store.defs()) {
        // The auto key column is left out so the engine numbers the row; an empty autoKey keeps
        // every field.
        if (d.name.compare(autoKey, Qt::CaseInsensitive) == 0)
            continue;
        if (!marks.isEmpty()) {
            sql += QLatin1String(", ");
            marks += QLatin1String(", ");
        }
        sql += QLatin1Char('[');
        sql += d.name;
        sql += QLatin1Char(']');
        marks += QLatin1Char('?');
    }
    sql += QStringLiteral(") VALUES (");
    sql += marks;
    sql += QLatin1Char(')');
    return sql;
}

QVariantList insertValues(const QString &autoKey, const FieldStore &store)
{
    QVariantList params;
    params.reserve(store.defs().size());
    const QList<FieldDef> &defs = store.defs();
    // Values are bound in insertSql's column order, since both walk the same defs and skip the
    // same name.
    for (qsizetype i = 0; i < defs.size(); ++i)
        if (autoKey.isEmpty() || defs[i].name.compare(autoKey, Qt::CaseInsensitive) != 0)
            params << toDb(defs[i], store.at(int(i)));
    return params;
}

qint64 insertRow(dao::Database &db, const QString &table, const QString &autoKey, const FieldStore &store)
{
    db.execute(insertSql(table, autoKey, store), insertValues(autoKey, store));
    // The engine's new number is read only when it numbered the row; otherwise the result is 0.
    return autoKey.isEmpty() ? 0 : db.lastAutoNumber();
}

int updateRow(dao::Database &db, const QString &table, const QString &keyField, const QVariant &key,
              const FieldStore &store, const FieldValues *stored)
{
    QStringList sets;
    QVariantList params;
    for (const FieldDef &d : store.defs()) {
        if (d.name.compare(keyField, Qt::CaseInsensitive) == 0)
            continue;
        const QVariant v = store.get(d.name);
        // With a snapshot, fields equal to it are not written; a field missing from the snapshot
        // is compared with the field's empty value.
        if (stored && FieldStore::same(d, v, stored->value(d.name, FieldStore::emptyValue(d))))
            continue;
        sets << bracket(d.name) + QStringLiteral(" = ?");
        params << toDb(d, v);
    }
    const QString where = keyField.isEmpty() ? QString() : QStringLiteral(" WHERE %1 = ?").arg(bracket(keyField));
    // With nothing to write, no UPDATE runs; the count of rows with the key stands in for the
    // affected count, 1 when the row is there and 0 when it is gone.
    if (sets.isEmpty()) {
        // Nothing to write; still tell whether the row is there.
        auto rs = db.openRecordset(QStringLiteral("SELECT Count(*) AS [N] FROM %1").arg(bracket(table)) + where,
                                   keyField.isEmpty() ? QVariantList() : QVariantList{key});
        return rs->eof() ? 0 : rs->value(0).toInt();
    }
    // The key is bound last because the WHERE comes after the SET list.
    if (!keyField.isEmpty())
        params << key;
    return db.execute(QStringLiteral("UPDATE %1 SET %2").arg(bracket(table), sets.join(QStringLiteral(", "))) + where,
                      params);
}

QString sameValueCondition(const FieldDef &def, const QVariant &value, QVariantList &params)
{
    const QString col = bracket(def.name);
    switch (def.kind) {
    // StrComp with mode 0 compares binary, so an edit that only changes case still counts; Nz
    // makes a null text equal to "".
    case FieldKind::Text:
        params << value.toString();
        return QStringLiteral("StrComp(Nz(%1, ''), ?, 0) = 0").arg(col);
    case FieldKind::Bool:
        // Booleans bind no parameter, and a null flag counts as false.
        return value.toBool() ? QStringLiteral("Nz(%1, 0) <> 0").arg(col) : QStringLiteral("Nz(%1, 0) = 0").arg(col);
    // Dates, and numbers that may be null, go to the null-aware test below.
    case FieldKind::Date:
        break;
    default:
        if (def.nullable)
            break;
        // A number the row holds as null reads as 0.
        params << toDb(def, value);
        return QStringLiteral("Nz(%1, 0) = ?").arg(col);
    }
    // Null needs Is Null, since a comparison with a null parameter never matches.
    if (value.isNull() || !value.isValid())
        return QStringLiteral("%1 Is Null").arg(col);
    params << toDb(def, value);
    return QStringLiteral("%1 = ?").arg(col);
}

namespace {

bool rowExists(dao::Database &db, const QString &table, const QString &keyField, const QVariant &key)
{
    const QString where = keyField.isEmpty() ? QString() : QStringLiteral(" WHERE %1 = ?").arg(bracket(keyField));
    auto rs = db.openRecordset(QStringLiteral("SELECT Count(*) AS [N] FROM %1").arg(bracket(table)) + where,
                               keyField.isEmpty() ? QVariantList() : QVariantList{key});
    // Any count above zero means the row is there.
    return !rs->eof() && rs->value(0).toInt() > 0;
}

}  // namespace

WriteOutcome updateChecked(dao::Database &db, const QString &table, const QString &keyField, const QVariant &key,
                           const FieldStore &store, const FieldValues &stored, const QStringList &unchecked)
{
    QStringList sets, conditions;
    QVariantList params, conditionParams;
    for (const FieldDef &d : store.defs()) {
        if (d.name.compare(keyField, Qt::CaseInsensitive) == 0)
            continue;
        const QVariant v = store.get(d.name);
        const QVariant was = stored.value(d.name, FieldStore::emptyValue(d));
        // Unchanged fields are neither written nor checked.
        if (FieldStore::same(d, v, was))
            continue;
        sets << bracket(d.name) + QStringLiteral(" = ?");
        params << toDb(d, v);
        // Fields listed in unchecked are written but add no condition, so another program's change
        // to them is overwritten.
        if (unchecked.contains(d.name, Qt::CaseInsensitive))
            continue;
        // Another program that stored the very value this one writes loses nothing.
        const QString before = sameValueCondition(d, was, conditionParams);
        // The before test binds its value ahead of the now test, matching the text order "(before
        // OR now)".
        const QString now = sameValueCondition(d, v, conditionParams);
        conditions << QStringLiteral("(%1 OR %2)").arg(before, now);
    }
    // With nothing changed no UPDATE runs: Written when the row is still there, Gone when it is
    // not.
    if (sets.isEmpty())
        return rowExists(db, table, keyField, key) ? WriteOutcome::Written : WriteOutcome::Gone;
    if (!keyField.isEmpty()) {
        // The key test goes first in the WHERE and its value is bound right after the SET values,
        // ahead of the condition values, matching the statement's parameter order.
        conditions.prepend(QStringLiteral("%1 = ?").arg(bracket(keyField)));
        params << key;
    }
    params += conditionParams;
    const QString where =
        conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (db.execute(QStringLiteral("UPDATE %1 SET %2").arg(bracket(table), sets.join(QStringLiteral(", "))) + where,
                   params)
        > 0)
        return WriteOutcome::Written;
    // No row updated means the row was either changed elsewhere or deleted; counting rows with the
    // key tells the two apart.
    return rowExists(db, table, keyField, key) ? WriteOutcome::Changed : WriteOutcome::Gone;
}

WriteOutcome deleteChecked(dao::Database &db, const QString &table, const QString &keyField, const QVariant &key,
                           const FieldStore &store, const FieldValues &stored)
{
    // Every non-key field must still hold its stored value, not only the changed ones, so a row
    // another program edited is not deleted.
    QStringList conditions{QStringLiteral("%1 = ?").arg(bracket(keyField))};
    QVariantList params{key};
    for (const FieldDef &d : store.defs())
        if (d.name.compare(keyField, Qt::CaseInsensitive) != 0)
            conditions << sameValueCondition(d, stored.value(d.name, FieldStore::emptyValue(d)), params);
    if (db.execute(QStringLiteral("DELETE FROM %1 WHERE ").arg(bracket(table))
                       + conditions.join(QStringLiteral(" AND ")),
                   params)
        > 0)
        return WriteOutcome::Written;
    // As in updateChecked, zero rows deleted is split into Changed or Gone by whether the key
    // still exists.
    return rowExists(db, table, keyField, key) ? WriteOutcome::Changed : WriteOutcome::Gone;
}

}  // namespace ftora
