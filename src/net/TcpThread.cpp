#include "net/TcpThread.h"

#include "net/SecretWords.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/DateTime.h"
#include "common/Lamps.h"
#include "common/Text.h"
#include "common/Trace.h"
#include "net/Cipher.h"
#include "net/Frame.h"
#include "net/LogCommands.h"

namespace rr::net {

namespace {

constexpr const char* kTraceFile = "ztTCPcode";
// The traffic lamp: white when quiet, yellow while a frame comes in, blue while one goes out.
constexpr Color kWhite = kLampWhite;
constexpr Color kYellow = kLampYellow;
constexpr Color kBlue = kLampBlue;
constexpr int kListenBacklog = 500;
// The system would wait about two minutes for an unreachable server; supervision tries the next
// server entry sooner.
constexpr int kConnectTimeoutMs = 30000;
constexpr std::size_t kMaxSockets = 64; // listening, connection and accepted sockets together
constexpr std::size_t kReadPiece = 64 * 1024;
// Keys installed from key frames and not yet confirmed by their dispatch: a few at most, unless
// key frames were lost on their way to the user-interface thread (a full message table).
constexpr std::size_t kMaxUnconfirmedKeys = 16;
constexpr int kMaxSendCalls = 100;
constexpr auto kSendPause = std::chrono::milliseconds(25);
constexpr std::size_t kMaxTraceText = 200;
constexpr int kEventArg = 10;
constexpr long kNothingRead = -2;

// >0 bytes read, 0 orderly close, -1 failure.
long recvSome(int fd, char* p, std::size_t n) {
    for (;;) {
        // Never blocks: the socket was reported readable, and a wait belongs to the poll.
        const ssize_t r = ::recv(fd, p, n, MSG_DONTWAIT);
        if (r < 0 && errno == EINTR) continue;
        return static_cast<long>(r);
    }
}

// >0 bytes written, -1 failure or nothing could be written before the deadline (a server that
// reads nothing: its buffers and ours are full).
long sendSome(int fd, const char* p, std::size_t n, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r >= 0) return static_cast<long>(r);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) return -1;
        pollfd w{fd, POLLOUT, 0};
        const int ready = ::poll(&w, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR) return -1;
    }
}

std::string addressText(const in_addr& a) {
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &a, text, sizeof text) == nullptr) return {};
    return text;
}

TimePoint::rep stamp(const Clock& c) {
    return c.now().time_since_epoch().count();
}

// Waits for a non-blocking connect to finish; the wake pipe ends the wait early.
bool finishConnect(int fd, int wakeFd, const std::atomic<bool>& stopRequested) {
    pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
    const nfds_t n = wakeFd >= 0 ? 2 : 1;
    for (;;) {
        const int r = ::poll(fds, n, kConnectTimeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || stopRequested.load()) return false;
        if ((fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) == 0) return false;
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return false;
        return err == 0;
    }
}

} // namespace

