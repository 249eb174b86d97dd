/*
 * Simulates the archive server over TCP, optionally behind a TLS front. start binds the listener,
 * registers extra services on a ServerProtocol and starts one acceptor thread. That thread polls
 * the listener and a wake pipe, accepts connections, and on every pass runs tick to join ended
 * connections, deliver background searches and send GETALIVE. Connections report back through
 * record, frameReceived and closed: an incoming frame goes to a test handler first, then to
 * scripted rules, then to the protocol. Connections, recorded frames, rules, handler and refusal
 * flag are guarded by mutex_, and changed_ wakes the waitFor methods.
 */
#include "ArchiveSim.h"

#include <algorithm>
#include <fstream>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include "FrameLog.h"

namespace rr::sim {

namespace {
std::string numericPeer(const sockaddr_storage& addr, socklen_t len) {
    char host[NI_MAXHOST] = {};
    char serv[NI_MAXSERV] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host, sizeof host, serv, sizeof serv,
                      NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return "?";
    const std::string h = host;
    return (h.find(':') != std::string::npos ? "[" + h + "]" : h) + ":" + serv;
}
} // namespace

ArchiveSim::ArchiveSim(SimData data, SimOptions options)
    : data_(std::move(data)), options_(std::move(options)), news_(std::make_unique<SimNews>(data_.messages)) {
    for (const SimProfile& p : data_.profiles)
        profiles_.put(p);
    std::vector<std::string> problems;
    // Problems loading the notes are only logged, so construction still succeeds.
    notes_.load(data_.folder, problems);
    for (const std::string& p : problems)
        log(p);
}

ArchiveSim::~ArchiveSim() {
    stop();
}

void ArchiveSim::start() {
    // A second start does nothing. Each failure path below closes what it had opened before
    // throwing.
    if (started_) return;
    if (!options_.greeting.empty() && options_.greeting.rfind("020 zt", 0) != 0)
        throw std::invalid_argument("the greeting line must begin with \"020 zt\"");
    // The TLS front is created when either the certificate or the key file is given.
    if (!options_.tlsCertFile.empty() || !options_.tlsKeyFile.empty())
        tls_ = std::make_unique<SimTlsFront>(options_.tlsCertFile, options_.tlsKeyFile,
                                             [this](const std::string& line) { log(line); });
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST means listenAddress must be a literal address; no name lookup is done.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* res = nullptr;
    const std::string service = std::to_string(options_.port);
    if (const int rc = ::getaddrinfo(options_.listenAddress.c_str(), service.c_str(), &hints, &res); rc != 0)
        throw std::runtime_error("cannot listen on \"" + options_.listenAddress +
                                 "\": " + ::gai_strerror(rc));
    // Only the first address getaddrinfo returns is tried.
    const int fd = ::socket(res->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        ::freeaddrinfo(res);
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const bool ok = ::bind(fd, res->ai_addr, res->ai_addrlen) == 0 && ::listen(fd, 128) == 0;
    // errno is saved before freeaddrinfo and close can overwrite it.
    const int err = errno;
    ::freeaddrinfo(res);
    if (!ok) {
        ::close(fd);
        throw std::runtime_error("cannot listen on " + options_.listenAddress + " port " + service + ": " +
                                 std::strerror(err));
    }
    sockaddr_storage local{};
    socklen_t len = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
    // Reads the bound port back, so port_ holds the real port when options_.port is 0 and the
    // system picks one.
    port_ = local.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port)
                                        : ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    // The acceptor waits on the wake pipe's read end; stop writes to it to end the loop.
    if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(fd);
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    // listenFd_ is set only once the socket and the pipe both exist, so a failed start leaves it
    // untouched.
    listenFd_ = fd;
    protocol_ = std::make_unique<ServerProtocol>(
        data_, tokens_,
        SimProtocolSettings{options_.keyMask, options_.keyLength, port_, options_.reports, options_.search,
                            options_.extraReports},
        [this](SimConnection& c, const std::string& line) { note(c, line); });
    // The pictures of the print jobs it pushed.
    protocol_->services().add("GETIMAGE", [this](SimConnection& c, const SimFrame& f) { answerImage(c, f); });
    // The users' profiles: read, and stored by the clients' saves.
    protocol_->services().add("PROFILE", [this](SimConnection& c, const SimFrame& f) {
        profiles_.handle(c, f, data_, [this, &c](const std::string& line) { note(c, line); });
    });
    news_->addServices(protocol_->services(),
                       [this](SimConnection& c, const std::string& line) { note(c, line); });
    // The note of a report: asked for when a report opens, saved and deleted by the client.
    protocol_->services().add(
        "RIRORIDI", [](const SimFrame& f) { return f.sub == "GETANNO" || f.sub == "SETANNO"; },
        [this](SimConnection& c, const SimFrame& f) { answerNote(c, f); });
    // started_ is set before the thread runs, so a stop that follows always joins it.
    started_ = true;
    acceptor_ = std::thread([this] { acceptLoop(); });
}

void ArchiveSim::answerNote(SimConnection& c, const SimFrame& f) {
    // Notes need a logged-in user; before login the frame is logged and not answered.
    if (c.session().user.empty()) {
        note(c, "RIRORIDI " + f.sub + " before a login: not answered");
        return;
    }
    if (f.sub == "GETANNO") {
        // GETANNO must be exactly kRequestLength characters: the 3-character company at offset 20
        // and the 10-character order at offset 23 end at 33.
        if (f.text.size() != SimNotes::kRequestLength) {
            note(c, "GETANNO of " + std::to_string(f.text.size()) + " characters, 33 expected: refused");
            c.send(kCodeError, ServerPayloads::refusal("RIRORIDI", kErrBadLength,
                                                       "Request of " + std::to_string(f.text.size()) +
                                                           " characters, 33 expected"));
            return;
        }
        c.send(kCodeCommand, notes_.answer(f.text.substr(20, 3), f.text.substr(23, 10)));
        return;
    }
    // notes_.take returns an empty string on success; any text is the reason for refusing.
    if (const std::string problem = notes_.take(f.text); !problem.empty()) {
        note(c, "SETANNO refused: " + problem);
        c.send(kCodeError, ServerPayloads::refusal("RIRORIDI", kErrBadLength, "Note refused: " + problem));
        return;
    }
    // The size check guards the index: the character after the 33-character head being 'N' is
    // logged as a deletion.
    note(c, std::string("SETANNO ") + (f.text.size() > 33 && f.text[33] == 'N' ? "deleted" : "kept") +
                " the note of order " + f.text.substr(23, 10) + " of company " + f.text.substr(20, 3));
    c.send(kCodeOk, "RIRORIDI  SETANNO   ");
}

void ArchiveSim::stop() {
    // Order matters: wake and join the acceptor so no accept or tick can run any more, close the
    // descriptors, then end the connections.
    if (!started_) return;
    started_ = false;
    const char b = 1;
    // The write's result is ignored; one byte is enough to make poll report the pipe.
    [[maybe_unused]] const auto w = ::write(wakePipe_[1], &b, 1);
    acceptor_.join();
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
    listenFd_ = wakePipe_[0] = wakePipe_[1] = -1;
    // The connections are copied out under the lock and aborted and joined after it is released.
    // All are aborted before any is joined, so no join waits on a connection that is still
    // running.
    std::vector<std::shared_ptr<SimConnection>> all;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, c] : connections_)
            all.push_back(c);
        all.insert(all.end(), ended_.begin(), ended_.end());
        ended_.clear();
    }
    for (auto& c : all)
        c->abort();
    for (auto& c : all)
        c->join();
    if (tls_) tls_->stop();
    tls_.reset();
}

