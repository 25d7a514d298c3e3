/*
 * Parses one statement of the dialect by recursive descent over the token vector that the
 * constructor builds up front, with m_i as the only cursor. peek and next never move past the
 * final End token, so reading beyond the text keeps yielding End, and failures surface as syntax
 * errors naming what was expected. statement reads an optional PARAMETERS clause, dispatches on
 * the first word to a per-statement method that fills a ParsedStatement, and then rejects any
 * leftover text. Expressions descend through one method per precedence level from OR down to
 * primary. SELECT bodies recurse for unions, FROM subqueries, IN, EXISTS and scalar subqueries.
 */
#include "dao/Parser_p.h"

#include "platform/runtime/AppError.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace dao::detail {

namespace {

// Type words are upper-cased before lookup, so matching ignores case, and an unknown word raises.
// VALUE maps to 0, which is accepted for parameters but rejected as a column type.
int paramTypeCode(const QString &word)
{
    static const QHash<QString, int> types = {
        {QStringLiteral("TEXT"), dbText},         {QStringLiteral("CHAR"), dbText},
        {QStringLiteral("VARCHAR"), dbText},      {QStringLiteral("STRING"), dbText},
        {QStringLiteral("MEMO"), dbMemo},         {QStringLiteral("LONGTEXT"), dbMemo},
        {QStringLiteral("DATETIME"), dbDate},     {QStringLiteral("DATE"), dbDate},
        {QStringLiteral("TIME"), dbDate},         {QStringLiteral("LONG"), dbLong},
        {QStringLiteral("INTEGER"), dbLong},      {QStringLiteral("INT"), dbLong},
        {QStringLiteral("SHORT"), dbInteger},     {QStringLiteral("SMALLINT"), dbInteger},
        {QStringLiteral("BYTE"), dbByte},         {QStringLiteral("DOUBLE"), dbDouble},
        {QStringLiteral("FLOAT"), dbDouble},      {QStringLiteral("IEEEDOUBLE"), dbDouble},
        {QStringLiteral("SINGLE"), dbSingle},     {QStringLiteral("REAL"), dbSingle},
        {QStringLiteral("IEEESINGLE"), dbSingle}, {QStringLiteral("CURRENCY"), dbCurrency},
        {QStringLiteral("MONEY"), dbCurrency},    {QStringLiteral("BIT"), dbBoolean},
        {QStringLiteral("YESNO"), dbBoolean},     {QStringLiteral("LOGICAL"), dbBoolean},
        {QStringLiteral("BOOLEAN"), dbBoolean},   {QStringLiteral("VALUE"), 0},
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
    // COUNTER and AUTOINCREMENT bypass the table and become a Long with the auto-increment
    // attribute.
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
        QStringLiteral("SELECT"),      QStringLiteral("FROM"),    QStringLiteral("WHERE"), QStringLiteral("GROUP"),
        QStringLiteral("ORDER"),       QStringLiteral("HAVING"),  QStringLiteral("AND"),   QStringLiteral("OR"),
        QStringLiteral("NOT"),         QStringLiteral("BY"),      QStringLiteral("ON"),    QStringLiteral("JOIN"),
        QStringLiteral("INNER"),       QStringLiteral("LEFT"),    QStringLiteral("RIGHT"), QStringLiteral("OUTER"),
        QStringLiteral("UNION"),       QStringLiteral("AS"),      QStringLiteral("IN"),    QStringLiteral("IS"),
        QStringLiteral("LIKE"),        QStringLiteral("BETWEEN"), QStringLiteral("PIVOT"), QStringLiteral("TRANSFORM"),
        QStringLiteral("SET"),         QStringLiteral("VALUES"),  QStringLiteral("INTO"),  QStringLiteral("XOR"),
        QStringLiteral("EQV"),         QStringLiteral("IMP"),     QStringLiteral("MOD"),   QStringLiteral("DISTINCT"),
        QStringLiteral("DISTINCTROW"), QStringLiteral("TOP"),     QStringLiteral("ASC"),   QStringLiteral("DESC"),
        QStringLiteral("WITH"),        QStringLiteral("EXISTS"),  QStringLiteral("NULL"),  QStringLiteral("ALL"),
        QStringLiteral("PARAMETERS"),
    };
    return words.contains(upper);
}

}  // namespace

// Reads one item, then another after each comma, so the list is never empty. A trailing comma
// makes item() run on whatever follows, which usually raises.
template <class Item>
void Parser::commaList(Item item)
{
    while (true) {
        item();
        if (!isSymbol(","))
            return;
        next();
    }
}

