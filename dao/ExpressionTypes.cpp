/*
 * Derives a statement expression's field type before any row is read, with 0 where only the values
 * can tell. Scope resolves a column through its own sources and then up the chain of parents.
 * ExpressionTypes::staticType walks the tree recursively: declared parameters first, then the
 * scope. isWhole and moneyPartner call back into staticType to apply the money rules.
 */
#include "dao/ExpressionTypes_p.h"

#include <QSet>

namespace dao::detail {

int Scope::columnType(const QString &qualifier, const QString &column, bool *found) const
{
    // The innermost scope is searched first, then its sources in order, and the first match wins.
    // A qualifier limits the search to sources whose alias matches.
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

bool Scope::hasSource(const QString &qualifier) const
{
    for (const Scope *s = this; s; s = s->parent)
        for (const Src &src : s->sources)
            if (sameName(qualifier, src.alias))
                return true;
    return false;
}

int ExpressionTypes::staticType(const Expr &e, const Scope &scope) const
{
    switch (e.k) {
    case Expr::Literal:
        // A date literal gives dbDate and a string gives dbText; number literals give 0.
        if (e.dateLiteral)
            return dbDate;
        if (e.value.typeId() == QMetaType::QString)
            return dbText;
        return 0;
    case Expr::Column: {
        if (e.qualifier.isEmpty()) {
            // An unqualified name that is a declared parameter takes the parameter's type, even
            // when a column of that name exists.
            if (const ParamDecl *p = declared(e.name))
                return p->type;
        }
        bool found = false;
        const int t = scope.columnType(e.qualifier, e.name, &found);
        // Date, Now and Time are dates only when no visible column has that name.
        if (!found && e.qualifier.isEmpty() && isNowWord(e.name))
            return dbDate;
        return t;
    }
    case Expr::Func: {
        static const QSet<QString> dates = {
            QStringLiteral("DATE"),      QStringLiteral("NOW"),        QStringLiteral("TIME"),
            QStringLiteral("CDATE"),     QStringLiteral("DATEADD"),    QStringLiteral("DATESERIAL"),
            QStringLiteral("DATEVALUE"), QStringLiteral("TIMESERIAL"), QStringLiteral("TIMEVALUE")};
        if (dates.contains(e.op))
            return dbDate;
        if (e.op == QLatin1String("CCUR"))
            return dbCurrency;
        if (e.op == QLatin1String("MIN") || e.op == QLatin1String("MAX") || e.op == QLatin1String("FIRST")
            || e.op == QLatin1String("LAST") || e.op == QLatin1String("SUM") || e.op == QLatin1String("AVG")) {
            // MIN, MAX, FIRST and LAST keep money or date, while SUM and AVG keep only money.
            // Example: MAX over a date field gives dbDate, and SUM over it gives 0.
            const int a = e.args.empty() ? 0 : staticType(*e.args[0], scope);
            if (a == dbCurrency || (a == dbDate && e.op != QLatin1String("SUM") && e.op != QLatin1String("AVG")))
                return a;
            return 0;
        }
        if (e.op == QLatin1String("IIF") && e.args.size() == 3) {
            // Date is tried before money. Both branches of that kind match, or one branch of it
            // with Null on the other side. For money, a whole number also matches, so IIf(x,
            // Price, 0) over a money Price gives dbCurrency.
            for (const int kind : {int(dbDate), int(dbCurrency)}) {
                const int a = staticType(*e.args[1], scope);
                const int b = staticType(*e.args[2], scope);
                if (a == kind
                    && (b == kind || isNullLiteral(*e.args[2]) || (kind == dbCurrency && isWhole(*e.args[2], scope))))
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
            // Exactly one date side gives a date: date + 1 is a date, but date - date gives 0.
            if ((a == dbDate) != (b == dbDate))
                return dbDate;
            // Money plus or minus money, a whole number or a written amount stays money.
            if ((a == dbCurrency && moneyPartner(*e.args[1], scope))
                || (b == dbCurrency && moneyPartner(*e.args[0], scope)))
                return dbCurrency;
        }
        // Price * 2 stays money, but Price * 1.5 gives 0, as 1.5 is no whole literal.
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
        // Negation and other unary operators keep money; NOT gives 0.
        if (e.op != QLatin1String("NOT"))
            return staticType(*e.args[0], scope) == dbCurrency ? dbCurrency : 0;
        return 0;
    default:
        return 0;
    }
}

bool ExpressionTypes::isWhole(const Expr &e, const Scope &scope) const
{
    // Only a whole-number literal counts, so 2 is whole and 2.0 is not. Otherwise the static type
    // decides, and Boolean counts as whole.
    if (e.k == Expr::Literal)
        return e.value.typeId() == QMetaType::LongLong;
    const int t = staticType(e, scope);
    return t == dbByte || t == dbInteger || t == dbLong || t == dbBoolean;
}

bool ExpressionTypes::moneyPartner(const Expr &e, const Scope &scope) const
{
    // Any literal that is neither a date nor text counts, so 1.5 is a partner here although
    // isWhole refuses it.
    if (e.k == Expr::Literal)
        return !e.dateLiteral && e.value.typeId() != QMetaType::QString;
    if (e.k == Expr::Param)
        return true;
    // A declared parameter counts when it is untyped, money or whole.
    if (e.k == Expr::Column && e.qualifier.isEmpty())
        if (const ParamDecl *p = declared(e.name))
            return p->type == 0 || p->type == dbCurrency || isWhole(e, scope);
    return staticType(e, scope) == dbCurrency || isWhole(e, scope);
}

bool isNumericType(int t)
{
    return t == dbBoolean || t == dbByte || t == dbInteger || t == dbLong || t == dbCurrency || t == dbSingle
        || t == dbDouble || t == dbDate;
}

bool isTableColumn(const Expr &e, const Scope &scope)
{
    if (e.k != Expr::Column)
        return false;
    bool found = false;
    // A name is only a table column when found is set and its type is known; a subquery column of
    // type 0 does not count.
    return scope.columnType(e.qualifier, e.name, &found) != 0 && found;
}

bool isNullLiteral(const Expr &e)
{
    return e.k == Expr::Literal && e.value.isNull();
}

bool isNowWord(const QString &n)
{
    return sameName(n, QStringLiteral("Date")) || sameName(n, QStringLiteral("Now"))
        || sameName(n, QStringLiteral("Time"));
}

bool isBoolean(const Expr &e)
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
        // NOT is a truth value only when its operand is one.
        return e.op == QLatin1String("NOT") && isBoolean(*e.args[0]);
    case Expr::Binary: {
        static const QSet<QString> ops = {QStringLiteral("="),   QStringLiteral("<>"), QStringLiteral("<"),
                                          QStringLiteral(">"),   QStringLiteral("<="), QStringLiteral(">="),
                                          QStringLiteral("AND"), QStringLiteral("OR")};
        return ops.contains(e.op);
    }
    case Expr::Func:
        return e.op == QLatin1String("ISNULL");
    default:
        return false;
    }
}

const ParamDecl *ExpressionTypes::declared(const QString &name) const
{
    // The first match by sameName wins. The pointer points into the caller's vector and is only
    // valid until that vector next grows.
    for (const ParamDecl &p : m_params)
        if (sameName(p.name, name))
            return &p;
    return nullptr;
}

}  // namespace dao::detail
