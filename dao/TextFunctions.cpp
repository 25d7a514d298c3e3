// The dialect's text functions as SQLite functions: InStr, StrComp, Left, Mid, Trim, case,
// Chr and Asc, Str and Val, Space.
#include "dao/Functions_p.h"

#include "platform/runtime/Val.h"

#include <algorithm>
#include <cmath>

namespace dao::detail::sqlfn {

namespace {

// InStr(start, text, find[, compare]): start counts from 1 and must be at least 1. The result is
// the 1-based position, or 0 when not found. Without a fourth argument the search ignores case.
void fnInstr(Ctx *ctx, int argc, Val **a)
{
    NULL_GUARD(3)
    double start = 0;
    if (!number(a[0], &start) || start < 1) {
        fail(ctx, errInvalidArgument, QStringLiteral("Instr start %1").arg(text(a[0])));
        return;
    }
    const QString s = text(a[1]);
    const QString f = text(a[2]);
    // For example, a start of 2.7 truncates to 2 and searches from index 1.
    const int from = int(start) - 1;
    // A start past the end finds nothing, even for an empty search text.
    if (from > s.size()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // An empty search text is found at the start itself: InStr(3, "abc", "") gives 3.
    if (f.isEmpty()) {
        sqlite3_result_int(ctx, from + 1);
        return;
    }
    // Only a compare of 0 makes the search case-sensitive.
    const bool binary = argc > 3 && !isNull(a[3]) && sqlite3_value_int(a[3]) == 0;
    sqlite3_result_int64(ctx, s.indexOf(f, from, binary ? Qt::CaseSensitive : Qt::CaseInsensitive) + 1);
}

// StrComp(a, b[, compare]): -1, 0 or 1; compare 0 (the default) is binary, 1 ignores case.
void fnStrComp(Ctx *ctx, int argc, Val **a)
{
    NULL_GUARD(2)
    const bool binary = argc < 3 || isNull(a[2]) || sqlite3_value_int(a[2]) == 0;
    // QString::compare's magnitude is reduced to its sign.
    const int c = text(a[0]).compare(text(a[1]), binary ? Qt::CaseSensitive : Qt::CaseInsensitive);
    sqlite3_result_int(ctx, c < 0 ? -1 : (c > 0 ? 1 : 0));
}

// Checks a length argument shared by Left, Right, Mid and Space. A non-number or a negative value
// fails with the function's name. A fraction is truncated, so 2.9 gives 2.
bool length(Ctx *ctx, Val *v, const char *fn, qint64 *out)
{
    double d = 0;
    if (!number(v, &d) || d < 0) {
        fail(ctx, errInvalidArgument, QStringLiteral("%1 length %2").arg(QLatin1String(fn), text(v)));
        return false;
    }
    *out = qint64(d);
    return true;
}

void fnLeft(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(2)
    qint64 n = 0;
    if (length(ctx, a[1], "Left", &n))
        resultText(ctx, text(a[0]).left(n));
}

void fnRight(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(2)
    qint64 n = 0;
    if (length(ctx, a[1], "Right", &n))
        resultText(ctx, text(a[0]).right(n));
}

// Mid(text, start[, length]): without a length, n stays -1 and mid returns the rest of the text.
void fnMid(Ctx *ctx, int argc, Val **a)
{
    NULL_GUARD(argc)
    double start = 0;
    if (!number(a[1], &start) || start < 1) {
        fail(ctx, errInvalidArgument, QStringLiteral("Mid start %1").arg(text(a[1])));
        return;
    }
    qint64 n = -1;
    if (argc == 3 && !length(ctx, a[2], "Mid", &n))
        return;
    // A start of 1 is index 0; a start beyond the text gives an empty result.
    resultText(ctx, text(a[0]).mid(qint64(start) - 1, n));
}

// Length in UTF-16 code units, as QString::size counts them.
void fnLen(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    sqlite3_result_int64(ctx, text(a[0]).size());
}

// Only the space character is removed, not tabs or other white space.
QString trimSpaces(const QString &s, bool left, bool right)
{
    int b = 0, e = int(s.size());
    if (left)
        while (b < e && s[b] == QLatin1Char(' '))
            ++b;
    if (right)
        while (e > b && s[e - 1] == QLatin1Char(' '))
            --e;
    return s.mid(b, e - b);
}

void fnTrim(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    resultText(ctx, trimSpaces(text(a[0]), true, true));
}
void fnLTrim(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    resultText(ctx, trimSpaces(text(a[0]), true, false));
}
void fnRTrim(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    resultText(ctx, trimSpaces(text(a[0]), false, true));
}
void fnUCase(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    resultText(ctx, text(a[0]).toUpper());
}
void fnLCase(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    resultText(ctx, text(a[0]).toLower());
}
// The code must be a whole number from 0 to 0xFFFF, giving a single UTF-16 unit.
void fnChr(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    qint64 code = 0;
    if (!toWhole(ctx, a[0], 0, 0xFFFF, &code))
        return;
    resultText(ctx, QString(QChar(char16_t(code))));
}
// Returns the first UTF-16 unit of the text; an empty text is an error rather than a null.
void fnAsc(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    const QString s = text(a[0]);
    if (s.isEmpty()) {
        fail(ctx, errInvalidArgument, QStringLiteral("Asc of an empty text"));
        return;
    }
    sqlite3_result_int(ctx, s[0].unicode());
}
// Str writes a leading space for zero and positive numbers and a minus sign for negative ones.
// Integers keep their exact digits, and a fraction loses its leading zero: 0.5 gives " .5".
void fnStr(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    double d = 0;
    if (!number(a[0], &d)) {
        fail(ctx, errTypeMismatch, text(a[0]));
        return;
    }
    // Stored integers are printed from their 64-bit value, so large ones are not rounded through a
    // double.
    QString t = sqlite3_value_type(a[0]) == SQLITE_INTEGER ? QString::number(sqlite3_value_int64(a[0])) : numberText(d);
    // A fraction is written without its leading zero: " .5", "-.5".
    if (t.startsWith(QLatin1String("0.")) || t.startsWith(QLatin1String("-0.")))
        t.remove(t.indexOf(QLatin1Char('0')), 1);
    resultText(ctx, d >= 0 ? QStringLiteral(" ") + t : t);
}
void fnVal(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    const double d = vb::Val(text(a[0]));
    // A whole value below 9e15 in magnitude comes back as an integer, so Val("12") is 12 rather
    // than 12.0.
    if (d == std::trunc(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, qint64(d));
    else
        sqlite3_result_double(ctx, d);
}
void fnSpace(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    qint64 n = 0;
    // The result is capped at 65535 spaces.
    if (length(ctx, a[0], "Space", &n))
        resultText(ctx, QString(int(std::min<qint64>(n, 65535)), QLatin1Char(' ')));
}

}  // namespace

// Registers each name once per accepted argument count: InStr takes 3 or 4, StrComp 2 or 3, and
// Mid 2 or 3.
void registerTextFunctions(sqlite3 *db)
{
    registerScalars(
        db,
        {
            {"dao_instr", 3, fnInstr, true},     {"dao_instr", 4, fnInstr, true}, {"dao_strcomp", 2, fnStrComp, true},
            {"dao_strcomp", 3, fnStrComp, true}, {"dao_left", 2, fnLeft, true},   {"dao_right", 2, fnRight, true},
            {"dao_mid", 2, fnMid, true},         {"dao_mid", 3, fnMid, true},     {"dao_len", 1, fnLen, true},
            {"dao_trim", 1, fnTrim, true},       {"dao_ltrim", 1, fnLTrim, true}, {"dao_rtrim", 1, fnRTrim, true},
            {"dao_ucase", 1, fnUCase, true},     {"dao_lcase", 1, fnLCase, true}, {"dao_chr", 1, fnChr, true},
            {"dao_asc", 1, fnAsc, true},         {"dao_str", 1, fnStr, true},     {"dao_val", 1, fnVal, true},
            {"dao_space", 1, fnSpace, true},
        });
}

}  // namespace dao::detail::sqlfn
