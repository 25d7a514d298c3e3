#pragma once

// The writer of SQLite text from a parsed statement: every identifier quoted, every literal
// bound as a parameter, the dialect's operators and functions as the engine's own (dao_*).
// Statements and SELECT are written in Translator.cpp, expressions in WriterExpressions.cpp;
// the types they go by come from ExpressionTypes. Internal to the engine.

#include "dao/ExpressionTypes_p.h"
#include "dao/SyntaxTree_p.h"
#include "dao/Translator_p.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace dao::detail {

class Writer {
public:
    Writer(const CatalogData &cat, const ValueFetcher &fetch, Translation &out) : m_cat(cat), m_fetch(fetch), m_out(out)
    {
    }

    void declare(const std::vector<ParamDecl> &params);
    void statement(ParsedStatement &st);

private:
    // A value is wanted, or a condition (comparisons are not numbers in SQLite's WHERE).
    enum class Ctx {
        Value,
        Bool
    };

    const TableData &table(const QString &name);
    QString bindValue(const QVariant &v);
    QString bindNamed(const ParamDecl &p);
    static QString conversion(int type, const QString &inner);

    // ---- statements (Translator.cpp)
    void insert(ParsedStatement &st);
    // The table of a joined source that rows are changed in: the one named (t.*, t.Field), or
    // the only table.
    const Scope::Src &targetOf(const Scope &scope, const QString &qualifier);
    // DELETE t.* FROM a JOIN b ...: the rows of t that the join finds.
    void joinedDelete(ParsedStatement &st);
    // UPDATE a JOIN b ... SET t.F = ...: each value is read through the join for the row it changes.
    void joinedUpdate(ParsedStatement &st);
    void update(ParsedStatement &st);

    QString source(Source &src, Scope &scope, const Scope *outer);
    void starColumns(const Scope &scope, const QString &qualifier, std::vector<OutColumn> *cols);
    // The SELECT text. targetTypes: conversions for INSERT ... SELECT; extra: more columns.
    QString select(Select &s, const Scope *outer, std::vector<OutColumn> *cols, bool top,
                   const std::vector<int> *targetTypes = nullptr, const QStringList &extra = {});

    // What the dialect refuses in grouped and distinct queries.
    static bool isAggregate(const Expr &e);
    static bool containsAggregate(const Expr &e);
    // The same expression written twice (names without regard to case).
    static bool sameExpr(const Expr &a, const Expr &b);
    // Every field of a grouped query is grouped on or inside an aggregate.
    void checkGrouped(const Expr &e, const Select &s, const QHash<QString, const Expr *> &aliases);
    void checkAggregates(const Select &s, const QHash<QString, const Expr *> &aliases);

    // DISTINCTROW: a row for each distinct combination of the source records whose fields are
    // selected, so that a record joined to several others is listed once. Nothing to do when
    // every source is selected from, or when the statement groups or aggregates already.
    void usedSources(const Expr &e, const Scope &scope, QSet<QString> *used, bool *unknown);
    QStringList distinctRowGroups(const Select &s, const Scope &scope);

    // TOP n keeps the rows that tie with the last one on the order; TOP n PERCENT takes that share
    // of the rows, rounded up.
    QString limit(Select &s, const Scope &scope, const QHash<QString, const Expr *> &aliases, const QString &body,
                  const QString &statement);
    QString orderTerm(OrderItem &o, const Scope &scope);

    // ---- expressions (WriterExpressions.cpp)
    QString expr(const Expr &e, Ctx ctx, const Scope &scope, int targetType = 0);
    QString exprInner(const Expr &e, Ctx ctx, const Scope &scope, int targetType);
    QString column(const Expr &e, const Scope &scope);
    // A value compared with a date: texts and parameters become dates first.
    QString dateOperand(const Expr &e, const Scope &scope, int otherType);
    // A value compared with money is taken to four places first, as money would hold it.
    static QString moneyOperand(const QString &text, const Expr &e, int type, int otherType);
    // An operand turned into text: a date reads as its short form ("1/2/2003"), not as stored.
    QString asText(const Expr &e, const Scope &scope);
    QString binaryExpr(const Expr &e, const Scope &scope, int targetType);
    QString function(const Expr &e, Ctx ctx, const Scope &scope, int targetType);
    // Text compares without regard to case, whatever its source (a column, an expression, a
    // column of a subquery); numbers and dates need no collation. Text columns are NOCASE
    // themselves, so their indexes serve the comparison.
    QString collate(const Expr &l, const Expr *r, const Scope &scope);

    const CatalogData &m_cat;
    const ValueFetcher &m_fetch;
    Translation &m_out;
    std::vector<ParamDecl> m_params;
    ExpressionTypes m_types{m_params};
    QHash<QString, int> m_namedSlot;
    std::vector<const QHash<QString, const Expr *> *> m_aliasStack;
    QString m_currentAlias;
    bool m_inSelectList = false;
    QSet<QString> m_aliasBusy;
    QString m_pivotCondition;
    bool m_inAggregate = false;
    int m_depth = 0;
};

}  // namespace dao::detail
