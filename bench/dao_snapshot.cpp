// Reading 100,000 rows through a dao snapshot against stepping a plain prepared SQLite
// statement over the same rows. Run: build/bench/dao_snapshot (the ratio is printed last).
#include "dao/Database.h"

#include "bench/RatioReporter.h"
#include "bench/RawSqlite.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 100000;
const char *const kQuery =
    "SELECT AccountNum, AccountName, City, Balance, Opened, Active FROM Accounts ORDER BY AccountNum";

struct Data {
    QTemporaryDir dir;
    QString path;
    Data()
    {
        path = dir.filePath(QStringLiteral("bench.mdb"));
        auto db = dao::Database::create(path);
        dao::TableDef t = db->createTableDef(QStringLiteral("Accounts"));
        dao::Field key = t.createField(QStringLiteral("AccountNum"), dao::dbLong);
        key.setAttributes(dao::dbAutoIncrField);
        t.fields().append(key);
        t.fields().append(t.createField(QStringLiteral("AccountName"), dao::dbText, 50));
        t.fields().append(t.createField(QStringLiteral("City"), dao::dbText, 40));
        t.fields().append(t.createField(QStringLiteral("Balance"), dao::dbCurrency));
        t.fields().append(t.createField(QStringLiteral("Opened"), dao::dbDate));
        t.fields().append(t.createField(QStringLiteral("Active"), dao::dbBoolean));
        db->tableDefs().append(t);
        db->execute(QStringLiteral("CREATE INDEX PrimaryKey ON Accounts (AccountNum) WITH PRIMARY"));
        dao::Transaction tx(*db);
        for (int i = 0; i < kRows; ++i)
            db->execute(QStringLiteral(
                            "INSERT INTO Accounts (AccountName, City, Balance, Opened, Active) VALUES (?, ?, ?, ?, ?)"),
                        {QStringLiteral("Account number %1").arg(i),
                         i % 3 ? QVariant(QStringLiteral("Boston")) : QVariant(), i * 1.25,
                         QDate(2000, 1, 1).addDays(i % 9000), i % 2 == 0});
        tx.commit();
    }
};

Data &data()
{
    static Data d;
    return d;
}

// The engine's database, open for the whole run as a program keeps it (and as the reference
// keeps its connection).
dao::Database &keptDatabase()
{
    static std::unique_ptr<dao::Database> db = dao::Database::open(data().path, dao::OpenMode::Shared);
    return *db;
}

// The raw engine: one prepared statement, every column read once per row.
void BM_RawSqlite(benchmark::State &state)
{
    StepRawRows(state, data().path, kQuery, kRows, [](sqlite3_stmt *st) {
        qint64 sum = sqlite3_column_int64(st, 0);
        sum += RawText(st, 1);
        sum += RawText(st, 2);
        benchmark::DoNotOptimize(sqlite3_column_double(st, 3));
        sum += RawText(st, 4);
        return sum + sqlite3_column_int64(st, 5);
    });
}

// The same rows through the engine: translation, one pass into the snapshot.
void BM_DaoSnapshot(benchmark::State &state)
{
    dao::Database *db = &keptDatabase();
    for (auto _ : state) {
        auto rs = db->openRecordset(QString::fromUtf8(kQuery));
        benchmark::DoNotOptimize(rs->recordCount());
        if (rs->recordCount() != kRows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The snapshot plus reading every value of every row as the caller's values.
void BM_DaoSnapshotAllValues(benchmark::State &state)
{
    dao::Database *db = &keptDatabase();
    for (auto _ : state) {
        auto rs = db->openRecordset(QString::fromUtf8(kQuery));
        int rows = 0;
        for (; !rs->eof(); rs->moveNext(), ++rows)
            for (int c = 0; c < rs->fieldCount(); ++c)
                benchmark::DoNotOptimize(rs->value(c));
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The snapshot with every value read as a list reads it: a text where the snapshot keeps it,
// any other value as the caller's value.
void BM_DaoSnapshotListValues(benchmark::State &state)
{
    dao::Database *db = &keptDatabase();
    for (auto _ : state) {
        auto rs = db->openRecordset(QString::fromUtf8(kQuery));
        int rows = 0;
        qint64 sum = 0;
        for (; !rs->eof(); rs->moveNext(), ++rows)
            for (int c = 0; c < rs->fieldCount(); ++c) {
                const dao::StoredValue v = rs->stored(c);
                if (v.isText()) {
                    benchmark::DoNotOptimize(v.text().data());
                    sum += v.text().size();
                } else {
                    benchmark::DoNotOptimize(v.value());
                }
            }
        benchmark::DoNotOptimize(sum);
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaoSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaoSnapshotAllValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaoSnapshotListValues)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    InitializeInterleaved(&argc, argv);
    data();
    RatioReporter reporter(
        {{"snapshot / raw SQLite", "BM_DaoSnapshot", "BM_RawSqlite"},
         {"snapshot with every value read / raw SQLite", "BM_DaoSnapshotAllValues", "BM_RawSqlite"},
         {"snapshot with every value read as lists read / raw SQLite", "BM_DaoSnapshotListValues", "BM_RawSqlite"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