TTCPThread::TTCPThread(std::string host, int port, ConnectionType type, TProcessMessagesThread& queue,
                       EventSink& sink, ConnectionLink& link, const Clock& clock, TcpThreadOptions options)
    : host_(std::move(host)), port_(port), type_(type), queue_(queue), sink_(sink), link_(link),
      clock_(clock), eventBase_(type == ConnectionType::Main ? 0 : 100), options_(std::move(options)),
      readBuffer_(std::make_unique<char[]>(kReadPiece)) {
    logLine_ = options_.logLine;
    if (type_ == ConnectionType::Main) link_.claimCurrentKey(this);
    int p[2];
    if (::pipe2(p, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead_ = p[0];
        wakeWrite_ = p[1];
    }
    lastAction_.store(stamp(clock_));
    lastReceive_.store(stamp(clock_));
    thread_ = std::thread([this] {
        threadId_.store(static_cast<long>(::gettid()));
        threadId_.notify_all();
        execute();
    });
    threadId_.wait(0); // the thread identifier is known when the constructor returns
}

TTCPThread::~TTCPThread() {
    stop();
    join();
    closeSockets();
    if (wakeRead_ >= 0) ::close(wakeRead_);
    if (wakeWrite_ >= 0) ::close(wakeWrite_);
}

void TTCPThread::join() {
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach(); // destroyed from its own loop: it cannot wait for itself
    else
        thread_.join();
}

void TTCPThread::setExceptLog(LogHook hook) {
    std::lock_guard l(hookMutex_);
    exceptLog_ = std::move(hook);
}

void TTCPThread::setLogLine(LogHook hook) {
    std::lock_guard l(hookMutex_);
    logLine_ = std::move(hook);
}

void TTCPThread::log(std::string line) const {
    LogHook hook;
    {
        std::lock_guard l(hookMutex_);
        hook = logLine_;
    }
    if (hook) hook(std::move(line));
}

TimePoint TTCPThread::lastAction() const {
    return TimePoint(TimePoint::duration(lastAction_.load()));
}
TimePoint TTCPThread::lastReceive() const {
    return TimePoint(TimePoint::duration(lastReceive_.load()));
}

std::string TTCPThread::resolvedAddress() const {
    std::lock_guard l(sockMutex_);
    return resolved_;
}

std::string TTCPThread::threadKey() const {
    std::lock_guard l(keyMutex_);
    return key_;
}

void TTCPThread::setThreadKey(std::string key) {
    std::lock_guard l(keyMutex_);
    key_ = std::move(key);
}

// Under the send lock, like every change of the key: a sender reads the key, checks it and
// enciphers with it in one step, so it never meets a key blanked half-way through.
void TTCPThread::blankThreadKey() {
    std::lock_guard s(sendMutex_);
    setThreadKey({});
}

bool TTCPThread::hasKey() const {
    return !threadKey().empty();
}

void TTCPThread::setCkey(std::string key) {
    RR_TRACE(kTraceFile, "setCkey");
    // Serialised with the senders: a message is enciphered and its key recorded as currentKey
    // with one and the same key.
    std::lock_guard s(sendMutex_);
    // The dispatch of a key frame this thread has installed already: that key, or a later one,
    // is in force.
    const auto own = std::find(keysFromFrames_.begin(), keysFromFrames_.end(), key);
    if (own != keysFromFrames_.end()) {
        keysFromFrames_.erase(keysFromFrames_.begin(), own + 1);
        return;
    }
    keysFromFrames_.clear();
    if (type_ == ConnectionType::Main) link_.setCurrentKeyOf(this, key);
    setThreadKey(std::move(key));
}

bool TTCPThread::keyFrameDispatched(std::string key) {
    if (type_ != ConnectionType::Main) {
        setCkey(std::move(key));
        return true;
    }
    std::lock_guard s(sendMutex_);
    const auto own = std::find(keysFromFrames_.begin(), keysFromFrames_.end(), key);
    if (own != keysFromFrames_.end()) {
        keysFromFrames_.erase(keysFromFrames_.begin(), own + 1);
        return true;
    }
    // Read here, and a key set since took its place in the list: installed as setCkey does.
    if (std::find(keysRead_.begin(), keysRead_.end(), key) != keysRead_.end()) {
        keysFromFrames_.clear();
        link_.setCurrentKeyOf(this, key);
        setThreadKey(std::move(key));
        return true;
    }
    RR_TRACE(kTraceFile, "key frame of another connection ignored");
    return false;
}

void TTCPThread::installKeyFromFrame(std::string_view frame, bool masked) {
    RR_TRACE(kTraceFile, "setCkey");
    std::string key = masked ? keyFromSetCkey(frame, options_.keyMask) : keyFromSetNewCkey(frame);
    std::lock_guard s(sendMutex_);
    keysFromFrames_.push_back(key);
    if (keysFromFrames_.size() > kMaxUnconfirmedKeys) keysFromFrames_.pop_front();
    keysRead_.push_back(key);
    if (keysRead_.size() > kMaxUnconfirmedKeys) keysRead_.pop_front();
    link_.setCurrentKeyOf(this, key);
    setThreadKey(std::move(key));
}

void TTCPThread::setTraffic(Color c) {
    if (link_.trafficColor.exchange(c) != c)
        sink_.post(Event{EvTrafficColor, static_cast<std::int64_t>(c), 0, {}});
}

void TTCPThread::wake() {
    { std::lock_guard l(pauseMutex_); }
    pauseCv_.notify_all();
    if (wakeWrite_ >= 0) {
        const char c = 'w';
        [[maybe_unused]] const ssize_t r = ::write(wakeWrite_, &c, 1); // a full pipe is awake already
    }
}

void TTCPThread::pause(int ms) {
    std::unique_lock l(pauseMutex_);
    pauseCv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return stopRequested_.load(); });
}