std::string ArchiveSim::address() const {
    // An IPv6 literal is bracketed, e.g. "[::1]:4000".
    const bool v6 = options_.listenAddress.find(':') != std::string::npos;
    return (v6 ? "[" + options_.listenAddress + "]" : options_.listenAddress) + ":" + std::to_string(port_);
}

void ArchiveSim::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        // The 200 ms timeout keeps tick running about five times a second even without traffic.
        const int n = ::poll(fds, 2, 200);
        if (n < 0 && errno != EINTR) {
            log(std::string("poll failed: ") + std::strerror(errno));
            return;
        }
        // A readable wake pipe means stop was called; it is checked before any pending accept.
        if (n > 0 && fds[1].revents != 0) return;
        if (n > 0 && (fds[0].revents & POLLIN) != 0) accept();
        tick();
    }
}

void ArchiveSim::accept() {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC);
    // A failed accept, or a failed TLS wrap below, just drops the attempt.
    if (fd < 0) return;
    const std::string peer = numericPeer(addr, len);
    // With TLS on, the connection speaks plain frames behind its TLS relay.
    if (tls_) fd = tls_->wrap(fd, peer);
    if (fd < 0) return;
    std::shared_ptr<SimConnection> c;
    {
        std::lock_guard lock(mutex_);
        // While connections are refused, the socket is closed at once and counted, and changed_ is
        // notified for tests that wait on refusals.
        if (refuse_) {
            ::close(fd);
            ++refused_;
            changed_.notify_all();
        } else {
            // Ids come from nextId_ in increasing order, and each connection starts from the
            // current default faults.
            c = std::make_shared<SimConnection>(nextId_++, fd, peer, defaultFaults_,
                                                static_cast<SimConnectionHost&>(*this));
            // Starting the GETALIVE clock now makes the first GETALIVE come one interval after the
            // connection opens.
            c->setLastGetAlive(Clock::now());
            connections_[c->id()] = c;
        }
    }
    if (!c) {
        log("connection from " + peer + " refused");
        return;
    }
    log("[" + std::to_string(c->id()) + "] connection from " + peer);
    // A set greeting is sent with "\r\n" added; without one, start gets an empty string.
    c->start(options_.greeting.empty() ? std::string() : options_.greeting + "\r\n");
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

