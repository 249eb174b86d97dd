/*
 * Makes test certificates with OpenSSL and runs the TLS front. wrap hands each accepted socket to
 * a relay thread of its own. That thread does the server handshake on the outer socket, then moves
 * decrypted bytes to and from one end of a Unix socket pair; the caller gets the other end. Relays
 * sit in a list guarded by a mutex: each wrap first joins the relays that have finished, and stop
 * sets a shared flag that the relay loops check after each poll of at most 100 ms, then joins
 * every thread.
 */
#include "SimTls.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "net/TlsChannel.h"

namespace rr::sim {

namespace {

// A client that connects but never completes its handshake holds a relay thread for about this
// long at most.
constexpr auto kHandshakeLimit = std::chrono::seconds(10);
// A client that does not close its side after the server's end gets this long.
constexpr auto kCloseWait = std::chrono::seconds(2);
// The most bytes held for one direction. Once this is reached, that direction's source is not read
// until the other side takes some bytes, so a slow reader slows the writer instead of growing
// memory.
constexpr std::size_t kMaxBuffered = 256 * 1024;
// The size of one read or write, and of pump's stack buffer.
constexpr std::size_t kPiece = 16 * 1024;

// Takes the earliest queued OpenSSL error and discards the rest, so a later message cannot show a
// stale error. An empty queue gives "no detail".
std::string libraryError() {
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e == 0) return "no detail";
    const char* reason = ERR_reason_error_string(e);
    // The short reason string is used when OpenSSL has one; otherwise the fully formatted error
    // text is used.
    if (reason != nullptr) return reason;
    char text[256] = {};
    ERR_error_string_n(e, text, sizeof text);
    return text;
}

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + libraryError());
}

// Deleters for unique_ptr, so keys and certificates are freed on every exit path, including the
// exceptions thrown by fail.
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

Key newKey() {
    // A fresh P-256 EC key on every call; no key is reused.
    Key k(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!k) fail("no key");
    return k;
}

void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    // The context links issuer and subject, so "hash" and "keyid:always" can be worked out from
    // their keys. keyid:always needs the issuer's subject key identifier, which the CA branch
    // adds.
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (ext == nullptr) fail("extension " + value);
    const int ok = X509_add_ext(cert, ext, -1);
    // X509_add_ext stores its own copy, so this extension is freed whether or not adding it
    // worked.
    X509_EXTENSION_free(ext);
    if (ok != 1) fail("extension " + value);
}