void TTCPThread::postDisconnected() {
    // One disconnected event per connection: supervision reacts to it by forgetting this thread
    // and starting the next attempt, which a second event would take down again.
    if (!disconnectPosted_.exchange(true))
        sink_.post(Event{eventBase_ + EvMainDisconnected, kEventArg, 0, {}});
}

// Wakes every read and wait of the thread; the sockets themselves are closed by the thread, so
// that no socket number is reused while another thread still uses it.
void TTCPThread::shutdownSockets() {
    std::lock_guard l(sockMutex_);
    if (connFd_ >= 0) ::shutdown(connFd_, SHUT_RDWR);
    if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
    for (int fd : acceptedFds_)
        ::shutdown(fd, SHUT_RDWR);
}

void TTCPThread::closeSockets() {
    std::lock_guard s(sendMutex_); // no sender writes to a socket while it is closed
    std::lock_guard l(sockMutex_);
    if (tls_) {
        tls_->close();
        tls_.reset();
    }
    if (connFd_ >= 0) ::close(connFd_);
    if (listenFd_ >= 0) ::close(listenFd_);
    for (int fd : acceptedFds_)
        ::close(fd);
    connFd_ = listenFd_ = -1;
    acceptedFds_.clear();
}

void TTCPThread::stop() {
    RR_TRACE(kTraceFile, "stop");
    stopRequested_.store(true);
    running_.store(false);
    postDisconnected();
    shutdownSockets();
    connected_.store(false);
    wake();
}

void TTCPThread::disconnect() {
    RR_TRACE(kTraceFile, "tcp disconnect");
    if (!connected_.exchange(false)) return;
    stopRequested_.store(true);
    running_.store(false);
    shutdownSockets();
    // The sockets are shut down first: a sender blocked in a write gives the send lock up at once.
    {
        std::lock_guard s(sendMutex_);
        if (type_ == ConnectionType::Main) link_.setCurrentKeyOf(this, threadKey());
        setThreadKey({});
    }
    long mine = threadId_.load();
    (type_ == ConnectionType::Main ? link_.mainThreadId : link_.requestThreadId)
        .compare_exchange_strong(mine, 0);
    wake();
}

void TTCPThread::getPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return;
    const int port = ntohs(a.sin_port);
    listenPortLocal_.store(port);
    if (type_ == ConnectionType::Main) link_.listenPort.store(port);
}

void TTCPThread::execute() {
    RR_TRACE(kTraceFile, "execute");
    const std::string id = padText(std::to_string(threadId_.load()), 8);
    link_.addThread(
        id + (type_ == ConnectionType::Main ? " thread process TCP (main," : " thread process TCP (req,") +
        formatDateTime(toLocal(clock_.now())) + ")");
    frames_.store(0);
    lastAction_.store(stamp(clock_));
    lastReceive_.store(stamp(clock_));

    if (!stopRequested_.load() && openConnection()) {
        const bool waitFailed = receiveLoop();
        if (waitFailed && type_ == ConnectionType::Request) {
            // The request connection ends at once when its wait fails; its sockets are closed
            // all the same.
            connected_.store(false);
            closeSockets();
            link_.removeThread(id);
            return;
        }
        if (connected_.load()) disconnect();
    }
    postDisconnected();
    blankThreadKey();
    closeSockets();
    link_.removeThread(id);
}