void ArchiveSim::tick() {
    // Lists are taken under the lock, and the joins and sends run after it is released.
    std::vector<std::shared_ptr<SimConnection>> done, open;
    {
        std::lock_guard lock(mutex_);
        done.swap(ended_);
        // With a zero or negative interval, no GETALIVE is ever sent.
        if (options_.getAliveInterval.count() > 0)
            for (auto& [id, c] : connections_)
                if (c->isOpen()) open.push_back(c);
    }
    for (auto& c : done)
        c->join(); // ended: the threads are on their way out
    // Background searches whose time has come.
    if (protocol_) protocol_->search().deliver([this](int id) { return find(id); }, false);
    const auto now = Clock::now();
    for (auto& c : open) {
        // Example: with a 30 s interval, a connection pinged 31 s ago gets GETALIVE and its time
        // reset, and one pinged 10 s ago is skipped.
        if (now - c->lastGetAlive() < options_.getAliveInterval) continue;
        c->setLastGetAlive(now);
        c->send(kCodeCommand, ServerPayloads::word("GETALIVE"));
    }
}

std::size_t ArchiveSim::deliverBackgroundSearches() {
    // Returns 0 before start; otherwise it delivers with true instead of tick's false and returns
    // deliver's count.
    if (!protocol_) return 0;
    return protocol_->search().deliver([this](int id) { return find(id); }, true);
}

void ArchiveSim::log(const std::string& line) const {
    if (options_.log) options_.log(line);
}

void ArchiveSim::record(SimFrame& frame) {
    {
        std::lock_guard lock(mutex_);
        // frame.index keeps rising across clearFrames and unrecorded frames. frameBase_ counts the
        // frames no longer in frames_: with 5 frames cleared, the next frame gets index 5.
        frame.index = frameBase_ + frames_.size();
        if (options_.recordFrames)
            frames_.push_back(frame);
        else
            ++frameBase_;
        changed_.notify_all();
    }
    if (options_.verbose) log(FrameLog::line(frame));
}

void ArchiveSim::frameReceived(SimConnection& c, const SimFrame& f) {
    Handler h;
    {
        std::lock_guard lock(mutex_);
        // The handler is copied under the lock and called outside it, so it may call back into the
        // simulator.
        h = handler_;
    }
    if (h && h(c, f)) return;
    std::vector<SimReply> replies;
    bool replace = false;
    {
        std::lock_guard lock(mutex_);
        for (auto& r : rules_) {
            // The first rule with times not zero, the same word and an empty or equal sub wins. A
            // positive times counts down to zero and disables the rule; a negative one never runs
            // out.
            if (r.times == 0 || r.word != f.word || (!r.sub.empty() && r.sub != f.sub)) continue;
            if (r.times > 0) --r.times;
            replies = r.replies;
            replace = r.replaceDefault;
            break;
        }
    }
    // A rule that adds to the simulator's answer sends its frames after it.
    if (!replace && !protocol_->handle(c, f) && replies.empty()) note(c, "no answer for \"" + f.word + "\"");
    for (const auto& r : replies)
        r.raw ? c.sendRaw(r.text) : c.send(r.code, r.text);
    // Print jobs go out once per connection, after the first LOGIN or AUTOLOGIN that leaves a user
    // in the session.
    if (options_.pushPrintJobs && (f.word == "LOGIN" || f.word == "AUTOLOGIN") && !c.session().user.empty()) {
        bool first = false;
        {
            std::lock_guard lock(mutex_);
            if (std::find(printPushed_.begin(), printPushed_.end(), c.id()) == printPushed_.end()) {
                printPushed_.push_back(c.id());
                first = true;
            }
        }
        if (first) pushPrintJobs(c.id());
    }
}

