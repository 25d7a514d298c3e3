#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// Plain, declarative description of a database schema: what the catalog of a
// database holds, written as data so that the code that creates a new database,
// the update steps and the tests all read the same definitions.
namespace dao::schema {

// Engine type codes (the same numbers as dao::FieldType).
enum TypeCode : int {
    kBoolean = 1,
    kByte = 2,
    kInteger = 3,
    kLong = 4,
    kCurrency = 5,
    kSingle = 6,
    kDouble = 7,
    kDate = 8,
    kText = 10,
    kMemo = 12
};
inline constexpr int kAutoIncrement = 16;
inline constexpr int kCascadeUpdate = 256;
inline constexpr int kCascadeDelete = 4096;
inline constexpr int kCascadeBoth = kCascadeUpdate | kCascadeDelete;  // 4352

// Who puts a definition into a database: the update chain (everything a
// converted database has, kept fields included) or the main program itself
// (what it needs and no update step installs).
enum class Origin {
    UpdateChain,
    MainProgram
};

struct FieldSpec {
    QString name;
    int type = kText;
    int size = 0;  // Text: maximum length; 0 for every other type
    QString defaultValue;  // null: no default; otherwise the default's text
    int attributes = 0;  // kAutoIncrement for a key
    bool allowZeroLength = false;  // meaningful for Text and Memo only
    bool required = false;
    Origin origin = Origin::UpdateChain;
    // Where the 7.00 schema places the field: after all other fields of its table, or
    // immediately before another field. Fields added later keep clear of both.
    bool atEnd = false;
    QString placedBefore;

    bool isAutoNumber() const { return (attributes & kAutoIncrement) != 0; }
    bool hasDefault() const { return !defaultValue.isNull(); }
};

struct IndexFieldSpec {
    QString name;
    bool descending = false;
};

struct IndexSpec {
    QString name;
    QList<IndexFieldSpec> fields;
    bool primary = false;
    bool unique = false;
    bool required = false;
    bool ignoreNulls = false;
    Origin origin = Origin::UpdateChain;
};

struct TableSpec {
    QString name;
    std::vector<FieldSpec> fields;  // in catalog order: ordinal position = index + 1
    std::vector<IndexSpec> indexes;  // in creation order
    Origin origin = Origin::UpdateChain;

    // Null when the table has no field (or index) of that name; names compare
    // without regard to case.
    const FieldSpec *field(const QString &fieldName) const;
    const IndexSpec *index(const QString &indexName) const;
    // 1-based ordinal position, 0 when the field is unknown.
    int ordinalPosition(const QString &fieldName) const;
    QStringList fieldNames() const;
};

struct RelationSpec {
    QString name;
    QString table;  // the primary side
    QString foreignTable;  // the side that refers to it
    QList<QPair<QString, QString>> fields;  // (field in table, field in foreign table)
    int attributes = 0;
    Origin origin = Origin::UpdateChain;
};

struct QuerySpec {
    QString name;
    QString sql;
};

// Rows that a database starts with, inserted in this order (auto-numbers
// follow the order). Values: QVariant() for NULL.
struct RowsSpec {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
    Origin origin = Origin::UpdateChain;
};

struct SchemaSpec {
    std::vector<TableSpec> tables;  // catalog order
    std::vector<RelationSpec> relations;  // creation order
    std::vector<QuerySpec> queries;  // creation order
    std::vector<RowsSpec> rows;  // insertion order

    const TableSpec *table(const QString &tableName) const;
    const RelationSpec *relation(const QString &relationName) const;
    const QuerySpec *query(const QString &queryName) const;
};

}  // namespace dao::schema
