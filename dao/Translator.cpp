#include "dao/Translator.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <memory>

namespace dao::detail {

namespace {

// ---- tokens ----------------------------------------------------------------------------------
enum class Tok { End, Name, Quoted, String, Number, Date, Symbol, Param };

struct Token {
    Tok kind = Tok::End;
    QString text;  // name, symbol, or the literal's source text
    QVariant value;
    int pos = 0;
};

[[noreturn]] void syntax(const QString &what)
{
    raise(errSyntax, what);
}

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// A date literal as written, whatever the zone: the common forms, year/month/day, day/month/year
// when the first number cannot be a month, and month/day in the current year.
std::optional<QDateTime> dateLiteralValue(const QString &body)
{
    static const QRegularExpression ymd(QStringLiteral(R"(^(\d{4})[/.](\d{1,2})[/.](\d{1,2})(\s+.+)?$)"));
    static const QRegularExpression dmy(QStringLiteral(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{4}|\d{2})(\s+.+)?$)"));
    static const QRegularExpression md(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})(\s+.+)?$)"));
    QString t = body;
    if (const auto m = ymd.match(body); m.hasMatch())
        t = QStringLiteral("%1-%2-%3%4").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
    else if (const auto d = dmy.match(body); d.hasMatch() && d.captured(1).toInt() > 12 && d.captured(3).toInt() <= 12)
        t = QStringLiteral("%1/%2/%3%4").arg(d.captured(3), d.captured(1), d.captured(4), d.captured(5));
    else if (const auto n = md.match(body); n.hasMatch())
        t = QStringLiteral("%1/%2/%3%4").arg(n.captured(1), n.captured(2)).arg(Clock::today().year()).arg(n.captured(3));
    return vb::parseDateTime(t, Qt::UTC);
}

std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    const int n = int(s.size());
    int i = 0;
    while (true) {
        while (i < n && s[i].isSpace())
            ++i;
        Token t;
        t.pos = i;
        if (i >= n) {
            out.push_back(t);
            return out;
        }
        const QChar c = s[i];
        if (isNameStart(c)) {
            int j = i + 1;
            while (j < n && isNamePart(s[j]))
                ++j;
            if (j < n && s[j] == QLatin1Char('$'))
                ++j;
            t.kind = Tok::Name;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('[')) {
            const int j = int(s.indexOf(QLatin1Char(']'), i + 1));
            if (j < 0)
                syntax(QStringLiteral("a bracketed name is not closed: %1").arg(s.mid(i, 40)));
            t.kind = Tok::Quoted;
            t.text = s.mid(i + 1, j - i - 1);
            if (t.text.isEmpty() || t.text.contains(QLatin1Char('[')))
                syntax(QStringLiteral("invalid bracketed name: %1").arg(s.mid(i, j - i + 1)));
            i = j + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString text;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += s[j++];
            }
            if (!closed)
                syntax(QStringLiteral("a text literal is not closed: %1").arg(s.mid(i, 40)));
            t.kind = Tok::String;
            t.text = s.mid(i, j - i);
            t.value = text;
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            bool real = false;
            if (j < n && s[j] == QLatin1Char('.')) {
                real = true;
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    real = true;
                    j = k;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
            }
            if (j < n && isNameStart(s[j]))
                syntax(QStringLiteral("invalid number: %1").arg(s.mid(i, j - i + 1)));
            t.kind = Tok::Number;
            t.text = s.mid(i, j - i);
            bool ok = false;
            if (!real) {
                const qlonglong v = t.text.toLongLong(&ok);
                if (ok)
                    t.value = v;
            }
            if (!ok)
                t.value = t.text.toDouble(&ok);
            if (!ok)
                syntax(QStringLiteral("invalid number: %1").arg(t.text));
            i = j;
        } else if (c == QLatin1Char('#')) {
            const int j = int(s.indexOf(QLatin1Char('#'), i + 1));
            if (j < 0)
                syntax(QStringLiteral("a date literal is not closed: %1").arg(s.mid(i, 40)));
            const QString body = s.mid(i + 1, j - i - 1).trimmed();
            const auto when = dateLiteralValue(body);
            if (!when || !when->isValid())
                syntax(QStringLiteral("invalid date literal #%1#").arg(body));
            t.kind = Tok::Date;
            t.text = s.mid(i, j - i + 1);
            t.value = vb::toStorageText(*when);
            i = j + 1;
        } else {
            static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="),
                                                QStringLiteral(">=")};
            const QString two = s.mid(i, 2);
            if (twoChar.contains(two)) {
                t.kind = Tok::Symbol;
                t.text = two;
                i += 2;
            } else if (QStringLiteral("()=<>,;.+-*/\\&^").contains(c)) {
                t.kind = Tok::Symbol;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char('?')) {
                t.kind = Tok::Param;
                t.text = c;
                ++i;
            } else {
                syntax(QStringLiteral("unexpected character '%1' at position %2").arg(c).arg(i + 1));
            }
        }
        out.push_back(t);
    }
}

// ---- tree ------------------------------------------------------------------------------------
struct Select;

struct Expr {
    enum K { Literal, Param, Column, Star, Unary, Binary, Func, IsNull, In, InSelect, Between, Like,
             Exists, SubSelect };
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
};
using ExprP = std::unique_ptr<Expr>;

struct Source {
    enum K { Table, Sub, Join };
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
    enum K { SelectK, Insert, Update, Delete, CreateIndexK, DropTableK, DropIndexK, DefinitionK };
    K k = SelectK;
    std::vector<ParamDecl> params;
    std::shared_ptr<Select> select;
    QString table;
    std::vector<QString> columns;        // INSERT column list
    std::vector<std::vector<ExprP>> values;  // INSERT VALUES rows
    std::vector<Assignment> sets;        // UPDATE
    ExprP where;                          // UPDATE / DELETE
    IndexDef index;                       // CREATE INDEX
    QString indexName;                    // DROP INDEX
    std::unique_ptr<Source> source;       // UPDATE / DELETE over joined tables
    QString targetQualifier;              // DELETE t.* FROM ...: the table rows go from
    Translation::Kind definitionKind = Translation::CreateTable;  // CREATE TABLE, ALTER TABLE
    Definition definition;
};

int paramTypeCode(const QString &word)
{
    static const QHash<QString, int> types = {
        {QStringLiteral("TEXT"), dbText}, {QStringLiteral("CHAR"), dbText},
        {QStringLiteral("VARCHAR"), dbText}, {QStringLiteral("STRING"), dbText},
        {QStringLiteral("MEMO"), dbMemo}, {QStringLiteral("LONGTEXT"), dbMemo},
        {QStringLiteral("DATETIME"), dbDate}, {QStringLiteral("DATE"), dbDate},
        {QStringLiteral("TIME"), dbDate}, {QStringLiteral("LONG"), dbLong},
        {QStringLiteral("INTEGER"), dbLong}, {QStringLiteral("INT"), dbLong},
        {QStringLiteral("SHORT"), dbInteger}, {QStringLiteral("SMALLINT"), dbInteger},
        {QStringLiteral("BYTE"), dbByte}, {QStringLiteral("DOUBLE"), dbDouble},
        {QStringLiteral("FLOAT"), dbDouble}, {QStringLiteral("IEEEDOUBLE"), dbDouble},
        {QStringLiteral("SINGLE"), dbSingle}, {QStringLiteral("REAL"), dbSingle},
        {QStringLiteral("IEEESINGLE"), dbSingle}, {QStringLiteral("CURRENCY"), dbCurrency},
        {QStringLiteral("MONEY"), dbCurrency}, {QStringLiteral("BIT"), dbBoolean},
        {QStringLiteral("YESNO"), dbBoolean}, {QStringLiteral("LOGICAL"), dbBoolean},
        {QStringLiteral("BOOLEAN"), dbBoolean}, {QStringLiteral("VALUE"), 0},
    };
    const auto it = types.find(word.toUpper());
    if (it == types.end())
        syntax(QStringLiteral("unknown parameter type '%1'").arg(word));
    return it.value();
}

// A column's type in CREATE TABLE / ALTER TABLE: the parameter types plus the counter.
// A text without a size holds 255 characters.
FieldDef columnTypeOf(const QString &word)
{
    FieldDef f;
    const QString upper = word.toUpper();
    if (upper == QLatin1String("COUNTER") || upper == QLatin1String("AUTOINCREMENT")) {
        f.type = dbLong;
        f.attributes = dbAutoIncrField;
        return f;
    }
    f.type = paramTypeCode(word);
    if (f.type == 0)
        syntax(QStringLiteral("'%1' is not a field type").arg(word));
    if (f.type == dbText)
        f.size = 255;
    return f;
}

// Words that end an expression or a name list; never taken as a field name unless bracketed.
bool isStructural(const QString &upper)
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
        QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("HAVING"),
        QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("BY"),
        QStringLiteral("ON"), QStringLiteral("JOIN"), QStringLiteral("INNER"),
        QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("OUTER"),
        QStringLiteral("UNION"), QStringLiteral("AS"), QStringLiteral("IN"), QStringLiteral("IS"),
        QStringLiteral("LIKE"), QStringLiteral("BETWEEN"), QStringLiteral("PIVOT"),
        QStringLiteral("TRANSFORM"), QStringLiteral("SET"), QStringLiteral("VALUES"),
        QStringLiteral("INTO"), QStringLiteral("XOR"), QStringLiteral("EQV"),
        QStringLiteral("IMP"), QStringLiteral("MOD"), QStringLiteral("DISTINCT"),
        QStringLiteral("DISTINCTROW"), QStringLiteral("TOP"), QStringLiteral("ASC"),
        QStringLiteral("DESC"), QStringLiteral("WITH"), QStringLiteral("EXISTS"),
        QStringLiteral("NULL"), QStringLiteral("ALL"), QStringLiteral("PARAMETERS"),
    };
    return words.contains(upper);
}

// ---- parser ----------------------------------------------------------------------------------
class Parser {
public:
    Parser(const QString &sql) : m_sql(sql), m_t(tokenize(sql)) {}

    ParsedStatement statement()
    {
        ParsedStatement st;
        if (isWord("PARAMETERS")) {
            next();
            while (true) {
                ParamDecl p;
                p.name = name("a parameter name");
                const Token &t = peek();
                if (t.kind != Tok::Name)
                    syntax(QStringLiteral("a parameter type is expected after '%1'").arg(p.name));
                p.type = paramTypeCode(next().text);
                if (isWord("(")) {  // Text(50)
                    next();
                    expectNumber();
                    expect(")");
                }
                st.params.push_back(p);
                if (isSymbol(",")) {
                    next();
                    continue;
                }
                break;
            }
            expect(";");
        }
        if (isWord("SELECT") || isWord("TRANSFORM")) {
            st.k = ParsedStatement::SelectK;
            st.select = selectStatement();
        } else if (isWord("INSERT")) {
            insertStatement(st);
        } else if (isWord("UPDATE")) {
            updateStatement(st);
        } else if (isWord("DELETE")) {
            deleteStatement(st);
        } else if (isWord("CREATE") && isWord("TABLE", 1)) {
            createTableStatement(st);
        } else if (isWord("ALTER")) {
            alterTableStatement(st);
        } else if (isWord("CREATE")) {
            createIndexStatement(st);
        } else if (isWord("DROP")) {
            dropStatement(st);
        } else {
            raise(errNotAStatement, m_sql.trimmed().left(60));
        }
        if (isSymbol(";"))
            next();
        if (peek().kind != Tok::End)
            raise(errTextAfterEnd, m_sql.mid(peek().pos).left(60));
        return st;
    }

    std::vector<ParamDecl> parametersOnly()
    {
        std::vector<ParamDecl> out;
        if (!isWord("PARAMETERS"))
            return out;
        ParsedStatement st = statement();
        return st.params;
    }

