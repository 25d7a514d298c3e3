// The dialect's aggregates the engine computes itself: First and Last, the spreads (StDev, Var)
// and the exact sum of money.
#include "dao/Functions_p.h"

#include "platform/runtime/Currency.h"

#include <cmath>

namespace dao::detail::sqlfn {

namespace {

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

}  // namespace

void registerAggregateFunctions(sqlite3 *db)
{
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
    sqlite3_create_function_v2(db, "dao_sumcur", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, moneySumStep,
                               moneySumFinal, nullptr);
}

}  // namespace dao::detail::sqlfn
