/*
 * Runs a TLS client over a socket the caller already connected, with OpenSSL loaded only when the
 * first channel or socket BIO asks for it. A custom BIO hands the library non-blocking send and
 * recv on the bare descriptor, so every library call returns at once and callers do the waiting.
 * connect builds the context, peer and name checks, then drives the handshake against a deadline
 * while also watching a wake descriptor and the stop flag. read, hasPending, write and close share
 * one mutex, so the connection thread's reads and other threads' sends never enter the SSL object
 * together. A failed read sets closed_, and writes fail from then on.
 */
#include "net/TlsChannel.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "common/SharedLibrary.h"

namespace rr::net {

namespace {

// OpenSSL is opened with the first TLS connection: a connection without TLS, and the program's
// start, never load it. (Its macros are written out as the functions they stand for.)
// clang-format off
#define RR_OPENSSL_FUNCTIONS(X) \
    X(BIO_get_data) \
    X(BIO_new) \
    X(BIO_set_data) \
    X(BIO_set_init) \
    X(BIO_free) \
    X(BIO_get_new_index) \
    X(BIO_meth_new) \
    X(BIO_meth_set_write) \
    X(BIO_meth_set_read) \
    X(BIO_meth_set_ctrl) \
    X(BIO_meth_set_create) \
    X(BIO_set_flags) \
    X(BIO_clear_flags) \
    X(ERR_clear_error) \
    X(ERR_error_string_n) \
    X(ERR_get_error) \
    X(ERR_peek_error) \
    X(ERR_reason_error_string) \
    X(SSL_CTX_free) \
    X(SSL_CTX_load_verify_locations) \
    X(SSL_CTX_new) \
    X(SSL_CTX_set_default_verify_paths) \
    X(SSL_CTX_ctrl) \
    X(SSL_CTX_set_verify) \
    X(SSL_connect) \
    X(SSL_ctrl) \
    X(SSL_free) \
    X(SSL_get0_param) \
    X(SSL_get_current_cipher) \
    X(SSL_CIPHER_get_name) \
    X(SSL_get_error) \
    X(SSL_get_verify_result) \
    X(SSL_get_version) \
    X(SSL_new) \
    X(SSL_pending) \
    X(SSL_read) \
    X(SSL_set1_host) \
    X(SSL_set_bio) \
    X(SSL_set_connect_state) \
    X(SSL_shutdown) \
    X(SSL_write) \
    X(TLS_client_method) \
    X(X509_VERIFY_PARAM_set1_ip_asc) \
    X(X509_VERIFY_PARAM_set_hostflags) \
    X(X509_verify_cert_error_string)
// clang-format on

RR_LIBRARY_API(OpensslApi, opensslLibrary, RR_OPENSSL_LIBRARY, RR_OPENSSL_FUNCTIONS)

// Only called once a connection or a socket BIO found the library.
const OpensslApi& openssl() {
    // Precondition: the library loaded, so api is non-null; newSocketBio and connect check this
    // before any other function here runs.
    return *opensslLibrary().api;
}

// newSocketBio stores the descriptor in the BIO's data pointer as a pointer-sized integer; this
// casts it back.
int fdOf(BIO* b) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(openssl().BIO_get_data(b)));
}