    ExprP standaloneExpression()
    {
        ExprP e = expr();
        if (peek().kind != Tok::End)
            raise(errTextAfterEnd, m_sql.mid(peek().pos).left(60));
        return e;
    }

private:
    const Token &peek(int ahead = 0) const
    {
        const size_t i = std::min(m_i + size_t(ahead), m_t.size() - 1);
        return m_t[i];
    }
    const Token &next()
    {
        const Token &t = m_t[m_i];
        if (m_i + 1 < m_t.size())
            ++m_i;
        return t;
    }
    bool isWord(const char *w, int ahead = 0) const
    {
        const Token &t = peek(ahead);
        if (t.kind == Tok::Name)
            return t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
        if (t.kind == Tok::Symbol)
            return t.text == QLatin1String(w);
        return false;
    }
    bool isSymbol(const char *s, int ahead = 0) const
    {
        const Token &t = peek(ahead);
        return t.kind == Tok::Symbol && t.text == QLatin1String(s);
    }
    QString near() const
    {
        const Token &t = peek();
        if (t.kind == Tok::End)
            return QStringLiteral("the end of the statement");
        return QStringLiteral("'%1'").arg(m_sql.mid(t.pos).left(40));
    }
    void expect(const char *w)
    {
        if (!isWord(w))
            syntax(QStringLiteral("'%1' expected before %2").arg(QLatin1String(w), near()));
        next();
    }
    qint64 expectNumber()
    {
        if (peek().kind != Tok::Number || peek().value.typeId() != QMetaType::LongLong)
            syntax(QStringLiteral("a whole number expected before %1").arg(near()));
        return next().value.toLongLong();
    }
    // item, item ...: one item, then one more after each comma.
    template <class Item>
    void commaList(Item item)
    {
        while (true) {
            item();
            if (!isSymbol(","))
                return;
            next();
        }
    }

    // A name: plain (not a structural word) or bracketed.
    QString name(const char *what)
    {
        const Token &t = peek();
        if (t.kind == Tok::Quoted)
            return next().text;
        if (t.kind == Tok::Name && !isStructural(t.text.toUpper()) && !t.text.endsWith(QLatin1Char('$')))
            return next().text;
        syntax(QStringLiteral("%1 expected before %2").arg(QLatin1String(what), near()));
    }
    bool atName() const
    {
        const Token &t = peek();
        return t.kind == Tok::Quoted || (t.kind == Tok::Name && !isStructural(t.text.toUpper()));
    }

    // -- statements --
    std::shared_ptr<Select> selectStatement()
    {
        auto s = std::make_shared<Select>();
        if (isWord("TRANSFORM")) {
            next();
            s->transform = true;
            s->transformExpr = expr();
            if (isWord("AS")) {  // the value's own name is not used for the pivot columns
                next();
                name("a name");
            }
            if (!isWord("SELECT"))
                syntax(QStringLiteral("SELECT expected after the TRANSFORM value, before %1").arg(near()));
        }
        selectBody(*s);
        if (s->transform) {
            expect("PIVOT");
            s->pivot = concat();  // IN after it lists the columns
            if (isWord("IN")) {
                next();
                expect("(");
                while (true) {
                    s->pivotIn.push_back(expr());
                    if (isSymbol(",")) {
                        next();
                        continue;
                    }
                    break;
                }
                expect(")");
            }
            if (s->groupBy.empty())
                syntax(QStringLiteral("a TRANSFORM query needs GROUP BY"));
        }
        return s;
    }

    void selectBody(Select &s)
    {
        expect("SELECT");
        if (isWord("DISTINCT")) {
            next();
            s.distinct = true;
        } else if (isWord("DISTINCTROW")) {
            next();
            s.distinctRow = true;
        } else if (isWord("ALL")) {
            next();
        }
        if (isWord("TOP")) {
            next();
            s.top = expectNumber();
            if (isWord("PERCENT")) {
                next();
                s.topPercent = true;
            }
        }
        while (true) {
            SelectItem item;
            if (isSymbol("*")) {
                next();
                item.star = true;
            } else if ((peek().kind == Tok::Name || peek().kind == Tok::Quoted) && isSymbol(".", 1)
                       && isSymbol("*", 2)) {
                item.star = true;
                item.starQualifier = next().text;
                next();
                next();
            } else {
                item.expr = expr();
                if (isWord("AS")) {
                    next();
                    item.alias = aliasName();
                }
            }
            s.items.push_back(std::move(item));
            if (isSymbol(",")) {
                next();
                continue;
            }
            break;
        }
        if (isWord("INTO"))
            syntax(QStringLiteral("SELECT ... INTO is not supported"));
        if (isWord("FROM")) {
            next();
            while (true) {
                s.from.push_back(joinChain());
                if (isSymbol(",")) {
                    next();
                    continue;
                }
                break;
            }
        }
        if (isWord("WHERE")) {
            next();
            s.where = expr();
        }
        if (isWord("GROUP")) {
            next();
            expect("BY");
            while (true) {
                s.groupBy.push_back(expr());
                if (isSymbol(",")) {
                    next();
                    continue;
                }
                break;
            }
        }
        if (isWord("HAVING")) {
            next();
            s.having = expr();
        }
        if (isWord("UNION") && !s.transform) {
            next();
            if (isWord("ALL")) {
                next();
                s.unionAll = true;
            }
            s.unionNext = std::make_shared<Select>();
            selectBody(*s.unionNext);
            return;  // ORDER BY (if any) was read by the last part
        }
        if (isWord("ORDER")) {
            next();
            expect("BY");
            while (true) {
                OrderItem o;
                o.expr = expr();
                if (isWord("ASC")) {
                    next();
                } else if (isWord("DESC")) {
                    next();
                    o.desc = true;
                }
                s.orderBy.push_back(std::move(o));
                if (isSymbol(",")) {
                    next();
                    continue;
                }
                break;
            }
        }
    }

    QString aliasName()
    {
        if (peek().kind == Tok::String)
            return next().value.toString();
        if (peek().kind == Tok::Name || peek().kind == Tok::Quoted)
            return next().text;
        syntax(QStringLiteral("a name expected after AS, before %1").arg(near()));
    }

    std::unique_ptr<Source> joinChain()
    {
        auto left = primarySource();
        while (true) {
            QString type;
            if (isWord("INNER") && isWord("JOIN", 1)) {
                type = QStringLiteral("INNER");
                next();
            } else if ((isWord("LEFT") || isWord("RIGHT"))
                       && (isWord("JOIN", 1) || (isWord("OUTER", 1) && isWord("JOIN", 2)))) {
                type = next().text.toUpper();
                if (isWord("OUTER"))
                    next();
            } else if (isWord("JOIN")) {
                type = QStringLiteral("INNER");
            } else {
                break;
            }
            expect("JOIN");
            auto j = std::make_unique<Source>();
            j->k = Source::Join;
            j->joinType = type;
            j->left = std::move(left);
            j->right = primarySource();
            expect("ON");
            j->on = expr();
            left = std::move(j);
        }
        return left;
    }

    std::unique_ptr<Source> primarySource()
    {
        auto s = std::make_unique<Source>();
        if (isSymbol("(")) {
            next();
            if (isWord("SELECT")) {
                s->k = Source::Sub;
                s->sub = std::make_shared<Select>();
                selectBody(*s->sub);
                expect(")");
            } else {
                s = joinChain();
                expect(")");
                return s;
            }
        } else {
            s->k = Source::Table;
            s->name = name("a table or query name");
        }
        if (isWord("AS")) {
            next();
            s->alias = name("an alias");
        } else if (atName()) {
            s->alias = name("an alias");
        }
        if (s->k == Source::Sub && s->alias.isEmpty())
            syntax(QStringLiteral("a subquery in FROM needs a name (AS ...)"));
        return s;
    }

    void insertStatement(ParsedStatement &st)
    {
        next();
        expect("INTO");
        st.k = ParsedStatement::Insert;
        st.table = name("a table name");
        if (isSymbol("(") && !isWord("SELECT", 1)) {
            next();
            while (true) {
                st.columns.push_back(columnName());
                if (isSymbol(",")) {
                    next();
                    continue;
                }
                break;
            }
            expect(")");
        }
        if (isWord("VALUES")) {
            next();
            expect("(");
            std::vector<ExprP> row;
            while (true) {
                row.push_back(expr());
                if (isSymbol(",")) {
                    next();
                    continue;
                }
                break;
            }
            expect(")");
            st.values.push_back(std::move(row));
        } else if (isWord("SELECT")) {
            st.select = std::make_shared<Select>();
            selectBody(*st.select);
        } else {
            syntax(QStringLiteral("VALUES or SELECT expected before %1").arg(near()));
        }
    }

    // Column names in INSERT and UPDATE may be written as t.Name too.
    QString columnName()
    {
        QString n;
        if (peek().kind == Tok::Name || peek().kind == Tok::Quoted)
            n = next().text;
        else
            syntax(QStringLiteral("a field name expected before %1").arg(near()));
        if (isSymbol(".")) {
            next();
            if (peek().kind == Tok::Name || peek().kind == Tok::Quoted)
                n = next().text;
            else
                syntax(QStringLiteral("a field name expected before %1").arg(near()));
        }
        return n;
    }

    void updateStatement(ParsedStatement &st)
    {
        next();
        st.k = ParsedStatement::Update;
        auto source = joinChain();
        if (source->k == Source::Table && source->alias.isEmpty())
            st.table = source->name;
        else
            st.source = std::move(source);
        expect("SET");
        while (true) {
            Assignment a;
            if ((peek().kind == Tok::Name || peek().kind == Tok::Quoted) && isSymbol(".", 1))
                a.qualifier = peek().text;
            a.column = columnName();
            expect("=");
            a.value = expr();
            st.sets.push_back(std::move(a));
            if (isSymbol(",")) {
                next();
                continue;
            }
            break;
        }
        if (isWord("WHERE")) {
            next();
            st.where = expr();
        }
    }

    void deleteStatement(ParsedStatement &st)
    {
        next();
        st.k = ParsedStatement::Delete;
        if (isSymbol("*")) {
            next();
        } else if ((peek().kind == Tok::Name || peek().kind == Tok::Quoted) && isSymbol(".", 1)
                   && isSymbol("*", 2)) {
            st.targetQualifier = next().text;
            next();
            next();
        }
        expect("FROM");
        auto source = joinChain();
        if (source->k == Source::Table && source->alias.isEmpty())
            st.table = source->name;
        else
            st.source = std::move(source);
        if (isWord("WHERE")) {
            next();
            st.where = expr();
        }
    }

    // -- data definition --
    // "( name, name ... )"
    std::vector<QString> nameList(const char *what)
    {
        expect("(");
        std::vector<QString> names;
        commaList([&] { names.push_back(name(what)); });
        expect(")");
        return names;
    }

    // The table of REFERENCES, its fields (may be none: the primary key) and ON ... CASCADE.
    RelationDef references(const QString &foreignTable, const std::vector<QString> &foreignFields)
    {
        expect("REFERENCES");
        RelationDef r;
        r.table = name("a table name");
        r.foreignTable = foreignTable;
        std::vector<QString> primary;
        if (isSymbol("("))
            primary = nameList("a field name");
        if (!primary.empty() && primary.size() != foreignFields.size())
            raise(errRelationFields, r.table);
        for (size_t i = 0; i < foreignFields.size(); ++i)
            r.fields.push_back({primary.empty() ? QString() : primary[i], foreignFields[i]});
        while (isWord("ON")) {
            next();
            const bool update = isWord("UPDATE");
            if (!update && !isWord("DELETE"))
                syntax(QStringLiteral("UPDATE or DELETE expected after ON, before %1").arg(near()));
            next();
            if (isWord("CASCADE")) {
                next();
                r.attributes |= update ? dbRelationUpdateCascade : dbRelationDeleteCascade;
            } else if (isWord("NO") && isWord("ACTION", 1)) {
                next();
                next();
            } else {
                syntax(QStringLiteral("CASCADE or NO ACTION expected before %1").arg(near()));
            }
        }
        return r;
    }

    // PRIMARY KEY / UNIQUE / FOREIGN KEY ... REFERENCES after "CONSTRAINT name" (or without a
    // name); fields is empty for a column's own constraint, which then names the column.
    void constraint(Definition &d, const QString &table, const QString &constraintName, const QString &column)
    {
        if (isWord("PRIMARY") || isWord("UNIQUE")) {
            IndexDef i;
            i.primary = isWord("PRIMARY");
            next();
            if (i.primary)
                expect("KEY");
            i.unique = true;
            i.required = i.primary;
            const std::vector<QString> fields = column.isEmpty() ? nameList("a field name") : std::vector<QString>{column};
            for (const QString &f : fields)
                i.fields.push_back({f, 0});
            i.name = !constraintName.isEmpty() ? constraintName : i.primary ? QStringLiteral("PrimaryKey") : fields.front();
            d.indexes.push_back(i);
        } else if (isWord("FOREIGN") || isWord("REFERENCES")) {
            std::vector<QString> fields{column};
            if (isWord("FOREIGN")) {
                next();
                expect("KEY");
                fields = nameList("a field name");
            } else if (column.isEmpty()) {
                syntax(QStringLiteral("FOREIGN KEY expected before %1").arg(near()));
            }
            RelationDef r = references(table, fields);
            r.name = constraintName;
            d.relations.push_back(r);
        } else {
            syntax(QStringLiteral("PRIMARY KEY, UNIQUE or FOREIGN KEY expected before %1").arg(near()));
        }
    }

