#pragma once

// The syntax tree of a statement, as the parser builds it and the writer reads it.
// Internal to the engine.

#include "dao/Translator_p.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace dao::detail {

// ---- tree ------------------------------------------------------------------------------------
struct Select;

struct Expr {
    enum K {
        Literal,
        Param,
        Column,
        Star,
        Unary,
        Binary,
        Func,
        IsNull,
        In,
        InSelect,
        Between,
        Like,
        Exists,
        SubSelect
    };
    K k = Literal;
    QString op;  // Unary/Binary operator, Func name (upper case, without '$')
    QString funcName;  // as written
    QVariant value;
    bool dateLiteral = false;
    QString qualifier;
    QString name;
    bool quoted = false;
    std::vector<std::unique_ptr<Expr>> args;
    bool negated = false;
    std::shared_ptr<Select> sub;
    int position = 0;  // Param: zero-based '?' number
    int start = -1;  // Column: its place in the statement text, qualifier and brackets included
    int end = -1;
};
using ExprP = std::unique_ptr<Expr>;

struct Source {
    enum K {
        Table,
        Sub,
        Join
    };
    K k = Table;
    QString name;
    QString alias;
    std::shared_ptr<Select> sub;
    QString joinType;  // INNER, LEFT, RIGHT
    std::unique_ptr<Source> left;
    std::unique_ptr<Source> right;
    ExprP on;
};

struct SelectItem {
    ExprP expr;
    QString alias;
    bool star = false;
    QString starQualifier;
};

struct OrderItem {
    ExprP expr;
    bool desc = false;
};

struct Select {
    bool distinct = false;
    bool distinctRow = false;
    qint64 top = -1;
    bool topPercent = false;
    std::vector<SelectItem> items;
    std::vector<std::unique_ptr<Source>> from;
    ExprP where;
    std::vector<ExprP> groupBy;
    ExprP having;
    std::vector<OrderItem> orderBy;
    std::shared_ptr<Select> unionNext;
    bool unionAll = false;
    // TRANSFORM
    bool transform = false;
    ExprP transformExpr;
    ExprP pivot;
    std::vector<ExprP> pivotIn;
};

struct ParamDecl {
    QString name;
    int type = 0;
};

struct Assignment {
    QString qualifier;
    QString column;
    ExprP value;
};

struct ParsedStatement {
    enum K {
        SelectK,
        Insert,
        Update,
        Delete,
        CreateIndexK,
        DropTableK,
        DropIndexK,
        DefinitionK
    };
    K k = SelectK;
    std::vector<ParamDecl> params;
    std::shared_ptr<Select> select;
    QString table;
    std::vector<QString> columns;  // INSERT column list
    std::vector<std::vector<ExprP>> values;  // INSERT VALUES rows
    std::vector<Assignment> sets;  // UPDATE
    ExprP where;  // UPDATE / DELETE
    IndexDef index;  // CREATE INDEX
    QString indexName;  // DROP INDEX
    std::unique_ptr<Source> source;  // UPDATE / DELETE over joined tables
    QString targetQualifier;  // DELETE t.* FROM ...: the table rows go from
    Translation::Kind definitionKind = Translation::CreateTable;  // CREATE TABLE, ALTER TABLE
    Definition definition;
};

}  // namespace dao::detail