// Write callback: a non-blocking send, where MSG_NOSIGNAL turns a closed peer into an error
// instead of SIGPIPE. EAGAIN sets the retry flags, so SSL_get_error reports WANT_WRITE; any other
// error returns -1 without them.
int bioWrite(BIO* b, const char* p, int n) {
    // Stale retry flags from the previous call would otherwise make a hard failure look like "try
    // again".
    openssl().BIO_clear_flags(b, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
    for (;;) {
        const ssize_t r = ::send(fdOf(b), p, static_cast<std::size_t>(n), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r >= 0) return static_cast<int>(r);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            openssl().BIO_set_flags(b, BIO_FLAGS_WRITE | BIO_FLAGS_SHOULD_RETRY);
        return -1;
    }
}

// Read callback, built like bioWrite: recv returning 0 at end of stream is passed on as 0, and
// EAGAIN marks a retryable WANT_READ.
int bioRead(BIO* b, char* p, int n) {
    openssl().BIO_clear_flags(b, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
    for (;;) {
        const ssize_t r = ::recv(fdOf(b), p, static_cast<std::size_t>(n), MSG_DONTWAIT);
        if (r >= 0) return static_cast<int>(r);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            openssl().BIO_set_flags(b, BIO_FLAGS_READ | BIO_FLAGS_SHOULD_RETRY);
        return -1;
    }
}

// Bytes go straight to the socket, so a flush always succeeds; every other control command answers
// 0.
long bioCtrl(BIO*, int cmd, long, void*) {
    return cmd == BIO_CTRL_FLUSH ? 1 : 0; // nothing is buffered here
}

// A BIO not marked initialised is refused by the library; the descriptor is attached after
// creation by newSocketBio.
int bioCreate(BIO* b) {
    openssl().BIO_set_init(b, 1);
    return 1;
}

// Built once in a function-local static, which C++ initialises safely across threads. If
// BIO_meth_new fails the null is kept, and every later newSocketBio returns null.
BIO_METHOD* socketMethod() {
    static BIO_METHOD* const method = [] {
        BIO_METHOD* m =
            openssl().BIO_meth_new(openssl().BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "riroridi socket");
        if (m == nullptr) return m;
        openssl().BIO_meth_set_write(m, bioWrite);
        openssl().BIO_meth_set_read(m, bioRead);
        openssl().BIO_meth_set_ctrl(m, bioCtrl);
        openssl().BIO_meth_set_create(m, bioCreate);
        return m;
    }();
    return method;
}

// The oldest entry of the library's error queue of this thread, as text; the queue is emptied.
std::string libraryError() {
    // Taking the oldest entry and then clearing the queue keeps leftovers from being reported by a
    // later, unrelated failure.
    const unsigned long e = openssl().ERR_get_error();
    openssl().ERR_clear_error();
    if (e == 0) return {};
    char text[256] = {};
    openssl().ERR_error_string_n(e, text, sizeof text);
    const char* reason = openssl().ERR_reason_error_string(e);
    // The short reason text is preferred; the full formatted code is the fallback when the library
    // has no reason string.
    return reason != nullptr ? std::string(reason) : std::string(text);
}

// A literal IPv4 or IPv6 address is checked against the certificate's IP entries instead of its
// DNS names.
bool isAddress(const std::string& name) {
    unsigned char buf[sizeof(in6_addr)];
    return inet_pton(AF_INET, name.c_str(), buf) == 1 || inet_pton(AF_INET6, name.c_str(), buf) == 1;
}

// Clamped to 0..INT_MAX for poll; a deadline already past gives 0, which both callers treat as a
// timeout.
int millisLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

} // namespace

// Null when the library is not loaded or the BIO method could not be built.
BIO* newSocketBio(int fd) {
    if (!opensslLibrary().api) return nullptr;
    BIO_METHOD* m = socketMethod();
    BIO* b = m != nullptr ? openssl().BIO_new(m) : nullptr;
    if (b != nullptr) openssl().BIO_set_data(b, reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
    return b;
}

TlsChannel::TlsChannel(int fd, SSL_CTX* ctx, SSL* ssl) : fd_(fd), ctx_(ctx), ssl_(ssl) {}

// After SSL_set_bio the SSL object owns the BIO, so freeing it also releases the BIO; the socket
// itself stays open for its owner.
TlsChannel::~TlsChannel() {
    openssl().SSL_free(ssl_);
    openssl().SSL_CTX_free(ctx_);
}

// Returns a channel only after a finished handshake. On any failure it returns null with error
// filled in, and the caller still owns the socket.
std::unique_ptr<TlsChannel> TlsChannel::connect(int fd, const std::string& host, const TlsSettings& settings,
                                                int wakeFd, const std::atomic<bool>& stopRequested,
                                                int timeoutMs, std::string& error) {
    if (const auto& library = opensslLibrary(); !library.api) {
        error = "TLS cannot be used: " + library.error;
        return nullptr;
    }
    openssl().ERR_clear_error();
    SSL_CTX* ctx = openssl().SSL_CTX_new(openssl().TLS_client_method());
    if (ctx == nullptr) {
        error = "no TLS context: " + libraryError();
        return nullptr;
    }
    // Made before any check so the context is freed by the channel's destructor on every early
    // return below.
    std::unique_ptr<TlsChannel> channel(new TlsChannel(fd, ctx, nullptr));
    // TLS 1.2 is the lowest version allowed. SSL_VERIFY_PEER without a callback makes the
    // handshake fail on any unverified chain.
    openssl().SSL_CTX_ctrl(ctx, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
    openssl().SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    if (!settings.caFile.empty()) {
        // The operator's CA file only: a file that cannot be read is not replaced by another store.
        if (openssl().SSL_CTX_load_verify_locations(ctx, settings.caFile.c_str(), nullptr) != 1) {
            error = "the CA file " + settings.caFile + " cannot be read: " + libraryError();
            return nullptr;
        }
    } else if (openssl().SSL_CTX_set_default_verify_paths(ctx) != 1) {
        error = "the system's trusted certificates cannot be read: " + libraryError();
        return nullptr;
    }

    SSL* ssl = openssl().SSL_new(ctx);
    BIO* bio = newSocketBio(fd);
    if (ssl == nullptr || bio == nullptr) {
        // The BIO is freed by hand only here, because it is not yet attached to an SSL object.
        if (bio != nullptr) openssl().BIO_free(bio);
        openssl().SSL_free(ssl);
        error = "no TLS session: " + libraryError();
        return nullptr;
    }
    // Set before SSL_set_bio so that, from here on, the destructor frees the session and with it
    // the BIO.
    channel->ssl_ = ssl;
    // One BIO serves both directions.
    openssl().SSL_set_bio(ssl, bio, bio);
    openssl().SSL_set_connect_state(ssl);

    // serverName overrides host for the certificate check and the hello, for example when host is
    // a bare address but the certificate names a host.
    const std::string name = settings.serverName.empty() ? host : settings.serverName;
    X509_VERIFY_PARAM* param = openssl().SSL_get0_param(ssl);
    // Wildcards are accepted only as a whole left-most label, so a pattern such as "ab*.domain"
    // does not match.
    openssl().X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    bool named = false;
    if (isAddress(name)) {
        named = openssl().X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str()) == 1;
    } else {
        named = openssl().SSL_set1_host(ssl, name.c_str()) == 1;
        // The name also goes out in the hello, so that an endpoint serving several names picks ours.
        // (SSL_set_tlsext_host_name, without the macro's cast.)
        if (named)
            named = openssl().SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                                       const_cast<char*>(name.c_str())) == 1;
    }
    // An empty name could never match a certificate, so it is refused before any bytes are sent.
    if (name.empty() || !named) {
        error = "the name \"" + name + "\" cannot be checked against a certificate";
        return nullptr;
    }

    // One deadline covers the whole handshake, however many round trips it takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        openssl().ERR_clear_error();
        const int r = openssl().SSL_connect(ssl);
        if (r == 1) return channel;
        const int e = openssl().SSL_get_error(ssl, r);
        if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
            // A non-OK verify result separates a rejected certificate from transport or protocol
            // failures.
            const long verify = openssl().SSL_get_verify_result(ssl);
            if (verify != X509_V_OK)
                error = "the server's certificate is not accepted: " +
                        std::string(openssl().X509_verify_cert_error_string(verify)) +
                        " (name checked: " + name + ")";
            else
                error = "handshake failed: " + channel->failureText(e, r);
            return nullptr;
        }
        // Waits only for the direction the library asked for. Whether poll returns by readiness,
        // timeout or interruption, the loop simply calls SSL_connect again.
        pollfd fds[2] = {{fd, static_cast<short>(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0},
                         {wakeFd, POLLIN, 0}};
        const int left = millisLeft(deadline);
        if (left <= 0) {
            error = "no handshake within " + std::to_string(timeoutMs) + " ms";
            return nullptr;
        }
        // With no wake descriptor (negative) only the socket is watched.
        const int n = ::poll(fds, wakeFd >= 0 ? 2 : 1, left);
        if (n < 0 && errno != EINTR) {
            error = std::string("waiting for the handshake failed: ") + std::strerror(errno);
            return nullptr;
        }
        // Checked after every wait, so stop() ends a handshake within one poll.
        if (stopRequested.load()) {
            error = "handshake ended: the connection is being stopped";
            return nullptr;
        }
    }
}