    bool atConstraint() const
    {
        return isWord("CONSTRAINT") || isWord("PRIMARY") || isWord("UNIQUE") || isWord("FOREIGN");
    }

    void tableConstraint(Definition &d, const QString &table)
    {
        QString constraintName;
        if (isWord("CONSTRAINT")) {
            next();
            constraintName = name("a constraint name");
        }
        constraint(d, table, constraintName, {});
    }

    // name type[(size)] [NOT NULL] [DEFAULT value] [[CONSTRAINT name] PRIMARY KEY | UNIQUE | REFERENCES ...]
    FieldDef columnDefinition(Definition &d, const QString &table)
    {
        const QString column = name("a field name");
        if (peek().kind != Tok::Name)
            syntax(QStringLiteral("a field type expected after '%1', before %2").arg(column, near()));
        FieldDef f = columnTypeOf(next().text);
        f.name = column;
        f.allowZeroLength = f.type == dbText || f.type == dbMemo;
        if (isSymbol("(")) {
            next();
            const qint64 size = expectNumber();
            if (isSymbol(",")) {  // COUNTER(seed, step)
                next();
                expectNumber();
            }
            expect(")");
            if (f.type == dbText)
                f.size = int(std::min<qint64>(size, 100000));
        }
        while (true) {
            if (isWord("NOT") && isWord("NULL", 1)) {
                next();
                next();
                f.required = true;
            } else if (isWord("NULL")) {
                next();
            } else if (isWord("DEFAULT")) {
                const int from = peek(1).pos;
                next();
                unary();
                f.defaultValue = m_sql.mid(from, peek().pos - from).trimmed();
            } else if (isWord("CONSTRAINT")) {
                next();
                const QString constraintName = name("a constraint name");
                constraint(d, table, constraintName, column);
            } else if (isWord("PRIMARY") || isWord("UNIQUE") || isWord("REFERENCES")) {
                constraint(d, table, {}, column);
            } else {
                break;
            }
        }
        return f;
    }

    void createTableStatement(ParsedStatement &st)
    {
        next();
        next();
        st.k = ParsedStatement::DefinitionK;
        st.definitionKind = Translation::CreateTable;
        Definition &d = st.definition;
        d.table.name = name("a table name");
        st.table = d.table.name;
        expect("(");
        commaList([&] {
            if (atConstraint())
                tableConstraint(d, d.table.name);
            else
                d.table.fields.push_back(columnDefinition(d, d.table.name));
        });
        expect(")");
        d.table.indexes = std::move(d.indexes);
        d.indexes.clear();
    }

    void alterTableStatement(ParsedStatement &st)
    {
        next();
        expect("TABLE");
        st.k = ParsedStatement::DefinitionK;
        st.table = name("a table name");
        Definition &d = st.definition;
        if (isWord("ADD")) {
            next();
            if (atConstraint()) {
                st.definitionKind = Translation::AddConstraint;
                tableConstraint(d, st.table);
                return;
            }
            if (isWord("COLUMN"))
                next();
            st.definitionKind = Translation::AddColumn;
            d.field = columnDefinition(d, st.table);
        } else if (isWord("DROP")) {
            next();
            if (isWord("CONSTRAINT")) {
                next();
                st.definitionKind = Translation::DropConstraint;
                d.constraint = name("a constraint name");
                return;
            }
            if (isWord("COLUMN"))
                next();
            st.definitionKind = Translation::DropColumn;
            d.column = name("a field name");
        } else {
            syntax(QStringLiteral("ADD or DROP expected after ALTER TABLE %1, before %2").arg(st.table, near()));
        }
    }

    void createIndexStatement(ParsedStatement &st)
    {
        next();
        st.k = ParsedStatement::CreateIndexK;
        if (isWord("UNIQUE")) {
            next();
            st.index.unique = true;
        }
        if (!isWord("INDEX"))
            syntax(QStringLiteral("TABLE or [UNIQUE] INDEX expected after CREATE, before %1").arg(near()));
        next();
        st.index.name = name("an index name");
        expect("ON");
        st.table = name("a table name");
        expect("(");
        while (true) {
            IndexFieldDef f;
            f.name = name("a field name");
            if (isWord("ASC")) {
                next();
            } else if (isWord("DESC")) {
                next();
                f.attributes = dbDescending;
            }
            st.index.fields.push_back(f);
            if (isSymbol(",")) {
                next();
                continue;
            }
            break;
        }
        expect(")");
        if (isWord("WITH")) {
            next();
            bool any = false;
            while (true) {
                if (isWord("PRIMARY")) {
                    next();
                    st.index.primary = true;
                } else if (isWord("DISALLOW")) {
                    next();
                    expect("NULL");
                    st.index.required = true;
                } else if (isWord("IGNORE")) {
                    next();
                    expect("NULL");
                    st.index.ignoreNulls = true;
                } else {
                    break;
                }
                any = true;
            }
            if (!any)
                syntax(QStringLiteral("PRIMARY, DISALLOW NULL or IGNORE NULL expected after WITH"));
        }
    }

    void dropStatement(ParsedStatement &st)
    {
        next();
        if (isWord("TABLE")) {
            next();
            st.k = ParsedStatement::DropTableK;
            st.table = name("a table name");
        } else if (isWord("INDEX")) {
            next();
            st.k = ParsedStatement::DropIndexK;
            st.indexName = name("an index name");
            expect("ON");
            st.table = name("a table name");
        } else {
            syntax(QStringLiteral("only DROP TABLE and DROP INDEX are supported"));
        }
    }

    // -- expressions --
    ExprP binary(const QString &op, ExprP l, ExprP r)
    {
        auto e = std::make_unique<Expr>();
        e->k = Expr::Binary;
        e->op = op;
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return e;
    }

    ExprP expr() { return orExpr(); }

    ExprP orExpr()
    {
        ExprP l = andExpr();
        while (true) {
            if (isWord("OR")) {
                next();
                l = binary(QStringLiteral("OR"), std::move(l), andExpr());
            } else if (isWord("XOR") || isWord("EQV") || isWord("IMP")) {
                syntax(QStringLiteral("the operator %1 is not supported").arg(peek().text));
            } else {
                return l;
            }
        }
    }

    ExprP andExpr()
    {
        ExprP l = notExpr();
        while (isWord("AND")) {
            next();
            l = binary(QStringLiteral("AND"), std::move(l), notExpr());
        }
        return l;
    }

    ExprP notExpr()
    {
        if (isWord("NOT")) {
            next();
            auto e = std::make_unique<Expr>();
            e->k = Expr::Unary;
            e->op = QStringLiteral("NOT");
            e->args.push_back(notExpr());
            return e;
        }
        return comparison();
    }

    ExprP comparison()
    {
        ExprP l = concat();
        while (true) {
            const Token &t = peek();
            if (t.kind == Tok::Symbol
                && (t.text == QLatin1String("=") || t.text == QLatin1String("<>")
                    || t.text == QLatin1String("<") || t.text == QLatin1String(">")
                    || t.text == QLatin1String("<=") || t.text == QLatin1String(">="))) {
                const QString op = next().text;
                l = binary(op, std::move(l), concat());
                continue;
            }
            bool negated = false;
            if (isWord("NOT") && (isWord("IN", 1) || isWord("BETWEEN", 1) || isWord("LIKE", 1))) {
                next();
                negated = true;
            }
            if (isWord("IS")) {
                next();
                auto e = std::make_unique<Expr>();
                e->k = Expr::IsNull;
                if (isWord("NOT")) {
                    next();
                    e->negated = true;
                }
                expect("NULL");
                e->args.push_back(std::move(l));
                l = std::move(e);
                continue;
            }
            if (isWord("LIKE")) {
                next();
                auto e = std::make_unique<Expr>();
                e->k = Expr::Like;
                e->negated = negated;
                e->args.push_back(std::move(l));
                e->args.push_back(concat());
                l = std::move(e);
                continue;
            }
            if (isWord("BETWEEN")) {
                next();
                auto e = std::make_unique<Expr>();
                e->k = Expr::Between;
                e->negated = negated;
                e->args.push_back(std::move(l));
                e->args.push_back(concat());
                expect("AND");
                e->args.push_back(concat());
                l = std::move(e);
                continue;
            }
            if (isWord("IN")) {
                next();
                expect("(");
                auto e = std::make_unique<Expr>();
                e->negated = negated;
                e->args.push_back(std::move(l));
                if (isWord("SELECT")) {
                    e->k = Expr::InSelect;
                    e->sub = std::make_shared<Select>();
                    selectBody(*e->sub);
                } else {
                    e->k = Expr::In;
                    while (true) {
                        e->args.push_back(expr());
                        if (isSymbol(",")) {
                            next();
                            continue;
                        }
                        break;
                    }
                }
                expect(")");
                l = std::move(e);
                continue;
            }
            if (negated)
                syntax(QStringLiteral("IN, BETWEEN or LIKE expected after NOT, before %1").arg(near()));
            return l;
        }
    }

    // One level of left-associative binary operators: symbols, or one operator word.
    ExprP leftAssociative(ExprP (Parser::*operand)(), std::initializer_list<const char *> symbols,
                          const char *word = nullptr)
    {
        ExprP l = (this->*operand)();
        for (;;) {
            QString op;
            if (word && isWord(word)) {
                next();
                op = QString::fromLatin1(word);
            } else if (std::any_of(symbols.begin(), symbols.end(), [this](const char *s) { return isSymbol(s); })) {
                op = next().text;
            } else {
                return l;
            }
            l = binary(op, std::move(l), (this->*operand)());
        }
    }

    ExprP concat() { return leftAssociative(&Parser::additive, {"&"}); }
    ExprP additive() { return leftAssociative(&Parser::modulo, {"+", "-"}); }
    ExprP modulo() { return leftAssociative(&Parser::intDivision, {}, "MOD"); }
    ExprP intDivision() { return leftAssociative(&Parser::multiplicative, {"\\"}); }
    ExprP multiplicative() { return leftAssociative(&Parser::unary, {"*", "/"}); }

    ExprP unary()
    {
        if (isSymbol("-") || isSymbol("+")) {
            const QString op = next().text;
            auto e = std::make_unique<Expr>();
            e->k = Expr::Unary;
            e->op = op;
            e->args.push_back(unary());
            return e;
        }
        return power();
    }

    ExprP power()
    {
        ExprP l = primary();
        while (isSymbol("^")) {
            next();
            // The exponent may carry its own sign: 2 ^ -1.
            ExprP r;
            if (isSymbol("-") || isSymbol("+")) {
                r = std::make_unique<Expr>();
                r->k = Expr::Unary;
                r->op = next().text;
                r->args.push_back(primary());
            } else {
                r = primary();
            }
            l = binary(QStringLiteral("^"), std::move(l), std::move(r));
        }
        return l;
    }

