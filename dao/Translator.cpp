/*
 * Translates the dialect's statements into SQLite SQL plus a Translation that records the kind of
 * statement, the ordered parameter bindings, the output column types, the target table and any
 * definition. translateStatement serves a table or saved query named alone directly; anything else
 * goes through the Parser to a ParsedStatement, which Writer::declare and Writer::statement turn
 * into output. While it writes, the Writer keeps a Scope of FROM sources per SELECT and a stack of
 * select-list aliases. Saved queries are inlined as subqueries. TRANSFORM may call the fetcher to
 * read pivot values first, which marks the result as depending on the data. constantDefault and
 * convertForType also serve callers outside translation.
 */
#include "dao/Translator_p.h"

#include "dao/FunctionTable_p.h"
#include "dao/Lexer_p.h"
#include "dao/Parser_p.h"
#include "dao/SyntaxTree_p.h"
#include "dao/Writer_p.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"

#include <QSet>

#include <algorithm>

namespace dao::detail {

// The first declaration of a name wins, and later ones that sameName matches are dropped. Names
// reach m_out.declared in the order first seen, including those of inlined saved queries.
void Writer::declare(const std::vector<ParamDecl> &params)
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

// Only SELECT and the action kinds produce SQL here. Index, drop and definition statements carry
// just their parsed data in the Translation.
void Writer::statement(ParsedStatement &st)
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
    // A DELETE over joined sources goes through joinedDelete; the simple form deletes from one
    // table with its WHERE resolved against that table only.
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
    // CREATE INDEX, DROP and definitions set no SQL; their kind, table and data are copied or
    // moved over.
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

// A name that belongs to a saved query gets a message of its own, so changing a query is not
// reported as a missing table.
const TableData &Writer::table(const QString &name)
{
    const TableData *t = m_cat.table(name);
    if (!t) {
        if (m_cat.query(name))
            raise(errInvalidOperation, QStringLiteral("'%1' is a query; only tables can be changed").arg(name));
        raise(errNoSuchTable, name);
    }
    return *t;
}

// Placeholders are numbered from 1 in binding order: with two bindings already present, the next
// value is written as "?3".
QString Writer::bindValue(const QVariant &v)
{
    Binding b;
    b.kind = Binding::Value;
    b.value = v;
    m_out.bindings.push_back(b);
    return QStringLiteral("?%1").arg(m_out.bindings.size());
}

// A named parameter takes one slot however often it appears, matched without regard to case:
// [Start] used twice is written "?1" both times.
QString Writer::bindNamed(const ParamDecl &p)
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

// The field's type number is passed as the first argument of dao_to.
QString Writer::conversion(int type, const QString &inner)
{
    return QStringLiteral("dao_to(%1, %2)").arg(type).arg(inner);
}

// The targets are the named columns, or every field in physical order when none are named. Fields
// not targeted whose default is an expression get that expression computed and appended. Values
// come either from the first VALUES row or from a SELECT, each wrapped in a conversion to its
// field's type.
void Writer::insert(ParsedStatement &st)
{
    m_out.kind = Translation::Action;
    const TableData &t = table(st.table);
    std::vector<const FieldDef *> targets;
    // The same field named twice is refused, as is an unknown one.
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
    // Null and constant defaults are skipped here, as are defaults of fields the statement sets
    // itself.
    for (const FieldDef &f : t.fields) {
        if (f.defaultValue.isNull() || constantDefault(f.defaultValue, nullptr))
            continue;
        if (std::find(targets.begin(), targets.end(), &f) != targets.end())
            continue;
        // A leading '=' is dropped before parsing, the same way constantDefault reads it.
        QString text = f.defaultValue.trimmed();
        if (text.startsWith(QLatin1Char('=')))
            text = text.mid(1);
        Parser p(text);
        computed.emplace_back(&f, p.standaloneExpression());
    }
    // The flag is set when any target is an auto-increment field, or whenever the table has an
    // autonumber.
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
    m_out.target = t.name;
    QString sql = QStringLiteral("INSERT INTO %1 (%2) ").arg(quoteIdent(t.name), names.join(QStringLiteral(", ")));
    Scope empty;
    // Only the first VALUES row is written, and its count must equal the number of targets.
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
        // Without a star, the item count is checked against the targets before writing. With a
        // star it is checked after the star expands, and the items then get no per-target
        // conversion.
        bool hasStar = false;
        for (const SelectItem &item : s.items)
            hasStar = hasStar || item.star;
        if (!hasStar && s.items.size() != targets.size())
            raise(errValueCount);
        // Computed defaults become extra select items placed after the written ones, in the same
        // order as their names in the column list.
        QStringList extra;
        for (const auto &c : computed)
            extra << conversion(c.first->type, expr(*c.second, Ctx::Value, empty));
        sql += select(s, nullptr, &cols, false, hasStar ? nullptr : &targetTypes, extra);
        if (hasStar && cols.size() != targets.size())
            raise(errValueCount);
    }
    m_out.sql = sql;
}