// The whole text is tokenized here, so a lexical error raises before any parsing starts.
Parser::Parser(const QString &sql) : m_sql(sql), m_t(tokenize(sql))
{
}

ParsedStatement Parser::statement()
{
    ParsedStatement st;
    if (isWord("PARAMETERS")) {
        next();
        // Each declaration is a name and a type word. A size such as Text(50) is read and dropped,
        // and the clause must end with ';'.
        commaList([&] {
            ParamDecl p;
            p.name = name("a parameter name");
            const Token &t = peek();
            if (t.kind != Tok::Name)
                syntax(QStringLiteral("a parameter type is expected after '%1'").arg(p.name));
            p.type = paramTypeCode(next().text);
            // isWord also matches symbol tokens, so "(" can be tested this way.
            if (isWord("(")) {  // Text(50)
                next();
                expectNumber();
                expect(")");
            }
            st.params.push_back(p);
        });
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
    // One trailing ';' is allowed. Anything after it raises errTextAfterEnd, quoting up to 60
    // characters from that point.
    if (isSymbol(";"))
        next();
    if (peek().kind != Tok::End)
        raise(errTextAfterEnd, m_sql.mid(peek().pos).left(60));
    return st;
}

// Without a leading PARAMETERS this returns empty at once. Otherwise the whole statement is
// parsed, so an error in its body still raises.
std::vector<ParamDecl> Parser::parametersOnly()
{
    std::vector<ParamDecl> out;
    if (!isWord("PARAMETERS"))
        return out;
    ParsedStatement st = statement();
    return st.params;
}

ExprP Parser::standaloneExpression()
{
    ExprP e = expr();
    if (peek().kind != Tok::End)
        raise(errTextAfterEnd, m_sql.mid(peek().pos).left(60));
    return e;
}

// With field set, one expression with an optional AS alias is read. Otherwise an optional filter
// expression is read, followed by an optional ORDER BY list. Each Piece keeps character offsets
// into m_sql, from its first token's start to lastEnd, so callers can cut out its source text.
Parser::Described Parser::describe(bool field)
{
    Described d;
    const auto piece = [this] {
        Piece p;
        p.start = peek().pos;
        p.e = expr();
        p.end = lastEnd();
        return p;
    };
    if (field) {
        d.main = piece();
        d.hasMain = true;
        if (isWord("AS")) {
            next();
            d.alias = name("a name after AS");
        }
    } else {
        // Text that opens with ORDER BY has no main expression.
        if (peek().kind != Tok::End && !(isWord("ORDER") && isWord("BY", 1))) {
            d.main = piece();
            d.hasMain = true;
        }
        if (isWord("ORDER")) {
            next();
            expect("BY");
            commaList([&] {
                Piece p = piece();
                if (isWord("ASC")) {
                    next();
                } else if (isWord("DESC")) {
                    next();
                    p.descending = true;
                }
                d.order.push_back(std::move(p));
            });
        }
    }
    if (peek().kind != Tok::End)
        raise(errTextAfterEnd, m_sql.mid(peek().pos).left(60));
    return d;
}

// Returns the end offset of the last consumed token, or 0 before any token was read.
int Parser::lastEnd() const
{
    return m_i > 0 ? m_t[m_i - 1].end : 0;
}

const Token &Parser::peek(int ahead) const
{
    // The index is clamped to the last slot, which tokenize always fills with End.
    const size_t i = std::min(m_i + size_t(ahead), m_t.size() - 1);
    return m_t[i];
}

const Token &Parser::next()
{
    const Token &t = m_t[m_i];
    // The cursor stops on End, so further calls keep returning it.
    if (m_i + 1 < m_t.size())
        ++m_i;
    return t;
}

bool Parser::isWord(const char *w, int ahead) const
{
    const Token &t = peek(ahead);
    // Names compare without regard to case and symbols compare exactly; other token kinds never
    // match.
    if (t.kind == Tok::Name)
        return t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    if (t.kind == Tok::Symbol)
        return t.text == QLatin1String(w);
    return false;
}

bool Parser::isSymbol(const char *s, int ahead) const
{
    const Token &t = peek(ahead);
    return t.kind == Tok::Symbol && t.text == QLatin1String(s);
}

QString Parser::near() const
{
    const Token &t = peek();
    if (t.kind == Tok::End)
        return QStringLiteral("the end of the statement");
    return QStringLiteral("'%1'").arg(m_sql.mid(t.pos).left(40));
}

void Parser::expect(const char *w)
{
    if (!isWord(w))
        syntax(QStringLiteral("'%1' expected before %2").arg(QLatin1String(w), near()));
    next();
}

qint64 Parser::expectNumber()
{
    // Only whole-number tokens pass. "5.0", or an integer too large for qlonglong that the lexer
    // stored as double, raises.
    if (peek().kind != Tok::Number || peek().value.typeId() != QMetaType::LongLong)
        syntax(QStringLiteral("a whole number expected before %1").arg(near()));
    return next().value.toLongLong();
}

QString Parser::name(const char *what)
{
    const Token &t = peek();
    if (t.kind == Tok::Quoted)
        return next().text;
    // Structural words and unbracketed names ending in '$' are refused, so Order raises here while
    // [Order] is accepted.
    if (t.kind == Tok::Name && !isStructural(t.text.toUpper()) && !t.text.endsWith(QLatin1Char('$')))
        return next().text;
    syntax(QStringLiteral("%1 expected before %2").arg(QLatin1String(what), near()));
}

// Applies the same test as name without the '$' rule; it is used to spot an alias written without
// AS.
bool Parser::atName() const
{
    const Token &t = peek();
    return t.kind == Tok::Quoted || (t.kind == Tok::Name && !isStructural(t.text.toUpper()));
}

// -- statements --
std::shared_ptr<Select> Parser::selectStatement()
{
    auto s = std::make_shared<Select>();
    // The form is TRANSFORM value [AS name] followed by the SELECT body; the AS name is read and
    // discarded.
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
        // Uses concat rather than expr, because comparison would take the following IN (...) as a
        // membership test.
        s->pivot = concat();  // IN after it lists the columns
        if (isWord("IN")) {
            next();
            expect("(");
            commaList([&] { s->pivotIn.push_back(expr()); });
            expect(")");
        }
        // A TRANSFORM without GROUP BY raises only after PIVOT has been read.
        if (s->groupBy.empty())
            syntax(QStringLiteral("a TRANSFORM query needs GROUP BY"));
    }
    return s;
}

