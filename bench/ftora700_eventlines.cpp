// Adding 3,000 lines to an event and saving it through the library, on disk, against a raw
// SQLite insert of the same rows in one transaction. Run: build/bench/ftora700_eventlines
// (the ratios are printed last).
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
// a plain table of the same columns (the engine's rule triggers call its own functions, which
// a bare connection lacks).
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
BENCHMARK(BM_LibraryAddLinesAndSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibraryAddLinesOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    InitializeInterleaved(&argc, argv, 5);
    data();
    RatioReporter reporter({
        {"3,000 lines added and saved / raw SQLite insert", "BM_LibraryAddLinesAndSave/iterations:5",
         "BM_RawSqliteInsert/iterations:5"},
        {"3,000 lines added (no save) / raw SQLite insert", "BM_LibraryAddLinesOnly/iterations:5",
         "BM_RawSqliteInsert/iterations:5"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
