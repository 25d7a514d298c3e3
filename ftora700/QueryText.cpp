#include "ftora700/QueryText.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsQuery.h"

#include "dao/schema/Schema700.h"
#include "platform/runtime/DateTime.h"

#include <QSet>

#include <optional>

namespace ftora::query {
namespace {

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
    return t.size() > 80 ? t.left(77) + QStringLiteral("...") : t;
}

SourceDef simpleSource(const char *table)
{
    const QString t = QString::fromLatin1(table);
    return SourceDef{t, QLatin1Char('[') + t + QLatin1Char(']'), {SourceTable{t, t, {t}}}, {}};
}

std::vector<SourceDef> buildRegistry()
{
    std::vector<SourceDef> r;
    for (const char *t : {"SystemCodeTypes", "ItemCategories", "Venues", "Employees", "Events", "Tasks",
                          "Accounts", "Contacts", "Items", "Documents"})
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
         SourceTable{QStringLiteral("r"), QStringLiteral("Reservations"),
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
         SourceTable{QStringLiteral("qryGetPrimaryContacts"), QStringLiteral("Contacts"),
                     {QStringLiteral("qryGetPrimaryContacts"), QStringLiteral("Contacts")}}},
        {}};
    accounts.virtuals.insert(QStringLiteral("contactfirstname"), QStringLiteral("[qryGetPrimaryContacts].[FirstName]"));
    accounts.virtuals.insert(QStringLiteral("contactlastname"), QStringLiteral("[qryGetPrimaryContacts].[LastName]"));
    accounts.virtuals.insert(QStringLiteral("contactphone1"), QStringLiteral("[qryGetPrimaryContacts].[Phone1]"));
    // The salesperson is kept on the account as the employee's code.
    accounts.virtuals.insert(QStringLiteral("salesperson"), QStringLiteral("[Accounts].[EmployeeId]"));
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
    static const std::vector<SourceDef> r = buildRegistry();
    return r;
}

const QHash<QString, int> &registryIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto &r = registry();
        for (size_t i = 0; i < r.size(); ++i)
            h.insert(foldSourceText(r[i].text), static_cast<int>(i));
        return h;
    }();
    return index;
}

// Functions a condition or a field expression may call.
const QSet<QString> &functions()
{
    static const QSet<QString> f = [] {
        QSet<QString> s;
        for (const char *n : {"now", "date", "time", "iif", "isnull", "trim", "ltrim", "rtrim", "ucase", "lcase",
                              "left", "right", "mid", "len", "year", "month", "day", "hour", "minute", "second",
                              "weekday", "abs", "int", "fix", "val", "str", "cstr", "clng", "cint", "cdbl", "ccur",
                              "cdate", "nz", "instr", "dateadd", "datediff", "datevalue", "timevalue", "dateserial",
                              "trim$", "left$", "right$", "mid$", "ucase$", "lcase$", "format", "format$"})
            s.insert(QString::fromLatin1(n));
        return s;
    }();
    return f;
}

const QSet<QString> &keywords()
{
    static const QSet<QString> k = [] {
        QSet<QString> s;
        for (const char *n : {"and", "or", "not", "is", "null", "in", "like", "between", "true", "false", "mod",
                              "xor"})
            s.insert(QString::fromLatin1(n));
        return s;
    }();
    return k;
}

