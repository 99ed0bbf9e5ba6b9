// Runs the registered benchmarks with the console reporter and then prints, for each pair
// (ours, baseline), both times per iteration and their ratio, so a figure always stands
// beside a plain baseline measured in the same run. Run with --benchmark_repetitions=N and
// --benchmark_enable_random_interleaving=true for the median of N interleaved repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            // With repetitions, the median of them: one slow repetition on a busy machine
            // does not move it.
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> m_times;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs) {
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-40s %14s %14s %8s\n", "ours / baseline", "ours", "baseline", "ratio");
    for (const auto& [ours, base] : pairs) {
        double a = reporter.Time(ours), b = reporter.Time(base);
        if (a > 0 && b > 0)
            std::printf("%-40s %14.1f %14.1f %8.2f\n", (ours + " / " + base).c_str(), a, b, a / b);
    }
    benchmark::Shutdown();
    return 0;
}
