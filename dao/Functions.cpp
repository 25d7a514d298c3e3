// The dialect's functions and operators as SQLite functions. Every one is NULL-safe:
// a NULL argument gives NULL unless the dialect says otherwise (& and Nz).
#include "dao/Core_p.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Val.h"

#include <bit>
#include <cfenv>
#include <cstring>
#include <cmath>
#include <vector>
#include <limits>

namespace dao::detail {

namespace {

using Ctx = sqlite3_context;
using Val = sqlite3_value;

thread_local bool t_lenientRows = false;
thread_local bool t_storing = false;

// What a value that cannot be converted for its field becomes while rows may be left out: a
// blob no conversion gives, which the statement's row check finds (dao_unconverted).
const char kUnconverted[] = "dao:unconverted";

void fail(Ctx *ctx, int number, const QString &detail)
{
    if (number == errConversion && t_storing && t_lenientRows) {
        sqlite3_result_blob(ctx, kUnconverted, int(sizeof kUnconverted - 1), SQLITE_STATIC);
        return;
    }
    const QByteArray msg = QStringLiteral("dao:%1:%2").arg(number).arg(detail).toUtf8();
    sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
}

bool isNull(Val *v) { return sqlite3_value_type(v) == SQLITE_NULL; }

QString rawText(Val *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

QString numberText(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    QString s = QString::number(d, 'g', 15);
    return s.replace(QLatin1Char('e'), QLatin1Char('E'));
}

QString text(Val *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(v));
    case SQLITE_NULL:
        return {};
    default:
        return rawText(v);
    }
}

void resultText(Ctx *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// A number from a value; texts must hold a number (blanks around it allowed).
bool number(Val *v, double *out, bool *isInt = nullptr, qint64 *asInt = nullptr)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        if (isInt)
            *isInt = true;
        if (asInt)
            *asInt = sqlite3_value_int64(v);
        *out = double(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT:
        if (isInt)
            *isInt = false;
        *out = sqlite3_value_double(v);
        return true;
    case SQLITE_TEXT: {
        const QString t = rawText(v).trimmed();
        bool ok = false;
        const qint64 i = t.toLongLong(&ok);
        if (ok) {
            if (isInt)
                *isInt = true;
            if (asInt)
                *asInt = i;
            *out = double(i);
            return true;
        }
        *out = t.toDouble(&ok);
        if (!ok) {
            const Currency c = Currency::fromString(t, &ok);
            if (ok)
                *out = c.toDouble();
        }
        if (isInt)
            *isInt = false;
        return ok;
    }
    default:
        return false;
    }
}

// Dates inside the engine are wall-clock values (Qt::UTC spec): arithmetic on them must not
// meet the local zone's daylight-saving gaps and jumps, which stored dates know nothing of.

// Stored date text "yyyy-MM-dd HH:mm:ss", read without the general parser.
bool fastDate(const QString &t, QDateTime *out)
{
    if (t.size() != 19 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-') || t[10] != QLatin1Char(' ')
        || t[13] != QLatin1Char(':') || t[16] != QLatin1Char(':'))
        return false;
    auto num = [&](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i) {
            const int d = t[i].digitValue();
            if (d < 0)
                return -1;
            v = v * 10 + d;
        }
        return v;
    };
    const QDate date(num(0, 4), num(5, 2), num(8, 2));
    const QTime time(num(11, 2), num(14, 2), num(17, 2));
    if (!date.isValid() || !time.isValid())
        return false;
    *out = QDateTime(date, time, Qt::UTC);
    return true;
}

bool dateValue(Val *v, QDateTime *out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        *out = vb::fromOADate(sqlite3_value_double(v), Qt::UTC);
        return out->isValid();
    case SQLITE_TEXT: {
        const QString t = rawText(v);
        if (fastDate(t, out))
            return true;
        const auto d = vb::parseDateTime(t.trimmed(), Qt::UTC);
        if (!d)
            return false;
        *out = *d;
        return true;
    }
    default:
        return false;
    }
}

void resultDate(Ctx *ctx, const QDateTime &d)
{
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    // Dates run from the year 100 to 9999; beyond them the stored form would break.
    if (d.date().year() < 100 || d.date().year() > 9999) {
        fail(ctx, errOverflow, d.date().toString(Qt::ISODate));
        return;
    }
    resultText(ctx, vb::toStorageText(d));
}

double bankersRound(double d)
{
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(d);
    std::fesetround(mode);
    return r;
}

// Whole-number conversion with the target's range (CLng, CInt, CByte and stores).
bool toWhole(Ctx *ctx, Val *v, qint64 lo, qint64 hi, qint64 *out)
{
    double d = 0;
    bool isInt = false;
    qint64 i = 0;
    if (!number(v, &d, &isInt, &i)) {
        fail(ctx, errConversion, QStringLiteral("'%1' is not a number").arg(text(v)));
        return false;
    }
    if (!isInt) {
        d = bankersRound(d);
        if (!(d >= double(lo) && d <= double(hi))) {
            fail(ctx, errOverflow, numberText(d));
            return false;
        }
        i = qint64(d);
    }
    if (i < lo || i > hi) {
        fail(ctx, errOverflow, QString::number(i));
        return false;
    }
    *out = i;
    return true;
}

