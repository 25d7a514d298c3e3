#pragma once

// The one translator from the Jet dialect to SQLite. Statements are tokenized and
// parsed into a tree; the SQLite text is written from the tree with every identifier
// quoted and every literal bound as a parameter. Whatever the parser does not know
// is refused with an error; nothing is passed through.

#include "dao/Core_p.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace dao::detail {

struct Binding {
    enum Kind {
        Value,
        Positional,
        Named
    };
    Kind kind = Value;
    QVariant value;  // Value
    int position = 0;  // Positional: zero-based '?' number
    QString name;  // Named: declared parameter
    int type = 0;  // Named: declared type as a FieldType (0: as given)
};

// A data-definition statement, carried out through the catalog.
struct Definition {
    TableData table;  // CREATE TABLE: the new table, its indexes included
    FieldDef field;  // ADD COLUMN
    QString column;  // DROP COLUMN
    std::vector<IndexDef> indexes;  // ADD COLUMN / ADD CONSTRAINT: PRIMARY KEY, UNIQUE
    // FOREIGN KEY / REFERENCES; a relation field without a primary name takes the primary key's.
    std::vector<RelationDef> relations;
    QString constraint;  // DROP CONSTRAINT
};

struct Translation {
    enum Kind {
        Select,
        Action,
        CreateIndex,
        DropTable,
        DropIndex,
        CreateTable,
        AddColumn,
        DropColumn,
        AddConstraint,
        DropConstraint
    };
    Kind kind = Select;
    QString sql;
    std::vector<Binding> bindings;  // bindings[i] is ?(i+1)
    int positionalCount = 0;  // '?' markers in the text
    QStringList declared;  // declared parameter names, in order
    std::vector<int> columnTypes;  // static output types when known (0: by value)
    bool insertsIntoAutoNumber = false;
    QString table;  // CreateIndex / DropTable / DropIndex
    QString target;  // Action: the table whose rows an INSERT or UPDATE writes
    IndexDef index;  // CreateIndex
    QString indexName;  // DropIndex
    Definition definition;  // CreateTable ... DropConstraint
    bool dependsOnData = false;  // a cross-tab whose columns were read from the rows
};

// Runs a selecting statement and returns the first column's values (dynamic pivots).
using ValueFetcher = std::function<std::vector<QVariant>(const Translation &)>;

Translation translateStatement(const CatalogData &catalog, const QString &sql, const ValueFetcher &fetch);

// The declared parameter names of a statement (PARAMETERS ...), in order.
QStringList declaredParameters(const QString &sql);

// Parses a field's default text; true with a constant value when it is one literal.
bool constantDefault(const QString &text, QVariant *value);

// Converts a caller's value for a declared parameter type.
QVariant convertForType(const QVariant &value, int type);

}  // namespace dao::detail
