// Adding 3,000 lines to an event and saving it through the library, on disk, against two raw
// SQLite inserts of the lines in one transaction: into a bare table of the same columns, and
// into the real EventItems table (its key, indexes, checks and relation trigger) with the
// program's rows per statement. Run: build/bench/ftora700_eventlines (the ratios are printed
// last).
#include "ftora700/clsEvent.h"
#include "ftora700/clsEventItems.h"

#include "bench/LibraryData.h"
#include "bench/RatioReporter.h"
#include "bench/RawSqlite.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLines = 3000;

struct Data {
    // On the disk the program folder would be on (not a memory file system).
    QTemporaryDir dir{QDir::current().filePath(QStringLiteral("eventlines-XXXXXX"))};
    QString path;
    std::unique_ptr<clsApplication> app;
    qint64 event = 0;
    Data()
    {
        path = dir.filePath(QStringLiteral("ftora700.mdb"));
        app = OpenNewDatabase(path, QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES (?, ?)"), 1,
                              [](int) {
                                  return QVariantList{QStringLiteral("ACM"), QStringLiteral("Acme")};
                              });
        app->database().execute(
            QStringLiteral(
                "INSERT INTO Events (EventName, AccountID, EventDate, UseDefaultPricing) VALUES (?, ?, ?, 1)"),
            {QStringLiteral("Gala"), QStringLiteral("ACM"), QDateTime(QDate(2026, 12, 24), QTime(0, 0))});
        event = app->database().lastAutoNumber();
    }
    void dropLines() { app->database().execute(QStringLiteral("DELETE FROM EventItems")); }
};

Data &data()
{
    static Data d;
    return d;
}

Currency price(int i)
{
    return Currency::fromRaw(std::int64_t(100 + i % 900) * 100);
}

