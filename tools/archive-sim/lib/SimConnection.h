// One accepted client connection: a thread that reads and deciphers the client's frames and
// hands them to the host, and the write side that frames, enciphers and writes the server's
// frames (with the connection's faults applied). Any thread may send; one send lock keeps
// frames whole on the stream and orders key changes with the frames around them.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "SimTypes.h"

namespace rr::sim {

class SimConnection;

// What a connection reports to the server that owns it. Called on the connection's thread
// (frameReceived, closed) and on any sending thread (record).
class SimConnectionHost {
public:
    virtual ~SimConnectionHost() = default;
    virtual void record(SimFrame& frame) = 0; // sets frame.index
    virtual void frameReceived(SimConnection& connection, const SimFrame& frame) = 0;
    virtual void note(SimConnection& connection, const std::string& line) = 0;
    virtual void closed(SimConnection& connection) = 0;
};

class SimConnection {
public:
    SimConnection(int id, int fd, std::string peer, SimFaults faults, SimConnectionHost& host);
    ~SimConnection(); // closes and joins
    SimConnection(const SimConnection&) = delete;
    SimConnection& operator=(const SimConnection&) = delete;

    // Starts the reading thread; a greeting line (may be empty) goes out first.
    void start(std::string greetingLine);
    void join();

    int id() const { return id_; }
    const std::string& peer() const { return peer_; }
    bool isOpen() const { return !ended_.load(); }

    // Frames "code + commandText" and writes it enciphered with the key in force.
    bool send(int code, std::string_view commandText);
    // Writes bytes exactly as given: not framed, not enciphered.
    bool sendRaw(std::string_view bytes);
    // Sends "SETCKEY   " (masked with mask) or "SETNEWCKEY" (plain) with the key in force so
    // far (none: plain), and makes key the key of every later frame in both directions.
    bool sendKey(std::string_view key, bool masked, std::string_view mask);
    // Six bytes that do not decipher to a length: the client drops them and reads on.
    bool sendGarbageHeader();
    // The header of a frame announcing the whole body, bodyBytes of the body, then the end of
    // the connection.
    bool sendPartialFrameAndClose(int code, std::string_view commandText, std::size_t bodyBytes);

    // The header of a frame announcing the whole body and bodyBytes of the body; then nothing
    // more (the connection stays open): a server that stalls in the middle of a frame.
    bool sendPartialFrame(int code, std::string_view commandText, std::size_t bodyBytes);
    // A key frame and the next frame, the latter enciphered with the new key, in one write (one
    // TCP segment unless segmented by the faults).
    bool sendKeyAndFrame(std::string_view key, bool masked, std::string_view mask, int code,
                         std::string_view commandText);

    // Ends the connection in order: what was written is delivered, then the client reads the end.
    // The reading thread goes on until the client closes its side, for 2 seconds at most.
    void close();
    // Ends it at once (server stop).
    void abort();

    std::string key() const;
    SimFaults faults() const;
    void setFaults(const SimFaults& f);
    SimSession session() const;
    template <class F> void updateSession(F&& f) {
        std::lock_guard lock(stateMutex_);
        f(session_);
    }
    std::size_t writeCalls() const { return writeCalls_.load(); }
    std::chrono::steady_clock::time_point lastGetAlive() const;
    void setLastGetAlive(std::chrono::steady_clock::time_point t);

private:
    void run(std::string greetingLine);
    bool readExact(char* buf, std::size_t n);
    // Under sendMutex_: pauses, segments and writes. False when the connection is gone.
    bool writeLocked(std::string_view wire);
    // The frame with its header and only `bodyBytes` of its body; the send lock is held.
    bool writePartialLocked(int code, std::string_view commandText, std::size_t bodyBytes);
    bool pause(std::chrono::milliseconds d); // false when the connection ends meanwhile
    void recordSent(std::string bytes, bool raw, int code);
    std::string frameBytes(int code, std::string_view commandText) const;
    void shutdownSocket(int how);
    void endWriting(); // under sendMutex_

    const int id_;
    const std::string peer_;
    SimConnectionHost& host_;
    std::thread thread_;

    std::mutex sendMutex_; // held from framing to the last byte written; key changes under it too
    std::atomic<int> fd_;
    std::mutex fdMutex_; // fd_ is shut down and closed under this lock (and closed under sendMutex_)
    std::atomic<bool> writeClosed_{false};
    std::atomic<std::chrono::steady_clock::rep> closedAt_{0};
    std::atomic<bool> ended_{false};
    std::atomic<bool> aborting_{false};
    std::atomic<std::size_t> writeCalls_{0};

    mutable std::mutex stateMutex_; // key_, faults_, session_, lastGetAlive_
    std::string key_;
    SimFaults faults_;
    SimSession session_;
    std::chrono::steady_clock::time_point lastGetAlive_;

    std::mutex pauseMutex_;
    std::condition_variable pauseCv_;
};

} // namespace rr::sim
