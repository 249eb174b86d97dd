// Counts the running processes of the program file, the way the instance number is found: every
// process whose executable is the same file as ours, found through /proc.
#pragma once

#include <filesystem>

namespace rr::app {

class InstanceCounter {
public:
    static constexpr int kMaxInstances = 5;

    explicit InstanceCounter(std::filesystem::path programFile, std::filesystem::path procRoot = "/proc");

    // Processes whose /proc/<pid>/exe is our program file (compared as real paths; a program file
    // replaced by an update still counts for the processes that run its old copy). Processes of
    // other users, whose links cannot be read, are not counted.
    int count() const;

    // A sixth instance ends at once.
    static bool tooManyInstances(int count) { return count > kMaxInstances; }
    // Main window placement: left = top = 200 + 200 x instance number.
    static int windowPosition(int instance) { return 200 + 200 * instance; }

    // The running program file (/proc/self/exe without a " (deleted)" mark).
    static std::filesystem::path ownProgramFile();
    // A link target without the " (deleted)" mark the kernel adds for a removed file.
    static std::filesystem::path withoutDeletedMark(const std::filesystem::path& target);

private:
    std::filesystem::path programFile_;
    std::filesystem::path procRoot_;
};

} // namespace rr::app