bool TTCPThread::openConnection() {
    RR_TRACE(kTraceFile, "openConnection");
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host_.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) {
        log("host " + host_ + " cannot be resolved");
        return false;
    }
    // The last address of the host's list is the one connected to.
    sockaddr_in server{};
    for (const addrinfo* p = list; p != nullptr; p = p->ai_next)
        if (p->ai_family == AF_INET && p->ai_addrlen >= sizeof server)
            std::memcpy(&server, p->ai_addr, sizeof server);
    ::freeaddrinfo(list);
    if (server.sin_family != AF_INET || port_ < 1 || port_ > 65535) return false;
    server.sin_port = htons(static_cast<std::uint16_t>(port_));

    const int lfd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    const int cfd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    {
        std::lock_guard l(sockMutex_);
        resolved_ = addressText(server.sin_addr);
        listenFd_ = lfd;
        connFd_ = cfd;
    }
    if (lfd < 0 || cfd < 0) return false;

    // The listening port is what the server learns from the greeting and the keep-alives.
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = 0;
    if (::bind(lfd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 ||
        ::listen(lfd, kListenBacklog) != 0) {
        log(std::string("listening socket failed: ") + std::strerror(errno));
        return false;
    }
    getPort(lfd);

    if (::connect(cfd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        if (errno != EINPROGRESS || !finishConnect(cfd, wakeRead_, stopRequested_)) {
            log("connect to " + host_ + ":" + std::to_string(port_) + " failed");
            return false;
        }
    }
    const int flags = ::fcntl(cfd, F_GETFL);
    if (flags < 0 || ::fcntl(cfd, F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
    if (options_.tls.enabled && !startTls(cfd)) return false;
    getPort(lfd);

    // A new connection starts in plain form, whatever key was installed on it while it connected
    // (a key frame of the connection before it, dispatched late): its key and currentKey together.
    {
        std::lock_guard s(sendMutex_);
        if (type_ == ConnectionType::Main) link_.setCurrentKeyOf(this, {});
        setThreadKey({});
    }
    connected_.store(true);
    running_.store(true);
    if (stopRequested_.load()) { // stop() came while connecting
        running_.store(false);
        connected_.store(false);
        return false;
    }
    return true;
}

bool TTCPThread::startTls(int fd) {
    RR_TRACE(kTraceFile, "startTls");
    std::string error;
    std::unique_ptr<TlsChannel> channel = TlsChannel::connect(
        fd, host_, options_.tls, wakeRead_, stopRequested_, options_.tlsHandshakeTimeoutMs, error);
    if (!channel) {
        if (stopRequested_.load()) return false; // stopped while shaking hands: no TLS problem
        // The attempt ends here like a refused connect; supervision tries again as it does then.
        const std::string line = "TLS with server " + host_ + ":" + std::to_string(port_) +
                                 " failed: " + error + "; no plain connection is made";
        log(line);
        sink_.post(Event{EvConnectionProblem, 0, 0, line});
        return false;
    }
    RR_TRACE(kTraceFile, "TLS " + channel->description());
    std::lock_guard l(sockMutex_);
    tls_ = std::move(channel);
    return true;
}

int TTCPThread::waitTimeout(int loopTimeoutMs) const {
    // While a frame waits for its missing bytes, the wait ends when its time is up.
    std::chrono::steady_clock::time_point due = std::chrono::steady_clock::time_point::max();
    const auto stall = std::chrono::milliseconds(options_.stallTimeoutMs);
    if (connReading_.reader.inFrame()) due = connReading_.lastBytes + stall;
    for (const auto& [fd, r] : inbound_)
        if (r.reader.inFrame()) due = std::min(due, r.lastBytes + stall);
    if (due == std::chrono::steady_clock::time_point::max()) return loopTimeoutMs;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left + 1, 0, loopTimeoutMs));
}

bool TTCPThread::receiveLoop() {
    int timeoutMs = options_.firstTimeoutMs;
    bool firstPass = true;
    const auto now = std::chrono::steady_clock::now();
    connReading_.reader.reset();
    connReading_.lastBytes = now;
    std::vector<pollfd> fds;
    std::vector<int> ready;
    while (running_.load()) {
        link_.touchTcpAction(clock_.now());
        fds.clear();
        fds.push_back({wakeRead_, POLLIN, 0});
        {
            std::lock_guard l(sockMutex_);
            fds.push_back({listenFd_, POLLIN, 0});
            fds.push_back({connFd_, POLLIN, 0});
            for (int fd : acceptedFds_)
                fds.push_back({fd, POLLIN, 0});
        }
        // Bytes TLS has deciphered already are not signalled by the socket again: no wait then.
        const bool tlsHeld = tlsPending();
        int n = ::poll(fds.data(), fds.size(), tlsHeld ? 0 : waitTimeout(timeoutMs));
        const int pollErrno = errno;
        if (tlsHeld && n >= 0) {
            fds[2].revents |= POLLIN;
            n = std::max(n, 1);
        }
        if (running_.load() && n > 0) {
            if (fds[0].revents != 0) {
                char drain[64];
                while (::read(wakeRead_, drain, sizeof drain) > 0) {
                }
            }
            ready.clear();
            for (std::size_t i = 2; i < fds.size(); ++i)
                if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) ready.push_back(fds[i].fd);
            if ((fds[1].revents & POLLIN) != 0) checkConnection(fds[1].fd);
            if (running_.load()) readReadySockets(ready);
        }
        if (running_.load() && n < 0 && pollErrno != EINTR) {
            RR_TRACE(kTraceFile, "select failed");
            log(std::string("waiting on the sockets failed: ") + std::strerror(pollErrno));
            running_.store(false);
            return true;
        }
        if (running_.load()) checkStalls();
        lastAction_.store(stamp(clock_));
        if (type_ == ConnectionType::Request) pause(100);
        if (firstPass) {
            firstPass = false;
            timeoutMs = options_.laterTimeoutMs;
            // A connection taken down in its first pass is not reported as connected after its loss.
            if (running_.load()) sink_.post(Event{eventBase_ + EvMainConnected, kEventArg, 0, {}});
        }
    }
    return false;
}

