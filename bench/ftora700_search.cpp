// A search that finds every event, on databases of 10,000 and 100,000 events, against a plain
// prepared SQLite statement reading the same keys. Run: build/bench/ftora700_search (the
// ratios are printed last: the search against the raw statement, and each against itself
// from 10,000 to 100,000 rows, where 10 is linear).
#include "ftora700/clsSearch.h"

#include "bench/LibraryData.h"
#include "bench/RatioReporter.h"
#include "bench/RawSqlite.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

const char *const kRawQuery = "SELECT EventNum FROM Events WHERE EventDate >= '2000-01-01 00:00:00' ORDER BY EventNum";

// One database per size, each with the library open on it for the whole run (as the program
// keeps its database, and the reference its connection); a search runs on the one made current.
struct Data {
    QTemporaryDir dir;
    std::map<int, QString> paths;
    std::map<int, std::unique_ptr<clsApplication>> apps;
    const QString &path(int rows)
    {
        auto it = paths.find(rows);
        if (it == paths.end()) {
            const QString p = dir.filePath(QStringLiteral("events%1.mdb").arg(rows));
            apps[rows] = OpenEventsDatabase(p, rows);
            it = paths.emplace(rows, p).first;
        }
        return it->second;
    }
    clsApplication &app(int rows)
    {
        const QString &p = path(rows);
        clsApplication &a = *apps[rows];
        a.Initialize(p);
        return a;
    }
};

Data &data()
{
    static Data d;
    return d;
}

void BM_RawSearch(benchmark::State &state)
{
    const int rows = int(state.range(0));
    StepRawRows(state, data().path(rows), kRawQuery, rows,
                [](sqlite3_stmt *st) { return sqlite3_column_int64(st, 0); });
}

// The search window's run: Event Date on or after 1/1/2000, which every event is.
void BM_Search(benchmark::State &state)
{
    const int rows = int(state.range(0));
    data().app(rows);
    clsSearch search;
    search.Load(QStringLiteral("A"));
    search.setField(search.Fields().Item(QStringLiteral("EventDate")));
    search.setOperator(clsSearch::kGreaterOrEqual);
    search.setValue1(QStringLiteral("01/01/2000"));
    for (auto _ : state) {
        search.Execute();
        if (search.Results().size() != rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(BM_RawSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    InitializeInterleaved(&argc, argv);
    data().path(10000);
    data().path(100000);
    RatioReporter reporter({{"search / raw SQLite, 10,000 events", "BM_Search/10000", "BM_RawSearch/10000"},
                            {"search / raw SQLite, 100,000 events", "BM_Search/100000", "BM_RawSearch/100000"},
                            {"search, 100,000 / 10,000 events (10 is linear)", "BM_Search/100000", "BM_Search/10000"},
                            {"raw SQLite, 100,000 / 10,000 events", "BM_RawSearch/100000", "BM_RawSearch/10000"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
