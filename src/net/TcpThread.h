// TTCPThread owns one TCP connection: resolves the host, connects, waits on its sockets with
// select, reads frames, deciphers them and hands each complete frame to the queue. It also offers
// the send operation. The main connection carries all traffic; the request connection only
// receives. The thread never reconnects: supervision creates a new one for every attempt.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "common/Clock.h"
#include "net/ConnectionLink.h"
#include "net/Event.h"
#include "net/MessageQueue.h"

namespace rr::net {

enum class ConnectionType { Main = 0, Request = 1 };

class TTCPThread {
public:
    // Starts the thread at once. Thread key empty; for the main connection currentKey := empty.
    TTCPThread(std::string host, int port, ConnectionType type, TProcessMessagesThread& queue,
               EventSink& sink, ConnectionLink& link, const Clock& clock = SystemClock::instance());
    ~TTCPThread(); // stop() and join
    TTCPThread(const TTCPThread&) = delete;
    TTCPThread& operator=(const TTCPThread&) = delete;

    // Frames, enciphers and writes one message; keySelector "-none-" uses the thread key.
    void sendData(std::string_view commandText, std::string_view keySelector = "-none-");
    void setCkey(std::string key);
    void stop();
    void disconnect();
    void join();

    bool isRunning() const { return running_.load(); }
    bool isConnected() const { return connected_.load(); }
    ConnectionType type() const { return type_; }
    TimePoint lastAction() const;
    TimePoint lastReceive() const;
    int framesReceived() const { return frames_.load(); }
    std::string resolvedAddress() const;
    int localListenPort() const { return listenPortLocal_.load(); }

private:
    void execute();
    long readData(int fd);
    void setBuffer(std::size_t frameLength);
    void closeSockets();
    std::string threadKey() const;

    std::string host_;
    int port_;
    ConnectionType type_;
    TProcessMessagesThread& queue_;
    EventSink& sink_;
    ConnectionLink& link_;
    const Clock& clock_;
    int eventBase_;

    std::atomic<bool> running_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<int> frames_{0};
    std::atomic<int> listenPortLocal_{0};
    std::atomic<TimePoint::rep> lastAction_{0};
    std::atomic<TimePoint::rep> lastReceive_{0};

    mutable std::mutex sendMutex_; // held from framing to the last byte; also guards key_
    std::string key_;
    mutable std::mutex sockMutex_;
    int listenFd_ = -1;
    int connFd_ = -1;
    std::string resolved_;
    std::unique_ptr<char[]> buffer_;
    std::thread thread_;
};

} // namespace rr::net
