// One command line of the server, run with the client's rights through "/bin/sh -c" on a thread
// of its own, so that neither the window nor the print worker waits for it. The command runs in a
// process group of its own with no input; its output and errors go into the command log file, of
// which at most kMaxLogBytes are kept. When it has not ended within its time bound, its whole
// process group is ended (SIGTERM, then SIGKILL) and the log says so.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace rr::admin {

class CommandRun {
public:
    static constexpr std::size_t kMaxLogBytes = 4 * 1024 * 1024;

    struct Outcome {
        bool started = false;
        bool timedOut = false;
        bool outputCut = false; // more output than kMaxLogBytes came
        int exitStatus = -1;    // the exit code, or 128 + signal
        std::string error;      // why it did not start
    };

    // Starts at once; logFile must not exist (it is created with mode 0600).
    CommandRun(std::string commandLine, std::filesystem::path logFile, std::chrono::milliseconds bound);
    ~CommandRun(); // ends the command's process group if it still runs, joins
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Valid once finished() is true.
    const Outcome& outcome() const { return outcome_; }
    const std::string& commandLine() const { return commandLine_; }
    const std::filesystem::path& logFile() const { return logFile_; }

private:
    void run();

    std::string commandLine_;
    std::filesystem::path logFile_;
    std::chrono::milliseconds bound_;
    Outcome outcome_;
    std::atomic<bool> finished_{false};
    std::atomic<bool> abandon_{false};
    std::thread thread_;
};

} // namespace rr::admin
