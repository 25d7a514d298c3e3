#pragma once

// Shared by execute, the batching of inserts and select.

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <sqlite3.h>

namespace dao::detail {

struct Translation;

// Binds a translation's values and the caller's parameters ('?' markers, then declared ones
// by name or in order); too few or too many is the caller's error.
void bindAll(sqlite3_stmt *stmt, const Translation &tr, const QVariantList &params,
             const QHash<QString, QVariant> &named);

}  // namespace dao::detail
