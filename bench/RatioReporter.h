#pragma once

// Console output of Google Benchmark plus, at the end, the ratios of benchmark times
// (each against a reference such as the raw engine), so a run answers "how much slower".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string label;
        std::string measured;
        std::string reference;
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
        for (const Ratio &ratio : m_ratios) {
            const double reference = m_times[ratio.reference];
            if (reference > 0)
                std::printf("ratio %s: %.2f\n", ratio.label.c_str(), m_times[ratio.measured] / reference);
        }
        // On a shared machine the time the process had the processor varies less than the clock.
        // Left out where the work runs in other processes, which this one's time does not count.
        for (const Ratio &ratio : m_ratios) {
            const double reference = m_cpuTimes[ratio.reference];
            if (reference > 0 && reference >= m_times[ratio.reference] / 2 &&
                m_cpuTimes[ratio.measured] >= m_times[ratio.measured] / 2)
                std::printf("ratio %s, CPU time: %.2f\n", ratio.label.c_str(), m_cpuTimes[ratio.measured] / reference);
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