bool ArchiveSim::pushPrintJob(int id, const SimPrintJob& job) {
    const auto c = find(id);
    if (!c) return false;
    // Form flags are recorded before sending, so a GETIMAGE answer knows how to name the picture;
    // image2 is never a form.
    if (job.kind != SimPrintJob::Kind::Label) {
        std::lock_guard lock(mutex_);
        if (job.page.image1) printImageForm_[job.page.image1->name] = job.page.backgroundKind == 'F';
        if (job.page.image2) printImageForm_[job.page.image2->name] = false;
    }
    for (const auto& m : printJobMessages(job))
        if (!c->send(kCodeCommand, m)) return false;
    log("[" + std::to_string(id) + "] print job " + job.name + " pushed");
    return true;
}

bool ArchiveSim::pushPrintJobs(int id) {
    // Stops at the first job that fails; earlier jobs stay pushed.
    for (const auto& job : data_.printJobs)
        if (!pushPrintJob(id, job)) return false;
    return true;
}

std::string ArchiveSim::imageBytes(const std::string& name) const {
    // Pictures in the data come first; otherwise name.png is read from the folder's print/images.
    if (auto it = data_.printImages.find(name); it != data_.printImages.end()) return it->second;
    // Only plain names of the images folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return {};
    // A missing file gives an empty string, which answerImage treats as no picture.
    std::ifstream in(data_.folder / "print" / "images" / (name + ".png"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ArchiveSim::answerImage(SimConnection& c, const SimFrame& f) {
    const SimImageRequest r = parseImageRequest(f.text);
    bool form = false;
    {
        std::lock_guard lock(mutex_);
        if (auto it = printImageForm_.find(r.name); it != printImageForm_.end()) form = it->second;
    }
    const std::string bytes = imageBytes(r.name);
    // With no picture, the request is only logged and no frame is sent.
    if (bytes.empty()) {
        note(c, "GETIMAGE: no picture " + r.name);
        return;
    }
    // Example: name "logo", client "C1" and a form picture give "logo-C1-" + kSimImageTimestamp +
    // ".png"; without the form flag no ".png" is added.
    const std::string file = r.name + "-" + r.client + "-" + kSimImageTimestamp + (form ? ".png" : "");
    for (const auto& m : imageTransferMessages(file, bytes))
        c.send(kCodeCommand, m);
    note(c, "GETIMAGE: " + file + " sent");
}

void ArchiveSim::note(SimConnection& c, const std::string& line) {
    log("[" + std::to_string(c.id()) + "] " + line);
}

void ArchiveSim::closed(SimConnection& c) {
    log("[" + std::to_string(c.id()) + "] connection closed");
    std::lock_guard lock(mutex_);
    // Unless closed connections are kept, the connection moves to ended_ and is joined by the next
    // tick or by stop. With keepClosedConnections it stays listed and can still be queried.
    if (!options_.keepClosedConnections) {
        const auto it = connections_.find(c.id());
        if (it != connections_.end()) {
            ended_.push_back(it->second);
            connections_.erase(it);
        }
    }
    changed_.notify_all();
}

SimConnectionInfo ArchiveSim::infoOf(const SimConnection& c) {
    return {c.id(), c.isOpen(), c.peer(), c.key(), c.session(), c.writeCalls()};
}

std::shared_ptr<SimConnection> ArchiveSim::find(int id) const {
    std::lock_guard lock(mutex_);
    const auto it = connections_.find(id);
    return it == connections_.end() ? nullptr : it->second;
}

std::vector<SimConnectionInfo> ArchiveSim::connections() const {
    std::lock_guard lock(mutex_);
    std::vector<SimConnectionInfo> out;
    for (const auto& [id, c] : connections_)
        out.push_back(infoOf(*c));
    return out;
}

std::optional<SimConnectionInfo> ArchiveSim::connection(int id) const {
    const auto c = find(id);
    if (!c) return std::nullopt;
    return infoOf(*c);
}

std::string ArchiveSim::connectionKey(int id) const {
    const auto c = find(id);
    return c ? c->key() : std::string();
}

std::size_t ArchiveSim::refusedCount() const {
    std::lock_guard lock(mutex_);
    return refused_;
}

bool ArchiveSim::waitForConnections(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Compares nextId_ - 1 with count, so this counts ids handed out, including connections
    // already closed, not connections open now.
    return changed_.wait_for(lock, timeout, [&] { return static_cast<std::size_t>(nextId_ - 1) >= count; });
}

bool ArchiveSim::waitForClosed(int id, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        const auto it = connections_.find(id);
        // An id no longer listed counts as closed if it was handed out; a listed one counts when
        // it is no longer open.
        return it == connections_.end() ? id < nextId_ : !it->second->isOpen();
    });
}

bool ArchiveSim::waitForLogin(int id, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        const auto it = connections_.find(id);
        // Returns true once the connection has a user in its session; a connection that has
        // already left connections_ never qualifies.
        return it != connections_.end() && !it->second->session().user.empty();
    });
}

