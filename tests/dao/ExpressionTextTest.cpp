/*
 * Checks what parseExpressionText reports about a text and which texts it refuses. The first test
 * turns each parse result into one line through described() and compares it with the expected
 * line. That line lists the names with the source text they cover, the functions, the expression,
 * alias and order parts, and the subquery and marker flags. The second test feeds texts that are
 * malformed or wrong for their form. It accepts only an AppError numbered errSyntax or
 * errTextAfterEnd.
 */
#include "tests/dao/DaoFixture.h"

#include "dao/ExpressionText.h"

namespace {

// What the engine reports of a text: the names with the text they stand at, the functions,
// the parts (expression, alias, order items) and the sub-select and marker flags.
QString described(const QString &text, dao::ExpressionForm form)
{
    const dao::ExpressionText e = dao::parseExpressionText(text, form);
    // Spans are half-open character ranges into the text. For "EventNum = 1", a name spanning 0 to
    // 8 gives mid(0, 8), which is "EventNum".
    const auto part = [&](dao::ExpressionText::Span s) { return text.mid(s.start, s.end - s.start); };
    QStringList out;
    QStringList names;
    // Each name prints as qualifier.name=covered text. An empty qualifier leaves a leading dot, as
    // in ".EventNum". A bracketed name prints without brackets, but its span keeps them: "e.Event
    // Name=e.[Event Name]".
    for (const auto &n : e.names)
        names << QStringLiteral("%1.%2=%3").arg(n.qualifier, n.name, part(n.span));
    out << QStringLiteral("names[%1]").arg(names.join(QLatin1Char(',')));
    out << QStringLiteral("functions[%1]").arg(e.functions.join(QLatin1Char(',')));
    // A text that is only an ORDER BY clause has no expression and prints "-".
    out << QStringLiteral("expression[%1]").arg(e.hasExpression ? part(e.expression) : QStringLiteral("-"));
    // The alias part appears only when one was parsed, so most expected lines have none.
    if (!e.alias.isEmpty())
        out << QStringLiteral("alias[%1]").arg(e.alias);
    QStringList order;
    for (const auto &o : e.order)
        order << part(o.span) + (o.descending ? QStringLiteral(" desc") : QString());
    if (!order.isEmpty())
        out << QStringLiteral("order[%1]").arg(order.join(QLatin1Char(',')));
    if (e.subquery)
        out << QStringLiteral("subquery");
    // markers counts the "?" placeholders: "EventNum = ?" gives markers[1].
    if (e.markers)
        out << QStringLiteral("markers[%1]").arg(e.markers);
    return out.join(QLatin1Char(' '));
}

// One text, the form to parse it as, and the expected description. The refusal test leaves the
// description empty.
struct Case {
    const char *text;
    dao::ExpressionForm form;
    const char *expected;
};

TEST(ExpressionText, ListsTheNamesAndFunctionsATextUsesWithTheirPlaces)
{
    using F = dao::ExpressionForm;
    const Case cases[] = {
        {"EventNum = 1", F::Condition, "names[.EventNum=EventNum] functions[] expression[EventNum = 1]"},
        {" e.[Event Name] Like 'a*' AND [Key] <> #7/4/2026#", F::Condition,
         "names[e.Event Name=e.[Event Name],.Key=[Key]] functions[] expression[e.[Event Name] Like 'a*' AND [Key] <> "
         "#7/4/2026#]"},
        {"DueDate <= Now() AND Trim$(Name) IN ('a', 'b') ORDER BY EventDate DESC, Time1", F::Condition,
         "names[.DueDate=DueDate,.Name=Name,.EventDate=EventDate,.Time1=Time1] functions[Now,Trim$] "
         "expression[DueDate <= Now() AND Trim$(Name) IN ('a', 'b')] order[EventDate desc,Time1]"},
        {"ORDER BY LastName", F::Condition, "names[.LastName=LastName] functions[] expression[-] order[LastName]"},
        {"EstCount BETWEEN 150 AND 50 + Extra", F::Condition,
         "names[.EstCount=EstCount,.Extra=Extra] functions[] expression[EstCount BETWEEN 150 AND 50 + Extra]"},
        {"EventNum IN (SELECT UserId FROM Users)", F::Condition,
         "names[.EventNum=EventNum] functions[] expression[EventNum IN (SELECT UserId FROM Users)] subquery"},
        {"EventNum = ?", F::Condition, "names[.EventNum=EventNum] functions[] expression[EventNum = ?] markers[1]"},
        {"LastName & ', ' & FirstName as Contact", F::Field,
         "names[.LastName=LastName,.FirstName=FirstName] functions[] expression[LastName & ', ' & FirstName] "
         "alias[Contact]"},
        {"Count(*)", F::Field, "names[] functions[Count] expression[Count(*)]"},
        {"Accounts.AccountNum", F::Field,
         "names[Accounts.AccountNum=Accounts.AccountNum] functions[] "
         "expression[Accounts.AccountNum]"},
    };
    // Streaming c.text names the failing case in the report.
    for (const Case &c : cases)
        EXPECT_EQ(described(QString::fromUtf8(c.text), c.form), QString::fromUtf8(c.expected)) << c.text;
}

TEST(ExpressionText, RefusesWhatTheDialectCannotReadAsThatForm)
{
    using F = dao::ExpressionForm;
    // Each text breaks its form in one way: a second statement, an unclosed bracket or quote, a
    // date literal that is no date, ORDER BY with nothing after it, an alias in a condition, an
    // ORDER BY in a field, or two fields where one is expected.
    const Case cases[] = {
        {"EventNum = 1; DELETE FROM Events", F::Condition, ""},
        {"(EventNum = 1", F::Condition, ""},
        {"EventName = 'Gala", F::Condition, ""},
        {"EventDate = #13/45/2026#", F::Condition, ""},
        {"EventNum ORDER BY", F::Condition, ""},
        {"EventNum AS n", F::Condition, ""},
        {"EventNum ORDER BY n", F::Field, ""},
        {"a, b", F::Field, ""},
    };
    for (const Case &c : cases) {
        // error stays 0 when the parse does not throw, and the failure message then shows "gave
        // 0".
        int error = 0;
        try {
            dao::parseExpressionText(QString::fromUtf8(c.text), c.form);
        } catch (const AppError &e) {
            error = e.number();
        }
        EXPECT_TRUE(error == dao::errSyntax || error == dao::errTextAfterEnd) << c.text << " gave " << error;
    }
}

}  // namespace
