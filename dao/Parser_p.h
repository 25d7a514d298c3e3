#pragma once

// The recursive-descent parser of the dialect: tokens in, syntax tree out. Whatever it does
// not know is refused. Internal to the engine.

#include "dao/Lexer_p.h"
#include "dao/SyntaxTree_p.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

namespace dao::detail {

class Parser {
public:
    explicit Parser(const QString &sql);
    ParsedStatement statement();
    std::vector<ParamDecl> parametersOnly();
    ExprP standaloneExpression();

    // A condition with its order ("[condition] [ORDER BY item [ASC|DESC], ...]") or a field
    // ("expression [AS name]") on its own: the expressions with their places in the text.
    struct Piece {
        ExprP e;
        int start = 0;
        int end = 0;
        bool descending = false;
    };
    struct Described {
        Piece main;  // the condition or the field's expression
        bool hasMain = false;
        std::vector<Piece> order;
        QString alias;
    };
    Described describe(bool field);

private:
    // Where the last token taken ends.
    int lastEnd() const;
    const Token &peek(int ahead = 0) const;
    const Token &next();
    bool isWord(const char *w, int ahead = 0) const;
    bool isSymbol(const char *s, int ahead = 0) const;
    QString near() const;
    void expect(const char *w);
    qint64 expectNumber();
    // item, item ...: one item, then one more after each comma.
    template <class Item>
    void commaList(Item item);

    // A name: plain (not a structural word) or bracketed.
    QString name(const char *what);
    bool atName() const;

    // -- statements --
    std::shared_ptr<Select> selectStatement();
    void selectBody(Select &s);
    QString aliasName();
    std::unique_ptr<Source> joinChain();
    std::unique_ptr<Source> primarySource();
    void insertStatement(ParsedStatement &st);

    // Column names in INSERT and UPDATE may be written as t.Name too.
    QString columnName();
    void updateStatement(ParsedStatement &st);
    void deleteStatement(ParsedStatement &st);

    // -- data definition --
    // "( name, name ... )"
    std::vector<QString> nameList(const char *what);

    // The table of REFERENCES, its fields (may be none: the primary key) and ON ... CASCADE.
    RelationDef references(const QString &foreignTable, const std::vector<QString> &foreignFields);

    // PRIMARY KEY / UNIQUE / FOREIGN KEY ... REFERENCES after "CONSTRAINT name" (or without a
    // name); fields is empty for a column's own constraint, which then names the column.
    void constraint(Definition &d, const QString &table, const QString &constraintName, const QString &column);
    bool atConstraint() const;
    void tableConstraint(Definition &d, const QString &table);

    // name type[(size)] [NOT NULL] [DEFAULT value] [[CONSTRAINT name] PRIMARY KEY | UNIQUE | REFERENCES ...]
    FieldDef columnDefinition(Definition &d, const QString &table);
    void createTableStatement(ParsedStatement &st);
    void alterTableStatement(ParsedStatement &st);
    void createIndexStatement(ParsedStatement &st);
    void dropStatement(ParsedStatement &st);

    // -- expressions --
    ExprP binary(const QString &op, ExprP l, ExprP r);
    ExprP expr();
    ExprP orExpr();
    ExprP andExpr();
    ExprP notExpr();
    ExprP comparison();

    // One level of left-associative binary operators: symbols, or one operator word.
    ExprP leftAssociative(ExprP (Parser::*operand)(), std::initializer_list<const char *> symbols,
                          const char *word = nullptr);
    ExprP concat();
    ExprP additive();
    ExprP modulo();
    ExprP intDivision();
    ExprP multiplicative();
    ExprP unary();
    ExprP power();
    ExprP primary();
    ExprP columnRef();

    QString m_sql;
    std::vector<Token> m_t;
    size_t m_i = 0;
    int m_positional = 0;
};

}  // namespace dao::detail
