#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

// Starts a program in a session of its own and does not wait for it. The arguments are handed to
// the program as they are (no shell). On failure, when logFile is given, a line is appended there:
// "startExternalProgram: file <path> is not executable" / "... can not executed" /
// "startExternalProgram: unknown error".
bool startExternalProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::filesystem::path& logFile = {});

// What became of a started program: set by the thread that collects its exit status.
struct ProgramEnd {
    std::atomic<bool> ended{false};
    std::atomic<int> status{0}; // the wait status (WIFSIGNALED, WEXITSTATUS ...)
};
// startExternalProgram that tells when and how the program ended; nullptr when it did not start.
std::shared_ptr<const ProgramEnd> startWatchedProgram(const std::filesystem::path& program,
                                                      const std::vector<std::string>& args,
                                                      const std::filesystem::path& logFile = {});

// A text as one word for /bin/sh: in single quotes, an inner ' written as '\''. Scripts the client
// writes quote every path and argument this way.
std::string shellQuote(std::string_view text);

// Waits at least ms milliseconds (monotonic clock), calling pump every round when given.
void waitMs(int ms, const std::function<void()>& pump = {});

} // namespace rr
