/*
 * Helpers for the update steps that change a database's catalog and check its data before a
 * change. Changing a field follows a fixed order: save and drop each relation and index that uses
 * the field, change the field, then restore the indexes and then the relations. Saved indexes and
 * relations are flat lists with one entry per field, and the restore functions regroup the entries
 * by name. The checks run queries on the data and raise an AppError that names the offending
 * record or relation. Most functions refresh the catalog collections before reading them.
 */
#include "dbconvert/SchemaToolkit.h"

#include "dao/Database.h"
#include "dao/Errors.h"
#include "platform/runtime/AppError.h"

#include <QFileInfo>

namespace modUpdate {

namespace {

// Catalog field names are matched without regard to case, so "Name" and "NAME" are the same field.
bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString bracket(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// The field that names a record in a message: the primary key, else the first field.
QString recordKeyField(dao::Database &db, const QString &table)
{
    dao::TableDef t = db.tableDefs().item(table);
    dao::Indexes indexes = t.indexes();
    for (int i = 0; i < indexes.count(); ++i) {
        dao::Index index = indexes.item(i);
        // Only a primary key on a single field counts; a key over two fields falls back to the
        // table's first field in catalog order.
        if (index.primary() && index.fields().count() == 1)
            return index.fields().item(0).name();
    }
    return t.fields().item(0).name();
}

// The field rebuild of ResizeField and ChangeFieldType.
void rebuildField(dao::Database &db, const QString &table, const QString &field, int newType, int newSize)
{
    RelationList relations;
    IndexList indexes;
    db.tableDefs().item(table).fields().refresh();
    // Relations come off before indexes and go back after them, in the reverse order, at the end.
    SaveAndDropRelations(db, table, field, relations);
    SaveAndDropIndexes(db, table, field, indexes);

    dao::Field old = db.tableDefs().item(table).fields().item(field);
    const QString name = old.name();
    // Zero means keep the old value: ResizeField passes type 0 and ChangeFieldType passes size 0.
    // So ResizeField(db, "Contacts", "Phone", 30) keeps Text and sets the size to 30.
    const int type = newType ? newType : old.type();
    const int size = newSize ? newSize : old.size();
    bool inPlace = true;
    try {
        // The engine changes the field where it is: one rebuild of the table (in a schema
        // batch, together with the other changes of the step).
        db.alterField(table, name, type, size);
    } catch (const AppError &e) {
        // On a too-small target, CheckFits looks for an overlong value and throws its own error
        // naming the record. If it finds none, the original error is rethrown by the next test,
        // because its number is not errInvalidOperation.
        if (e.number() == dao::errFieldTooSmall)
            CheckFits(db, table, name, size, bracket(name));  // names the record
        // Only errInvalidOperation falls through to the spare-field path; every other engine error
        // propagates.
        if (e.number() != dao::errInvalidOperation)
            throw;
        inPlace = false;
    }
    if (inPlace) {
        // The fields after it move up one place, as the rebuild through a spare field leaves them.
        dao::Fields fields = db.tableDefs().item(table).fields();
        fields.refresh();
        // The walk goes from the last field back to the changed one. With fields A(1), B(2), C(3)
        // and B changed, C becomes 4 and A and B keep their places.
        for (int i = fields.count() - 1; i >= 0; --i) {
            dao::Field f = fields.item(i);
            if (sameText(f.name(), name))
                break;
            f.setOrdinalPosition(f.ordinalPosition() + 1);
        }
    } else {
        // A type the values cannot keep: through a spare field, converting each value.
        if (type == dao::dbText && size > 0)
            CheckFits(db, table, name, size, bracket(name));
        // The spare field is added just before the old one with the old default, attributes and
        // flags. The UPDATE copies and converts every value, and dbFailOnError stops the step on a
        // value that fails. The old field is then deleted and the spare takes its name and place.
        AddField(db, table, QLatin1String(kDummyField), type, size, old.defaultValue(), old.attributes(),
                 old.allowZeroLength(), old.required(), name);
        db.execute(
            QStringLiteral("UPDATE %1 SET %2 = %3").arg(bracket(table), QLatin1String(kDummyField), bracket(name)), {},
            dao::dbFailOnError);
        DeleteField(db, table, name);
        RenameField(db, table, QLatin1String(kDummyField), name);
    }
    // Indexes and relations are restored only after the field again carries its original name,
    // which the saved entries refer to.
    RestoreIndexes(db, table, indexes);
    RestoreRelations(db, relations);
}

}  // namespace

// With beforeField set, the new field takes that field's ordinal position, and that field and
// every later one move up by one. For example, ID(1), Name(2), Phone(3) plus Email before Phone
// gives Email 3 and Phone 4. With an empty beforeField, no position is set and the field goes at
// the end.
void AddField(dao::Database &db, const QString &table, const QString &field, int type, int size,
              const QString &defaultValue, int attributes, bool allowZeroLength, bool required,
              const QString &beforeField)
{
    dao::TableDef t = db.tableDefs().item(table);
    dao::Fields fields = t.fields();
    fields.refresh();
    int position = 0;
    if (!beforeField.isEmpty()) {
        // The position is read before the shifting loop changes it.
        position = fields.item(beforeField).ordinalPosition();  // a missing field fails here, before any change
        for (int i = fields.count() - 1; i >= 0; --i) {
            dao::Field f = fields.item(i);
            f.setOrdinalPosition(f.ordinalPosition() + 1);
            if (sameText(f.name(), beforeField))
                break;
        }
    }
    dao::Field f = t.createField(field, type);
    // A size is applied only to Byte and Text, and only when positive; other types keep the
    // engine's size.
    if ((type == dao::dbByte || type == dao::dbText) && size > 0)
        f.setSize(size);
    if (!defaultValue.isNull())
        f.setDefaultValue(defaultValue);
    // Attributes of 0 or less leave the engine's default attributes untouched.
    if (attributes > 0)
        f.setAttributes(attributes);
    if (type == dao::dbText || type == dao::dbMemo)
        f.setAllowZeroLength(allowZeroLength);
    // Required is not set on an auto-number field.
    if (!(attributes & dao::dbAutoIncrField))
        f.setRequired(required);
    if (position > 0)
        f.setOrdinalPosition(position);
    fields.append(f);
}

void ResizeField(dao::Database &db, const QString &table, const QString &field, int newSize)
{
    rebuildField(db, table, field, 0, newSize);
}

void ChangeFieldType(dao::Database &db, const QString &table, const QString &field, int newType)
{
    rebuildField(db, table, field, newType, 0);
}

void DeleteField(dao::Database &db, const QString &table, const QString &field)
{
    db.tableDefs().item(table).fields().remove(field);
}

void RenameField(dao::Database &db, const QString &table, const QString &oldName, const QString &newName)
{
    db.tableDefs().item(table).fields().item(oldName).setName(newName);
}

// The fields are captured in collection order first and then numbered 1, 2, 3 in that order, so
// positions 1, 2, 4, 5 become 1, 2, 3, 4. Fields already at their number are not touched.
void RenumberFields(dao::Database &db, const QString &table)
{
    dao::Fields fields = db.tableDefs().item(table).fields();
    fields.refresh();
    QList<dao::Field> inOrder;
    for (int i = 0; i < fields.count(); ++i)
        inOrder << fields.item(i);
    for (int i = 0; i < inOrder.size(); ++i)
        if (inOrder[i].ordinalPosition() != i + 1)
            inOrder[i].setOrdinalPosition(i + 1);
}

// Writes one entry per index field and repeats the index-level flags on each; a two-field index
// gives two entries with the same IndexName. Names are trimmed.
void SaveIndex(const dao::Index &index, IndexList &list)
{
    dao::Fields fields = index.fields();
    for (int i = 0; i < fields.count(); ++i) {
        clsIndex r;
        r.IndexName = index.name().trimmed();
        r.Primary = index.primary();
        r.Unique = index.unique();
        r.Required = index.required();
        r.IgnoreNulls = index.ignoreNulls();
        r.Clustered = index.clustered();
        r.FieldName = fields.item(i).name().trimmed();
        r.FieldAttributes = fields.item(i).attributes();
        list << r;
    }
}

// Walks the indexes from last to first, so removing one does not shift the ones not yet visited.
// Foreign indexes are skipped, and the saved list comes out in reverse index order.
void SaveAndDropIndexes(dao::Database &db, const QString &table, const QString &field, IndexList &list)
{
    db.tableDefs().refresh();
    dao::Indexes indexes = db.tableDefs().item(table).indexes();
    indexes.refresh();
    for (int i = indexes.count() - 1; i >= 0; --i) {
        dao::Index index = indexes.item(i);
        if (index.foreign())
            continue;
        if (index.fields().contains(field)) {
            const QString name = index.name();
            SaveIndex(index, list);
            DeleteIndex(db, table, name);
        }
    }
}

// Consecutive entries with the same IndexName (compared with case) become one index, and a new
// name closes and appends the previous index. The entries of one index must be adjacent, as
// SaveIndex writes them. An empty list changes nothing.
void RestoreIndexes(dao::Database &db, const QString &table, const IndexList &list)
{
    db.tableDefs().refresh();
    dao::TableDef t = db.tableDefs().item(table);
    dao::Index building;
    bool open = false;
    QString previous;
    for (const clsIndex &r : list) {
        if (!open || r.IndexName != previous) {
            if (open)
                t.indexes().append(building);
            building = t.createIndex(r.IndexName);
            building.setPrimary(r.Primary);
            building.setUnique(r.Unique);
            building.setRequired(r.Required);
            building.setIgnoreNulls(r.IgnoreNulls);
            building.setClustered(r.Clustered);
            open = true;
            previous = r.IndexName;
        }
        building.fields().append(building.createField(r.FieldName, r.FieldAttributes));
    }
    if (open)
        t.indexes().append(building);
}

void DeleteIndex(dao::Database &db, const QString &table, const QString &index)
{
    db.tableDefs().refresh();
    db.tableDefs().item(table).indexes().remove(index);
}

// Like SaveIndex, writes one entry per field pair and repeats the relation's name, attributes and
// tables on each.
void SaveRelation(const dao::Relation &relation, RelationList &list)
{
    dao::Fields fields = relation.fields();
    for (int i = 0; i < fields.count(); ++i) {
        clsRelation r;
        r.RelationName = relation.name().trimmed();
        r.Attributes = relation.attributes();
        r.Table = relation.table().trimmed();
        r.ForeignTable = relation.foreignTable().trimmed();
        r.Field = fields.item(i).name().trimmed();
        r.ForeignField = fields.item(i).foreignName().trimmed();
        list << r;
    }
}

// A relation counts if the field is among its fields on the primary side or among its foreign
// names on the foreign side. Table names compare exactly, field names without regard to case, and
// the walk runs backwards because relations are removed along the way.
void SaveAndDropRelations(dao::Database &db, const QString &table, const QString &field, RelationList &list)
{
    db.tableDefs().refresh();
    dao::Relations relations = db.relations();
    relations.refresh();
    for (int i = relations.count() - 1; i >= 0; --i) {
        dao::Relation relation = relations.item(i);
        dao::Fields fields = relation.fields();
        bool uses = false;
        if (relation.table() == table) {
            for (int k = 0; k < fields.count(); ++k)
                uses = uses || sameText(fields.item(k).name(), field);
        } else if (relation.foreignTable() == table) {
            for (int k = 0; k < fields.count(); ++k)
                uses = uses || sameText(fields.item(k).foreignName(), field);
        }
        if (uses) {
            const QString name = relation.name();
            SaveRelation(relation, list);
            DeleteRelation(db, name);
        }
    }
}

// Regroups adjacent entries by RelationName, creates each relation with its saved attributes and
// tables, and appends it once all its field pairs are added.
void RestoreRelations(dao::Database &db, const RelationList &list)
{
    db.tableDefs().refresh();
    db.relations().refresh();
    dao::Relation building;
    bool open = false;
    QString previous;
    for (const clsRelation &r : list) {
        if (!open || r.RelationName != previous) {
            if (open)
                db.relations().append(building);
            building = db.createRelation(r.RelationName, r.Table, r.ForeignTable, r.Attributes);
            open = true;
            previous = r.RelationName;
        }
        building.fields().append(building.createField(r.Field, r.ForeignField));
    }
    if (open)
        db.relations().append(building);
}

void CreateRelation(dao::Database &db, const QString &name, const QString &table, const QString &foreignTable,
                    const QString &field, const QString &foreignField, int attributes)
{
    // The relation has one field pair, and its attributes are set after creation; kCascadeBoth,
    // for example, is 4352.
    dao::Relation relation = db.createRelation(name, table, foreignTable);
    relation.fields().append(relation.createField(field, foreignField));
    relation.setAttributes(attributes);
    db.relations().append(relation);
}

// Builds a copy with the same tables and field pairs but the new attributes, then removes the old
// relation and appends the copy. The pairs are read from the old relation before it is removed.
void SetRelationAttributes(dao::Database &db, const QString &name, int attributes)
{
    db.tableDefs().refresh();
    db.relations().refresh();
    dao::Relation old = db.relations().item(name);
    dao::Relation fresh = db.createRelation(old.name(), old.table(), old.foreignTable(), attributes);
    dao::Fields fields = old.fields();
    for (int i = 0; i < fields.count(); ++i)
        fresh.fields().append(fresh.createField(fields.item(i).name(), fields.item(i).foreignName()));
    db.relations().remove(name);
    db.relations().append(fresh);
}

void DeleteRelation(dao::Database &db, const QString &name)
{
    db.relations().refresh();
    db.relations().remove(name);
}

void CreateQuery(dao::Database &db, const QString &name, const QString &sql)
{
    db.createQueryDef(name, sql);
}

void DeleteQuery(dao::Database &db, const QString &name)
{
    db.queryDefs().remove(name);
}

void DeleteTable(dao::Database &db, const QString &table)
{
    // The list is refreshed after the removal so that later lookups in the same step read the
    // current catalog.
    db.tableDefs().remove(table);
    db.tableDefs().refresh();
}

void RenameTable(dao::Database &db, const QString &oldName, const QString &newName)
{
    db.tableDefs().item(oldName).setName(newName);
}

// Only given values go into SET: a documentType of 0 or an empty text means leave it as it is.
// Type 3 with description "X" gives "UPDATE Documents SET DocumentType = ?, Description = ? WHERE
// FileName = ?" with values [3, "X", fileName]. No value at all raises errInvalidArgument.
void UpdateDocument(dao::Database &db, const QString &fileName, int documentType, const QString &description,
                    const QString &details)
{
    QStringList assignments;
    QVariantList values;
    if (documentType != 0) {
        assignments << QStringLiteral("DocumentType = ?");
        values << documentType;
    }
    if (!description.isEmpty()) {
        assignments << QStringLiteral("Description = ?");
        values << description;
    }
    if (!details.isEmpty()) {
        assignments << QStringLiteral("Details = ?");
        values << details;
    }
    if (assignments.isEmpty())
        throw AppError(dao::errInvalidArgument,
                       QStringLiteral("Nothing to change in the document '%1'.").arg(fileName));
    // The file name is bound last because its placeholder is the WHERE clause's, after those of
    // every assignment.
    values << fileName;
    db.execute(QStringLiteral("UPDATE Documents SET %1 WHERE FileName = ?").arg(assignments.join(QStringLiteral(", "))),
               values, dao::dbFailOnError);
}

void SetVersion(dao::Database &db, const QString &version)
{
    // Sets the version on every Master row, without dbFailOnError.
    db.execute(QStringLiteral("UPDATE Master SET Version = ?"), {version}, 0);
}

// True only for a regular, visible file; a folder or a hidden file gives false.
bool FileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

QString GetFileName(const QString &path)
{
    // Either separator counts: "a/b\c.txt" gives "c.txt", and a path with no separator comes back
    // unchanged.
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return at < 0 ? path : path.mid(at + 1);
}

// Looks for a record whose expression is longer than size, with where added as an extra condition.
// The expression may differ from the field, so a caller can check a computed value. The first hit
// raises errFieldTooSmall naming the key field and value, the table, the target field and the
// size; no hit returns quietly.
void CheckFits(dao::Database &db, const QString &table, const QString &targetField, int size, const QString &expression,
               const QString &where)
{
    const QString key = recordKeyField(db, table);
    QString sql = QStringLiteral("SELECT %1 AS RecordKey, %2 AS TooLong FROM %3 WHERE Len(%2) > %4")
                      .arg(bracket(key), expression, bracket(table))
                      .arg(size);
    if (!where.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(where);
    auto rs = db.openRecordset(sql);
    if (rs->eof())
        return;
    throw AppError(dao::errFieldTooSmall,
                   QStringLiteral("The value \"%1\" of the record with %2 %3 in table %4 does not fit the field %5 "
                                  "of %6 characters.")
                       .arg(rs->value(QStringLiteral("TooLong")).toString(), key,
                            rs->value(QStringLiteral("RecordKey")).toString(), table, targetField)
                       .arg(size),
                   QStringLiteral("schemora"));
}

// Counts foreign rows whose fields are all non-null but that have no matching primary row; the
// left join leaves P's fields null exactly then. For a pair (ID, AccountID), a contact with
// AccountID 7 counts when there is no account 7, and a null AccountID does not.
qint64 RowsBreakingRelation(dao::Database &db, const QString &table, const QString &foreignTable,
                            const QList<QPair<QString, QString>> &fields)
{
    QStringList on, present, missing;
    for (const auto &[field, foreignField] : fields) {
        const QString p = QStringLiteral("P.") + bracket(field);
        const QString f = QStringLiteral("F.") + bracket(foreignField);
        on << QStringLiteral("%1 = %2").arg(f, p);
        present << QStringLiteral("%1 Is Not Null").arg(f);
        missing << QStringLiteral("%1 Is Null").arg(p);
    }
    const QString sql = QStringLiteral("SELECT Count(*) AS Broken FROM %1 AS F LEFT JOIN %2 AS P ON %3 WHERE %4 AND %5")
                            .arg(bracket(foreignTable), bracket(table), on.join(QStringLiteral(" AND ")),
                                 present.join(QStringLiteral(" AND ")), missing.join(QStringLiteral(" AND ")));
    auto rs = db.openRecordset(sql);
    return rs->value(QStringLiteral("Broken")).toLongLong();
}

// Every relation that is enforced is checked in catalog order, and the first one with breaking
// rows raises errDataBreaksRelation with its name. Relations marked dbRelationDontEnforce are
// skipped.
void CheckRelations(dao::Database &db)
{
    dao::Relations relations = db.relations();
    relations.refresh();
    for (int i = 0; i < relations.count(); ++i) {
        dao::Relation r = relations.item(i);
        if (r.attributes() & dao::dbRelationDontEnforce)
            continue;
        dao::Fields fields = r.fields();
        QList<QPair<QString, QString>> pairs;
        for (int k = 0; k < fields.count(); ++k)
            pairs << qMakePair(fields.item(k).name(), fields.item(k).foreignName());
        if (RowsBreakingRelation(db, r.table(), r.foreignTable(), pairs) > 0)
            dao::raise(dao::errDataBreaksRelation, r.name());
    }
}

}  // namespace modUpdate