    ExprP primary()
    {
        const Token &t = peek();
        auto e = std::make_unique<Expr>();
        switch (t.kind) {
        case Tok::Number:
        case Tok::String:
            e->k = Expr::Literal;
            e->value = next().value;
            return e;
        case Tok::Date:
            e->k = Expr::Literal;
            e->value = next().value;
            e->dateLiteral = true;
            return e;
        case Tok::Param:
            next();
            e->k = Expr::Param;
            e->position = m_positional++;
            return e;
        case Tok::Symbol:
            if (t.text == QLatin1String("(")) {
                next();
                if (isWord("SELECT")) {
                    e->k = Expr::SubSelect;
                    e->sub = std::make_shared<Select>();
                    selectBody(*e->sub);
                    expect(")");
                    return e;
                }
                ExprP inner = expr();
                expect(")");
                return inner;
            }
            break;
        case Tok::Quoted:
            return columnRef();
        case Tok::Name: {
            const QString upper = t.text.toUpper();
            if (upper == QLatin1String("NULL")) {
                next();
                e->k = Expr::Literal;
                return e;
            }
            if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
                next();
                e->k = Expr::Literal;
                e->value = qlonglong(upper == QLatin1String("TRUE") ? -1 : 0);
                return e;
            }
            if (upper == QLatin1String("EXISTS")) {
                next();
                expect("(");
                e->k = Expr::Exists;
                e->sub = std::make_shared<Select>();
                selectBody(*e->sub);
                expect(")");
                return e;
            }
            if (isSymbol("(", 1)) {
                e->k = Expr::Func;
                e->funcName = next().text;
                e->op = upper.endsWith(QLatin1Char('$')) ? upper.chopped(1) : upper;
                next();
                if (isSymbol("*")) {
                    next();
                    auto star = std::make_unique<Expr>();
                    star->k = Expr::Star;
                    e->args.push_back(std::move(star));
                } else if (!isSymbol(")")) {
                    while (true) {
                        e->args.push_back(expr());
                        if (isSymbol(",")) {
                            next();
                            continue;
                        }
                        break;
                    }
                }
                expect(")");
                return e;
            }
            if (isStructural(upper))
                break;
            return columnRef();
        }
        case Tok::End:
            break;
        }
        syntax(QStringLiteral("an expression expected before %1").arg(near()));
    }

    ExprP columnRef()
    {
        auto e = std::make_unique<Expr>();
        e->k = Expr::Column;
        const Token &first = next();
        e->quoted = first.kind == Tok::Quoted;
        e->name = first.text;
        if (e->name.endsWith(QLatin1Char('$')) && !e->quoted)
            syntax(QStringLiteral("'%1' is a function and needs its arguments").arg(e->name));
        if (isSymbol(".") && (peek(1).kind == Tok::Name || peek(1).kind == Tok::Quoted)) {
            next();
            e->qualifier = e->name;
            const Token &second = next();
            e->name = second.text;
            e->quoted = second.kind == Tok::Quoted;
        }
        return e;
    }

    QString m_sql;
    std::vector<Token> m_t;
    size_t m_i = 0;
    int m_positional = 0;
};

// ---- writer ----------------------------------------------------------------------------------
struct OutColumn {
    QString name;
    int type = 0;
};

struct Scope {
    struct Src {
        QString alias;               // the name the source is qualified with
        const TableData *table = nullptr;
        std::vector<OutColumn> columns;  // subqueries and saved queries
    };
    std::vector<Src> sources;
    const Scope *parent = nullptr;

    // Type of a column (0 unknown); found is set when a source has it.
    int columnType(const QString &qualifier, const QString &column, bool *found) const
    {
        for (const Scope *s = this; s; s = s->parent) {
            for (const Src &src : s->sources) {
                if (!qualifier.isEmpty() && !sameName(qualifier, src.alias))
                    continue;
                if (src.table) {
                    for (const FieldDef &f : src.table->fields)
                        if (sameName(f.name, column)) {
                            *found = true;
                            return f.type;
                        }
                } else {
                    for (const OutColumn &c : src.columns)
                        if (sameName(c.name, column)) {
                            *found = true;
                            return c.type;
                        }
                }
            }
        }
        *found = false;
        return 0;
    }
    bool hasSource(const QString &qualifier) const
    {
        for (const Scope *s = this; s; s = s->parent)
            for (const Src &src : s->sources)
                if (sameName(qualifier, src.alias))
                    return true;
        return false;
    }
};

enum class Ctx { Value, Bool };

struct FuncSpec {
    int minArgs;
    int maxArgs;
};

class Writer {
public:
    Writer(const CatalogData &cat, const ValueFetcher &fetch, Translation &out)
        : m_cat(cat), m_fetch(fetch), m_out(out)
    {
    }

    void declare(const std::vector<ParamDecl> &params)
    {
        for (const ParamDecl &p : params) {
            bool seen = false;
            for (const ParamDecl &d : m_params)
                if (sameName(d.name, p.name))
                    seen = true;
            if (!seen) {
                m_params.push_back(p);
                m_out.declared.push_back(p.name);
            }
        }
    }

    void statement(ParsedStatement &st)
    {
        switch (st.k) {
        case ParsedStatement::SelectK: {
            std::vector<OutColumn> cols;
            m_out.kind = Translation::Select;
            m_out.sql = select(*st.select, nullptr, &cols, true);
            for (const OutColumn &c : cols)
                m_out.columnTypes.push_back(c.type);
            break;
        }
        case ParsedStatement::Insert:
            insert(st);
            break;
        case ParsedStatement::Update:
            update(st);
            break;
        case ParsedStatement::Delete: {
            m_out.kind = Translation::Action;
            if (st.source) {
                joinedDelete(st);
                break;
            }
            const TableData &t = table(st.table);
            Scope scope;
            scope.sources.push_back({t.name, &t, {}});
            m_out.sql = QStringLiteral("DELETE FROM %1").arg(quoteIdent(t.name));
            if (st.where)
                m_out.sql += QStringLiteral(" WHERE ") + expr(*st.where, Ctx::Bool, scope);
            break;
        }
        case ParsedStatement::CreateIndexK:
            m_out.kind = Translation::CreateIndex;
            m_out.table = st.table;
            m_out.index = st.index;
            break;
        case ParsedStatement::DropTableK:
            m_out.kind = Translation::DropTable;
            m_out.table = st.table;
            break;
        case ParsedStatement::DropIndexK:
            m_out.kind = Translation::DropIndex;
            m_out.table = st.table;
            m_out.indexName = st.indexName;
            break;
        case ParsedStatement::DefinitionK:
            m_out.kind = st.definitionKind;
            m_out.table = st.table;
            m_out.definition = std::move(st.definition);
            break;
        }
    }

private:
    const TableData &table(const QString &name)
    {
        const TableData *t = m_cat.table(name);
        if (!t) {
            if (m_cat.query(name))
                raise(errInvalidOperation,
                      QStringLiteral("'%1' is a query; only tables can be changed").arg(name));
            raise(errNoSuchTable, name);
        }
        return *t;
    }

    QString bindValue(const QVariant &v)
    {
        Binding b;
        b.kind = Binding::Value;
        b.value = v;
        m_out.bindings.push_back(b);
        return QStringLiteral("?%1").arg(m_out.bindings.size());
    }

    QString bindNamed(const ParamDecl &p)
    {
        const auto it = m_namedSlot.find(p.name.toLower());
        if (it != m_namedSlot.end())
            return QStringLiteral("?%1").arg(it.value());
        Binding b;
        b.kind = Binding::Named;
        b.name = p.name;
        b.type = p.type;
        m_out.bindings.push_back(b);
        m_namedSlot.insert(p.name.toLower(), int(m_out.bindings.size()));
        return QStringLiteral("?%1").arg(m_out.bindings.size());
    }

    const ParamDecl *declared(const QString &name) const
    {
        for (const ParamDecl &p : m_params)
            if (sameName(p.name, name))
                return &p;
        return nullptr;
    }

    static QString conversion(int type, const QString &inner)
    {
        return QStringLiteral("dao_to(%1, %2)").arg(type).arg(inner);
    }

    // -- statements --
    void insert(ParsedStatement &st)
    {
        m_out.kind = Translation::Action;
        const TableData &t = table(st.table);
        std::vector<const FieldDef *> targets;
        if (st.columns.empty()) {
            for (const size_t i : physicalOrder(t))
                targets.push_back(&t.fields[i]);
        } else {
            for (const QString &c : st.columns) {
                const FieldDef *f = t.field(c);
                if (!f)
                    raise(errUnknownInsertField, c);
                for (const FieldDef *seen : targets)
                    if (seen == f)
                        raise(errFieldExists, c);
                targets.push_back(f);
            }
        }
        // Defaults that are expressions (Date(), Now()) are computed here.
        std::vector<std::pair<const FieldDef *, ExprP>> computed;
        for (const FieldDef &f : t.fields) {
            if (f.defaultValue.isNull() || constantDefault(f.defaultValue, nullptr))
                continue;
            if (std::find(targets.begin(), targets.end(), &f) != targets.end())
                continue;
            QString text = f.defaultValue.trimmed();
            if (text.startsWith(QLatin1Char('=')))
                text = text.mid(1);
            Parser p(text);
            computed.emplace_back(&f, p.standaloneExpression());
        }
        for (const FieldDef *f : targets)
            if (f->attributes & dbAutoIncrField)
                m_out.insertsIntoAutoNumber = true;
        if (t.autoNumber())
            m_out.insertsIntoAutoNumber = true;

        QStringList names;
        for (const FieldDef *f : targets)
            names << quoteIdent(f->name);
        for (const auto &c : computed)
            names << quoteIdent(c.first->name);
        QString sql = QStringLiteral("INSERT INTO %1 (%2) ").arg(quoteIdent(t.name), names.join(QStringLiteral(", ")));
        Scope empty;
        if (!st.values.empty()) {
            const auto &row = st.values.front();
            if (row.size() != targets.size())
                raise(errValueCount);
            QStringList vals;
            for (size_t i = 0; i < row.size(); ++i)
                vals << conversion(targets[i]->type, expr(*row[i], Ctx::Value, empty, targets[i]->type));
            for (const auto &c : computed)
                vals << conversion(c.first->type, expr(*c.second, Ctx::Value, empty));
            sql += QStringLiteral("VALUES (%1)").arg(vals.join(QStringLiteral(", ")));
        } else {
            Select &s = *st.select;
            if (s.unionNext)
                syntax(QStringLiteral("INSERT ... SELECT ... UNION is not supported"));
            std::vector<OutColumn> cols;
            std::vector<int> targetTypes;
            for (const FieldDef *f : targets)
                targetTypes.push_back(f->type);
            bool hasStar = false;
            for (const SelectItem &item : s.items)
                hasStar = hasStar || item.star;
            if (!hasStar && s.items.size() != targets.size())
                raise(errValueCount);
            QStringList extra;
            for (const auto &c : computed)
                extra << conversion(c.first->type, expr(*c.second, Ctx::Value, empty));
            sql += select(s, nullptr, &cols, false, hasStar ? nullptr : &targetTypes, extra);
            if (hasStar && cols.size() != targets.size())
                raise(errValueCount);
        }
        m_out.sql = sql;
    }

    // The table of a joined source that rows are changed in: the one named (t.*, t.Field), or
    // the only table.
    const Scope::Src &targetOf(const Scope &scope, const QString &qualifier)
    {
        const Scope::Src *found = nullptr;
        for (const Scope::Src &s : scope.sources)
            if (s.table && (qualifier.isEmpty() || sameName(s.alias, qualifier) || sameName(s.table->name, qualifier))) {
                if (found && qualifier.isEmpty())
                    syntax(QStringLiteral("name the table whose records change (Table.* or Table.Field)"));
                found = &s;
            }
        if (!found)
            raise(errUnknownName, qualifier.isEmpty() ? QStringLiteral("*") : qualifier);
        return *found;
    }

