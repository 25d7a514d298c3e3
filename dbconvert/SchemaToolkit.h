#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace dao {
class Database;
class Index;
class Relation;
}  // namespace dao

// The schema procedures of the update program: add, rebuild, rename, delete and
// renumber fields; save, drop and re-create indexes and relations around a field
// change; tables, saved queries, the document rows and the version text. They
// work on the database they are given and handle no error: every engine failure
// goes to the caller, whose transaction undoes the whole step.
namespace modUpdate {

// One field of one index, kept while the field is rebuilt.
struct clsIndex {
    QString IndexName;
    bool Primary = false;
    bool Unique = false;
    bool Required = false;
    bool IgnoreNulls = false;
    bool Clustered = false;
    QString FieldName;
    int FieldAttributes = 0;  // 1 = descending
};

// One field pair of one relation, kept while the field is rebuilt.
struct clsRelation {
    QString RelationName;
    int Attributes = 0;
    QString Table;
    QString ForeignTable;
    QString Field;  // in Table
    QString ForeignField;  // in ForeignTable
};

using IndexList = QList<clsIndex>;
using RelationList = QList<clsRelation>;

// The temporary field of a rebuild.
inline constexpr char kDummyField[] = "Dummy";

// A null defaultValue means "no default given"; an empty one sets the empty text.
// An empty beforeField adds the field after the others; otherwise the new field
// takes that field's place and it and every later field move up one place.
void AddField(dao::Database &db, const QString &table, const QString &field, int type, int size,
              const QString &defaultValue, int attributes, bool allowZeroLength, bool required,
              const QString &beforeField);
// Rebuild a field with another size or type, keeping its place, its flags, its
// indexes and its relations. A value that does not fit fails with 3163 naming
// the table, the field and the record.
void ResizeField(dao::Database &db, const QString &table, const QString &field, int newSize);
void ChangeFieldType(dao::Database &db, const QString &table, const QString &field, int newType);
void DeleteField(dao::Database &db, const QString &table, const QString &field);
void RenameField(dao::Database &db, const QString &table, const QString &oldName, const QString &newName);
// Ordinal positions 1, 2, 3 ... in the order the fields are listed.
void RenumberFields(dao::Database &db, const QString &table);

void SaveIndex(const dao::Index &index, IndexList &list);
void SaveAndDropIndexes(dao::Database &db, const QString &table, const QString &field, IndexList &list);
void RestoreIndexes(dao::Database &db, const QString &table, const IndexList &list);
void DeleteIndex(dao::Database &db, const QString &table, const QString &index);

void SaveRelation(const dao::Relation &relation, RelationList &list);
void SaveAndDropRelations(dao::Database &db, const QString &table, const QString &field, RelationList &list);
void RestoreRelations(dao::Database &db, const RelationList &list);
void CreateRelation(dao::Database &db, const QString &name, const QString &table, const QString &foreignTable,
                    const QString &field, const QString &foreignField, int attributes);
void SetRelationAttributes(dao::Database &db, const QString &name, int attributes);
void DeleteRelation(dao::Database &db, const QString &name);

void CreateQuery(dao::Database &db, const QString &name, const QString &sql);
void DeleteQuery(dao::Database &db, const QString &name);
void DeleteTable(dao::Database &db, const QString &table);
void RenameTable(dao::Database &db, const QString &oldName, const QString &newName);

// Sets the type (when not 0), the description and the details (when not empty)
// of the document rows with that file name; the values are bound.
void UpdateDocument(dao::Database &db, const QString &fileName, int documentType, const QString &description,
                    const QString &details);
void SetVersion(dao::Database &db, const QString &version);

bool FileExists(const QString &path);
// The part of a path after its last separator ("/" or "\").
QString GetFileName(const QString &path);

// Fails with 3163 naming the table and the first record whose value of `expression`
// (in the database's dialect) is longer than `size` characters. `where` narrows
// the records looked at (empty: all).
void CheckFits(dao::Database &db, const QString &table, const QString &targetField, int size, const QString &expression,
               const QString &where = {});
// The rows of `foreignTable` whose fields (the second of each pair) are all filled and name
// no row of `table` (the first of each pair): the rows that a relation between them breaks.
qint64 RowsBreakingRelation(dao::Database &db, const QString &table, const QString &foreignTable,
                            const QList<QPair<QString, QString>> &fields);
// Fails with 3378 naming the first relation that rows of the database break.
void CheckRelations(dao::Database &db);

}  // namespace modUpdate