void Parser::selectBody(Select &s)
{
    expect("SELECT");
    // DISTINCT, DISTINCTROW and ALL exclude one another; ALL only consumes its word.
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
    commaList([&] {
        SelectItem item;
        if (isSymbol("*")) {
            next();
            item.star = true;
        } else if ((peek().kind == Tok::Name || peek().kind == Tok::Quoted) && isSymbol(".", 1) && isSymbol("*", 2)) {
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
    });
    if (isWord("INTO"))
        syntax(QStringLiteral("SELECT ... INTO is not supported"));
    if (isWord("FROM")) {
        next();
        commaList([&] { s.from.push_back(joinChain()); });
    }
    if (isWord("WHERE")) {
        next();
        s.where = expr();
    }
    if (isWord("GROUP")) {
        next();
        expect("BY");
        commaList([&] { s.groupBy.push_back(expr()); });
    }
    if (isWord("HAVING")) {
        next();
        s.having = expr();
    }
    // Each UNION part is parsed recursively into unionNext, forming a chain. In a TRANSFORM query
    // UNION is not taken here, so it fails at the PIVOT expected next.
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
    // ORDER BY attaches to the Select it is read in, which for a union is the last part.
    if (isWord("ORDER")) {
        next();
        expect("BY");
        commaList([&] {
            OrderItem o;
            o.expr = expr();
            if (isWord("ASC")) {
                next();
            } else if (isWord("DESC")) {
                next();
                o.desc = true;
            }
            s.orderBy.push_back(std::move(o));
        });
    }
}

QString Parser::aliasName()
{
    // Unlike name, an alias may be a string literal, whose value is used, or any word, structural
    // ones included.
    if (peek().kind == Tok::String)
        return next().value.toString();
    if (peek().kind == Tok::Name || peek().kind == Tok::Quoted)
        return next().text;
    syntax(QStringLiteral("a name expected after AS, before %1").arg(near()));
}

// Joins fold to the left: A JOIN B ON x JOIN C ON y becomes Join(Join(A, B), C). A bare JOIN is
// INNER, and OUTER after LEFT or RIGHT is optional.
std::unique_ptr<Source> Parser::joinChain()
{
    auto left = primarySource();
    while (true) {
        QString type;
        // Looking ahead keeps an INNER, LEFT or RIGHT that is not followed by JOIN out of the
        // chain.
        if (isWord("INNER") && isWord("JOIN", 1)) {
            type = QStringLiteral("INNER");
            next();
        } else if ((isWord("LEFT") || isWord("RIGHT"))
                   && (isWord("JOIN", 1) || (isWord("OUTER", 1) && isWord("JOIN", 2)))) {
            type = next().text.toUpper();
            if (isWord("OUTER"))
                next();
        } else if (isWord("JOIN")) {
            // The JOIN word is left for the expect below, which consumes it in all three branches.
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

std::unique_ptr<Source> Parser::primarySource()
{
    auto s = std::make_unique<Source>();
    // A parenthesis opens either a subquery or a nested join chain. The nested chain returns
    // directly and takes no alias.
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

void Parser::insertStatement(ParsedStatement &st)
{
    next();
    expect("INTO");
    st.k = ParsedStatement::Insert;
    st.table = name("a table name");
    // A "(" followed by SELECT starts a parenthesized query, not a column list.
    if (isSymbol("(") && !isWord("SELECT", 1)) {
        next();
        commaList([&] { st.columns.push_back(columnName()); });
        expect(")");
    }
    // VALUES holds exactly one row here.
    if (isWord("VALUES")) {
        next();
        expect("(");
        std::vector<ExprP> row;
        commaList([&] { row.push_back(expr()); });
        expect(")");
        st.values.push_back(std::move(row));
    } else if (isWord("SELECT")) {
        st.select = std::make_shared<Select>();
        selectBody(*st.select);
    } else {
        syntax(QStringLiteral("VALUES or SELECT expected before %1").arg(near()));
    }
}

// Accepts qualifier.field and keeps only the field. Unlike name, structural words are allowed.
QString Parser::columnName()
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

void Parser::updateStatement(ParsedStatement &st)
{
    next();
    st.k = ParsedStatement::Update;
    auto source = joinChain();
    // A plain table without an alias is stored by name. Joins, subqueries and aliased tables keep
    // the whole source.
    if (source->k == Source::Table && source->alias.isEmpty())
        st.table = source->name;
    else
        st.source = std::move(source);
    expect("SET");
    commaList([&] {
        Assignment a;
        // The qualifier is captured before columnName, which drops it.
        if ((peek().kind == Tok::Name || peek().kind == Tok::Quoted) && isSymbol(".", 1))
            a.qualifier = peek().text;
        a.column = columnName();
        expect("=");
        a.value = expr();
        st.sets.push_back(std::move(a));
    });
    if (isWord("WHERE")) {
        next();
        st.where = expr();
    }
}

void Parser::deleteStatement(ParsedStatement &st)
{
    next();
    st.k = ParsedStatement::Delete;
    // DELETE accepts nothing, *, or qualifier.* before FROM.
    if (isSymbol("*")) {
        next();
    } else if ((peek().kind == Tok::Name || peek().kind == Tok::Quoted) && isSymbol(".", 1) && isSymbol("*", 2)) {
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
std::vector<QString> Parser::nameList(const char *what)
{
    // Reads a parenthesized, non-empty list of plain or bracketed names.
    expect("(");
    std::vector<QString> names;
    commaList([&] { names.push_back(name(what)); });
    expect(")");
    return names;
}

// Pairs each foreign field with a referenced field by position. Omitting the referenced list
// leaves those names empty. A list of another length raises errRelationFields, as in FOREIGN KEY
// (a, b) REFERENCES T (x).
RelationDef Parser::references(const QString &foreignTable, const std::vector<QString> &foreignFields)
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
    // ON UPDATE and ON DELETE clauses may repeat. CASCADE sets the matching bit, and NO ACTION
    // sets none.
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

// An empty column means a table-level constraint that lists its own fields. Otherwise the
// constraint applies to that single column.
void Parser::constraint(Definition &d, const QString &table, const QString &constraintName, const QString &column)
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
        // Unnamed constraints are named PrimaryKey, or after their first field.
        i.name = !constraintName.isEmpty() ? constraintName : i.primary ? QStringLiteral("PrimaryKey") : fields.front();
        d.indexes.push_back(i);
    } else if (isWord("FOREIGN") || isWord("REFERENCES")) {
        // REFERENCES alone is valid only after a column. At table level, FOREIGN KEY with a field
        // list is needed.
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

// These are the words that open a table-level constraint. REFERENCES is left out because it needs
// a column.
bool Parser::atConstraint() const
{
    return isWord("CONSTRAINT") || isWord("PRIMARY") || isWord("UNIQUE") || isWord("FOREIGN");
}

void Parser::tableConstraint(Definition &d, const QString &table)
{
    QString constraintName;
    if (isWord("CONSTRAINT")) {
        next();
        constraintName = name("a constraint name");
    }
    constraint(d, table, constraintName, {});
}

// The type must be a Name token, so a bracketed type word raises. Text and memo fields allow empty
// strings.
FieldDef Parser::columnDefinition(Definition &d, const QString &table)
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
        // The second number of COUNTER(seed, step) is read and ignored.
        if (isSymbol(",")) {  // COUNTER(seed, step)
            next();
            expectNumber();
        }
        expect(")");
        // Only text keeps the size, capped at 100000: Text(300) gives 300, while other types drop
        // the number.
        if (f.type == dbText)
            f.size = int(std::min<qint64>(size, 100000));
    }
    // Column options may follow in any order and repeat, until a word that is not an option.
    while (true) {
        if (isWord("NOT") && isWord("NULL", 1)) {
            next();
            next();
            f.required = true;
        } else if (isWord("NULL")) {
            next();
        } else if (isWord("DEFAULT")) {
            // The default's source text runs from the token after DEFAULT up to the next token,
            // and unary parses it only to find where it ends. DEFAULT -1 NOT NULL stores "-1". The
            // start is taken before next() moves the cursor.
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

void Parser::createTableStatement(ParsedStatement &st)
{
    // CREATE and TABLE were already matched by statement, so both are skipped untested.
    next();
    next();
    st.k = ParsedStatement::DefinitionK;
    st.definitionKind = Translation::CreateTable;
    Definition &d = st.definition;
    d.table.name = name("a table name");
    st.table = d.table.name;
    expect("(");
    // Columns and table constraints may be mixed in any order.
    commaList([&] {
        if (atConstraint())
            tableConstraint(d, d.table.name);
        else
            d.table.fields.push_back(columnDefinition(d, d.table.name));
    });
    expect(")");
    // Index constraints collected in d.indexes move into the table, while relations stay in
    // d.relations.
    d.table.indexes = std::move(d.indexes);
    d.indexes.clear();
}

void Parser::alterTableStatement(ParsedStatement &st)
{
    next();
    expect("TABLE");
    st.k = ParsedStatement::DefinitionK;
    st.table = name("a table name");
    Definition &d = st.definition;
    // ADD takes a constraint, or a column with optional COLUMN. DROP takes CONSTRAINT with a name,
    // or an optional COLUMN and a name.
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

void Parser::createIndexStatement(ParsedStatement &st)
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
    commaList([&] {
        IndexFieldDef f;
        f.name = name("a field name");
        if (isWord("ASC")) {
            next();
        } else if (isWord("DESC")) {
            next();
            f.attributes = dbDescending;
        }
        st.index.fields.push_back(f);
    });
    expect(")");
    // WITH needs at least one of its options, which may appear in any order and repeat.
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

void Parser::dropStatement(ParsedStatement &st)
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
        // DROP INDEX must name the table after ON.
        expect("ON");
        st.table = name("a table name");
    } else {
        syntax(QStringLiteral("only DROP TABLE and DROP INDEX are supported"));
    }
}

// -- expressions --
ExprP Parser::binary(const QString &op, ExprP l, ExprP r)
{
    auto e = std::make_unique<Expr>();
    e->k = Expr::Binary;
    e->op = op;
    e->args.push_back(std::move(l));
    e->args.push_back(std::move(r));
    return e;
}

// Precedence runs from loosest to tightest: OR, AND, NOT, comparisons, &, + and -, MOD, \, * and
// /, unary sign, ^, then primary.
ExprP Parser::expr()
{
    return orExpr();
}

ExprP Parser::orExpr()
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

ExprP Parser::andExpr()
{
    ExprP l = notExpr();
    while (isWord("AND")) {
        next();
        l = binary(QStringLiteral("AND"), std::move(l), notExpr());
    }
    return l;
}

ExprP Parser::notExpr()
{
    // NOT nests, so NOT NOT x parses. It binds looser than comparisons, so NOT a = b means NOT (a
    // = b).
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

ExprP Parser::comparison()
{
    ExprP l = concat();
    while (true) {
        const Token &t = peek();
        // Comparisons chain left to right: a = b = c is (a = b) = c.
        if (t.kind == Tok::Symbol
            && (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("<")
                || t.text == QLatin1String(">") || t.text == QLatin1String("<=") || t.text == QLatin1String(">="))) {
            const QString op = next().text;
            l = binary(op, std::move(l), concat());
            continue;
        }
        bool negated = false;
        // NOT is consumed only when IN, BETWEEN or LIKE follows it; otherwise it is left for the
        // caller.
        if (isWord("NOT") && (isWord("IN", 1) || isWord("BETWEEN", 1) || isWord("LIKE", 1))) {
            next();
            negated = true;
        }
        if (isWord("IS")) {
            next();
            auto e = std::make_unique<Expr>();
            e->k = Expr::IsNull;
            // IS NOT NULL sets negated on the IsNull node.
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
            // Bounds are parsed with concat, so BETWEEN's AND is not taken as logical AND.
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
            // IN takes either a subquery or a list of expressions; negated comes from a NOT in
            // front of it.
            if (isWord("SELECT")) {
                e->k = Expr::InSelect;
                e->sub = std::make_shared<Select>();
                selectBody(*e->sub);
            } else {
                e->k = Expr::In;
                commaList([&] { e->args.push_back(expr()); });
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

// Builds left-deep trees: 10 - 3 - 2 becomes (10 - 3) - 2. A keyword operator is tested before the
// symbols.
ExprP Parser::leftAssociative(ExprP (Parser::*operand)(), std::initializer_list<const char *> symbols, const char *word)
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

ExprP Parser::concat()
{
    return leftAssociative(&Parser::additive, {"&"});
}

ExprP Parser::additive()
{
    return leftAssociative(&Parser::modulo, {"+", "-"});
}

ExprP Parser::modulo()
{
    return leftAssociative(&Parser::intDivision, {}, "MOD");
}

ExprP Parser::intDivision()
{
    return leftAssociative(&Parser::multiplicative, {"\\"});
}

ExprP Parser::multiplicative()
{
    return leftAssociative(&Parser::unary, {"*", "/"});
}

ExprP Parser::unary()
{
    // A sign binds looser than ^, so -2 ^ 2 is -(2 ^ 2).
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

ExprP Parser::power()
{
    ExprP l = primary();
    // ^ chains to the left: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2. The exponent's own sign applies only to the
    // next primary.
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

ExprP Parser::primary()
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
        // Each ? takes the next position in order of appearance, counted across the whole
        // statement, subqueries included.
        e->position = m_positional++;
        return e;
    case Tok::Symbol:
        // A parenthesis holds a scalar subquery or a grouped expression. A grouped expression is
        // returned itself, with no wrapping node.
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
        // NULL is a Literal with an empty value.
        if (upper == QLatin1String("NULL")) {
            next();
            e->k = Expr::Literal;
            return e;
        }
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
            next();
            e->k = Expr::Literal;
            // TRUE is stored as -1 and FALSE as 0, both as qlonglong.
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
        // A name followed by "(" is a call. funcName keeps the text as written, and op is
        // upper-case without a trailing '$', so Left$( gives op "LEFT". f(*) yields one Star
        // argument and f() yields none.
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
                commaList([&] { e->args.push_back(expr()); });
            }
            expect(")");
            return e;
        }
        // Structural words cannot stand as columns, so they fall through to the error below.
        if (isStructural(upper))
            break;
        return columnRef();
    }
    case Tok::End:
        break;
    }
    syntax(QStringLiteral("an expression expected before %1").arg(near()));
}

ExprP Parser::columnRef()
{
    auto e = std::make_unique<Expr>();
    e->k = Expr::Column;
    // start and end span the whole reference, qualifier included, as character offsets into m_sql.
    e->start = peek().pos;
    const Token &first = next();
    e->quoted = first.kind == Tok::Quoted;
    e->name = first.text;
    // An unbracketed name ending in '$' must be a call, so without parentheses it raises.
    if (e->name.endsWith(QLatin1Char('$')) && !e->quoted)
        syntax(QStringLiteral("'%1' is a function and needs its arguments").arg(e->name));
    // A '.' not followed by a name is left unconsumed.
    if (isSymbol(".") && (peek(1).kind == Tok::Name || peek(1).kind == Tok::Quoted)) {
        next();
        e->qualifier = e->name;
        const Token &second = next();
        e->name = second.text;
        e->quoted = second.kind == Tok::Quoted;
    }
    e->end = lastEnd();
    return e;
}

}  // namespace dao::detail