    // DELETE t.* FROM a JOIN b ...: the rows of t that the join finds.
    void joinedDelete(ParsedStatement &st)
    {
        Scope scope;
        const QString from = source(*st.source, scope, nullptr);
        const Scope::Src &target = targetOf(scope, st.targetQualifier);
        QString rows = QStringLiteral("SELECT %1.rowid FROM %2").arg(quoteIdent(target.alias), from);
        if (st.where)
            rows += QStringLiteral(" WHERE ") + expr(*st.where, Ctx::Bool, scope);
        m_out.sql = QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2)").arg(quoteIdent(target.table->name), rows);
    }

    // UPDATE a JOIN b ... SET t.F = ...: each value is read through the join for the row it changes.
    void joinedUpdate(ParsedStatement &st)
    {
        Scope scope;
        const QString from = source(*st.source, scope, nullptr);
        QString qualifier;
        for (const Assignment &a : st.sets)
            if (!a.qualifier.isEmpty())
                qualifier = a.qualifier;
        if (qualifier.isEmpty()) {  // the table that has the first field set
            for (const Scope::Src &s : scope.sources)
                if (s.table && s.table->field(st.sets.front().column) && qualifier.isEmpty())
                    qualifier = s.alias;
        }
        const Scope::Src &target = targetOf(scope, qualifier);
        const QString self = QStringLiteral("%1.rowid = \"_dao_target\".rowid").arg(quoteIdent(target.alias));
        QStringList sets;
        for (Assignment &a : st.sets) {
            if (!a.qualifier.isEmpty() && !sameName(a.qualifier, target.alias) && !sameName(a.qualifier, target.table->name))
                syntax(QStringLiteral("an UPDATE changes the fields of one table only"));
            const FieldDef *f = target.table->field(a.column);
            if (!f)
                raise(errUnknownName, a.column);
            const QString value = conversion(f->type, expr(*a.value, Ctx::Value, scope, f->type));
            sets << QStringLiteral("%1 = (SELECT %2 FROM %3 WHERE %4)").arg(quoteIdent(f->name), value, from, self);
        }
        QString rows = QStringLiteral("SELECT %1.rowid FROM %2").arg(quoteIdent(target.alias), from);
        if (st.where)
            rows += QStringLiteral(" WHERE ") + expr(*st.where, Ctx::Bool, scope);
        m_out.sql = QStringLiteral("UPDATE %1 AS \"_dao_target\" SET %2 WHERE \"_dao_target\".rowid IN (%3)")
                        .arg(quoteIdent(target.table->name), sets.join(QStringLiteral(", ")), rows);
    }

    void update(ParsedStatement &st)
    {
        m_out.kind = Translation::Action;
        if (st.source) {
            joinedUpdate(st);
            return;
        }
        const TableData &t = table(st.table);
        Scope scope;
        scope.sources.push_back({t.name, &t, {}});
        QStringList sets;
        for (Assignment &a : st.sets) {
            const FieldDef *f = t.field(a.column);
            if (!f)
                raise(errUnknownName, a.column);
            sets << QStringLiteral("%1 = %2").arg(quoteIdent(f->name),
                                                   conversion(f->type, expr(*a.value, Ctx::Value, scope, f->type)));
        }
        m_out.sql = QStringLiteral("UPDATE %1 SET %2").arg(quoteIdent(t.name), sets.join(QStringLiteral(", ")));
        if (st.where)
            m_out.sql += QStringLiteral(" WHERE ") + expr(*st.where, Ctx::Bool, scope);
    }

    // -- SELECT --
    QString source(Source &src, Scope &scope, const Scope *outer)
    {
        switch (src.k) {
        case Source::Table: {
            const QString alias = src.alias.isEmpty() ? src.name : src.alias;
            for (const Scope::Src &s : scope.sources)
                if (sameName(s.alias, alias))
                    syntax(QStringLiteral("the name '%1' is used twice in FROM").arg(alias));
            if (const TableData *t = m_cat.table(src.name)) {
                scope.sources.push_back({alias, t, {}});
                QString out = quoteIdent(t->name);
                if (!src.alias.isEmpty())
                    out += QStringLiteral(" AS ") + quoteIdent(src.alias);
                return out;
            }
            if (const QueryData *q = m_cat.query(src.name)) {
                if (++m_depth > 16)
                    raise(errSyntax, QStringLiteral("the saved query '%1' refers to itself").arg(q->name));
                Parser p(q->sql);
                ParsedStatement inner = p.statement();
                if (inner.k != ParsedStatement::SelectK || inner.select->transform)
                    raise(errInvalidOperation,
                          QStringLiteral("the saved query '%1' is not a selecting query").arg(q->name));
                declare(inner.params);
                std::vector<OutColumn> cols;
                const QString sql = select(*inner.select, nullptr, &cols, false);
                --m_depth;
                scope.sources.push_back({alias, nullptr, cols});
                return QStringLiteral("(%1) AS %2").arg(sql, quoteIdent(alias));
            }
            raise(errNoSuchTable, src.name);
        }
        case Source::Sub: {
            std::vector<OutColumn> cols;
            const QString sql = select(*src.sub, outer, &cols, false);
            scope.sources.push_back({src.alias, nullptr, cols});
            return QStringLiteral("(%1) AS %2").arg(sql, quoteIdent(src.alias));
        }
        case Source::Join: {
            // A join nested on the right keeps its parentheses: "A JOIN (B JOIN C ON ..) ON ..".
            const QString l = source(*src.left, scope, outer);
            QString r = source(*src.right, scope, outer);
            if (src.right->k == Source::Join)
                r = QStringLiteral("(%1)").arg(r);
            const QString on = expr(*src.on, Ctx::Bool, scope);
            return QStringLiteral("%1 %2 JOIN %3 ON %4")
                .arg(l, src.joinType == QLatin1String("INNER") ? QStringLiteral("INNER") : src.joinType + QStringLiteral(" OUTER"), r, on);
        }
        }
        return {};
    }

    void starColumns(const Scope &scope, const QString &qualifier, std::vector<OutColumn> *cols)
    {
        bool any = false;
        for (const Scope::Src &s : scope.sources) {
            if (!qualifier.isEmpty() && !sameName(qualifier, s.alias))
                continue;
            any = true;
            if (s.table) {
                for (const size_t i : physicalOrder(*s.table))
                    cols->push_back({s.table->fields[i].name, s.table->fields[i].type});
            } else {
                for (const OutColumn &c : s.columns)
                    cols->push_back(c);
            }
        }
        if (!any)
            raise(errUnknownName, qualifier.isEmpty() ? QStringLiteral("*") : qualifier + QStringLiteral(".*"));
    }

    // The SELECT text. targetTypes: conversions for INSERT ... SELECT; extra: more columns.
    QString select(Select &s, const Scope *outer, std::vector<OutColumn> *cols, bool top,
                   const std::vector<int> *targetTypes = nullptr, const QStringList &extra = {})
    {
        const bool savedInList = m_inSelectList;
        const QString savedAlias = m_currentAlias;
        m_inSelectList = false;
        m_currentAlias.clear();
        struct Restore {
            Writer *w;
            bool in;
            QString alias;
            ~Restore()
            {
                w->m_inSelectList = in;
                w->m_currentAlias = alias;
            }
        } restore{this, savedInList, savedAlias};
        Scope scope;
        scope.parent = outer;
        QStringList from;
        for (auto &src : s.from)
            from << source(*src, scope, outer);

        // Aliases of the select list may be used by other items of the same list.
        QHash<QString, const Expr *> aliases;
        for (const SelectItem &item : s.items)
            if (!item.alias.isEmpty() && item.expr)
                aliases.insert(item.alias.toLower(), item.expr.get());
        m_aliasStack.push_back(&aliases);
        checkAggregates(s, aliases);

        QString pivotCondition;
        QStringList items;
        int exprNumber = 1000;
        for (size_t i = 0; i < s.items.size(); ++i) {
            SelectItem &item = s.items[i];
            if (item.star) {
                if (s.from.empty())
                    syntax(QStringLiteral("SELECT * needs FROM"));
                if (!item.starQualifier.isEmpty() && !scope.hasSource(item.starQualifier))
                    raise(errUnknownName, item.starQualifier + QStringLiteral(".*"));
                starColumns(scope, item.starQualifier, cols);
                items << (item.starQualifier.isEmpty() ? QStringLiteral("*")
                                                       : quoteIdent(item.starQualifier) + QStringLiteral(".*"));
                continue;
            }
            m_currentAlias = item.alias.toLower();
            m_inSelectList = true;
            const int target = targetTypes ? (*targetTypes)[i] : 0;
            QString text = expr(*item.expr, Ctx::Value, scope, target);
            m_inSelectList = false;
            m_currentAlias.clear();
            if (targetTypes)
                text = conversion(target, text);
            QString name = item.alias;
            if (name.isEmpty())
                name = item.expr->k == Expr::Column ? item.expr->name : QStringLiteral("Expr%1").arg(exprNumber++);
            int type = staticType(*item.expr, scope);
            cols->push_back({name, type});
            if (!isTableColumn(*item.expr, scope))
                text += collate(*item.expr, nullptr, scope);
            items << text + QStringLiteral(" AS ") + quoteIdent(name);
        }
        items << extra;

        QString where;
        if (s.where)
            where = expr(*s.where, Ctx::Bool, scope);
        QStringList group;
        for (auto &g : s.groupBy)
            group << expr(*g, Ctx::Value, scope) + collate(*g, nullptr, scope);

        if (s.transform) {
            const QString pivot = expr(*s.pivot, Ctx::Value, scope);
            std::vector<QVariant> values;
            if (!s.pivotIn.empty()) {
                for (auto &v : s.pivotIn) {
                    if (v->k != Expr::Literal)
                        syntax(QStringLiteral("the values after PIVOT ... IN must be constants"));
                    values.push_back(v->value);
                }
            } else {
                Translation pre;
                pre.kind = Translation::Select;
                pre.bindings = m_out.bindings;
                pre.sql = QStringLiteral("SELECT DISTINCT %1 COLLATE NOCASE FROM %2%3 ORDER BY 1")
                              .arg(pivot, from.join(QStringLiteral(", ")),
                                   where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
                m_out.dependsOnData = true;
                for (const QVariant &v : m_fetch(pre))
                    values.push_back(v);  // Null too: its rows get a column of their own
            }
            const bool datePivot = staticType(*s.pivot, scope) == dbDate;
            for (const QVariant &v : values) {
                m_pivotCondition = v.isNull() ? QStringLiteral("(%1 IS NULL)").arg(pivot)
                                              : QStringLiteral("(%1 = %2 COLLATE NOCASE)").arg(pivot, bindValue(v));
                QString text = expr(*s.transformExpr, Ctx::Value, scope);
                m_pivotCondition.clear();
                QString colName = v.isNull() ? QStringLiteral("<>") : v.toString();
                // Dates head their columns as the user writes them.
                if (const auto d = datePivot && !v.isNull() ? vb::parseDateTime(colName, Qt::UTC) : std::nullopt)
                    colName = vb::Format(QVariant(*d), QStringLiteral("Short Date"));
                items << text + QStringLiteral(" AS ") + quoteIdent(colName);
                cols->push_back({colName, 0});
            }
        }

        QString sql = QStringLiteral("SELECT ");
        if (s.distinct)
            sql += QStringLiteral("DISTINCT ");
        sql += items.join(QStringLiteral(", "));
        const int bodyStart = int(sql.size());
        if (!from.isEmpty())
            sql += QStringLiteral(" FROM ") + from.join(QStringLiteral(", "));
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        if (s.distinctRow && group.isEmpty())
            group = distinctRowGroups(s, scope);
        if (!group.isEmpty())
            sql += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
        if (s.having)
            sql += QStringLiteral(" HAVING ") + expr(*s.having, Ctx::Bool, scope);
        const QString body = sql.mid(bodyStart);  // FROM ... HAVING
        m_aliasStack.pop_back();

        if (s.unionNext) {
            std::vector<OutColumn> other;
            sql += s.unionAll ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
            Select *last = s.unionNext.get();
            // ORDER BY of the last part orders the whole union.
            std::vector<OrderItem> order;
            while (last->unionNext)
                last = last->unionNext.get();
            order = std::move(last->orderBy);
            last->orderBy.clear();
            sql += select(*s.unionNext, outer, &other, false);
            if (!order.empty()) {
                QStringList terms;
                Scope names;
                names.sources.push_back({QString(), nullptr, *cols});
                for (auto &o : order)
                    terms << orderTerm(o, names);
                sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
            }
        } else {
            QStringList terms;
            if (s.transform && s.orderBy.empty())
                for (auto &g : s.groupBy)
                    terms << expr(*g, Ctx::Value, scope) + collate(*g, nullptr, scope);
            m_aliasStack.push_back(&aliases);
            for (auto &o : s.orderBy)
                terms << orderTerm(o, scope);
            m_aliasStack.pop_back();
            if (!terms.isEmpty())
                sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
        }
        if (s.top >= 0)
            sql += limit(s, scope, aliases, body, sql);
        Q_UNUSED(top);
        return sql;
    }

    // -- what the dialect refuses in grouped and distinct queries --
    static bool isAggregate(const Expr &e)
    {
        static const QSet<QString> names = {QStringLiteral("SUM"), QStringLiteral("AVG"), QStringLiteral("COUNT"),
                                            QStringLiteral("MIN"), QStringLiteral("MAX"), QStringLiteral("FIRST"),
                                            QStringLiteral("LAST"), QStringLiteral("STDEV"), QStringLiteral("STDEVP"),
                                            QStringLiteral("VAR"), QStringLiteral("VARP")};
        return e.k == Expr::Func && names.contains(e.op);
    }
    static bool containsAggregate(const Expr &e)
    {
        if (isAggregate(e))
            return true;
        for (const auto &a : e.args)
            if (containsAggregate(*a))
                return true;
        return false;
    }
    // The same expression written twice (names without regard to case).
    static bool sameExpr(const Expr &a, const Expr &b)
    {
        if (a.k != b.k || a.negated != b.negated || a.args.size() != b.args.size() || a.sub || b.sub)
            return false;
        if (a.k == Expr::Column
            && !(sameName(a.name, b.name) && (a.qualifier.isEmpty() || b.qualifier.isEmpty() || sameName(a.qualifier, b.qualifier))))
            return false;
        if (a.k == Expr::Literal && (a.value != b.value || a.dateLiteral != b.dateLiteral))
            return false;
        if (a.k == Expr::Param && a.position != b.position)
            return false;
        if (!sameName(a.op, b.op))
            return false;
        for (size_t i = 0; i < a.args.size(); ++i)
            if (!sameExpr(*a.args[i], *b.args[i]))
                return false;
        return true;
    }
    // Every field of a grouped query is grouped on or inside an aggregate.
    void checkGrouped(const Expr &e, const Select &s, const QHash<QString, const Expr *> &aliases)
    {
        for (const auto &g : s.groupBy)
            if (sameExpr(e, *g))
                return;
        switch (e.k) {
        case Expr::Literal:
        case Expr::Param:
        case Expr::Exists:
        case Expr::SubSelect:
            return;
        case Expr::Column:
            if (e.qualifier.isEmpty() && (declared(e.name) || aliases.contains(e.name.toLower())))
                return;
            if (e.qualifier.isEmpty() && isNowWord(e.name))
                return;
            raise(errNotAggregated, e.qualifier.isEmpty() ? e.name : e.qualifier + QLatin1Char('.') + e.name);
        default:
            break;
        }
        if (isAggregate(e))
            return;
        for (const auto &a : e.args)
            checkGrouped(*a, s, aliases);
    }
    void checkAggregates(const Select &s, const QHash<QString, const Expr *> &aliases)
    {
        bool grouped = !s.groupBy.empty() || s.having;
        for (const SelectItem &item : s.items)
            grouped = grouped || (item.expr && containsAggregate(*item.expr));
        if (grouped && !s.transform) {
            for (const SelectItem &item : s.items)
                if (item.star)
                    raise(errGroupOnStar, item.starQualifier.isEmpty() ? QStringLiteral("*") : item.starQualifier + QStringLiteral(".*"));
            for (const SelectItem &item : s.items)
                checkGrouped(*item.expr, s, aliases);
            if (s.having)
                checkGrouped(*s.having, s, aliases);
            for (const OrderItem &o : s.orderBy)
                checkGrouped(*o.expr, s, aliases);
        }
        if (s.distinct) {
            for (const SelectItem &item : s.items)
                if (item.star)
                    return;
            for (const OrderItem &o : s.orderBy) {
                if (o.expr->k == Expr::Literal && o.expr->value.typeId() == QMetaType::LongLong)
                    continue;
                bool selected = false;
                for (const SelectItem &item : s.items)
                    selected = selected || sameExpr(*o.expr, *item.expr)
                               || (o.expr->k == Expr::Column && o.expr->qualifier.isEmpty() && sameName(o.expr->name, item.alias));
                if (!selected)
                    raise(errOrderConflictsDistinct, o.expr->k == Expr::Column ? o.expr->name : QStringLiteral("an expression"));
            }
        }
    }

    // DISTINCTROW: a row for each distinct combination of the source records whose fields are
    // selected, so that a record joined to several others is listed once. Nothing to do when
    // every source is selected from, or when the statement groups or aggregates already.
    void usedSources(const Expr &e, const Scope &scope, QSet<QString> *used, bool *unknown)
    {
        if (e.k == Expr::Column) {
            if (!e.qualifier.isEmpty()) {
                used->insert(e.qualifier.toLower());
                return;
            }
            for (const Scope::Src &src : scope.sources) {
                bool found = false;
                Scope one;
                one.sources.push_back(src);
                one.columnType(QString(), e.name, &found);
                if (found) {
                    used->insert(src.alias.toLower());
                    return;
                }
            }
            return;  // a parameter or an alias
        }
        if (e.sub)
            *unknown = true;
        for (const auto &a : e.args)
            usedSources(*a, scope, used, unknown);
    }
    QStringList distinctRowGroups(const Select &s, const Scope &scope)
    {
        QSet<QString> used;
        bool unknown = false;
        for (const SelectItem &item : s.items) {
            if (item.star && item.starQualifier.isEmpty())
                return {};
            if (item.star)
                used.insert(item.starQualifier.toLower());
            else if (containsAggregate(*item.expr))
                return {};
            else
                usedSources(*item.expr, scope, &used, &unknown);
        }
        if (unknown || used.isEmpty() || int(used.size()) >= int(scope.sources.size()))
            return {};
        QStringList rowids;
        for (const Scope::Src &src : scope.sources) {
            if (!used.contains(src.alias.toLower()))
                continue;
            if (!src.table)  // a query has no record identity of its own
                return {};
            rowids << quoteIdent(src.alias) + QStringLiteral(".rowid");
        }
        return rowids;
    }

    // TOP n keeps the rows that tie with the last one on the order; TOP n PERCENT takes that share
    // of the rows, rounded up.
    QString limit(Select &s, const Scope &scope, const QHash<QString, const Expr *> &aliases, const QString &body,
                  const QString &statement)
    {
        if (s.topPercent)
            return QStringLiteral(" LIMIT (SELECT (COUNT(*) * %1 + 99) / 100 FROM (%2))").arg(s.top).arg(statement);
        bool ties = !s.orderBy.empty() && !s.distinct && !s.unionNext && !s.transform && s.top > 0;
        for (const OrderItem &o : s.orderBy)  // a place number or a name of the select list: no ties
            ties = ties && !(o.expr->k == Expr::Literal)
                   && !(o.expr->k == Expr::Column && o.expr->qualifier.isEmpty() && aliases.contains(o.expr->name.toLower()));
        if (!ties)
            return QStringLiteral(" LIMIT %1").arg(s.top);
        QStringList terms;
        for (auto &o : s.orderBy)
            terms << orderTerm(o, scope);
        const QString ranked = QStringLiteral("(SELECT RANK() OVER (ORDER BY %1) AS r%2)").arg(terms.join(QStringLiteral(", ")), body);
        return QStringLiteral(" LIMIT (SELECT COUNT(*) FROM %1 AS k1 WHERE k1.r <= "
                              "COALESCE((SELECT r FROM %1 AS k2 ORDER BY r LIMIT 1 OFFSET %2), %3))")
            .arg(ranked)
            .arg(s.top - 1)
            .arg(s.top);
    }

    QString orderTerm(OrderItem &o, const Scope &scope)
    {
        // A whole number names a column of the result by its place.
        if (o.expr->k == Expr::Literal && o.expr->value.typeId() == QMetaType::LongLong)
            return QString::number(o.expr->value.toLongLong()) + (o.desc ? QStringLiteral(" DESC") : QString());
        QString t = expr(*o.expr, Ctx::Value, scope) + collate(*o.expr, nullptr, scope);
        if (o.desc)
            t += QStringLiteral(" DESC");
        return t;
    }

    // -- types --
    int staticType(const Expr &e, const Scope &scope)
    {
        switch (e.k) {
        case Expr::Literal:
            if (e.dateLiteral)
                return dbDate;
            if (e.value.typeId() == QMetaType::QString)
                return dbText;
            return 0;
        case Expr::Column: {
            if (e.qualifier.isEmpty()) {
                if (const ParamDecl *p = declared(e.name))
                    return p->type;
            }
            bool found = false;
            const int t = scope.columnType(e.qualifier, e.name, &found);
            if (!found && e.qualifier.isEmpty() && isNowWord(e.name))
                return dbDate;
            return t;
        }
        case Expr::Func: {
            static const QSet<QString> dates = {
                QStringLiteral("DATE"), QStringLiteral("NOW"), QStringLiteral("TIME"),
                QStringLiteral("CDATE"), QStringLiteral("DATEADD"), QStringLiteral("DATESERIAL"),
                QStringLiteral("DATEVALUE"), QStringLiteral("TIMESERIAL"), QStringLiteral("TIMEVALUE")};
            if (dates.contains(e.op))
                return dbDate;
            if (e.op == QLatin1String("CCUR"))
                return dbCurrency;
            if (e.op == QLatin1String("MIN") || e.op == QLatin1String("MAX") || e.op == QLatin1String("FIRST")
                || e.op == QLatin1String("LAST") || e.op == QLatin1String("SUM") || e.op == QLatin1String("AVG")) {
                const int a = e.args.empty() ? 0 : staticType(*e.args[0], scope);
                if (a == dbCurrency || (a == dbDate && e.op != QLatin1String("SUM") && e.op != QLatin1String("AVG")))
                    return a;
                return 0;
            }
            if (e.op == QLatin1String("IIF") && e.args.size() == 3) {
                for (const int kind : {int(dbDate), int(dbCurrency)}) {
                    const int a = staticType(*e.args[1], scope);
                    const int b = staticType(*e.args[2], scope);
                    if (a == kind && (b == kind || isNullLiteral(*e.args[2]) || (kind == dbCurrency && isWhole(*e.args[2], scope))))
                        return kind;
                    if (b == kind && (isNullLiteral(*e.args[1]) || (kind == dbCurrency && isWhole(*e.args[1], scope))))
                        return kind;
                }
            }
            if (e.op == QLatin1String("NZ") && !e.args.empty()) {
                const int a = staticType(*e.args[0], scope);
                return a == dbDate || a == dbCurrency ? a : 0;
            }
            return 0;
        }
        case Expr::Binary:
            if (e.op == QLatin1String("+") || e.op == QLatin1String("-")) {
                const int a = staticType(*e.args[0], scope);
                const int b = staticType(*e.args[1], scope);
                if ((a == dbDate) != (b == dbDate))
                    return dbDate;
                // Money plus or minus money, a whole number or a written amount stays money.
                if ((a == dbCurrency && moneyPartner(*e.args[1], scope)) || (b == dbCurrency && moneyPartner(*e.args[0], scope)))
                    return dbCurrency;
            }
            if (e.op == QLatin1String("*")) {
                const int a = staticType(*e.args[0], scope);
                const int b = staticType(*e.args[1], scope);
                if ((a == dbCurrency && (b == dbCurrency || isWhole(*e.args[1], scope)))
                    || (b == dbCurrency && isWhole(*e.args[0], scope)))
                    return dbCurrency;
            }
            if (e.op == QLatin1String("&"))
                return dbText;
            return 0;
        case Expr::Unary:
            if (e.op != QLatin1String("NOT"))
                return staticType(*e.args[0], scope) == dbCurrency ? dbCurrency : 0;
            return 0;
        default:
            return 0;
        }
    }

    // A whole number: a whole literal or a field of a whole-number type.
    bool isWhole(const Expr &e, const Scope &scope)
    {
        if (e.k == Expr::Literal)
            return e.value.typeId() == QMetaType::LongLong;
        const int t = staticType(e, scope);
        return t == dbByte || t == dbInteger || t == dbLong || t == dbBoolean;
    }

    // What money can be added to and stay money: money, whole numbers, a written number,
    // a parameter, Null.
    bool moneyPartner(const Expr &e, const Scope &scope)
    {
        if (e.k == Expr::Literal)
            return !e.dateLiteral && e.value.typeId() != QMetaType::QString;
        if (e.k == Expr::Param)
            return true;
        if (e.k == Expr::Column && e.qualifier.isEmpty())
            if (const ParamDecl *p = declared(e.name))
                return p->type == 0 || p->type == dbCurrency || isWhole(e, scope);
        return staticType(e, scope) == dbCurrency || isWhole(e, scope);
    }

    static bool isNumericType(int t)
    {
        return t == dbBoolean || t == dbByte || t == dbInteger || t == dbLong || t == dbCurrency
               || t == dbSingle || t == dbDouble || t == dbDate;
    }
    // A catalog column: it brings its own collation (NOCASE for text).
    static bool isTableColumn(const Expr &e, const Scope &scope)
    {
        if (e.k != Expr::Column)
            return false;
        bool found = false;
        return scope.columnType(e.qualifier, e.name, &found) != 0 && found;
    }
    // Text compares without regard to case, whatever its source (a column, an expression, a
    // column of a subquery); numbers and dates need no collation. Text columns are NOCASE
    // themselves, so their indexes serve the comparison.
    QString collate(const Expr &l, const Expr *r, const Scope &scope)
    {
        const int lt = staticType(l, scope);
        const int rt = r ? staticType(*r, scope) : 0;
        if (isNumericType(lt) || isNumericType(rt))
            return {};
        return QStringLiteral(" COLLATE NOCASE");
    }

    static bool isNullLiteral(const Expr &e) { return e.k == Expr::Literal && e.value.isNull(); }
    static bool isNowWord(const QString &n)
    {
        return sameName(n, QStringLiteral("Date")) || sameName(n, QStringLiteral("Now"))
               || sameName(n, QStringLiteral("Time"));
    }
    static bool isBoolean(const Expr &e)
    {
        switch (e.k) {
        case Expr::IsNull:
        case Expr::In:
        case Expr::InSelect:
        case Expr::Between:
        case Expr::Like:
        case Expr::Exists:
            return true;
        case Expr::Unary:
            return e.op == QLatin1String("NOT") && isBoolean(*e.args[0]);
        case Expr::Binary: {
            static const QSet<QString> ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                              QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">="),
                                              QStringLiteral("AND"), QStringLiteral("OR")};
            return ops.contains(e.op);
        }
        case Expr::Func:
            return e.op == QLatin1String("ISNULL");
        default:
            return false;
        }
    }

    // A value compared with a date: texts and parameters become dates first.
    QString dateOperand(const Expr &e, const Scope &scope, int otherType)
    {
        const QString text = expr(e, Ctx::Value, scope);
        const bool plainValue = e.k == Expr::Literal || e.k == Expr::Param
                                || (e.k == Expr::Column && e.qualifier.isEmpty() && declared(e.name));
        if (otherType == dbDate && staticType(e, scope) != dbDate && plainValue)
            return QStringLiteral("dao_to(%1, %2)").arg(int(dbDate)).arg(text);
        return text;
    }

    // -- expressions --
    QString expr(const Expr &e, Ctx ctx, const Scope &scope, int targetType = 0)
    {
        QString v = exprInner(e, ctx, scope, targetType);
        if (ctx == Ctx::Value && isBoolean(e))
            return QStringLiteral("(-(%1))").arg(v);
        return v;
    }

    QString exprInner(const Expr &e, Ctx ctx, const Scope &scope, int targetType)
    {
        switch (e.k) {
        case Expr::Literal:
            return bindValue(e.value);
        case Expr::Param: {
            if (m_depth > 0)
                syntax(QStringLiteral("a saved query used in another statement cannot have '?' markers; declare PARAMETERS"));
            Binding b;
            b.kind = Binding::Positional;
            b.position = e.position;
            m_out.bindings.push_back(b);
            m_out.positionalCount = std::max(m_out.positionalCount, e.position + 1);
            return QStringLiteral("?%1").arg(m_out.bindings.size());
        }
        case Expr::Star:
            syntax(QStringLiteral("'*' is only allowed in Count(*)"));
        case Expr::Column:
            return column(e, scope);
        case Expr::Unary: {
            if (e.op == QLatin1String("NOT")) {
                const Expr &a = *e.args[0];
                if (ctx == Ctx::Bool || isBoolean(a))
                    return QStringLiteral("(NOT %1)").arg(expr(a, Ctx::Bool, scope));
                return QStringLiteral("(~ %1)").arg(expr(a, Ctx::Value, scope));
            }
            const QString a = expr(*e.args[0], Ctx::Value, scope, targetType);
            return e.op == QLatin1String("-") ? QStringLiteral("(- %1)").arg(a) : QStringLiteral("(+ %1)").arg(a);
        }
        case Expr::Binary:
            return binaryExpr(e, scope, targetType);
        case Expr::IsNull:
            return QStringLiteral("(%1 IS %2NULL)")
                .arg(expr(*e.args[0], Ctx::Value, scope), e.negated ? QStringLiteral("NOT ") : QString());
        case Expr::Like: {
            const QString s = QStringLiteral("dao_like(%1, %2)")
                                  .arg(expr(*e.args[0], Ctx::Value, scope), expr(*e.args[1], Ctx::Value, scope));
            return e.negated ? QStringLiteral("(NOT %1)").arg(s) : s;
        }
        case Expr::Between: {
            const int t = staticType(*e.args[0], scope);
            const QString x = expr(*e.args[0], Ctx::Value, scope);
            const QString a = dateOperand(*e.args[1], scope, t);
            const QString b = dateOperand(*e.args[2], scope, t);
            const QString c = collate(*e.args[0], e.args[1].get(), scope).isEmpty()
                                      && collate(*e.args[0], e.args[2].get(), scope).isEmpty()
                                  ? QString()
                                  : QStringLiteral(" COLLATE NOCASE");
            const QString s = QStringLiteral("((%1 >= %2%4 AND %1 <= %3%4) OR (%1 >= %3%4 AND %1 <= %2%4))")
                                  .arg(x, a, b, c);
            return e.negated ? QStringLiteral("(NOT %1)").arg(s) : s;
        }
        case Expr::In: {
            const int t = staticType(*e.args[0], scope);
            QStringList list;
            for (size_t i = 1; i < e.args.size(); ++i)
                list << dateOperand(*e.args[i], scope, t);
            return QStringLiteral("(%1%2 %3IN (%4))")
                .arg(expr(*e.args[0], Ctx::Value, scope), collate(*e.args[0], nullptr, scope),
                     e.negated ? QStringLiteral("NOT ") : QString(), list.join(QStringLiteral(", ")));
        }
        case Expr::InSelect: {
            std::vector<OutColumn> cols;
            const QString sub = select(*e.sub, &scope, &cols, false);
            if (cols.size() != 1)
                syntax(QStringLiteral("a subquery after IN must give one column"));
            return QStringLiteral("(%1 %2IN (%3))")
                .arg(expr(*e.args[0], Ctx::Value, scope), e.negated ? QStringLiteral("NOT ") : QString(), sub);
        }
        case Expr::Exists: {
            std::vector<OutColumn> cols;
            return QStringLiteral("(EXISTS (%1))").arg(select(*e.sub, &scope, &cols, false));
        }
        case Expr::SubSelect: {
            std::vector<OutColumn> cols;
            const QString sub = select(*e.sub, &scope, &cols, false);
            if (cols.size() != 1)
                syntax(QStringLiteral("a subquery used as a value must give one column"));
            return QStringLiteral("(%1)").arg(sub);
        }
        case Expr::Func:
            return function(e, ctx, scope, targetType);
        }
        return {};
    }

    QString column(const Expr &e, const Scope &scope)
    {
        if (e.qualifier.isEmpty()) {
            if (const ParamDecl *p = declared(e.name))
                return bindNamed(*p);
        }
        bool found = false;
        scope.columnType(e.qualifier, e.name, &found);
        if (found) {
            if (e.qualifier.isEmpty())
                return quoteIdent(e.name);
            return quoteIdent(e.qualifier) + QLatin1Char('.') + quoteIdent(e.name);
        }
        if (!e.qualifier.isEmpty())
            raise(errUnknownName, e.qualifier + QLatin1Char('.') + e.name);
        // Another item of the select list, by its alias.
        if (!m_aliasStack.empty()) {
            const auto &aliases = *m_aliasStack.back();
            const QString key = e.name.toLower();
            const auto it = aliases.find(key);
            if (it != aliases.end() && key != m_currentAlias && !m_aliasBusy.contains(key)) {
                if (!m_inSelectList)  // WHERE / ORDER BY: SQLite knows the alias
                    return quoteIdent(e.name);
                m_aliasBusy.insert(key);
                const QString text = expr(*it.value(), Ctx::Value, scope);
                m_aliasBusy.remove(key);
                return QStringLiteral("(%1)").arg(text);
            }
        }
        if (!e.quoted && isNowWord(e.name)) {
            if (sameName(e.name, QStringLiteral("Date")))
                return QStringLiteral("dao_date()");
            if (sameName(e.name, QStringLiteral("Now")))
                return QStringLiteral("dao_now()");
            return QStringLiteral("dao_time()");
        }
        raise(errUnknownName, e.name);
    }

    // A value compared with money is taken to four places first, as money would hold it.
    static QString moneyOperand(const QString &text, const Expr &e, int type, int otherType)
    {
        if (otherType != dbCurrency || type == dbCurrency || type == dbDate || type == dbText || isNullLiteral(e))
            return text;
        return QStringLiteral("dao_cur(%1)").arg(text);
    }

    // An operand turned into text: a date reads as its short form ("1/2/2003"), not as stored.
    QString asText(const Expr &e, const Scope &scope)
    {
        const QString value = expr(e, Ctx::Value, scope);
        return staticType(e, scope) == dbDate ? QStringLiteral("dao_datetext(%1)").arg(value) : value;
    }

    QString binaryExpr(const Expr &e, const Scope &scope, int targetType)
    {
        const QString &op = e.op;
        const Expr &l = *e.args[0];
        const Expr &r = *e.args[1];
        if (op == QLatin1String("AND") || op == QLatin1String("OR"))
            return QStringLiteral("(%1 %2 %3)").arg(expr(l, Ctx::Bool, scope), op, expr(r, Ctx::Bool, scope));
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<")
            || op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=")) {
            const int lt = staticType(l, scope);
            const int rt = staticType(r, scope);
            const QString a = moneyOperand(dateOperand(l, scope, rt), l, lt, rt);
            const QString b = moneyOperand(dateOperand(r, scope, lt), r, rt, lt);
            return QStringLiteral("(%1 %2 %3%4)").arg(a, op, b, collate(l, &r, scope));
        }
        if (op == QLatin1String("&"))
            return QStringLiteral("dao_cat(%1, %2)").arg(asText(l, scope), asText(r, scope));
        const int lt = staticType(l, scope);
        const int rt = staticType(r, scope);
        const QString a = expr(l, Ctx::Value, scope, targetType);
        const QString b = expr(r, Ctx::Value, scope, targetType);
        if (op == QLatin1String("+") || op == QLatin1String("-")) {
            if (lt == dbDate && rt == dbDate && op == QLatin1String("-"))
                return QStringLiteral("dao_datediff_days(%1, %2)").arg(a, b);
            if (lt == dbDate && rt != dbDate)
                return QStringLiteral("dao_dateplus(%1, %2%3)").arg(a, op == QLatin1String("-") ? QStringLiteral("- ") : QString(), b);
            if (rt == dbDate && lt != dbDate && op == QLatin1String("+"))
                return QStringLiteral("dao_dateplus(%1, %2)").arg(b, a);
            const bool money = staticType(e, scope) == dbCurrency;
            if (op == QLatin1String("+"))
                return money ? QStringLiteral("dao_cur(dao_add(%1, %2))").arg(a, b) : QStringLiteral("dao_add(%1, %2)").arg(a, b);
            return money ? QStringLiteral("dao_cur(%1 - %2)").arg(a, b) : QStringLiteral("(%1 - %2)").arg(a, b);
        }
        if (op == QLatin1String("*"))
            return staticType(e, scope) == dbCurrency ? QStringLiteral("dao_cur(%1 * %2)").arg(a, b)
                                                      : QStringLiteral("(%1 * %2)").arg(a, b);
        if (op == QLatin1String("/"))
            return QStringLiteral("dao_div(%1, %2)").arg(a, b);
        if (op == QLatin1String("\\"))
            return QStringLiteral("dao_intdiv(%1, %2)").arg(a, b);
        if (op == QLatin1String("MOD"))
            return QStringLiteral("dao_mod(%1, %2)").arg(a, b);
        if (op == QLatin1String("^"))
            return QStringLiteral("dao_pow(%1, %2)").arg(a, b);
        syntax(QStringLiteral("unknown operator %1").arg(op));
    }

    QString function(const Expr &e, Ctx ctx, const Scope &scope, int targetType)
    {
        Q_UNUSED(ctx);
        Q_UNUSED(targetType);
        const QString &f = e.op;
        const int n = int(e.args.size());
        auto arity = [&](int lo, int hi) {
            if (n < lo || n > hi)
                raise(errSyntax, QStringLiteral("wrong number of arguments for %1").arg(e.funcName));
        };
        auto arg = [&](int i) { return expr(*e.args[size_t(i)], Ctx::Value, scope); };
        auto args = [&]() {
            QStringList out;
            for (int i = 0; i < n; ++i)
                out << arg(i);
            return out.join(QStringLiteral(", "));
        };

        // Aggregates.
        static const QHash<QString, QString> aggregates = {
            {QStringLiteral("SUM"), QStringLiteral("SUM")}, {QStringLiteral("AVG"), QStringLiteral("AVG")},
            {QStringLiteral("COUNT"), QStringLiteral("COUNT")}, {QStringLiteral("MIN"), QStringLiteral("MIN")},
            {QStringLiteral("MAX"), QStringLiteral("MAX")}, {QStringLiteral("FIRST"), QStringLiteral("dao_first")},
            {QStringLiteral("LAST"), QStringLiteral("dao_last")}, {QStringLiteral("STDEV"), QStringLiteral("dao_stdev")},
            {QStringLiteral("STDEVP"), QStringLiteral("dao_stdevp")}, {QStringLiteral("VAR"), QStringLiteral("dao_var")},
            {QStringLiteral("VARP"), QStringLiteral("dao_varp")}};
        if (aggregates.contains(f)) {
            arity(1, 1);
            const bool star = e.args[0]->k == Expr::Star;
            if (star && f != QLatin1String("COUNT"))
                syntax(QStringLiteral("'*' is only allowed in Count(*)"));
            if (m_inAggregate)
                syntax(QStringLiteral("an aggregate function inside another: %1").arg(e.funcName));
            m_inAggregate = true;
            QString inner = star ? QStringLiteral("1") : arg(0);
            m_inAggregate = false;
            if (f == QLatin1String("MIN") || f == QLatin1String("MAX"))
                inner += collate(*e.args[0], nullptr, scope);
            if (!m_pivotCondition.isEmpty()) {
                inner = QStringLiteral("CASE WHEN %1 THEN %2 END").arg(m_pivotCondition, inner);
                // A cell without rows is empty, for counts too.
                if (f == QLatin1String("COUNT"))
                    return QStringLiteral("NULLIF(COUNT(%1), 0)").arg(inner);
            } else if (star) {
                inner = QStringLiteral("*");
            }
            // Money adds up in ten-thousandths; its average is money again.
            if (!star && staticType(*e.args[0], scope) == dbCurrency) {
                if (f == QLatin1String("SUM"))
                    return QStringLiteral("dao_sumcur(%1)").arg(inner);
                if (f == QLatin1String("AVG"))
                    return QStringLiteral("dao_cur(AVG(%1))").arg(inner);
            }
            return QStringLiteral("%1(%2)").arg(aggregates.value(f), inner);
        }

        if (f == QLatin1String("IIF")) {
            arity(3, 3);
            return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)")
                .arg(expr(*e.args[0], Ctx::Bool, scope), arg(1), arg(2));
        }
        if (f == QLatin1String("ISNULL")) {
            arity(1, 1);
            return QStringLiteral("(%1 IS NULL)").arg(arg(0));
        }
        if (f == QLatin1String("NZ")) {
            arity(1, 2);
            return QStringLiteral("COALESCE(%1, %2)").arg(arg(0), n == 2 ? arg(1) : bindValue(QString()));
        }
        if (f == QLatin1String("DATE") || f == QLatin1String("NOW") || f == QLatin1String("TIME")) {
            arity(0, 0);
            return QStringLiteral("dao_%1()").arg(f.toLower());
        }
        if (f == QLatin1String("CSTR")) {
            arity(1, 1);
            return QStringLiteral("dao_cstr(%1)").arg(asText(*e.args[0], scope));
        }
        if (f == QLatin1String("INSTR")) {
            arity(2, 4);
            if (n == 2)
                return QStringLiteral("dao_instr(1, %1, %2)").arg(arg(0), arg(1));
            if (n == 4)  // the compare argument: 0 binary, 1 text
                return QStringLiteral("dao_instr(%1, %2, %3, %4)").arg(arg(0), arg(1), arg(2), arg(3));
            return QStringLiteral("dao_instr(%1, %2, %3)").arg(arg(0), arg(1), arg(2));
        }
        // Scalar functions implemented in the engine, with their argument counts.
        static const QHash<QString, FuncSpec> scalars = {
            {QStringLiteral("LEFT"), {2, 2}},     {QStringLiteral("RIGHT"), {2, 2}},
            {QStringLiteral("MID"), {2, 3}},      {QStringLiteral("LEN"), {1, 1}},
            {QStringLiteral("TRIM"), {1, 1}},     {QStringLiteral("LTRIM"), {1, 1}},
            {QStringLiteral("RTRIM"), {1, 1}},    {QStringLiteral("UCASE"), {1, 1}},
            {QStringLiteral("LCASE"), {1, 1}},    {QStringLiteral("CHR"), {1, 1}},
            {QStringLiteral("ASC"), {1, 1}},      {QStringLiteral("STR"), {1, 1}},
            {QStringLiteral("VAL"), {1, 1}},      {QStringLiteral("SPACE"), {1, 1}},
            {QStringLiteral("CLNG"), {1, 1}},     {QStringLiteral("CINT"), {1, 1}},
            {QStringLiteral("CBYTE"), {1, 1}},    {QStringLiteral("CDBL"), {1, 1}},
            {QStringLiteral("CSNG"), {1, 1}},     {QStringLiteral("CCUR"), {1, 1}},
            {QStringLiteral("CSTR"), {1, 1}},     {QStringLiteral("CDATE"), {1, 1}},
            {QStringLiteral("CBOOL"), {1, 1}},    {QStringLiteral("DATEVALUE"), {1, 1}},
            {QStringLiteral("YEAR"), {1, 1}},     {QStringLiteral("MONTH"), {1, 1}},
            {QStringLiteral("DAY"), {1, 1}},      {QStringLiteral("HOUR"), {1, 1}},
            {QStringLiteral("MINUTE"), {1, 1}},   {QStringLiteral("SECOND"), {1, 1}},
            {QStringLiteral("WEEKDAY"), {1, 2}},  {QStringLiteral("DATEADD"), {3, 3}},
            {QStringLiteral("DATEDIFF"), {3, 5}}, {QStringLiteral("DATEPART"), {2, 4}},
            {QStringLiteral("TIMEVALUE"), {1, 1}},
            {QStringLiteral("DATESERIAL"), {3, 3}}, {QStringLiteral("TIMESERIAL"), {3, 3}},
            {QStringLiteral("FORMAT"), {1, 2}},   {QStringLiteral("ABS"), {1, 1}},
            {QStringLiteral("INT"), {1, 1}},      {QStringLiteral("FIX"), {1, 1}},
            {QStringLiteral("ROUND"), {1, 2}},    {QStringLiteral("SGN"), {1, 1}},
            {QStringLiteral("SQR"), {1, 1}},
        };
        const auto it = scalars.find(f);
        if (it == scalars.end())
            raise(errUndefinedFunction, e.funcName);
        arity(it->minArgs, it->maxArgs);
        for (const auto &a : e.args)
            if (a->k == Expr::Star)
                syntax(QStringLiteral("'*' is only allowed in Count(*)"));
        return QStringLiteral("dao_%1(%2)").arg(f.toLower(), args());
    }

    const CatalogData &m_cat;
    const ValueFetcher &m_fetch;
    Translation &m_out;
    std::vector<ParamDecl> m_params;
    QHash<QString, int> m_namedSlot;
    std::vector<const QHash<QString, const Expr *> *> m_aliasStack;
    QString m_currentAlias;
    bool m_inSelectList = false;
    QSet<QString> m_aliasBusy;
    QString m_pivotCondition;
    bool m_inAggregate = false;
    int m_depth = 0;
};

}  // namespace