bool toBool(Ctx *ctx, Val *v, bool *out)
{
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const QString t = rawText(v).trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on")) {
            *out = true;
            return true;
        }
        if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("off")) {
            *out = false;
            return true;
        }
    }
    double d = 0;
    if (!number(v, &d)) {
        fail(ctx, errConversion, QStringLiteral("'%1' is not a Yes/No value").arg(text(v)));
        return false;
    }
    *out = d != 0;
    return true;
}

// Conversion to a field type: what storing a value into a field of that type does.
void convertTo(Ctx *ctx, int type, Val *v)
{
    if (isNull(v)) {
        if (type == dbBoolean)
            sqlite3_result_int64(ctx, 0);
        else
            sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(v) == SQLITE_BLOB && type != dbMemo) {
        fail(ctx, errConversion, QStringLiteral("binary data"));
        return;
    }
    switch (type) {
    case dbText:
    case dbMemo:
        if (sqlite3_value_type(v) == SQLITE_TEXT)
            sqlite3_result_value(ctx, v);
        else
            resultText(ctx, text(v));
        return;
    case dbByte:
    case dbInteger:
    case dbLong: {
        const qint64 lo = type == dbByte ? 0 : type == dbInteger ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 hi = type == dbByte ? 255 : type == dbInteger ? 32767 : std::numeric_limits<qint32>::max();
        qint64 i = 0;
        if (toWhole(ctx, v, lo, hi, &i))
            sqlite3_result_int64(ctx, i);
        return;
    }
    case dbCurrency:
    case dbSingle:
    case dbDouble: {
        double d = 0;
        if (!number(v, &d)) {
            fail(ctx, errConversion, QStringLiteral("'%1' is not a number").arg(text(v)));
            return;
        }
        if (type == dbCurrency) {
            if (!currencyInRange(d)) {
                fail(ctx, errOverflow, numberText(d));
                return;
            }
            d = currencyValue(currencyOf(d));
        } else if (type == dbSingle) {
            d = double(float(d));
        }
        sqlite3_result_double(ctx, d);
        return;
    }
    case dbDate: {
        QDateTime d;
        if (!dateValue(v, &d)) {
            fail(ctx, errConversion, QStringLiteral("'%1' is not a date").arg(text(v)));
            return;
        }
        resultDate(ctx, d);
        return;
    }
    case dbBoolean: {
        bool b = false;
        if (toBool(ctx, v, &b))
            sqlite3_result_int64(ctx, b ? -1 : 0);
        return;
    }
    default:
        sqlite3_result_value(ctx, v);
    }
}

// ---- the functions ----
void fnTo(Ctx *ctx, int, Val **a)
{
    t_storing = true;
    convertTo(ctx, sqlite3_value_int(a[0]), a[1]);
    t_storing = false;
}

// dao_unconverted(NEW.a, NEW.b, ...): true when a value of the row could not be converted.
void fnUnconverted(Ctx *ctx, int argc, Val **a)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(a[i]) == SQLITE_BLOB && sqlite3_value_bytes(a[i]) == int(sizeof kUnconverted - 1)
            && memcmp(sqlite3_value_blob(a[i]), kUnconverted, sizeof kUnconverted - 1) == 0) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    sqlite3_result_int(ctx, 0);
}

bool anyNull(int n, Val **a)
{
    for (int i = 0; i < n; ++i)
        if (isNull(a[i]))
            return true;
    return false;
}

#define NULL_GUARD(n)                 \
    if (anyNull(n, a)) {              \
        sqlite3_result_null(ctx);     \
        return;                       \
    }

