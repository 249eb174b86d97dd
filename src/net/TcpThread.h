// TTCPThread owns one TCP connection: resolves the host, connects, waits on its sockets, reads
// frames, deciphers them and hands each complete frame to the queue. It also offers the send
// operation. The main connection carries all traffic; the request connection only receives. The
// thread never reconnects: supervision creates a new one for every attempt.
//
// Ownership: the object does not free itself when its loop ends; its owner destroys it, and the
// destructor stops the loop and joins the thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/Clock.h"
#include "net/Cipher.h"
#include "net/ConnectionLink.h"
#include "net/Event.h"
#include "net/FrameReader.h"
#include "net/MessageQueue.h"
#include "net/TlsChannel.h"

namespace rr::net {

enum class ConnectionType { Main = 0, Request = 1 };

struct TcpThreadOptions {
    // The wait on the sockets: the first pass (after which the connection counts as established)
    // and every later one.
    int firstTimeoutMs = 1000;
    int laterTimeoutMs = 2000;
    // A frame (or greeting line) that has begun waits this long for its next missing bytes. A
    // real network delivers the rest of a frame within it; a server that stops in the middle of
    // one has the frame dropped and the connection counted as lost, so the client connects again
    // within seconds instead of freezing its reception.
    int stallTimeoutMs = 2000;
    // A frame to send waits this long at most for room in the socket (a server that stops
    // reading); a frame not written whole in that time counts as a lost connection.
    int sendTimeoutMs = 10000;
    // The key-transport mask (setting `keyMask`): the main connection installs the key of
    // "SETCKEY   " itself as it reads the frame.
    std::string keyMask = std::string(kDefaultKeyMask);
    // TLS on the connection socket (off: plain TCP). The handshake is given this long.
    TlsSettings tls;
    int tlsHandshakeTimeoutMs = 10000;
    // The thread's log line hook from its start on (setLogLine replaces it): a connect attempt
    // may fail before the creator could set a hook.
    std::function<void(std::string)> logLine;
};

class TTCPThread {
public:
    using LogHook = std::function<void(std::string)>;

    // Starts the thread at once. Thread key empty; for the main connection currentKey := empty.
    TTCPThread(std::string host, int port, ConnectionType type, TProcessMessagesThread& queue,
               EventSink& sink, ConnectionLink& link, const Clock& clock = SystemClock::instance(),
               TcpThreadOptions options = {});
    ~TTCPThread(); // stop() and join
    TTCPThread(const TTCPThread&) = delete;
    TTCPThread& operator=(const TTCPThread&) = delete;

    // Frames, enciphers and writes one message; keySelector "-none-" uses the thread key.
    void sendData(std::string_view commandText, std::string_view keySelector = "-none-");
    // Sets the thread key (and, on the main connection, currentKey). The main connection installs
    // the key of "SETCKEY   " and "SETNEWCKEY" itself as it reads the frame, before it reads the
    // next one (which the server may already have enciphered with the new key); the frame is
    // still dispatched and installs the key a second time: a key the thread installed from a key
    // frame and nobody has confirmed yet changes nothing then, so a later key frame already read
    // is not undone by the dispatch of an earlier one.
    void setCkey(std::string key);
    // The dispatch of a key frame. On the main connection every key frame read from its sockets is
    // installed as it is read, so the dispatch only confirms it; a key this connection never read
    // (a key frame of a connection before it, dispatched late) is ignored: false. The request
    // connection takes the key as setCkey does.
    bool keyFrameDispatched(std::string key);
    void stop();
    void disconnect();
    void join();

    // Receives the five exception-log lines of the key check (never the key). The application
    // writes them to its exception log.
    void setExceptLog(LogHook hook);
    // Receives a line for every problem the thread meets (refused inbound connection, request
    // too long to send) for the thread error log.
    void setLogLine(LogHook hook);

