#include "ftora700/RecordIO.h"

#include "dao/Database.h"

namespace ftora {

QString bracket(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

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
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (def.kind == FieldKind::Text && def.nullable && value.toString().isEmpty())
        return QVariant();
    if (def.kind == FieldKind::Bool)
        return value.toBool() ? -1 : 0;   // Yes/No as the engine keeps it
    return value;
}

void readRow(const dao::Recordset &rs, FieldStore &store)
{
    for (const FieldDef &d : store.defs()) {
        const int i = rs.fieldIndex(d.name);
        store.set(d.name, i < 0 ? QVariant() : rs.value(i));
    }
}

bool loadRow(dao::Database &db, const QString &table, const QString &keyField, const QVariant &key,
             FieldStore &store)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columnList(store), bracket(table));
    QVariantList params;
    if (!keyField.isEmpty()) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(bracket(keyField));
        params << key;
    }
    auto rs = db.openRecordset(sql, params);
    if (rs->eof())
        return false;
    readRow(*rs, store);
    return true;
}

qint64 insertRow(dao::Database &db, const QString &table, const QString &autoKey, const FieldStore &store)
{
    QStringList cols, marks;
    QVariantList params;
    for (const FieldDef &d : store.defs()) {
        if (d.name.compare(autoKey, Qt::CaseInsensitive) == 0)
            continue;
        cols << bracket(d.name);
        marks << QStringLiteral("?");
        params << toDb(d, store.get(d.name));
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(bracket(table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               params);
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
        if (stored && FieldStore::same(d, v, stored->value(d.name, FieldStore::emptyValue(d))))
            continue;
        sets << bracket(d.name) + QStringLiteral(" = ?");
        params << toDb(d, v);
    }
    const QString where = keyField.isEmpty() ? QString() : QStringLiteral(" WHERE %1 = ?").arg(bracket(keyField));
    if (sets.isEmpty()) {
        // Nothing to write; still tell whether the row is there.
        auto rs = db.openRecordset(QStringLiteral("SELECT Count(*) AS [N] FROM %1").arg(bracket(table)) + where,
                                   keyField.isEmpty() ? QVariantList() : QVariantList{key});
        return rs->eof() ? 0 : rs->value(0).toInt();
    }
    if (!keyField.isEmpty())
        params << key;
    return db.execute(QStringLiteral("UPDATE %1 SET %2").arg(bracket(table), sets.join(QStringLiteral(", "))) + where,
                      params);
}

} // namespace ftora