// The qualifier matches an alias or a table name. Sources without a table (queries, subselects)
// are never targets. With no qualifier there must be exactly one table source, or the user is
// asked to name one.
const Scope::Src &Writer::targetOf(const Scope &scope, const QString &qualifier)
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

// SQLite's DELETE takes no join, so the target's rowids are selected over the full FROM and WHERE,
// and those rows are deleted. For example, DELETE o.* FROM Orders AS o INNER JOIN ... becomes
// DELETE FROM "Orders" WHERE rowid IN (SELECT "o".rowid FROM ...).
void Writer::joinedDelete(ParsedStatement &st)
{
    Scope scope;
    const QString from = source(*st.source, scope, nullptr);
    const Scope::Src &target = targetOf(scope, st.targetQualifier);
    QString rows = QStringLiteral("SELECT %1.rowid FROM %2").arg(quoteIdent(target.alias), from);
    if (st.where)
        rows += QStringLiteral(" WHERE ") + expr(*st.where, Ctx::Bool, scope);
    m_out.sql = QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2)").arg(quoteIdent(target.table->name), rows);
}

void Writer::joinedUpdate(ParsedStatement &st)
{
    Scope scope;
    const QString from = source(*st.source, scope, nullptr);
    // The last explicit qualifier among the assignments decides the target; any other qualifier is
    // refused below.
    QString qualifier;
    for (const Assignment &a : st.sets)
        if (!a.qualifier.isEmpty())
            qualifier = a.qualifier;
    // Otherwise the first source in FROM order whose table has the first assigned field is taken.
    if (qualifier.isEmpty()) {  // the table that has the first field set
        for (const Scope::Src &s : scope.sources)
            if (s.table && s.table->field(st.sets.front().column) && qualifier.isEmpty())
                qualifier = s.alias;
    }
    const Scope::Src &target = targetOf(scope, qualifier);
    // The target is aliased "_dao_target" in the UPDATE. This condition ties each joined row back
    // to the row being updated, so each SET reads its value from that row's join.
    const QString self = QStringLiteral("%1.rowid = \"_dao_target\".rowid").arg(quoteIdent(target.alias));
    QStringList sets;
    for (Assignment &a : st.sets) {
        if (!a.qualifier.isEmpty() && !sameName(a.qualifier, target.alias)
            && !sameName(a.qualifier, target.table->name))
            syntax(QStringLiteral("an UPDATE changes the fields of one table only"));
        const FieldDef *f = target.table->field(a.column);
        if (!f)
            raise(errUnknownName, a.column);
        const QString value = conversion(f->type, expr(*a.value, Ctx::Value, scope, f->type));
        // Each value is a correlated subquery over the same FROM. When the join matches the target
        // row more than once, the subquery returns the first row SQLite gives.
        sets << QStringLiteral("%1 = (SELECT %2 FROM %3 WHERE %4)").arg(quoteIdent(f->name), value, from, self);
    }
    QString rows = QStringLiteral("SELECT %1.rowid FROM %2").arg(quoteIdent(target.alias), from);
    if (st.where)
        rows += QStringLiteral(" WHERE ") + expr(*st.where, Ctx::Bool, scope);
    m_out.target = target.table->name;
    // Only rows that the joined WHERE selects are updated; other rows keep their values, because
    // the subqueries are evaluated only for them.
    m_out.sql = QStringLiteral("UPDATE %1 AS \"_dao_target\" SET %2 WHERE \"_dao_target\".rowid IN (%3)")
                    .arg(quoteIdent(target.table->name), sets.join(QStringLiteral(", ")), rows);
}

