/*
 * Writes SQLite expression text from the parsed expression tree, for the Writer. expr is the entry
 * point: it calls exprInner, which handles each node kind and hands off to column, binaryExpr or
 * function. Literals and parameters become numbered bindings, and most operators become dao_
 * engine functions. dateOperand, moneyOperand, asText and collate adjust operands using the static
 * types from m_types. Shared writer state (m_inAggregate, m_aliasBusy, m_pivotCondition, m_depth,
 * m_out) carries context across these recursive calls.
 */
#include "dao/Writer_p.h"

#include "dao/FunctionTable_p.h"
#include "dao/Lexer_p.h"

#include "platform/runtime/AppError.h"

#include <algorithm>

namespace dao::detail {

// Converts an operand to a date only when the other side is a Date and this side is a literal, a
// '?' marker or a declared parameter that is not already a Date. For example, DateField = 'text'
// writes the right side as dao_to(8, ?1). Columns and computed values are left as they are.
QString Writer::dateOperand(const Expr &e, const Scope &scope, int otherType)
{
    const QString text = expr(e, Ctx::Value, scope);
    // An unqualified column name counts as plain only when it resolves to a declared parameter,
    // matching the rule in column().
    const bool plainValue = e.k == Expr::Literal || e.k == Expr::Param
        || (e.k == Expr::Column && e.qualifier.isEmpty() && m_types.declared(e.name));
    if (otherType == dbDate && m_types.staticType(e, scope) != dbDate && plainValue)
        return QStringLiteral("dao_to(%1, %2)").arg(int(dbDate)).arg(text);
    return text;
}

QString Writer::expr(const Expr &e, Ctx ctx, const Scope &scope, int targetType)
{
    QString v = exprInner(e, ctx, scope, targetType);
    // A boolean result used as a value is negated, so SQLite's 1 for true becomes -1 and 0 stays
    // 0.
    if (ctx == Ctx::Value && isBoolean(e))
        return QStringLiteral("(-(%1))").arg(v);
    return v;
}

QString Writer::exprInner(const Expr &e, Ctx ctx, const Scope &scope, int targetType)
{
    switch (e.k) {
    case Expr::Literal:
        return bindValue(e.value);
    case Expr::Param: {
        // A saved query inlined into another statement would renumber its markers, so only
        // declared parameters are allowed there.
        if (m_depth > 0)
            syntax(
                QStringLiteral("a saved query used in another statement cannot have '?' markers; declare PARAMETERS"));
        Binding b;
        b.kind = Binding::Positional;
        b.position = e.position;
        m_out.bindings.push_back(b);
        // Keeps the highest marker number plus one; markers at positions 0 and 2 give a count of
        // 3.
        m_out.positionalCount = std::max(m_out.positionalCount, e.position + 1);
        // The placeholder number is the new binding's one-based index, so the text stays in step
        // with bindings[i] being ?(i+1).
        return QStringLiteral("?%1").arg(m_out.bindings.size());
    }
    case Expr::Star:
        // A bare '*' in any other place is refused; Count(*) is handled in function().
        syntax(QStringLiteral("'*' is only allowed in Count(*)"));
    case Expr::Column:
        return column(e, scope);
    case Expr::Unary: {
        if (e.op == QLatin1String("NOT")) {
            const Expr &a = *e.args[0];
            // A boolean operand or a condition context gets a logical NOT. Otherwise NOT is
            // bitwise, so NOT 5 writes ~5 and gives -6.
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
        // The first operand's static type decides whether both bounds are converted to dates.
        const int t = m_types.staticType(*e.args[0], scope);
        const QString x = expr(*e.args[0], Ctx::Value, scope);
        const QString a = dateOperand(*e.args[1], scope, t);
        const QString b = dateOperand(*e.args[2], scope, t);
        const QString c = collate(*e.args[0], e.args[1].get(), scope).isEmpty()
                && collate(*e.args[0], e.args[2].get(), scope).isEmpty()
            ? QString()
            : QStringLiteral(" COLLATE NOCASE");
        // Either order of bounds matches, so 5 BETWEEN 10 AND 1 is true just like 5 BETWEEN 1 AND
        // 10.
        const QString s =
            QStringLiteral("((%1 >= %2%4 AND %1 <= %3%4) OR (%1 >= %3%4 AND %1 <= %2%4))").arg(x, a, b, c);
        return e.negated ? QStringLiteral("(NOT %1)").arg(s) : s;
    }
    case Expr::In: {
        // List items are converted to dates when the tested value is a Date. Collation is taken
        // from the tested value alone.
        const int t = m_types.staticType(*e.args[0], scope);
        QStringList list;
        for (size_t i = 1; i < e.args.size(); ++i)
            list << dateOperand(*e.args[i], scope, t);
        return QStringLiteral("(%1%2 %3IN (%4))")
            .arg(expr(*e.args[0], Ctx::Value, scope), collate(*e.args[0], nullptr, scope),
                 e.negated ? QStringLiteral("NOT ") : QString(), list.join(QStringLiteral(", ")));
    }
    case Expr::InSelect: {
        std::vector<OutColumn> cols;
        // The subquery is written with this scope as its outer scope, so it can refer to the
        // enclosing statement's columns.
        const QString sub = select(*e.sub, &scope, &cols, false);
        if (cols.size() != 1)
            syntax(QStringLiteral("a subquery after IN must give one column"));
        return QStringLiteral("(%1 %2IN (%3))")
            .arg(expr(*e.args[0], Ctx::Value, scope), e.negated ? QStringLiteral("NOT ") : QString(), sub);
    }
    case Expr::Exists: {
        std::vector<OutColumn> cols;
        // EXISTS accepts any number of columns, so the list it returns is not checked.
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

QString Writer::column(const Expr &e, const Scope &scope)
{
    // An unqualified name that matches a declared parameter binds that parameter, even when a
    // column has the same name.
    if (e.qualifier.isEmpty()) {
        if (const ParamDecl *p = m_types.declared(e.name))
            return bindNamed(*p);
    }
    bool found = false;
    // Only the found flag is used; the returned type is not needed here.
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
        // A select-list item cannot refer to its own alias. m_aliasBusy stops cycles such as a = b
        // + 1 and b = a + 1 from recursing forever.
        if (it != aliases.end() && key != m_currentAlias && !m_aliasBusy.contains(key)) {
            if (!m_inSelectList)  // WHERE / ORDER BY: SQLite knows the alias
                return quoteIdent(e.name);
            // Inside the select list, the referenced alias's expression is written inline in
            // parentheses, marked busy for the duration.
            m_aliasBusy.insert(key);
            const QString text = expr(*it.value(), Ctx::Value, scope);
            m_aliasBusy.remove(key);
            return QStringLiteral("(%1)").arg(text);
        }
    }
    // An unquoted Date, Now or Time word that names no column or alias is taken as the
    // current-date/time function. A quoted name is reported as unknown instead.
    if (!e.quoted && isNowWord(e.name)) {
        if (sameName(e.name, QStringLiteral("Date")))
            return QStringLiteral("dao_date()");
        if (sameName(e.name, QStringLiteral("Now")))
            return QStringLiteral("dao_now()");
        return QStringLiteral("dao_time()");
    }
    raise(errUnknownName, e.name);
}

QString Writer::moneyOperand(const QString &text, const Expr &e, int type, int otherType)
{
    // Wraps the operand in dao_cur only when the other side is Currency and this side is not
    // Currency, Date, Text or a NULL literal. For example, in Price = 1.5 with Price as Currency,
    // 1.5 is written as dao_cur(?1).
    if (otherType != dbCurrency || type == dbCurrency || type == dbDate || type == dbText || isNullLiteral(e))
        return text;
    return QStringLiteral("dao_cur(%1)").arg(text);
}

QString Writer::asText(const Expr &e, const Scope &scope)
{
    const QString value = expr(e, Ctx::Value, scope);
    // Date values are turned into text before concatenation or CStr, so they do not take part as
    // raw stored values.
    return m_types.staticType(e, scope) == dbDate ? QStringLiteral("dao_datetext(%1)").arg(value) : value;
}

QString Writer::binaryExpr(const Expr &e, const Scope &scope, int targetType)
{
    const QString &op = e.op;
    const Expr &l = *e.args[0];
    const Expr &r = *e.args[1];
    if (op == QLatin1String("AND") || op == QLatin1String("OR"))
        return QStringLiteral("(%1 %2 %3)").arg(expr(l, Ctx::Bool, scope), op, expr(r, Ctx::Bool, scope));
    if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") || op == QLatin1String(">")
        || op == QLatin1String("<=") || op == QLatin1String(">=")) {
        const int lt = m_types.staticType(l, scope);
        const int rt = m_types.staticType(r, scope);
        // Each side is first converted to a date against the other side's type, then to money.
        // Both conversions read the original static types, not the converted text.
        const QString a = moneyOperand(dateOperand(l, scope, rt), l, lt, rt);
        const QString b = moneyOperand(dateOperand(r, scope, lt), r, rt, lt);
        return QStringLiteral("(%1 %2 %3%4)").arg(a, op, b, collate(l, &r, scope));
    }
    if (op == QLatin1String("&"))
        return QStringLiteral("dao_cat(%1, %2)").arg(asText(l, scope), asText(r, scope));
    const int lt = m_types.staticType(l, scope);
    const int rt = m_types.staticType(r, scope);
    const QString a = expr(l, Ctx::Value, scope, targetType);
    const QString b = expr(r, Ctx::Value, scope, targetType);
    if (op == QLatin1String("+") || op == QLatin1String("-")) {
        // Date minus Date gives a day difference. Date plus or minus a number moves the date, with
        // the number negated for minus.
        if (lt == dbDate && rt == dbDate && op == QLatin1String("-"))
            return QStringLiteral("dao_datediff_days(%1, %2)").arg(a, b);
        if (lt == dbDate && rt != dbDate)
            return QStringLiteral("dao_dateplus(%1, %2%3)")
                .arg(a, op == QLatin1String("-") ? QStringLiteral("- ") : QString(), b);
        // Number + Date is swapped so the date comes first. Number - Date falls through to plain
        // subtraction.
        if (rt == dbDate && lt != dbDate && op == QLatin1String("+"))
            return QStringLiteral("dao_dateplus(%1, %2)").arg(b, a);
        // Whether the sum or difference is Currency comes from the whole expression's static type.
        // A Currency result is wrapped in dao_cur.
        const bool money = m_types.staticType(e, scope) == dbCurrency;
        if (op == QLatin1String("+"))
            return money ? QStringLiteral("dao_cur(dao_add(%1, %2))").arg(a, b)
                         : QStringLiteral("dao_add(%1, %2)").arg(a, b);
        return money ? QStringLiteral("dao_cur(%1 - %2)").arg(a, b) : QStringLiteral("(%1 - %2)").arg(a, b);
    }
    if (op == QLatin1String("*"))
        return m_types.staticType(e, scope) == dbCurrency ? QStringLiteral("dao_cur(%1 * %2)").arg(a, b)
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

QString Writer::function(const Expr &e, Ctx ctx, const Scope &scope, int targetType)
{
    // The context and target type are not used by any function below.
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

    const QString aggregate = aggregateFunction(f);
    if (!aggregate.isEmpty()) {
        arity(1, 1);
        const bool star = e.args[0]->k == Expr::Star;
        // A '*' argument is accepted only by COUNT; Sum(*) and similar are refused.
        if (star && f != QLatin1String("COUNT"))
            syntax(QStringLiteral("'*' is only allowed in Count(*)"));
        if (m_inAggregate)
            syntax(QStringLiteral("an aggregate function inside another: %1").arg(e.funcName));
        // The flag is set only while the argument is written, so an aggregate inside it is caught
        // while siblings after it are not affected.
        m_inAggregate = true;
        QString inner = star ? QStringLiteral("1") : arg(0);
        m_inAggregate = false;
        if (f == QLatin1String("MIN") || f == QLatin1String("MAX"))
            inner += collate(*e.args[0], nullptr, scope);
        if (!m_pivotCondition.isEmpty()) {
            // In a cross-tab cell, only rows meeting the pivot condition are aggregated. Count(*)
            // becomes COUNT(CASE WHEN cond THEN 1 END), and NULLIF turns a zero count into an
            // empty cell.
            inner = QStringLiteral("CASE WHEN %1 THEN %2 END").arg(m_pivotCondition, inner);
            // A cell without rows is empty, for counts too.
            if (f == QLatin1String("COUNT"))
                return QStringLiteral("NULLIF(COUNT(%1), 0)").arg(inner);
        } else if (star) {
            inner = QStringLiteral("*");
        }
        // Money adds up in ten-thousandths; its average is money again.
        if (!star && m_types.staticType(*e.args[0], scope) == dbCurrency) {
            if (f == QLatin1String("SUM"))
                return QStringLiteral("dao_sumcur(%1)").arg(inner);
            if (f == QLatin1String("AVG"))
                return QStringLiteral("dao_cur(AVG(%1))").arg(inner);
        }
        return QStringLiteral("%1(%2)").arg(aggregate, inner);
    }

    if (f == QLatin1String("IIF")) {
        arity(3, 3);
        // The first argument is written as a condition, so a boolean test is not turned into -1/0
        // first.
        return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)")
            .arg(expr(*e.args[0], Ctx::Bool, scope), arg(1), arg(2));
    }
    if (f == QLatin1String("ISNULL")) {
        arity(1, 1);
        return QStringLiteral("(%1 IS NULL)").arg(arg(0));
    }
    if (f == QLatin1String("NZ")) {
        arity(1, 2);
        // With one argument, Nz falls back to an empty string bound as a parameter.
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
        // Without a start position, 1 is passed explicitly as the first argument.
        if (n == 2)
            return QStringLiteral("dao_instr(1, %1, %2)").arg(arg(0), arg(1));
        if (n == 4)  // the compare argument: 0 binary, 1 text
            return QStringLiteral("dao_instr(%1, %2, %3, %4)").arg(arg(0), arg(1), arg(2), arg(3));
        return QStringLiteral("dao_instr(%1, %2, %3)").arg(arg(0), arg(1), arg(2));
    }
    // Scalar functions implemented in the engine, with their argument counts.

    const FuncSpec *spec = scalarFunction(f);
    if (!spec)
        raise(errUndefinedFunction, e.funcName);
    arity(spec->minArgs, spec->maxArgs);
    for (const auto &a : e.args)
        if (a->k == Expr::Star)
            syntax(QStringLiteral("'*' is only allowed in Count(*)"));
    // Any other function is looked up in the scalar table. It is written as dao_ plus the
    // lower-cased name, so MID becomes dao_mid, with each argument written as a value.
    return QStringLiteral("dao_%1(%2)").arg(f.toLower(), args());
}

QString Writer::collate(const Expr &l, const Expr *r, const Scope &scope)
{
    const int lt = m_types.staticType(l, scope);
    const int rt = r ? m_types.staticType(*r, scope) : 0;
    // Numeric comparisons keep SQLite's default collation; any other pairing compares
    // case-insensitively. With no right operand, only the left side's type decides.
    if (isNumericType(lt) || isNumericType(rt))
        return {};
    return QStringLiteral(" COLLATE NOCASE");
}

}  // namespace dao::detail
