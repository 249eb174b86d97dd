// What the connection threads share with the main window: the keys of the main connection, the
// last command sent, the time of the last action and the traffic lamp. Keys are guarded by one
// mutex here; each thread's own key is guarded by its send lock.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/Color.h"

namespace rr::net {

class ConnectionLink {
public:
    std::string currentKey() const;
    void setCurrentKey(std::string k);
    // currentKey follows one main connection, the one created last: it claims it (currentKey :=
    // empty) when it is created. A connection replaced since (its last send still on its way on
    // another thread) neither changes currentKey nor is checked against it.
    void claimCurrentKey(const void* connection);
    void setCurrentKeyOf(const void* connection, std::string k); // ignored unless it is the claimant
    std::optional<std::string> currentKeyOf(const void* connection) const; // none unless the claimant
    std::string receivedKey() const;
    void setReceivedKey(std::string k);
    std::string lastCommand() const;
    void setLastCommand(std::string c);

    void touchTcpAction(TimePoint t) { lastTcpAction_.store(t.time_since_epoch().count()); }
    TimePoint lastTcpAction() const { return TimePoint(TimePoint::duration(lastTcpAction_.load())); }
    std::atomic<int> listenPort{0};
    std::atomic<Color> trafficColor{rgb(255, 255, 255)};
    // Thread identifiers of the main and the request connection (0 when none). Supervision records
    // them; a connection's disconnect clears its own.
    std::atomic<long> mainThreadId{0};
    std::atomic<long> requestThreadId{0};

    // Thread list: one entry per running worker thread.
    void addThread(const std::string& entry);
    void removeThread(const std::string& prefix8);
    std::vector<std::string> threads() const;
    std::size_t threadCount() const;

private:
    mutable std::mutex mutex_;
    std::string currentKey_, receivedKey_, lastCommand_;
    const void* keyOwner_ = nullptr;
    std::vector<std::string> threads_;
    std::atomic<TimePoint::rep> lastTcpAction_{0};
};

} // namespace rr::net