// A certificate for key with common name cn; issuer and issuerKey sign it (none: a self-signed CA).
// altNames: the subject's other names ("DNS:localhost,IP:127.0.0.1").
Cert newCert(EVP_PKEY* key, const std::string& cn, long serial, X509* issuer, EVP_PKEY* issuerKey,
             const std::string& altNames = {}) {
    Cert c(X509_new());
    if (!c) fail("no certificate");
    // The value 2 means an X.509 v3 certificate, which the extensions below need.
    X509_set_version(c.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c.get()), serial);
    // Validity begins an hour back, so a client whose clock runs slightly behind still accepts the
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), 7L * 24 * 3600);
    X509_set_pubkey(c.get(), key);
    X509_NAME* name = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()),
                               -1, -1, 0);
    // With no issuer, the certificate names itself as issuer and is signed with its own key, which
    // makes it a self-signed root.
    X509_set_issuer_name(c.get(), issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer != nullptr ? issuer : c.get();
    // A CA may sign certificates only. A server certificate may not act as a CA, is for server
    // authentication and carries the alt names that clients check host names against.
    if (issuer == nullptr) {
        addExtension(c.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(c.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(c.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(c.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(c.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(c.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(c.get(), signer, NID_subject_key_identifier, "hash");
        addExtension(c.get(), signer, NID_authority_key_identifier, "keyid:always");
        if (!altNames.empty()) addExtension(c.get(), signer, NID_subject_alt_name, altNames);
    }
    // Signed with SHA-256 by the issuer's key, or by the certificate's own key in the CA case.
    if (X509_sign(c.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0) fail("signing " + cn);
    return c;
}

void writePem(const std::filesystem::path& file, X509* cert, EVP_PKEY* key) {
    // A key file is made unreadable for others before anything is written into it.
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, key != nullptr ? 0600 : 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(errno));
    // The mode given to open applies only when it creates the file, so fchmod also narrows a key
    // file that already existed.
    if (key != nullptr) ::fchmod(fd, 0600);
    // From here the FILE owns fd, and fclose closes it.
    FILE* out = ::fdopen(fd, "w");
    if (out == nullptr) {
        ::close(fd);
        throw std::runtime_error("cannot write " + file.string());
    }
    const int ok = key != nullptr ? PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr)
                                  : PEM_write_X509(out, cert);
    // fclose is checked as well, because the buffered PEM data is flushed there.
    if (std::fclose(out) != 0 || ok != 1) throw std::runtime_error("cannot write " + file.string());
}

// Chooses between IP: and DNS: entries. The buffer holds either address size; "::1" parses as
// IPv6, and "localhost" parses as neither, so it becomes DNS:.
bool isAddress(const std::string& name) {
    unsigned char buf[sizeof(in6_addr)];
    return inet_pton(AF_INET, name.c_str(), buf) == 1 || inet_pton(AF_INET6, name.c_str(), buf) == 1;
}

} // namespace

SimTlsFiles makeTestCertificates(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                 const std::string& caName) {
    // The first name becomes the server certificate's common name.
    if (names.empty()) throw std::invalid_argument("a server certificate needs a name");
    std::filesystem::create_directories(folder);
    // Clears old errors so that libraryError reports one from these calls.
    ERR_clear_error();
    const Key caKey = newKey();
    const Cert ca = newCert(caKey.get(), caName, 1, nullptr, nullptr);
    std::string alt;
    for (const auto& n : names)
        alt += (alt.empty() ? "" : ",") + std::string(isAddress(n) ? "IP:" : "DNS:") + n;
    const Key serverKey = newKey();
    const Cert server = newCert(serverKey.get(), names.front(), 2, ca.get(), caKey.get(), alt);
    SimTlsFiles files{folder / "ca.pem", folder / "server.pem", folder / "server-key.pem"};
    writePem(files.caCert, ca.get(), nullptr);
    writePem(files.cert, server.get(), nullptr);
    writePem(files.key, nullptr, serverKey.get());
    return files;
}

SimTlsFront::SimTlsFront(const std::filesystem::path& certFile, const std::filesystem::path& keyFile, Log log)
    : log_(std::move(log)) {
    ERR_clear_error();
    ctx_ = SSL_CTX_new(TLS_server_method());
    if (ctx_ == nullptr) fail("no TLS context");
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    // The chain file may hold intermediates after the server certificate. The context is freed
    // before each throw, because the destructor does not run when a constructor throws.
    if (SSL_CTX_use_certificate_chain_file(ctx_, certFile.c_str()) != 1) {
        SSL_CTX_free(ctx_);
        fail("the certificate " + certFile.string() + " cannot be used");
    }
    // check_private_key confirms that the key belongs to the certificate just loaded.
    if (SSL_CTX_use_PrivateKey_file(ctx_, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx_) != 1) {
        SSL_CTX_free(ctx_);
        fail("the key " + keyFile.string() + " cannot be used");
    }
}

SimTlsFront::~SimTlsFront() {
    // stop joins every relay first, so no thread is still using the context when it is freed.
    stop();
    SSL_CTX_free(ctx_);
}

int SimTlsFront::wrap(int fd, const std::string& peer) {
    // Finished relays are joined on each new connection, so the list holds live relays plus those
    // that ended since the last wrap.
    reap();
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        if (log_) log_("no socket pair for the TLS connection from " + peer + ": " + std::strerror(errno));
        ::close(fd);
        return -1;
    }
    auto relay = std::make_unique<Relay>();
    Relay& r = *relay;
    // The lock is held until the thread is stored, so reap, which reads done under the same lock,
    // cannot join a Relay whose thread is not yet set. The lambda's reference r stays valid
    // because moving the unique_ptr between lists never moves the Relay.
    std::lock_guard lock(mutex_);
    relays_.push_back(std::move(relay));
    // pair[1] goes to the relay and pair[0] back to the caller. peer is captured by value, so the
    // thread does not depend on the caller's string.
    r.thread = std::thread([this, fd, inner = pair[1], peer, &r] {
        run(fd, inner, peer);
        r.done.store(true);
    });
    return pair[0];
}

void SimTlsFront::stop() {
    // The flag is set first, so each relay loop ends after its current poll. The list is swapped
    // out under the lock and joined outside it, so no join holds the mutex.
    stopping_.store(true);
    std::list<std::unique_ptr<Relay>> all;
    {
        std::lock_guard lock(mutex_);
        all.swap(relays_);
    }
    for (auto& r : all)
        if (r->thread.joinable()) r->thread.join();
}

void SimTlsFront::reap() {
    // Relays that set done are moved out under the lock and joined after it is released; their
    // threads have already left run, so these joins return quickly.
    std::list<std::unique_ptr<Relay>> done;
    {
        std::lock_guard lock(mutex_);
        for (auto it = relays_.begin(); it != relays_.end();) {
            if ((*it)->done.load()) {
                done.push_back(std::move(*it));
                it = relays_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& r : done)
        r->thread.join();
}

void SimTlsFront::run(int outer, int inner, const std::string& peer) {
    // SSL_set_bio hands the BIO to the SSL, so SSL_free releases both; SSL_free also accepts null,
    // so every branch reaches the shared cleanup.
    SSL* ssl = SSL_new(ctx_);
    BIO* bio = ssl != nullptr ? net::newSocketBio(outer) : nullptr;
    if (bio != nullptr) {
        SSL_set_bio(ssl, bio, bio);
        // Makes SSL_accept act as the server side of the handshake.
        SSL_set_accept_state(ssl);
        // The bytes of a write to repeat may have moved in the buffer meanwhile.
        SSL_set_mode(ssl, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        if (handshake(ssl, outer, peer)) pump(ssl, outer, inner);
    } else if (log_) {
        log_("no TLS session for the connection from " + peer);
    }
    SSL_free(ssl);
    ::close(inner); // the simulator's side reads the end
    ::close(outer);
}

bool SimTlsFront::handshake(SSL* ssl, int outer, const std::string& peer) {
    // The deadline is checked only after a want-read or want-write, so a poll may take the time up
    // to 100 ms past it.
    const auto deadline = std::chrono::steady_clock::now() + kHandshakeLimit;
    while (!stopping_.load()) {
        ERR_clear_error();
        const int r = SSL_accept(ssl);
        if (r == 1) {
            if (log_) log_("TLS from " + peer + ": " + SSL_get_version(ssl));
            return true;
        }
        const int e = SSL_get_error(ssl, r);
        // Only want-read and want-write mean the handshake is still in progress. Any other result,
        // including the client closing, ends the connection.
        if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
            if (log_) log_("TLS handshake with " + peer + " failed: " + libraryError());
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            if (log_) log_("TLS handshake with " + peer + ": no handshake in time");
            return false;
        }
        // Waits on the direction OpenSSL asked for, for at most 100 ms, so the stop flag and the
        // deadline are checked again.
        pollfd p{outer, static_cast<short>(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
        ::poll(&p, 1, 100);
    }
    // Reached only when stop was called during the handshake.
    return false;
}

void SimTlsFront::pump(SSL* ssl, int outer, int inner) {
    // Each turn moves what it can in each direction without waiting, through up and down. It shuts
    // a direction once its source has ended and its buffer is empty, and returns when both
    // directions are shut, either side has gone, or the client lingers.
    std::string up;             // from the client, to the simulator
    std::string down;           // from the simulator, to the client
    // OpenSSL requires a write that returned want-read or want-write to be repeated with the same
    // length. The moving-buffer mode set in run allows down.data() to differ by then, since an
    // append may have reallocated it.
    std::size_t downRepeat = 0; // the length of a TLS write to repeat
    bool clientEnded = false, simEnded = false, upShut = false, downShut = false;
    std::chrono::steady_clock::time_point downShutAt{};
    char buf[kPiece];
    while (!stopping_.load()) {
        // Reads until OpenSSL has nothing more or the cap is reached. Any result other than
        // want-read or want-write, a clean close_notify included, ends the client's direction.
        while (!clientEnded && up.size() < kMaxBuffered) {
            ERR_clear_error();
            const int r = SSL_read(ssl, buf, static_cast<int>(sizeof buf));
            if (r > 0) {
                up.append(buf, static_cast<std::size_t>(r));
                continue;
            }
            const int e = SSL_get_error(ssl, r);
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) clientEnded = true;
            break;
        }
        if (!up.empty()) {
            // MSG_NOSIGNAL stops a closed simulator side from raising SIGPIPE. After a partial
            // send, the rest waits for the next turn.
            const ssize_t n = ::send(inner, up.data(), up.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                up.erase(0, static_cast<std::size_t>(n));
            else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return; // the simulator's side has gone
        }
        // The half-close waits until up is empty, so no client bytes are lost. The simulator then
        // reads end of file but can still reply.
        if (clientEnded && up.empty() && !upShut) {
            ::shutdown(inner, SHUT_WR);
            upShut = true;
        }

        // recv returning 0 means the simulator closed or half-closed its end.
        if (!simEnded && down.size() < kMaxBuffered) {
            const ssize_t n = ::recv(inner, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0)
                down.append(buf, static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                simEnded = true;
        }
        bool wantWrite = false;
        while (!down.empty()) {
            // Example: with 40000 bytes in down, writes go out in pieces of 16384. If a write of
            // 16384 wants write, the next turn repeats 16384 even if down has grown since.
            const std::size_t len = downRepeat > 0 ? downRepeat : std::min(down.size(), kPiece);
            ERR_clear_error();
            const int r = SSL_write(ssl, down.data(), static_cast<int>(len));
            if (r > 0) {
                down.erase(0, static_cast<std::size_t>(r));
                downRepeat = 0;
                continue;
            }
            const int e = SSL_get_error(ssl, r);
            if (e != SSL_ERROR_WANT_WRITE && e != SSL_ERROR_WANT_READ) return; // the client has gone
            downRepeat = len;
            // Only want-write adds POLLOUT on outer; a wanted read is covered by the POLLIN that
            // is requested while the client is still being read.
            wantWrite = e == SSL_ERROR_WANT_WRITE;
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        // When the simulator has ended and every byte has been sent, close_notify goes to the
        // client and the TCP write side is shut. Its result is not checked, since the client may
        // already be gone.
        if (simEnded && down.empty() && !downShut) {
            ERR_clear_error();
            SSL_shutdown(ssl);
            ::shutdown(outer, SHUT_WR);
            downShut = true;
            downShutAt = now;
        }
        // Both directions closed ends the relay. Otherwise a client that keeps its side open is
        // cut off kCloseWait after the server's end.
        if (upShut && downShut) return;
        if (downShut && now - downShutAt > kCloseWait) return;

        // Only what the next turn can act on is polled: reads while the buffer has room, writes
        // while bytes are waiting.
        pollfd fds[2] = {{outer, 0, 0}, {inner, 0, 0}};
        if (!clientEnded && up.size() < kMaxBuffered) fds[0].events |= POLLIN;
        if (wantWrite) fds[0].events |= POLLOUT;
        if (!simEnded && down.size() < kMaxBuffered) fds[1].events |= POLLIN;
        if (!up.empty()) fds[1].events |= POLLOUT;
        // A side with nothing to wait for is left out: its hang-up would end every wait at once.
        if (fds[0].events == 0) fds[0].fd = -1;
        if (fds[1].events == 0) fds[1].fd = -1;
        ::poll(fds, 2, 100);
    }
}

} // namespace rr::sim
