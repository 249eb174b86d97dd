#include "app/AgentStatus.h"

#include <system_error>
#include <utility>

#include "common/DateTime.h"
#include "common/Files.h"
#include "common/Text.h"
#include "print/PrintState.h"

namespace rr::app {

namespace {

bool finishedPrinting(int state) {
    return state == print::ztpsPrinting || state == print::ztpsReadyForPrint || state == print::ztpsPrinted;
}

} // namespace

AgentStatus::AgentStatus(std::filesystem::path file, const Clock& clock)
    : file_(std::move(file)), clock_(clock), started_(clock.now()) {}

std::filesystem::path AgentStatus::fileIn(const std::filesystem::path& baseFolder) {
    return baseFolder / "agent-status";
}

std::optional<std::string> AgentStatus::read(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::string text = readFileBytes(file);
    if (text.empty()) return std::nullopt;
    return text;
}

void AgentStatus::setServer(std::string server) {
    std::lock_guard<std::mutex> lock(mutex_);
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
    std::map<int, Seen> now;
    std::uint64_t waiting = 0;
    for (const auto& b : blocks) {
        if (b.state == print::ztpsFree) continue;
        now[b.slot] = Seen{b.orderNumber, b.state, b.orderText, b.printerName, b.queue, b.lastError};
        if (b.state != print::ztpsPrinted) ++waiting;
        if (b.state == print::ztpsError && !b.lastError.empty()) {
            const std::string error =
                "job " + std::to_string(b.orderNumber) + " on " + b.printerName + ": " + b.lastError;
            if (lastError_.find(error) == std::string::npos)
                lastError_ = formatDateTime(toLocal(clock_.now())) + " " + error;
        }
    }
    // A block that left its slot (or whose slot holds another job now) ended: printed when it
    // had reached the printer, else given back to the server as failed.
    for (const auto& [slot, seen] : blocks_) {
        const auto it = now.find(slot);
        if (it != now.end() && it->second.orderNumber == seen.orderNumber) continue;
        const std::string job = "job " + std::to_string(seen.orderNumber) + " " + seen.orderText +
                                " for printer " + seen.printer +
                                (seen.queue.empty() ? std::string() : " on queue " + seen.queue);
        if (finishedPrinting(seen.state)) {
            ++printed_;
            finished_.push_back(job + ": printed");
        } else if (seen.state == print::ztpsError) {
            ++failed_;
            finished_.push_back(job + ": given back to the server (" + seen.error + ")");
        }
    }
    blocks_ = std::move(now);
    waiting_ = waiting;
    dirty_ = true;
}

std::vector<std::string> AgentStatus::takeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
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
        if (!dirty_) return true;
        dirty_ = false;
        text = textLocked();
    }
    return writeFileAtomic(file_, text, 0600);
}

} // namespace rr::app
