// Timing for the benchmarks that compare with a program in the same run: a program started with
// its output to a file, and several runs of each figure reported as their median and spread (the
// machine may be shared: the median is what a user meets, the spread says how noisy the run was).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace rr::bench {

using Clock = std::chrono::steady_clock;
inline constexpr int kRuns = 5;

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Runs a program with its output to `output`; `env` replaces the environment when it is not
// empty. Returns the wall time in ms.
inline double runProgram(const std::vector<std::string>& args, const std::string& output = "/dev/null",
                         std::vector<std::string> env = {}) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), env.empty() ? environ : envp.data()) != 0) {
        std::fprintf(stderr, "cannot run %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = msSince(t0);
    posix_spawn_file_actions_destroy(&fa);
    return ms;
}

// The times of several runs of one figure.
struct Timing {
    double median = 0;
    double low = 0;  // the fastest run
    double high = 0; // the slowest run
    // "12.3 ms (11.9-14.0)": the median and, in brackets, the fastest and the slowest run.
    std::string text() const {
        char b[64];
        std::snprintf(b, sizeof b, "%.1f ms (%.1f-%.1f)", median, low, high);
        return b;
    }
};

// The median and spread of some times in ms (at least one).
inline Timing timingOf(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return {median, times.front(), times.back()};
}

// Runs `run` (which returns its time in ms) `runs` times.
inline Timing timed(const std::function<double()>& run, int runs = kRuns) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(run());
    return timingOf(std::move(times));
}

// Runs two figures by turns, `runs` times each, so that a slow spell of a shared machine falls on
// both alike.
inline std::pair<Timing, Timing> timedByTurns(const std::function<double()>& a,
                                              const std::function<double()>& b, int runs = kRuns) {
    std::vector<double> ta, tb;
    for (int i = 0; i < runs; ++i) {
        ta.push_back(a());
        tb.push_back(b());
    }
    return {timingOf(std::move(ta)), timingOf(std::move(tb))};
}

} // namespace rr::bench