void Writer::update(ParsedStatement &st)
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
    m_out.target = t.name;
    m_out.sql = QStringLiteral("UPDATE %1 SET %2").arg(quoteIdent(t.name), sets.join(QStringLiteral(", ")));
    if (st.where)
        m_out.sql += QStringLiteral(" WHERE ") + expr(*st.where, Ctx::Bool, scope);
}

// Appends each source to scope as it is written, so ON conditions and later sources see the names
// before them. Returns the FROM text.
QString Writer::source(Source &src, Scope &scope, const Scope *outer)
{
    switch (src.k) {
    case Source::Table: {
        const QString alias = src.alias.isEmpty() ? src.name : src.alias;
        // Duplicate names are checked against this scope only, so an outer query may reuse them.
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
        // A saved query is parsed and written again as a subquery. Its parameters join this
        // statement's declarations, and a query that is not a plain SELECT (an action or a
        // TRANSFORM) is refused.
        if (const QueryData *q = m_cat.query(src.name)) {
            // A nesting depth above 16 is taken as a query that reaches itself.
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
            // A query source has no TableData; its columns are those of the written SELECT.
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
        // Sources are written left before right, so the right side's names join the scope after
        // the left's.
        QString r = source(*src.right, scope, outer);
        if (src.right->k == Source::Join)
            r = QStringLiteral("(%1)").arg(r);
        const QString on = expr(*src.on, Ctx::Bool, scope);
        // Any join type other than INNER becomes an outer join: LEFT gives "LEFT OUTER".
        return QStringLiteral("%1 %2 JOIN %3 ON %4")
            .arg(l,
                 src.joinType == QLatin1String("INNER") ? QStringLiteral("INNER")
                                                        : src.joinType + QStringLiteral(" OUTER"),
                 r, on);
    }
    }
    return {};
}

// With no qualifier, every source contributes, each table in physical field order and each query
// with its output columns. A qualifier that matches no alias raises.
void Writer::starColumns(const Scope &scope, const QString &qualifier, std::vector<OutColumn> *cols)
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

// Writes one SELECT, with any UNION parts, and appends its output columns to cols. Sources are
// written first so that expressions can resolve against them. targetTypes, given only by INSERT
// without a star, converts each item to its field's type. extra items are appended unchanged.
QString Writer::select(Select &s, const Scope *outer, std::vector<OutColumn> *cols, bool top,
                       const std::vector<int> *targetTypes, const QStringList &extra)
{
    const bool savedInList = m_inSelectList;
    const QString savedAlias = m_currentAlias;
    m_inSelectList = false;
    m_currentAlias.clear();
    // The select-list state is saved and put back on every exit, including a raise, so a nested
    // SELECT written inside an item does not disturb the item being written.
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
    // The grouping rules are checked before any item is written, so an ungrouped column fails with
    // errNotAggregated rather than producing SQL.
    checkAggregates(s, aliases);

    QString pivotCondition;
    QStringList items;
    // Unnamed expressions are called Expr1000, Expr1001 and so on, counted within this SELECT.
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
        // Items line up with targets by position, which holds because targetTypes is given only
        // when there is no star.
        const int target = targetTypes ? (*targetTypes)[i] : 0;
        QString text = expr(*item.expr, Ctx::Value, scope, target);
        m_inSelectList = false;
        m_currentAlias.clear();
        if (targetTypes)
            text = conversion(target, text);
        QString name = item.alias;
        if (name.isEmpty())
            name = item.expr->k == Expr::Column ? item.expr->name : QStringLiteral("Expr%1").arg(exprNumber++);
        // The column's type is the static type of the expression, even when the value is converted
        // for a target.
        int type = m_types.staticType(*item.expr, scope);
        cols->push_back({name, type});
        // Plain table columns keep their own collation; any other item gets the one collate
        // chooses.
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

    // Each pivot value becomes a column, holding the transform expression written while
    // m_pivotCondition holds that value's test. The values are either the constant IN list or the
    // distinct values read from the data with the same FROM and WHERE.
    if (s.transform) {
        const QString pivot = expr(*s.pivot, Ctx::Value, scope);
        std::vector<QVariant> values;
        // IN lists must be literals, because column names are fixed before any row is read.
        if (!s.pivotIn.empty()) {
            for (auto &v : s.pivotIn) {
                if (v->k != Expr::Literal)
                    syntax(QStringLiteral("the values after PIVOT ... IN must be constants"));
                values.push_back(v->value);
            }
        } else {
            // The pre-query carries the bindings made so far, so parameters already placed in the
            // WHERE bind the same way when values are read.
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
        // The pivot's static type decides whether a value is read as a date when its heading is
        // formed.
        const bool datePivot = m_types.staticType(*s.pivot, scope) == dbDate;
        for (const QVariant &v : values) {
            // A null value gets its own column, headed "<>", and tests with IS NULL; other values
            // are bound as parameters and compared without regard to case.
            m_pivotCondition = v.isNull() ? QStringLiteral("(%1 IS NULL)").arg(pivot)
                                          : QStringLiteral("(%1 = %2 COLLATE NOCASE)").arg(pivot, bindValue(v));
            QString text = expr(*s.transformExpr, Ctx::Value, scope);
            m_pivotCondition.clear();
            // Headings that parse as dates are reformatted as Short Date.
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
    // body captures FROM through HAVING, which limit reuses to rank the same rows.
    const int bodyStart = int(sql.size());
    if (!from.isEmpty())
        sql += QStringLiteral(" FROM ") + from.join(QStringLiteral(", "));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // DISTINCTROW with no GROUP BY groups by the rowids of the tables the items use, giving one
    // row per record combination.
    if (s.distinctRow && group.isEmpty())
        group = distinctRowGroups(s, scope);
    if (!group.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
    if (s.having)
        sql += QStringLiteral(" HAVING ") + expr(*s.having, Ctx::Bool, scope);
    const QString body = sql.mid(bodyStart);  // FROM ... HAVING
    // The aliases are popped before the UNION parts are written, so each part resolves against its
    // own list.
    m_aliasStack.pop_back();

    // Only the last part's ORDER BY is kept; it moves to the end of the whole union and resolves
    // against this first part's output names.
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
        // A TRANSFORM without ORDER BY is ordered by its GROUP BY terms.
        if (s.transform && s.orderBy.empty())
            for (auto &g : s.groupBy)
                terms << expr(*g, Ctx::Value, scope) + collate(*g, nullptr, scope);
        // The aliases are pushed again so that ORDER BY terms may name select-list items.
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

bool Writer::isAggregate(const Expr &e)
{
    return e.k == Expr::Func && !aggregateFunction(e.op).isEmpty();
}

bool Writer::containsAggregate(const Expr &e)
{
    if (isAggregate(e))
        return true;
    for (const auto &a : e.args)
        if (containsAggregate(*a))
            return true;
    return false;
}

// Subqueries never compare equal. An unqualified column matches a qualified one of the same name,
// and literals must agree on both value and date flag. Operators and arguments are compared
// recursively.
bool Writer::sameExpr(const Expr &a, const Expr &b)
{
    if (a.k != b.k || a.negated != b.negated || a.args.size() != b.args.size() || a.sub || b.sub)
        return false;
    if (a.k == Expr::Column
        && !(sameName(a.name, b.name)
             && (a.qualifier.isEmpty() || b.qualifier.isEmpty() || sameName(a.qualifier, b.qualifier))))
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

// An expression equal to a GROUP BY term passes whole. Otherwise literals, parameters and
// subqueries pass; an unqualified column passes only as a declared parameter, a select alias or a
// now-word. Any other column raises errNotAggregated.
void Writer::checkGrouped(const Expr &e, const Select &s, const QHash<QString, const Expr *> &aliases)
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
        if (e.qualifier.isEmpty() && (m_types.declared(e.name) || aliases.contains(e.name.toLower())))
            return;
        if (e.qualifier.isEmpty() && isNowWord(e.name))
            return;
        raise(errNotAggregated, e.qualifier.isEmpty() ? e.name : e.qualifier + QLatin1Char('.') + e.name);
    default:
        break;
    }
    // An aggregate's arguments are not checked, so Sum(Price) is allowed even when Price is not
    // grouped.
    if (isAggregate(e))
        return;
    for (const auto &a : e.args)
        checkGrouped(*a, s, aliases);
}

// A SELECT counts as grouped when it has GROUP BY, HAVING or an aggregate in its items; TRANSFORM
// is exempt. Under DISTINCT, every ORDER BY term must be a select item or an item's alias, except
// numeric places; a star item skips this check.
void Writer::checkAggregates(const Select &s, const QHash<QString, const Expr *> &aliases)
{
    bool grouped = !s.groupBy.empty() || s.having;
    for (const SelectItem &item : s.items)
        grouped = grouped || (item.expr && containsAggregate(*item.expr));
    if (grouped && !s.transform) {
        for (const SelectItem &item : s.items)
            if (item.star)
                raise(errGroupOnStar,
                      item.starQualifier.isEmpty() ? QStringLiteral("*") : item.starQualifier + QStringLiteral(".*"));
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
            // A whole-number literal orders by place and so never conflicts with DISTINCT.
            if (o.expr->k == Expr::Literal && o.expr->value.typeId() == QMetaType::LongLong)
                continue;
            bool selected = false;
            for (const SelectItem &item : s.items)
                selected = selected || sameExpr(*o.expr, *item.expr)
                    || (o.expr->k == Expr::Column && o.expr->qualifier.isEmpty() && sameName(o.expr->name, item.alias));
            if (!selected)
                raise(errOrderConflictsDistinct,
                      o.expr->k == Expr::Column ? o.expr->name : QStringLiteral("an expression"));
        }
    }
}

// Collects the lower-cased aliases of the sources an expression reads. A qualified column counts
// its qualifier as written; an unqualified one is looked up in each source alone, and the first
// that has it counts. Any subquery sets unknown.
void Writer::usedSources(const Expr &e, const Scope &scope, QSet<QString> *used, bool *unknown)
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
    // A subquery's references cannot be traced, so the caller gives up on rowid grouping.
    if (e.sub)
        *unknown = true;
    for (const auto &a : e.args)
        usedSources(*a, scope, used, unknown);
}

QStringList Writer::distinctRowGroups(const Select &s, const Scope &scope)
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
    // Grouping is only written when some sources go unused by the items.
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

// TOP n PERCENT counts the rows of the whole statement and rounds up: 10 rows at 25 percent give
// (250 + 99) / 100 = 3. A TOP ordered by expressions keeps the rows tied with the n-th. Place
// numbers, alias names, DISTINCT, UNION, TRANSFORM or TOP 0 give a plain LIMIT.
QString Writer::limit(Select &s, const Scope &scope, const QHash<QString, const Expr *> &aliases, const QString &body,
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
    // Every row of the body gets its RANK under the same ORDER BY terms.
    const QString ranked =
        QStringLiteral("(SELECT RANK() OVER (ORDER BY %1) AS r%2)").arg(terms.join(QStringLiteral(", ")), body);
    // The limit is the number of rows ranked no higher than the n-th row's rank. Ranks 1, 2, 2, 4
    // with TOP 2 give rank 2 and a limit of 3. When there are fewer than n rows, COALESCE falls
    // back to n.
    return QStringLiteral(" LIMIT (SELECT COUNT(*) FROM %1 AS k1 WHERE k1.r <= "
                          "COALESCE((SELECT r FROM %1 AS k2 ORDER BY r LIMIT 1 OFFSET %2), %3))")
        .arg(ranked)
        .arg(s.top - 1)
        .arg(s.top);
}

// A DESC suffix is added in both branches; a whole-number literal is passed through as a place
// number without any collation.
QString Writer::orderTerm(OrderItem &o, const Scope &scope)
{
    // A whole number names a column of the result by its place.
    if (o.expr->k == Expr::Literal && o.expr->value.typeId() == QMetaType::LongLong)
        return QString::number(o.expr->value.toLongLong()) + (o.desc ? QStringLiteral(" DESC") : QString());
    QString t = expr(*o.expr, Ctx::Value, scope) + collate(*o.expr, nullptr, scope);
    if (o.desc)
        t += QStringLiteral(" DESC");
    return t;
}

// Raises errNotAStatement for blank text. A table named alone becomes SELECT * with its field
// types in physical order; a saved query named alone is translated from its stored text.
// Everything else is parsed and written.
Translation translateStatement(const CatalogData &catalog, const QString &sql, const ValueFetcher &fetch)
{
    Translation out;
    const QString trimmed = sql.trimmed();
    if (trimmed.isEmpty())
        raise(errNotAStatement, QString());
    // A table or saved query named alone.
    {
        const std::vector<Token> t = tokenize(trimmed);
        // A lone name, quoted or not, optionally followed by ';', makes the short form.
        const bool single = (t.size() == 2 && (t[0].kind == Tok::Name || t[0].kind == Tok::Quoted))
            || (t.size() == 3 && (t[0].kind == Tok::Name || t[0].kind == Tok::Quoted) && t[1].kind == Tok::Symbol
                && t[1].text == QLatin1String(";"));
        if (single) {
            const QString name = t[0].text;
            if (const TableData *table = catalog.table(name)) {
                out.kind = Translation::Select;
                out.sql = QStringLiteral("SELECT * FROM %1").arg(quoteIdent(table->name));
                for (const size_t i : physicalOrder(*table))
                    out.columnTypes.push_back(table->fields[i].type);
                return out;
            }
            // A saved query's text is translated as if it had been given directly, so its own
            // parameters are declared there.
            if (const QueryData *q = catalog.query(name))
                return translateStatement(catalog, q->sql, fetch);
            raise(errNoSuchTable, name);
        }
    }
    // The untrimmed text is parsed.
    Parser parser(sql);
    ParsedStatement st = parser.statement();
    Writer writer(catalog, fetch, out);
    writer.declare(st.params);
    writer.statement(st);
    return out;
}

// Parses only the PARAMETERS declarations and returns their names in order.
QStringList declaredParameters(const QString &sql)
{
    Parser p(sql);
    QStringList out;
    for (const ParamDecl &d : p.parametersOnly())
        out << d.name;
    return out;
}

// Accepts only a single constant after an optional '=': a signed number, a string, a date literal,
// or True, Yes, False or No. True and Yes give -1, False and No give 0, so "=-5" yields -5. Text
// that cannot be tokenized, or that holds anything more, is not constant.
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
        // A sign may precede only a number; "-Yes" is not constant.
        if (toks[i].kind == Tok::Symbol && (toks[i].text == QLatin1String("-") || toks[i].text == QLatin1String("+"))) {
            negative = toks[i].text == QLatin1String("-");
            ++i;
        }
        // Exactly one token must follow the sign, with one further token after it in the
        // tokenizer's list.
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
            // Words are matched in upper case, so "yes" and "YES" are the same.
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

// Prepares a value for storage in a field of the given type. Null, invalid and empty date or time
// values become a null variant; types not listed pass through unchanged.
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
        // A date-time stored in a text field takes the same storage text as in a date field.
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
        // Text is parsed as a date in UTC; text that does not parse raises errConversion with the
        // text.
        if (value.typeId() == QMetaType::QString) {
            const auto d = vb::parseDateTime(value.toString(), Qt::UTC);
            if (!d)
                raise(errConversion, value.toString());
            return vb::toStorageText(*d);
        }
        return value;
    }
    case dbBoolean:
        // Text headed for a Yes/No field passes through unchanged; any other value becomes -1 when
        // nonzero and 0 otherwise.
        if (value.typeId() == QMetaType::QString)
            return value;
        return qlonglong(value.toDouble() != 0 ? -1 : 0);
    default:
        return value;
    }
}

}  // namespace dao::detail
