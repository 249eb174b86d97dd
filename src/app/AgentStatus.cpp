/*
 * Holds the agent's status behind one mutex. The setters and the print worker's callbacks update
 * the fields and set dirty_, text renders them, and save writes the rendered text atomically when
 * dirty_ is set. Finished jobs gather as lines until takeFinished hands them over and empties the
 * list.
 */
#include "app/AgentStatus.h"

#include <system_error>
#include <utility>

#include "common/DateTime.h"
#include "common/Files.h"
#include "common/Text.h"
#include "print/PrintState.h"

namespace rr::app {

AgentStatus::AgentStatus(std::filesystem::path file, const Clock& clock)
    : file_(std::move(file)), clock_(clock), started_(clock.now()) {}

std::filesystem::path AgentStatus::fileIn(const std::filesystem::path& baseFolder) {
    return baseFolder / "agent-status";
}

std::optional<std::string> AgentStatus::read(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::string text = readFileBytes(file);
    // An empty file counts as none written, the same as a missing one.
    if (text.empty()) return std::nullopt;
    return text;
}

void AgentStatus::setServer(std::string server) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An unchanged name leaves dirty_ alone, so save does not rewrite the file for it.
    if (server == server_) return;
    server_ = std::move(server);
    dirty_ = true;
}

void AgentStatus::setUser(std::string user) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (user == user_) return;
    user_ = std::move(user);
    dirty_ = true;
}

void AgentStatus::setError(std::string error) {
    std::lock_guard<std::mutex> lock(mutex_);
    lastError_ = formatDateTime(toLocal(clock_.now())) + " " + std::move(error);
    dirty_ = true;
}

void AgentStatus::jobsChanged(const std::vector<print::ControlBlockView>& blocks) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint64_t waiting = 0;
    for (const auto& b : blocks) {
        // Waiting counts every block that is neither free nor printed, errored blocks included.
        if (b.state == print::ztpsFree || b.state == print::ztpsPrinted) continue;
        ++waiting;
        if (b.state == print::ztpsError && !b.lastError.empty()) {
            const std::string error = "job " + b.orderText + " on " + b.printerName + ": " + b.lastError;
            // An error already in lastError_ keeps its first timestamp, so a block reported again
            // with the same error does not move the time forward on every change.
            if (lastError_.find(error) == std::string::npos)
                lastError_ = formatDateTime(toLocal(clock_.now())) + " " + error;
        }
    }
    // waiting_ is counted afresh from the blocks given, not added to.
    waiting_ = waiting;
    dirty_ = true;
}

void AgentStatus::jobFinished(const print::FinishedJob& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string line = "job " + job.orderText + " (" + job.kind + ") for printer " + job.printerName;
    // The queue is named only when it differs from the printer's name.
    if (!job.queue.empty() && job.queue != job.printerName) line += " on queue " + job.queue;
    if (job.outcome == print::FinishedJob::Outcome::Printed) {
        ++printed_;
        line += ": printed";
        if (!job.output.empty()) line += " into " + job.output;
    } else {
        ++failed_;
        line += ": given back to the server (" + job.error + ")";
    }
    finished_.push_back(std::move(line));
    dirty_ = true;
}

std::vector<std::string> AgentStatus::takeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    // exchange hands over the lines and leaves an empty list, so each line is returned once.
    return std::exchange(finished_, {});
}

std::uint64_t AgentStatus::printed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return printed_;
}

std::uint64_t AgentStatus::failed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

std::uint64_t AgentStatus::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

std::string AgentStatus::text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return textLocked();
}

// The caller must hold mutex_.
std::string AgentStatus::textLocked() const {
    // Server and user names are the server's text: shown, never interpreted by a terminal.
    std::string t;
    t += "started: " + formatDateTime(toLocal(started_)) + "\n";
    t += "updated: " + formatDateTime(toLocal(clock_.now())) + "\n";
    t += "server: " + (server_.empty() ? std::string("(not connected)") : escapeControls(server_)) + "\n";
    t += "user: " + (user_.empty() ? std::string("(nobody logged in)") : escapeControls(user_)) + "\n";
    t += "jobs printed: " + std::to_string(printed_) + "\n";
    t += "jobs failed: " + std::to_string(failed_) + "\n";
    t += "jobs waiting: " + std::to_string(waiting_) + "\n";
    t += "last error: " + (lastError_.empty() ? std::string("(none)") : escapeControls(lastError_)) + "\n";
    return t;
}

bool AgentStatus::save() {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // dirty_ starts true, so the first save always writes.
        if (!dirty_) return true;
        dirty_ = false;
        text = textLocked();
    }
    // The text was built under the lock; the file write runs outside it, and 0600 limits the file
    // to its owner.
    return writeFileAtomic(file_, text, 0600);
}

} // namespace rr::app