Translation translateStatement(const CatalogData &catalog, const QString &sql, const ValueFetcher &fetch)
{
    Translation out;
    const QString trimmed = sql.trimmed();
    if (trimmed.isEmpty())
        raise(errNotAStatement, QString());
    // A table or saved query named alone.
    {
        const std::vector<Token> t = tokenize(trimmed);
        const bool single = (t.size() == 2 && (t[0].kind == Tok::Name || t[0].kind == Tok::Quoted))
                            || (t.size() == 3 && (t[0].kind == Tok::Name || t[0].kind == Tok::Quoted)
                                && t[1].kind == Tok::Symbol && t[1].text == QLatin1String(";"));
        if (single) {
            const QString name = t[0].text;
            if (const TableData *table = catalog.table(name)) {
                out.kind = Translation::Select;
                out.sql = QStringLiteral("SELECT * FROM %1").arg(quoteIdent(table->name));
                for (const size_t i : physicalOrder(*table))
                    out.columnTypes.push_back(table->fields[i].type);
                return out;
            }
            if (const QueryData *q = catalog.query(name))
                return translateStatement(catalog, q->sql, fetch);
            raise(errNoSuchTable, name);
        }
    }
    Parser parser(sql);
    ParsedStatement st = parser.statement();
    Writer writer(catalog, fetch, out);
    writer.declare(st.params);
    writer.statement(st);
    return out;
}

