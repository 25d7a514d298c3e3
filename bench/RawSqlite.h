#pragma once

// The reference of the ratios: SQLite used as well as it can be for the same work, on a
// connection opened as the program opens its own (dao/Database.cpp).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <sqlite3.h>

// Opens the file as the program's connection does: without SQLite's own locking (the
// connection stays on one thread) and with a 64 MiB page cache. Null, with the benchmark
// failed, when the file does not open.
inline sqlite3 *OpenRawSqlite(benchmark::State &state, const QString &path, int flags = SQLITE_OPEN_READONLY)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        state.SkipWithError(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA recursive_triggers = ON", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    return db;
}

// Prepares sql on db; null, with the benchmark failed, when it does not prepare.
inline sqlite3_stmt *PrepareRaw(benchmark::State &state, sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(db));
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

// Opens the database read-only, prepares query once (the program keeps its prepared
// statements) and, in every iteration, steps it to the end; readRow reads the columns of a
// row (each once, as its benchmark's rival reads them) and gives a number to sum, so that no
// read can be left out. A row count other than rows fails the benchmark.
template <class ReadRow>
void StepRawRows(benchmark::State &state, const QString &path, const char *query, int rows, ReadRow readRow)
{
    sqlite3 *db = OpenRawSqlite(state, path);
    sqlite3_stmt *st = db ? PrepareRaw(state, db, query) : nullptr;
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
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * rows);
}
