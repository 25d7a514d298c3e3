#pragma once

// The dialect's functions the translator knows: aggregates with the SQLite function that
// computes them, and the scalar functions implemented in the engine (dao_<name>) with their
// argument counts. Internal to the engine.

#include <QString>

namespace dao::detail {

struct FuncSpec {
    int minArgs;
    int maxArgs;
};

// The SQLite aggregate for a dialect aggregate (upper-case name), empty when it is none.
QString aggregateFunction(const QString &upperName);
// The argument counts of a scalar function (upper-case name, without '$'), null when unknown.
const FuncSpec *scalarFunction(const QString &upperName);

}  // namespace dao::detail
