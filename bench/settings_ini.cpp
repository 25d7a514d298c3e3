// Loading a settings file with many keys in one section (a damaged machine.ini can
// hold a hundred thousand): 10,000 and 100,000 keys, then the same keys spread over
// as many sections. The time must grow no faster than the file: the ratios of the
// two sizes are printed last (10 is linear).
// Run: build/bench/settings_ini
#include "platform/settings/IniFile.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

QByteArray oneSection(int keys)
{
    QByteArray bytes = "[Components\\Many]\n";
    for (int i = 0; i < keys; ++i)
        bytes += "Key" + QByteArray::number(i) + "=value number " + QByteArray::number(i) + "\n";
    return bytes;
}

QByteArray manySections(int sections)
{
    QByteArray bytes;
    for (int i = 0; i < sections; ++i)
        bytes += "[Section" + QByteArray::number(i) + "]\nKey=" + QByteArray::number(i) + "\n";
    return bytes;
}

void load(benchmark::State &state, const QByteArray &bytes, const QString &section, const QString &key)
{
    for (auto _ : state) {
        IniFile ini(QString{});
        ini.parse(bytes);
        if (!ini.value(section, key))
            state.SkipWithError("the last key was not read");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_KeysInOneSection(benchmark::State &state)
{
    const int n = int(state.range(0));
    load(state, oneSection(n), QStringLiteral("components\\many"), QStringLiteral("key%1").arg(n - 1));
}

void BM_Sections(benchmark::State &state)
{
    const int n = int(state.range(0));
    load(state, manySections(n), QStringLiteral("section%1").arg(n - 1), QStringLiteral("key"));
}

BENCHMARK(BM_KeysInOneSection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sections)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    InitializeInterleaved(&argc, argv);
    RatioReporter reporter({{"keys of one section, 100,000 / 10,000 (10 is linear)", "BM_KeysInOneSection/100000",
                             "BM_KeysInOneSection/10000"},
                            {"sections, 100,000 / 10,000 (10 is linear)", "BM_Sections/100000", "BM_Sections/10000"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
