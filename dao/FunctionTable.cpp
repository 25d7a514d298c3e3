/*
 * Two lookup tables of the query dialect's functions, each a function-local static hash built on
 * first use and never changed after. The keys are exact upper-case names, so callers must
 * upper-case a name before looking it up. aggregateFunction maps an aggregate to the SQLite
 * function that computes it, and scalarFunction gives the inclusive argument-count range that a
 * call to a scalar function has to fall within.
 */
#include "dao/FunctionTable_p.h"

#include <QHash>

namespace dao::detail {

QString aggregateFunction(const QString &upperName)
{
    // SUM, AVG, COUNT, MIN and MAX map to themselves because SQLite has these aggregates built in;
    // the others map to dao_ functions that the engine registers.
    static const QHash<QString, QString> aggregates = {{QStringLiteral("SUM"), QStringLiteral("SUM")},
                                                       {QStringLiteral("AVG"), QStringLiteral("AVG")},
                                                       {QStringLiteral("COUNT"), QStringLiteral("COUNT")},
                                                       {QStringLiteral("MIN"), QStringLiteral("MIN")},
                                                       {QStringLiteral("MAX"), QStringLiteral("MAX")},
                                                       {QStringLiteral("FIRST"), QStringLiteral("dao_first")},
                                                       {QStringLiteral("LAST"), QStringLiteral("dao_last")},
                                                       {QStringLiteral("STDEV"), QStringLiteral("dao_stdev")},
                                                       {QStringLiteral("STDEVP"), QStringLiteral("dao_stdevp")},
                                                       {QStringLiteral("VAR"), QStringLiteral("dao_var")},
                                                       {QStringLiteral("VARP"), QStringLiteral("dao_varp")}};
    // value() returns an empty QString for a missing key, so a lower-case "sum" or an unknown name
    // both give empty.
    return aggregates.value(upperName);
}

const FuncSpec *scalarFunction(const QString &upperName)
{
    // Both bounds are inclusive: MID takes 2 or 3 arguments, DATEDIFF 3 to 5, and LEN exactly 1.
    static const QHash<QString, FuncSpec> scalars = {
        {QStringLiteral("LEFT"), {2, 2}},       {QStringLiteral("RIGHT"), {2, 2}},
        {QStringLiteral("MID"), {2, 3}},        {QStringLiteral("LEN"), {1, 1}},
        {QStringLiteral("TRIM"), {1, 1}},       {QStringLiteral("LTRIM"), {1, 1}},
        {QStringLiteral("RTRIM"), {1, 1}},      {QStringLiteral("UCASE"), {1, 1}},
        {QStringLiteral("LCASE"), {1, 1}},      {QStringLiteral("CHR"), {1, 1}},
        {QStringLiteral("ASC"), {1, 1}},        {QStringLiteral("STR"), {1, 1}},
        {QStringLiteral("VAL"), {1, 1}},        {QStringLiteral("SPACE"), {1, 1}},
        {QStringLiteral("CLNG"), {1, 1}},       {QStringLiteral("CINT"), {1, 1}},
        {QStringLiteral("CBYTE"), {1, 1}},      {QStringLiteral("CDBL"), {1, 1}},
        {QStringLiteral("CSNG"), {1, 1}},       {QStringLiteral("CCUR"), {1, 1}},
        {QStringLiteral("CSTR"), {1, 1}},       {QStringLiteral("CDATE"), {1, 1}},
        {QStringLiteral("CBOOL"), {1, 1}},      {QStringLiteral("DATEVALUE"), {1, 1}},
        {QStringLiteral("YEAR"), {1, 1}},       {QStringLiteral("MONTH"), {1, 1}},
        {QStringLiteral("DAY"), {1, 1}},        {QStringLiteral("HOUR"), {1, 1}},
        {QStringLiteral("MINUTE"), {1, 1}},     {QStringLiteral("SECOND"), {1, 1}},
        {QStringLiteral("WEEKDAY"), {1, 2}},    {QStringLiteral("DATEADD"), {3, 3}},
        {QStringLiteral("DATEDIFF"), {3, 5}},   {QStringLiteral("DATEPART"), {2, 4}},
        {QStringLiteral("TIMEVALUE"), {1, 1}},  {QStringLiteral("DATESERIAL"), {3, 3}},
        {QStringLiteral("TIMESERIAL"), {3, 3}}, {QStringLiteral("FORMAT"), {1, 3}},
        {QStringLiteral("ABS"), {1, 1}},        {QStringLiteral("INT"), {1, 1}},
        {QStringLiteral("FIX"), {1, 1}},        {QStringLiteral("ROUND"), {1, 2}},
        {QStringLiteral("SGN"), {1, 1}},        {QStringLiteral("SQR"), {1, 1}},
        {QStringLiteral("STRCOMP"), {2, 3}},
    };
    const auto it = scalars.constFind(upperName);
    // The pointer refers into a static hash that is never modified, so it stays valid for the rest
    // of the program.
    return it == scalars.constEnd() ? nullptr : &it.value();
}

}  // namespace dao::detail
