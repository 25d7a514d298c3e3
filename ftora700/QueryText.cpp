/*
 * Holds a fixed registry of query sources, built once and indexed by their text folded without
 * blanks or case. Each source has the text windows write, its FROM clause, its tables and any
 * virtual names. translateField and translateWhere pass a caller's text through parse. parse has
 * the engine read the text and refuses sub-selects, a wrong marker count and functions outside the
 * allowed list. rewrite then replaces every name with a bracketed column found by resolveColumn,
 * and each refusal goes through refuse as a query error from clsQuery.
 */
#include "ftora700/QueryText.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsQuery.h"

#include "dao/ExpressionText.h"
#include "dao/schema/Schema700.h"
#include "platform/runtime/AppError.h"

#include <QSet>

#include <algorithm>

namespace ftora::query {
namespace {

// Every lookup key is case-folded, so virtual names must be inserted already in folded (lowercase)
// form.
QString fold(const QString &s)
{
    return s.toCaseFolded();
}

[[noreturn]] void refuse(const QString &sentence)
{
    raise(kErrQueryText, sentence, QStringLiteral("clsQuery"));
}

QString shortened(const QString &text)
{
    const QString t = text.simplified();
    // After whitespace is collapsed, a text over 80 characters becomes its first 77 characters
    // plus three dots, 80 in all.
    return t.size() > 80 ? t.left(77) + QStringLiteral("...") : t;
}

SourceDef simpleSource(const char *table)
{
    const QString t = QString::fromLatin1(table);
    // A single-table source: its text, its alias and its only qualifier are all the table name,
    // and its FROM clause is that name in brackets.
    return SourceDef{t, QLatin1Char('[') + t + QLatin1Char(']'), {SourceTable{t, t, {t}}}, {}};
}

std::vector<SourceDef> buildRegistry()
{
    std::vector<SourceDef> r;
    // Ten single-table sources come first, each matched by its bare table name.
    for (const char *t : {"SystemCodeTypes", "ItemCategories", "Venues", "Employees", "Events", "Tasks", "Accounts",
                          "Contacts", "Items", "Documents"})
        r.push_back(simpleSource(t));
    // Venues lost their Active flag with the 7.00 schema; the venue pick list still asks for
    // active venues, and every venue of such a database is one.
    for (SourceDef &d : r)
        if (d.text == QLatin1String("Venues"))
            d.virtuals.insert(QStringLiteral("active"), QStringLiteral("1"));

    // The today page's locations of an event.
    r.push_back(SourceDef{
        QStringLiteral(" (Events e INNER JOIN Reservations r ON e.EventNum = r.EventNum) INNER JOIN Venues v "
                       "ON r.VenueNum = v.VenueNum"),
        QStringLiteral("([Events] AS [e] INNER JOIN [Reservations] AS [r] ON [e].[EventNum] = [r].[EventNum]) "
                       "INNER JOIN [Venues] AS [v] ON [r].[VenueNum] = [v].[VenueNum]"),
        {SourceTable{QStringLiteral("e"), QStringLiteral("Events"), {QStringLiteral("e"), QStringLiteral("Events")}},
         SourceTable{QStringLiteral("r"),
                     QStringLiteral("Reservations"),
                     {QStringLiteral("r"), QStringLiteral("Reservations")}},
         SourceTable{QStringLiteral("v"), QStringLiteral("Venues"), {QStringLiteral("v"), QStringLiteral("Venues")}}},
        {}});

    // Accounts with their primary contact. An account with several contacts marked as
    // default is still listed once: the one with the lowest number counts.
    SourceDef accounts{
        QStringLiteral(" Accounts LEFT JOIN qryGetPrimaryContacts ON Accounts.AccountNum = "
                       "qryGetPrimaryContacts.AccountNum"),
        QStringLiteral("([Accounts] LEFT JOIN (SELECT [AccountNum], Min([ContactNum]) AS [PrimaryContactNum] "
                       "FROM [Contacts] WHERE [Default] = -1 GROUP BY [AccountNum]) AS [pcn] "
                       "ON [Accounts].[AccountNum] = [pcn].[AccountNum]) "
                       "LEFT JOIN [Contacts] AS [qryGetPrimaryContacts] "
                       "ON [pcn].[PrimaryContactNum] = [qryGetPrimaryContacts].[ContactNum]"),
        {SourceTable{QStringLiteral("Accounts"), QStringLiteral("Accounts"), {QStringLiteral("Accounts")}},
         SourceTable{QStringLiteral("qryGetPrimaryContacts"),
                     QStringLiteral("Contacts"),
                     {QStringLiteral("qryGetPrimaryContacts"), QStringLiteral("Contacts")}}},
        {}};
    // Keys are folded and unqualified, so a caller writing ContactFirstName, in any case, gets the
    // primary contact's column without a qualifier.
    accounts.virtuals.insert(QStringLiteral("contactfirstname"), QStringLiteral("[qryGetPrimaryContacts].[FirstName]"));
    accounts.virtuals.insert(QStringLiteral("contactlastname"), QStringLiteral("[qryGetPrimaryContacts].[LastName]"));
    accounts.virtuals.insert(QStringLiteral("contactphone1"), QStringLiteral("[qryGetPrimaryContacts].[Phone1]"));
    // The salesperson is kept on the account as the employee's code.
    accounts.virtuals.insert(QStringLiteral("salesperson"), QStringLiteral("[Accounts].[EmployeeId]"));
    // Pushed only after its virtual names are set, since push_back stores a copy.
    r.push_back(accounts);

    // The reservations schedule.
    r.push_back(SourceDef{
        QStringLiteral("Events INNER JOIN Reservations ON Events.EventNum = Reservations.EventNum"),
        QStringLiteral("[Events] INNER JOIN [Reservations] ON [Events].[EventNum] = [Reservations].[EventNum]"),
        {SourceTable{QStringLiteral("Events"), QStringLiteral("Events"), {QStringLiteral("Events")}},
         SourceTable{QStringLiteral("Reservations"), QStringLiteral("Reservations"), {QStringLiteral("Reservations")}}},
        {}});
    return r;
}

const std::vector<SourceDef> &registry()
{
    // Built on first use; initialising a function-local static is thread-safe in C++11, and the
    // vector is never changed afterwards.
    static const std::vector<SourceDef> r = buildRegistry();
    return r;
}

const QHash<QString, int> &registryIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto &r = registry();
        // QHash::insert replaces an existing key, so two sources that fold to the same text would
        // leave only the later one findable.
        for (size_t i = 0; i < r.size(); ++i)
            h.insert(foldSourceText(r[i].text), static_cast<int>(i));
        return h;
    }();
    return index;
}

