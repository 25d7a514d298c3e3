/*
 * Splits a statement's text into tokens in one left-to-right pass, and tokenize is the only entry
 * point. It skips whitespace, picks a branch from the first character, records each token's start
 * and one-past-end offsets and its source text, and stores a literal's converted value. The result
 * always ends with exactly one End token placed at the text's length, and the parser depends on
 * that. Any malformed token stops the pass by raising through syntax, which never returns. Date
 * literals go through dateLiteralValue, which rewrites a few written forms before handing them to
 * the shared date parser.
 */
#include "dao/Lexer_p.h"

#include "dao/Errors.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace dao::detail {

// ---- tokens ----------------------------------------------------------------------------------
[[noreturn]] void syntax(const QString &what)
{
    raise(errSyntax, what);
}

namespace {

// A name starts with a letter or underscore, so text such as "2x" reaches the number branch
// instead.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// A date literal as written, whatever the zone: the common forms, year/month/day, day/month/year
// when the first number cannot be a month, and month/day in the current year.
std::optional<QDateTime> dateLiteralValue(const QString &body)
{
    // Each recognised form is rewritten into text the shared date parser reads, and anything else
    // passes through unchanged. A trailing part after whitespace, such as a time, is carried along
    // as the last capture.
    static const QRegularExpression ymd(QStringLiteral(R"(^(\d{4})[/.](\d{1,2})[/.](\d{1,2})(\s+.+)?$)"));
    static const QRegularExpression dmy(QStringLiteral(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{4}|\d{2})(\s+.+)?$)"));
    static const QRegularExpression md(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})(\s+.+)?$)"));
    QString t = body;
    if (const auto m = ymd.match(body); m.hasMatch())
        t = QStringLiteral("%1-%2-%3%4").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
    else if (const auto d = dmy.match(body); d.hasMatch() && d.captured(1).toInt() > 12 && d.captured(3).toInt() <= 12)
        t = QStringLiteral("%1/%2/%3%4").arg(d.captured(3), d.captured(1), d.captured(4), d.captured(5));
    else if (const auto n = md.match(body); n.hasMatch())
        t = QStringLiteral("%1/%2/%3%4")
                .arg(n.captured(1), n.captured(2))
                .arg(Clock::today().year())
                .arg(n.captured(3));
    return vb::parseDateTime(t, Qt::UTC);
}

}  // namespace

std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    const int n = int(s.size());
    int i = 0;
    while (true) {
        // Whitespace is skipped before pos is set, so pos points at the token's first character.
        while (i < n && s[i].isSpace())
            ++i;
        Token t;
        t.pos = i;
        // The End token is appended even for empty or blank text, so the result is never empty.
        if (i >= n) {
            t.end = i;
            out.push_back(t);
            return out;
        }
        const QChar c = s[i];
        if (isNameStart(c)) {
            int j = i + 1;
            while (j < n && isNamePart(s[j]))
                ++j;
            // At most one trailing '$' joins the name, so "Left$" is a single Name token.
            if (j < n && s[j] == QLatin1Char('$'))
                ++j;
            t.kind = Tok::Name;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('[')) {
            // Brackets do not nest: the first ']' closes the name. The stored text drops the
            // brackets, and an empty body or one containing '[' raises.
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
                // A doubled quote of the same kind stands for one quote, so 'it''s' gives the
                // value it's while text keeps the source with its quotes. The other quote kind is
                // ordinary content.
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
            // An exponent counts only when at least one digit follows the optional sign. In "1e"
            // the 'e' is left for the check below.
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
            // A letter right after the digits raises, as in "12abc" or "1e".
            if (j < n && isNameStart(s[j]))
                syntax(QStringLiteral("invalid number: %1").arg(s.mid(i, j - i + 1)));
            t.kind = Tok::Number;
            t.text = s.mid(i, j - i);
            bool ok = false;
            // Whole numbers become qlonglong. One too large for that type, such as twenty 9s,
            // falls back to double, and numbers with a point or exponent always become double.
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
            // The value is kept as storage text produced by vb::toStorageText, not as a QDateTime.
            t.value = vb::toStorageText(*when);
            i = j + 1;
        } else {
            // Two-character operators are tried first, so "<=" is not split into "<" and "=".
            static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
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
                // The position in the message is 1-based.
                syntax(QStringLiteral("unexpected character '%1' at position %2").arg(c).arg(i + 1));
            }
        }
        t.end = i;
        out.push_back(t);
    }
}

}  // namespace dao::detail
