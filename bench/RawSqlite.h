#pragma once

// The reference of the ratios: SQLite used as well as it can be for the same work, on a
// connection opened as the program opens its own (dao/Database.cpp) and, like the program's,
// kept open with its prepared statements for the whole run.
#include "dao/Core_p.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <map>
#include <string>
#include <utility>

// Opens the file as the program's connection does: read-write, without SQLite's own locking
// (the connection stays on one thread), plain result codes, recursive triggers, a 64 MiB page
// cache and the engine's functions (its rule triggers call them). Null, with the benchmark
// failed, when the file does not open. The caller closes it; see RawConnection for the kept one.
inline sqlite3 *OpenRawSqlite(benchmark::State &state, const QString &path, int flags = SQLITE_OPEN_READWRITE)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        state.SkipWithError(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA recursive_triggers = ON", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    dao::detail::registerFunctions(db);
    return db;
}

namespace rawsqlite_detail {
// The kept connections (one per file) and their prepared statements, closed when the run ends.
struct Kept {
    std::map<QString, sqlite3 *> connections;
    std::map<std::pair<sqlite3 *, std::string>, sqlite3_stmt *> statements;
    ~Kept()
    {
        for (auto &[key, st] : statements)
            sqlite3_finalize(st);
        for (auto &[path, db] : connections)
            sqlite3_close(db);
    }
};
inline Kept &kept()
{
    static Kept k;
    return k;
}
}  // namespace rawsqlite_detail

// The reference's connection to the file for the whole run: opened by the first benchmark
// repetition that asks (as OpenRawSqlite does), then the same one for every later repetition,
// so that the reference keeps its page cache between repetitions as the program keeps its own.
inline sqlite3 *RawConnection(benchmark::State &state, const QString &path)
{
    auto &connections = rawsqlite_detail::kept().connections;
    auto it = connections.find(path);
    if (it != connections.end())
        return it->second;
    sqlite3 *db = OpenRawSqlite(state, path);
    if (db)
        connections.emplace(path, db);
    return db;
}

// Prepares sql on db; null, with the benchmark failed, when it does not prepare. The caller
// finalizes it; see KeptStatement for the kept one.
inline sqlite3_stmt *PrepareRaw(benchmark::State &state, sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(db));
    return st;
}

// sql prepared once on a kept connection, reset and kept for the next repetition (the program
// keeps its prepared statements too). Reset it after use.
inline sqlite3_stmt *KeptStatement(benchmark::State &state, sqlite3 *db, const char *sql)
{
    auto &statements = rawsqlite_detail::kept().statements;
    const auto key = std::make_pair(db, std::string(sql));
    auto it = statements.find(key);
    if (it != statements.end())
        return it->second;
    sqlite3_stmt *st = PrepareRaw(state, db, sql);
    if (st)
        statements.emplace(key, st);
    return st;
}

// A text column read as the program reads it: the column's value object fetched once, then its
// stored bytes and their count (asking for text would copy the value to end it with a zero,
// and each sqlite3_column_ call fetches the value again). Gives the count, to sum.
inline qint64 RawText(sqlite3_stmt *st, int col)
{
    sqlite3_value *v = sqlite3_column_value(st, col);
    benchmark::DoNotOptimize(sqlite3_value_blob(v));
    return sqlite3_value_bytes(v);
}

// On the file's kept connection and kept statement for query, in every iteration, steps it to
// the end; readRow reads the columns of a row (each once, as its benchmark's rival reads them)
// and gives a number to sum, so that no read can be left out. A row count other than rows
// fails the benchmark.
template <class ReadRow>
void StepRawRows(benchmark::State &state, const QString &path, const char *query, int rows, ReadRow readRow)
{
    sqlite3 *db = RawConnection(state, path);
    sqlite3_stmt *st = db ? KeptStatement(state, db, query) : nullptr;
    if (st)
        for (auto _ : state) {
            qint64 sum = 0;
            int read = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                sum += readRow(st);
                ++read;
            }
            sqlite3_reset(st);
            benchmark::DoNotOptimize(sum);
            if (read != rows) {
                state.SkipWithError("wrong row count");
                break;
            }
        }
    state.SetItemsProcessed(state.iterations() * rows);
}