// For SSL_ERROR_SYSCALL with an empty error queue, a return of 0 or an errno of 0 means the peer
// closed; callers reset errno before the library call so this test holds. The error queue is
// emptied on the way.
std::string TlsChannel::failureText(int sslError, int ret) const {
    switch (sslError) {
    case SSL_ERROR_ZERO_RETURN:
        return "the server ended the TLS stream";
    case SSL_ERROR_SYSCALL: {
        const std::string lib = libraryError();
        if (!lib.empty()) return lib;
        if (ret == 0 || errno == 0) return "the server closed the connection";
        return std::strerror(errno);
    }
    default: {
        const std::string lib = libraryError();
        return lib.empty() ? "TLS error " + std::to_string(sslError) : lib;
    }
    }
}

// Drains as many deciphered bytes as fit into p, across several records. Returns the count, 0 at
// end of stream, -1 on failure, or kNothing when nothing is there yet. Example: 300 bytes and then
// close_notify return 300 first and 0 on the next call.
long TlsChannel::read(char* p, std::size_t n) {
    std::lock_guard l(mutex_);
    // The end held back by the previous call is given once, then cleared.
    if (ended_) {
        ended_ = false;
        return endResult_;
    }
    std::size_t got = 0;
    while (got < n) {
        openssl().ERR_clear_error();
        // Reset so the end-of-stream test below can tell a clean close from a socket error.
        errno = 0;
        const int r =
            openssl().SSL_read(ssl_, p + got, static_cast<int>(std::min<std::size_t>(n - got, INT_MAX)));
        if (r > 0) {
            got += static_cast<std::size_t>(r);
            continue;
        }
        const int e = openssl().SSL_get_error(ssl_, r);
        // The socket holds no more whole records: return what was read so far.
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) break;
        long result = -1;
        if (e == SSL_ERROR_ZERO_RETURN) {
            result = 0; // close_notify: the server ended the stream in order
        } else if ((e == SSL_ERROR_SYSCALL && openssl().ERR_peek_error() == 0 && errno == 0) ||
                   (e == SSL_ERROR_SSL &&
                    ERR_GET_REASON(openssl().ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING)) {
            // The connection ended without close_notify: the same as the end of a plain connection
            // (a frame cut short by it is noticed by its length all the same).
            result = 0;
            openssl().ERR_clear_error();
        } else {
            lastError_ = failureText(e, r);
        }
        // Any end or failure also makes later writes fail at once.
        closed_ = true;
        if (got == 0) return result;
        // The bytes before the end are handed on first; the end comes with the next read.
        ended_ = true;
        endResult_ = result;
        break;
    }
    return got > 0 ? static_cast<long>(got) : kNothing;
}