void fnCat(Ctx *ctx, int, Val **a)
{
    if (isNull(a[0]) && isNull(a[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, text(a[0]) + text(a[1]));
}

void fnAdd(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(2)
    if (sqlite3_value_type(a[0]) == SQLITE_TEXT && sqlite3_value_type(a[1]) == SQLITE_TEXT) {
        resultText(ctx, rawText(a[0]) + rawText(a[1]));
        return;
    }
    double x = 0, y = 0;
    bool xi = false, yi = false;
    qint64 i = 0, j = 0;
    if (!number(a[0], &x, &xi, &i) || !number(a[1], &y, &yi, &j)) {
        fail(ctx, errTypeMismatch, QStringLiteral("'%1' + '%2'").arg(text(a[0]), text(a[1])));
        return;
    }
    qint64 sum = 0;
    if (xi && yi && !__builtin_add_overflow(i, j, &sum))
        sqlite3_result_int64(ctx, sum);
    else
        sqlite3_result_double(ctx, x + y);
}

bool twoNumbers(Ctx *ctx, Val **a, double *x, double *y)
{
    if (!number(a[0], x) || !number(a[1], y)) {
        fail(ctx, errTypeMismatch, QStringLiteral("'%1', '%2'").arg(text(a[0]), text(a[1])));
        return false;
    }
    return true;
}

void fnDiv(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(2)
    double x = 0, y = 0;
    if (!twoNumbers(ctx, a, &x, &y))
        return;
    if (y == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, x / y);
}

// Integer division and Mod round both operands to whole numbers first; by zero gives Null.
template <class Op>
void wholeNumberOp(Ctx *ctx, Val **a, Op op)
{
    NULL_GUARD(2)
    double x = 0, y = 0;
    if (!twoNumbers(ctx, a, &x, &y))
        return;
    const qint64 i = qint64(bankersRound(x)), j = qint64(bankersRound(y));
    if (j == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, op(i, j));
}

void fnIntDiv(Ctx *ctx, int, Val **a)
{
    wholeNumberOp(ctx, a, [](qint64 i, qint64 j) { return i / j; });
}

void fnMod(Ctx *ctx, int, Val **a)
{
    wholeNumberOp(ctx, a, [](qint64 i, qint64 j) { return i % j; });
}

void fnPow(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(2)
    double x = 0, y = 0;
    if (twoNumbers(ctx, a, &x, &y))
        sqlite3_result_double(ctx, std::pow(x, y));
}

// Like with the dialect's patterns: * any run, ? one character, # one digit,
// [abc] [a-z] [!abc] one character of (not of) a set; without regard to case.
// The pattern is read once into single-character steps and stars; matching is greedy with
// one point to go back to (the last star), so no text makes it take more than
// text length times pattern length steps.
struct LikeStep {
    enum Kind : quint8 { Star, Any, Digit, Set, Char };
    Kind kind = Char;
    bool negate = false;
    QChar c;
    QString set;  // Set: characters and ranges ("a-z" as three characters)
};

std::vector<LikeStep> compileLike(const QString &p)
{
    std::vector<LikeStep> steps;
    for (int pi = 0; pi < p.size(); ++pi) {
        LikeStep st;
        const QChar c = p[pi];
        if (c == QLatin1Char('*')) {
            if (!steps.empty() && steps.back().kind == LikeStep::Star)
                continue;
            st.kind = LikeStep::Star;
        } else if (c == QLatin1Char('?')) {
            st.kind = LikeStep::Any;
        } else if (c == QLatin1Char('#')) {
            st.kind = LikeStep::Digit;
        } else if (c == QLatin1Char('[') && p.indexOf(QLatin1Char(']'), pi + 1) >= 0) {
            const int close = int(p.indexOf(QLatin1Char(']'), pi + 1));
            st.kind = LikeStep::Set;
            st.set = p.mid(pi + 1, close - pi - 1);
            if (st.set.startsWith(QLatin1Char('!')) && st.set.size() > 1) {
                st.negate = true;
                st.set.remove(0, 1);
            }
            pi = close;
        } else {  // a lone '[' matches itself
            st.c = c;
        }
        steps.push_back(st);
    }
    return steps;
}

bool likeStepMatches(const LikeStep &st, QChar ch)
{
    switch (st.kind) {
    case LikeStep::Any:
        return true;
    case LikeStep::Digit:
        return ch.isDigit();
    case LikeStep::Char:
        return ch == st.c;
    case LikeStep::Set: {
        bool in = false;
        for (int k = 0; k < st.set.size() && !in; ++k) {
            if (k + 2 < st.set.size() && st.set[k + 1] == QLatin1Char('-')) {
                in = ch >= st.set[k] && ch <= st.set[k + 2];
                k += 2;
            } else {
                in = ch == st.set[k];
            }
        }
        return in != st.negate;
    }
    case LikeStep::Star:
        break;
    }
    return false;
}

// The text of a match: its characters already folded, and where a character comes next.
struct FoldedText {
    const QString &s;
    size_t size() const { return size_t(s.size()); }
    QChar at(size_t i) const { return s[qsizetype(i)]; }
    size_t find(QChar c, size_t from) const
    {
        const qsizetype at = s.indexOf(c, qsizetype(from));
        return at < 0 ? size() : size_t(at);
    }
};

// A text of ASCII bytes, folded as it is read (its capitals are the only characters that fold).
struct AsciiText {
    const char *p;
    size_t n;
    static char16_t fold(uchar b) { return b >= 'A' && b <= 'Z' ? char16_t(b | 0x20) : char16_t(b); }
    size_t size() const { return n; }
    QChar at(size_t i) const { return QChar(fold(uchar(p[i]))); }
    // Eight bytes at a time: a byte equal to the wanted one (a letter in either case) shows as
    // a zero byte of the word's difference, and the lowest one flagged is the first.
    size_t find(QChar c, size_t from) const
    {
        if (c.unicode() >= 0x80)
            return n;
        const uchar want = uchar(c.unicode());
        const bool letter = want >= 'a' && want <= 'z';
        const uchar caseBit = letter ? 0x20 : 0;
        size_t i = from;
        if constexpr (std::endian::native == std::endian::little) {
            constexpr quint64 ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
            const quint64 fold = letter ? 0x2020202020202020ULL : 0, pattern = ones * want;
            for (; i + 8 <= n; i += 8) {
                quint64 w;
                std::memcpy(&w, p + i, 8);
                const quint64 x = (w | fold) ^ pattern;
                const quint64 hit = (x - ones) & ~x & highs;
                if (hit)
                    return i + size_t(std::countr_zero(hit) / 8);
            }
        }
        for (; i < n; ++i)
            if ((uchar(p[i]) | caseBit) == want)
                return i;
        return n;
    }
};

bool isAscii(const char *p, size_t n)
{
    quint64 any = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        any |= w;
    }
    for (; i < n; ++i)
        any |= uchar(p[i]);
    return (any & 0x8080808080808080ULL) == 0;
}

template <class Text>
bool likeMatch(const Text &s, const std::vector<LikeStep> &p)
{
    const size_t n = s.size();
    const size_t m = p.size();
    size_t si = 0, pi = 0, starStep = 0, starText = 0;
    bool star = false;
    while (si < n) {
        if (pi < m && p[pi].kind == LikeStep::Star) {
            star = true;
            starStep = ++pi;
            starText = si;
            // A character after the star can only match where it stands in the text: every
            // place before that would fail and give the star one character more.
            if (pi < m && p[pi].kind == LikeStep::Char) {
                starText = si = s.find(p[pi].c, si);
                if (si == n)
                    return false;
            }
        } else if (pi < m && likeStepMatches(p[pi], s.at(si))) {
            ++si;
            ++pi;
        } else if (star) {  // the last star takes one character more
            pi = starStep;
            si = ++starText;
            if (pi < m && p[pi].kind == LikeStep::Char && si < n) {
                starText = si = s.find(p[pi].c, si);
                if (si == n)
                    return false;
            }
        } else {
            return false;
        }
    }
    while (pi < m && p[pi].kind == LikeStep::Star)
        ++pi;
    return pi == m;
}

struct CompiledLike {
    QString pattern;
    std::vector<LikeStep> steps;
};

bool likeMatch(Val *value, const std::vector<LikeStep> &steps)
{
    // Text of ASCII characters only (the common case) is matched where it stands.
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(value));
        const size_t n = size_t(sqlite3_value_bytes(value));
        if (isAscii(p, n))
            return likeMatch(AsciiText{p, n}, steps);
    }
    const QString folded = text(value).toCaseFolded();
    return likeMatch(FoldedText{folded}, steps);
}

