/*
 * Each accessor holds the one mutex for its whole body, so the key strings, the last command and
 * the thread list are read and written whole across threads. Getters return copies, not
 * references. keyOwner_ is only compared, never dereferenced.
 */
#include "net/ConnectionLink.h"

#include <algorithm>

namespace rr::net {

std::string ConnectionLink::currentKey() const {
    std::lock_guard l(mutex_);
    return currentKey_;
}
void ConnectionLink::setCurrentKey(std::string k) {
    std::lock_guard l(mutex_);
    currentKey_ = std::move(k);
}
// Recording the owner and clearing the key under the same lock means a new claimant never sees a
// key left by the connection it replaced.
void ConnectionLink::claimCurrentKey(const void* connection) {
    std::lock_guard l(mutex_);
    keyOwner_ = connection;
    currentKey_.clear();
}
void ConnectionLink::setCurrentKeyOf(const void* connection, std::string k) {
    std::lock_guard l(mutex_);
    if (connection == keyOwner_) currentKey_ = std::move(k);
}
std::optional<std::string> ConnectionLink::currentKeyOf(const void* connection) const {
    std::lock_guard l(mutex_);
    if (connection != keyOwner_) return std::nullopt;
    return currentKey_;
}
std::string ConnectionLink::receivedKey() const {
    std::lock_guard l(mutex_);
    return receivedKey_;
}
void ConnectionLink::setReceivedKey(std::string k) {
    std::lock_guard l(mutex_);
    receivedKey_ = std::move(k);
}
std::string ConnectionLink::lastCommand() const {
    std::lock_guard l(mutex_);
    return lastCommand_;
}
void ConnectionLink::setLastCommand(std::string c) {
    std::lock_guard l(mutex_);
    lastCommand_ = std::move(c);
}

void ConnectionLink::addThread(const std::string& entry) {
    std::lock_guard l(mutex_);
    threads_.push_back(entry);
}

// Removes only the first entry that begins with prefix8, so later entries with the same prefix
// stay. An entry shorter than the prefix compares as a whole and does not match, and an empty
// prefix matches the first entry.
void ConnectionLink::removeThread(const std::string& prefix8) {
    std::lock_guard l(mutex_);
    auto it = std::find_if(threads_.begin(), threads_.end(),
                           [&](const std::string& e) { return e.compare(0, prefix8.size(), prefix8) == 0; });
    if (it != threads_.end()) threads_.erase(it);
}

std::vector<std::string> ConnectionLink::threads() const {
    std::lock_guard l(mutex_);
    return threads_;
}

std::size_t ConnectionLink::threadCount() const {
    std::lock_guard l(mutex_);
    return threads_.size();
}

} // namespace rr::net