bool isName(const Token &t, const char *word)
{
    return t.kind == Token::Name && t.qualifier.isEmpty()
           && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString bracketed(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// The column of the source a name stands for, written for the engine; empty when none.
QString resolveColumn(const SourceDef &source, const Token &t)
{
    const QString key = t.qualifier.isEmpty() ? fold(t.text) : fold(t.qualifier) + QLatin1Char('.') + fold(t.text);
    const auto v = source.virtuals.constFind(key);
    if (v != source.virtuals.constEnd())
        return v.value();
    if (!t.qualifier.isEmpty()) {
        // A qualified virtual name answers to its bare name too ("Contacts.FirstName").
        for (const SourceTable &st : source.tables) {
            bool matches = false;
            for (const QString &q : st.qualifiers)
                if (q.compare(t.qualifier, Qt::CaseInsensitive) == 0)
                    matches = true;
            if (!matches)
                continue;
            const auto *table = dao::schema::schema700().table(st.table);
            if (table) {
                if (const auto *f = table->field(t.text))
                    return bracketed(st.alias) + QLatin1Char('.') + bracketed(f->name);
            }
            return {};
        }
        return {};
    }
    for (const SourceTable &st : source.tables) {
        const auto *table = dao::schema::schema700().table(st.table);
        if (!table)
            continue;
        if (const auto *f = table->field(t.text))
            return bracketed(st.alias) + QLatin1Char('.') + bracketed(f->name);
    }
    return {};
}

QString displayName(const Token &t)
{
    return t.qualifier.isEmpty() ? t.text : t.qualifier + QLatin1Char('.') + t.text;
}

std::optional<QDateTime> dateOf(const Token &t)
{
    if (t.kind != Token::Date)
        return std::nullopt;
    return vb::parseDateTime(t.text.mid(1, t.text.size() - 2).trimmed());
}

// Writes a run of tokens (a condition or an expression) for the engine.
QString writeExpression(const SourceDef &source, std::vector<Token> toks, const QString &what)
{
    // BETWEEN takes its two limits in either order: literals written later-first are swapped.
    for (size_t i = 0; i + 3 < toks.size(); ++i) {
        if (!isName(toks[i], "between") || !isName(toks[i + 2], "and"))
            continue;
        // Only when the upper limit is the literal alone, not the start of an expression.
        if (i + 4 < toks.size() && toks[i + 4].kind != Token::RParen && !isName(toks[i + 4], "and")
            && !isName(toks[i + 4], "or"))
            continue;
        Token &a = toks[i + 1];
        Token &b = toks[i + 3];
        bool swap = false;
        if (a.kind == Token::Date && b.kind == Token::Date) {
            const auto da = dateOf(a), db = dateOf(b);
            swap = da && db && *da > *db;
        } else if (a.kind == Token::Number && b.kind == Token::Number) {
            swap = a.text.toDouble() > b.text.toDouble();
        }
        if (swap)
            std::swap(a, b);
    }

    QStringList out;
    int depth = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token &t = toks[i];
        switch (t.kind) {
        case Token::Name: {
            const bool call = i + 1 < toks.size() && toks[i + 1].kind == Token::LParen;
            if (call && t.qualifier.isEmpty() && functions().contains(fold(t.text))) {
                out << t.text;
                break;
            }
            if (t.qualifier.isEmpty() && keywords().contains(fold(t.text))) {
                out << t.text.toUpper();
                break;
            }
            const QString column = call ? QString() : resolveColumn(source, t);
            if (column.isEmpty())
                refuse(QStringLiteral("The %1 names \"%2\", which the list \"%3\" does not have.")
                           .arg(what, shortened(displayName(t)), shortened(source.text)));
            out << column;
            break;
        }
        case Token::Date: {
            const auto d = dateOf(t);
            if (!d)
                refuse(QStringLiteral("The %1 holds a date the library cannot read: %2").arg(what, shortened(t.text)));
            out << QLatin1Char('#')
                       + d->toString(d->time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                              : QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                       + QLatin1Char('#');
            break;
        }
        case Token::LParen:
            ++depth;
            out << t.text;
            break;
        case Token::RParen:
            if (--depth < 0)
                refuse(QStringLiteral("The %1 closes a bracket it never opened.").arg(what));
            out << t.text;
            break;
        case Token::Comma:
            if (depth == 0)
                refuse(QStringLiteral("The %1 holds a comma outside brackets.").arg(what));
            out << t.text;
            break;
        default:
            out << t.text;
            break;
        }
    }
    if (depth != 0)
        refuse(QStringLiteral("The %1 leaves a bracket open.").arg(what));
    return out.join(QLatin1Char(' '));
}

bool identStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool identPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

QString foldSourceText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out.toCaseFolded();
}

const SourceDef *findSource(const QString &text)
{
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

std::vector<Token> tokenize(const QString &text, const QString &what)
{
    std::vector<Token> toks;
    const int n = text.size();
    int i = 0;
    auto readIdent = [&](QString *name) {
        if (text[i] == QLatin1Char('[')) {
            const int close = text.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                refuse(QStringLiteral("The %1 leaves a name in square brackets open.").arg(what));
            *name = text.mid(i + 1, close - i - 1).trimmed();
            if (name->isEmpty())
                refuse(QStringLiteral("The %1 holds an empty name.").arg(what));
            i = close + 1;
            return;
        }
        const int start = i;
        while (i < n && identPart(text[i]))
            ++i;
        *name = text.mid(start, i - start);
    };
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        if (identStart(c) || c == QLatin1Char('[')) {
            readIdent(&t.text);
            if (i + 1 < n && text[i] == QLatin1Char('.') && (identStart(text[i + 1]) || text[i + 1] == QLatin1Char('['))) {
                ++i;
                t.qualifier = t.text;
                readIdent(&t.text);
            }
            t.kind = Token::Name;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text[i + 1].isDigit())) {
            const int start = i;
            while (i < n && (text[i].isDigit() || text[i] == QLatin1Char('.')))
                ++i;
            if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))
                && i + 1 < n && (text[i + 1].isDigit() || text[i + 1] == QLatin1Char('-') || text[i + 1] == QLatin1Char('+'))) {
                i += 2;
                while (i < n && text[i].isDigit())
                    ++i;
            }
            t.kind = Token::Number;
            t.text = text.mid(start, i - start);
            if (t.text.count(QLatin1Char('.')) > 1 || (i < n && identStart(text[i])))
                refuse(QStringLiteral("The %1 holds a number the library cannot read: %2")
                           .arg(what, shortened(text.mid(start, i - start + 1))));
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A text literal; the quote character doubled stands for itself.
            const int start = i++;
            bool closed = false;
            while (i < n) {
                if (text[i] == c) {
                    if (i + 1 < n && text[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed)
                refuse(QStringLiteral("The %1 leaves a text in quotes open.").arg(what));
            t.kind = Token::String;
            t.text = text.mid(start, i - start);
        } else if (c == QLatin1Char('#')) {
            const int close = text.indexOf(QLatin1Char('#'), i + 1);
            if (close < 0)
                refuse(QStringLiteral("The %1 leaves a date between # signs open.").arg(what));
            t.kind = Token::Date;
            t.text = text.mid(i, close - i + 1);
            i = close + 1;
        } else if (c == QLatin1Char('(')) {
            t.kind = Token::LParen;
            t.text = c;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.kind = Token::RParen;
            t.text = c;
            ++i;
        } else if (c == QLatin1Char(',')) {
            t.kind = Token::Comma;
            t.text = c;
            ++i;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            t.kind = Token::Op;
            t.text = c;
            ++i;
            if (i < n && (text[i] == QLatin1Char('=') || (c == QLatin1Char('<') && text[i] == QLatin1Char('>')))) {
                t.text += text[i];
                ++i;
            }
        } else if (QStringLiteral("=+-*/&\\^").contains(c)) {
            t.kind = Token::Op;
            t.text = c;
            ++i;
        } else {
            refuse(QStringLiteral("The %1 holds the character \"%2\", which the library does not accept there.")
                       .arg(what, QString(c)));
        }
        toks.push_back(t);
    }
    return toks;
}

