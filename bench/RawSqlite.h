#pragma once

// The reference of the ratios: stepping a plain prepared SQLite statement over every row.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <sqlite3.h>

// Opens the database read-only and, in every iteration, prepares query and steps it to the
// end; readRow reads the columns of a row (each once, as its benchmark's rival reads them) and
// gives a number to sum, so that no read can be left out. A row count other than rows fails
// the benchmark.
template <class ReadRow>
void StepRawRows(benchmark::State &state, const QString &path, const char *query, int rows, ReadRow readRow)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, query, -1, &st, nullptr);
        qint64 sum = 0;
        int read = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += readRow(st);
            ++read;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
        if (read != rows)
            state.SkipWithError("wrong row count");
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * rows);
}