// Functions a condition or a field expression may call.
const QSet<QString> &functions()
{
    // Names are lowercase and are compared with folded function names, so Left$, LEFT$ and left$
    // all pass.
    static const QSet<QString> f = [] {
        QSet<QString> s;
        for (const char *n : {"now",   "date",   "time",    "iif",      "isnull",    "trim",      "ltrim",      "rtrim",
                              "ucase", "lcase",  "left",    "right",    "mid",       "len",       "year",       "month",
                              "day",   "hour",   "minute",  "second",   "weekday",   "abs",       "int",        "fix",
                              "val",   "str",    "cstr",    "clng",     "cint",      "cdbl",      "ccur",       "cdate",
                              "nz",    "instr",  "dateadd", "datediff", "datevalue", "timevalue", "dateserial", "trim$",
                              "left$", "right$", "mid$",    "ucase$",   "lcase$",    "format",    "format$"})
            s.insert(QString::fromLatin1(n));
        return s;
    }();
    return f;
}

QString bracketed(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// The column of the source a name stands for, written for the engine; empty when none.
QString resolveColumn(const SourceDef &source, const dao::ExpressionText::Name &n)
{
    // For example, qryGetPrimaryContacts.FirstName becomes the key
    // "qrygetprimarycontacts.firstname", and an unqualified Salesperson becomes "salesperson".
    const QString key = n.qualifier.isEmpty() ? fold(n.name) : fold(n.qualifier) + QLatin1Char('.') + fold(n.name);
    // A virtual name wins over any real column of that name and is returned exactly as registered.
    const auto v = source.virtuals.constFind(key);
    if (v != source.virtuals.constEnd())
        return v.value();
    // Tables are tried in order: an unqualified name takes the first table whose schema has the
    // field, so in the schedule source a field both tables share comes from Events.
    for (const SourceTable &st : source.tables) {
        if (!n.qualifier.isEmpty() && std::none_of(st.qualifiers.cbegin(), st.qualifiers.cend(), [&](const QString &q) {
                return q.compare(n.qualifier, Qt::CaseInsensitive) == 0;
            }))
            continue;
        // A table the schema does not know adds no columns; a qualified name that matched it still
        // stops below with no column.
        const auto *table = dao::schema::schema700().table(st.table);
        if (table) {
            // The column is written with the source's alias and the schema's own spelling of the
            // field name.
            if (const auto *f = table->field(n.name))
                return bracketed(st.alias) + QLatin1Char('.') + bracketed(f->name);
        }
        // A qualified name belongs to the one table its qualifier names.
        if (!n.qualifier.isEmpty())
            return {};
    }
    // An empty result means no table had the name; rewrite turns that into a refusal.
    return {};
}

QString displayName(const dao::ExpressionText::Name &n)
{
    return n.qualifier.isEmpty() ? n.name : n.qualifier + QLatin1Char('.') + n.name;
}

// The engine reads the text; the library then checks what it uses against its lists.
dao::ExpressionText parse(const QString &text, dao::ExpressionForm form, const QString &what, int markers = 0)
{
    dao::ExpressionText parsed;
    try {
        // An engine read error becomes a query error that carries the engine's own description.
        parsed = dao::parseExpressionText(text, form);
    } catch (const AppError &e) {
        refuse(QStringLiteral("The %1 \"%2\" is not one the library can read: %3")
                   .arg(what, shortened(text), e.description()));
    }
    if (parsed.subquery)
        refuse(QStringLiteral("The %1 \"%2\" reads another list, which the library does not allow.")
                   .arg(what, shortened(text)));
    // The count must equal the number of values the caller will bind; field texts always expect
    // zero.
    if (parsed.markers != markers)
        refuse(QStringLiteral("The %1 \"%2\" holds %3 parameter markers for %4 values.")
                   .arg(what, shortened(text))
                   .arg(parsed.markers)
                   .arg(markers));
    // Only the offending function's name is quoted in the message, not the whole text.
    for (const QString &f : parsed.functions)
        if (!functions().contains(fold(f)))
            refuse(QStringLiteral("The %1 calls \"%2\", which the library does not allow.").arg(what, shortened(f)));
    return parsed;
}

// The part of the text in span, every name in it replaced by its column of the source. The
// rest of the text has been read by the engine's parser, which binds its literals.
QString rewrite(const SourceDef &source, const QString &text, const dao::ExpressionText &parsed,
                dao::ExpressionText::Span span, const QString &what)
{
    QString out;
    // Text between names is copied as it stands and each name inside span is replaced by its
    // column; names outside span, such as those of another order item, are skipped. For example, a
    // name X of table T turns "X > ?" into "[T].[X] > ?".
    int at = span.start;
    for (const auto &n : parsed.names) {
        if (n.span.start < span.start || n.span.end > span.end)
            continue;
        const QString column = resolveColumn(source, n);
        if (column.isEmpty())
            refuse(QStringLiteral("The %1 names \"%2\", which the list \"%3\" does not have.")
                       .arg(what, shortened(displayName(n)), shortened(source.text)));
        out += text.mid(at, n.span.start - at) + column;
        at = n.span.end;
    }
    out += text.mid(at, span.end - at);
    // Trimmed so that blanks at the edges of a span do not carry into the statement.
    return out.trimmed();
}

}  // namespace

