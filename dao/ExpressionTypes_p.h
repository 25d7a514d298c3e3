#pragma once

// What the translator knows of an expression's type before any row is read: the names a
// statement can see, and the static type of an expression over them. The money rules rest
// on it (money stays money through +, -, * by whole numbers, money aggregates and IIf), and so
// do date arithmetic and the collation of comparisons. Internal to the engine.

#include "dao/SyntaxTree_p.h"

#include <QString>

#include <vector>

namespace dao::detail {

struct OutColumn {
    QString name;
    int type = 0;
};

// The sources a statement (or a subquery, with its outer statement as parent) reads from.
struct Scope {
    struct Src {
        QString alias;  // the name the source is qualified with
        const TableData *table = nullptr;
        std::vector<OutColumn> columns;  // subqueries and saved queries
    };
    std::vector<Src> sources;
    const Scope *parent = nullptr;

    // Type of a column (0 unknown); found is set when a source has it.
    int columnType(const QString &qualifier, const QString &column, bool *found) const;
    bool hasSource(const QString &qualifier) const;
};

bool isNumericType(int t);
bool isNullLiteral(const Expr &e);
// Date, Now and Time written without parentheses.
bool isNowWord(const QString &n);
// A comparison, a logical operator or a test: a truth value, not a number.
bool isBoolean(const Expr &e);
// A catalog column: it brings its own collation (NOCASE for text).
bool isTableColumn(const Expr &e, const Scope &scope);

class ExpressionTypes {
public:
    // The declared parameters of the statement; the list may grow while it is written.
    explicit ExpressionTypes(const std::vector<ParamDecl> &params) : m_params(params) {}

    const ParamDecl *declared(const QString &name) const;
    // The field type (dbCurrency, dbDate, dbText ...) an expression gives; 0 when only its
    // values tell.
    int staticType(const Expr &e, const Scope &scope) const;
    // A whole number: a whole literal or a field of a whole-number type.
    bool isWhole(const Expr &e, const Scope &scope) const;
    // What money can be added to and stay money: money, whole numbers, a written number,
    // a parameter, Null.
    bool moneyPartner(const Expr &e, const Scope &scope) const;

private:
    const std::vector<ParamDecl> &m_params;
};

}  // namespace dao::detail
