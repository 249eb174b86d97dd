// Timing for the benchmarks that compare with a program in the same run: a program started with
// its output to a file, and the best of several runs (the machine may be shared).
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

inline double best(const std::function<double()>& run) {
    double b = 1e300;
    for (int i = 0; i < kRuns; ++i)
        b = std::min(b, run());
    return b;
}

} // namespace rr::bench
