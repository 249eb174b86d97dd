// The messages of connection supervision: the greeting that opens every connection (plain form)
// and the client's keep-alive.
#pragma once

#include <string>
#include <string_view>

namespace rr::net {

struct GreetingFacts {
    std::string version;      // 13 characters
    std::string computerName; // padded to 32
    std::string userName;     // padded to 32
    int listenPort = 0;       // zero-filled to 5
    std::string volumeSerial; // padded to 12
    std::string token;        // padded to 12, blanks when none
};

// "INITC     REP" + version + computer + user + port + volume serial + token: 119 characters.
std::string greetingText(const GreetingFacts& facts);
// "ALIVE     " + port zero-filled to 5.
std::string aliveText(int listenPort);
// "DISCONNECT": the end of the connection, sent when the client ends.
std::string disconnectText();

struct HostPort {
    std::string host;
    int port = 0;
    bool empty() const { return host.empty(); }
    friend bool operator==(const HostPort&, const HostPort&) = default;
};

// "REQSERVER ": positions 11-13 "ON " or "OFF", 14-18 port, 19.. host. nullopt-like empty result
// for "OFF"; a port that is not a number gives an empty result too.
HostPort parseRequestServer(std::string_view commandText);

// "CHNGSERV  ": parameter = positions 11 to the end: port (5) and host; "::ffff:" before an IPv4
// address is dropped.
HostPort parseChangeServer(std::string_view parameter);

} // namespace rr::net
