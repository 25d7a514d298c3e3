// The dialect's functions and operators as SQLite functions. Every one is NULL-safe:
// a NULL argument gives NULL unless the dialect says otherwise (& and Nz). This file reads and
// converts values (the helpers every family shares), and holds the operators, the conversion
// functions and the numbers; the other families are in LikeFunction.cpp, DateFunctions.cpp,
// TextFunctions.cpp and AggregateFunctions.cpp.
#include "dao/Functions_p.h"

#include "platform/runtime/Currency.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Val.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

namespace dao::detail {

namespace {

// Per thread, so a statement running on one thread does not change how rows are handled on
// another; setLenientRows sets it, and fail and fnStrict read it.
thread_local bool t_lenientRows = false;
// True only while fnTo converts a value for storing, so conversion errors in ordinary expressions
// such as CLng still raise even when rows may be left out.
thread_local bool t_storing = false;

// What a value that cannot be converted for its field becomes while rows may be left out: a
// blob no conversion gives, which the statement's row check finds (dao_unconverted).
const char kUnconverted[] = "dao:unconverted";

}  // namespace

namespace sqlfn {

// While storing with lenient rows, a conversion error yields the marker blob instead of an error,
// and the statement's row check skips that row. Any other error becomes the text
// "dao:<number>:<detail>": number 5 with detail "abc" gives "dao:5:abc".
void fail(Ctx *ctx, int number, const QString &detail)
{
    if (number == errConversion && t_storing && t_lenientRows) {
        // The size leaves out the array's terminating NUL, and SQLITE_STATIC fits because the
        // array has static storage.
        sqlite3_result_blob(ctx, kUnconverted, int(sizeof kUnconverted - 1), SQLITE_STATIC);
        return;
    }
    const QByteArray msg = QStringLiteral("dao:%1:%2").arg(number).arg(detail).toUtf8();
    sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
}

bool isNull(Val *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

QString rawText(Val *v)
{
    // The text is fetched before the byte count, so the count measures the UTF-8 form that SQLite
    // has just produced.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// A whole number below 1e15 prints with no fraction: 3.0 gives "3". Anything else prints with 15
// significant digits and an upper-case exponent, so 1e20 gives "1E+20".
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

// SQLite integers and texts that parse as a 64-bit integer set isInt and asInt. Other texts try a
// double, then Currency::fromString. A text that fails all three, a blob or a NULL returns false.
bool number(Val *v, double *out, bool *isInt, qint64 *asInt)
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

bool fastDate(const QString &t, QDateTime *out)
{
    // Only the exact stored shape qualifies: 19 characters, with '-' at positions 4 and 7, a space
    // at 10 and ':' at 13 and 16.
    if (t.size() != 19 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-') || t[10] != QLatin1Char(' ')
        || t[13] != QLatin1Char(':') || t[16] != QLatin1Char(':'))
        return false;
    // A non-digit makes the field -1, which makes the QDate or QTime invalid, so the text falls
    // through to the general parser.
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

// Numbers are read as day counts through vb::fromOADate. Texts try the fixed stored shape
// untrimmed first, then the general parser on the trimmed text.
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
    // An invalid date turns into a NULL result rather than an error.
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

// A fractional value is rounded first and then compared as a double before the cast to qint64, so
// a value far out of range never gets cast. NaN fails the comparison and reports overflow. For
// CByte, 254.5 gives 254, while 255.5 rounds to 256 and overflows.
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
    // This check is for values that were already whole, which skipped the double comparison.
    if (i < lo || i > hi) {
        fail(ctx, errOverflow, QString::number(i));
        return false;
    }
    *out = i;
    return true;
}

bool toBool(Ctx *ctx, Val *v, bool *out)
{
    // The words are matched case-insensitively after trimming. Any other text must read as a
    // number, where non-zero means true, so "2" is true and "maybe" fails.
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

void convertTo(Ctx *ctx, int type, Val *v)
{
    // Storing NULL into a Boolean field gives 0 (No); every other type keeps NULL.
    if (isNull(v)) {
        if (type == dbBoolean)
            sqlite3_result_int64(ctx, 0);
        else
            sqlite3_result_null(ctx);
        return;
    }
    // Binary data converts only to Memo, which takes it as text through text().
    if (sqlite3_value_type(v) == SQLITE_BLOB && type != dbMemo) {
        fail(ctx, errConversion, QStringLiteral("binary data"));
        return;
    }
    switch (type) {
    case dbText:
    case dbMemo:
        // A text is passed through as is; numbers become their dialect text, such as 3.0 giving
        // "3".
        if (sqlite3_value_type(v) == SQLITE_TEXT)
            sqlite3_result_value(ctx, v);
        else
            resultText(ctx, text(v));
        return;
    case dbByte:
    case dbInteger:
    case dbLong: {
        // The inclusive ranges are 0..255 for Byte, -32768..32767 for Integer and the 32-bit range
        // for Long.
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
            // Currency is range-checked, then rounded through its scaled form. Single is narrowed
            // through float, so 0.1 is stored as about 0.100000001490116.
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
        // Any other type code passes the value through unchanged.
        sqlite3_result_value(ctx, v);
    }
}

bool anyNull(int n, Val **a)
{
    for (int i = 0; i < n; ++i)
        if (isNull(a[i]))
            return true;
    return false;
}

void registerScalars(sqlite3 *db, std::initializer_list<Scalar> scalars)
{
    for (const Scalar &s : scalars) {
        // Deterministic functions let SQLite reuse a result for equal arguments within a
        // statement.
        const int flags = SQLITE_UTF8 | (s.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, s.name, s.args, flags, nullptr, s.fn, nullptr, nullptr, nullptr);
    }
}

namespace {

void fnTo(Ctx *ctx, int, Val **a)
{
    // a[0] holds the field's type code. t_storing brackets only this conversion, so fail treats
    // only store conversions leniently.
    t_storing = true;
    convertTo(ctx, sqlite3_value_int(a[0]), a[1]);
    t_storing = false;
}

// dao_unconverted(NEW.a, NEW.b, ...): true when a value of the row could not be converted.
void fnUnconverted(Ctx *ctx, int argc, Val **a)
{
    // A value matches the marker only if it is a blob with exactly the marker's length and bytes;
    // a text with the same characters does not count.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(a[i]) == SQLITE_BLOB && sqlite3_value_bytes(a[i]) == int(sizeof kUnconverted - 1)
            && memcmp(sqlite3_value_blob(a[i]), kUnconverted, sizeof kUnconverted - 1) == 0) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    sqlite3_result_int(ctx, 0);
}

void fnCat(Ctx *ctx, int, Val **a)
{
    // Only when both sides are NULL is the result NULL; one NULL side counts as empty text, so
    // NULL & "a" gives "a".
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
    // Two integers add exactly. If the sum would overflow 64 bits, the double sum is used instead.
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
    // Division by zero gives NULL instead of an error; otherwise the result is always a double, so
    // 7 / 2 gives 3.5.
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
    // The sign of the result follows the dividend, so -7 Mod 2 gives -1.
    wholeNumberOp(ctx, a, [](qint64 i, qint64 j) { return i % j; });
}

void fnPow(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(2)
    double x = 0, y = 0;
    if (twoNumbers(ctx, a, &x, &y))
        sqlite3_result_double(ctx, std::pow(x, y));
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
    // Unlike CCur, a value that is not a number comes back unchanged rather than raising.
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

void fnCStr(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    resultText(ctx, text(a[0]));
}

void fnCBool(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    convertTo(ctx, dbBoolean, a[0]);
}

template <int Op>
void fnMath(Ctx *ctx, int argc, Val **a)
{
    // With Round's second argument, a NULL number of places also gives NULL.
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
        // Int floors and Fix truncates: -2.5 gives -3 under Int and -2 under Fix. Whole inputs
        // return unchanged as integers.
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
        // The places are cut to an integer. For 0.125 to 2 places, the scaled 12.5 rounds to even
        // 12, giving 0.12.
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

// dao_strict(): true unless a statement runs without the fail-on-error option.
void fnStrict(Ctx *ctx, int, Val **)
{
    // It is registered without the deterministic flag because its result depends on thread state
    // that changes between statements.
    sqlite3_result_int(ctx, t_lenientRows ? 0 : 1);
}

}  // namespace

void registerValueFunctions(sqlite3 *db)
{
    // dao_round is registered twice, with one and with two arguments; SQLite picks the entry whose
    // argument count matches the call.
    registerScalars(
        db,
        {
            {"dao_to", 2, fnTo, true},       {"dao_cat", 2, fnCat, true},       {"dao_add", 2, fnAdd, true},
            {"dao_div", 2, fnDiv, true},     {"dao_intdiv", 2, fnIntDiv, true}, {"dao_mod", 2, fnMod, true},
            {"dao_pow", 2, fnPow, true},     {"dao_clng", 1, fnCLng, true},     {"dao_cint", 1, fnCInt, true},
            {"dao_cbyte", 1, fnCByte, true}, {"dao_cdbl", 1, fnCDbl, true},     {"dao_csng", 1, fnCSng, true},
            {"dao_ccur", 1, fnCCur, true},   {"dao_cur", 1, fnCur, true},       {"dao_cstr", 1, fnCStr, true},
            {"dao_cbool", 1, fnCBool, true}, {"dao_abs", 1, fnMath<0>, true},   {"dao_int", 1, fnMath<1>, true},
            {"dao_fix", 1, fnMath<2>, true}, {"dao_round", 1, fnMath<3>, true}, {"dao_round", 2, fnMath<3>, true},
            {"dao_sgn", 1, fnMath<4>, true}, {"dao_sqr", 1, fnMath<5>, true},
        });
}

}  // namespace sqlfn

void setLenientRows(bool on)
{
    // This affects only the calling thread, both for store conversions and for dao_strict.
    t_lenientRows = on;
}

void registerFunctions(sqlite3 *db)
{
    using namespace sqlfn;
    sqlite3_create_function_v2(db, "dao_strict", 0, SQLITE_UTF8, nullptr, fnStrict, nullptr, nullptr, nullptr);
    // An argument count of -1 lets dao_unconverted take every column of a row, however many there
    // are.
    sqlite3_create_function_v2(db, "dao_unconverted", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnUnconverted,
                               nullptr, nullptr, nullptr);
    registerValueFunctions(db);
    registerLikeFunction(db);
    registerDateFunctions(db);
    registerTextFunctions(db);
    registerAggregateFunctions(db);
}

}  // namespace dao::detail