QStringList declaredParameters(const QString &sql)
{
    Parser p(sql);
    QStringList out;
    for (const ParamDecl &d : p.parametersOnly())
        out << d.name;
    return out;
}

bool constantDefault(const QString &text, QVariant *value)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('=')))
        t = t.mid(1).trimmed();
    if (t.isEmpty())
        return false;
    try {
        const std::vector<Token> toks = tokenize(t);
        size_t i = 0;
        bool negative = false;
        if (toks[i].kind == Tok::Symbol && (toks[i].text == QLatin1String("-") || toks[i].text == QLatin1String("+"))) {
            negative = toks[i].text == QLatin1String("-");
            ++i;
        }
        if (i + 2 != toks.size())
            return false;
        const Token &tok = toks[i];
        QVariant v;
        if (tok.kind == Tok::Number) {
            v = tok.value;
            if (negative)
                v = v.typeId() == QMetaType::LongLong ? QVariant(-v.toLongLong()) : QVariant(-v.toDouble());
        } else if (negative) {
            return false;
        } else if (tok.kind == Tok::String || tok.kind == Tok::Date) {
            v = tok.value;
        } else if (tok.kind == Tok::Name) {
            const QString u = tok.text.toUpper();
            if (u == QLatin1String("TRUE") || u == QLatin1String("YES"))
                v = qlonglong(-1);
            else if (u == QLatin1String("FALSE") || u == QLatin1String("NO"))
                v = qlonglong(0);
            else
                return false;
        } else {
            return false;
        }
        if (value)
            *value = v;
        return true;
    } catch (const AppError &) {
        return false;
    }
}