// A frame that stopped coming in the middle: dropped. On the connection socket the connection
// is lost (the server is no longer in step with us); an inbound connection is closed.
void TTCPThread::checkStalls() {
    const auto now = std::chrono::steady_clock::now();
    const auto stall = std::chrono::milliseconds(options_.stallTimeoutMs);
    auto describe = [&](const FrameReader& r) {
        const std::size_t announced = r.announcedLength();
        return std::to_string(r.buffered()) + " bytes of a frame" +
               (announced > 0 ? " of " + std::to_string(kHeaderSize + announced) + " bytes" : std::string()) +
               ", then nothing for " + std::to_string(options_.stallTimeoutMs) + " ms";
    };
    for (auto it = inbound_.begin(); it != inbound_.end();) {
        if (!it->second.reader.inFrame() || now - it->second.lastBytes < stall) {
            ++it;
            continue;
        }
        log("inbound connection: " + describe(it->second.reader) + ": frame dropped, connection closed");
        const int fd = it->first;
        it = inbound_.erase(it);
        std::lock_guard l(sockMutex_);
        ::close(fd);
        acceptedFds_.erase(std::remove(acceptedFds_.begin(), acceptedFds_.end(), fd), acceptedFds_.end());
    }
    if (connReading_.reader.inFrame() && now - connReading_.lastBytes >= stall) {
        RR_TRACE(kTraceFile, "frame incomplete");
        log("server " + host_ + ": " + describe(connReading_.reader) +
            ": frame dropped, connection counted as lost");
        connReading_.reader.reset();
        setTraffic(kWhite);
        loseConnection();
    }
}

// Inbound connections on the listening socket. The listening socket itself is never read as a
// data socket, so an inbound connection does not take the main connection down.
void TTCPThread::checkConnection(int listenFd) {
    RR_TRACE(kTraceFile, "checkConnection");
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
    if (fd < 0) return;
    const std::string from = addressText(peer.sin_addr);
    // With TLS on, only the verified connection carries the server's frames: an inbound
    // connection cannot be verified.
    if (options_.tls.enabled) {
        log("inbound connection from " + from + " refused: the connection to the server uses TLS");
        ::close(fd);
        return;
    }
    // Frames read from an inbound connection are handled like the server's own, so only the
    // server may connect back.
    if (from != resolvedAddress()) {
        log("inbound connection from " + from + " refused: not the server " + resolvedAddress());
        ::close(fd);
        return;
    }
    std::lock_guard l(sockMutex_);
    if (acceptedFds_.size() + 2 >= kMaxSockets) {
        ::close(fd);
        return;
    }
    acceptedFds_.push_back(fd);
    inbound_[fd].lastBytes = std::chrono::steady_clock::now();
}

void TTCPThread::loseConnection() {
    running_.store(false);
    shutdownSockets(); // a sender blocked in a write gives the send lock up at once
    blankThreadKey();
    disconnect();
    postDisconnected(); // after the flags: whoever handles the event finds the connection down
}