// A held-back end counts as pending, so the thread reads again and receives it without waiting on
// the socket.
bool TlsChannel::hasPending() {
    std::lock_guard l(mutex_);
    // Deciphered bytes only: a record that has only partly arrived is signalled by the socket
    // when its rest comes (the library reads no further than the record it is on).
    return ended_ || openssl().SSL_pending(ssl_) > 0;
}

// Sends all n bytes or returns -1 by the deadline. The lock is held only around each SSL_write, so
// the connection thread can run SSL_read between attempts.
long TlsChannel::write(const char* p, std::size_t n, std::chrono::steady_clock::time_point deadline) {
    if (n == 0) return 0;
    // SSL_write takes an int length.
    if (n > INT_MAX) return -1;
    for (;;) {
        int e = 0;
        {
            std::lock_guard l(mutex_);
            if (closed_) return -1;
            openssl().ERR_clear_error();
            errno = 0;
            // Not in partial-write mode: the call takes the whole frame, and after a "try again"
            // it is repeated with the same bytes, as the library asks.
            const int r = openssl().SSL_write(ssl_, p, static_cast<int>(n));
            // Outside partial-write mode a positive result means all n bytes were taken.
            if (r > 0) return r;
            e = openssl().SSL_get_error(ssl_, r);
            if (e != SSL_ERROR_WANT_WRITE && e != SSL_ERROR_WANT_READ) {
                lastError_ = failureText(e, r);
                return -1;
            }
        }
        const int left = millisLeft(deadline);
        if (left <= 0) return -1;
        // Writable waits are capped at 1000 ms so the deadline is checked again; a WANT_READ
        // sleeps at most 10 ms before the next attempt.
        if (e == SSL_ERROR_WANT_WRITE) {
            pollfd w{fd_, POLLOUT, 0};
            const int ready = ::poll(&w, 1, std::min(left, 1000));
            if (ready < 0 && errno != EINTR) return -1;
        } else {
            // The library waits for bytes from the server that the connection thread reads.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 10)));
        }
    }
}

// Runs at most once. It sends close_notify without waiting for the server's answer and sets
// closed_, so later writes fail.
void TlsChannel::close() {
    std::lock_guard l(mutex_);
    if (closed_) return;
    closed_ = true;
    openssl().ERR_clear_error();
    openssl().SSL_shutdown(ssl_); // one attempt: the socket is closed right after
    openssl().ERR_clear_error();
}

std::string TlsChannel::lastError() const {
    std::lock_guard l(mutex_);
    return lastError_;
}

std::string TlsChannel::description() const {
    std::lock_guard l(mutex_);
    return std::string(openssl().SSL_get_version(ssl_)) + " " +
           openssl().SSL_CIPHER_get_name(openssl().SSL_get_current_cipher(ssl_));
}

} // namespace rr::net
