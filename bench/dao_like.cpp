// Like against long texts: a pattern with ten '*' over texts of 1,000 and 10,000 characters
// that it does not match (the hardest case for a matcher that tries every split). The time
// must grow no faster than the text: the ratio of the two lengths is printed last, with
// SQLite's own GLOB on the same rows for scale.
// Run: build/bench/dao_like
#include "dao/Database.h"

#include "bench/RatioReporter.h"
#include "bench/RawSqlite.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kRows = 20;
const char *const kPattern = "*e*e*e*e*e*e*e*e*e*q*";  // no row holds a 'q'

struct Data {
    QTemporaryDir dir;
    QString path;
    Data()
    {
        path = dir.filePath(QStringLiteral("like.mdb"));
        auto db = dao::Database::create(path);
        db->execute(QStringLiteral("CREATE TABLE Notes (Length LONG, Body MEMO)"));
        dao::Transaction tx(*db);
        for (const int length : {1000, 10000})
            for (int r = 0; r < kRows; ++r) {
                QString body;
                while (body.size() < length)
                    body += QStringLiteral("the event needs ");
                db->execute(QStringLiteral("INSERT INTO Notes (Length, Body) VALUES (?, ?)"),
                            {length, body.left(length)});
            }
        tx.commit();
    }
};

Data &data()
{
    static Data d;
    return d;
}

// The engine's database, open for the whole run as a program keeps it.
dao::Database *keptDatabase()
{
    static std::unique_ptr<dao::Database> db = dao::Database::open(data().path);
    return db.get();
}

void BM_DaoLike(benchmark::State &state)
{
    dao::Database *db = keptDatabase();
    const QString sql =
        QStringLiteral("SELECT Count(*) FROM Notes WHERE Length = ? AND Body Like '%1'").arg(QLatin1String(kPattern));
    for (auto _ : state) {
        auto rs = db->openRecordset(sql, {int(state.range(0))});
        if (rs->value(0).toInt() != 0)
            state.SkipWithError("a row matched");
    }
    state.SetItemsProcessed(state.iterations() * kRows * state.range(0));
}

// SQLite's GLOB with the same pattern, for scale: one statement, prepared once on the kept
// connection.
void BM_RawGlob(benchmark::State &state)
{
    sqlite3 *db = RawConnection(state, data().path);
    const QByteArray sql = QByteArray("SELECT count(*) FROM Notes WHERE Length = ?1 AND Body GLOB '") + kPattern + "'";
    sqlite3_stmt *st = db ? KeptStatement(state, db, sql.constData()) : nullptr;
    if (st)
        for (auto _ : state) {
            sqlite3_bind_int64(st, 1, state.range(0));
            if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int(st, 0) != 0)
                state.SkipWithError("a row matched");
            sqlite3_reset(st);
        }
    state.SetItemsProcessed(state.iterations() * kRows * state.range(0));
}

BENCHMARK(BM_DaoLike)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawGlob)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    InitializeInterleaved(&argc, argv);
    data();
    RatioReporter reporter({{"Like, 10,000 / 1,000 characters (10 is linear)", "BM_DaoLike/10000", "BM_DaoLike/1000"},
                            {"GLOB, 10,000 / 1,000 characters", "BM_RawGlob/10000", "BM_RawGlob/1000"},
                            {"Like / raw GLOB at 10,000 characters", "BM_DaoLike/10000", "BM_RawGlob/10000"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