void TTCPThread::readReadySockets(const std::vector<int>& ready) {
    for (int fd : ready) {
        if (!running_.load()) return;
        const bool server = fd == connFd_;
        if (server) {
            if (readData(fd, connReading_.reader)) continue;
            loseConnection();
            continue;
        }
        auto in = inbound_.find(fd);
        if (in != inbound_.end() && readData(fd, in->second.reader)) continue;
        // An inbound connection that ends (or fails) is dropped; the connection goes on.
        inbound_.erase(fd);
        std::lock_guard l(sockMutex_);
        ::close(fd);
        acceptedFds_.erase(std::remove(acceptedFds_.begin(), acceptedFds_.end(), fd), acceptedFds_.end());
    }
}

bool TTCPThread::readData(int fd, FrameReader& reader) {
    RR_TRACE(kTraceFile, "readData");
    const bool server = fd == connFd_;
    const long r = receiveSome(fd, server);
    if (r == kNothingRead) return true; // nothing there after all
    if (r < 0) return false;
    if (r == 0) {
        // The peer ended the connection in order: nothing more can come, the connection is lost
        // now (not at the next keep-alive). A frame begun and not finished is dropped with it.
        if (server) log("server " + host_ + " closed the connection");
        return false;
    }
    (server ? connReading_.lastBytes : inbound_[fd].lastBytes) = std::chrono::steady_clock::now();
    reader.feed(std::string_view(readBuffer_.get(), static_cast<std::size_t>(r)));
    for (;;) {
        if (!running_.load()) break; // "DISCONNECT" took the connection down: nothing more is read
        // The request connection takes the key the main connection received, once it has one.
        if (type_ == ConnectionType::Request && threadKey().empty()) setThreadKey(link_.receivedKey());
        std::optional<FrameReader::Item> item = reader.next(threadKey());
        if (!item) break;
        handleItem(*item, server);
    }
    setTraffic(reader.inFrame() ? kYellow : kWhite);
    return true;
}

long TTCPThread::receiveSome(int fd, bool server) {
    TlsChannel* tls = server ? tls_.get() : nullptr;
    if (tls == nullptr) {
        const long r = recvSome(fd, readBuffer_.get(), kReadPiece);
        return r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? kNothingRead : r;
    }
    const long r = tls->read(readBuffer_.get(), kReadPiece);
    if (r == TlsChannel::kNothing) return kNothingRead; // a part of a TLS record: the rest comes later
    if (r < 0) log("server " + host_ + ": TLS: " + tls->lastError() + ": connection counted as lost");
    return r;
}

bool TTCPThread::tlsPending() {
    return tls_ && tls_->hasPending();
}

void TTCPThread::handleItem(FrameReader::Item& item, bool /*fromServerConnection*/) {
    switch (item.kind) {
    case FrameReader::Item::Greeting:
        return;
    case FrameReader::Item::WrongHeader:
        frames_.fetch_add(1); // the next bytes are read as a new header
        return;
    case FrameReader::Item::Overlong:
        frames_.fetch_add(1);
        sendData(LogCommands::tooMuchDataReceived(static_cast<long long>(item.bodyRead),
                                                  static_cast<long long>(item.announced)));
        return;
    case FrameReader::Item::Frame:
        break;
    }
    frames_.fetch_add(1);
    const std::string_view frame = item.frame;
    // The key of a key frame is in force for the very next frame the server sends, which may
    // already be behind it in this read: it is installed here, before that frame is read.
    // Frames of the server's inbound connections count as the server's own here too.
    if (type_ == ConnectionType::Main && frame.size() >= 9 && isDigits(frame.substr(6, 3)) &&
        replyCode(frame) == 99) {
        const std::string_view word = commandWord(frame);
        if (word == "SETCKEY   " || word == "SETNEWCKEY") installKeyFromFrame(frame, word == "SETCKEY   ");
    }
    setBuffer(item.frame);
    lastReceive_.store(stamp(clock_));
}

void TTCPThread::setBuffer(const std::string& frameBytes) {
    RR_TRACE(kTraceFile, "setBuffer");
    queue_.setPollInterval(40);
    const std::size_t len = std::min(frameBytes.size(), kReceiveBufferSize);
    const std::string_view frame(frameBytes.data(), len);
    int code = 0;
    std::string word;
    if (frame.size() >= 9 && isDigits(frame.substr(6, 3))) {
        code = replyCode(frame);
        word = std::string(commandWord(frame));
    }
    if (word == "DISCONNECT") stop(); // the frame is still handed on
    queue_.addMessage(frame.data(), len, code, word);
}

