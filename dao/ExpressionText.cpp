/*
 * Parses a condition or a field text with the engine's parser and walks the resulting trees to
 * fill an ExpressionText. The main expression is walked first and then each ORDER BY item, depth
 * first. Names, functions and markers are therefore listed in the order the walk meets them.
 */
#include "dao/ExpressionText.h"

#include "dao/Lexer_p.h"
#include "dao/Parser_p.h"

namespace dao {
namespace {

using detail::Expr;

void collect(const Expr &e, ExpressionText &out)
{
    switch (e.k) {
    case Expr::Column:
        // Columns and markers are leaves: the walk returns without visiting arguments.
        out.names.push_back({e.qualifier, e.name, {e.start, e.end}});
        return;
    case Expr::Param:
        ++out.markers;
        return;
    case Expr::SubSelect:
    case Expr::InSelect:
    case Expr::Exists:
        out.subquery = true;
        // Subqueries and function calls still descend into their arguments, so names inside them
        // are collected too; null arguments are skipped.
        break;
    case Expr::Func:
        out.functions << e.funcName;
        break;
    default:
        break;
    }
    for (const auto &a : e.args)
        if (a)
            collect(*a, out);
}

}  // namespace

ExpressionText parseExpressionText(const QString &text, ExpressionForm form)
{
    detail::Parser parser(text);
    auto described = parser.describe(form == ExpressionForm::Field);
    ExpressionText out;
    out.alias = described.alias;
    if (described.hasMain) {
        const auto &main = described.main;
        out.hasExpression = true;
        out.expression = {main.start, main.end};
        collect(*main.e, out);
    }
    for (const auto &o : described.order) {
        out.order.push_back({{o.start, o.end}, o.descending});
        collect(*o.e, out);
    }
    return out;
}

}  // namespace dao
