// TLS for the connection socket, for a server that has a TLS endpoint in front of it: the
// handshake with certificate and host name verification, then the reads and writes of the frames
// inside the TLS stream. The frames are the same bytes as on a plain connection; only the socket
// layer changes. There is no way to skip the verification, and a connection whose handshake fails
// is never continued in plain TCP.
//
// The connection thread reads while other threads send: every call into the TLS library is made
// under the channel's own lock, and no call waits while holding it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

using BIO = struct bio_st;
using SSL = struct ssl_st;
using SSL_CTX = struct ssl_ctx_st;

namespace rr::net {

// The settings keys `tls`, `tlsCaFile` and `tlsServerName` of section general.
struct TlsSettings {
    bool enabled = false;
    std::string caFile;     // trusted CA certificates in PEM form; empty: the system's trust store
    std::string serverName; // the name the certificate must carry; empty: the host connected to
};

// A BIO on a socket whose writes never raise SIGPIPE (a peer that has gone must not end the
// process) and whose reads and writes never block (waits belong to the caller's poll).
BIO* newSocketBio(int fd);

class TlsChannel {
public:
    static constexpr long kNothing = -2; // read: nothing to take now

    // The handshake on a connected socket: TLS 1.2 or later, the server's certificate checked
    // against the trusted CAs and against the name (a host name, or an IPv4/IPv6 address that the
    // certificate must list). Waits at most timeoutMs; a byte on wakeFd or stopRequested ends the
    // wait. On failure: nullptr, and error holds a line for the log.
    static std::unique_ptr<TlsChannel> connect(int fd, const std::string& host, const TlsSettings& settings,
                                               int wakeFd, const std::atomic<bool>& stopRequested,
                                               int timeoutMs, std::string& error);
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    // Deciphered bytes, at most n: >0 bytes taken, 0 the server ended the stream, -1 failure
    // (lastError() says which), kNothing nothing complete has arrived.
    long read(char* p, std::size_t n);
    // True when bytes (or the end) are held that the socket will not signal again: read again.
    bool hasPending();
    // Writes all n bytes or fails: n, or -1 on failure or when the deadline passes first.
    long write(const char* p, std::size_t n, std::chrono::steady_clock::time_point deadline);
    // Sends the end of the TLS stream, once, without waiting for the server's.
    void close();

    std::string lastError() const;
    std::string description() const; // protocol and cipher, for the trace

private:
    TlsChannel(int fd, SSL_CTX* ctx, SSL* ssl);
    std::string failureText(int sslError, int ret) const; // under mutex_

    int fd_;
    SSL_CTX* ctx_;
    SSL* ssl_;
    mutable std::mutex mutex_;
    bool ended_ = false;  // the end (or a failure) was met after bytes were handed on
    long endResult_ = 0;  // what the next read reports then
    bool closed_ = false; // close_notify sent or the stream failed
    std::string lastError_;
};

} // namespace rr::net