std::vector<SimFrame> ArchiveSim::frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<SimFrame> ArchiveSim::received(int connection) const {
    std::lock_guard lock(mutex_);
    std::vector<SimFrame> out;
    for (const auto& f : frames_)
        if (f.direction == SimDirection::Received && (connection == 0 || f.connection == connection))
            out.push_back(f);
    return out;
}

std::size_t ArchiveSim::frameCount() const {
    std::lock_guard lock(mutex_);
    return frameBase_ + frames_.size();
}

void ArchiveSim::clearFrames() {
    std::lock_guard lock(mutex_);
    // Moving frameBase_ forward keeps later indexes and waitForFrame's from positions consistent.
    frameBase_ += frames_.size();
    frames_.clear();
}

std::optional<SimFrame> ArchiveSim::waitForFrame(const std::function<bool(const SimFrame&)>& match,
                                                 std::chrono::milliseconds timeout, std::size_t from) const {
    std::unique_lock lock(mutex_);
    std::optional<SimFrame> found;
    // from is a frame index, not a position in frames_. With frameBase_ 10, 4 frames held and from
    // 12, the scan starts at frames_[2]; each later wakeup scans only frames added since.
    std::size_t next = from; // frames before `next` have been looked at
    changed_.wait_for(lock, timeout, [&] {
        for (std::size_t i = next > frameBase_ ? next - frameBase_ : 0; i < frames_.size(); ++i) {
            if (match(frames_[i])) {
                found = frames_[i];
                return true;
            }
        }
        next = frameBase_ + frames_.size();
        return false;
    });
    return found;
}

std::optional<SimFrame> ArchiveSim::waitForReceived(std::string_view word, std::chrono::milliseconds timeout,
                                                    int connection, std::size_t from) const {
    return waitForFrame(
        [&](const SimFrame& f) {
            return f.direction == SimDirection::Received && f.word == word &&
                   (connection == 0 || f.connection == connection);
        },
        timeout, from);
}

std::optional<SimFrame> ArchiveSim::waitForSent(std::string_view word, std::chrono::milliseconds timeout,
                                                int connection, std::size_t from) const {
    return waitForFrame(
        [&](const SimFrame& f) {
            // Raw sends never match, since they carry no parsed word.
            return f.direction == SimDirection::Sent && !f.raw && f.word == word &&
                   (connection == 0 || f.connection == connection);
        },
        timeout, from);
}

bool ArchiveSim::send(int id, int code, std::string_view commandText) {
    const auto c = find(id);
    return c && c->send(code, commandText);
}

bool ArchiveSim::sendRaw(int id, std::string_view bytes) {
    const auto c = find(id);
    return c && c->sendRaw(bytes);
}

bool ArchiveSim::sendKey(int id, std::string_view key, bool masked) {
    const auto c = find(id);
    return c && c->sendKey(key, masked, options_.keyMask);
}

