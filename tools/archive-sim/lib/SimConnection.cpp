/*
 * Runs one client connection of the simulator. A reader thread deciphers and splits the incoming
 * frames and hands them to the host, while any thread may send through the send methods. Frames
 * are a six-byte length header and a body, XOR-enciphered with the connection's current key; sent
 * bodies start with a three-digit code. Every frame is recorded with the host in plain text.
 * sendMutex_ serialises writes and key changes, fdMutex_ guards the socket against its close, and
 * stateMutex_ guards key, faults, session and keep-alive time; run takes sendMutex_ before
 * fdMutex_, as close does.
 */
#include "SimConnection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "WireText.h"

namespace rr::sim {

namespace {
// Received bytes hold the six-byte header before the text, sent bytes also the three-digit code,
// hence text from 6 or 9; word and sub are the ten-character fields at 1 and 11 with padding
// removed, and raw frames keep only their bytes.
SimFrame makeFrame(int connection, SimDirection dir, std::string bytes, bool raw, int code) {
    SimFrame f;
    f.connection = connection;
    f.direction = dir;
    f.at = std::chrono::system_clock::now();
    f.raw = raw;
    f.code = code;
    if (!raw) {
        const std::size_t textStart = dir == SimDirection::Received ? 6 : 9;
        f.text = bytes.size() > textStart ? bytes.substr(textStart) : std::string();
        f.word = unpadded(fieldAt(f.text, 1, 10));
        if (f.text.size() > 10) f.sub = unpadded(fieldAt(f.text, 11, 10));
    }
    f.bytes = std::move(bytes);
    return f;
}
} // namespace

// The connection takes over fd: run closes it, or the destructor does if run never ran.
SimConnection::SimConnection(int id, int fd, std::string peer, SimFaults faults, SimConnectionHost& host)
    : id_(id), peer_(std::move(peer)), host_(host), fd_(fd), faults_(faults) {
    const int one = 1;
    // Every write is its own segment: the split-frame fault relies on it, and small frames are
    // not held back waiting for an acknowledgement.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A client that stops reading must not hold a sender (and so the server's stop) for ever.
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// abort comes before join, or a reader waiting on a silent client would keep join from returning.
SimConnection::~SimConnection() {
    abort();
    join();
    if (fd_.load() >= 0) ::close(fd_.load()); // never started
}

// Call once: assigning to a thread that is still joinable makes std::thread terminate the program.
void SimConnection::start(std::string greetingLine) {
    thread_ = std::thread([this, g = std::move(greetingLine)]() mutable { run(std::move(g)); });
}

void SimConnection::join() {
    if (thread_.joinable()) thread_.join();
}

void SimConnection::run(std::string greetingLine) {
    // The greeting goes out as it is, neither framed nor enciphered, before any frame.
    if (!greetingLine.empty()) sendRaw(greetingLine);
    std::string header(6, '\0');
    while (readExact(header.data(), header.size())) {
        // The key is read once per frame, so a key change while the body arrives cannot split one
        // frame between two keys; the whole frame, header included, is deciphered from its first
        // byte with it.
        const std::string k = key();
        std::string plain = header;
        xorWithKey(plain, k);
        // The first header byte is not checked; bytes 1-5 give the body length, so a plain header
        // "012345" announces 12345 body bytes.
        const std::string_view digits = std::string_view(plain).substr(1, 5);
        if (!allDigits(digits)) {
            // The same rule as the client's: the six bytes are dropped and reading goes on.
            host_.note(*this, "header that is no length dropped: " + printable(plain));
            continue;
        }
        const auto len = static_cast<std::size_t>(digitsOr(digits, 0));
        std::string frame = header;
        frame.resize(6 + len);
        // A length of 0 is a frame with a header only, and nothing more is read for it.
        if (len > 0 && !readExact(frame.data() + 6, len)) {
            host_.note(*this,
                       "connection ended in the middle of a frame of " + std::to_string(len) + " bytes");
            break;
        }
        xorWithKey(frame, k);
        SimFrame f = makeFrame(id_, SimDirection::Received, std::move(frame), false, -1);
        // Recorded before it is handled, so the log shows the frame ahead of any answers the
        // handling sends.
        host_.record(f);
        host_.frameReceived(*this, f);
    }
    // Reached at end of data, on a read error, on abort or after the close time-out.
    shutdownSocket(SHUT_RDWR);
    {
        // Both locks: a send in progress finishes with a valid descriptor before it is closed, and
        // shutdownSocket cannot act on a closed or reused number.
        std::lock_guard send(sendMutex_);
        std::lock_guard fd(fdMutex_);
        ::close(fd_.load());
        fd_.store(-1);
    }
    ended_.store(true);
    host_.closed(*this);
}

bool SimConnection::readExact(char* buf, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        // Wait in short steps: a receive time-out set while a read is already blocked would not
        // end that read, and a connection the server closes must end even if the client is silent.
        pollfd pfd{fd_.load(), POLLIN, 0};
        const int ready = ::poll(&pfd, 1, 100);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            if (aborting_.load()) return false;
            // closedAt_ holds the steady_clock ticks stored by endWriting; only a poll that times
            // out more than 2 s later ends the read, so data still arriving keeps the reader
            // going.
            if (writeClosed_.load() && std::chrono::steady_clock::now() -
                                               std::chrono::steady_clock::time_point(
                                                   std::chrono::steady_clock::duration(closedAt_.load())) >
                                           std::chrono::seconds(2))
                return false;
            continue;
        }
        // 0 means the peer closed; that, and any error other than EINTR, ends reading.
        const ssize_t r = ::recv(fd_.load(), buf + got, n - got, 0);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

// Returns false when abort came before or during the wait, so the caller stops sending.
bool SimConnection::pause(std::chrono::milliseconds d) {
    std::unique_lock lock(pauseMutex_);
    pauseCv_.wait_for(lock, d, [this] { return aborting_.load(); });
    return !aborting_.load();
}

bool SimConnection::writeLocked(std::string_view wire) {
    // Called with sendMutex_ held; the faults are copied once, so a setFaults during a long write
    // does not change how that write is segmented.
    const SimFaults f = faults();
    if (writeClosed_.load() || fd_.load() < 0) return false;
    if (f.sendDelay.count() > 0 && !pause(f.sendDelay)) return false;
    // Without a segment size one send covers the whole frame; 25 bytes with segmentSize 10 go out
    // as 10, 10 and 5, with segmentPause before the second and third.
    const std::size_t piece = f.segmentSize > 0 ? f.segmentSize : std::max<std::size_t>(wire.size(), 1);
    std::size_t off = 0;
    while (off < wire.size()) {
        if (off > 0 && f.segmentSize > 0 && !pause(f.segmentPause)) return false;
        const int fd = fd_.load();
        // fd_ is read again for each piece because run may close it during a pause.
        if (fd < 0) return false;
        writeCalls_.fetch_add(1); // counted before the call: a reader may see the bytes before send returns
        // MSG_NOSIGNAL makes a vanished peer an error here instead of SIGPIPE; a short send just
        // advances off.
        const ssize_t r = ::send(fd, wire.data() + off, std::min(piece, wire.size() - off), MSG_NOSIGNAL);
        if (r < 0) {
            if (errno == EINTR) continue;
            host_.note(*this, std::string("write failed: ") + std::strerror(errno));
            return false;
        }
        off += static_cast<std::size_t>(r);
    }
    return true;
}

// Code 1 with "LOGIN" gives body "001LOGIN" and frame "000008001LOGIN"; codes outside 0-999 are
// clamped, and an empty result means too long.
std::string SimConnection::frameBytes(int code, std::string_view commandText) const {
    std::string body = zeroFill(static_cast<std::uint64_t>(std::clamp(code, 0, 999)), 3);
    body.append(commandText);
    // The length field has five digits: a longer body cannot be announced.
    if (body.size() > 99999) return {};
    return zeroFill(body.size(), 6) + body;
}

void SimConnection::recordSent(std::string bytes, bool raw, int code) {
    SimFrame f = makeFrame(id_, SimDirection::Sent, std::move(bytes), raw, code);
    host_.record(f);
}

bool SimConnection::send(int code, std::string_view commandText) {
    // Built and checked before taking the lock, so a frame that is too long never waits on other
    // senders.
    std::string frame = frameBytes(code, commandText);
    if (frame.empty()) {
        host_.note(*this, "frame of " + std::to_string(commandText.size()) + " bytes not sent: too long");
        return false;
    }
    std::lock_guard lock(sendMutex_);
    // The plain frame is recorded and the enciphered copy written; sendKey switches the key under
    // the same lock, so this frame uses the key the client holds at this point of the stream.
    std::string wire = frame;
    xorWithKey(wire, key());
    recordSent(std::move(frame), false, code);
    return writeLocked(wire);
}

// Recorded as raw and written without framing or enciphering.
bool SimConnection::sendRaw(std::string_view bytes) {
    std::lock_guard lock(sendMutex_);
    recordSent(std::string(bytes), true, -1);
    return writeLocked(bytes);
}

bool SimConnection::sendKey(std::string_view newKey, bool masked, std::string_view mask) {
    const std::string text =
        masked ? ServerPayloads::setCkey(newKey, mask) : ServerPayloads::setNewCkey(newKey);
    // Every frame sent after this one, and each frame the reader starts after its next key() call,
    // uses newKey.
    std::string frame = frameBytes(kCodeCommand, text);
    std::lock_guard lock(sendMutex_);
    std::string wire = frame;
    xorWithKey(wire, key()); // the client deciphers this frame with the key it holds until now
    recordSent(std::move(frame), false, kCodeCommand);
    {
        // Switched before the bytes leave: a client may answer with the new key at once.
        std::lock_guard state(stateMutex_);
        key_ = std::string(newKey);
    }
    return writeLocked(wire);
}

bool SimConnection::sendGarbageHeader() {
    std::lock_guard lock(sendMutex_);
    // Enciphered with the key in force, so that the client's deciphering yields these letters.
    std::string wire = "0GARBG";
    xorWithKey(wire, key());
    recordSent(wire, true, -1);
    return writeLocked(wire);
}

bool SimConnection::sendPartialFrameAndClose(int code, std::string_view commandText, std::size_t bodyBytes) {
    std::lock_guard lock(sendMutex_);
    // Writing is ended even when the partial write failed.
    const bool ok = writePartialLocked(code, commandText, bodyBytes);
    endWriting();
    return ok;
}

bool SimConnection::sendPartialFrame(int code, std::string_view commandText, std::size_t bodyBytes) {
    std::lock_guard lock(sendMutex_);
    return writePartialLocked(code, commandText, bodyBytes);
}

bool SimConnection::writePartialLocked(int code, std::string_view commandText, std::size_t bodyBytes) {
    std::string frame = frameBytes(code, commandText);
    if (frame.empty()) return false;
    std::string wire = frame;
    xorWithKey(wire, key());
    // A 20-byte frame with bodyBytes 5 keeps 11 bytes: its header announces 14 body bytes, but
    // only 5 follow, and the record shows the same cut.
    const std::size_t keep = 6 + std::min(bodyBytes, frame.size() - 6);
    frame.resize(keep);
    wire.resize(keep);
    recordSent(std::move(frame), false, code);
    return writeLocked(wire);
}

bool SimConnection::sendKeyAndFrame(std::string_view newKey, bool masked, std::string_view mask, int code,
                                    std::string_view commandText) {
    const std::string text =
        masked ? ServerPayloads::setCkey(newKey, mask) : ServerPayloads::setNewCkey(newKey);
    std::string keyFrame = frameBytes(kCodeCommand, text);
    std::string next = frameBytes(code, commandText);
    if (next.empty()) return false;
    std::lock_guard lock(sendMutex_);
    std::string wire = keyFrame;
    xorWithKey(wire, key());
    std::string nextWire = next;
    // The second frame is enciphered with newKey, since the client switches keys on reading the
    // first one.
    xorWithKey(nextWire, newKey);
    wire += nextWire;
    recordSent(std::move(keyFrame), false, kCodeCommand);
    {
        std::lock_guard state(stateMutex_);
        key_ = std::string(newKey);
    }
    recordSent(std::move(next), false, code);
    return writeLocked(wire); // one write: both frames in one segment
}

void SimConnection::close() {
    std::lock_guard lock(sendMutex_); // what is being written goes out whole first
    endWriting();
}

void SimConnection::endWriting() {
    std::lock_guard lock(fdMutex_);
    // Both flags are set even without a socket: writeLocked then refuses, and readExact's 2 s
    // limit starts counting.
    closedAt_.store(std::chrono::steady_clock::now().time_since_epoch().count());
    writeClosed_.store(true);
    if (fd_.load() < 0) return;
    ::shutdown(fd_.load(), SHUT_WR);
    // The client gets a little while to read the end and close its side; then the server stops
    // reading and closes too.
    timeval tv{2, 0};
    ::setsockopt(fd_.load(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

void SimConnection::abort() {
    // The empty lock of pauseMutex_ closes the gap between a pause checking aborting_ and starting
    // to wait, so the notify cannot be missed; the shutdown ends a blocked send or recv.
    aborting_.store(true);
    { std::lock_guard lock(pauseMutex_); }
    pauseCv_.notify_all();
    shutdownSocket(SHUT_RDWR);
}

void SimConnection::shutdownSocket(int how) {
    // Under fdMutex_, which run holds while closing, so fd_ is never shut down after it has been
    // closed.
    std::lock_guard lock(fdMutex_);
    if (fd_.load() >= 0) ::shutdown(fd_.load(), how);
}

// A copy is returned, so a caller keeps one key for a whole frame even if sendKey switches it
// meanwhile.
std::string SimConnection::key() const {
    std::lock_guard lock(stateMutex_);
    return key_;
}

SimFaults SimConnection::faults() const {
    std::lock_guard lock(stateMutex_);
    return faults_;
}

void SimConnection::setFaults(const SimFaults& f) {
    // Takes effect at the next write; a write already under way keeps the faults it copied.
    std::lock_guard lock(stateMutex_);
    faults_ = f;
}

SimSession SimConnection::session() const {
    std::lock_guard lock(stateMutex_);
    return session_;
}

std::chrono::steady_clock::time_point SimConnection::lastGetAlive() const {
    std::lock_guard lock(stateMutex_);
    return lastGetAlive_;
}

void SimConnection::setLastGetAlive(std::chrono::steady_clock::time_point t) {
    std::lock_guard lock(stateMutex_);
    lastGetAlive_ = t;
}

} // namespace rr::sim
