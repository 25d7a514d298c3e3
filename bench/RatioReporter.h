#pragma once

// Console output of Google Benchmark plus, at the end, the ratios of benchmark times
// (each against a reference such as the raw engine), so a run answers "how much slower".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// benchmark::Initialize with the repetitions of all benchmarks taking turns in a random order,
// so that a busy spell on a shared machine falls on a benchmark and its reference alike; the
// ratios are then of the medians. Flags given on the command line win.
inline void InitializeInterleaved(int *argc, char **argv, int repetitions = 9)
{
    static std::vector<char *> args;
    static std::string interleave = "--benchmark_enable_random_interleaving=true";
    static std::string aggregates = "--benchmark_display_aggregates_only=true";
    static std::string times;
    times = "--benchmark_repetitions=" + std::to_string(repetitions);
    args.assign(argv, argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), {interleave.data(), aggregates.data(), times.data()});
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    // What is left (arguments the library does not know) goes back to the caller.
    for (int i = 0; i < count; ++i)
        argv[i] = args[size_t(i)];
    *argc = count;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string label;
        std::string measured;
        std::string reference;
        // False where the work runs in other processes, which this one's processor time does
        // not count.
        bool cpu = true;
    };

    explicit RatioReporter(std::vector<Ratio> ratios) : m_ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.error_occurred)
                continue;
            else if (r.run_type == Run::RT_Iteration)
                keep(r.benchmark_name(), r);
            else if (r.aggregate_name == "median")  // with --benchmark_repetitions
                keep(r.run_name.str(), r);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Beside the clock, the time the process had the processor, which varies less on a shared
        // machine.
        for (const Ratio &ratio : m_ratios) {
            const double reference = m_times[ratio.reference];
            if (reference <= 0)
                continue;
            std::printf("ratio %s: %.2f", ratio.label.c_str(), m_times[ratio.measured] / reference);
            const double cpuReference = m_cpuTimes[ratio.reference];
            if (ratio.cpu && cpuReference > 0)
                std::printf(", CPU time: %.2f", m_cpuTimes[ratio.measured] / cpuReference);
            std::printf("\n");
        }
    }

private:
    void keep(const std::string &name, const Run &r)
    {
        m_times[name] = r.GetAdjustedRealTime();
        m_cpuTimes[name] = r.GetAdjustedCPUTime();
    }

    std::vector<Ratio> m_ratios;
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_cpuTimes;
};