QString foldSourceText(const QString &text)
{
    // Every whitespace character is dropped, not only repeated ones, so the leading blank of some
    // registry texts and the spacing a window uses never affect matching.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out.toCaseFolded();
}

const SourceDef *findSource(const QString &text)
{
    // -1 means not found; the returned pointer stays valid because the registry is a static that
    // is never changed.
    const int i = registryIndex().value(foldSourceText(text), -1);
    return i < 0 ? nullptr : &registry()[static_cast<size_t>(i)];
}

QStringList knownSources()
{
    QStringList l;
    for (const SourceDef &s : registry())
        l << s.text;
    return l;
}

FieldItem translateField(const SourceDef &source, const QString &fieldText)
{
    const QString what = QStringLiteral("field");
    // A blank field is refused before the engine reads it.
    if (fieldText.trimmed().isEmpty())
        refuse(QStringLiteral("A field without a name was added to the list."));
    const dao::ExpressionText parsed = parse(fieldText, dao::ExpressionForm::Field, what);
    FieldItem item;
    item.alias = parsed.alias;
    const QString expr = rewrite(source, fieldText, parsed, parsed.expression, what);
    // A plain name is a single name that spans the whole expression; only then is the column used
    // bare as the select item.
    const bool plainName = parsed.names.size() == 1 && parsed.names.front().span.start == parsed.expression.start
        && parsed.names.front().span.end == parsed.expression.end;
    // An alias takes precedence, then a plain name; any other expression is wrapped and named
    // Expr.
    if (!item.alias.isEmpty())
        item.sql = QLatin1Char('(') + expr + QStringLiteral(") AS ") + bracketed(item.alias);
    else if (plainName)
        item.sql = expr;
    else
        item.sql = QLatin1Char('(') + expr + QStringLiteral(") AS [Expr]");  // a bare expression gets a name
    return item;
}

Condition translateWhere(const SourceDef &source, const QString &whereText, int markers)
{
    Condition c;
    // A blank condition must come with zero markers and gives an empty where and order.
    if (whereText.trimmed().isEmpty()) {
        if (markers != 0)
            refuse(QStringLiteral("%1 values were given for an empty condition.").arg(markers));
        return c;
    }
    const dao::ExpressionText parsed =
        parse(whereText, dao::ExpressionForm::Condition, QStringLiteral("condition"), markers);
    // The text may hold only an order, in which case the where stays empty.
    if (parsed.hasExpression)
        c.where = rewrite(source, whereText, parsed, parsed.expression, QStringLiteral("condition"));
    QStringList items;
    // Each order item is rewritten from its own span and the items are joined with commas, for
    // example "[T].[A], [T].[B] DESC".
    for (const auto &o : parsed.order)
        items << rewrite(source, whereText, parsed, o.span, QStringLiteral("order"))
                + (o.descending ? QStringLiteral(" DESC") : QString());
    c.orderBy = items.join(QStringLiteral(", "));
    return c;
}

}  // namespace ftora::query
