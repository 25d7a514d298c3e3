// Filling the employees view with 100,000 rows (query, row cache, grid, the first screen's
// texts) against stepping a plain prepared SQLite statement over the same rows and columns,
// reading every value. Run:
// build/bench/views_employees (the ratio is printed last).
#include "views/frmEmployees.h"

#include "bench/LibraryData.h"
#include "bench/RatioReporter.h"
#include "bench/RawSqlite.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kRows = 100000;
const char *const kRawQuery =
    "SELECT EmployeeNum, FirstName, LastName, Position, Department, Phone1, EmployeeId, EMail FROM Employees";

struct Data {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<clsApplication> app;
    Data()
    {
        qputenv("FEASTORA_HOME", dir.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
        path = dir.filePath(QStringLiteral("ftora700.mdb"));
        app = OpenNewDatabase(path,
                              QStringLiteral("INSERT INTO Employees (FirstName, LastName, Position, Department, "
                                             "Phone1, EMail) VALUES (?, ?, ?, ?, ?, ?)"),
                              kRows, [](int i) {
                                  return QVariantList{QStringLiteral("First%1").arg(i),
                                                      QStringLiteral("Last%1").arg(i % 977),
                                                      QStringLiteral("Server"),
                                                      QStringLiteral("Dept %1").arg(i % 12),
                                                      QStringLiteral("555%1").arg(i, 7, 10, QLatin1Char('0')),
                                                      QStringLiteral("person%1@example.com").arg(i)};
                              });
    }
};

Data &data()
{
    static Data d;
    return d;
}

void BM_RawSqlite(benchmark::State &state)
{
    StepRawRows(state, data().path, kRawQuery, kRows, [](sqlite3_stmt *st) {
        qint64 sum = sqlite3_column_int64(st, 0);
        for (int c = 1; c < 8; ++c)
            sum += RawText(st, c);
        return sum;
    });
}

// What Display and Refresh do: the query, the row cache, the grid told the count; then the
// texts of a first screen (40 rows, every column), which the grid asks for when it paints.
void BM_EmployeesView(benchmark::State &state)
{
    data();
    frmEmployees view;
    for (auto _ : state) {
        view.LoadResultsGrid();
        if (view.Pane()->RecordCount() != kRows)
            state.SkipWithError("wrong row count");
        const QAbstractItemModel *m = view.Pane()->grid()->model();
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                benchmark::DoNotOptimize(m->index(r, c).data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmployeesView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    InitializeInterleaved(&argc, argv);
    data();
    RatioReporter reporter({{"employees view fill / raw SQLite", "BM_EmployeesView", "BM_RawSqlite"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
