// A client for the simulator's tests written with plain POSIX sockets and the shared frame and
// cipher helpers only: it reads and writes bytes the way the wire defines them, so the tests
// check the simulator against the layouts and not against the client library.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "net/Cipher.h"
#include "net/Frame.h"

namespace rr::sim::test {

inline constexpr std::string_view kGreeting = "020 zt archive-sim ready\r\n";

// The masked key of "SETCKEY   " unmasked by hand (the mask repeats).
inline std::string unmask(std::string_view material, std::string_view mask) {
    std::string key(material);
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<char>(key[i] ^ mask[i % mask.size()]);
    return key;
}

// The 119-character greeting of a client (version, computer, user, port, serial, token).
inline std::string initc(std::string_view token = "") {
    auto pad = [](std::string_view s, std::size_t n) {
        std::string out(s);
        out.resize(n < s.size() ? s.size() : n, ' ');
        return out;
    };
    return "INITC     REP" + pad("1.8.2.1", 13) + pad("PC-TEST", 32) + pad("tester", 32) + "01234" +
           pad("ABCD-1234", 12) + pad(token, 12);
}

struct Machine {
    std::string computer = "PC-TEST", user = "tester", serial = "ABCD-1234";
};

inline std::string pad(std::string_view s, std::size_t n) {
    std::string out(s);
    if (out.size() < n) out.append(n - out.size(), ' ');
    return out;
}

// 1-13 "LOGIN     -V2"; 14-45 user; 46-109 password; 110-141 computer; 142-173 Windows user;
// 174-185 volume serial.
inline std::string loginRequest(std::string_view user, std::string_view password, const Machine& m = {}) {
    return "LOGIN     -V2" + pad(user, 32) + pad(password, 64) + pad(m.computer, 32) + pad(m.user, 32) +
           pad(m.serial, 12);
}

// 1-10 "AUTOLOGIN "; 11-22 token; 23-54 computer; 55-86 Windows user; 87-98 volume serial.
inline std::string autologinRequest(std::string_view token, const Machine& m = {}) {
    return "AUTOLOGIN " + pad(token, 12) + pad(m.computer, 32) + pad(m.user, 32) + pad(m.serial, 12);
}

class RawClient {
public:
    enum class Kind { Frame, WrongData, Greeting, End };
    struct Read {
        Kind kind = Kind::End;
        std::string frame; // deciphered whole frame (header, code, command text)
        std::string code() const { return frame.substr(6, 3); }
        std::string text() const { return frame.size() > 9 ? frame.substr(9) : std::string(); }
    };

    explicit RawClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) throw std::runtime_error("socket");
        timeval tv{10, 0}; // a broken simulator fails the test instead of hanging it
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error("connect");
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void setKey(std::string k) { key_ = std::move(k); }
    const std::string& key() const { return key_; }

    // Frames and enciphers a request with the key in force.
    void send(std::string_view commandText) {
        std::string frame = *net::frameMessage(commandText);
        net::cryptBuffer(frame, key_);
        sendBytes(frame);
    }
    void sendBytes(std::string_view bytes) {
        std::size_t off = 0;
        while (off < bytes.size()) {
            const ssize_t r = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (r <= 0) throw std::runtime_error("send");
            off += static_cast<std::size_t>(r);
        }
    }

    // Exactly n bytes, or fewer when the connection ends.
    std::string readBytes(std::size_t n) {
        std::string out;
        char buf[4096];
        while (out.size() < n) {
            const ssize_t r = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            out.append(buf, static_cast<std::size_t>(r));
        }
        return out;
    }

    // The greeting line: up to the carriage return and one byte more.
    std::string readGreetingLine() {
        std::string line = readBytes(6);
        while (line.size() < 200) {
            const std::string b = readBytes(1);
            if (b.empty()) break;
            line += b;
            if (b == "\r") {
                line += readBytes(1);
                break;
            }
        }
        return line;
    }

    // One frame read as the client reads it: header deciphered with the key, "020 zt" taken raw.
    Read read() {
        Read r;
        std::string header = readBytes(6);
        if (header.size() < 6) return r;
        if (header.substr(1) == "20 zt") {
            r.kind = Kind::Greeting;
            return r;
        }
        std::string plain = header;
        net::cryptBuffer(plain, key_);
        const net::Header h = net::parseHeader(plain);
        if (h.kind != net::Header::Length) {
            r.kind = Kind::WrongData;
            r.frame = plain;
            return r;
        }
        std::string body = readBytes(h.bodyLength);
        r.frame = header + body;
        net::cryptBuffer(r.frame, key_);
        if (body.size() < h.bodyLength) return r; // Kind::End with what arrived
        r.kind = Kind::Frame;
        return r;
    }

    // The next frame; fails the calling test through an exception when none comes.
    Read frame() {
        Read r = read();
        if (r.kind != Kind::Frame) throw std::runtime_error("no frame: " + r.frame);
        return r;
    }

    // True when the server has ended the connection (reads return nothing).
    bool atEnd() { return readBytes(1).empty(); }

    // Greeting line, "INITC", its OK reply and the key: returns the unmasked key and uses it.
    std::string handshake(std::string_view mask = kDefaultKeyMask, bool greetingLine = true) {
        if (greetingLine) readGreetingLine();
        send(initc());
        frame(); // "000INITC     "
        const Read k = frame();
        setKey(unmask(k.text().substr(10), mask));
        return key_;
    }

    int fd() const { return fd_; }

private:
    int fd_ = -1;
    std::string key_;
};

} // namespace rr::sim::test