QVariant convertForType(const QVariant &value, int type)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    // An empty date or time is no value.
    if ((value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid())
        || (value.typeId() == QMetaType::QDate && !value.toDate().isValid())
        || (value.typeId() == QMetaType::QTime && !value.toTime().isValid()))
        return QVariant();
    switch (type) {
    case dbText:
    case dbMemo:
        if (value.typeId() == QMetaType::QDateTime)
            return vb::toStorageText(value.toDateTime());
        return value.toString();
    case dbDate: {
        if (value.typeId() == QMetaType::QDateTime)
            return vb::toStorageText(value.toDateTime());
        if (value.typeId() == QMetaType::QDate)
            return vb::toStorageText(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
        if (value.typeId() == QMetaType::QTime)
            return vb::toStorageText(QDateTime(vb::zeroDate(), value.toTime(), Qt::UTC));
        if (value.typeId() == QMetaType::QString) {
            const auto d = vb::parseDateTime(value.toString(), Qt::UTC);
            if (!d)
                raise(errConversion, value.toString());
            return vb::toStorageText(*d);
        }
        return value;
    }
    case dbBoolean:
        if (value.typeId() == QMetaType::QString)
            return value;
        return qlonglong(value.toDouble() != 0 ? -1 : 0);
    default:
        return value;
    }
}

}  // namespace dao::detail