void TTCPThread::sendData(std::string_view commandText, std::string_view keySelector) {
    link_.touchTcpAction(clock_.now());
    setTraffic(kBlue);
    if (running_.load()) {
        const std::string_view word =
            commandText.substr(0, std::min<std::size_t>(kCommandWordSize, commandText.size()));
        // The login requests carry a password or a token, the greeting the token: for them the
        // trace holds only the command word.
        const bool secret = carriesSecret(commandText);
        const std::string_view shown =
            secret ? word : commandText.substr(0, std::min(kMaxTraceText, commandText.size()));
        RR_TRACE(kTraceFile, "senddata: " + std::string(shown));

        if (type_ == ConnectionType::Request) { // the request connection does not send
            setTraffic(kWhite);
            return;
        }
        std::unique_lock s(sendMutex_);
        // The connection went down while this sender waited for the lock (it was built for the
        // connection as it was): dropped, as every message is while the connection is down. Its
        // key is blanked by now, and checking the message against it would restart the client.
        if (!running_.load()) {
            s.unlock();
            RR_TRACE(kTraceFile, "senddata: connection down, not sent");
            log("request not sent, the connection to " + host_ + " went down: " + std::string(word));
            setTraffic(kWhite);
            return;
        }
        std::string key = threadKey();
        if (keySelector != "-none-") key = std::string(keySelector);

        // A connection replaced since this send began is no longer checked against the keys.
        const std::optional<std::string> current = link_.currentKeyOf(this);
        const bool keyMismatch = current && keyChanged(*current, key);
        if (keyMismatch) {
            link_.setCurrentKeyOf(this, {});
            link_.setReceivedKey({});
            setThreadKey({});
            sink_.post(Event{EvRestartRequest, 0, 0, "from TCP thread"});
        }

        std::optional<std::string> frame = frameMessage(commandText);
        if (!frame) {
            s.unlock();
            log("request not sent, " + std::to_string(commandText.size()) +
                " bytes are too long for a frame: " + std::string(word));
            setTraffic(kWhite);
            return;
        }
        // Recorded before the frame goes out, so that a reply never arrives ahead of it.
        link_.setLastCommand(commandText.size() > 9 ? trim(commandText.substr(0, kCommandWordSize))
                                                    : std::string());
        if (!key.empty()) cryptBuffer(*frame, key);

        int fd = -1;
        TlsChannel* tls = nullptr; // lives while the send lock is held
        {
            std::lock_guard l(sockMutex_);
            fd = connFd_;
            tls = tls_.get();
        }
        // Every send call is followed by a pause of 25 ms, which paces the client's output. The
        // whole frame has a time limit: a server that stops reading would otherwise hold the
        // sender (and every sender behind it) without end.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.sendTimeoutMs);
        std::size_t sent = 0;
        for (int call = 0; fd >= 0 && call < kMaxSendCalls && sent < frame->size(); ++call) {
            const long n = tls != nullptr
                               ? tls->write(frame->data() + sent, frame->size() - sent, deadline)
                               : sendSome(fd, frame->data() + sent, frame->size() - sent, deadline);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
            std::this_thread::sleep_for(kSendPause);
        }
        link_.setCurrentKeyOf(this, key);
        s.unlock();
        if (keyMismatch) writeKeyMismatch(word); // outside the send lock: the hook writes a file
        // A frame not written whole leaves the stream out of step with the server: the
        // connection is lost.
        if (fd >= 0 && sent < frame->size() && running_.load()) {
            log("server " + host_ + ": " + std::to_string(sent) + " of " + std::to_string(frame->size()) +
                " bytes of a frame written within " + std::to_string(options_.sendTimeoutMs) +
                " ms: connection counted as lost");
            loseConnection();
        }
    }
    setTraffic(kWhite);
}

void TTCPThread::writeKeyMismatch(std::string_view word) const {
    LogHook hook;
    {
        std::lock_guard l(hookMutex_);
        hook = exceptLog_;
    }
    if (!hook) return;
    const std::string stars = "************************************************";
    hook(stars);
    hook(std::string("*** ") + typeName());
    hook("*** " + std::string(word));
    hook("*** ckey changed!");
    hook(stars);
}

} // namespace rr::net
