// Converting a "3.00" database of 100,000 events to "7.00" with the update
// program's driver, against copying the same file through the sqlite3 shell's
// .dump into a new file. Run: build/bench/dbconvert_update (the ratio is printed last).
#include "dbconvert/modUpdate.h"
#include "tests/support/OldVersions.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kEvents = 100000;

struct Data {
    QTemporaryDir dir;
    QString source;
    Data()
    {
        source = dir.filePath(QStringLiteral("source.mdb"));
        testkit::oldversions::Options options;
        options.extraEvents = kEvents;
        options.documentListPath = dir.filePath(QStringLiteral("Docs500.txt"));
        QFile list(options.documentListPath);
        list.open(QIODevice::WriteOnly);
        list.write(testkit::oldversions::sampleDocumentList());
        list.close();
        testkit::oldversions::build(source, testkit::oldversions::Version::V300, options);
        qputenv("FEASTORA_HOME", QFile::encodeName(dir.path()));
    }
};

Data &data()
{
    static Data d;
    return d;
}

void BM_UpdateFrom300(benchmark::State &state)
{
    const QString live = data().dir.filePath(QStringLiteral("ftora700.mdb"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(live);
        QFile::remove(data().dir.filePath(QStringLiteral("ftora700.bak")));
        QFile::copy(data().source, live);
        state.ResumeTiming();
        if (modUpdate::UpdateDatabase(live) != modUpdate::Outcome::Updated)
            state.SkipWithError("the update failed");
    }
}

// The same file copied by the sqlite3 shell: .dump piped into a new database.
void BM_SqliteDumpCopy(benchmark::State &state)
{
    const QString copy = data().dir.filePath(QStringLiteral("copy.db"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
        QProcess dump, load;
        dump.setStandardOutputProcess(&load);
        dump.start(QStringLiteral("sqlite3"), {data().source, QStringLiteral(".dump")});
        load.start(QStringLiteral("sqlite3"), {copy});
        if (!dump.waitForFinished(-1) || !load.waitForFinished(-1) || dump.exitCode() || load.exitCode())
            state.SkipWithError("sqlite3 failed");
    }
}

BENCHMARK(BM_UpdateFrom300)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SqliteDumpCopy)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    data();
    RatioReporter reporter({{"update 3.00 -> 7.00 / sqlite3 .dump copy", "BM_UpdateFrom300/iterations:1",
                             "BM_SqliteDumpCopy/iterations:1"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
