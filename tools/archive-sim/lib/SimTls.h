// TLS for the simulator, the way a TLS endpoint stands in front of a real archive server: every
// accepted connection goes to a relay thread that does the server's side of the handshake and
// passes the plain bytes both ways over a socket pair, on whose other end the simulator speaks its
// frames as on any connection. Also the test certificates: a CA of its own and a server
// certificate signed by it, made in code for the loopback names.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using SSL = struct ssl_st;
using SSL_CTX = struct ssl_ctx_st;

namespace rr::sim {

struct SimTlsFiles {
    std::filesystem::path caCert; // the CA that signed the server certificate (PEM)
    std::filesystem::path cert;   // the server certificate (PEM)
    std::filesystem::path key;    // its private key (PEM, mode 0600)
};

// Makes a new CA and a server certificate signed by it for names (host names and IP addresses),
// valid from an hour ago for a week, and writes ca.pem, server.pem and server-key.pem into folder
// (created). For tests and the demo only: the keys are made anew every time. Throws
// std::runtime_error when something cannot be made or written.
SimTlsFiles makeTestCertificates(const std::filesystem::path& folder,
                                 const std::vector<std::string>& names = {"localhost", "127.0.0.1", "::1"},
                                 const std::string& caName = "archive-sim test CA");

class SimTlsFront {
public:
    using Log = std::function<void(const std::string&)>;

    // Throws std::runtime_error when the certificate or key cannot be used.
    SimTlsFront(const std::filesystem::path& certFile, const std::filesystem::path& keyFile, Log log);
    ~SimTlsFront(); // stop()
    SimTlsFront(const SimTlsFront&) = delete;
    SimTlsFront& operator=(const SimTlsFront&) = delete;

    // Takes an accepted socket: its relay starts, and the returned socket carries the plain bytes
    // (-1 when no socket pair could be made; fd is closed then).
    int wrap(int fd, const std::string& peer);
    // Ends every relay and joins its thread.
    void stop();

private:
    struct Relay {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void run(int outer, int inner, const std::string& peer);
    bool handshake(SSL* ssl, int outer, const std::string& peer);
    void pump(SSL* ssl, int outer, int inner);
    void reap(); // joins the relays that have ended

    SSL_CTX* ctx_ = nullptr;
    Log log_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::list<std::unique_ptr<Relay>> relays_;
};

} // namespace rr::sim