    bool isRunning() const { return running_.load(); }
    bool isConnected() const { return connected_.load(); }
    ConnectionType type() const { return type_; }
    const char* typeName() const { return type_ == ConnectionType::Main ? "main" : "request"; }
    long threadId() const { return threadId_.load(); }
    TimePoint lastAction() const;
    TimePoint lastReceive() const;
    int framesReceived() const { return frames_.load(); }
    std::string resolvedAddress() const;
    int localListenPort() const { return listenPortLocal_.load(); }
    bool hasKey() const;

private:
    void execute();
    bool openConnection();
    bool receiveLoop(); // true when the wait on the sockets failed
    void checkConnection(int listenFd);
    void readReadySockets(const std::vector<int>& ready);
    // Reads what the socket holds into its frame reader and hands on what is complete. Returns
    // false when the socket is finished: read failure or end of stream.
    bool readData(int fd, FrameReader& reader);
    // One read of the socket (through TLS for the connection socket when on): >0 bytes, 0 end of
    // stream, -1 failure, -2 nothing there.
    long receiveSome(int fd, bool server);
    // TLS holds deciphered bytes that the socket will not signal: the connection socket is read
    // without waiting.
    bool tlsPending();
    // The TLS handshake on the connection socket; false (logged) when it fails.
    bool startTls(int fd);
    void handleItem(FrameReader::Item& item, bool fromServerConnection);
    void installKeyFromFrame(std::string_view frame, bool masked);
    void loseConnection();
    void checkStalls();
    int waitTimeout(int loopTimeoutMs) const;
    void setBuffer(const std::string& frame);
    void getPort(int fd);
    void closeSockets();
    void shutdownSockets();
    void postDisconnected();
    void setTraffic(Color c);
    void pause(int ms);
    void wake();
    void log(std::string line) const;
    void writeKeyMismatch(std::string_view word) const;
    std::string threadKey() const;
    void setThreadKey(std::string key);
    void blankThreadKey();

    std::string host_;
    int port_;
    ConnectionType type_;
    TProcessMessagesThread& queue_;
    EventSink& sink_;
    ConnectionLink& link_;
    const Clock& clock_;
    int eventBase_;
    std::atomic<long> threadId_{0};

    std::atomic<bool> running_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> disconnectPosted_{false};
    std::atomic<int> frames_{0};
    std::atomic<int> listenPortLocal_{0};
    std::atomic<TimePoint::rep> lastAction_{0};
    std::atomic<TimePoint::rep> lastReceive_{0};

    mutable std::mutex keyMutex_; // the thread key: changed under sendMutex_ as well, read by all
    std::string key_;
    mutable std::mutex sendMutex_; // held from framing to the last byte written
    mutable std::mutex sockMutex_; // socket numbers; sockets are closed only by the thread itself
    int listenFd_ = -1;
    int connFd_ = -1;
    // TLS on connFd_ when on: set by the thread before the connection counts as established, read
    // by senders under sockMutex_, ended in closeSockets under both locks.
    std::unique_ptr<TlsChannel> tls_;
    std::vector<int> acceptedFds_; // inbound connections; used by the thread only
    struct Reading {
        FrameReader reader;
        std::chrono::steady_clock::time_point lastBytes{};
    };
    Reading connReading_;                    // the connection socket; the thread only
    std::map<int, Reading> inbound_;         // per accepted socket; the thread only
    std::deque<std::string> keysFromFrames_; // installed from key frames, not yet confirmed (sendMutex_)
    std::deque<std::string> keysRead_;       // the last keys read from this connection's frames (sendMutex_)
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::string resolved_;
    TcpThreadOptions options_;
    std::unique_ptr<char[]> readBuffer_;
    mutable std::mutex hookMutex_;
    LogHook exceptLog_, logLine_;
    std::mutex pauseMutex_;
    std::condition_variable pauseCv_;
    std::thread thread_;
};

} // namespace rr::net