bool ArchiveSim::sendGetAlive(int id) {
    return sendCommand(id, ServerPayloads::word("GETALIVE"));
}

bool ArchiveSim::requestAutologin(int id) {
    return sendCommand(id, ServerPayloads::word("AUTOLOGIN"));
}

bool ArchiveSim::sendDisconnect(int id) {
    const auto c = find(id);
    if (!c) return false;
    // The connection is closed even when the DISCONNECT send fails; the result tells whether the
    // send succeeded.
    const bool ok = c->send(kCodeCommand, ServerPayloads::word("DISCONNECT"));
    c->close();
    return ok;
}

bool ArchiveSim::sendKillClient(int id) {
    return sendCommand(id, ServerPayloads::word("KILLCLIENT"));
}

bool ArchiveSim::closeConnection(int id) {
    const auto c = find(id);
    if (!c) return false;
    c->close();
    return true;
}

void ArchiveSim::addRule(SimRule rule) {
    std::lock_guard lock(mutex_);
    rules_.push_back(std::move(rule));
}

void ArchiveSim::clearRules() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

void ArchiveSim::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void ArchiveSim::setDefaultFaults(const SimFaults& faults) {
    std::lock_guard lock(mutex_);
    defaultFaults_ = faults;
}

bool ArchiveSim::setFaults(int id, const SimFaults& faults) {
    const auto c = find(id);
    if (c) c->setFaults(faults);
    return c != nullptr;
}

void ArchiveSim::setRefuseConnections(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_ = refuse;
}

bool ArchiveSim::sendGarbageHeader(int id) {
    const auto c = find(id);
    return c && c->sendGarbageHeader();
}

bool ArchiveSim::closeInFrame(int id, int code, std::string_view commandText, std::size_t bodyBytes) {
    const auto c = find(id);
    // Sends only part of a frame and then closes; stallInFrame below sends the same part and
    // leaves the connection open.
    return c && c->sendPartialFrameAndClose(code, commandText, bodyBytes);
}

bool ArchiveSim::stallInFrame(int id, int code, std::string_view commandText, std::size_t bodyBytes) {
    const auto c = find(id);
    return c && c->sendPartialFrame(code, commandText, bodyBytes);
}

bool ArchiveSim::sendKeyWithFrame(int id, std::string_view key, bool masked, int code,
                                  std::string_view commandText) {
    const auto c = find(id);
    return c && c->sendKeyAndFrame(key, masked, options_.keyMask, code, commandText);
}

bool ArchiveSim::sendCompanyTexts(int id) {
    const auto c = find(id);
    if (!c) return false;
    const std::string company = c->session().company;
    // Returns false with no company, no texts for it, or a failed send.
    const auto messages = company.empty() ? std::vector<std::string>{} : data_.texts.companyMessages(company);
    for (const std::string& m : messages)
        if (!c->send(kCodeCommand, m)) return false;
    return !messages.empty();
}

void ArchiveSim::offerUpdate(std::optional<SimUpdateOffer> offer) {
    if (protocol_) protocol_->update().offer(std::move(offer));
}

bool ArchiveSim::pushUpdateTransfer(int id, SimTransferForm form, std::string_view name,
                                    std::string_view bytes, long long announcedSize) {
    const auto c = find(id);
    if (!c) return false;
    // Stops at the first failed frame.
    for (const auto& frame : SimUpdate::transfer(form, name, bytes, announcedSize))
        if (!c->send(kCodeCommand, frame)) return false;
    return true;
}

bool ArchiveSim::sendTextFile(int id, std::string_view name, std::string_view content, std::size_t partSize) {
    const auto c = find(id);
    // A start frame with the total size and the name, then parts of partSize bytes, then an end
    // frame: 10 bytes with partSize 4 go out as parts of 4, 4 and 2.
    if (!c || !c->send(kCodeCommand, ServerPayloads::textFileStart(content.size(), name))) return false;
    for (std::size_t at = 0; at < content.size(); at += std::max<std::size_t>(partSize, 1))
        if (!c->send(kCodeCommand, ServerPayloads::textFilePart(content.substr(at, partSize)))) return false;
    return c->send(kCodeCommand, ServerPayloads::textFileEnd());
}

} // namespace rr::sim