// The raw engine: one prepared INSERT of the same columns, 3,000 rows in one transaction, into
// a bare table of the same columns (no key, index, check or trigger).
void BM_RawSqliteInsert(benchmark::State &state)
{
    Data &d = data();
    sqlite3 *db = RawConnection(state, d.path);
    if (db)
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS RawLines AS SELECT * FROM EventItems WHERE 0", nullptr, nullptr,
                     nullptr);
    // Prepared once: the program keeps its statements.
    sqlite3_stmt *st = db ? KeptStatement(state, db,
                                          "INSERT INTO RawLines (EventNum, CategoryCode, Description, "
                                          "DetailDescription, UOM, Cost, Price, Qty, Taxable, LineNum) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          : nullptr;
    sqlite3_stmt *count = st ? KeptStatement(state, db, "SELECT count(*) FROM RawLines") : nullptr;
    if (count)
        for (auto _ : state) {
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (int i = 0; i < kLines; ++i) {
                const QByteArray description = QStringLiteral("Line %1").arg(i).toUtf8();
                sqlite3_bind_int64(st, 1, d.event);
                sqlite3_bind_text(st, 2, "az", -1, SQLITE_STATIC);
                sqlite3_bind_text(st, 3, description.constData(), int(description.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 4, "", -1, SQLITE_STATIC);
                sqlite3_bind_text(st, 5, "Each", -1, SQLITE_STATIC);
                sqlite3_bind_double(st, 6, 0.0);
                sqlite3_bind_double(st, 7, price(i).toDouble());
                sqlite3_bind_double(st, 8, 2.0);
                sqlite3_bind_int(st, 9, 1);
                sqlite3_bind_int(st, 10, i + 1);
                if (sqlite3_step(st) != SQLITE_DONE) {
                    state.SkipWithError(sqlite3_errmsg(db));
                    break;
                }
                sqlite3_reset(st);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            state.PauseTiming();
            const bool stored = sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int(count, 0) == kLines;
            sqlite3_reset(count);
            sqlite3_exec(db, "DELETE FROM RawLines", nullptr, nullptr, nullptr);
            state.ResumeTiming();
            if (!stored) {
                state.SkipWithError("the lines were not stored");
                break;
            }
        }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// Adding the lines as the event editor does (each numbered when it is added), then saving.
void addLines(clsEvent &ev)
{
    for (int i = 0; i < kLines; ++i)
        ev.FoodItems().Add(QStringLiteral("Line %1").arg(i), QStringLiteral("az"), QString(), QStringLiteral("Each"),
                           Currency(), price(i), 2, 1);
}

// One stored value of a line, kept to be bound as SQLite stored it.
struct StoredValue {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;
};

// The lines exactly as the program stores them (every column, its own keys), read back once
// from a save by the library and then removed: what the reference inserts again.
const std::vector<std::vector<StoredValue>> &storedLines(benchmark::State &state, sqlite3 *db)
{
    static std::vector<std::vector<StoredValue>> lines;
    if (!lines.empty())
        return lines;
    Data &d = data();
    {
        clsEvent ev;
        ev.Load(d.event);
        addLines(ev);
        ev.ApplyEdit();
    }
    sqlite3_stmt *st = PrepareRaw(state, db, "SELECT * FROM EventItems ORDER BY EventItemNum");
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::vector<StoredValue> row(size_t(sqlite3_column_count(st)));
        for (int c = 0; c < int(row.size()); ++c) {
            StoredValue &v = row[size_t(c)];
            v.type = sqlite3_column_type(st, c);
            if (v.type == SQLITE_INTEGER)
                v.integer = sqlite3_column_int64(st, c);
            else if (v.type == SQLITE_FLOAT)
                v.real = sqlite3_column_double(st, c);
            else if (v.type != SQLITE_NULL)
                v.text =
                    QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        }
        lines.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    d.dropLines();
    if (lines.size() != size_t(kLines))
        state.SkipWithError("the library did not store the lines");
    return lines;
}

// The INSERT of every column of EventItems for rows rows in one statement.
QByteArray realInsert(int columns, int rows)
{
    QByteArray tuple = "(?";
    for (int c = 1; c < columns; ++c)
        tuple += ", ?";
    tuple += ')';
    QByteArray sql = "INSERT INTO EventItems VALUES " + tuple;
    for (int r = 1; r < rows; ++r)
        sql += ", " + tuple;
    return sql;
}

// The raw engine on the real EventItems table: the same rows as the program stores them, sent
// as the program sends them (blocks of 64 rows per statement, halving for the rest), each
// statement prepared once and its texts bound without a copy, in one transaction.
void BM_RawSqliteInsertRealTable(benchmark::State &state)
{
    Data &d = data();
    sqlite3 *db = RawConnection(state, d.path);
    if (!db)
        return;
    const auto &lines = storedLines(state, db);
    if (lines.size() != size_t(kLines))
        return;
    const int columns = int(lines.front().size());
    sqlite3_stmt *count = KeptStatement(state, db, "SELECT count(*) FROM EventItems WHERE EventNum = ?1");
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        size_t next = 0;
        int block = 64;
        bool inserted = true;
        while (inserted && next < lines.size()) {
            while (lines.size() - next < size_t(block))
                block /= 2;
            sqlite3_stmt *st = KeptStatement(state, db, realInsert(columns, block).constData());
            if (!st) {
                inserted = false;
                break;
            }
            for (int r = 0; r < block; ++r)
                for (int c = 0; c < columns; ++c) {
                    const StoredValue &v = lines[next + size_t(r)][size_t(c)];
                    const int at = r * columns + c + 1;
                    if (v.type == SQLITE_INTEGER)
                        sqlite3_bind_int64(st, at, v.integer);
                    else if (v.type == SQLITE_FLOAT)
                        sqlite3_bind_double(st, at, v.real);
                    else if (v.type == SQLITE_NULL)
                        sqlite3_bind_null(st, at);
                    else
                        sqlite3_bind_text(st, at, v.text.constData(), int(v.text.size()), SQLITE_STATIC);
                }
            inserted = sqlite3_step(st) == SQLITE_DONE;
            if (!inserted)
                state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(st);
            next += size_t(block);
        }
        sqlite3_exec(db, inserted ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        if (!inserted)
            break;
        state.PauseTiming();
        sqlite3_bind_int64(count, 1, d.event);
        const bool stored = sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int(count, 0) == kLines;
        sqlite3_reset(count);
        sqlite3_exec(db, "DELETE FROM EventItems", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        if (!stored) {
            state.SkipWithError("the lines were not stored");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_LibraryAddLinesAndSave(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        clsEvent ev;
        ev.Load(d.event);
        addLines(ev);
        ev.ApplyEdit();
        state.PauseTiming();
        const bool stored = ev.FoodItems().Count() == kLines && !ev.IsDirty();
        d.dropLines();
        state.ResumeTiming();
        if (!stored) {
            state.SkipWithError("the lines were not stored");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// Adding alone: what the user waits for per line before any save.
void BM_LibraryAddLinesOnly(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        state.PauseTiming();
        clsEvent ev;
        ev.Load(d.event);
        state.ResumeTiming();
        addLines(ev);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawSqliteInsertRealTable)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibraryAddLinesAndSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibraryAddLinesOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    InitializeInterleaved(&argc, argv, 5);
    data();
    RatioReporter reporter({
        {"3,000 lines added and saved / raw SQLite insert into a bare table", "BM_LibraryAddLinesAndSave/iterations:5",
         "BM_RawSqliteInsert/iterations:5"},
        {"3,000 lines added and saved / raw SQLite insert into EventItems", "BM_LibraryAddLinesAndSave/iterations:5",
         "BM_RawSqliteInsertRealTable/iterations:5"},
        {"3,000 lines added (no save) / raw SQLite insert into a bare table", "BM_LibraryAddLinesOnly/iterations:5",
         "BM_RawSqliteInsert/iterations:5"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