void fnLike(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(2)
    // A constant pattern is read once per statement, not once per row.
    auto *compiled = static_cast<CompiledLike *>(sqlite3_get_auxdata(ctx, 1));
    if (!compiled) {
        const QString p = text(a[1]).toCaseFolded();
        compiled = new CompiledLike{p, compileLike(p)};
        sqlite3_set_auxdata(ctx, 1, compiled, [](void *d) { delete static_cast<CompiledLike *>(d); });
        compiled = static_cast<CompiledLike *>(sqlite3_get_auxdata(ctx, 1));
        if (!compiled) {  // not kept (a pattern that changes from row to row)
            const std::vector<LikeStep> steps = compileLike(p);
            sqlite3_result_int(ctx, likeMatch(a[0], steps) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, likeMatch(a[0], compiled->steps) ? 1 : 0);
}

void fnDate(Ctx *ctx, int, Val **) { resultDate(ctx, QDateTime(Clock::today(), QTime(0, 0), Qt::UTC)); }
void fnNow(Ctx *ctx, int, Val **)
{
    QDateTime now = Clock::now();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    resultDate(ctx, now);
}
void fnTime(Ctx *ctx, int, Val **)
{
    const QTime t = Clock::now().time();
    resultDate(ctx, QDateTime(vb::zeroDate(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC));
}

void fnDatePlus(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(2)
    QDateTime d;
    double days = 0;
    if (!dateValue(a[0], &d) || !number(a[1], &days)) {
        fail(ctx, errTypeMismatch, QStringLiteral("'%1' + '%2'").arg(text(a[0]), text(a[1])));
        return;
    }
    resultDate(ctx, vb::fromOADate(vb::toOADate(d) + days, Qt::UTC));
}

void fnDateDiffDays(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(2)
    QDateTime x, y;
    if (!dateValue(a[0], &x) || !dateValue(a[1], &y)) {
        fail(ctx, errTypeMismatch, QStringLiteral("'%1' - '%2'").arg(text(a[0]), text(a[1])));
        return;
    }
    sqlite3_result_double(ctx, vb::toOADate(x) - vb::toOADate(y));
}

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
    const int from = int(start) - 1;
    if (from > s.size()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    if (f.isEmpty()) {
        sqlite3_result_int(ctx, from + 1);
        return;
    }
    const bool binary = argc > 3 && !isNull(a[3]) && sqlite3_value_int(a[3]) == 0;
    sqlite3_result_int64(ctx, s.indexOf(f, from, binary ? Qt::CaseSensitive : Qt::CaseInsensitive) + 1);
}

// StrComp(a, b[, compare]): -1, 0 or 1; compare 0 (the default) is binary, 1 ignores case.
void fnStrComp(Ctx *ctx, int argc, Val **a)
{
    NULL_GUARD(2)
    const bool binary = argc < 3 || isNull(a[2]) || sqlite3_value_int(a[2]) == 0;
    const int c = text(a[0]).compare(text(a[1]), binary ? Qt::CaseSensitive : Qt::CaseInsensitive);
    sqlite3_result_int(ctx, c < 0 ? -1 : (c > 0 ? 1 : 0));
}

void fnTimeValue(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    QDateTime d;
    if (!dateValue(a[0], &d)) {
        fail(ctx, errTypeMismatch, QStringLiteral("'%1' is not a time").arg(text(a[0])));
        return;
    }
    resultDate(ctx, QDateTime(vb::zeroDate(), d.time(), Qt::UTC));
}

// First and Last: the value of the first and of the last row of the group, Null or not.
struct Kept {
    sqlite3_value *value = nullptr;
    bool any = false;
};
template <bool Last>
void keepStep(Ctx *ctx, int, Val **a)
{
    auto *k = static_cast<Kept *>(sqlite3_aggregate_context(ctx, sizeof(Kept)));
    if (!k || (k->any && !Last))
        return;
    sqlite3_value_free(k->value);
    k->value = sqlite3_value_dup(a[0]);
    k->any = true;
}
void keepFinal(Ctx *ctx)
{
    auto *k = static_cast<Kept *>(sqlite3_aggregate_context(ctx, 0));
    if (k && k->value) {
        sqlite3_result_value(ctx, k->value);
        sqlite3_value_free(k->value);
        k->value = nullptr;
    } else {
        sqlite3_result_null(ctx);
    }
}

// StDev, StDevP, Var, VarP over the numbers of the group (Nulls left out).
struct Spread {
    qint64 n = 0;
    double mean = 0;
    double m2 = 0;
};
void spreadStep(Ctx *ctx, int, Val **a)
{
    auto *s = static_cast<Spread *>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
    double x = 0;
    if (!s || isNull(a[0]))
        return;
    if (!number(a[0], &x)) {
        fail(ctx, errTypeMismatch, text(a[0]));
        return;
    }
    ++s->n;
    const double delta = x - s->mean;
    s->mean += delta / double(s->n);
    s->m2 += delta * (x - s->mean);
}
template <bool Population, bool Root>
void spreadFinal(Ctx *ctx)
{
    auto *s = static_cast<Spread *>(sqlite3_aggregate_context(ctx, 0));
    const qint64 n = s ? s->n : 0;
    if (n < (Population ? 1 : 2)) {
        sqlite3_result_null(ctx);
        return;
    }
    const double v = s->m2 / double(Population ? n : n - 1);
    sqlite3_result_double(ctx, Root ? std::sqrt(v) : v);
}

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
    resultText(ctx, text(a[0]).mid(qint64(start) - 1, n));
}

void fnLen(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    sqlite3_result_int64(ctx, text(a[0]).size());
}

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
void fnChr(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    qint64 code = 0;
    if (!toWhole(ctx, a[0], 0, 0xFFFF, &code))
        return;
    resultText(ctx, QString(QChar(char16_t(code))));
}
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
void fnStr(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    double d = 0;
    if (!number(a[0], &d)) {
        fail(ctx, errTypeMismatch, text(a[0]));
        return;
    }
    QString t = sqlite3_value_type(a[0]) == SQLITE_INTEGER ? QString::number(sqlite3_value_int64(a[0]))
                                                            : numberText(d);
    // A fraction is written without its leading zero: " .5", "-.5".
    if (t.startsWith(QLatin1String("0.")) || t.startsWith(QLatin1String("-0.")))
        t.remove(t.indexOf(QLatin1Char('0')), 1);
    resultText(ctx, d >= 0 ? QStringLiteral(" ") + t : t);
}
void fnVal(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    const double d = vb::Val(text(a[0]));
    if (d == std::trunc(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, qint64(d));
    else
        sqlite3_result_double(ctx, d);
}
void fnSpace(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    qint64 n = 0;
    if (length(ctx, a[0], "Space", &n))
        resultText(ctx, QString(int(std::min<qint64>(n, 65535)), QLatin1Char(' ')));
}

void fnCLng(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    qint64 i = 0;
    if (toWhole(ctx, a[0], std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &i))
        sqlite3_result_int64(ctx, i);
}
void fnCInt(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    qint64 i = 0;
    if (toWhole(ctx, a[0], -32768, 32767, &i))
        sqlite3_result_int64(ctx, i);
}
void fnCByte(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    qint64 i = 0;
    if (toWhole(ctx, a[0], 0, 255, &i))
        sqlite3_result_int64(ctx, i);
}
void fnCDbl(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    convertTo(ctx, dbDouble, a[0]);
}
void fnCSng(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    convertTo(ctx, dbSingle, a[0]);
}
void fnCCur(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    convertTo(ctx, dbCurrency, a[0]);
}
// A Currency expression: the value rounded to four places, as the scaled integer holds it.
void fnCur(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    double d = 0;
    if (!number(a[0], &d)) {
        sqlite3_result_value(ctx, a[0]);
        return;
    }
    if (!currencyInRange(d)) {
        fail(ctx, errOverflow, numberText(d));
        return;
    }
    sqlite3_result_double(ctx, currencyValue(currencyOf(d)));
}

// Sum of a Currency expression, added up in ten-thousandths so that no cent is lost.
struct MoneySum {
    qint64 raw = 0;
    bool any = false;
    bool failed = false;
};

void moneySumStep(Ctx *ctx, int, Val **a)
{
    auto *sum = static_cast<MoneySum *>(sqlite3_aggregate_context(ctx, sizeof(MoneySum)));
    if (!sum || isNull(a[0]) || sum->failed)
        return;
    double d = 0;
    if (!number(a[0], &d)) {
        sum->failed = true;
        fail(ctx, errTypeMismatch, text(a[0]));
        return;
    }
    if (!currencyInRange(d) || __builtin_add_overflow(sum->raw, currencyOf(d).raw(), &sum->raw)) {
        sum->failed = true;
        fail(ctx, errOverflow, numberText(d));
        return;
    }
    sum->any = true;
}

void moneySumFinal(Ctx *ctx)
{
    auto *sum = static_cast<MoneySum *>(sqlite3_aggregate_context(ctx, 0));
    if (!sum || !sum->any || sum->failed)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, currencyValue(Currency::fromRaw(sum->raw)));
}

void fnCStr(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    resultText(ctx, text(a[0]));
}
// A stored date as text, in the general date form; other values as they are.
void fnDateText(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    QDateTime d;
    if (sqlite3_value_type(a[0]) == SQLITE_TEXT && fastDate(rawText(a[0]), &d))
        resultText(ctx, vb::Format(d, QStringLiteral("General Date")));
    else
        resultText(ctx, text(a[0]));
}
void fnCDate(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    convertTo(ctx, dbDate, a[0]);
}
void fnDateValue(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    QDateTime d;
    if (!dateValue(a[0], &d)) {
        fail(ctx, errConversion, QStringLiteral("'%1' is not a date").arg(text(a[0])));
        return;
    }
    resultDate(ctx, QDateTime(d.date(), QTime(0, 0), Qt::UTC));
}
void fnCBool(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    convertTo(ctx, dbBoolean, a[0]);
}

bool argDate(Ctx *ctx, Val *v, QDateTime *d)
{
    if (!dateValue(v, d)) {
        fail(ctx, errTypeMismatch, QStringLiteral("'%1' is not a date").arg(text(v)));
        return false;
    }
    return true;
}

// The day of the week counted from the first day given (1 Sunday ... 7 Saturday; 0 or none: Sunday).
int firstDayOf(Val *v)
{
    if (!v || isNull(v))
        return 1;
    const int f = sqlite3_value_int(v);
    return f >= 1 && f <= 7 ? f : 1;
}
int weekday(const QDate &d, Val *firstDay)
{
    return vb::weekdayFrom(d, firstDayOf(firstDay));
}
// The first day of the week on or before a date.
QDate weekStart(const QDate &d, Val *firstDay)
{
    return d.addDays(-(weekday(d, firstDay) - 1));
}

template <int Part>
void fnPart(Ctx *ctx, int argc, Val **a)
{
    NULL_GUARD(1)
    QDateTime d;
    if (!argDate(ctx, a[0], &d))
        return;
    int v = 0;
    switch (Part) {
    case 0: v = d.date().year(); break;
    case 1: v = d.date().month(); break;
    case 2: v = d.date().day(); break;
    case 3: v = d.time().hour(); break;
    case 4: v = d.time().minute(); break;
    case 5: v = d.time().second(); break;
    case 6: v = weekday(d.date(), argc > 1 ? a[1] : nullptr); break;
    }
    sqlite3_result_int(ctx, v);
}

QDateTime addInterval(const QString &interval, qint64 n, const QDateTime &d, bool *ok)
{
    *ok = true;
    const QString i = interval.toLower();
    if (i == QLatin1String("yyyy"))
        return d.addYears(int(n));
    if (i == QLatin1String("q"))
        return d.addMonths(int(n * 3));
    if (i == QLatin1String("m"))
        return d.addMonths(int(n));
    if (i == QLatin1String("d") || i == QLatin1String("y") || i == QLatin1String("w"))
        return d.addDays(n);
    if (i == QLatin1String("ww"))
        return d.addDays(n * 7);
    if (i == QLatin1String("h"))
        return d.addSecs(n * 3600);
    if (i == QLatin1String("n"))
        return d.addSecs(n * 60);
    if (i == QLatin1String("s"))
        return d.addSecs(n);
    *ok = false;
    return {};
}

void fnDateAdd(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(3)
    QDateTime d;
    qint64 n = 0;
    if (!toWhole(ctx, a[1], std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &n)
        || !argDate(ctx, a[2], &d))
        return;
    bool ok = false;
    const QDateTime r = addInterval(text(a[0]), n, d, &ok);
    if (!ok) {
        fail(ctx, errInvalidArgument, QStringLiteral("DateAdd interval '%1'").arg(text(a[0])));
        return;
    }
    resultDate(ctx, r);
}

void fnDateDiff(Ctx *ctx, int argc, Val **a)
{
    NULL_GUARD(3)
    Val *firstDay = argc > 3 ? a[3] : nullptr;
    QDateTime x, y;
    if (!argDate(ctx, a[1], &x) || !argDate(ctx, a[2], &y))
        return;
    const QString i = text(a[0]).toLower();
    qint64 r = 0;
    if (i == QLatin1String("yyyy")) {
        r = y.date().year() - x.date().year();
    } else if (i == QLatin1String("q")) {
        r = (y.date().year() * 4 + (y.date().month() - 1) / 3) - (x.date().year() * 4 + (x.date().month() - 1) / 3);
    } else if (i == QLatin1String("m")) {
        r = (y.date().year() * 12 + y.date().month()) - (x.date().year() * 12 + x.date().month());
    } else if (i == QLatin1String("d") || i == QLatin1String("y")) {
        r = x.date().daysTo(y.date());
    } else if (i == QLatin1String("w")) {
        r = x.date().daysTo(y.date()) / 7;
    } else if (i == QLatin1String("ww")) {
        // first days of the week crossed
        r = weekStart(x.date(), firstDay).daysTo(weekStart(y.date(), firstDay)) / 7;
    } else if (i == QLatin1String("h") || i == QLatin1String("n") || i == QLatin1String("s")) {
        const qint64 unit = i == QLatin1String("h") ? 3600 : i == QLatin1String("n") ? 60 : 1;
        const qint64 xs = x.time().msecsSinceStartOfDay() / 1000 / unit
                          + qint64(QDate(1899, 12, 30).daysTo(x.date())) * (86400 / unit);
        const qint64 ys = y.time().msecsSinceStartOfDay() / 1000 / unit
                          + qint64(QDate(1899, 12, 30).daysTo(y.date())) * (86400 / unit);
        r = ys - xs;
    } else {
        fail(ctx, errInvalidArgument, QStringLiteral("DateDiff interval '%1'").arg(text(a[0])));
        return;
    }
    sqlite3_result_int64(ctx, r);
}

void fnDatePart(Ctx *ctx, int argc, Val **a)
{
    NULL_GUARD(2)
    Val *firstDay = argc > 2 ? a[2] : nullptr;
    QDateTime d;
    if (!argDate(ctx, a[1], &d))
        return;
    const QString i = text(a[0]).toLower();
    int r = 0;
    if (i == QLatin1String("yyyy"))
        r = d.date().year();
    else if (i == QLatin1String("q"))
        r = (d.date().month() - 1) / 3 + 1;
    else if (i == QLatin1String("m"))
        r = d.date().month();
    else if (i == QLatin1String("y"))
        r = d.date().dayOfYear();
    else if (i == QLatin1String("d"))
        r = d.date().day();
    else if (i == QLatin1String("w"))
        r = weekday(d.date(), firstDay);
    else if (i == QLatin1String("ww"))  // the week holding January 1 is the first
        r = int(weekStart(QDate(d.date().year(), 1, 1), firstDay).daysTo(weekStart(d.date(), firstDay)) / 7) + 1;
    else if (i == QLatin1String("h"))
        r = d.time().hour();
    else if (i == QLatin1String("n"))
        r = d.time().minute();
    else if (i == QLatin1String("s"))
        r = d.time().second();
    else {
        fail(ctx, errInvalidArgument, QStringLiteral("DatePart interval '%1'").arg(text(a[0])));
        return;
    }
    sqlite3_result_int(ctx, r);
}

void fnDateSerial(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(3)
    qint64 y = 0, m = 0, d = 0;
    if (!toWhole(ctx, a[0], -32768, 32767, &y) || !toWhole(ctx, a[1], -32768, 32767, &m)
        || !toWhole(ctx, a[2], -32768, 32767, &d))
        return;
    if (y >= 0 && y < 30)
        y += 2000;
    else if (y >= 30 && y < 100)
        y += 1900;
    const QDate base = QDate(int(y), 1, 1).addMonths(int(m - 1)).addDays(d - 1);
    resultDate(ctx, QDateTime(base, QTime(0, 0), Qt::UTC));
}

void fnTimeSerial(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(3)
    qint64 h = 0, m = 0, s = 0;
    if (!toWhole(ctx, a[0], -32768, 32767, &h) || !toWhole(ctx, a[1], -32768, 32767, &m)
        || !toWhole(ctx, a[2], -32768, 32767, &s))
        return;
    resultDate(ctx, QDateTime(vb::zeroDate(), QTime(0, 0), Qt::UTC).addSecs(h * 3600 + m * 60 + s));
}

void fnFormat(Ctx *ctx, int argc, Val **a)
{
    if (isNull(a[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QVariant v;
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_INTEGER:
        v = sqlite3_value_int64(a[0]);
        break;
    case SQLITE_FLOAT:
        v = sqlite3_value_double(a[0]);
        break;
    default: {
        const QString t = rawText(a[0]);
        QDateTime d;
        if (fastDate(t, &d))
            v = d;
        else
            v = t;
    }
    }
    resultText(ctx, vb::Format(v, argc > 1 && !isNull(a[1]) ? text(a[1]) : QString(),
                               firstDayOf(argc > 2 ? a[2] : nullptr)));
}

template <int Op>
void fnMath(Ctx *ctx, int argc, Val **a)
{
    NULL_GUARD(argc)
    double d = 0;
    bool isInt = false;
    qint64 i = 0;
    if (!number(a[0], &d, &isInt, &i)) {
        fail(ctx, errTypeMismatch, text(a[0]));
        return;
    }
    switch (Op) {
    case 0:  // Abs
        if (isInt)
            sqlite3_result_int64(ctx, i < 0 ? -i : i);
        else
            sqlite3_result_double(ctx, std::fabs(d));
        return;
    case 1:  // Int
        isInt ? sqlite3_result_int64(ctx, i) : sqlite3_result_double(ctx, std::floor(d));
        return;
    case 2:  // Fix
        isInt ? sqlite3_result_int64(ctx, i) : sqlite3_result_double(ctx, std::trunc(d));
        return;
    case 3: {  // Round
        double places = 0;
        if (argc > 1 && !number(a[1], &places)) {
            fail(ctx, errTypeMismatch, text(a[1]));
            return;
        }
        const double scale = std::pow(10.0, int(places));
        sqlite3_result_double(ctx, bankersRound(d * scale) / scale);
        return;
    }
    case 4:  // Sgn
        sqlite3_result_int(ctx, d > 0 ? 1 : d < 0 ? -1 : 0);
        return;
    case 5:  // Sqr
        if (d < 0) {
            fail(ctx, errInvalidArgument, QStringLiteral("Sqr of a negative number"));
            return;
        }
        sqlite3_result_double(ctx, std::sqrt(d));
        return;
    }
}

struct Reg {
    const char *name;
    int args;
    void (*fn)(Ctx *, int, Val **);
    bool deterministic;
};

// dao_strict(): true unless a statement runs without the fail-on-error option.
void fnStrict(Ctx *ctx, int, Val **) { sqlite3_result_int(ctx, t_lenientRows ? 0 : 1); }

}  // namespace

void setLenientRows(bool on) { t_lenientRows = on; }

void registerFunctions(sqlite3 *db)
{
    static const Reg regs[] = {
        {"dao_to", 2, fnTo, true},
        {"dao_cat", 2, fnCat, true},
        {"dao_add", 2, fnAdd, true},
        {"dao_div", 2, fnDiv, true},
        {"dao_intdiv", 2, fnIntDiv, true},
        {"dao_mod", 2, fnMod, true},
        {"dao_pow", 2, fnPow, true},
        {"dao_like", 2, fnLike, true},
        {"dao_date", 0, fnDate, false},
        {"dao_now", 0, fnNow, false},
        {"dao_time", 0, fnTime, false},
        {"dao_dateplus", 2, fnDatePlus, true},
        {"dao_datediff_days", 2, fnDateDiffDays, true},
        {"dao_instr", 3, fnInstr, true},
        {"dao_instr", 4, fnInstr, true},
        {"dao_strcomp", 2, fnStrComp, true},
        {"dao_strcomp", 3, fnStrComp, true},
        {"dao_timevalue", 1, fnTimeValue, true},
        {"dao_weekday", 2, fnPart<6>, true},
        {"dao_datediff", 4, fnDateDiff, true},
        {"dao_datediff", 5, fnDateDiff, true},
        {"dao_datepart", 3, fnDatePart, true},
        {"dao_datepart", 4, fnDatePart, true},
        {"dao_left", 2, fnLeft, true},
        {"dao_right", 2, fnRight, true},
        {"dao_mid", 2, fnMid, true},
        {"dao_mid", 3, fnMid, true},
        {"dao_len", 1, fnLen, true},
        {"dao_trim", 1, fnTrim, true},
        {"dao_ltrim", 1, fnLTrim, true},
        {"dao_rtrim", 1, fnRTrim, true},
        {"dao_ucase", 1, fnUCase, true},
        {"dao_lcase", 1, fnLCase, true},
        {"dao_chr", 1, fnChr, true},
        {"dao_asc", 1, fnAsc, true},
        {"dao_str", 1, fnStr, true},
        {"dao_val", 1, fnVal, true},
        {"dao_space", 1, fnSpace, true},
        {"dao_clng", 1, fnCLng, true},
        {"dao_cint", 1, fnCInt, true},
        {"dao_cbyte", 1, fnCByte, true},
        {"dao_cdbl", 1, fnCDbl, true},
        {"dao_csng", 1, fnCSng, true},
        {"dao_ccur", 1, fnCCur, true},
        {"dao_cur", 1, fnCur, true},
        {"dao_cstr", 1, fnCStr, true},
        {"dao_datetext", 1, fnDateText, true},
        {"dao_cdate", 1, fnCDate, true},
        {"dao_cbool", 1, fnCBool, true},
        {"dao_datevalue", 1, fnDateValue, true},
        {"dao_year", 1, fnPart<0>, true},
        {"dao_month", 1, fnPart<1>, true},
        {"dao_day", 1, fnPart<2>, true},
        {"dao_hour", 1, fnPart<3>, true},
        {"dao_minute", 1, fnPart<4>, true},
        {"dao_second", 1, fnPart<5>, true},
        {"dao_weekday", 1, fnPart<6>, true},
        {"dao_dateadd", 3, fnDateAdd, true},
        {"dao_datediff", 3, fnDateDiff, true},
        {"dao_datepart", 2, fnDatePart, true},
        {"dao_dateserial", 3, fnDateSerial, true},
        {"dao_timeserial", 3, fnTimeSerial, true},
        {"dao_format", 1, fnFormat, true},
        {"dao_format", 2, fnFormat, true},
        {"dao_format", 3, fnFormat, true},
        {"dao_abs", 1, fnMath<0>, true},
        {"dao_int", 1, fnMath<1>, true},
        {"dao_fix", 1, fnMath<2>, true},
        {"dao_round", 1, fnMath<3>, true},
        {"dao_round", 2, fnMath<3>, true},
        {"dao_sgn", 1, fnMath<4>, true},
        {"dao_sqr", 1, fnMath<5>, true},
    };
    sqlite3_create_function_v2(db, "dao_strict", 0, SQLITE_UTF8, nullptr, fnStrict, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "dao_unconverted", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnUnconverted,
                               nullptr, nullptr, nullptr);
    for (const Reg &r : regs) {
        const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, r.name, r.args, flags, nullptr, r.fn, nullptr, nullptr, nullptr);
    }
    struct Aggregate {
        const char *name;
        void (*step)(Ctx *, int, Val **);
        void (*final)(Ctx *);
    };
    static const Aggregate aggregates[] = {
        {"dao_first", keepStep<false>, keepFinal},           {"dao_last", keepStep<true>, keepFinal},
        {"dao_stdev", spreadStep, spreadFinal<false, true>}, {"dao_stdevp", spreadStep, spreadFinal<true, true>},
        {"dao_var", spreadStep, spreadFinal<false, false>},  {"dao_varp", spreadStep, spreadFinal<true, false>},
    };
    for (const Aggregate &g : aggregates)
        sqlite3_create_function_v2(db, g.name, 1, SQLITE_UTF8, nullptr, nullptr, g.step, g.final, nullptr);
    sqlite3_create_function_v2(db, "dao_sumcur", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                               moneySumStep, moneySumFinal, nullptr);
}

}  // namespace dao::detail