FieldItem translateField(const SourceDef &source, const QString &fieldText)
{
    const QString what = QStringLiteral("field");
    std::vector<Token> toks = tokenize(fieldText, what);
    if (toks.empty())
        refuse(QStringLiteral("A field without a name was added to the list."));
    FieldItem item;
    // "expression as name": the name is the last word after a last "as" outside brackets.
    if (toks.size() >= 3 && isName(toks[toks.size() - 2], "as") && toks.back().kind == Token::Name
        && toks.back().qualifier.isEmpty()) {
        item.alias = toks.back().text;
        toks.resize(toks.size() - 2);
    }
    for (const Token &t : toks)
        if (isName(t, "as") || isName(t, "order") || isName(t, "select") || isName(t, "from"))
            refuse(QStringLiteral("The field \"%1\" is not one the library can read.").arg(shortened(fieldText)));
    const QString expr = writeExpression(source, toks, what);
    if (item.alias.isEmpty()) {
        item.sql = expr;
        if (toks.size() != 1) {
            // A bare expression still gets a name of its own.
            item.sql = QLatin1Char('(') + expr + QStringLiteral(") AS [Expr]");
        }
    } else {
        item.sql = QLatin1Char('(') + expr + QStringLiteral(") AS ") + bracketed(item.alias);
    }
    return item;
}

Condition translateWhere(const SourceDef &source, const QString &whereText)
{
    std::vector<Token> toks = tokenize(whereText, QStringLiteral("condition"));
    Condition c;
    // The order part starts at ORDER BY outside brackets.
    size_t orderAt = toks.size();
    int depth = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        if (toks[i].kind == Token::LParen)
            ++depth;
        else if (toks[i].kind == Token::RParen)
            --depth;
        else if (depth == 0 && isName(toks[i], "order") && i + 1 < toks.size() && isName(toks[i + 1], "by")) {
            orderAt = i;
            break;
        }
    }
    std::vector<Token> cond(toks.begin(), toks.begin() + static_cast<std::ptrdiff_t>(orderAt));
    for (const Token &t : cond)
        if (isName(t, "order") || isName(t, "by") || isName(t, "asc") || isName(t, "desc") || isName(t, "as"))
            refuse(QStringLiteral("The condition \"%1\" is not one the library can read.").arg(shortened(whereText)));
    if (!cond.empty())
        c.where = writeExpression(source, cond, QStringLiteral("condition"));

    if (orderAt < toks.size()) {
        QStringList items;
        std::vector<Token> item;
        auto flush = [&] {
            if (item.empty())
                refuse(QStringLiteral("The order of the list names no field."));
            QString dir;
            if (isName(item.back(), "asc") || isName(item.back(), "desc")) {
                dir = item.back().text.toUpper();
                item.pop_back();
                if (item.empty())
                    refuse(QStringLiteral("The order of the list names no field."));
            }
            for (const Token &t : item)
                if (isName(t, "asc") || isName(t, "desc") || isName(t, "order") || isName(t, "by"))
                    refuse(QStringLiteral("The order \"%1\" is not one the library can read.")
                               .arg(shortened(whereText)));
            QString s = writeExpression(source, item, QStringLiteral("order"));
            if (!dir.isEmpty())
                s += QLatin1Char(' ') + dir;
            items << s;
            item.clear();
        };
        int d = 0;
        for (size_t i = orderAt + 2; i < toks.size(); ++i) {
            const Token &t = toks[i];
            if (t.kind == Token::LParen)
                ++d;
            else if (t.kind == Token::RParen)
                --d;
            if (t.kind == Token::Comma && d == 0) {
                flush();
                continue;
            }
            item.push_back(t);
        }
        flush();
        c.orderBy = items.join(QStringLiteral(", "));
    }
    return c;
}

} // namespace ftora::query
