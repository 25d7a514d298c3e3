#pragma once

// What the engine's SQLite functions (dao_*) share: reading arguments as the dialect's values,
// results and errors, and the registration of each family of functions. Internal to the engine;
// included by the function sources only.

#include "dao/Core_p.h"

#include <QDateTime>
#include <QString>

#include <initializer_list>

namespace dao::detail::sqlfn {

using Ctx = sqlite3_context;
using Val = sqlite3_value;

// Reports the dialect's error number to the statement (a conversion while rows may be left out
// marks the value instead).
void fail(Ctx *ctx, int number, const QString &detail);
bool isNull(Val *v);
bool anyNull(int n, Val **a);
// The stored text of a value, and a value as the dialect shows it as text.
QString rawText(Val *v);
QString numberText(double d);
QString text(Val *v);
void resultText(Ctx *ctx, const QString &s);
// A number from a value; texts must hold a number (blanks around it allowed).
bool number(Val *v, double *out, bool *isInt = nullptr, qint64 *asInt = nullptr);
// Stored date text "yyyy-MM-dd HH:mm:ss", read without the general parser.
bool fastDate(const QString &t, QDateTime *out);
// A date from a value (stored text, a date text, a number of days); wall-clock (Qt::UTC).
bool dateValue(Val *v, QDateTime *out);
void resultDate(Ctx *ctx, const QDateTime &d);
double bankersRound(double d);
// Whole-number conversion with the target's range (CLng, CInt, CByte and stores).
bool toWhole(Ctx *ctx, Val *v, qint64 lo, qint64 hi, qint64 *out);
bool toBool(Ctx *ctx, Val *v, bool *out);
// Conversion to a field type: what storing a value into a field of that type does.
void convertTo(Ctx *ctx, int type, Val *v);

// A function's result is Null when one of its first n arguments is.
#define NULL_GUARD(n)                                                                                                  \
    if (anyNull(n, a)) {                                                                                               \
        sqlite3_result_null(ctx);                                                                                      \
        return;                                                                                                        \
    }

struct Scalar {
    const char *name;
    int args;
    void (*fn)(Ctx *, int, Val **);
    bool deterministic;
};
void registerScalars(sqlite3 *db, std::initializer_list<Scalar> scalars);

void registerValueFunctions(sqlite3 *db);  // Functions.cpp
void registerLikeFunction(sqlite3 *db);  // LikeFunction.cpp
void registerDateFunctions(sqlite3 *db);  // DateFunctions.cpp
void registerTextFunctions(sqlite3 *db);  // TextFunctions.cpp
void registerAggregateFunctions(sqlite3 *db);  // AggregateFunctions.cpp

}  // namespace dao::detail::sqlfn
