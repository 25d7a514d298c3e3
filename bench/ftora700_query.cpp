// Iterating 100,000 events through the library's query object against stepping a plain
// prepared SQLite statement over the same rows. Run: build/bench/ftora700_query (the ratio
// is printed last).
#include "ftora700/clsQuery.h"

#include "bench/LibraryData.h"
#include "bench/RatioReporter.h"
#include "bench/RawSqlite.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kRows = 100000;
const char *const kRawQuery = "SELECT EventNum, EventName, EventDate, Status, EstCount FROM Events";
const char *const kFields[] = {"EventNum", "EventName", "EventDate", "Status", "EstCount"};

struct Data {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<clsApplication> app;
    Data()
    {
        path = dir.filePath(QStringLiteral("ftora700.mdb"));
        app = OpenEventsDatabase(path, kRows);
    }
};

Data &data()
{
    static Data d;
    return d;
}

// The raw engine: one prepared statement, every column read once per row.
void BM_RawSqlite(benchmark::State &state)
{
    StepRawRows(state, data().path, kRawQuery, kRows, [](sqlite3_stmt *st) {
        qint64 sum = sqlite3_column_int64(st, 0);
        sum += RawText(st, 1);
        sum += RawText(st, 2);
        sum += sqlite3_column_int64(st, 3);
        return sum + sqlite3_column_int64(st, 4);
    });
}

// The same rows as a list view reads them: Open, then every field's Value until the end.
void BM_ClsQuery(benchmark::State &state)
{
    data();
    for (auto _ : state) {
        clsQuery q;
        q.setSource(QStringLiteral("Events"));
        for (const char *f : kFields)
            q.Fields().Add(QString::fromLatin1(f), QString::fromLatin1(f), QString(), 0);
        int rows = 0;
        if (q.Open()) {
            clsQueryFields &fields = q.Fields();
            const int n = fields.Count();
            for (; !q.IsEOF(); q.MoveNext()) {
                for (int i = 1; i <= n; ++i)
                    benchmark::DoNotOptimize(fields.Item(i).Value());
                ++rows;
            }
        }
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same, with every value read as a list reads it: a text where the rows keep it, any other
// value as the caller's value.
void BM_ClsQueryCells(benchmark::State &state)
{
    data();
    for (auto _ : state) {
        clsQuery q;
        q.setSource(QStringLiteral("Events"));
        for (const char *f : kFields)
            q.Fields().Add(QString::fromLatin1(f), QString::fromLatin1(f), QString(), 0);
        int rows = 0;
        qint64 sum = 0;
        if (q.Open()) {
            clsQueryFields &fields = q.Fields();
            const int n = fields.Count();
            for (; !q.IsEOF(); q.MoveNext()) {
                for (int i = 1; i <= n; ++i) {
                    const clsQueryCell cell = fields.Item(i).Cell();
                    if (cell.IsText()) {
                        benchmark::DoNotOptimize(cell.Text().data());
                        sum += cell.Text().size();
                    } else {
                        benchmark::DoNotOptimize(cell.Value());
                    }
                }
                ++rows;
            }
        }
        benchmark::DoNotOptimize(sum);
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClsQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClsQueryCells)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    InitializeInterleaved(&argc, argv);
    data();
    RatioReporter reporter(
        {{"clsQuery (every value read) / raw SQLite", "BM_ClsQuery", "BM_RawSqlite"},
         {"clsQuery (every value read as lists read) / raw SQLite", "BM_ClsQueryCells", "BM_RawSqlite"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
