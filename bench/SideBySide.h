// The google-benchmark programs' main: the usual report, then each figure side by side with its
// anchor (the baseline measured in the same run) and the ratio of their times.
//
//   RR_BENCH_MAIN({{"BM_CryptBuffer", "BM_CryptBaselineModuloXor"}});
//
// pairs a figure with its anchor by name; a figure with arguments ("BM_CryptBuffer/1024") is
// paired with the anchor of the same arguments (or the anchor's only run).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rr::bench {

// The console report, keeping each benchmark's real time a run (ms).
class KeptTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (const Run& r : reports)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                ms[r.benchmark_name()] =
                    r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
    std::map<std::string, double> ms;
};

// "12.3 ms", "4.56 us", "789.0 ns".
inline std::string timeText(double ms) {
    char b[32];
    if (ms >= 1)
        std::snprintf(b, sizeof b, "%.1f ms", ms);
    else if (ms >= 1e-3)
        std::snprintf(b, sizeof b, "%.2f us", ms * 1e3);
    else
        std::snprintf(b, sizeof b, "%.1f ns", ms * 1e6);
    return b;
}

inline int runSideBySide(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    KeptTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    std::printf("\n%-40s %12s   %-40s %12s   %6s\n", "figure", "time", "anchor (same run)", "time", "ratio");
    for (const auto& [figure, anchor] : pairs)
        for (const auto& [name, ms] : times.ms) {
            if (name.compare(0, figure.size(), figure) != 0 ||
                (name.size() > figure.size() && name[figure.size()] != '/'))
                continue;
            // The anchor of the same arguments, else the anchor's only run.
            auto a = times.ms.find(anchor + name.substr(figure.size()));
            if (a == times.ms.end()) a = times.ms.find(anchor);
            for (auto i = times.ms.lower_bound(anchor + "/"); a == times.ms.end() && i != times.ms.end(); ++i)
                if (i->first.compare(0, anchor.size() + 1, anchor + "/") == 0) a = i;
            if (a == times.ms.end()) continue;
            std::printf("%-40s %12s   %-40s %12s   %6.2f\n", name.c_str(), timeText(ms).c_str(),
                        a->first.c_str(), timeText(a->second).c_str(), ms / a->second);
        }
    return 0;
}

} // namespace rr::bench

#define RR_BENCH_MAIN(...)                                                                                   \
    int main(int argc, char** argv) {                                                                        \
        return rr::bench::runSideBySide(argc, argv, __VA_ARGS__);                                            \
    }
