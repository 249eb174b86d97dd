// What the print agent keeps of its state for an operator: the server it is connected to, the
// logged-in user, the jobs printed, failed and waiting since its start and the last error. It is
// written as a small text file in the base folder, which "riroridi --status" prints.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "print/ControlBlockView.h"
#include "print/FinishedJob.h"

namespace rr::app {

class AgentStatus {
public:
    AgentStatus(std::filesystem::path file, const Clock& clock);

    static std::filesystem::path fileIn(const std::filesystem::path& baseFolder);
    // The file's text, or nothing when no agent has written one.
    static std::optional<std::string> read(const std::filesystem::path& file);

    // User-interface thread.
    void setServer(std::string server);
    void setUser(std::string user);
    void setError(std::string error);
    // Any thread: the print worker hands every change of its control blocks, and every job that
    // left its block.
    void jobsChanged(const std::vector<print::ControlBlockView>& blocks);
    void jobFinished(const print::FinishedJob& job);

    // A line for each job that ended since the last call: its order, printer and queue.
    std::vector<std::string> takeFinished();

    std::uint64_t printed() const;
    std::uint64_t failed() const;
    std::uint64_t waiting() const;
    std::string text() const;
    // Writes the file when something changed since the last write; false when it cannot.
    bool save();

private:
    std::string textLocked() const;

    std::filesystem::path file_;
    const Clock& clock_;
    TimePoint started_;
    mutable std::mutex mutex_;
    std::string server_, user_, lastError_;
    std::uint64_t printed_ = 0, failed_ = 0, waiting_ = 0;
    std::vector<std::string> finished_;
    bool dirty_ = true;
};

} // namespace rr::app
